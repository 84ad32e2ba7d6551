// The food editor: a new clinic or base food, a copy, or an edit. Values are typed per 100 g, per
// 1 kg or per label portion, each field in its own unit, and stored per 100 g in catalog units.
import { useEffect, useMemo, useRef, useState } from 'react';
import { acceptedUnits, type Basis, type InputUnit } from '../../engine/catalog';
import { groupByName } from '../../engine/foodText';
import { translate as t } from '../../i18n';
import { navigate } from '../../routing/router';
import type { ScreenProps } from '../../routing/routes';
import { Alert } from '../../ui/Alert';
import { Button } from '../../ui/Button';
import { Field } from '../../ui/Field';
import { Loading } from '../../ui/Loading';
import { PageHeader } from '../../ui/PageHeader';
import { askConfirm } from '../../ui/dialogs';
import { errorText } from '../../errors/errorText';
import { formatNumber } from '../../ui/format';
import { useEngine } from '../../ui/hooks/useEngine';
import { useAnswer } from '../../ui/hooks/useRows';
import { useSubmit } from '../../ui/hooks/useSubmit';
import { useUnsavedChanges } from '../../ui/leaveGuard';
import { FoodIdentitySection, type Identity } from '../components/FoodIdentitySection';
import { NutrientFields } from '../components/NutrientFields';
import { useFoodsBasics } from '../components/useFoodsBasics';
import {
  changeBasis,
  differenceInBasis,
  differenceInputs,
  editorSections,
  fieldsFromAmounts,
  followDifference,
  followsAtOpening,
  portionWeight,
  sumCheck,
  typedDifference,
  type Fields,
} from '../foodEditor';
import { archiveFood, foodForEditing, foodValues, invalidateFoods, saveFood, type EditedFood } from '../foodsData';
import { convertFields } from '../foodValuesForm';
import '../foods.css';


interface Form {
  identity: Identity;
  basis: Basis;
  portionText: string;
  fields: Fields;
  following: boolean;
}

const emptyIdentity: Identity = { name: '', kind: 'alimento', group: '', species: '', source: '', packageLabel: '', doseLabel: '', countries: [] };
const differenceCodes = new Set(Object.values(differenceInputs));

function queryParams(): URLSearchParams {
  const hash = typeof window === 'undefined' ? '' : window.location.hash;
  return new URLSearchParams(hash.includes('?') ? hash.slice(hash.indexOf('?') + 1) : '');
}

interface Start {
  food: EditedFood | null;
  amounts: Record<string, number>;
}

async function loadStart(id: string | null): Promise<{ data: Start | null; error: unknown }> {
  if (!id) return { data: { food: null, amounts: {} }, error: null };
  const food = await foodForEditing(id);
  if (food.error) return { data: null, error: food.error };
  if (!food.data) return { data: null, error: new Error(t('Alimento não encontrado.')) };
  const values = await foodValues([id]);
  if (values.error) return { data: null, error: values.error };
  return { data: { food: food.data, amounts: values.data?.get(id) ?? {} }, error: null };
}

function newId(): string {
  return globalThis.crypto.randomUUID();
}

// Another food (or another start: a copy, a base food) is another form, never the previous one's state.
export default function FoodEditorScreen({ params }: ScreenProps) {
  const start = typeof window === 'undefined' ? '' : window.location.hash;
  return <FoodEditor key={start} params={params} />;
}

function FoodEditor({ params }: ScreenProps) {
  const editId = params.id ?? null;
  const [query] = useState(queryParams);
  const copyFrom = editId ? null : query.get('de');
  const baseAsked = !editId && query.get('base') === '1';
  const { clinicId, foodEditor, catalog, groups } = useFoodsBasics();
  const engine = useEngine();
  const start = useAnswer<Start>(() => loadStart(editId ?? copyFrom), [editId, copyFrom]);
  const foodId = useRef(editId ?? newId());

  const [form, setForm] = useState<Form | null>(null);
  const [saved, setSaved] = useState<string>('');
  const [basisTouched, setBasisTouched] = useState(false);
  const [held, setHeld] = useState<Record<string, number> | null>(null);
  const [errors, setErrors] = useState<Record<string, string>>({});
  const [warnedSum, setWarnedSum] = useState<number | null>(null);
  const [archiveError, setArchiveError] = useState<string | null>(null);

  const food = start.data?.food ?? null;
  const base = editId ? food?.clinic_id === null && foodEditor : baseAsked && foodEditor;
  const refused = editId !== null && food !== null && (food.clinic_id === null ? !foodEditor : food.clinic_id !== clinicId);

  const units = useMemo(() => {
    if (!catalog) return {};
    const found = engine.calculate(() => Object.fromEntries(catalog.nutrients.map((n) => [n.code, acceptedUnits({ code: n.code })])));
    return (found?.result ?? {}) as Record<string, InputUnit[]>;
  }, [catalog, engine.ready]);

  // The form starts once the food (if any) and the catalog are there.
  useEffect(() => {
    if (form || !start.data || !catalog || !engine.ready) return;
    const source = start.data.food;
    const identity: Identity = source
      ? {
          name: copyFrom ? t('{name} (cópia da clínica)', { name: source.name }) : source.name,
          kind: source.kind,
          group: source.food_group ?? '',
          species: source.species ?? '',
          source: copyFrom ? t('Cópia de: {name}', { name: source.name }) : (source.source ?? ''),
          packageLabel: source.package_label ?? '',
          doseLabel: source.dose_label ?? '',
          countries: source.countries,
        }
      : emptyIdentity;
    const fields = fieldsFromAmounts(start.data.amounts, '100g', null);
    const initial: Form = { identity, basis: '100g', portionText: '', fields, following: followsAtOpening(start.data.amounts) };
    setForm(initial);
    setSaved(JSON.stringify(initial));
  }, [form, start.data, catalog, engine.ready, copyFrom]);

  const sections = useMemo(() => (catalog && form ? editorSections(catalog, form.identity.kind) : []), [catalog, form?.identity.kind]);
  const portion = form ? portionWeight(form.portionText) : null;

  const submit = useSubmit(async () => {
    if (!form || !clinicId) return;
    const found: Record<string, string> = {};
    if (form.identity.name.trim() === '') found.name = t('Informe o nome do alimento.');
    if (form.basis === 'porcao' && portion === null) found.portion = t('Informe o peso da porção em gramas (ex.: 2,4).');
    const converted = form.basis === 'porcao' && portion === null ? { values: {}, errors: {} } : convertFields(form.fields, form.basis, portion);
    Object.assign(found, converted.errors);
    if (Object.keys(found).length === 0) {
      const check = sumCheck(converted.values, warnedSum);
      if (check.warn) {
        setWarnedSum(check.sum);
        found.proteina = t('Proteína + gordura + carboidrato + umidade somam {v} g em 100 g. Confira; se os valores estiverem certos, clique de novo para salvar assim.', {
          v: formatNumber(check.sum, 1),
        });
      }
    }
    setErrors(found);
    if (Object.keys(found).length > 0) throw new Error(t('Confira os campos destacados.'));
    const { identity } = form;
    const answer = await saveFood({
      id: foodId.current,
      base,
      clinicId,
      fields: {
        name: identity.name.trim(),
        kind: identity.kind,
        species: identity.species || null,
        source: identity.source.trim() || null,
        food_group: identity.kind === 'alimento' ? identity.group || null : null,
        package_label: identity.packageLabel.trim().slice(0, 40) || null,
        dose_label: identity.doseLabel.trim().slice(0, 80) || null,
        countries: identity.countries,
      },
      values: converted.values,
    });
    if (answer.error) throw answer.error;
    invalidateFoods(clinicId, foodId.current);
    setSaved(JSON.stringify(form));
    navigate(`/alimentos/${encodeURIComponent(foodId.current)}`, { replace: true });
  });

  useUnsavedChanges({
    dirty: form !== null && JSON.stringify(form) !== saved,
    save: () => {
      void submit.onSubmit();
      return false;
    },
  });

  if (start.error) {
    return (
      <div className="pd-food-editor">
        <PageHeader title="Alimentos" back={{ to: '/alimentos', label: 'Alimentos' }} />
        <Alert tone="error">{start.error}</Alert>
      </div>
    );
  }
  if (refused) {
    return (
      <div className="pd-food-editor">
        <PageHeader title="Alimentos" back={{ to: '/alimentos', label: 'Alimentos' }} />
        <Alert tone="error">{t('Só alimentos da sua clínica podem ser editados. Use "Copiar para a clínica".')}</Alert>
      </div>
    );
  }
  if (!form || !catalog) return <Loading />;

  const title = base
    ? editId
      ? 'Editar alimento da base Pradelo'
      : 'Novo alimento da base Pradelo'
    : editId
      ? 'Editar alimento da clínica'
      : copyFrom
        ? 'Copiar alimento para a clínica'
        : 'Novo alimento da clínica';

  const typedAny = Object.values(form.fields).some((field) => field.text.trim() !== '');
  const clear = (code: string) => setErrors((before) => (before[code] ? Object.fromEntries(Object.entries(before).filter(([key]) => key !== code)) : before));
  const setIdentity = (change: Partial<Identity>) => setForm((current) => current && { ...current, identity: { ...current.identity, ...change } });

  const onKind = (kind: string) =>
    setForm((current) => {
      if (!current) return current;
      const untouched = !typedAny && !basisTouched;
      return { ...current, identity: { ...current.identity, kind }, basis: untouched ? (kind === 'racao' ? '1kg' : '100g') : current.basis };
    });

  const refollow = (next: Form): Form => {
    if (!next.following) return next;
    const followed = followDifference(next.fields, next.basis, portionWeight(next.portionText));
    return { ...next, fields: followed.fields, following: followed.following };
  };

  const onText = (code: string, text: string) => {
    clear(code);
    setForm((current) => {
      if (!current) return current;
      const fields = { ...current.fields, [code]: { text, unit: current.fields[code]?.unit ?? units[code]?.[0] ?? 'g' } };
      if (code === 'carboidrato') return { ...current, fields, following: false };
      const next = { ...current, fields };
      return differenceCodes.has(code) ? refollow(next) : next;
    });
  };
  const onUnit = (code: string, unit: InputUnit) => {
    clear(code);
    setForm((current) => {
      if (!current) return current;
      const fields = { ...current.fields, [code]: { text: current.fields[code]?.text ?? '', unit } };
      if (code === 'carboidrato') return { ...current, fields, following: false };
      return differenceCodes.has(code) ? refollow({ ...current, fields }) : { ...current, fields };
    });
  };
  // Basis and portion changes read the form of this render: they also move the held values.
  const onBasis = (basis: Basis) => {
    setBasisTouched(true);
    if (basis === form.basis) return;
    if (held) {
      if (basis === 'porcao' && portion === null) return setForm({ ...form, basis });
      setHeld(null);
      return setForm(refollow({ ...form, basis, fields: { ...form.fields, ...fieldsFromAmounts(held, basis, portion) } }));
    }
    const changed = changeBasis(form.fields, form.basis, portion, basis, portion);
    setHeld(changed.held);
    setForm(refollow({ ...form, basis, fields: changed.fields }));
  };
  const onPortion = (portionText: string) => {
    clear('portion');
    const weight = portionWeight(portionText);
    if (held && form.basis === 'porcao' && weight !== null) {
      setHeld(null);
      return setForm(refollow({ ...form, portionText, fields: { ...form.fields, ...fieldsFromAmounts(held, 'porcao', weight) } }));
    }
    setForm(refollow({ ...form, portionText }));
  };

  const useDifference = () =>
    setForm((current) => {
      if (!current) return current;
      const followed = followDifference(current.fields, current.basis, portionWeight(current.portionText));
      return { ...current, fields: followed.fields, following: followed.following };
    });

  const archive = async () => {
    if (!editId || !clinicId) return;
    if (!(await askConfirm(t('Arquivar este alimento? Ele sai da busca, mas os cardápios que já o usam continuam funcionando.')))) return;
    setArchiveError(null);
    const answer = await archiveFood(editId, base, clinicId);
    if (answer.error) {
      setArchiveError(errorText(answer.error));
      return;
    }
    invalidateFoods(clinicId, editId);
    setSaved(JSON.stringify(form));
    navigate('/alimentos', { replace: true });
  };

  const carbohydrateHint = (() => {
    const carb = form.fields.carboidrato;
    const difference = typedDifference(form.fields, form.basis, portion);
    const byName = new Map(catalog.nutrients.map((n) => [n.code, n.name]));
    if (form.following && difference.ok) {
      const text = t('Calculado pela diferença: muda sozinho quando você altera proteína, matéria mineral, gordura, fibra ou umidade.');
      if (form.basis === '100g') return text;
      return `${t('= {v} {u} por 100 g · ', { v: formatNumber(difference.per100g, Math.abs(difference.per100g) < 10 ? 4 : 2), u: 'g' })}${text}`;
    }
    if (carb && carb.text.trim() !== '') return null;
    if (!difference.ok) return t('Para calcular pela diferença falta: {list}.', { list: difference.missing.map((code) => t(byName.get(code) ?? code)).join(', ') });
    const shown = differenceInBasis(difference.per100g, form.basis, portion);
    const basisText =
      form.basis === '1kg' ? t('por 1 kg') : form.basis === 'porcao' && portion !== null ? t('por porção de {g} g', { g: formatNumber(portion, 2) }) : t('por 100 g');
    return (
      <>
        <Button onClick={useDifference}>{t('Calcular pela diferença: {v} g {b}', { v: formatNumber(shown, 2), b: basisText })}</Button>{' '}
        {difference.negative
          ? t('Atenção: proteína + matéria mineral + gordura + fibra + umidade passam do total em {v} g. O carboidrato fica 0; confira os valores.', {
              v: formatNumber(Math.abs(difference.raw), 2),
            })
          : t('Valor calculado (100 − PB − MM − EE − FB − umidade), ainda não gravado: clique para usar ou digite outro.')}
      </>
    );
  })();

  const automaticGroup = engine.calculate(() => groupByName({ name: form.identity.name }))?.result ?? 'outros';
  const groupName = (code: string) => t(groups.find((group) => group.code === code)?.label ?? code);
  const { identity } = form;
  const portionHint =
    held !== null
      ? t('Informe o peso da porção: os valores já cadastrados serão convertidos para essa porção.')
      : portion === null
        ? t('Ex.: 3 cápsulas de 1,43 g = 4,3 g. Uma dose de 2,4 g = 2,4.')
        : t('Digite os valores como estão no rótulo, por porção. O programa multiplica por {f} e guarda por 100 g (e mostra quanto dá em 1 kg). Valores que o rótulo traz em % (umidade, proteína...): escolha "%" ao lado do campo.', {
            f: formatNumber(100 / portion, 4),
          });

  return (
    <form className="pd-food-editor" onSubmit={submit.onSubmit} noValidate>
      <PageHeader title={title} subtitle={t('Valores por 100 g do alimento como oferecido. Campo vazio = sem dado (não é zero).')} back={{ to: '/alimentos', label: 'Alimentos' }} />
      {base ? <Alert tone="warn">{t('Alimento da base: a alteração vale para todas as clínicas e fica registrada com o seu nome.')}</Alert> : null}
      {submit.errorAlert}
      {archiveError ? <Alert tone="error">{archiveError}</Alert> : null}
      <FoodIdentitySection
        identity={identity}
        nameError={errors.name}
        groups={groups}
        automaticGroup={groupName(automaticGroup)}
        onName={(name) => {
          clear('name');
          setIdentity({ name });
        }}
        onKind={onKind}
        onChange={setIdentity}
      />
      <fieldset className="pd-food-section">
        <legend>{t('Como os valores foram informados')}</legend>
        <Field
          label="Valores por"
          help={null}
          hint={
            <>
              {t('Por 1 kg: o programa divide por 10 e guarda por 100 g. Cada nutriente pode ter a sua unidade (ao lado do campo).')}
              {identity.kind === 'racao' && form.basis === '100g' ? ` ${t('Rótulos de ração costumam vir por 1 kg: confira se os valores são por 100 g.')}` : null}
            </>
          }
        >
          <select value={form.basis} onChange={(event) => onBasis(event.target.value as Basis)}>
            <option value="100g">{t('100 g do alimento')}</option>
            <option value="1kg">{t('1 kg do alimento')}</option>
            <option value="porcao">{t('Porção do rótulo (dose, cápsula, scoop...)')}</option>
          </select>
        </Field>
        {form.basis === 'porcao' ? (
          <Field label="Peso da porção (g)" help={null} error={errors.portion} hint={portionHint}>
            <input inputMode="decimal" value={form.portionText} placeholder={t('Ex.: 2,4')} onChange={(event) => onPortion(event.target.value)} />
          </Field>
        ) : null}
      </fieldset>
      <NutrientFields
        catalog={catalog}
        sections={sections}
        fields={form.fields}
        units={units}
        basis={form.basis}
        portion={portion}
        errors={errors}
        onText={onText}
        onUnit={onUnit}
        carbohydrateHint={carbohydrateHint}
      />
      <div className="pd-food-actions">
        <Button type="submit" variant="primary" busy={submit.busy}>
          {editId ? t('Salvar alterações') : t('Cadastrar alimento')}
        </Button>
        <Button onClick={() => window.history.back()}>{t('Cancelar')}</Button>
        {editId ? (
          <Button variant="danger" onClick={() => void archive()}>
            {t('Arquivar')}
          </Button>
        ) : null}
      </div>
    </form>
  );
}
