// Sign in, create an account, or ask for a password-reset link.
import { useState, type FormEvent } from 'react';
import { backend, urlCallback } from '../../backend/client';
import { errorText } from '../../errors/errorText';
import { LanguageSelector, translate as t } from '../../i18n';
import { hostedBaseUrl } from '../../platform/setting';
import { openExternal } from '../../platform/external';
import { Alert } from '../../ui/Alert';
import { Button } from '../../ui/Button';
import { Field } from '../../ui/Field';
import { AuthLayout } from './AuthLayout';
import { accountDeletedNotice, minimumPasswordLength, signUpOutcome } from './signInRules';

type Mode = 'entrar' | 'criar' | 'recuperar';

const titles: Record<Mode, string> = { entrar: 'Entrar', criar: 'Criar conta', recuperar: 'Recuperar senha' };
const submitLabels: Record<Mode, string> = { entrar: 'Entrar', criar: 'Criar conta', recuperar: 'Enviar link' };

interface Message {
  tone: 'error' | 'ok' | 'info';
  text: string;
}

function SidePanel() {
  return (
    <>
      <h2>{t('Nutrição clínica para cães e gatos.')}</h2>
      <p>{t('Recebeu um convite de uma clínica? Crie a conta com o e-mail convidado: você entra direto na clínica.')}</p>
      <ul>
        <li>{t('Dietas caseiras calculadas e conferidas nutriente por nutriente')}</li>
        <li>{t('Os dados de cada paciente ficam só com ele')}</li>
        <li>{t('Funciona no Windows, no Mac e no celular')}</li>
      </ul>
    </>
  );
}

export function SignInScreen() {
  const [mode, setMode] = useState<Mode>('entrar');
  const [email, setEmail] = useState('');
  const [password, setPassword] = useState('');
  const [busy, setBusy] = useState(false);
  const [message, setMessage] = useState<Message | null>(() => {
    const notice = accountDeletedNotice();
    if (notice) return { tone: 'info', text: notice };
    if (urlCallback()?.error) {
      return { tone: 'error', text: t('Este link já foi usado ou expirou. Entre com a sua senha ou peça um novo link.') };
    }
    return null;
  });

  const switchTo = (next: Mode) => {
    setMode(next);
    setMessage(null);
  };

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    const address = email.trim();
    setEmail(address);
    if (mode === 'criar' && password.length < minimumPasswordLength) {
      setMessage({ tone: 'error', text: t('A senha precisa ter pelo menos 8 caracteres.') });
      return;
    }
    setBusy(true);
    setMessage(null);
    try {
      const auth = backend().auth;
      if (mode === 'entrar') {
        const { error } = await auth.signInWithPassword({ email: address, password });
        if (error) setMessage({ tone: 'error', text: errorText(error) });
        return;
      }
      if (mode === 'recuperar') {
        const { error } = await auth.resetPasswordForEmail(address, { redirectTo: hostedBaseUrl() });
        setMessage(
          error
            ? { tone: 'error', text: errorText(error) }
            : {
                tone: 'ok',
                text: t(
                  'Se houver uma conta com este e-mail, enviamos um link para criar uma nova senha (olhe também o spam). Se é o seu primeiro acesso ao sistema novo, use Criar conta.',
                ),
              },
        );
        return;
      }
      const { data, error } = await auth.signUp({ email: address, password, options: { emailRedirectTo: hostedBaseUrl() } });
      if (error) {
        setMessage({ tone: 'error', text: errorText(error) });
        return;
      }
      const outcome = signUpOutcome(data);
      if (outcome === 'existing') {
        setMode('entrar');
        setPassword('');
        setMessage({
          tone: 'info',
          text: t('Este e-mail já tem conta no Pradelo. Entre com a sua senha. Se não lembrar, clique em "Esqueci a senha".'),
        });
      } else if (outcome === 'confirm') {
        setMessage({
          tone: 'ok',
          text: t('Conta criada. Enviamos um link de confirmação para o seu e-mail. Depois de confirmar, volte aqui e entre.'),
        });
      }
    } catch (error) {
      setMessage({ tone: 'error', text: errorText(error) });
    } finally {
      setBusy(false);
    }
  };

  return (
    <AuthLayout title={titles[mode]} aside={<SidePanel />}>
      <form onSubmit={submit} data-enter="submit" noValidate>
        <Field label="E-mail">
          <input type="email" autoComplete="email" value={email} onChange={(event) => setEmail(event.target.value)} required />
        </Field>
        {mode !== 'recuperar' ? (
          <Field
            label="Senha"
            hint={
              mode === 'criar'
                ? 'Pelo menos 8 caracteres, com letra minúscula, letra MAIÚSCULA e número (ex.: Lua1999cao). Senhas comuns como 87878787 são recusadas.'
                : undefined
            }
          >
            <input
              type="password"
              autoComplete={mode === 'criar' ? 'new-password' : 'current-password'}
              value={password}
              onChange={(event) => setPassword(event.target.value)}
              required
            />
          </Field>
        ) : null}
        {message ? <Alert tone={message.tone}>{message.text}</Alert> : null}
        <Button type="submit" variant="primary" busy={busy}>
          {t(submitLabels[mode])}
        </Button>
      </form>
      <ModeLinks mode={mode} onSwitch={switchTo} />
      <ModeTip mode={mode} onSwitch={switchTo} />
      <div className="auth-footer">
        <LanguageSelector />
        <a
          href={`${hostedBaseUrl()}/privacidade.html`}
          onClick={(event) => {
            event.preventDefault();
            openExternal(`${hostedBaseUrl()}/privacidade.html`).catch(() => {});
          }}
        >
          {t('Política de privacidade')}
        </a>
      </div>
    </AuthLayout>
  );
}

function ModeLinks({ mode, onSwitch }: { mode: Mode; onSwitch: (mode: Mode) => void }) {
  return (
    <p className="auth-links">
      {mode !== 'criar' ? (
        <button type="button" onClick={() => onSwitch('criar')}>
          {t('Criar conta')}
        </button>
      ) : null}
      {mode !== 'recuperar' ? (
        <button type="button" onClick={() => onSwitch('recuperar')}>
          {t('Esqueci a senha')}
        </button>
      ) : null}
      {mode !== 'entrar' ? (
        <button type="button" onClick={() => onSwitch('entrar')}>
          {t('Já tenho conta')}
        </button>
      ) : null}
    </p>
  );
}

function ModeTip({ mode, onSwitch }: { mode: Mode; onSwitch: (mode: Mode) => void }) {
  if (mode === 'recuperar') {
    return (
      <p className="auth-tip auth-links">
        {t('Primeira vez no Pradelo 2.0? A senha do sistema antigo não vale aqui: use')}{' '}
        <button type="button" onClick={() => onSwitch('criar')}>
          {t('Criar conta')}
        </button>{' '}
        {t('com o mesmo e-mail.')}
      </p>
    );
  }
  if (mode === 'criar') {
    return (
      <p className="auth-tip">
        {t('Já usava o Pradelo antigo? Use')} <strong>{t('o mesmo e-mail do sistema antigo')}</strong>
        {t(': assim a sua clínica e os seus pacientes aparecem aqui automaticamente.')}
      </p>
    );
  }
  return null;
}
