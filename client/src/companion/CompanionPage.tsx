// The owner's page of a shared printout, opened by /p/<token> without signing in.
import { createContext, useContext, useEffect, useMemo, useState, type ReactNode } from 'react';
import { language, translate as t } from '../i18n';
import { documentLanguageTag } from '../i18n/language';
import { whatsAppLink } from '../records/tutorMessage';
import { linkState, openLink, type LinkView } from './companionData';
import { sheetDocument } from './sheetFrame';
import './companion.css';

type Opening = { kind: 'waiting' } | { kind: 'failed' } | { kind: 'open'; view: LinkView };

// Search engines must not keep an owner's link, whatever the server's headers say.
function useNoIndex(embedded: boolean) {
  useEffect(() => {
    if (embedded) return;
    const meta = document.createElement('meta');
    meta.name = 'robots';
    meta.content = 'noindex, nofollow';
    document.head.appendChild(meta);
    return () => meta.remove();
  }, [embedded]);
}

// Inside the clinic's program (a dialog) the page is a region of that screen, not its main part.
const Embedded = createContext(false);
function Page({ className, busy, children }: { className: string; busy?: boolean; children: ReactNode }) {
  const Tag = useContext(Embedded) ? 'div' : 'main';
  return <Tag className={className} aria-busy={busy || undefined}>{children}</Tag>;
}

function Notice({ title, text, children }: { title: string; text: string; children?: ReactNode }) {
  return (
    <Page className="companion-page companion-notice">
      <h1>{title}</h1>
      <p>{text}</p>
      {children}
    </Page>
  );
}

function Sheets({ view }: { view: LinkView }) {
  const source = useMemo(() => sheetDocument(view.html ?? '', documentLanguageTag(language())), [view.html]);
  return (
    <Page className="companion-page companion-open">
      <header className="companion-head">
        <p className="companion-clinic">{view.clinic_name}</p>
        <h1>{view.pet_name}</h1>
        {view.title ? <p className="companion-title">{view.title}</p> : null}
      </header>
      {/* No allow-scripts and no allow-same-origin: the sheets can neither run nor reach this page. */}
      <iframe className="companion-sheets" sandbox="" srcDoc={source} title={view.title || t('Impressão da clínica')} />
    </Page>
  );
}

/** The clinic's WhatsApp, when the link's answer carries a usable phone. */
function ClinicContact({ view }: { view: LinkView }) {
  if (!view.clinic_phone) return null;
  const text = t('Olá! Abri o link de {pet} e ele não está mais disponível.', { pet: view.pet_name ?? '' });
  return (
    <a className="companion-contact" href={whatsAppLink(view.clinic_phone, text)} target="_blank" rel="noopener noreferrer">
      {t('Falar com a clínica no WhatsApp')}
    </a>
  );
}

/** `embedded`: shown inside the clinic's program ("Ver como o tutor vê"), which keeps its own title. */
export function CompanionPage({ token, embedded = false }: { token: string; embedded?: boolean }) {
  const [opening, setOpening] = useState<Opening>({ kind: 'waiting' });
  useNoIndex(embedded);
  useEffect(() => {
    let current = true;
    openLink(token).then(
      (view) => { if (current) setOpening({ kind: 'open', view }); },
      () => { if (current) setOpening({ kind: 'failed' }); },
    );
    return () => { current = false; };
  }, [token]);
  const view = opening.kind === 'open' ? opening.view : null;
  useEffect(() => {
    if (!embedded && view && linkState(view) === 'ok' && view.pet_name) document.title = `${view.pet_name} · ${view.clinic_name ?? ''}`;
  }, [view, embedded]);
  return (
    <Embedded.Provider value={embedded}>
      <OpeningView opening={opening} />
    </Embedded.Provider>
  );
}

function OpeningView({ opening }: { opening: Opening }) {
  const view = opening.kind === 'open' ? opening.view : null;
  if (opening.kind === 'waiting') {
    return <Page className="companion-page companion-notice" busy><p role="status">{t('Abrindo…')}</p></Page>;
  }
  if (opening.kind === 'failed' || !view) {
    return <Notice title={t('Não foi possível abrir agora')} text={t('Confira a internet e tente de novo em instantes.')} />;
  }
  const state = linkState(view);
  if (state === 'ok') return <Sheets view={view} />;
  if (state === 'nao_encontrado') {
    return <Notice title={t('Link não encontrado')} text={t('Confira se o link foi copiado inteiro ou peça um novo para a clínica.')} />;
  }
  return (
    <Notice
      title={state === 'expirado' ? t('Este link expirou') : t('Este link foi desativado pela clínica')}
      text={t('Peça o plano atualizado para a {clinic}.', { clinic: view.clinic_name ?? '' })}
    >
      <ClinicContact view={view} />
    </Notice>
  );
}
