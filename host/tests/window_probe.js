// Runs inside the desktop window once the client has painted; answers what it saw.
const bridge = window.__PRADELO__;
const outcome = async (promise) => {
  try {
    return { ok: await promise };
  } catch (error) {
    return { error: typeof error === 'string' ? error : `não é texto: ${String(error)}` };
  }
};
// A request posted straight to the host, as a page without the bridge's key would.
const direct = (key) =>
  outcome(
    window.webkit.messageHandlers.pradelo
      .postMessage(JSON.stringify({ command: 'imprimir_sistema', args: {}, key }))
      .catch((error) => Promise.reject(error instanceof Error ? error.message : String(error))),
  );
const digest = await crypto.subtle.digest('SHA-256', new TextEncoder().encode('abc'));
const bundle = document.querySelector('script[type="module"][src]').getAttribute('src');
const answer = async (path) => {
  const response = await fetch(path);
  return { type: response.headers.get('content-type'), csp: response.headers.get('content-security-policy'),
           entryPage: (await response.text()).includes('id="root"') };
};
// Clicks a link the way a user would; answers whether the page's default action was cancelled.
const click = (href, target, keys = {}) => {
  const link = document.createElement('a');
  link.href = href;
  if (target) link.target = target;
  link.textContent = href;
  document.body.append(link);
  const event = new MouseEvent('click', { bubbles: true, cancelable: true, button: 0, ...keys });
  link.dispatchEvent(event);
  link.remove();
  return event.defaultPrevented;
};
const links = {
  ctrlHttps: click('https://exemplo.com.br/ctrl', null, { ctrlKey: true }),
  mailtoBlank: click('mailto:clinica@exemplo.com.br', '_blank'),
  plainInApp: click('#/pacientes', null),
  plainWeb: click('https://exemplo.com.br/mesma-janela', null),
  ctrlFile: click('file:///etc/passwd', null, { ctrlKey: true }),
};
await new Promise((resolve) => setTimeout(resolve, 300));
links.location = location.href;
return {
  links,
  origin: location.origin,
  hasBridge: typeof bridge?.invoke === 'function',
  clientShown: document.getElementById('root').innerText.includes('Pradelo'),
  secureContext: window.isSecureContext,
  randomUuid: /^[0-9a-f-]{36}$/.test(crypto.randomUUID()),
  sha256: Array.from(new Uint8Array(digest), (b) => b.toString(16).padStart(2, '0')).join(''),
  indexedDb: await new Promise((resolve) => {
    const request = indexedDB.open('sonda');
    request.onsuccess = () => resolve(true);
    request.onerror = () => resolve(String(request.error));
  }),
  screenPath: await answer('/pacientes'),
  mainBundle: await answer(bundle),
  imprimir: await outcome(bridge.invoke('imprimir_sistema', {})),
  salvarComNome: await outcome(bridge.invoke('salvar_pdf', { nome: 'receita.pdf' })),
  salvarSemNome: await outcome(bridge.invoke('salvar_pdf', {})),
  exit: await outcome(bridge.invoke('plugin:process|exit', { code: 0 })),
  dialog: await outcome(bridge.invoke('plugin:dialog|message', { message: 'oi' })),
  fileUrl: await outcome(bridge.invoke('plugin:opener|open_url', { url: 'file:///etc/passwd' })),
  notBuilt: await outcome(bridge.invoke('plugin:path|join', { paths: ['a', 'b'] })),
  updaterHttp: await outcome(bridge.invoke('plugin:updater|check', {})),
  installWithoutCheck: await outcome(bridge.invoke('plugin:updater|download_and_install', {})),
  withoutKey: await direct(undefined),
  wrongKey: await direct('00000000000000000000'),
  stillRunning: true,
};
