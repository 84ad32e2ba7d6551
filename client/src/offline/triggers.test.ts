import 'fake-indexeddb/auto';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createPipelineFetch } from '../backend/pipeline';
import { resetOfflineState, updateOfflineState } from './offlineState';
import { createOfflineStep } from './offlineStep';
import { fakeServer, serverAddress } from './testServer';
import { startTriggers } from './triggers';

beforeEach(() => {
  resetOfflineState();
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval'] });
});
afterEach(() => {
  vi.useRealTimers();
});

describe('replay triggers', () => {
  it.each([
    { name: 'nothing pending: the 30-second tick does nothing', pending: 0, wait: 30_000, runs: 0 },
    { name: 'changes pending: every 30 seconds', pending: 2, wait: 60_000, runs: 2 },
    { name: 'changes pending: not before 30 seconds', pending: 2, wait: 29_999, runs: 0 },
  ])('$name', async ({ pending, wait, runs }) => {
    const replay = vi.fn(async () => {});
    const triggers = startTriggers(replay);
    updateOfflineState({ pending });
    await vi.advanceTimersByTimeAsync(wait);
    triggers.stop();
    expect(replay).toHaveBeenCalledTimes(runs);
  });

  it('replays 300 ms after an answer arrives while offline', async () => {
    const replay = vi.fn(async () => {});
    const triggers = startTriggers(replay);
    const server = fakeServer();
    const fetch = createPipelineFetch({ network: server.network, refreshSession: async () => null, offlineStep: createOfflineStep({ active: () => true, onReconnect: triggers.connectionBack }) });
    server.setReachable(false);
    await expect(fetch(`${serverAddress}/rest/v1/foods`)).rejects.toThrow();
    server.setReachable(true);
    await fetch(`${serverAddress}/rest/v1/foods`);
    await vi.advanceTimersByTimeAsync(299);
    expect(replay).toHaveBeenCalledTimes(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(replay).toHaveBeenCalledTimes(1);
    await fetch(`${serverAddress}/rest/v1/foods`);
    await vi.advanceTimersByTimeAsync(1000);
    triggers.stop();
    expect(replay).toHaveBeenCalledTimes(1);
  });
});
