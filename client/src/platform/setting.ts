// Which setting the client runs in: the desktop host, the mobile shell or a plain browser.
// Detected at run time, never stored.
import { isDesktopHost } from '../host/bridge';
import { hostedBaseSetting } from '../settings';
import { mobilePlatformName, mobileShell } from './mobileShell';
import { readLocal } from './storage';

export { isDesktopHost };

export type PlatformChannel = 'mac' | 'windows' | 'linux' | 'ios' | 'android' | 'web';

/** What the detection looks at; split out so the rules can be checked without a browser. */
export interface SettingFacts {
  desktopHost: boolean;
  /** The mobile shell's platform name; undefined outside the mobile shell. */
  mobilePlatform: string | undefined;
  userAgent: string;
}

/** Host name the desktop host serves the client from on Windows (an http origin of its own). */
export const windowsHostName = 'tauri.localhost';

export function channelFor(facts: SettingFacts): PlatformChannel {
  if (facts.desktopHost) {
    if (facts.userAgent.includes('Mac')) return 'mac';
    if (facts.userAgent.includes('Windows')) return 'windows';
    return 'linux';
  }
  if (facts.mobilePlatform !== undefined) return facts.mobilePlatform === 'ios' ? 'ios' : 'android';
  return 'web';
}

export interface PageFacts {
  setting: string;
  mobileShell: boolean;
  protocol: string;
  hostname: string;
  origin: string;
}

/** The build setting, or the page's own origin when a plain web page serves the client. */
export function hostedBaseFor(page: PageFacts): string {
  const servedOverWeb = page.protocol === 'http:' || page.protocol === 'https:';
  const base = !page.mobileShell && servedOverWeb && page.hostname !== windowsHostName ? page.origin : page.setting;
  // Callers append "/…"; a trailing slash in the setting would double it.
  return base.replace(/\/+$/, '');
}

function userAgent(): string {
  return typeof navigator === 'undefined' ? '' : navigator.userAgent;
}

export function currentFacts(): SettingFacts {
  return { desktopHost: isDesktopHost(), mobilePlatform: mobileShell() ? (mobilePlatformName() ?? '') : undefined, userAgent: userAgent() };
}

export function isMobileShell(): boolean {
  return mobileShell() !== undefined;
}

export function isAppShell(): boolean {
  return isDesktopHost() || isMobileShell();
}

export function isIos(): boolean {
  return isMobileShell() && mobilePlatformName() === 'ios';
}

export function platformChannel(): PlatformChannel {
  return channelFor(currentFacts());
}

export function isWindowsDesktop(): boolean {
  return isDesktopHost() && userAgent().includes('Windows');
}

export function hostedBaseUrl(): string {
  const location = typeof window === 'undefined' ? undefined : window.location;
  return hostedBaseFor({
    setting: hostedBaseSetting,
    mobileShell: isMobileShell(),
    protocol: location?.protocol ?? '',
    hostname: location?.hostname ?? '',
    origin: location?.origin ?? '',
  });
}

/** Links that lead to buying or to sales are hidden on iOS (and when testing as iOS). */
export function showsSalesLinks(): boolean {
  return !isIos() && readLocal('pd-teste-ios') !== '1';
}
