// The public check of a printed prescription, opened from the QR code or the address on the
// sheet, without signing in: what the clinic published for that code, and when.
import { useEffect, useState } from 'react';
import type { SnapshotFormula, SnapshotItem, VerificationSnapshot } from '../engine/verification';
import { translate as t } from '../i18n';
import { groupedCode } from '../prescriptions/print/rxSheets';
import { formatDate, formatNumber } from '../ui/format';
import { verifyCode, type VerificationAnswer } from './verificationData';
import './verification.css';

type State = { kind: 'loading' } | { kind: 'failed' } | { kind: 'answered'; answer: VerificationAnswer };

const stampFormat = new Intl.DateTimeFormat('pt-BR', { dateStyle: 'short', timeStyle: 'short' });

function stampText(stamp: string | undefined): string {
  const time = stamp ? new Date(stamp) : null;
  return time && !Number.isNaN(time.getTime()) ? stampFormat.format(time) : '—';
}

function amount(item: SnapshotItem): string {
  if (item.quantity === null) return item.unit;
  return item.unit ? `${formatNumber(item.quantity, 3)} ${item.unit}` : formatNumber(item.quantity, 3);
}

function ProductIcon() {
  return (
    <svg className="pd-verify-icon" viewBox="0 0 32 32" aria-hidden="true" focusable="false">
      <circle cx="16" cy="16" r="15" fill="#2c6a51" />
      <path d="M10 17c0-5 4-8 12-8-1 8-4 13-9 13-2 0-3-2-3-5z" fill="#fff" />
    </svg>
  );
}

function FormulaBox({ formula, number, several, items }: { formula: SnapshotFormula; number: number; several: boolean; items: SnapshotItem[] }) {
  const name = formula.title || (several ? t('Fórmula {n}', { n: number }) : '');
  const showEnd = formula.days !== null && formula.perDay !== null && formula.endsOn && !formula.hideEnd;
  return (
    <section className="pd-verify-box">
      <h2>
        {[t('MANIPULADO'), name, t(formula.route === 'topico' ? 'Uso tópico' : 'Uso oral')].filter(Boolean).join(' · ')}
      </h2>
      <ul>
        {items.map((item, index) => (
          <li key={index}>
            <span>{item.name}</span> <span className="pd-verify-amount">{amount(item)}</span>
          </li>
        ))}
      </ul>
      {formula.vehicle ? <p>{[formula.vehicle, formula.qsp ? t('q.s.p. {q}', { q: formula.qsp }) : ''].filter(Boolean).join(', ')}</p> : formula.qsp ? <p>{t('q.s.p. {q}', { q: formula.qsp })}</p> : null}
      {formula.dosage ? <p className="pd-verify-text"><strong>{t('Posologia:')}</strong> {formula.dosage}</p> : null}
      {showEnd ? <p><strong>{t('Tratamento:')}</strong> {t('{d} dias, {p} ao dia, até {fim}', { d: formula.days!, p: formula.perDay!, fim: formatDate(formula.endsOn) })}</p> : null}
    </section>
  );
}

function Found({ answer, rx }: { answer: VerificationAnswer; rx: VerificationSnapshot }) {
  const code = groupedCode(answer.code ?? '');
  const several = rx.formulas.length > 1;
  const products = rx.items.filter((item) => item.formula === null);
  const species = rx.species === 'gato' ? t('Gato') : rx.species === 'cao' ? t('Cão') : '';
  const vet = [rx.vet.name, rx.vet.crmv].filter(Boolean).join(' · ');
  return (
    <>
      <div className="pd-verify-ok">
        <span className="pd-verify-check" aria-hidden="true">✓</span>
        <div>
          <h1>{t('Receita emitida pelo Pradelo')}</h1>
          <p>{t('Código {c} · emitida em {d}', { c: code, d: formatDate(answer.issued_on ?? rx.issuedOn) })}</p>
        </div>
      </div>
      <p className="pd-verify-note">{t('Versão impressa em {d}. Se a receita em papel for diferente da lista abaixo, confirme com a clínica.', { d: stampText(answer.verified_at) })}</p>
      <dl className="pd-verify-facts">
        <div><dt>{t('Paciente')}</dt><dd>{[rx.pet, species].filter(Boolean).join(' · ')}</dd></div>
        <div><dt>{t('Médico(a)-veterinário(a) ou zootecnista')}</dt><dd>{vet || '—'}</dd></div>
        <div><dt>{t('Clínica')}</dt><dd>{[answer.clinic_name, answer.clinic_phone].filter(Boolean).join(' · ') || '—'}</dd></div>
      </dl>
      {rx.formulas.map((formula, index) => {
        const items = rx.items.filter((item) => item.formula === index + 1);
        return items.length > 0 ? <FormulaBox key={index} formula={formula} number={index + 1} several={several} items={items} /> : null;
      })}
      {products.length > 0 ? (
        <section className="pd-verify-box">
          <h2>{t('Uso oral')}</h2>
          <ul>
            {products.map((item, index) => (
              <li key={index}>
                <span>{item.name}</span> <span className="pd-verify-amount">{amount(item)}</span>
                {item.administration ? <div className="pd-verify-way">{item.administration}</div> : null}
              </li>
            ))}
          </ul>
        </section>
      ) : null}
    </>
  );
}

export function VerificationPage({ code }: { code: string }) {
  const [state, setState] = useState<State>({ kind: 'loading' });
  useEffect(() => {
    const previous = document.title;
    document.title = t('Conferir receita · Pradelo');
    return () => {
      document.title = previous;
    };
  }, []);
  useEffect(() => {
    let current = true;
    setState({ kind: 'loading' });
    verifyCode(code).then(
      (answer) => {
        if (current) setState({ kind: 'answered', answer });
      },
      () => {
        if (current) setState({ kind: 'failed' });
      },
    );
    return () => {
      current = false;
    };
  }, [code]);

  return (
    <div className="pd-verify-page">
      <header className="pd-verify-head">
        <ProductIcon />
        <div>
          <strong>{t('Conferência de receita')}</strong>
          <span>Pradelo</span>
        </div>
      </header>
      <main className="pd-verify-main">
        {state.kind === 'loading' ? <p role="status">{t('Conferindo…')}</p> : null}
        {state.kind === 'failed' ? <p role="alert">{t('Não foi possível conferir agora. Verifique a internet e tente de novo.')}</p> : null}
        {state.kind === 'answered' && state.answer.status === 'ok' && state.answer.rx ? (
          <Found answer={state.answer} rx={state.answer.rx} />
        ) : state.kind === 'answered' ? (
          <section className="pd-verify-missing">
            <h1>{t('Receita não encontrada')}</h1>
            <p>{t('O código {c} não corresponde a nenhuma receita emitida pelo Pradelo. Confira o código ou fale com a clínica que emitiu a receita.', { c: groupedCode(code) })}</p>
          </section>
        ) : null}
      </main>
      <footer className="pd-verify-foot">
        {t('Esta página confere se a receita foi emitida pelo programa. Não substitui a assinatura do(a) médico(a)-veterinário(a) ou zootecnista.')}
      </footer>
    </div>
  );
}
