// The top-level gate, first match wins: which screen a person sees before (or instead of) the
// clinic area.
import type { DeviceState } from '../account/deviceConfirmation';
import type { TermsState } from '../account/useTermsGate';

export interface GateFacts {
  recovering: boolean;
  loadError: boolean;
  loading: boolean;
  signedIn: boolean;
  operatorNeedsFactor: boolean;
  platformAdmin: boolean;
  appShell: boolean;
  device: DeviceState;
  clinicSelected: boolean;
  route: string;
  terms: TermsState;
}

export type GateScreen =
  | 'new-password'
  | 'load-failure'
  | 'start'
  | 'sign-in'
  | 'operator-factor'
  | 'device-confirmation'
  | 'operators-shell'
  | 'terms'
  | 'shell'
  | 'clinic-creation';

/** Whether the computer confirmation applies: a plain browser, not a platform operator. */
export const confirmsDevice = (facts: Pick<GateFacts, 'appShell' | 'platformAdmin'>) => !facts.appShell && !facts.platformAdmin;

export function chooseGate(facts: GateFacts): GateScreen {
  if (facts.recovering && facts.signedIn) return 'new-password';
  if (facts.loadError && facts.signedIn) return 'load-failure';
  if (facts.loading) return 'start';
  if (!facts.signedIn) return 'sign-in';
  if (facts.operatorNeedsFactor) return 'operator-factor';
  if (confirmsDevice(facts) && facts.device !== 'confirmed') return facts.device === 'checking' ? 'start' : 'device-confirmation';
  if (!facts.clinicSelected && facts.platformAdmin && facts.route.startsWith('/painel')) return 'operators-shell';
  if (facts.clinicSelected) {
    if (facts.platformAdmin) return 'shell';
    if (facts.terms === 'looking') return 'start';
    return facts.terms === 'needed' ? 'terms' : 'shell';
  }
  return 'clinic-creation';
}
