// "Confirme este computador": a code from the e-mail or from the authenticator app before the
// browser version opens the clinic area on a computer the server does not know yet.
import { useEffect, useState, type FormEvent } from 'react';
import { translate as t } from '../../i18n';
import { writeLocal } from '../../platform/storage';
import { useSession } from '../../session/SessionProvider';
import { AuthLayout } from '../../session/screens/AuthLayout';
import { Alert } from '../../ui/Alert';
import { Button } from '../../ui/Button';
import { Field } from '../../ui/Field';
import {
  confirmDeviceWithAuthenticator,
  mailDeviceCode,
  requestDeviceCode,
  twoFactorMethod,
  verifyAuthenticatorCode,
  verifyDeviceCode,
} from '../accountData';
import { afterCodeRequest, afterCodeVerify, codeInput } from '../deviceConfirmation';
import { deviceConfirmedKey, thisDeviceId } from '../deviceId';

type Method = 'email' | 'authenticator';

function CodeField({ label, value, onChange }: { label: string; value: string; onChange: (code: string) => void }) {
  return (
    <Field label={label} help={null}>
      <input
        value={value}
        onChange={(event) => onChange(codeInput(event.target.value))}
        inputMode="numeric"
        autoComplete="one-time-code"
        placeholder="000000"
        maxLength={6}
      />
    </Field>
  );
}

function AuthenticatorForm({ onConfirmed, onNoFactor }: { onConfirmed: () => void; onNoFactor: () => void }) {
  const [code, setCode] = useState('');
  const [message, setMessage] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (busy) return;
    if (code.length !== 6) return setMessage(t('O código tem 6 dígitos.'));
    setBusy(true);
    setMessage(null);
    try {
      const checked = await verifyAuthenticatorCode(code);
      if (checked === 'no-factor') return onNoFactor();
      if (checked === 'wrong') return setMessage(t('Código incorreto ou vencido. Digite o código que está aparecendo agora no app.'));
      const answer = await confirmDeviceWithAuthenticator(thisDeviceId());
      if (answer === 'ok' || answer === 'livre') return onConfirmed();
      setMessage(t('Não foi possível conferir o código. Tente de novo.'));
    } catch {
      setMessage(t('Não foi possível conferir o código. Tente de novo.'));
    } finally {
      setBusy(false);
    }
  };

  return (
    <form onSubmit={(event) => void submit(event)} data-enter="submit">
      <CodeField label="Código do app autenticador" value={code} onChange={setCode} />
      {message ? <Alert tone="error">{message}</Alert> : null}
      <Button type="submit" variant="primary" busy={busy}>
        {t('Confirmar este computador')}
      </Button>
      <p className="auth-note">{t('Perdeu o celular com o app? Fale com o suporte para voltar ao código por e-mail.')}</p>
    </form>
  );
}

function EmailForm({ email, onConfirmed, onAuthenticator }: { email: string; onConfirmed: () => void; onAuthenticator: () => void }) {
  const [formOpen, setFormOpen] = useState(false);
  const [sentNote, setSentNote] = useState<string | null>(null);
  const [code, setCode] = useState('');
  const [message, setMessage] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);

  const send = async () => {
    if (busy) return;
    setBusy(true);
    setMessage(null);
    try {
      let answer: unknown;
      try {
        answer = await requestDeviceCode(thisDeviceId());
      } catch {
        return setMessage(t('Não foi possível gerar o código. Tente de novo em instantes.'));
      }
      const step = afterCodeRequest(answer);
      if (step.kind === 'confirmed') return onConfirmed();
      if (step.kind === 'authenticator') return onAuthenticator();
      if (step.kind === 'message') return setMessage(t(step.message));
      if (step.kind === 'mail') {
        try {
          await mailDeviceCode();
        } catch {
          return setMessage(t('O código foi gerado, mas o e-mail não saiu. Tente de novo em 1 minuto.'));
        }
        setSentNote(t('Enviamos um código de 6 dígitos para {e}. Confira também a caixa de spam.', { e: email }));
      } else {
        setSentNote(t(step.message));
      }
      setFormOpen(true);
    } finally {
      setBusy(false);
    }
  };

  const verify = async (event: FormEvent) => {
    event.preventDefault();
    if (busy) return;
    if (code.length !== 6) return setMessage(t('O código tem 6 dígitos.'));
    setBusy(true);
    setMessage(null);
    try {
      const step = afterCodeVerify(await verifyDeviceCode(thisDeviceId(), code));
      if (step.confirmed) return onConfirmed();
      if (step.closeForm) {
        setFormOpen(false);
        setSentNote(null);
        setCode('');
      }
      setMessage(step.message ? t(step.message) : null);
    } catch {
      setMessage(t('Não foi possível conferir o código. Tente de novo.'));
    } finally {
      setBusy(false);
    }
  };

  if (!formOpen) {
    return (
      <div>
        {message ? <Alert tone="error">{message}</Alert> : null}
        <Button variant="primary" busy={busy} onClick={() => void send()}>
          {t('Mandar o código para o meu e-mail')}
        </Button>
      </div>
    );
  }
  return (
    <form onSubmit={(event) => void verify(event)} data-enter="submit">
      {sentNote ? <Alert tone="info">{sentNote}</Alert> : null}
      <CodeField label="Código do e-mail" value={code} onChange={setCode} />
      {message ? <Alert tone="error">{message}</Alert> : null}
      <Button type="submit" variant="primary" busy={busy}>
        {t('Confirmar este computador')}
      </Button>
      <p className="auth-links">
        <button type="button" onClick={() => void send()} disabled={busy}>
          {t('Mandar outro código')}
        </button>
      </p>
    </form>
  );
}

export function DeviceConfirmScreen({ onConfirmed }: { onConfirmed: () => void }) {
  const { session, signOut } = useSession();
  const [method, setMethod] = useState<Method | null>(null);

  useEffect(() => {
    let current = true;
    twoFactorMethod().then(
      (answer) => current && setMethod(answer === 'autenticador' ? 'authenticator' : 'email'),
      () => current && setMethod('email'),
    );
    return () => {
      current = false;
    };
  }, []);

  const leave = () => {
    writeLocal(deviceConfirmedKey, null);
    void signOut();
  };

  return (
    <AuthLayout title="Confirme este computador">
      {method === null ? (
        <p className="loading">{t('Carregando…')}</p>
      ) : method === 'authenticator' ? (
        <>
          <p>{t('Para usar neste, confirme com o código do seu app autenticador.')}</p>
          <AuthenticatorForm onConfirmed={onConfirmed} onNoFactor={() => setMethod('email')} />
        </>
      ) : (
        <>
          <p>{t('Para usar neste, confirme com um código enviado ao e-mail da sua conta.')}</p>
          <EmailForm email={session?.user.email ?? ''} onConfirmed={onConfirmed} onAuthenticator={() => setMethod('authenticator')} />
        </>
      )}
      <p className="auth-links">
        <button type="button" onClick={leave}>
          {t('Sair')}
        </button>
      </p>
    </AuthLayout>
  );
}
