#include "bridge_script.hpp"

namespace pradelo::host {

namespace {

// The key lives only inside this closure; the page gets invoke(), never the key.
constexpr std::string_view scriptTemplate = R"JS((() => {
  const key = "@KEY@";
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.@HANDLER@;
  if (!handler) return;
  const listeners = new Map();
  let nextChannel = 1;
  const invoke = (command, args = {}) =>
    handler.postMessage(JSON.stringify({ command, args, key })).then(
      (answer) => (typeof answer === 'string' ? JSON.parse(answer) : null),
      (error) => Promise.reject(error instanceof Error ? error.message : String(error)),
    );
  const channel = (onEvent) => {
    const id = nextChannel++;
    listeners.set(id, onEvent);
    return { __channel: id };
  };
  const emit = (id, event) => {
    const listener = listeners.get(id);
    if (listener) listener(event);
  };
  Object.defineProperty(window, '__PRADELO__', {
    value: Object.freeze({ invoke, channel, __emit: emit }),
    enumerable: false, configurable: false, writable: false,
  });

  // Web, mail and phone links that ask for a new window (target _blank, Ctrl- or
  // Shift-click) go to the system's handler; the page stays where it was.
  window.addEventListener('click', (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const link = event.target instanceof Element ? event.target.closest('a[href]') : null;
    if (!link) return;
    if (link.target !== '_blank' && !event.ctrlKey && !event.shiftKey) return;
    let url;
    try { url = new URL(link.href, location.href); } catch { return; }
    if (!['http:', 'https:', 'mailto:', 'tel:'].includes(url.protocol)) return;
    event.preventDefault();
    invoke('plugin:opener|open_url', { url: url.href }).catch(() => {});
  });
})();
)JS";

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

}  // namespace

std::string bridgeScript(std::string_view invokeKey) {
    std::string script(scriptTemplate);
    replaceAll(script, "@HANDLER@", bridgeHandlerName);
    replaceAll(script, "@KEY@", invokeKey);  // Z85 has no quote or backslash
    return script;
}

}  // namespace pradelo::host
