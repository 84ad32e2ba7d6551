// When the client looks for a new desktop version, what the banner shows, and the install.
import { markForTranslation, translate } from '../i18n';
import { errorText } from './bridge';
import type { DownloadEvent, Update } from './updater';

export const checkInterval = 60 * 60 * 1000;
export const minimumGap = 10 * 60 * 1000;

export type BannerState =
  | { kind: 'idle' }
  | { kind: 'available'; version: string }
  | { kind: 'installing'; percent: number | null }
  | { kind: 'error'; message: string };

export const texts = {
  available: (version: string) =>
    translate(
      'Nova versão do Pradelo disponível ({v}). Salve o que estiver fazendo e clique para atualizar (o programa reabre sozinho).',
      { v: version },
    ),
  button: markForTranslation('Atualizar agora'),
  installing: (percent: number | null) =>
    percent === null
      ? translate('Baixando a atualização… O app reabre sozinho ao terminar.')
      : translate('Baixando a atualização · {p}%. O app reabre sozinho ao terminar.', { p: percent }),
  // On Linux the program can only replace itself where the user may write.
  location: markForTranslation(
    'Para o Pradelo se atualizar, ele precisa estar numa pasta em que você possa gravar: feche o programa, baixe o Pradelo para Linux de novo, coloque-o numa pasta sua (por exemplo, Aplicativos dentro da sua pasta pessoal) e abra por lá. Seus dados não mudam.',
  ),
  failed: (message: string) => translate('Não deu para atualizar agora ({m}). Tente de novo mais tarde.', { m: message }),
  gateNotFound: markForTranslation('Ainda não encontramos a versão nova. Feche e abra o programa em alguns minutos.'),
};

const locationErrors = ['AppTranslocation', 'Read-only file system', 'Permission denied'];

export function failureMessage(error: string): string {
  return locationErrors.some((mark) => error.includes(mark)) ? texts.location : texts.failed(error);
}

/** Tracks the download; the percentage exists only when the size is known. */
export function progressTracker(onPercent: (percent: number | null) => void) {
  let size: number | undefined;
  let downloaded = 0;
  return (event: DownloadEvent) => {
    if (event.event === 'Started') size = event.data.contentLength || undefined;
    if (event.event === 'Progress') downloaded += event.data.chunkLength;
    if (event.event === 'Finished') downloaded = size ?? downloaded;
    onPercent(size ? Math.round((downloaded / size) * 100) : null);
  };
}

export interface UpdateFlowDeps {
  check(): Promise<Update | null>;
  relaunch(): Promise<void>;
  now(): number;
  onChange(state: BannerState): void;
}

export function createUpdateFlow(deps: UpdateFlowDeps) {
  let lastCheck = Number.NEGATIVE_INFINITY;
  let found: Update | null = null;
  let installing = false;
  let gone = false;
  const show = (state: BannerState) => {
    if (!gone) deps.onChange(state);
  };

  async function install(): Promise<void> {
    if (!found || installing) return;
    installing = true;
    show({ kind: 'installing', percent: null });
    try {
      await found.downloadAndInstall(progressTracker((percent) => show({ kind: 'installing', percent })));
      await deps.relaunch();
    } catch (error) {
      show({ kind: 'error', message: failureMessage(errorText(error)) });
    }
  }

  async function runCheck(installAtOnce: boolean): Promise<void> {
    const now = deps.now();
    if (gone || found || now - lastCheck < minimumGap) return;
    lastCheck = now;
    let update: Update | null;
    try {
      update = await deps.check();
    } catch {
      return; // a failing check shows nothing
    }
    if (!update || found || gone) return;
    found = update;
    show({ kind: 'available', version: update.version });
    if (installAtOnce) await install();
  }

  return {
    /** The start-up check: an update found is installed without waiting for the button. */
    start: () => runCheck(true),
    /** Hourly and on focus: only offers. */
    offer: () => runCheck(false),
    install,
    stop: () => {
      gone = true;
    },
  };
}

/** The minimum-version gate's button: look, install, restart; answers the text to show. */
export async function updateFromGate(deps: Pick<UpdateFlowDeps, 'check' | 'relaunch'>): Promise<string | null> {
  try {
    const update = await deps.check();
    if (!update) return texts.gateNotFound;
    await update.downloadAndInstall();
    await deps.relaunch();
    return null;
  } catch (error) {
    return failureMessage(errorText(error));
  }
}
