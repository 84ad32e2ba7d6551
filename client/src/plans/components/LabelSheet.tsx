// The menu print's label model: the form kept in the menu's `label_info` (saved 1.5 s after the
// last edit, and at once when leaving), the guarantees and feeding table from the engine, and the
// technical sheet printed from them. A complementary food without its registration or indication
// cannot be printed; its data is stored all the same.
import { useEffect, useRef, useState } from 'react';
import { compose, isAnimalOrigin, listedByComponents, recipeLabel, supplementComponents, type Composition, type FoodMap, type PatientInput, type Species } from '../../engine';
import { errorText } from '../../errors/errorText';
import { translate as t } from '../../i18n';
import { Alert } from '../../ui/Alert';
import { Button } from '../../ui/Button';
import { formatNumber } from '../../ui/format';
import { useEngine } from '../../ui/hooks/useEngine';
import { useUnsavedChanges } from '../../ui/leaveGuard';
import {
  askedFields,
  checkedGroups,
  complementaryProblems,
  compositionBaseKey,
  compositionOutdated,
  compositionText,
  declaredRange,
  fieldText,
  filledCount,
  labelField,
  labelGroups,
  printedGuarantees,
  rangeValue,
  type LabelInfo,
} from '../labelModel';
import { LabelFieldInput } from './LabelFieldInput';
import { saveLabelInfo } from '../plansData';

const autosaveMs = 1500;
const savedNoteMs = 2500;

export interface LabelItem {
  foodId: string;
  grams: number;
  catalogName: string;
  /** The catalog name in Portuguese: the engine's animal-origin words are Portuguese. */
  portugueseName: string;
  kind: string;
  values: Record<string, number>;
}

export interface LabelSheetProps {
  clinicId: string;
  patientId: string;
  menuId: string;
  writes: boolean;
  initial: LabelInfo;
  items: readonly LabelItem[];
  composition: Composition | null;
  species: Species;
  lifeStage: string;
}

const kindText: Record<string, string> = { min: 'mín.', max: 'máx.', min_max: 'mín. e máx.', extra: 'teor total', enriquecimento: '' };

export function LabelSheet({ clinicId, patientId, menuId, writes, initial, items, composition, species, lifeStage }: LabelSheetProps) {
  const engine = useEngine();
  const [info, setInfo] = useState<LabelInfo>(initial);
  const [group, setGroup] = useState(0);
  const [note, setNote] = useState<string | null>(null);
  const [failure, setFailure] = useState<string | null>(null);
  const [problems, setProblems] = useState<string[]>([]);
  const pending = useRef<LabelInfo | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);

  const store = async (): Promise<boolean> => {
    if (timer.current) clearTimeout(timer.current);
    timer.current = null;
    const shown = pending.current;
    if (!shown) return true;
    pending.current = null;
    const saved = await saveLabelInfo(clinicId, patientId, menuId, shown);
    if (saved.error) {
      pending.current ??= shown;
      setFailure(errorText(saved.error));
      return false;
    }
    setFailure(null);
    return true;
  };
  // Pending edits are stored when the page is left, whatever the checks say.
  useUnsavedChanges({ dirty: writes && pending.current !== null, save: store });
  useEffect(() => () => void store(), []); // eslint-disable-line react-hooks/exhaustive-deps

  const change = (key: string, value: string) => changeAll({ [key]: value });
  const changeAll = (values: Record<string, string>) => {
    const next = { ...info };
    for (const [key, value] of Object.entries(values)) {
      if (value.trim()) next[key] = value;
      else delete next[key];
    }
    setInfo(next);
    if (!writes) return;
    pending.current = next;
    if (timer.current) clearTimeout(timer.current);
    timer.current = setTimeout(() => void store(), autosaveMs);
  };

  const ingredients = items.map((item) => {
    const supplement = item.kind === 'suplemento';
    const byComponents = supplement
      ? (info[`modo:${item.foodId}`] ?? (engine.calculate(() => listedByComponents({ amounts: item.values }))?.result ? 'componentes' : 'nome')) === 'componentes'
      : false;
    const components = byComponents ? engine.calculate(() => supplementComponents({ amounts: item.values }))?.result ?? null : null;
    return { ...item, supplement, byComponents, name: info[`nome:${item.foodId}`] ?? item.catalogName, components };
  });
  const automatic = compositionText(ingredients);
  // Enrichment counts only what the supplement items bring.
  const supplements = ingredients.filter((item) => item.supplement && item.grams > 0);
  const supplementComp =
    supplements.length > 0
      ? engine.calculate(() => {
          const foods: FoodMap = Object.fromEntries(supplements.map((item) => [item.foodId, { id: item.foodId, name: item.catalogName, per100g: item.values }]));
          return compose({ patient: { id: patientId } as PatientInput, menu: { id: `${menuId}-suplementos`, patientId, items: supplements.map((item) => ({ foodId: item.foodId, grams: item.grams })) }, foods });
        }, patientId)?.result ?? undefined
      : undefined;
  const label = composition
    ? engine.calculate(
        () =>
          recipeLabel({
            patientId,
            composition,
            options: { items: ingredients.map((item) => ({ foodId: item.foodId, grams: item.grams, name: item.portugueseName })), species, lifeStage, ...(supplementComp ? { supplementComp } : {}) },
          }),
        patientId,
      )
    : null;
  // The food itself decides (by its Portuguese name, whatever the interface language); a name
  // written for the label can only add to it.
  const labelNamesAnimal = engine.calculate(() => isAnimalOrigin({ ingredientNames: ingredients.map((item) => item.name) }))?.result ?? false;
  const ruminantWarning = Boolean(label?.result?.animalOrigin) || labelNamesAnimal;
  const enrichment = label?.result?.guarantees.filter((row) => row.kind === 'enriquecimento') ?? [];
  const current = labelGroups[group]!;
  const asked = askedFields(current, info);
  const cell = (value: number | null | undefined, unit: string) => (value === null || value === undefined ? '—' : `${formatNumber(value, 1)} ${unit}`);

  const saveNow = async () => {
    pending.current = info;
    if (await store()) {
      setNote(t('Dados do rótulo salvos.'));
      setTimeout(() => setNote(null), savedNoteMs);
    }
  };
  const printNow = async () => {
    pending.current = info;
    await store();
    const found = complementaryProblems(info);
    setProblems(found.map((problem) => problem.message));
    if (found.length > 0) return setGroup(labelGroups.findIndex((entry) => entry.key === found[0]!.group));
    window.print();
  };

  return (
    <>
      <section className="pd-label-form no-print" aria-label={t('Preencher os dados do rótulo')}>
        <h2>{t('Preencher os dados do rótulo')}</h2>
        <p className="pd-muted">{t('Conferência: {a} de {b} grupos', { a: checkedGroups(info), b: labelGroups.length })}</p>
        <h3>
          {t(current.heading)} — {t(current.subtitle)}
        </h3>
        {current.fields.length > 0 ? <p className="pd-muted">{t('{a} de {b} preenchidos', { a: filledCount(current, info), b: asked.length })}</p> : null}
        {asked
          .filter((field) => !field.when)
          .map((field) => (
            <LabelFieldInput key={field.key} field={field} info={info} writes={writes} change={change} />
          ))}
        {current.key === 'produto' ? (
          <label>
            <input type="checkbox" disabled={!writes} checked={info.coadjuvante === 'sim'} onChange={(event) => change('coadjuvante', event.target.checked ? 'sim' : '')} />{' '}
            {t('É alimento coadjuvante (exige o número de registro)')}
          </label>
        ) : null}
        {asked
          .filter((field) => field.when)
          .map((field) => (
            <LabelFieldInput key={field.key} field={field} info={info} writes={writes} change={change} />
          ))}
        {current.key === 'formula' ? (
          info.composicao !== undefined ? (
            <div className="pd-label-field">
              <label>
                {t('Composição')}
                <textarea rows={3} value={info.composicao} disabled={!writes} onChange={(event) => change('composicao', event.target.value || ' ')} />
              </label>
              {compositionOutdated(info, automatic) ? (
                <Alert tone="warn">{t('Os ingredientes da receita mudaram depois que o texto da composição foi editado: confira o texto.')}</Alert>
              ) : null}
              <Button disabled={!writes} onClick={() => changeAll({ composicao: '', [compositionBaseKey]: '' })}>{t('Voltar à composição automática')}</Button>
            </div>
          ) : (
            <Button disabled={!writes} onClick={() => changeAll({ composicao: automatic, [compositionBaseKey]: automatic })}>{t('Editar o texto da composição')}</Button>
          )
        ) : null}
        {current.key === 'formula'
          ? ingredients.map((item) => (
              <div key={item.foodId} className="pd-label-field">
                <label>
                  {t('Nome no rótulo de {name}', { name: item.catalogName })}
                  <input value={info[`nome:${item.foodId}`] ?? ''} placeholder={item.catalogName} disabled={!writes} onChange={(event) => change(`nome:${item.foodId}`, event.target.value)} />
                </label>
                {item.supplement ? (
                  <select aria-label={t('Como listar {name}', { name: item.catalogName })} value={item.byComponents ? 'componentes' : 'nome'} disabled={!writes} onChange={(event) => change(`modo:${item.foodId}`, event.target.value)}>
                    <option value="nome">{t('Pelo nome')}</option>
                    <option value="componentes">{t('Pelos componentes')}</option>
                  </select>
                ) : null}
              </div>
            ))
          : null}
        {current.key === 'nutricao' && label?.result
          ? label.result.guarantees
              .filter((row) => row.kind !== 'enriquecimento')
              .map((row) => (
                <div key={row.code} className="pd-label-field pd-label-guarantee">
                  {row.kind === 'min_max' ? (
                    <RangeInputs code={row.code} name={row.name} unit={row.unit} min={row.min ?? null} max={row.max ?? null} info={info} disabled={!writes || info[`gar_off:${row.code}`] === 'sim'} change={change} />
                  ) : (
                  <label>
                    {t('Valor declarado de {name} ({unit})', { name: row.name, unit: row.unit })}
                    <input
                      inputMode="decimal"
                      value={info[`gar:${row.code}`] ?? ''}
                      placeholder={row.perKg === null ? '—' : formatNumber(row.perKg, 1)}
                      disabled={!writes || info[`gar_off:${row.code}`] === 'sim'}
                      onChange={(event) => change(`gar:${row.code}`, event.target.value)}
                    />
                  </label>
                  )}
                  <label>
                    <input type="checkbox" disabled={!writes} checked={info[`gar_off:${row.code}`] === 'sim'} onChange={(event) => change(`gar_off:${row.code}`, event.target.checked ? 'sim' : '')} />{' '}
                    {t('Tirar do rótulo')}
                  </label>
                </div>
              ))
          : null}
        <label>
          <input type="checkbox" disabled={!writes} checked={info[`ok:${current.key}`] === 'sim'} onChange={(event) => change(`ok:${current.key}`, event.target.checked ? 'sim' : '')} />{' '}
          {t('Conferi o grupo {g}', { g: t(current.heading) })}
        </label>
        <div className="pd-label-nav">
          <Button disabled={group === 0} onClick={() => setGroup(group - 1)}>{t('← Anterior')}</Button>
          <Button
            disabled={group === labelGroups.length - 1}
            onClick={() => {
              change(`ok:${current.key}`, 'sim');
              setGroup(group + 1);
            }}
          >
            {t('Conferido, próximo →')}
          </Button>
          {writes ? <Button onClick={() => void saveNow()}>{t('Salvar dados do rótulo')}</Button> : null}
          <Button variant="primary" onClick={() => void printNow()}>{t('Fechar e imprimir o rótulo')}</Button>
        </div>
        {note ? <p role="status">{note}</p> : null}
        {failure ? <Alert tone="error">{failure}</Alert> : null}
        {problems.map((problem) => <Alert key={problem} tone="error">{problem}</Alert>)}
      </section>

      {labelGroups.map((entry) => (
        <section key={entry.key} className="pd-label-group">
          <h2>{t(entry.heading)}</h2>
          {entry.key === 'formula' ? (
            <p>
              <strong>{t('Composição')}:</strong> {info.composicao?.trim() || automatic}
            </p>
          ) : null}
          {entry.key === 'nutricao' && label?.result ? (
            <>
              <table className="pd-plan-print-table">
                <caption>{t('Níveis de garantia (por kg de produto)')}</caption>
                <tbody>
                  {printedGuarantees(label.result.guarantees.filter((row) => row.kind !== 'enriquecimento'), info).map(({ row, declared, range }) => (
                    <tr key={row.code}>
                      <th scope="row">{row.name}</th>
                      <td>{kindText[row.kind] ? t(kindText[row.kind]!) : ''}</td>
                      <td>
                        {range
                          ? `${!range.min || !range.max ? (row.partial ? '≈ ' : '') : ''}${range.min ? `${range.min} ${row.unit}` : cell(row.min, row.unit)} – ${range.max ? `${range.max} ${row.unit}` : cell(row.max, row.unit)}`
                          : declared
                            ? `${declared} ${row.unit}`
                            : `${row.partial ? '≈ ' : ''}${cell(row.perKg, row.unit)}`}
                      </td>
                    </tr>
                  ))}
                </tbody>
              </table>
              <p>{t('Energia metabolizável: {em} kcal/kg', { em: formatNumber(label.result.emKcalPerKg, 0) })}</p>
              {enrichment.length > 0 ? (
                <table className="pd-plan-print-table">
                  <caption>{t('Enriquecimento por kg')}</caption>
                  <tbody>
                    {enrichment.map((row) => (
                      <tr key={row.code}>
                        <th scope="row">{row.name}</th>
                        <td>
                          {row.partial ? '≈ ' : ''}
                          {row.perKg === null ? '—' : `${formatNumber(row.perKg, 1)} ${row.unit}`}
                        </td>
                      </tr>
                    ))}
                  </tbody>
                </table>
              ) : supplements.length === 0 ? (
                <p className="pd-muted">{t('Sem suplemento (premix) na receita: nada adicionado a declarar. O enriquecimento conta só o que vem dos itens do tipo suplemento.')}</p>
              ) : null}
            </>
          ) : null}
          {entry.key === 'utilizacao' && label?.result && label.result.feedingTable.length > 0 ? (
            <table className="pd-plan-print-table">
              <caption>{t('Tabela de fornecimento')}</caption>
              <thead>
                <tr>
                  <th scope="col">{t('Peso (kg)')}</th>
                  <th scope="col">{t('g/dia')}</th>
                </tr>
              </thead>
              <tbody>
                {label.result.feedingTable.map((row) => (
                  <tr key={row.weightKg}>
                    <td>{formatNumber(row.weightKg, 1)}</td>
                    <td>{formatNumber(row.gramsPerDay, 0)}</td>
                  </tr>
                ))}
              </tbody>
            </table>
          ) : null}
          {entry.key === 'utilizacao' && label?.result?.feedingNote ? <p className="pd-muted">{t(label.result.feedingNote)}</p> : null}
          {entry.fields.length > 0 ? (
            <dl className="pd-label-values">
              {[...(entry.printedAlso ?? []).flatMap((key) => labelField(key) ?? []), ...askedFields(entry, info)].map((field) => (
                <div key={field.key}>
                  <dt>{t(field.label)}</dt>
                  <dd>{fieldText(field, info) ?? t('não preenchido')}</dd>
                </div>
              ))}
            </dl>
          ) : null}
        </section>
      ))}
      {label?.error ? <Alert tone="warn">{label.error}</Alert> : null}
      {label?.result && ruminantWarning ? <p className="pd-label-warning"><strong>{t('USO PROIBIDO NA ALIMENTAÇÃO DE RUMINANTES.')}</strong></p> : null}
      <p className="pd-muted">{t('Os valores dos níveis de garantia, da energia e da tabela de fornecimento são calculados pela receita. Confirme com a análise do produto antes de declarar no rótulo.')}</p>
    </>
  );
}

function RangeInputs({ code, name, unit, min, max, info, disabled, change }: { code: string; name: string; unit: string; min: number | null; max: number | null; info: LabelInfo; disabled: boolean; change(key: string, value: string): void }) {
  const declared = declaredRange(info, code);
  return (
    <>
      <label>
        {t('Mínimo declarado de {name} ({unit})', { name, unit })}
        <input inputMode="decimal" value={declared.min ?? ''} placeholder={min === null ? '—' : formatNumber(min, 1)} disabled={disabled} onChange={(event) => change(`gar:${code}`, rangeValue(event.target.value, declared.max ?? ''))} />
      </label>
      <label>
        {t('Máximo declarado de {name} ({unit})', { name, unit })}
        <input inputMode="decimal" value={declared.max ?? ''} placeholder={max === null ? '—' : formatNumber(max, 1)} disabled={disabled} onChange={(event) => change(`gar:${code}`, rangeValue(declared.min ?? '', event.target.value))} />
      </label>
    </>
  );
}
