// "Verificação em duas etapas": new computers confirmed by an e-mailed code or by the
// authenticator app. Leaving the app takes a current code from it.
import { useEffect, useState, type FormEvent } from 'react';
import { translate as t } from '../../i18n';
import { Alert } from '../../ui/Alert';
import { Button } from '../../ui/Button';
import { Card } from '../../ui/Card';
import { Field } from '../../ui/Field';
import { enrolAuthenticator, firstTotpFactor, removeFactor, twoFactorMethod, verifyFactorCode, type TotpEnrolment } from '../accountData';
import { codeInput } from '../deviceConfirmation';

type Step = { kind: 'start' } | { kind: 'enrolling'; enrolment: TotpEnrolment } | { kind: 'leaving' };

const wrongCode = 'Código incorreto ou vencido. Digite o código que está aparecendo agora no app.';

function CodeForm({ button, onCode, onCancel }: { button: string; onCode: (code: string) => Promise<string | null>; onCancel: () => void }) {
  const [code, setCode] = useState('');
  const [message, setMessage] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (busy) return;
    if (code.length !== 6) return setMessage(t('Digite os 6 números que aparecem no app autenticador.'));
    setBusy(true);
    setMessage(await onCode(code));
    setBusy(false);
  };
  return (
    <form onSubmit={(event) => void submit(event)} data-enter="submit">
      <Field label="Código de 6 números" help={null}>
        <input value={code} onChange={(event) => setCode(codeInput(event.target.value))} inputMode="numeric" autoComplete="one-time-code" placeholder="000000" />
      </Field>
      {message ? <Alert tone="error">{message}</Alert> : null}
      <p className="account-actions">
        <Button type="submit" variant="primary" busy={busy}>
          {t(button)}
        </Button>
        <Button onClick={onCancel}>{t('Cancelar')}</Button>
      </p>
    </form>
  );
}

export function TwoStepCard() {
  const [authenticator, setAuthenticator] = useState<boolean | null>(null);
  const [step, setStep] = useState<Step>({ kind: 'start' });
  const [notice, setNotice] = useState<{ tone: 'ok' | 'error'; text: string } | null>(null);

  useEffect(() => {
    twoFactorMethod().then(
      (answer) => setAuthenticator(answer === 'autenticador'),
      () => setAuthenticator(false),
    );
  }, []);

  const startEnrolment = async () => {
    setNotice(null);
    try {
      setStep({ kind: 'enrolling', enrolment: await enrolAuthenticator() });
    } catch {
      setNotice({ tone: 'error', text: t('Não foi possível gerar o QR code.') });
    }
  };

  const activate = (enrolment: TotpEnrolment) => async (code: string) => {
    if (!(await verifyFactorCode(enrolment.factorId, code))) return t(wrongCode);
    setAuthenticator(true);
    setStep({ kind: 'start' });
    setNotice({ tone: 'ok', text: t('App autenticador ativado. Computadores novos passam a pedir o código do app (o e-mail não vale mais).') });
    return null;
  };

  const leave = async (code: string) => {
    try {
      const factorId = await firstTotpFactor();
      if (!factorId) return t('Não foi possível desativar. Tente de novo.');
      if (!(await verifyFactorCode(factorId, code))) return t(wrongCode);
      await removeFactor(factorId);
    } catch {
      return t('Não foi possível desativar. Tente de novo.');
    }
    setAuthenticator(false);
    setStep({ kind: 'start' });
    setNotice({ tone: 'ok', text: t('Pronto: computadores novos voltam a ser confirmados pelo código no e-mail.') });
    return null;
  };

  const cancel = () => setStep({ kind: 'start' });

  return (
    <Card title="Verificação em duas etapas">
      {authenticator === null ? null : (
        <p>
          {authenticator
            ? t('Ativa com o app autenticador: ao entrar por um computador novo, além da senha, o Pradelo pede o código do app.')
            : t('Ativa com código por e-mail: ao entrar por um computador novo, além da senha, o Pradelo manda um código para o seu e-mail.')}
        </p>
      )}
      {notice ? <Alert tone={notice.tone}>{notice.text}</Alert> : null}
      {step.kind === 'start' && authenticator !== null ? (
        authenticator ? (
          <Button onClick={() => setStep({ kind: 'leaving' })}>{t('Voltar para o código por e-mail')}</Button>
        ) : (
          <Button onClick={() => void startEnrolment()}>{t('Usar app autenticador')}</Button>
        )
      ) : null}
      {step.kind === 'enrolling' ? (
        <div>
          <p>{t('Instale no celular o Google Authenticator ou o Microsoft Authenticator, toque em + e leia o QR code abaixo.')}</p>
          <img className="account-qr" src={step.enrolment.qrCode} alt={t('QR code do app autenticador')} width={180} height={180} />
          <p>
            {t('Não consegue ler? No app, escolha "digitar chave" e use:')} <code className="account-secret">{step.enrolment.secret}</code>
          </p>
          <CodeForm button="Ativar o app autenticador" onCode={activate(step.enrolment)} onCancel={cancel} />
        </div>
      ) : null}
      {step.kind === 'leaving' ? (
        <div>
          <p>{t('Para confirmar, digite o código que está aparecendo agora no app autenticador.')}</p>
          <CodeForm button="Desativar e voltar para o e-mail" onCode={leave} onCancel={cancel} />
        </div>
      ) : null}
    </Card>
  );
}
