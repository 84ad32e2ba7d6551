// "Enviar ao tutor" on a print page: makes a link holding a static copy of the page's sheets and
// opens WhatsApp with the message; lists the record's last links with their states.
import { lazy, Suspense, useEffect, useId, useRef, useState } from 'react';
import { errorText } from '../../errors/errorText';
import { translate as t } from '../../i18n';
import { useSession } from '../../session/SessionProvider';
import { Alert } from '../../ui/Alert';
import { Button } from '../../ui/Button';
import { Loading } from '../../ui/Loading';
import { Modal } from '../../ui/Modal';
import { formatDate } from '../../ui/format';
import { useRows } from '../../ui/hooks/useRows';
import { copySheets } from '../sheetCopy';
import { linkMessage, normalizedPhone, openWhatsApp } from '../tutorMessage';
import { createLink, linkLine, linkStatus, recordLinks, revokeLink, tutorAddress, type TutorLinkRow } from './tutorLinksData';
import './sendToTutor.css';

const CompanionPage = lazy(() => import('../../companion/CompanionPage').then((page) => ({ default: page.CompanionPage })));

export interface SendToTutorProps {
  clinicId: string;
  patientId: string;
  /** `receita`, `cardapio` or a plan kind. */
  kind: string;
  /** The printed record's id. */
  sourceId: string;
  title: string;
  petName: string;
  tutor: { full_name: string | null; phone: string | null } | null;
  clinicName: string;
  /** An object the printing screen hands to the tutor's page (plans). */
  plan?: unknown;
  /** Opened to send at once: waits for the sheet to be drawn, then generates once. */
  autoSend?: boolean;
  /** The toolbar form: hidden for assistants. */
  compact?: boolean;
}

const waitStepMs = 200;
const waitSteps = 50;
const settleMs = 400;
const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

function sheetLength(): number {
  return Array.from(document.querySelectorAll('.pd-sheet')).reduce((sum, sheet) => sum + (sheet.textContent ?? '').trim().length, 0);
}

export function SendToTutor(props: SendToTutorProps) {
  const { clinic, session } = useSession();
  const assistant = !clinic || clinic.role === 'auxiliar';
  const [open, setOpen] = useState(Boolean(props.autoSend));
  const panelId = useId();
  if (assistant && props.compact) return null;
  return (
    <div className="pd-send-tutor no-print">
      <Button aria-expanded={open} aria-controls={panelId} onClick={() => setOpen((shown) => !shown)}>{t('Enviar ao tutor')}</Button>
      {open ? <Panel {...props} id={panelId} assistant={assistant} userId={session?.user.id ?? ''} /> : null}
    </div>
  );
}

function Panel(props: SendToTutorProps & { id: string; assistant: boolean; userId: string }) {
  const { clinicId, patientId, sourceId, assistant } = props;
  const links = useRows(() => recordLinks(clinicId, patientId, sourceId), [clinicId, patientId, sourceId]);
  const [busy, setBusy] = useState(false);
  const [message, setMessage] = useState<string | null>(null);
  const [preview, setPreview] = useState<string | null>(null);
  const autoSent = useRef(false);
  const phone = props.tutor?.phone ?? null;
  const textFor = (token: string) =>
    linkMessage({ tutorName: props.tutor?.full_name, kind: props.kind, petName: props.petName, clinicName: props.clinicName, link: tutorAddress(token) });

  const generate = async () => {
    setBusy(true);
    setMessage(null);
    try {
      const html = await copySheets(document);
      if (!html) {
        setMessage(t('Não encontrei a impressão na tela.'));
        return;
      }
      const row = await createLink({ clinicId, patientId, kind: props.kind, sourceId, title: props.title, html, userId: props.userId, plan: props.plan });
      links.reload();
      await openWhatsApp(phone, textFor(row.token));
    } catch (error) {
      setMessage(errorText(error));
    } finally {
      setBusy(false);
    }
  };

  useEffect(() => {
    if (!props.autoSend || assistant || autoSent.current) return;
    autoSent.current = true;
    let current = true;
    void (async () => {
      for (let step = 0; step < waitSteps && sheetLength() <= 40; step += 1) await sleep(waitStepMs);
      await sleep(settleMs);
      if (current) await generate();
    })();
    return () => {
      current = false;
    };
  }, []);

  const revoke = async (row: TutorLinkRow) => {
    setMessage(null);
    try {
      await revokeLink(clinicId, row.id);
    } catch (error) {
      setMessage(errorText(error));
    }
    links.reload();
  };

  return (
    <div id={props.id} className="pd-send-tutor-panel">
      <p>{t('O tutor recebe um link pelo WhatsApp e vê esta impressão no celular, sem baixar nada. Ele não vê a ficha do paciente. O link vale 180 dias e pode ser desativado aqui.')}</p>
      {normalizedPhone(phone) ? null : <p className="pd-muted">{t('O tutor não tem WhatsApp cadastrado: o WhatsApp abre para você escolher o contato.')}</p>}
      {assistant ? (
        <p className="pd-muted">{t('Auxiliar não envia links ao tutor.')}</p>
      ) : (
        <Button variant="primary" busy={busy} onClick={() => void generate()}>{t('Gerar link e abrir o WhatsApp')}</Button>
      )}
      <p className="pd-muted">{t('Mudou o plano? Gere um link novo: o antigo avisa o tutor que existe uma versão mais nova.')}</p>
      {message ? <Alert tone="error">{message}</Alert> : null}
      {links.error ? <Alert tone="error">{links.error}</Alert> : null}
      {links.data && links.data.length > 0 ? (
        <ul className="pd-send-tutor-links">
          {links.data.map((row) => (
            <LinkEntry key={row.id} row={row} assistant={assistant} onPreview={() => setPreview(row.token)} onWhatsApp={() => void openWhatsApp(phone, textFor(row.token))} onRevoke={() => void revoke(row)} />
          ))}
        </ul>
      ) : null}
      {preview ? <PreviewDialog token={preview} onClose={() => setPreview(null)} /> : null}
    </div>
  );
}

function LinkEntry({ row, assistant, onPreview, onWhatsApp, onRevoke }: { row: TutorLinkRow; assistant: boolean; onPreview: () => void; onWhatsApp: () => void; onRevoke: () => void }) {
  const [copied, setCopied] = useState<'yes' | 'failed' | null>(null);
  const live = ['aberto', 'nao_aberto'].includes(linkStatus(row));
  const address = tutorAddress(row.token);
  useEffect(() => {
    if (copied !== 'yes') return;
    const timer = setTimeout(() => setCopied(null), 2000);
    return () => clearTimeout(timer);
  }, [copied]);
  const copy = async () => {
    try {
      await navigator.clipboard.writeText(address);
      setCopied('yes');
    } catch {
      setCopied('failed');
    }
  };
  return (
    <li>
      <span>{linkLine(row, formatDate)}</span>
      {live ? (
        <span className="pd-send-tutor-actions">
          <Button onClick={onPreview}>{t('Ver como o tutor vê')}</Button>
          <Button onClick={() => void copy()}>{copied === 'yes' ? t('Copiado!') : t('Copiar link')}</Button>
          <Button onClick={onWhatsApp}>{t('WhatsApp')}</Button>
          {assistant ? null : <Button variant="danger" onClick={onRevoke}>{t('Desativar')}</Button>}
        </span>
      ) : null}
      {copied === 'failed' ? (
        <Alert tone="error">
          {t('Não foi possível copiar. Selecione o texto e copie.')} <code>{address}</code>
        </Alert>
      ) : null}
    </li>
  );
}

function PreviewDialog({ token, onClose }: { token: string; onClose: () => void }) {
  const titleId = useId();
  const closeRef = useRef<HTMLButtonElement>(null);
  useEffect(() => closeRef.current?.focus(), []);
  return (
    <Modal labelledBy={titleId} onCancel={onClose}>
      <h2 id={titleId}>{t('Como o tutor vê')}</h2>
      {/* Scrolls on its own, so it takes the focus for keyboard scrolling. */}
      <div className="pd-send-tutor-preview" role="region" aria-labelledby={titleId} tabIndex={0}>
        <Suspense fallback={<Loading />}>
          <CompanionPage token={token} embedded />
        </Suspense>
      </div>
      <div className="pd-dialog-actions">
        <Button ref={closeRef} onClick={onClose}>{t('Fechar')}</Button>
      </div>
    </Modal>
  );
}
