// The mobile native shell (not part of this program) announces itself with a global object.
// Only its presence test, platform name, in-app browser and back button are used.

interface MobilePlugin {
  [operation: string]: ((...args: unknown[]) => unknown) | undefined;
}

export interface MobileShellGlobal {
  isNativePlatform?: () => boolean;
  getPlatform?: () => string;
  Plugins?: Record<string, MobilePlugin | undefined>;
}

declare global {
  interface Window {
    Capacitor?: MobileShellGlobal;
  }
}

export function mobileShell(): MobileShellGlobal | undefined {
  if (typeof window === 'undefined') return undefined;
  const shell = window.Capacitor;
  try {
    return shell?.isNativePlatform?.() === true ? shell : undefined;
  } catch {
    return undefined;
  }
}

export function mobilePlatformName(): string | undefined {
  try {
    return mobileShell()?.getPlatform?.();
  } catch {
    return undefined;
  }
}

export function mobilePlugin(name: string): MobilePlugin | undefined {
  return mobileShell()?.Plugins?.[name];
}
