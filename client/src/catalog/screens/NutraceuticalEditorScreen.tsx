import { useEffect, useMemo, useState } from 'react';
import type { ScreenProps } from '../../routing/routes';
import { errorText } from '../../errors/errorText';
import { translate as t } from '../../i18n';
import { navigate } from '../../routing/router';
import { useSession } from '../../session/SessionProvider';
import { Alert } from '../../ui/Alert';
import { Button } from '../../ui/Button';
import { Field } from '../../ui/Field';
import { Loading } from '../../ui/Loading';
import { PageHeader } from '../../ui/PageHeader';
import { useAnswer, useRows } from '../../ui/hooks/useRows';
import { pathologyDisplayName, pathologyFitsSpecies, type CatalogSpecies } from '../catalog';
import { insertNutraceutical, loadNutraceutical, loadPathologies, replaceLinks, updateNutraceutical } from '../catalogData';
import { mayChangeNutraceutical, pathologyMatches, sortPathologies } from '../catalogModel';
import { checkForm, emptyForm, formOf, unitChoices, type FormErrors, type NutraceuticalForm } from '../nutraceuticalForm';
import '../catalog.css';

const shownPathologies = 300;

function baseModeRequested(): boolean {
  return new URLSearchParams(window.location.hash.split('?')[1] ?? '').get('base') === '1';
}

export default function NutraceuticalEditorScreen({ params }: ScreenProps) {
  const id = params.id ?? null;
  const { clinic, foodEditor } = useSession();
  const clinicId = clinic?.clinicId ?? null;
  const page = useAnswer(clinicId && id ? () => loadNutraceutical(clinicId, id) : null, [clinicId, id]);
  const pathologies = useRows(clinicId ? () => loadPathologies(clinicId, { includeArchived: true }) : null, [clinicId]);
  const [form, setForm] = useState<NutraceuticalForm>(emptyForm);
  const [marked, setMarked] = useState<string[]>([]);
  const [loadedId, setLoadedId] = useState<string | null>(null);
  const [query, setQuery] = useState('');
  const [errors, setErrors] = useState<FormErrors>({});
  const [failure, setFailure] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);

  const record = page.data?.record ?? null;
  useEffect(() => {
    if (record && loadedId !== record.id) {
      setForm(formOf(record));
      setMarked(page.data!.pathologyIds);
      setLoadedId(record.id);
    }
  }, [record, loadedId, page.data]);

  const baseMode = id ? record?.clinic_id === null : baseModeRequested() && foodEditor;
  const species: CatalogSpecies | null = form.species || null;
  const choices = useMemo(
    () => sortPathologies((pathologies.data ?? []).filter((row) => (row.active || marked.includes(row.id)) && pathologyFitsSpecies(row, species) && pathologyMatches(row, query))),
    [pathologies.data, marked, species, query],
  );

  if (id && page.loading && !page.data) return <Loading />;
  if (page.error) return <Alert tone="error">{errorText(page.error)}</Alert>;
  if (id && (!record || !mayChangeNutraceutical({ clinic, foodEditor, contentReviewer: false }, record))) {
    return (
      <div className="pd-catalog">
        <PageHeader title="Editar nutracêutico" back={{ to: '/nutraceuticos', label: 'Nutracêuticos' }} />
        <Alert tone="warn">{t('Só nutracêuticos da própria clínica podem ser editados.')}</Alert>
      </div>
    );
  }

  const set = <K extends keyof NutraceuticalForm>(key: K, value: NutraceuticalForm[K]) => setForm((current) => ({ ...current, [key]: value }));
  const byName = new Map((pathologies.data ?? []).map((row) => [row.id, pathologyDisplayName(row.name)]));

  const save = async () => {
    const checked = checkForm(form);
    setErrors(checked.errors);
    if (!checked.fields || !clinicId) return;
    setBusy(true);
    setFailure(null);
    let savedId = id;
    try {
      if (id && record) await updateNutraceutical(record.clinic_id, id, checked.fields);
      else savedId = await insertNutraceutical(baseMode ? null : clinicId, checked.fields);
    } catch (error) {
      setFailure(errorText(error));
      setBusy(false);
      return;
    }
    try {
      await replaceLinks({ nutra: savedId! }, marked);
      navigate(`/nutraceuticos/${savedId}`);
    } catch (error) {
      setFailure(t('O nutracêutico foi salvo, mas as patologias não: {e}', { e: errorText(error) }));
      if (!id) navigate(`/nutraceuticos/${savedId}/editar`);
    } finally {
      setBusy(false);
    }
  };

  const unitHint = form.unit.trim() || t('unidade');
  return (
    <div className="pd-catalog">
      <PageHeader
        title={id ? 'Editar nutracêutico' : 'Novo nutracêutico'}
        back={{ to: id ? `/nutraceuticos/${id}` : '/nutraceuticos', label: id ? 'Voltar' : 'Nutracêuticos' }}
        subtitle={baseMode ? t('Catálogo do Pradelo: a mudança vale para todas as clínicas.') : t('Cadastro da clínica. Só a sua equipe vê.')}
      />
      <form
        className="pd-catalog-form"
        onSubmit={(event) => {
          event.preventDefault();
          void save();
        }}
      >
        <Field label="Nome *" error={errors.name ? t(errors.name) : undefined}>
          <input value={form.name} onChange={(event) => set('name', event.target.value)} />
        </Field>
        <Field label="Espécie">
          <select value={form.species} onChange={(event) => set('species', event.target.value as CatalogSpecies | '')}>
            <option value="">{t('Cães e gatos')}</option>
            <option value="cao">{t('Cão')}</option>
            <option value="gato">{t('Gato')}</option>
          </select>
        </Field>
        <Field label="Unidade *" hint={t('mg, mcg, UI, g…')} error={errors.unit ? t(errors.unit) : undefined}>
          {form.otherUnit ? (
            <input placeholder={t('Ex.: colher dosadora')} value={form.unit} onChange={(event) => set('unit', event.target.value)} />
          ) : (
            <select
              value={form.unit}
              onChange={(event) => {
                if (event.target.value === '__outra') setForm((current) => ({ ...current, otherUnit: true, unit: '' }));
                else set('unit', event.target.value);
              }}
            >
              <option value="">{t('Escolha…')}</option>
              {unitChoices.map((unit) => (
                <option key={unit} value={unit}>
                  {unit}
                </option>
              ))}
              <option value="__outra">{t('Outra…')}</option>
            </select>
          )}
        </Field>
        {form.otherUnit ? (
          <button type="button" className="pd-catalog-link-button" onClick={() => setForm((current) => ({ ...current, otherUnit: false, unit: '' }))}>
            {t('lista')}
          </button>
        ) : null}
        <Field label="Dose mínima por kg" hint={t('{u} por kg de peso', { u: unitHint })} error={errors.min ? t(errors.min) : undefined}>
          <input inputMode="decimal" placeholder={t('Opcional')} value={form.min} onChange={(event) => set('min', event.target.value)} />
        </Field>
        <Field label="Dose máxima por kg" hint={t('Deixe vazio se não houver')} error={errors.max ? t(errors.max) : undefined}>
          <input inputMode="decimal" value={form.max} onChange={(event) => set('max', event.target.value)} />
        </Field>
        <Field label="Observações">
          <textarea rows={4} placeholder={t('Ações, indicações, forma de uso…')} value={form.notes} onChange={(event) => set('notes', event.target.value)} />
        </Field>
        <Field label="Para que serve (texto para o tutor)" hint={t('Uma frase simples, até 200 letras. Aparece para o tutor no app, junto da receita.')}>
          <input maxLength={200} placeholder={t('Ex.: ajuda a proteger as articulações')} value={form.tutorText} onChange={(event) => set('tutorText', event.target.value)} />
        </Field>
        <Field label="Link da aula (opcional)" hint={t('Começa com https://')} error={errors.lessonUrl ? t(errors.lessonUrl) : undefined}>
          <input maxLength={500} value={form.lessonUrl} onChange={(event) => set('lessonUrl', event.target.value)} />
        </Field>
        <fieldset className="pd-catalog-fieldset">
          <legend>{t('Indicado nas patologias')}</legend>
          <p className="pd-muted">{t('Marque para quais patologias ele pode ser usado. Ele passa a aparecer na busca por patologias e no quadro da prescrição.')}</p>
          {marked.length ? (
            <ul className="pd-catalog-pills">
              {marked.map((pathologyId) => (
                <li key={pathologyId}>
                  <button type="button" className="pd-catalog-pill" onClick={() => setMarked(marked.filter((x) => x !== pathologyId))} aria-label={t('Tirar {p}', { p: byName.get(pathologyId) ?? '' })}>
                    {byName.get(pathologyId) ?? pathologyId} ×
                  </button>
                </li>
              ))}
            </ul>
          ) : (
            <p className="pd-muted">{t('Nenhuma patologia marcada.')}</p>
          )}
          <input type="search" className="pd-list-search" aria-label={t('Buscar patologia para marcar…')} placeholder={t('Buscar patologia para marcar…')} value={query} onChange={(event) => setQuery(event.target.value)} />
          <ul className="pd-catalog-checklist">
            {choices.slice(0, shownPathologies).map((row) => (
              <li key={row.id}>
                <label>
                  <input type="checkbox" checked={marked.includes(row.id)} onChange={() => setMarked(marked.includes(row.id) ? marked.filter((x) => x !== row.id) : [...marked, row.id])} />
                  {pathologyDisplayName(row.name)}
                </label>
              </li>
            ))}
          </ul>
          {choices.length > shownPathologies ? <p className="pd-muted">{t('Refine a busca para ver as outras.')}</p> : null}
        </fieldset>
        {failure ? <Alert tone="error">{failure}</Alert> : null}
        <div className="pd-catalog-actions">
          <Button type="submit" variant="primary" busy={busy}>
            {id ? t('Salvar alterações') : t('Cadastrar nutracêutico')}
          </Button>
        </div>
      </form>
    </div>
  );
}
