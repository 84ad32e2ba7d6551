// The calorie distribution of "Parâmetros": the headline, the target select with the custom
// rows, the lesson protocols and the suggestion from the patient's diseases.
import { useMemo, useState } from 'react';
import type { Json } from '../../backend/generated';
import { distributionSuggestion, protocols, type MacroCode } from '../../engine';
import { translate as t } from '../../i18n';
import { Button } from '../../ui/Button';
import { Field } from '../../ui/Field';
import { useEngine } from '../../ui/hooks/useEngine';
import type { MenuRow } from '../menusData';
import { distributionHeadline, macroCodes, macroLabel, pathologyGroups, readDistribution, shortNumber, suggestionText, withBound, type Distribution, type PathologyOption } from '../parameters';

interface Props {
  menu: MenuRow;
  species: 'cao' | 'gato';
  target: Distribution | null;
  pathologies: PathologyOption[];
  specialtyWords: string[];
  diseaseCodes: string[];
  change(fields: Partial<MenuRow>): void;
}

const custom = 'personalizada';
const boundText = (value: number | undefined) => (value === undefined ? '' : shortNumber(value));

function CustomRows({ target, onChange }: { target: Distribution | null; onChange(next: Distribution | null): void }) {
  const [texts, setTexts] = useState(() => new Map<string, string>(macroCodes.flatMap((code) => [[`${code}.min`, boundText(target?.[code]?.min)], [`${code}.max`, boundText(target?.[code]?.max)]] as const)));
  const [current, setCurrent] = useState(target);
  const typed = (code: MacroCode, bound: 'min' | 'max', text: string) => {
    setTexts(new Map([...texts, [`${code}.${bound}`, text]]));
    const next = withBound(current, code, bound, text);
    setCurrent(next);
    onChange(next);
  };
  return (
    <table className="pd-menu-custom">
      <tbody>
        {macroCodes.map((code) => (
          <tr key={code}>
            <th scope="row">{macroLabel(code)}</th>
            <td>
              <input aria-label={`${macroLabel(code)} ${t('mín.')}`} placeholder={t('mín.')} inputMode="decimal" value={texts.get(`${code}.min`) ?? ''} onChange={(event) => typed(code, 'min', event.target.value)} />
            </td>
            <td>{t('a')}</td>
            <td>
              <input aria-label={`${macroLabel(code)} ${t('máx.')}`} placeholder={t('máx.')} inputMode="decimal" value={texts.get(`${code}.max`) ?? ''} onChange={(event) => typed(code, 'max', event.target.value)} />
            </td>
            <td>%</td>
          </tr>
        ))}
      </tbody>
    </table>
  );
}

export function DistributionFields({ menu, species, target, pathologies, specialtyWords, diseaseCodes, change }: Props) {
  const engine = useEngine();
  const [customOpen, setCustomOpen] = useState(() => menu.pathology_id === null && readDistribution(menu.custom_distribution) !== null);
  // A new key remounts the custom rows with the texts of a distribution set from outside them.
  const [rowsKey, setRowsKey] = useState(0);
  const choice = menu.pathology_id ?? (customOpen ? custom : '');
  const groups = pathologyGroups(pathologies, specialtyWords);
  // The species' protocols do not change while the menu is edited.
  const lessons = useMemo(() => engine.calculate(() => protocols({ species }))?.result ?? [], [engine.ready, species]); // eslint-disable-line react-hooks/exhaustive-deps
  const lessonGroups = [...new Set(lessons.map((lesson) => lesson.group))];
  const suggestion = target === null && diseaseCodes.length > 0 ? engine.calculate(() => distributionSuggestion({ species, diseaseCodes }))?.result ?? null : null;
  const useAsCustom = (distribution: Distribution | null, fields: Partial<MenuRow> = {}) => {
    setCustomOpen(true);
    setRowsKey(rowsKey + 1);
    change({ ...fields, pathology_id: null, custom_distribution: distribution as Json | null });
  };
  const option = (pathology: PathologyOption) => (
    <option key={pathology.id} value={pathology.id}>
      {pathology.name}
    </option>
  );
  return (
    <>
      <p className="pd-menu-headline">
        <strong>{t('Distribuição calórica da dieta')}</strong> {distributionHeadline(target)}
      </p>
      <Field label={t('Distribuição calórica alvo')}>
        <select
          value={choice}
          onChange={(event) => {
            const value = event.target.value;
            if (value === custom) return useAsCustom(target);
            setCustomOpen(false);
            change(value === '' ? { pathology_id: null, custom_distribution: null } : { pathology_id: value, custom_distribution: null });
          }}
        >
          <option value="">{t('Nenhuma')}</option>
          <option value={custom}>{t('Personalizada (eu informo)')}</option>
          {groups.own.length > 0 ? (
            <>
              <optgroup label={t('Da sua especialidade')}>{groups.own.map(option)}</optgroup>
              <optgroup label={t('Todas')}>{groups.all.map(option)}</optgroup>
            </>
          ) : (
            groups.all.map(option)
          )}
        </select>
      </Field>
      {choice === custom ? <CustomRows key={rowsKey} target={readDistribution(menu.custom_distribution)} onChange={(next) => change({ custom_distribution: next as Json | null })} /> : null}
      {lessons.length > 0 ? (
        <Field label={t('Protocolo da aula (Prof. Velmo)')} hint={t('Preenche a distribuição e compara o cardápio com as metas da doença.')}>
          <select
            value={menu.protocol ?? ''}
            onChange={(event) => {
              const chosen = lessons.find((lesson) => lesson.code === event.target.value);
              if (!chosen) return change({ protocol: null });
              useAsCustom(chosen.distribution, { protocol: chosen.code });
            }}
          >
            <option value="">{t('Nenhum')}</option>
            {lessonGroups.map((group) => (
              <optgroup key={group} label={group}>
                {lessons
                  .filter((lesson) => lesson.group === group)
                  .map((lesson) => (
                    <option key={lesson.code} value={lesson.code}>
                      {lesson.name}
                    </option>
                  ))}
              </optgroup>
            ))}
          </select>
        </Field>
      ) : null}
      {suggestion ? (
        <div className="pd-menu-suggestion">
          <p>
            <strong>{t('Sugestão das patologias do paciente (a validar)')}</strong>{' '}
            {macroCodes.map((code) => `${macroLabel(code)} ${suggestionText(suggestion[code])}`).join(' · ')}
          </p>
          <Button onClick={() => useAsCustom(suggestion)}>{t('Usar a sugestão como alvo')}</Button>
        </div>
      ) : null}
    </>
  );
}
