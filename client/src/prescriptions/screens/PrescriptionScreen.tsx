// The prescription editor: catalog rows into formulas with their doses for the patient's weight,
// ready products and free texts, the formulas' supply, and saving (engine check, the row, then
// the items through the server, which checks them again).
import { useEffect, useMemo, useRef, useState } from 'react';
import type { KeyedRow } from '../../catalog/catalog';
import { amContentReviewer } from '../../catalog/catalogData';
import { pendingItemsKey } from '../../catalog/prescriptionHandoff';
import { doseByWeight, doseWeight, doseWeightCheck, prescriptionSaveCheck, recalculatedAmount, renumberFormulas } from '../../engine/prescriptions';
import { errorText } from '../../errors/errorText';
import { markForTranslation as m, translate as t } from '../../i18n';
import { patientPage, type PagePatient, type PageWeight } from '../../patients/patientsData';
import { readLocal, readSession, writeLocal, writeSession } from '../../platform/storage';
import type { ScreenProps } from '../../routing/routes';
import { navigate } from '../../routing/router';
import { useSession } from '../../session/SessionProvider';
import { Alert } from '../../ui/Alert';
import { Button } from '../../ui/Button';
import { Card } from '../../ui/Card';
import { Field } from '../../ui/Field';
import { Loading } from '../../ui/Loading';
import { PageHeader } from '../../ui/PageHeader';
import { askConfirm } from '../../ui/dialogs';
import { formatDate, formatNumber, todayIso } from '../../ui/format';
import { useEngine } from '../../ui/hooks/useEngine';
import { useAnswer } from '../../ui/hooks/useRows';
import { useUnsavedChanges } from '../../ui/leaveGuard';
import { CatalogPicker } from '../components/CatalogPicker';
import { DictationCard } from '../components/DictationCard';
import { FormulaSection } from '../components/FormulaSection';
import { ItemRow, type ItemHandlers } from '../components/ItemRow';
import { PathologyNutraCard } from '../components/PathologyNutraCard';
import { ProtocolsCard } from '../components/ProtocolsCard';
import { StartSuggestions } from '../components/StartSuggestions';
import { TemplatesCard } from '../components/TemplatesCard';
import { SafetyPanel } from '../safety/SafetyPanel';
import {
  addCatalogItem, emptyFormula, isEmptyDraft, itemsIn, itemsToSave, keptItems, maxFormulas, moveItem, newKey, quantityOf, readDraft,
  rowChanges, withoutFormula, type Draft, type Formula, type Item,
} from '../prescriptionModel';
import { createPrescription, deletePrescription, loadPrescription, prescriptionReference, savePrescription, type LinkedPathologies, type LoadedPrescription, type PrescriptionReference } from '../prescriptionsData';
import '../prescriptions.css';
import { backLinkOf, routeQuery } from '../wayBack';
import { RecordLoadProblem } from '../../records/RecordLoadProblem';

const vehicleKey = (clinicId: string, species: string) => `pd-rx-veiculo:${clinicId}:${species}`;

interface EditorProps {
  patient: PagePatient;
  weights: readonly PageWeight[];
  loaded: LoadedPrescription;
  catalog: readonly KeyedRow[];
  linked: LinkedPathologies;
}

function Editor({ patient, weights, loaded, catalog, linked }: EditorProps) {
  const { clinic } = useSession();
  const readOnly = !clinic || clinic.role === 'auxiliar';
  const engine = useEngine();
  const idealKnown = (patient.ideal_weight_kg ?? 0) > 0;
  const [saved, setSaved] = useState<Draft>(() => readDraft(loaded.row, loaded.items, idealKnown));
  const [draft, setDraft] = useState<Draft>(saved);
  const [storedWeight, setStoredWeight] = useState<number | null>(loaded.row.dose_weight_kg);
  const [keepDoses, setKeepDoses] = useState(false);
  const [savedAt, setSavedAt] = useState<Date | null>(null);
  const [saving, setSaving] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const [highlight, setHighlight] = useState<number | null>(null);
  const [dictating, setDictating] = useState(false);
  const focusKey = useRef<string | null>(null);
  const dirty = JSON.stringify(saved) !== JSON.stringify(draft);
  const species = patient.species;
  const rowsById = useMemo(() => new Map(catalog.map((row) => [row.id, row])), [catalog]);
  const knownIds = useMemo(() => new Set(rowsById.keys()), [rowsById]);
  const remembered = readLocal(vehicleKey(patient.clinic_id, species));
  const reviewer = useAnswer(async () => ({ data: await amContentReviewer(), error: null }), []);
  const [backLink] = useState(() => backLinkOf(routeQuery(), patient.id));

  const latestKg = weights[0]?.weight_kg ?? null;
  const dose = engine.calculate(() => doseWeight({ basis: draft.basis, idealWeightKg: patient.ideal_weight_kg, latestWeightKg: latestKg }))?.result ?? null;
  const weightKg = dose?.weightKg ?? null;
  const catalogItems = draft.items.filter((item) => item.nutraceuticalId && rowsById.has(item.nutraceuticalId));
  const weightCheck = engine.calculate(() => doseWeightCheck({ hasCatalogItems: catalogItems.length > 0, storedDoseWeightKg: storedWeight, currentDoseWeightKg: weightKg }))?.result ?? null;

  const set = (changes: Partial<Draft>) => setDraft((current) => ({ ...current, ...changes }));
  const setFormula = (index: number, changes: Partial<Formula>) =>
    setDraft((current) => ({ ...current, formulas: current.formulas.map((formula, i) => (i === index ? { ...formula, ...changes } : formula)) }));

  const suggestion = (row: KeyedRow): number | null => {
    const range = engine.calculate(() => doseByWeight({ doseMinPerKg: row.dose_min_per_kg, doseMaxPerKg: row.dose_max_per_kg, weightKg }));
    return range?.result?.suggested ?? null;
  };

  const addRow = (row: KeyedRow) => {
    const { draft: next, key } = addCatalogItem(draft, row, suggestion(row));
    focusKey.current = key;
    setDraft(next);
  };

  // Ids marked in the catalog ("Fazer receita") enter once, and only into an empty prescription.
  const handoffDone = useRef(false);
  useEffect(() => {
    if (handoffDone.current || !engine.ready) return;
    handoffDone.current = true;
    const stored = readSession(pendingItemsKey);
    if (!stored) return;
    writeSession(pendingItemsKey, null);
    try {
      const pending = JSON.parse(stored) as { prescriptionId?: string; nutraceuticalIds?: string[] };
      if (pending.prescriptionId !== loaded.row.id || draft.items.length > 0 || draft.formulas.length > 0) return;
      let next = draft;
      for (const id of [...(pending.nutraceuticalIds ?? [])].reverse()) {
        const row = rowsById.get(id);
        if (row && !next.items.some((item) => item.nutraceuticalId === id)) next = addCatalogItem(next, row, suggestion(row)).draft;
      }
      setDraft(next);
    } catch {
      // A damaged hand-off adds nothing.
    }
  });

  useEffect(() => {
    if (!focusKey.current) return;
    document.querySelector<HTMLInputElement>(`[data-item="${focusKey.current}"]`)?.focus();
    focusKey.current = null;
  });

  const recalculate = () => {
    if (!weightCheck) return;
    setDraft((current) => ({
      ...current,
      items: current.items.map((item) => {
        const row = item.nutraceuticalId ? rowsById.get(item.nutraceuticalId) : undefined;
        if (!row || (row.dose_min_per_kg === null && row.dose_max_per_kg === null)) return item;
        const quantity = engine.calculate(() => recalculatedAmount({ quantity: quantityOf(item.quantity), factor: weightCheck.factor }))?.result;
        return quantity === undefined || quantity === null ? item : { ...item, quantity: String(quantity).replace('.', ',') };
      }),
    }));
    setStoredWeight(weightKg);
  };

  const save = async (): Promise<boolean> => {
    setFailure(null);
    const kept = keptItems(draft);
    const check = engine.calculate(() =>
      prescriptionSaveCheck({
        items: kept.map((item) => ({ name: item.name, quantity: item.quantity, formula: item.formula, recipe: item.recipe, free_text: item.freeText })),
        formulas: draft.formulas.map((formula) => ({ dosage: formula.dosage })),
        issuedOn: draft.issuedOn,
        today: todayIso(),
      }),
    );
    if (!check) return false;
    const problem = check.error !== null ? { message: check.error, formula: null } : check.result;
    if (problem) {
      setFailure(t('Não salvou: {motivo}', { motivo: t(problem.message) }));
      if (problem.formula !== null && /posologia/.test(problem.message)) {
        const field = document.getElementById(`pd-rx-dosage-${problem.formula}`);
        field?.scrollIntoView({ block: 'center' });
        field?.focus();
        setHighlight(problem.formula);
        window.setTimeout(() => setHighlight(null), 2400);
      }
      return false;
    }
    setSaving(true);
    try {
      const next = { ...draft, items: kept };
      await savePrescription(patient.clinic_id, patient.id, loaded.row.id, rowChanges(next, weightKg), itemsToSave(next));
      const vehicle = next.formulas.map((formula) => formula.vehicle.trim()).find(Boolean);
      if (vehicle) writeLocal(vehicleKey(patient.clinic_id, species), vehicle);
      setSaved(next);
      setDraft(next);
      setStoredWeight(weightKg);
      setSavedAt(new Date());
      return true;
    } catch (error) {
      setFailure(t('Não salvou: {motivo}', { motivo: errorText(error) }));
      return false;
    } finally {
      setSaving(false);
    }
  };

  useUnsavedChanges({ dirty: dirty && !readOnly, save });

  // Closing the editor of a prescription with nothing in it (not even a title) deletes it.
  const closing = useRef({ draft, dirty });
  closing.current = { draft, dirty };
  useEffect(() => () => {
    const { draft: last, dirty: unsaved } = closing.current;
    if (!readOnly && !unsaved && isEmptyDraft(last)) void deletePrescription(patient.clinic_id, patient.id, loaded.row.id).catch(() => undefined);
  }, [readOnly, patient.clinic_id, patient.id, loaded.row.id]);

  const startNew = async () => {
    if (dirty && !(await save())) return;
    try {
      const id = await createPrescription(patient.clinic_id, patient.id, todayIso());
      navigate(`/pacientes/${patient.id}/prescricoes/${id}`);
    } catch (error) {
      setFailure(errorText(error));
    }
  };

  // The print saves first, so the sheet shows what is on the screen.
  // Both leave for the print page, which also holds the sending: the saved prescription is what goes.
  const print = async (send = false) => {
    if (dirty && !(await save())) return;
    navigate(`/pacientes/${patient.id}/prescricoes/${loaded.row.id}/imprimir${send ? '?enviar=1' : ''}`);
  };

  const removePrescription = async () => {
    if (!(await askConfirm(t('Excluir a prescrição de {d}? Não dá para desfazer.', { d: formatDate(draft.issuedOn) }), { ok: t('Excluir') }))) return;
    try {
      await deletePrescription(patient.clinic_id, patient.id, loaded.row.id);
      setSaved(draft);
      navigate(`/pacientes/${patient.id}`);
    } catch (error) {
      setFailure(errorText(error));
    }
  };

  const removeFormula = async (number: number) => {
    if (!(await askConfirm(t('Remover a Fórmula {n}? Os ativos dela voltam a ser produtos prontos.', { n: number }), { ok: t('Remover fórmula') }))) return;
    const numbers = engine.calculate(() => renumberFormulas({ itemFormulas: draft.items.map((item) => item.formula), removed: number, formulaCount: draft.formulas.length }));
    if (numbers?.result) setDraft(withoutFormula(draft, number, numbers.result));
  };

  // Each item's handlers are made once and change the current draft, so an unchanged row need not
  // render again while another one is typed in.
  const handlers = useRef(new Map<string, ItemHandlers>());
  const handlersFor = (key: string): ItemHandlers => {
    let made = handlers.current.get(key);
    if (!made) {
      const update = (change: (items: Item[], formulas: Formula[]) => Partial<Draft>) => setDraft((current) => ({ ...current, ...change(current.items, current.formulas) }));
      made = {
        onChange: (changes) => update((items) => ({ items: items.map((item) => (item.key === key ? { ...item, ...changes } : item)) })),
        onMove: (direction) => update((items) => ({ items: moveItem(items, key, direction) })),
        onRemove: () => update((items) => ({ items: items.filter((other) => other.key !== key) })),
        onPlace: (target) =>
          update((items, formulas) => {
            if (target !== 'nova') return { items: items.map((other) => (other.key === key ? { ...other, formula: target } : other)) };
            if (formulas.length >= maxFormulas) return {};
            return { formulas: [...formulas, emptyFormula()], items: items.map((other) => (other.key === key ? { ...other, formula: formulas.length + 1 } : other)) };
          }),
      };
      handlers.current.set(key, made);
    }
    return made;
  };

  const addFree = (name = '') => {
    focusKey.current = null;
    set({ items: [...draft.items, { key: newKey(), nutraceuticalId: null, name, quantity: '', unit: '', administration: '', formula: null, recipe: 1, freeText: false }] });
  };
  const addText = () => {
    const sheet = Math.max(1, ...draft.items.map((item) => item.recipe));
    set({ items: [...draft.items, { key: newKey(), nutraceuticalId: null, name: '', quantity: '', unit: '', administration: '', formula: null, recipe: sheet, freeText: true }] });
  };

  const sheets = Math.max(1, ...draft.items.map((item) => item.recipe));
  const present = new Set(draft.items.flatMap((item) => (item.nutraceuticalId ? [item.nutraceuticalId] : [])));
  const itemRow = (item: Item, number: number) => (
    <ItemRow
      key={item.key}
      item={item}
      number={number}
      row={item.nutraceuticalId ? rowsById.get(item.nutraceuticalId) : undefined}
      weightKg={weightKg}
      formulaCount={draft.formulas.length}
      sheets={sheets}
      engine={engine}
      readOnly={readOnly}
      {...handlersFor(item.key)}
    />
  );
  const products = draft.items.filter((item) => !item.freeText && item.formula === null);
  const texts = draft.items.filter((item) => item.freeText);
  const named = draft.items.filter((item) => !item.freeText && item.name.trim());
  const saveState = dirty ? t('Alterações não salvas') : savedAt ? t('Salvo às {h}', { h: savedAt.toLocaleTimeString(undefined, { hour: '2-digit', minute: '2-digit' }) }) : t('Salvo');

  const actions = readOnly ? null : (
    <>
      <span className="pd-save-state" role="status">{saveState}</span>
      <Button onClick={() => void removePrescription()}>{t('Excluir')}</Button>
      <Button onClick={() => void startNew()}>{t('Nova prescrição')}</Button>
      <Button onClick={() => void print()} disabled={saving || named.length === 0}>{t('Imprimir')}</Button>
      <Button onClick={() => void print(true)} disabled={saving || named.length === 0}>{t('Enviar ao tutor')}</Button>
      <Button variant="primary" onClick={() => void save()} busy={saving}>{t('Salvar prescrição')}</Button>
    </>
  );

  return (
    <div className="pd-rx-page">
      <PageHeader
        title={m('Prescrição de nutracêuticos')}
        subtitle={[patient.name, draft.title.trim(), formatDate(draft.issuedOn)].filter(Boolean).join(' · ')}
        back={backLink}
        actions={actions}
      />
      <div className="pd-rx-bar">
        <span>{weightKg !== null ? t('Doses para {w} kg ({b})', { w: formatNumber(weightKg, 2), b: draft.basis === 'ideal' ? t('peso ideal') : t('peso atual') }) : t('Sem peso registrado')}</span>
        <span>{named.length === 1 ? t('1 item') : t('{n} itens', { n: named.length })}</span>
      </div>
      {readOnly ? <Alert tone="info">{t('Seu acesso nesta clínica é só leitura.')}</Alert> : null}
      {failure ? <Alert tone="error">{failure}</Alert> : null}
      {engine.loadError ? <Alert tone="error">{engine.loadError}</Alert> : null}
      {weightCheck?.outdated && weightCheck.warning && !keepDoses ? (
        <Alert tone="warn">
          <p>{t(weightCheck.warning)}</p>
          <p className="pd-muted">{t('Recalcular muda só os nutracêuticos com dose por kg; produtos com dose fixa e itens livres ficam como estão.')}</p>
          {readOnly ? null : (
            <div className="pd-rx-actions">
              <Button variant="primary" onClick={recalculate}>{t('Recalcular doses')}</Button>
              <Button onClick={() => setKeepDoses(true)}>{t('Manter as doses')}</Button>
            </div>
          )}
        </Alert>
      ) : null}
      {!readOnly && draft.items.length === 0 && draft.formulas.length === 0 ? (
        <StartSuggestions
          clinicId={patient.clinic_id}
          patientId={patient.id}
          petName={patient.name}
          species={species === 'gato' ? 'gato' : 'cao'}
          rxId={loaded.row.id}
          draft={draft}
          weightKg={weightKg}
          catalog={catalog}
          linked={linked}
          engine={engine}
          onApply={setDraft}
        />
      ) : null}
      <Card
        title="Itens da prescrição"
        actions={readOnly ? null : (
          <>
            <Button onClick={() => addFree()}>{t('Item livre')}</Button>
            <Button onClick={addText}>{t('Texto livre')}</Button>
            {draft.formulas.length < maxFormulas ? <Button onClick={() => set({ formulas: [...draft.formulas, emptyFormula()] })}>{t('Nova fórmula')}</Button> : null}
            <Button onClick={() => setDictating(!dictating)} aria-expanded={dictating}>{t('Ditar')}</Button>
          </>
        )}
      >
        {readOnly ? null : (
          <CatalogPicker catalog={catalog} species={species === 'gato' ? 'gato' : 'cao'} engine={engine} onPick={addRow} onFree={(name) => addFree(name)} />
        )}
        {draft.items.length === 0 && draft.formulas.length === 0 ? (
          <p className="pd-muted">{t('Busque um nutracêutico acima ou adicione um item livre (manipulado, probiótico, medicamento…).')}</p>
        ) : null}
        {draft.formulas.map((formula, index) => {
          const members = itemsIn(draft, index + 1);
          return (
            <FormulaSection
              key={index}
              number={index + 1}
              formula={formula}
              items={members}
              issuedOn={draft.issuedOn}
              rememberedVehicle={remembered}
              engine={engine}
              readOnly={readOnly}
              highlighted={highlight === index + 1}
              onChange={(changes) => setFormula(index, changes)}
              onRemove={() => void removeFormula(index + 1)}
            >
              {members.map((item, position) => itemRow(item, position + 1))}
            </FormulaSection>
          );
        })}
        {products.length > 0 ? (
          <section className="pd-rx-group" aria-label={t('Produtos prontos')}>
            <h3>{t('Produtos prontos')}</h3>
            <p className="pd-muted">{t('Cada um com o seu "como dar". Para manipular junto, toque em ⋯ no item.')}</p>
            <ol className="pd-rx-items">{products.map((item, position) => itemRow(item, position + 1))}</ol>
          </section>
        ) : null}
        {texts.length > 0 ? (
          <section className="pd-rx-group" aria-label={t('Texto livre')}>
            <h3>{t('Texto livre')}</h3>
            <ol className="pd-rx-items">{texts.map((item, position) => itemRow(item, position + 1))}</ol>
          </section>
        ) : null}
      </Card>
      {dictating && !readOnly ? (
        <DictationCard catalog={catalog} species={species === 'gato' ? 'gato' : 'cao'} draft={draft} engine={engine} onApply={setDraft} />
      ) : null}
      <SafetyPanel clinicId={patient.clinic_id} patientId={patient.id} rxId={loaded.row.id} species={species} items={draft.items} doseWeightKg={weightKg} dirty={dirty} saved={saved} engine={engine} readOnly={readOnly} />
      <Card title="Orientações ao tutor">
        <Field label={m('Orientações')} help={null} hint={t('Aparecem na prescrição impressa.')}>
          <textarea
            rows={3}
            value={draft.instructions}
            readOnly={readOnly}
            placeholder={t('Ex.: Abrir a cápsula e misturar na comida. Manter por 60 dias e retornar para reavaliação.')}
            onChange={(event) => set({ instructions: event.target.value })}
          />
        </Field>
      </Card>
      <Card title="Cálculo da dose">
        <div className="pd-rx-formula-fields">
          <Field label={m('Nome da prescrição (opcional)')} help={null} hint={t('Para achar na lista do paciente. Não sai na receita.')}>
            <input value={draft.title} readOnly={readOnly} maxLength={80} placeholder={t('Ex.: Saúde intestinal')} onChange={(event) => set({ title: event.target.value })} />
          </Field>
          <Field label={m('Data da prescrição')} help={null}>
            <input type="date" value={draft.issuedOn} max={todayIso()} readOnly={readOnly} onChange={(event) => set({ issuedOn: event.target.value })} />
          </Field>
          <Field
            label={m('Peso usado na dose')}
            help={null}
            hint={idealKnown ? t('Fica gravado na prescrição e aparece na receita.') : t('Cadastre o peso ideal na ficha para poder usá-lo.')}
          >
            <select value={draft.basis} disabled={readOnly} onChange={(event) => set({ basis: event.target.value === 'ideal' ? 'ideal' : 'atual' })}>
              <option value="atual">
                {latestKg !== null ? t('Atual: {w} kg ({d})', { w: formatNumber(latestKg, 2), d: formatDate(weights[0]!.measured_on) }) : t('Atual: sem peso registrado')}
              </option>
              {idealKnown ? <option value="ideal">{t('Ideal: {w} kg', { w: formatNumber(patient.ideal_weight_kg, 2) })}</option> : null}
            </select>
          </Field>
        </div>
        <p className="pd-muted">{t('Dose = dose por kg do cadastro × peso. A quantidade sugerida é a dose mínima, arredondada.')}</p>
        {weightKg === null ? <Alert tone="warn">{t('Sem peso registrado: as doses não podem ser calculadas.')}</Alert> : null}
      </Card>
      {readOnly ? null : (
        <TemplatesCard
          clinicId={patient.clinic_id}
          species={species === 'gato' ? 'gato' : 'cao'}
          draft={draft}
          doseWeightKg={weightKg}
          knownIds={knownIds}
          perKg={(id) => { const row = rowsById.get(id); return !!row && (row.dose_min_per_kg !== null || row.dose_max_per_kg !== null); }}
          engine={engine}
          mayWrite={!readOnly}
          onApply={setDraft}
        />
      )}
      {reviewer.data && !readOnly ? (
        <ProtocolsCard patientId={patient.id} species={species === 'gato' ? 'gato' : 'cao'} weightKg={weightKg} draft={draft} engine={engine} onApply={setDraft} />
      ) : null}
      <PathologyNutraCard
        species={species === 'gato' ? 'gato' : 'cao'}
        weightKg={weightKg}
        catalog={catalog}
        linked={linked}
        present={present}
        engine={engine}
        mayAdd={!readOnly}
        onAdd={addRow}
      />
    </div>
  );
}

export default function PrescriptionScreen({ params }: ScreenProps) {
  const { clinic } = useSession();
  const clinicId = clinic?.clinicId ?? null;
  const patientId = params.id ?? '';
  const rxId = params.rxId ?? '';
  const page = useAnswer(clinicId ? () => patientPage(clinicId, patientId) : null, [clinicId, patientId]);
  const rx = useAnswer(clinicId ? () => loadPrescription(clinicId, patientId, rxId) : null, [clinicId, patientId, rxId]);
  const reference = useAnswer<PrescriptionReference>(clinicId ? (partial) => prescriptionReference(clinicId, partial) : null, [clinicId]);

  const failure = page.error ?? rx.error ?? reference.error;
  if (failure) return <RecordLoadProblem pageClass="pd-rx-page" patientId={patientId} message={failure} />;
  if (!page.data || rx.loading || !reference.data) return <Loading />;
  if (!page.data.patient) return <RecordLoadProblem pageClass="pd-rx-page" patientId={patientId} message={t('Paciente não encontrado nesta clínica.')} />;
  if (!rx.data) return <RecordLoadProblem pageClass="pd-rx-page" patientId={patientId} message={t('Prescrição não encontrada nesta clínica.')} />;
  return <Editor key={rx.data.row.id} patient={page.data.patient} weights={page.data.weights} loaded={rx.data} catalog={reference.data.catalog} linked={reference.data.pathologies} />;
}
