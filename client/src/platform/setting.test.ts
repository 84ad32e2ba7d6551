import { describe, expect, it } from 'vitest';
import { printRouteFor } from './print';
import { channelFor, hostedBaseFor, type PageFacts, type PlatformChannel, type SettingFacts } from './setting';

const linuxWebKit = 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.0 Safari/605.1.15';
const macWebKit = 'Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko)';
const windowsEdge = 'Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/131.0.0.0 Safari/537.36 Edg/131.0.0.0';

describe('channelFor', () => {
  const cases: Array<[string, SettingFacts, PlatformChannel]> = [
    ['desktop host on Linux', { desktopHost: true, mobilePlatform: undefined, userAgent: linuxWebKit }, 'linux'],
    ['desktop host on a Mac', { desktopHost: true, mobilePlatform: undefined, userAgent: macWebKit }, 'mac'],
    ['desktop host on Windows', { desktopHost: true, mobilePlatform: undefined, userAgent: windowsEdge }, 'windows'],
    ['mobile shell on iOS', { desktopHost: false, mobilePlatform: 'ios', userAgent: macWebKit }, 'ios'],
    ['mobile shell on Android', { desktopHost: false, mobilePlatform: 'android', userAgent: linuxWebKit }, 'android'],
    ['plain browser on a Mac', { desktopHost: false, mobilePlatform: undefined, userAgent: macWebKit }, 'web'],
    ['plain browser on Windows', { desktopHost: false, mobilePlatform: undefined, userAgent: windowsEdge }, 'web'],
  ];
  it.each(cases)('%s', (_name, facts, channel) => {
    expect(channelFor(facts)).toBe(channel);
  });
});

describe('hostedBaseFor', () => {
  const setting = 'https://app.pradelo.com.br';
  const page = (overrides: Partial<PageFacts>): PageFacts => ({
    setting,
    mobileShell: false,
    protocol: 'https:',
    hostname: 'clinica.example.org',
    origin: 'https://clinica.example.org',
    ...overrides,
  });
  const cases: Array<[string, PageFacts, string]> = [
    ['hosted web page uses its own origin', page({}), 'https://clinica.example.org'],
    ['local server over http', page({ protocol: 'http:', hostname: '127.0.0.1', origin: 'http://127.0.0.1:8080' }), 'http://127.0.0.1:8080'],
    ['desktop host on its custom scheme', page({ protocol: 'pradelo:', hostname: 'localhost', origin: 'null' }), setting],
    ['Windows desktop host origin', page({ protocol: 'http:', hostname: 'tauri.localhost', origin: 'http://tauri.localhost' }), setting],
    ['mobile shell served over https', page({ mobileShell: true, hostname: 'localhost', origin: 'https://localhost' }), setting],
    ['file page', page({ protocol: 'file:', hostname: '', origin: 'null' }), setting],
    ['trailing slash of the setting dropped', page({ setting: 'https://app.pradelo.com.br/', protocol: 'pradelo:' }), setting],
  ];
  it.each(cases)('%s', (_name, facts, base) => {
    expect(hostedBaseFor(facts)).toBe(base);
  });
});

describe('printRouteFor', () => {
  const cases: Array<[PlatformChannel, ReturnType<typeof printRouteFor>]> = [
    ['linux', 'page'],
    ['web', 'page'],
    ['windows', 'host'],
    ['mac', 'browser'],
    ['ios', 'browser'],
    ['android', 'browser'],
  ];
  it.each(cases)('%s prints through %s', (channel, route) => {
    expect(printRouteFor(channel)).toBe(route);
  });
});
