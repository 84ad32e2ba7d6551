// The banner at the top of the clinic area: offline, changes waiting or being sent, and the replay's notices.
import { useSyncExternalStore } from 'react';
import { t } from '../i18n';
import { Alert } from '../ui/Alert';
import { Button } from '../ui/Button';
import { offlineStepActive } from './activation';
import { clearNotices, offlineState, subscribeOfflineState, type OfflineState } from './offlineState';
import { sendQueueNow } from './pageReplay';

export interface OfflineBannerViewProps {
  state: OfflineState;
  active: boolean;
  onSendNow: () => void;
  onCloseNotices: () => void;
}

function waitingText(pending: number): string {
  return pending === 1 ? t('1 alteração esperando a internet.') : t('{n} alterações esperando a internet.', { n: pending });
}

function StatusLine({ state, active, onSendNow }: Omit<OfflineBannerViewProps, 'onCloseNotices'>) {
  if (state.offline && !active) return <Alert tone="warn">{t('Sem conexão com o servidor. Verifique a internet.')}</Alert>;
  if (state.offline) {
    return (
      <Alert tone="warn">
        {t(
          'Sem internet: dá para continuar cadastrando pacientes, pesos, anamneses e cardápios. Tudo fica guardado neste computador e é enviado quando a internet voltar. Receitas, envio ao tutor e WhatsApp precisam de internet.',
        )}
        {state.pending > 0 ? <> <strong>{waitingText(state.pending)}</strong></> : null}
      </Alert>
    );
  }
  if (!active || state.pending === 0) return null;
  if (state.syncing) return <Alert tone="info">{t('Enviando as alterações feitas sem internet…')}</Alert>;
  return (
    <Alert tone="info">
      {state.pending === 1
        ? t('1 alteração feita sem internet ainda não foi enviada.')
        : t('{n} alterações feitas sem internet ainda não foram enviadas.', { n: state.pending })}
      {/* While the server's pause lasts the button would send nothing. */}
      {state.retryAt === null ? (
        <>
          {' '}
          <Button className="pd-link-button" onClick={onSendNow}>
            {t('Enviar agora')}
          </Button>
        </>
      ) : null}
    </Alert>
  );
}

/** The banner for a given state; the page's banner below feeds it the live state. */
export function OfflineBannerView({ state, active, onSendNow, onCloseNotices }: OfflineBannerViewProps) {
  return (
    <>
      <StatusLine state={state} active={active} onSendNow={onSendNow} />
      {state.notices.length > 0 ? (
        <Alert tone="info">
          {state.notices.map((notice, index) => (
            <p key={index}>{t(notice.key, notice.values)}</p>
          ))}
          <Button onClick={onCloseNotices}>{t('Fechar')}</Button>
        </Alert>
      ) : null}
    </>
  );
}

export function OfflineBanner() {
  const state = useSyncExternalStore(subscribeOfflineState, offlineState, offlineState);
  return <OfflineBannerView state={state} active={offlineStepActive()} onSendNow={() => void sendQueueNow()} onCloseNotices={clearNotices} />;
}
