// A food's page: its header and actions, the food editors' validation and corrections, and its
// values by catalog group. Archived foods open too, resolved by id.
import { useEffect, useMemo, useState } from 'react';
import type { NutrientCatalog } from '../../engine/catalog';
import { translate as t } from '../../i18n';
import type { ScreenProps } from '../../routing/routes';
import { Alert } from '../../ui/Alert';
import { Badge } from '../../ui/Badge';
import { Button } from '../../ui/Button';
import { Loading } from '../../ui/Loading';
import { PageHeader } from '../../ui/PageHeader';
import { askConfirm } from '../../ui/dialogs';
import { errorText } from '../../errors/errorText';
import { formatNumber } from '../../ui/format';
import { useAnswer } from '../../ui/hooks/useRows';
import { useFoodsBasics } from '../components/useFoodsBasics';
import {
  decideCorrections,
  foodValues,
  invalidateFoods,
  openCorrections,
  resolveArchivedFoods,
  validateBaseFood,
  type FoodCorrection,
  type FoodValues,
  type FoodsIndex,
} from '../foodsData';
import { kindLabel, kindLabels, speciesLabels } from '../labels';
import '../foods.css';

function amountText(value: number | undefined, unit: string): string {
  return value === undefined || !Number.isFinite(value) ? t('sem dado') : `${formatNumber(value, 3)} ${unit}`;
}

function correctionValue(field: string, text: string | null, catalog: NutrientCatalog): string {
  if (text === null || text.trim() === '') return t('sem dado');
  if (field === 'kind') return t(kindLabels[text] ?? text);
  const unit = catalog.nutrients.find((n) => n.code === field)?.unit ?? '';
  const number = Number(text);
  return Number.isFinite(number) ? amountText(number, unit) : text;
}

async function loadFood(index: FoodsIndex, id: string) {
  if (!index.byId.has(id)) {
    const resolved = await resolveArchivedFoods(index, [id]);
    if (resolved.error) return { data: null, error: resolved.error };
  }
  return { data: index.byId.get(id) ?? null, error: null };
}

export default function FoodPageScreen({ params }: ScreenProps) {
  const id = params.id ?? '';
  const { clinicId, foodEditor, index, catalog, groupLabel } = useFoodsBasics();
  const [reloads, setReloads] = useState(0);
  const [onlyFilled, setOnlyFilled] = useState(true);
  const [actionError, setActionError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const [validated, setValidated] = useState(false);

  useEffect(() => {
    setValidated(false);
    setActionError(null);
  }, [id]);

  const food = useAnswer(index.data ? () => loadFood(index.data!, id) : null, [index.data, id]);
  const entry = food.data;
  const values = useAnswer<Map<string, FoodValues>>(entry ? () => foodValues([entry.id]) : null, [entry, reloads]);
  const editorOfBase = foodEditor && entry !== null && entry.clinic_id === null;
  const corrections = useAnswer<FoodCorrection[]>(editorOfBase ? () => openCorrections(id) : null, [editorOfBase, id, reloads]);

  const amounts = values.data?.get(id) ?? {};
  const filled = catalog ? catalog.nutrients.filter((n) => amounts[n.code] !== undefined).length : 0;
  const sections = useMemo(
    () =>
      catalog
        ? catalog.groups
            .map((group) => ({
              ...group,
              rows: catalog.nutrients.filter((n) => n.group === group.code && (!onlyFilled || amounts[n.code] !== undefined)),
            }))
            .filter((group) => group.rows.length > 0)
        : [],
    [catalog, amounts, onlyFilled],
  );

  const back = { to: '/alimentos', label: 'Alimentos' };
  if (index.error || food.error) {
    return (
      <div className="pd-food-page">
        <PageHeader title="Alimentos" back={back} />
        <Alert tone="error">{index.error ?? food.error}</Alert>
      </div>
    );
  }
  if (!entry) {
    return (
      <div className="pd-food-page">
        {index.loading || food.loading ? <Loading /> : <><PageHeader title="Alimentos" back={back} /><Alert tone="error">{t('Alimento não encontrado.')}</Alert></>}
      </div>
    );
  }

  const run = async (action: () => Promise<{ error: unknown }>) => {
    setActionError(null);
    setBusy(true);
    try {
      const answer = await action();
      if (answer.error) throw answer.error;
      if (clinicId) invalidateFoods(clinicId, id);
      return true;
    } catch (failure) {
      setActionError(errorText(failure));
      return false;
    } finally {
      setBusy(false);
    }
  };

  const validate = async () => {
    if (await run(() => validateBaseFood(id))) {
      setValidated(true);
      index.reload();
    }
  };
  const decide = async (apply: boolean) => {
    const shown = corrections.data ?? [];
    if (!apply && !(await askConfirm(t('Recusar as {n} correções propostas? Os valores atuais continuam como estão.', { n: shown.length })))) return;
    if (await run(() => decideCorrections(id, apply, shown))) {
      setReloads((count) => count + 1);
      index.reload();
    }
  };

  const pending = entry.review_status === 'pendente' && !validated;
  const subLine = [
    kindLabel(entry),
    entry.group ? groupLabel(entry.group) : null,
    entry.species ? t(speciesLabels[entry.species] ?? entry.species) : null,
    entry.clinic_id ? t('Da clínica') : null,
    entry.source ? t('Fonte: {s}', { s: entry.source }) : null,
  ].filter((part): part is string => part !== null);
  const path = `#/alimentos/${encodeURIComponent(id)}`;

  return (
    <div className="pd-food-page">
      <PageHeader
        title={entry.name}
        back={back}
        subtitle={subLine.join(' · ')}
        actions={
          entry.clinic_id ? (
            <a className="pd-button pd-button-primary" href={`${path}/editar`}>
              {t('Editar')}
            </a>
          ) : (
            <>
              {foodEditor ? (
                <a className="pd-button pd-button-secondary" href={`${path}/editar`}>
                  {t('Editar na base')}
                </a>
              ) : null}
              <a className="pd-button pd-button-primary" href={`#/alimentos/novo?de=${encodeURIComponent(id)}`}>
                {t('Copiar para a clínica')}
              </a>
            </>
          )
        }
      />
      {entry.inactive ? <Badge>{t('Arquivado')}</Badge> : null}
      {actionError ? <Alert tone="error">{actionError}</Alert> : null}
      {pending ? (
        <Alert tone="warn" title="Aguardando validação.">
          <p>{t('Este cadastro ainda não aparece para os usuários. Confira os valores abaixo; se estiver tudo certo, valide.')}</p>
          {foodEditor ? (
            <Button variant="primary" busy={busy} onClick={() => void validate()}>
              {t('Validar')}
            </Button>
          ) : null}
        </Alert>
      ) : null}
      {catalog && corrections.data && corrections.data.length > 0 ? (
        <section className="pd-food-corrections">
          <h2>{t('Correções aguardando a sua validação')}</h2>
          <table>
            <thead>
              <tr>
                <th scope="col">{t('Campo')}</th>
                <th scope="col">{t('Hoje')}</th>
                <th scope="col">{t('Proposto')}</th>
                <th scope="col">{t('Observação')}</th>
              </tr>
            </thead>
            <tbody>
              {corrections.data.map((correction) => (
                <tr key={correction.id}>
                  <td>{correction.field === 'kind' ? t('Tipo') : t(catalog.nutrients.find((n) => n.code === correction.field)?.name ?? correction.field)}</td>
                  <td>{correctionValue(correction.field, correction.old_value, catalog)}</td>
                  <td>{correctionValue(correction.field, correction.new_value, catalog)}</td>
                  <td>{correction.note ?? ''}</td>
                </tr>
              ))}
            </tbody>
          </table>
          <p>{t('Os usuários continuam vendo os valores atuais até você aplicar. Confira com o rótulo.')}</p>
          <div className="pd-food-actions">
            <Button variant="primary" busy={busy} onClick={() => void decide(true)}>
              {t('Aplicar correções')}
            </Button>
            <Button busy={busy} onClick={() => void decide(false)}>
              {t('Recusar')}
            </Button>
          </div>
          <p className="pd-food-note">{t('Se só uma parte estiver certa, aplique e depois ajuste o resto em "Editar na base".')}</p>
        </section>
      ) : null}
      {corrections.error ? <Alert tone="error">{corrections.error}</Alert> : null}
      {values.error ? <Alert tone="error">{values.error}</Alert> : null}
      {values.loading && !values.data ? <Loading /> : null}
      {catalog && values.data ? (
        <section className="pd-food-values">
          <div className="pd-food-values-head">
            <Badge tone="info">{t('{n} de {total} nutrientes cadastrados', { n: filled, total: catalog.nutrients.length })}</Badge>
            <label>
              <input type="checkbox" checked={onlyFilled} onChange={(event) => setOnlyFilled(event.target.checked)} /> {t('Só os cadastrados')}
            </label>
          </div>
          {sections.map((section) => (
            <table key={section.code} className="pd-food-values-table">
              <caption>{t(section.label)}</caption>
              <thead>
                <tr>
                  <th scope="col">{t('Nutriente')}</th>
                  <th scope="col">{t('Por 100 g')}</th>
                </tr>
              </thead>
              <tbody>
                {section.rows.map((nutrient) => (
                  <tr key={nutrient.code}>
                    <th scope="row">{t(nutrient.name)}</th>
                    <td>{amountText(amounts[nutrient.code], nutrient.unit)}</td>
                  </tr>
                ))}
              </tbody>
            </table>
          ))}
        </section>
      ) : null}
    </div>
  );
}
