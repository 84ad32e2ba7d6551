// The owner's page of a shared printout, opened by /p/<token> without signing in.
import { createContext, useCallback, useContext, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import type { OwnerRegistrationKind } from '../engine/companion';
import { translate as t } from '../i18n';
import { whatsAppLink } from '../records/tutorMessage';
import { useEngine } from '../ui/hooks/useEngine';
import { linkState, openLink, photoAddress, type LinkView, type Printout } from './companionData';
import { backStep, readFlag, readPets, rememberPet, seenKey, storePets, writeFlag, type Layer, type RememberedPet, type Tab } from './companionModel';
import { CheckIn } from './CheckIn';
import { OwnerPageContext, type OwnerPage } from './ownerContext';
import { PetFigure } from './PetFigure';
import { PhotoCropper } from './PhotoCropper';
import { PlanTab, PrintoutSheets } from './PlanTab';
import { EvolutionTab, HistoryTab } from './ProgressTabs';
import { AlertScreen, RegistrationLayer } from './Registration';
import { TodayTab } from './TodayTab';
import './companion.css';

type Opening = { kind: 'waiting' } | { kind: 'failed' } | { kind: 'open'; view: LinkView };

export const noticeMs = 4500;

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

/** The clinic's WhatsApp, when the link's answer carries a usable phone. */
function ClinicContact({ view }: { view: LinkView }) {
  if (!view.clinic_phone) return null;
  const text = t('Olá! Recebi um link do plano do meu pet, mas ele não abre mais. Pode me mandar o atualizado?');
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
  const reload = useCallback(async () => {
    const next = await openLink(token);
    setOpening({ kind: 'open', view: next });
    return next;
  }, [token]);
  return (
    <Embedded.Provider value={embedded}>
      <OpeningView opening={opening} token={token} embedded={embedded} reload={reload} />
    </Embedded.Provider>
  );
}

function OpeningView({ opening, token, embedded, reload }: { opening: Opening; token: string; embedded: boolean; reload: () => Promise<LinkView> }) {
  const view = opening.kind === 'open' ? opening.view : null;
  if (opening.kind === 'waiting') {
    return <Page className="companion-page companion-notice" busy><p role="status">{t('Abrindo…')}</p></Page>;
  }
  if (opening.kind === 'failed' || !view) {
    return <Notice title={t('Não foi possível abrir agora')} text={t('Confira a internet e tente de novo em instantes.')} />;
  }
  const state = linkState(view);
  if (state === 'ok') return <OwnerApp token={token} view={view} embedded={embedded} reload={reload} />;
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

/** The phone's back button closes the open layers first; the page keeps one history entry for it. */
function useBackButton(active: boolean, wanted: boolean, onBack: () => void) {
  const pushed = useRef(false);
  const ignore = useRef(false);
  const back = useRef(onBack);
  back.current = onBack;
  useEffect(() => {
    if (!active) return;
    const onPop = () => {
      if (ignore.current) {
        ignore.current = false;
        return;
      }
      pushed.current = false;
      back.current();
    };
    window.addEventListener('popstate', onPop);
    return () => window.removeEventListener('popstate', onPop);
  }, [active]);
  useEffect(() => {
    if (!active) return;
    if (wanted && !pushed.current) {
      window.history.pushState({ ownerLayer: true }, '');
      pushed.current = true;
    } else if (!wanted && pushed.current) {
      pushed.current = false;
      ignore.current = true;
      window.history.back();
    }
  }, [active, wanted]);
}

function Welcome({ pet, onClose }: { pet: string; onClose: () => void }) {
  return (
    <div className="owner-overlay" role="dialog" aria-modal="true" aria-labelledby="owner-welcome-title">
      <div className="owner-sheet">
        <h2 id="owner-welcome-title">{t('O plano de {pet} está pronto', { pet })}</h2>
        <p>{t('Todo dia, conte em 3 toques como {pet} está. {pet} fica feliz com o seu cuidado e a clínica acompanha tudo na ficha.', { pet })}</p>
        <p className="owner-muted">{t('Dica: adicione esta página à tela inicial do celular. Com mais de um pet, abra o link de cada um.')}</p>
        <button type="button" className="owner-primary" onClick={onClose} autoFocus>{t('Começar')}</button>
        <p className="owner-muted">{t('Não é atendimento de emergência.')}</p>
      </div>
    </div>
  );
}

function PetSwitcher({ pets, current, onClose }: { pets: RememberedPet[]; current: string; onClose: () => void }) {
  return (
    <div className="owner-overlay" role="dialog" aria-modal="true" aria-labelledby="owner-pets-title">
      <div className="owner-sheet">
        <h2 id="owner-pets-title">{t('Trocar de pet')}</h2>
        <ul className="owner-list">
          {pets.map((pet) => (
            <li key={pet.token}>
              <a className="owner-choice" href={`/p/${pet.token}`} aria-current={pet.token === current ? 'page' : undefined}>
                <strong>{pet.name}</strong> <span className="owner-muted">{pet.clinic}</span>
              </a>
            </li>
          ))}
        </ul>
        <button type="button" className="owner-secondary" onClick={onClose}>{t('Fechar')}</button>
      </div>
    </div>
  );
}

type FormLayer = { kind: OwnerRegistrationKind | 'menu' } | { alert: string[] };

function OwnerApp({ token, view, embedded, reload }: { token: string; view: LinkView; embedded: boolean; reload: () => Promise<LinkView> }) {
  const engine = useEngine();
  const pet = view.pet_name ?? '';
  const clinic = view.clinic_name ?? '';
  const [tab, setTab] = useState<Tab>('hoje');
  const [form, setForm] = useState<FormLayer | null>(null);
  const [checkin, setCheckin] = useState(false);
  const [cropping, setCropping] = useState<File | null>(null);
  const [petsOpen, setPetsOpen] = useState(false);
  const [doc, setDoc] = useState<Printout | null>(null);
  const [notice, setNotice] = useState<string | null>(null);
  const [pets, setPets] = useState<RememberedPet[]>([]);
  const [welcome, setWelcome] = useState(false);
  const photo = photoAddress(view);

  useEffect(() => {
    if (embedded || view.preview) return;
    const list = rememberPet(readPets(), { token, name: pet, clinic, photo: null });
    storePets(list);
    setPets(list);
    if (readFlag(seenKey(token)) !== '1') setWelcome(true);
  }, [token, pet, clinic, embedded, view.preview]);

  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const notify = useCallback((text: string) => {
    clearTimeout(timer.current);
    setNotice(text);
    timer.current = setTimeout(() => setNotice(null), noticeMs);
  }, []);
  useEffect(() => () => clearTimeout(timer.current), []);

  const open = useMemo(() => {
    const layers = new Set<Layer>();
    if (form) layers.add('form');
    if (checkin) layers.add('checkin');
    if (cropping) layers.add('cropper');
    if (petsOpen) layers.add('pets');
    if (doc) layers.add('doc');
    return layers;
  }, [form, checkin, cropping, petsOpen, doc]);
  const onBack = () => {
    const step = backStep(open, tab);
    if (!step) return;
    if ('tab' in step) setTab('hoje');
    else if (step.close === 'form') setForm(null);
    else if (step.close === 'checkin') setCheckin(false);
    else if (step.close === 'cropper') setCropping(null);
    else if (step.close === 'pets') setPetsOpen(false);
    else setDoc(null);
  };
  useBackButton(!embedded, backStep(open, tab) !== null, onBack);

  const page: OwnerPage = {
    token, view, pet, clinic, engine, reload, notify,
    openForm: (kind) => setForm({ kind }),
    openCheckin: () => setCheckin(true),
    openDoc: setDoc,
    showAlert: (reasons) => setForm({ alert: reasons }),
    setTab,
  };

  return (
    <OwnerPageContext.Provider value={page}>
      <Page className={embedded ? 'companion-page owner-app owner-embedded' : 'companion-page owner-app'}>
        <header className="owner-head">
          <label className="owner-photo" title={t('Trocar a foto de {pet}', { pet })}>
            {photo ? <img src={photo} alt="" /> : <PetFigure species={view.species} />}
            <input
              type="file" accept="image/*" className="owner-hidden-input" aria-label={t('Trocar a foto de {pet}', { pet })}
              onChange={(event) => { const file = event.target.files?.[0]; event.target.value = ''; if (file) setCropping(file); }}
            />
          </label>
          <div className="owner-names">
            <p className="companion-clinic">{clinic}</p>
            <h1>{pet}</h1>
          </div>
          {pets.length > 1 ? <button type="button" className="owner-secondary owner-switch" onClick={() => setPetsOpen(true)}>{t('Trocar de pet')}</button> : null}
        </header>
        {view.preview ? <p className="owner-preview" role="note">{t('Pré-visualização da clínica: nada é enviado.')}</p> : null}
        <div className="owner-body">
          {tab === 'hoje' ? <TodayTab /> : null}
          {tab === 'plano' ? <PlanTab /> : null}
          {tab === 'evolucao' ? <EvolutionTab /> : null}
          {tab === 'historico' ? <HistoryTab /> : null}
        </div>
        <nav className="owner-tabs" aria-label={t('Menu do app do tutor')}>
          <TabButton tab="hoje" current={tab} onChoose={setTab} label={t('Hoje')} />
          <TabButton tab="plano" current={tab} onChoose={setTab} label={t('Plano')} />
          <button type="button" className="owner-send" onClick={() => setForm({ kind: 'menu' })}>{t('Enviar')}</button>
          <TabButton tab="evolucao" current={tab} onChoose={setTab} label={t('Evolução')} />
          <TabButton tab="historico" current={tab} onChoose={setTab} label={t('Histórico')} />
        </nav>
        {doc ? <DocLayer doc={doc} onClose={() => setDoc(null)} /> : null}
        {petsOpen ? <PetSwitcher pets={pets} current={token} onClose={() => setPetsOpen(false)} /> : null}
        {cropping ? <PhotoCropper file={cropping} onClose={() => setCropping(null)} /> : null}
        {checkin ? <CheckIn onClose={() => setCheckin(false)} /> : null}
        {form && 'alert' in form ? <AlertScreen reasons={form.alert} onClose={() => { setForm(null); setTab('hoje'); }} /> : null}
        {form && 'kind' in form ? <RegistrationLayer start={form.kind} onClose={() => setForm(null)} /> : null}
        {welcome ? <Welcome pet={pet} onClose={() => { writeFlag(seenKey(token), '1'); setWelcome(false); }} /> : null}
        <div className="owner-toast" role="status" aria-live="polite">{notice}</div>
      </Page>
    </OwnerPageContext.Provider>
  );
}

function TabButton({ tab, current, label, onChoose }: { tab: Tab; current: Tab; label: string; onChoose: (tab: Tab) => void }) {
  return (
    <button type="button" className="owner-tab" aria-current={tab === current ? 'page' : undefined} onClick={() => onChoose(tab)}>
      {label}
    </button>
  );
}

function DocLayer({ doc, onClose }: { doc: Printout; onClose: () => void }) {
  return (
    <div className="owner-overlay owner-full" role="dialog" aria-modal="true" aria-label={doc.title ?? t('Impressão da clínica')}>
      <div className="owner-sheet owner-doc">
        <button type="button" className="owner-secondary" onClick={onClose}>{t('Voltar')}</button>
        <PrintoutSheets printout={doc} />
      </div>
    </div>
  );
}
