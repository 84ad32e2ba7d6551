import { describe, expect, it } from 'vitest';
import type { DownloadEvent, Update } from './updater';
import { createUpdateFlow, failureMessage, progressTracker, texts, updateFromGate, type BannerState } from './updateFlow';

const minute = 60 * 1000;

function update(version: string, events: DownloadEvent[], failure?: string): Update {
  return {
    version,
    currentVersion: '0.1.95',
    date: '2026-12-16T12:00:00Z',
    body: '',
    rawJson: {},
    async downloadAndInstall(onEvent) {
      for (const event of events) onEvent?.(event);
      if (failure) throw failure;
    },
  };
}

const sized: DownloadEvent[] = [
  { event: 'Started', data: { contentLength: 200 } },
  { event: 'Progress', data: { chunkLength: 100 } },
  { event: 'Progress', data: { chunkLength: 100 } },
  { event: 'Finished' },
];

function run(answers: Array<Update | null | 'falha'>, relaunchFailure?: string) {
  let clock = 0;
  let checks = 0;
  let relaunched = 0;
  const states: BannerState[] = [];
  const flow = createUpdateFlow({
    check: async () => {
      const answer = answers[Math.min(checks++, answers.length - 1)];
      if (answer === 'falha') throw 'não foi possível buscar https://exemplo/latest.json';
      return answer ?? null;
    },
    relaunch: async () => {
      relaunched++;
      if (relaunchFailure) throw relaunchFailure;
    },
    now: () => clock,
    onChange: (state) => states.push(state),
  });
  return {
    flow,
    states,
    at: (time: number) => (clock = time),
    counts: () => ({ checks, relaunched }),
  };
}

describe('update banner', () => {
  it.each([
    ['size known', sized, [0, 50, 100, 100]],
    ['size unknown', [{ event: 'Started', data: {} }, { event: 'Progress', data: { chunkLength: 7 } }], [null, null]],
    ['rounded', [{ event: 'Started', data: { contentLength: 3 } }, { event: 'Progress', data: { chunkLength: 2 } }], [0, 67]],
  ] as Array<[string, DownloadEvent[], Array<number | null>]>)('percentage: %s', (_name, events, expected) => {
    const seen: Array<number | null> = [];
    const track = progressTracker((percent) => seen.push(percent));
    events.forEach(track);
    expect(seen).toEqual(expected);
  });

  it.each([
    [42, 'Baixando a atualização · 42%. O app reabre sozinho ao terminar.'],
    [null, 'Baixando a atualização… O app reabre sozinho ao terminar.'],
  ])('installing text for %s', (percent, text) => {
    expect(texts.installing(percent)).toBe(text);
  });

  it.each([
    ['não foi possível gravar em /opt/pradelo: Read-only file system', texts.location],
    ['não foi possível gravar em /usr/bin: Permission denied', texts.location],
    ['/private/var/folders/AppTranslocation/x', texts.location],
    [
      'assinatura inválida: o arquivo não confere com a chave',
      'Não deu para atualizar agora (assinatura inválida: o arquivo não confere com a chave). Tente de novo mais tarde.',
    ],
  ])('failure message for %s', (error, message) => {
    expect(failureMessage(error)).toBe(message);
  });

  it('installs at once when the start-up check finds a newer version, then restarts', async () => {
    const session = run([update('0.1.100', sized)]);
    await session.flow.start();
    expect(session.states).toEqual([
      { kind: 'available', version: '0.1.100' },
      { kind: 'installing', percent: null },
      { kind: 'installing', percent: 0 },
      { kind: 'installing', percent: 50 },
      { kind: 'installing', percent: 100 },
      { kind: 'installing', percent: 100 },
    ]);
    expect(session.counts()).toEqual({ checks: 1, relaunched: 1 });
  });

  it.each([
    ['no update', [null]],
    ['failing check', ['falha']],
  ] as Array<[string, Array<Update | null | 'falha'>]>)('shows nothing on %s', async (_name, answers) => {
    const session = run(answers);
    await session.flow.start();
    expect(session.states).toEqual([]);
  });

  it('checks at most once per 10 minutes however often the window gains focus', async () => {
    const session = run([null]);
    await session.flow.start();
    for (let m = 1; m <= 30; m++) {
      session.at(m * minute);
      await session.flow.offer();
    }
    expect(session.counts().checks).toBe(4); // start, then minutes 10, 20 and 30
  });

  it('only offers after a later check, installs on the button, and stops checking', async () => {
    const session = run([null, update('0.1.100', sized)]);
    await session.flow.start();
    session.at(60 * minute);
    await session.flow.offer();
    expect(session.states).toEqual([{ kind: 'available', version: '0.1.100' }]);
    session.at(120 * minute);
    await session.flow.offer();
    expect(session.counts()).toEqual({ checks: 2, relaunched: 0 });
    await session.flow.install();
    expect(session.counts().relaunched).toBe(1);
  });

  it.each([
    ['bad signature', update('0.1.100', [], 'assinatura inválida: o arquivo não confere com a chave'), undefined,
     'Não deu para atualizar agora (assinatura inválida: o arquivo não confere com a chave). Tente de novo mais tarde.'],
    ['read-only location', update('0.1.100', [], 'não foi possível gravar em /opt: Read-only file system'), undefined, texts.location],
    ['restart refused', update('0.1.100', sized), 'comando não permitido: plugin:process|restart',
     'Não deu para atualizar agora (comando não permitido: plugin:process|restart). Tente de novo mais tarde.'],
  ] as Array<[string, Update, string | undefined, string]>)('keeps the error on %s', async (_name, found, relaunchFailure, message) => {
    const session = run([found], relaunchFailure);
    await session.flow.start();
    expect(session.states.at(-1)).toEqual({ kind: 'error', message });
  });

  it.each([
    ['none found', null, texts.gateNotFound],
    ['found', update('0.1.100', sized), null],
  ] as Array<[string, Update | null, string | null]>)('minimum-version gate: %s', async (_name, found, message) => {
    let relaunched = 0;
    const answer = await updateFromGate({ check: async () => found, relaunch: async () => void relaunched++ });
    expect(answer).toBe(message);
    expect(relaunched).toBe(found ? 1 : 0);
  });
});
