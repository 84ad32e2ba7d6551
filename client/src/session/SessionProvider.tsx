// The signed-in person, their clinics and the selected one, read by every screen.
import type { Session } from '@supabase/supabase-js';
import { createContext, useCallback, useContext, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { backend } from '../backend/client';
import { errorText } from '../errors/errorText';
import { readLocal, writeLocal } from '../platform/storage';
import { chooseClinic, type Membership } from './memberships';
import { askConfirm } from '../ui/dialogs';
import { translate } from '../i18n';
import { clearCacheOf, pendingChangesOf } from './signOutHooks';
import { loadUserData, type OperatorStatus } from './userData';

export const clinicStorageKey = 'pradelo-clinica';

export interface SessionState {
  loading: boolean;
  /** Why the user's data could not be loaded (shown on the start screen with a retry). */
  loadError: string | null;
  session: Session | null;
  fullName: string | null;
  memberships: Membership[];
  clinic: Membership | null;
  selectClinic: (clinicId: string) => void;
  reload: () => Promise<void>;
  signOut: () => Promise<void>;
  recovering: boolean;
  finishRecovery: () => void;
  platformAdmin: boolean;
  /** An operator who still has to pass the second factor in this session. */
  operatorNeedsFactor: boolean;
  skipOperatorFactor: () => void;
  foodEditor: boolean;
}

const SessionContext = createContext<SessionState | null>(null);

interface LoadedUser {
  userId: string;
  fullName: string | null;
  memberships: Membership[];
  clinic: Membership | null;
  operator: OperatorStatus;
  foodEditor: boolean;
}

function rememberClinic(clinic: Membership | null): void {
  writeLocal(clinicStorageKey, clinic ? clinic.clinicId : null);
}

export function SessionProvider({ children }: { children: ReactNode }) {
  const [session, setSession] = useState<Session | null>(null);
  const [sessionRead, setSessionRead] = useState(false);
  const [user, setUser] = useState<LoadedUser | null>(null);
  const [loadError, setLoadError] = useState<string | null>(null);
  const [recovering, setRecovering] = useState(false);
  const [factorSkipped, setFactorSkipped] = useState(false);
  // Answers that arrive after the user changed are dropped.
  const generation = useRef(0);
  const signedInUser = useRef<string | null>(null);

  const load = useCallback(async (userId: string) => {
    const mine = ++generation.current;
    setLoadError(null);
    try {
      const data = await loadUserData(backend(), userId);
      if (mine !== generation.current) return;
      const clinic = chooseClinic(data.memberships, readLocal(clinicStorageKey));
      rememberClinic(clinic);
      setUser({ userId, fullName: data.fullName, memberships: data.memberships, clinic, operator: data.operatorStatus, foodEditor: data.foodEditor });
    } catch (error) {
      if (mine === generation.current) setLoadError(errorText(error));
    }
  }, []);

  useEffect(() => {
    const { data } = backend().auth.onAuthStateChange((event, next) => {
      // The library holds its lock while it calls us: work that talks to the server waits a turn.
      setTimeout(() => {
        if (event === 'PASSWORD_RECOVERY') setRecovering(true);
        const previous = signedInUser.current;
        const nextUser = next?.user.id ?? null;
        signedInUser.current = nextUser;
        setSession(next);
        setSessionRead(true);
        if (previous && previous !== nextUser) void clearCacheOf(previous);
        if (!nextUser) {
          generation.current++;
          setUser(null);
          setRecovering(false);
          setFactorSkipped(false);
          return;
        }
        if (nextUser !== previous) {
          setUser(null);
          void load(nextUser);
        }
      }, 0);
    });
    return () => data.subscription.unsubscribe();
  }, [load]);

  const selectClinic = useCallback((clinicId: string) => {
    setUser((current) => {
      if (!current) return current;
      const clinic = current.memberships.find((item) => item.clinicId === clinicId) ?? current.clinic;
      rememberClinic(clinic);
      return { ...current, clinic };
    });
  }, []);

  const reload = useCallback(async () => {
    const userId = signedInUser.current;
    if (userId) await load(userId);
  }, [load]);

  const signOut = useCallback(async () => {
    const userId = signedInUser.current;
    const pending = userId ? await pendingChangesOf(userId) : 0;
    if (pending > 0) {
      const question =
        pending === 1
          ? translate(
              'Há 1 alteração feita sem internet que ainda não foi enviada. Se sair agora, ela só será enviada quando você entrar de novo neste computador. Sair mesmo assim?',
            )
          : translate(
              'Há {n} alterações feitas sem internet que ainda não foram enviadas. Se sair agora, elas só serão enviadas quando você entrar de novo neste computador. Sair mesmo assim?',
              { n: pending },
            );
      if (!(await askConfirm(question))) return;
    }
    // Forgotten first: the sign-in screen appears as soon as the session ends.
    writeLocal(clinicStorageKey, null);
    const auth = backend().auth;
    const everywhere = await auth.signOut({ scope: 'global' });
    if (everywhere.error) await auth.signOut({ scope: 'local' });
    if (userId) await clearCacheOf(userId);
  }, []);

  const value = useMemo<SessionState>(() => {
    const loaded = user !== null && user.userId === session?.user.id;
    return {
      loading: !sessionRead || (session !== null && !loaded && loadError === null),
      loadError,
      session,
      fullName: loaded ? user.fullName : null,
      memberships: loaded ? user.memberships : [],
      clinic: loaded ? user.clinic : null,
      selectClinic,
      reload,
      signOut,
      recovering,
      finishRecovery: () => setRecovering(false),
      platformAdmin: loaded && user.operator === 'ok',
      operatorNeedsFactor: loaded && user.operator === 'needs_mfa' && !factorSkipped,
      skipOperatorFactor: () => setFactorSkipped(true),
      foodEditor: loaded && user.foodEditor,
    };
  }, [user, session, sessionRead, loadError, selectClinic, reload, signOut, recovering, factorSkipped]);

  return <SessionContext.Provider value={value}>{children}</SessionContext.Provider>;
}

export function useSession(): SessionState {
  const value = useContext(SessionContext);
  if (!value) throw new Error('useSession fora do SessionProvider');
  return value;
}

/** The selected clinic, for screens that only exist inside one. */
export function useClinic(): Membership {
  const { clinic } = useSession();
  if (!clinic) throw new Error('Nenhuma clínica selecionada');
  return clinic;
}
