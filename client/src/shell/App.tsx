// The application root: the session around the gate that decides what the person sees.
import { isValidElement, lazy, Suspense, type ReactNode } from 'react';
import { UpdateBanner } from '../host/UpdateBanner';
import { translate as t } from '../i18n';
import { SessionProvider, useSession, type SessionState } from '../session/SessionProvider';
import { ClinicCreationScreen } from '../session/screens/ClinicCreationScreen';
import { NewPasswordScreen } from '../session/screens/NewPasswordScreen';
import { SignInScreen } from '../session/screens/SignInScreen';
import { StartScreen } from '../session/screens/AuthLayout';
import { DialogHost } from '../ui/dialogs';
import { LeaveDialogHost } from '../ui/leaveGuard';
import { Button } from '../ui/Button';
import { OperatorFactorScreen } from './OperatorFactorScreen';
import { useRoute } from '../routing/router';

// The clinic area loads after sign-in, so the sign-in screen comes up fast.
const ShellLayout = lazy(() => import('./ShellLayout'));

function LoadFailure({ message }: { message: string }) {
  const { reload, signOut } = useSession();
  return (
    <StartScreen text="Não deu para abrir os seus dados.">
      <p role="alert">{message}</p>
      <p className="auth-links">
        <Button variant="primary" onClick={() => void reload()}>
          {t('Tentar de novo')}
        </Button>
        <button type="button" onClick={() => void signOut()}>
          {t('Sair')}
        </button>
      </p>
    </StartScreen>
  );
}

function Shell({ operatorsOnly }: { operatorsOnly?: boolean }) {
  return (
    <Suspense fallback={<StartScreen />}>
      <ShellLayout operatorsOnly={operatorsOnly} />
    </Suspense>
  );
}

/** First match wins, in this order. */
function chooseScreen(session: SessionState, route: string): ReactNode {
  if (session.recovering && session.session) return <NewPasswordScreen />;
  if (session.loadError && session.session) return <LoadFailure message={session.loadError} />;
  if (session.loading) return <StartScreen />;
  if (!session.session) return <SignInScreen />;
  if (session.operatorNeedsFactor) return <OperatorFactorScreen />;
  if (!session.clinic && session.platformAdmin && route.startsWith('/painel')) return <Shell operatorsOnly />;
  if (session.clinic) return <Shell />;
  return <ClinicCreationScreen />;
}

function Gate() {
  const screen = chooseScreen(useSession(), useRoute());
  // The clinic area shows the update banner in its own main area.
  if (isValidElement(screen) && screen.type === Shell) return screen;
  return (
    <>
      <UpdateBanner />
      {screen}
    </>
  );
}

export function App() {
  return (
    <SessionProvider>
      <Gate />
      <DialogHost />
      <LeaveDialogHost />
    </SessionProvider>
  );
}
