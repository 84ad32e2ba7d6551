/*
 * Connects the page to the native commands. installBridge injects the script and registers a
 * message handler, after which each message reaches onRequest. That checks the page's address, the
 * key, the presence of a command and its permission, in that order, and only then hands over to
 * runCommand.
 */
#include "bridge.hpp"

#include <memory>
#include <string_view>

#include "app_identity.hpp"
#include "bridge_script.hpp"
#include "common/json_text.hpp"
#include "commands.hpp"
#include "permissions.hpp"

namespace pradelo::host {

namespace {

bool comesFromOwnOrigin(WebKitWebView* view) {
    const char* uri = view ? webkit_web_view_get_uri(view) : nullptr;
    return uri && std::string_view(uri).starts_with(std::string(appOrigin) + "/");
}

gboolean onRequest(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* rawReply, gpointer data) {
    auto& host = *static_cast<HostContext*>(data);
    auto reply = std::make_shared<BridgeReply>(rawReply, jsc_value_get_context(message));
    if (!comesFromOwnOrigin(host.view)) {
        reply->reject("chamada recusada: origem não autorizada");
        return TRUE;
    }
    char* rawText = jsc_value_is_string(message) ? jsc_value_to_string(message) : nullptr;
    // A message that is not a string leaves this null, so the request becomes a JSON null and
    // fails the object check below.
    const std::unique_ptr<char, decltype(&g_free)> text(rawText, g_free);
    const auto request = text ? common::parseJson(text.get()) : nlohmann::json();
    if (!request.is_object() || !request.contains("key") || !request["key"].is_string() ||
        request["key"].get_ref<const std::string&>() != host.invokeKey) {
        reply->reject("chamada recusada: chave de invocação ausente ou errada");
        return TRUE;
    }
    if (!request.contains("command") || !request["command"].is_string()) {
        reply->reject("chamada recusada: comando ausente");
        return TRUE;
    }
    const auto& command = request["command"].get_ref<const std::string&>();
    if (!isGranted(command)) {
        reply->reject("comando não permitido: " + command);
        return TRUE;
    }
    const auto args = request.contains("args") ? request["args"] : nlohmann::json::object();
    runCommand(host, command, args, std::move(reply));
    return TRUE;
}

}  // namespace

void installBridge(WebKitUserContentManager* manager, HostContext& host) {
    // The key is baked into the script text here, so host.invokeKey must be set before this call.
    const auto source = bridgeScript(host.invokeKey);
    const auto pattern = std::string(appOrigin) + "/*";
    const char* const allowList[] = {pattern.c_str(), nullptr};
    WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allowList, nullptr);
    webkit_user_content_manager_add_script(manager, script);
    webkit_user_script_unref(script);

    const std::string handler(bridgeHandlerName);
    webkit_user_content_manager_register_script_message_handler_with_reply(manager, handler.c_str(), nullptr);
    // The signal keeps a bare pointer to host, which must therefore outlive the manager's use of
    // this handler.
    g_signal_connect(manager, ("script-message-with-reply-received::" + handler).c_str(), G_CALLBACK(onRequest), &host);
}

}  // namespace pradelo::host
