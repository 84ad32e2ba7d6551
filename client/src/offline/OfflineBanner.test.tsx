import { renderToStaticMarkup } from 'react-dom/server';
import { describe, expect, it } from 'vitest';
import { OfflineBannerView } from './OfflineBanner';
import type { OfflineState } from './offlineState';

const offlineText =
  'Sem internet: dá para continuar cadastrando pacientes, pesos, anamneses e cardápios. Tudo fica guardado neste computador e é enviado quando a internet voltar. Receitas, envio ao tutor e WhatsApp precisam de internet.';

const text = (state: Partial<OfflineState>, active = true) => {
  const html = renderToStaticMarkup(
    <OfflineBannerView state={{ offline: false, pending: 0, syncing: false, notices: [], retryAt: null, ...state }} active={active} onSendNow={() => {}} onCloseNotices={() => {}} />,
  );
  return html.replace(/<[^>]+>/g, '|').replace(/\|+/g, '|').replace(/^\||\|$/g, '');
};

describe('offline banner', () => {
  it.each([
    { name: 'offline, nothing waiting', state: { offline: true }, active: true, shown: offlineText },
    { name: 'offline, one waiting', state: { offline: true, pending: 1 }, active: true, shown: `${offlineText} |1 alteração esperando a internet.` },
    { name: 'offline, three waiting', state: { offline: true, pending: 3 }, active: true, shown: `${offlineText} |3 alterações esperando a internet.` },
    { name: 'offline after the step was switched off', state: { offline: true, pending: 3 }, active: false, shown: 'Sem conexão com o servidor. Verifique a internet.' },
    { name: 'online, waiting', state: { pending: 2 }, active: true, shown: '2 alterações feitas sem internet ainda não foram enviadas. |Enviar agora' },
    { name: 'online, waiting out the server\'s pause: no button', state: { pending: 2, retryAt: Date.parse('2026-12-01T10:02:00Z') }, active: true, shown: '2 alterações feitas sem internet ainda não foram enviadas.' },
    { name: 'online, sending', state: { pending: 2, syncing: true }, active: true, shown: 'Enviando as alterações feitas sem internet…' },
    { name: 'online, nothing waiting', state: {}, active: true, shown: '' },
    { name: 'step off, waiting', state: { pending: 2 }, active: false, shown: '' },
    {
      name: 'notices with their values',
      state: { notices: [{ key: 'A alteração feita sem internet foi enviada.' }, { key: 'Uma alteração feita sem internet não foi aceita pelo servidor e foi descartada ({t}).', values: { t: 'tutors' } }] },
      active: true,
      shown: 'A alteração feita sem internet foi enviada.|Uma alteração feita sem internet não foi aceita pelo servidor e foi descartada (tutors).|Fechar',
    },
  ])('$name', ({ state, active, shown }) => {
    expect(text(state, active)).toBe(shown);
  });
});
