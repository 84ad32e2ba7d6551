// Covers the screen when the server says this version is below the minimum it still serves.
import { useEffect, useState } from 'react';
import { rpc } from '../backend/rpc';
import { isDesktopHost } from '../host/bridge';
import { updateFromGate } from '../host/updateFlow';
import { translate as t } from '../i18n';
import { platformChannel } from '../platform/setting';
import { Button } from '../ui/Button';
import { appVersion } from '../version';
import './versionGate.css';

const helloInterval = 60 * 60 * 1000;

interface Verdict {
  update: boolean;
  minimum: string | null;
}

async function askServer(): Promise<Verdict | null> {
  try {
    const { data, error } = await rpc('app_hello', { p_version: appVersion, p_channel: platformChannel() });
    if (error || typeof data !== 'object' || data === null) return null;
    const answer = data as { update?: unknown; min?: unknown };
    return { update: answer.update === true, minimum: typeof answer.min === 'string' && answer.min ? answer.min : null };
  } catch {
    return null; // a failed check never stops the user
  }
}

const check = async () => (await import('../host/updater')).check();
const relaunch = async () => (await import('../host/process')).relaunch();

export function VersionGate() {
  const [verdict, setVerdict] = useState<Verdict | null>(null);
  const [busy, setBusy] = useState(false);
  const [message, setMessage] = useState<string | null>(null);

  useEffect(() => {
    let current = true;
    const ask = () =>
      void askServer().then((answer) => {
        if (current && answer) setVerdict(answer);
      });
    ask();
    const timer = window.setInterval(ask, helloInterval);
    return () => {
      current = false;
      window.clearInterval(timer);
    };
  }, []);

  if (!verdict?.update) return null;

  const updateNow = async () => {
    if (!isDesktopHost()) {
      setMessage(t('Atualize o Pradelo pela loja de aplicativos do seu aparelho.'));
      return;
    }
    setBusy(true);
    setMessage(null);
    const failure = await updateFromGate({ check, relaunch });
    setBusy(false);
    if (failure) setMessage(t(failure));
  };

  return (
    <div className="version-gate" role="dialog" aria-modal="true" aria-labelledby="version-gate-title">
      <div className="version-gate-box">
        <h2 id="version-gate-title">{t('Atualize o Pradelo')}</h2>
        <p>
          {t(
            'Saiu uma versão nova com correções importantes. Para continuar, atualize o programa: seus pacientes e cardápios não mudam.',
          )}
        </p>
        <p className="version-gate-small">
          {t('Sua versão: {v}', { v: appVersion })}
          {verdict.minimum ? ` · ${t('mínima: {v}', { v: verdict.minimum })}` : null}
        </p>
        {message ? <p role="alert">{message}</p> : null}
        <Button variant="primary" busy={busy} onClick={() => void updateNow()}>
          {busy ? t('Atualizando…') : t('Atualizar agora')}
        </Button>
      </div>
    </div>
  );
}
