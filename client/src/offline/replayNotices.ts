// The messages a replay leaves for the banner.
import type { OfflineNotice } from './offlineState';

export const copyNotice = (current: string, copy: string): OfflineNotice => ({
  key: 'O cardápio "{a}" foi alterado por outra pessoa enquanto você estava sem internet. A sua versão foi salva como "{b}".',
  values: { a: current, b: copy },
});

export const refusedNotice = (table: string): OfflineNotice => ({
  key: 'Uma alteração feita sem internet não foi aceita pelo servidor e foi descartada ({t}).',
  values: { t: table },
});

export const notFoundNotice = (table: string): OfflineNotice => ({
  key: 'Uma alteração feita sem internet não encontrou o registro no servidor e foi descartada ({t}).',
  values: { t: table },
});

export const sentNotice = (count: number): OfflineNotice =>
  count === 1 ? { key: 'A alteração feita sem internet foi enviada.' } : { key: '{n} alterações feitas sem internet foram enviadas.', values: { n: count } };
