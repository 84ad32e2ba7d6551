// "Logo nas impressões": the logo that heads every printout; admins send, change and remove it.
import { useRef, useState } from 'react';
import { errorText } from '../../errors/errorText';
import { translate as t } from '../../i18n';
import { useSession } from '../../session/SessionProvider';
import { Alert } from '../../ui/Alert';
import { Button } from '../../ui/Button';
import { Card } from '../../ui/Card';
import { askConfirm } from '../../ui/dialogs';
import { useAnswer } from '../../ui/hooks/useRows';
import { clinicLogo, logoRefusal, removeLogo, replaceLogo } from '../clinicData';

export function LogoSection({ clinicId }: { clinicId: string }) {
  const { clinic } = useSession();
  const isAdmin = clinic?.role === 'admin';
  const logo = useAnswer(() => clinicLogo(clinicId), [clinicId]);
  const input = useRef<HTMLInputElement>(null);
  const [busy, setBusy] = useState(false);
  const [message, setMessage] = useState<string | null>(null);
  const has = Boolean(logo.data?.path);

  const run = async (action: () => Promise<unknown>) => {
    setBusy(true);
    setMessage(null);
    try {
      await action();
    } catch (error) {
      setMessage(errorText(error));
    } finally {
      setBusy(false);
      logo.reload();
    }
  };

  const send = (file: File | undefined) => {
    if (!file) return;
    const refusal = logoRefusal(file);
    if (refusal) {
      setMessage(refusal);
      return;
    }
    void run(() => replaceLogo(clinicId, file));
  };

  const remove = async () => {
    if (!(await askConfirm(t('Tirar o logo das impressões?'), { ok: t('Remover') }))) return;
    await run(() => removeLogo(clinicId));
  };

  return (
    <Card title="Logo nas impressões">
      <p className="pd-muted">{t('Cardápio, plano e receituário')}</p>
      {logo.error ? <Alert tone="error">{logo.error}</Alert> : null}
      {logo.data?.url ? (
        <img className="pd-clinic-logo" src={logo.data.url} alt={t('Logo da clínica')} />
      ) : logo.data ? (
        <p>
          {t('Sem logo.')}{' '}
          {isAdmin ? t('Envie o logo da clínica (PNG com fundo transparente fica melhor).') : t('Peça a um administrador da clínica para enviar.')}
        </p>
      ) : null}
      {isAdmin ? (
        <div className="pd-clinic-buttons">
          <input
            ref={input}
            type="file"
            accept="image/png,image/jpeg,image/webp"
            hidden
            aria-label={t('Arquivo do logo')}
            onChange={(event) => {
              send(event.target.files?.[0]);
              event.target.value = '';
            }}
          />
          <Button onClick={() => input.current?.click()} busy={busy} disabled={!logo.data}>
            {has ? t('Trocar logo') : t('Enviar logo')}
          </Button>
          {has ? <Button variant="danger" onClick={() => void remove()} disabled={busy}>{t('Remover')}</Button> : null}
        </div>
      ) : null}
      {message ? <Alert tone="error">{message}</Alert> : null}
    </Card>
  );
}
