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
import { DeviceConfirmScreen } from '../account/screens/DeviceConfirmScreen';
import { TermsScreen } from '../account/screens/TermsScreen';
import { useDeviceGate, type DeviceGate } from '../account/useDeviceGate';
import { useTermsGate, type TermsGate } from '../account/useTermsGate';
import { isAppShell } from '../platform/setting';
import { chooseGate, confirmsDevice } from './gateOrder';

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

/** First match wins, in the order of chooseGate. */
function chooseScreen(session: SessionState, route: string, device: DeviceGate, terms: TermsGate): ReactNode {
  const screen = chooseGate({
    recovering: session.recovering,
    loadError: session.loadError !== null,
    loading: session.loading,
    signedIn: session.session !== null,
    operatorNeedsFactor: session.operatorNeedsFactor,
    platformAdmin: session.platformAdmin,
    appShell: isAppShell(),
    device: device.state,
    clinicSelected: session.clinic !== null,
    route,
    terms: terms.state,
  });
  switch (screen) {
    case 'new-password': return <NewPasswordScreen />;
    case 'load-failure': return <LoadFailure message={session.loadError ?? ''} />;
    case 'start': return <StartScreen />;
    case 'sign-in': return <SignInScreen />;
    case 'operator-factor': return <OperatorFactorScreen />;
    case 'device-confirmation': return <DeviceConfirmScreen onConfirmed={device.confirmed} />;
    case 'operators-shell': return <Shell operatorsOnly />;
    case 'terms': return <TermsScreen onAccepted={terms.accepted} />;
    case 'shell': return <Shell />;
    case 'clinic-creation': return <ClinicCreationScreen />;
  }
}

function Gate() {
  const session = useSession();
  const userId = session.loading ? null : (session.session?.user.id ?? null);
  const device = useDeviceGate(userId && confirmsDevice({ appShell: isAppShell(), platformAdmin: session.platformAdmin }) ? userId : null);
  const terms = useTermsGate(userId && session.clinic && !session.platformAdmin ? userId : null);
  const screen = chooseScreen(session, useRoute(), device, terms);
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
