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
// Navigations nobody clicked: from frames and from a timer.
const frame = (attributes) => {
  const element = document.createElement('iframe');
  Object.assign(element, attributes);
  document.body.append(element);
  return element;
};
frame({ src: 'https://exemplo.com.br/quadro' });
frame({ src: 'mailto:quadro@exemplo.com.br?attach=/etc/passwd' });
frame({ src: 'data:text/html,<script>parent.postMessage("data-carregou", "*")</script>' });
setTimeout(() => { location.href = 'https://exemplo.com.br/temporizador'; }, 10);
// A sandboxed sheet the page writes itself: it must show, and must not reach the bridge.
const sheetSource = `<p>folha</p><script>
  const report = (value) => parent.postMessage({ sheet: value }, '*');
  let parentBridge;
  try { parentBridge = typeof parent.__PRADELO__; } catch (error) { parentBridge = 'bloqueado'; }
  const handler = window.webkit?.messageHandlers?.pradelo;
  const base = { rendered: document.querySelector('p')?.textContent, ownBridge: typeof window.__PRADELO__, parentBridge };
  if (!handler) report({ ...base, direct: 'sem canal' });
  else handler.postMessage(JSON.stringify({ command: 'imprimir_sistema', args: {}, key: '00000000000000000000' }))
    .then(() => report({ ...base, direct: 'aceito' }), (error) => report({ ...base, direct: String(error.message ?? error) }));
<\/script>`;
const frameMessages = [];
window.addEventListener('message', (event) => frameMessages.push(event.data));
frame({ sandbox: 'allow-scripts', srcdoc: sheetSource });
await new Promise((resolve) => setTimeout(resolve, 1500));
links.location = location.href;
const sheet = frameMessages.find((message) => message && message.sheet)?.sheet ?? null;
const dataFrameLoaded = frameMessages.includes('data-carregou');

// Page scripts that watch JSON.stringify or hook toJSON must not see the bridge's key.
const seenKeys = [];
const originalStringify = JSON.stringify;
JSON.stringify = (value, ...rest) => {
  if (value && typeof value === 'object' && 'key' in value) seenKeys.push(value.key);
  return originalStringify(value, ...rest);
};
Object.defineProperty(Object.prototype, 'toJSON', {
  configurable: true,
  value() { if (typeof this.key === 'string') seenKeys.push(this.key); return this; },
});
const underHooks = await outcome(bridge.invoke('imprimir_sistema', {}));
delete Object.prototype.toJSON;
JSON.stringify = originalStringify;

// Links for the probe to click with the real pointer once this script has answered.
const clickable = (href, top) => {
  const link = document.createElement('a');
  link.href = href;
  link.textContent = 'clique aqui';
  link.style.cssText = `position:fixed;left:20px;top:${top}px;z-index:2147483647;background:#ff0;padding:8px;font-size:20px`;
  document.body.append(link);
  const box = link.getBoundingClientRect();
  return [box.left + box.width / 2, box.top + box.height / 2];
};
const clickAt = [
  clickable('https://exemplo.com.br/clicado', 200),
  clickable('mailto:clinica@exemplo.com.br?subject=Receita&attach=/etc/passwd', 280),
];
return {
  links,
  sheet,
  dataFrameLoaded,
  underHooks,
  keySeenByPage: seenKeys.length > 0,
  clickAt,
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
