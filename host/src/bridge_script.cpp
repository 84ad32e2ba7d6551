#include "bridge_script.hpp"

namespace pradelo::host {

namespace {

// The key lives only inside this closure; the page gets invoke(), never the key. Everything
// the closure calls is taken before any page script runs, and the key joins the message as
// text, never as a property of an object that JSON.stringify (or a toJSON hook the page put
// on Object.prototype) would get to see.
constexpr std::string_view scriptTemplate = R"JS((() => {
  const key = "@KEY@";
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.@HANDLER@;
  if (!handler) return;
  const apply = Reflect.apply;
  const post = handler.postMessage;
  const stringify = JSON.stringify;
  const parse = JSON.parse;
  const then = Promise.prototype.then;
  const reject = Promise.reject.bind(Promise);
  const toText = String;
  const ErrorType = Error;
  const freeze = Object.freeze;
  const defineProperty = Object.defineProperty;
  const mapGet = Map.prototype.get;
  const mapSet = Map.prototype.set;
  const addListener = EventTarget.prototype.addEventListener;
  const preventDefault = Event.prototype.preventDefault;
  const closest = Element.prototype.closest;
  const URLType = URL;
  const includes = Array.prototype.includes;
  const openable = ['http:', 'https:', 'mailto:', 'tel:'];

  const listeners = new Map();
  let nextChannel = 1;
  const invoke = (command, args = {}) => {
    const message = '{"command":' + stringify(toText(command)) + ',"args":' + (stringify(args) ?? '{}') + ',"key":"' + key + '"}';
    return apply(then, apply(post, handler, [message]), [
      (answer) => (typeof answer === 'string' ? parse(answer) : null),
      (error) => reject(error instanceof ErrorType ? error.message : toText(error)),
    ]);
  };
  const channel = (onEvent) => {
    const id = nextChannel++;
    apply(mapSet, listeners, [id, onEvent]);
    return { __channel: id };
  };
  const emit = (id, event) => {
    const listener = apply(mapGet, listeners, [id]);
    if (listener) listener(event);
  };
  defineProperty(window, '__PRADELO__', {
    value: freeze({ invoke, channel, __emit: emit }),
    enumerable: false, configurable: false, writable: false,
  });

  // A link to the web, mail or phone that the user clicked in this (top) document goes to the
  // system's handler; the page stays where it was. Clicks made up by scripts open nothing.
  apply(addListener, window, ['click', (event) => {
    if (!event.isTrusted || event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const link = event.target instanceof Element ? apply(closest, event.target, ['a[href]']) : null;
    if (!link) return;
    let url;
    try { url = new URLType(link.href, location.href); } catch { return; }
    if (!apply(includes, openable, [url.protocol])) return;
    apply(preventDefault, event, []);
    apply(then, invoke('plugin:opener|open_url', { url: url.href }), [undefined, () => {}]);
  }]);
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
