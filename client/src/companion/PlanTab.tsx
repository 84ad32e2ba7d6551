// "Plano": the sheets the clinic sent, whether they are the current ones, the other printouts,
// the treatment box of the prescription, what to buy for the menu, and what to do next.
import { useMemo, useState } from 'react';
import { ownerServingAndShopping, readPlanData } from '../engine/plans';
import { treatmentBox } from '../engine/prescriptions';
import { language, translate as t } from '../i18n';
import { documentLanguageTag } from '../i18n/language';
import { whatsAppLink } from '../records/tutorMessage';
import { formatFixed } from '../ui/format';
import { askRenewal, openDoc, type LinkDoc, type Printout } from './companionData';
import { localDay, readRxPlan } from './companionModel';
import { dateText, yieldNote } from './ownerTexts';
import { useOwnerPage } from './ownerContext';
import { sheetDocument } from './sheetFrame';

export function PrintoutSheets({ printout }: { printout: Printout }) {
  const source = useMemo(() => sheetDocument(printout.html ?? '', documentLanguageTag(language())), [printout.html]);
  // No allow-scripts and no allow-same-origin: the sheets can neither run nor reach this page.
  return <iframe className="companion-sheets" sandbox="" srcDoc={source} title={printout.title || t('Impressão da clínica')} />;
}

function LatestNotice({ current, kind }: { current: LinkDoc | undefined; kind: string | undefined }) {
  const { token, view, openDoc: show, notify } = useOwnerPage();
  const open = async (doc: LinkDoc) => {
    try {
      show(await openDoc(token, doc.token));
    } catch {
      notify(t('Não foi possível abrir agora.'));
    }
  };
  if (current) {
    const rx = kind === 'receita';
    return (
      <p className="owner-card owner-warning" role="note">
        {rx ? t('Esta não é a receita mais recente.') : t('Este não é o plano de alimentação atual.')}{' '}
        <button type="button" className="owner-link-button" onClick={() => open(current)}>{rx ? t('Ver a mais recente') : t('Ver o atual')}</button>
      </p>
    );
  }
  if (view.newer) return <p className="owner-card owner-warning" role="note">{t('A clínica enviou uma versão mais nova deste plano. Use o link mais recente que você recebeu.')}</p>;
  return null;
}

function OtherPrintouts({ docs }: { docs: LinkDoc[] }) {
  const { token, openDoc: show, notify } = useOwnerPage();
  if (!docs.length) return null;
  const open = async (doc: LinkDoc) => {
    try {
      show(await openDoc(token, doc.token));
    } catch {
      notify(t('Não foi possível abrir agora.'));
    }
  };
  return (
    <section className="owner-card" aria-labelledby="owner-docs-title">
      <h2 id="owner-docs-title">{t('Outras impressões da clínica')}</h2>
      <ul className="owner-list">
        {docs.map((doc) => (
          <li key={doc.token}>
            <button type="button" className="owner-link-button" onClick={() => open(doc)}>
              {doc.title ?? doc.kind} · {t('Enviado em {d}', { d: dateText(doc.created_at) })}
            </button>
          </li>
        ))}
      </ul>
    </section>
  );
}

function TreatmentBox() {
  const { token, view, pet, clinic, engine, notify } = useOwnerPage();
  const [asked, setAsked] = useState(false);
  const [busy, setBusy] = useState(false);
  const rx = readRxPlan(view.rx_plan ?? (view.kind === 'receita' ? view.plan : null));
  if (!rx && view.kind !== 'receita') return null;
  const today = localDay(new Date());
  const box = rx?.issuedOn && rx.formulas.length
    ? engine.calculate(() => treatmentBox({ issuedOn: rx.issuedOn!, formulas: rx.formulas, today }))?.result ?? null
    : null;
  const renew = async () => {
    setBusy(true);
    try {
      const status = await askRenewal(token);
      setAsked(true);
      notify(status === 'ja_pedido'
        ? t('Você já pediu a renovação nos últimos dias. A {clinic} vai falar com você.', { clinic })
        : t('Pedido enviado! A {clinic} vai falar com você sobre a nova receita de {pet}.', { clinic, pet }));
    } catch (failure) {
      notify(failure instanceof Error ? failure.message : t('Não foi possível registrar agora.'));
    } finally {
      setBusy(false);
    }
  };
  return (
    <section className="owner-card" aria-labelledby="owner-treatment-title">
      <h2 id="owner-treatment-title">{t('Tratamento')}</h2>
      {box ? (
        <>
          <p className="owner-big">{box.text}</p>
          {box.formulaLines.map((line) => <p key={line}>{line}</p>)}
          <p>{box.renewalText}</p>
        </>
      ) : <p>{t('Precisa de uma nova receita?')}</p>}
      <button type="button" className="owner-primary" disabled={busy || asked} onClick={renew}>
        {asked ? t('Renovação pedida ✓') : t('Pedir renovação à clínica')}
      </button>
    </section>
  );
}

const shoppingDays = [1, 7, 15, 30] as const;

function ShoppingBox() {
  const { view, engine } = useOwnerPage();
  const [days, setDays] = useState<number>(7);
  const planData = view.diet_plan ?? (view.kind !== 'receita' ? view.plan : null);
  const plan = engine.calculate(() => readPlanData({ planData: planData ?? null }))?.result;
  if (!plan) return null;
  const answer = engine.calculate(() => ownerServingAndShopping({ patientId: plan.patientId, planData, days }))?.result;
  if (!answer || answer.shopping.rows.every((row) => row.status === 'sem_fator')) return null;
  return (
    <section className="owner-card" aria-labelledby="owner-shopping-title">
      <h2 id="owner-shopping-title">{t('Quanto comprar')}</h2>
      <label>{t('Para quantos dias?')}{' '}
        <select value={days} onChange={(e) => setDays(Number(e.target.value))}>
          {shoppingDays.map((n) => <option key={n} value={n}>{n}</option>)}
        </select>
      </label>
      <table className="owner-table">
        <thead><tr><th scope="col">{t('Alimento')}</th><th scope="col">{t('Comprar (cru)')}</th><th scope="col">{t('Pronto')}</th></tr></thead>
        <tbody>
          {answer.shopping.rows.map((row) => (
            <tr key={row.foodId}>
              <td>{row.name}<br /><small className="owner-muted">{yieldNote(row.status === 'sem_fator' ? null : row.fcy)}</small></td>
              <td>{row.buyGrams !== null ? `${formatFixed(row.buyGrams, 0)} g` : '—'}</td>
              <td>{`${formatFixed(row.readyGrams, 0)} g`}</td>
            </tr>
          ))}
        </tbody>
      </table>
    </section>
  );
}

export function PlanTab() {
  const { view, openForm, setTab } = useOwnerPage();
  const docs = view.docs ?? [];
  const mine = docs.find((doc) => doc.this);
  const current = docs.find((doc) => doc.kind === view.kind && doc.current && !doc.this);
  const title = view.title ?? '';
  const talk = t('Olá! Estou vendo "{title}" e queria falar com o veterinário (dúvida ou renovação).', { title });
  const latest = mine?.current ? (view.kind === 'receita' ? t(' · mais recente') : t(' · atual')) : '';
  return (
    <div className="owner-tab-body">
      <LatestNotice current={current} kind={view.kind} />
      <section className="owner-card owner-bar" aria-label={title || t('Impressão da clínica')}>
        <h2>{title}</h2>
        <p className="owner-muted">{t('Enviado em {d}', { d: dateText(view.created_at ?? '') })}{latest}</p>
        <div className="owner-actions">
          {view.clinic_phone ? <a className="owner-secondary" target="_blank" rel="noopener noreferrer" href={whatsAppLink(view.clinic_phone, talk)}>{t('Falar com a clínica')}</a> : null}
          <button type="button" className="owner-secondary" onClick={() => window.print()}>{t('Salvar em PDF ou imprimir')}</button>
        </div>
      </section>
      <PrintoutSheets printout={view} />
      <OtherPrintouts docs={docs.filter((doc) => !doc.this)} />
      <TreatmentBox />
      <ShoppingBox />
      <section className="owner-card" aria-labelledby="owner-next-title">
        <h2 id="owner-next-title">{t('E agora?')}</h2>
        <div className="owner-choices">
          <button type="button" className="owner-choice" onClick={() => openForm('menu')}>{t('Enviar informações para a clínica')}</button>
          <button type="button" className="owner-choice" onClick={() => openForm('peso')}>{t('Registrar o peso de hoje')}</button>
          <button type="button" className="owner-choice" onClick={() => setTab('hoje')}>{t('Ver as refeições de hoje')}</button>
        </div>
      </section>
      <p className="owner-foot">{t('Siga sempre a orientação do seu veterinário. Este link vale até {d}.', { d: dateText(view.expires_at ?? '') })}</p>
    </div>
  );
}
