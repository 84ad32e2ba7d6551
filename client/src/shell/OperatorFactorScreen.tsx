// Platform operators confirm their second factor before the operators' panel.
import { translate as t } from '../i18n';
import { useSession } from '../session/SessionProvider';
import { AuthLayout } from '../session/screens/AuthLayout';
import { Button } from '../ui/Button';

export function OperatorFactorScreen() {
  const { skipOperatorFactor, signOut } = useSession();
  return (
    <AuthLayout title="Confirmação em duas etapas">
      <p>{t('Como operador do Pradelo, confirme o segundo fator antes de abrir o painel.')}</p>
      <p>{t('Esta confirmação ainda não está disponível nesta versão do Pradelo.')}</p>
      <p className="auth-links">
        <Button variant="primary" onClick={skipOperatorFactor}>
          {t('Pular por agora')}
        </Button>
        <button type="button" onClick={() => void signOut()}>
          {t('Sair')}
        </button>
      </p>
    </AuthLayout>
  );
}
