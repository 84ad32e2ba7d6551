/*
 * Holds WebKit's pending reply so that the page is answered once: the first resolve or reject wins
 * and later ones are ignored. Destroying it unanswered sends an error, so the page's promise does
 * not stay pending.
 */
#include "bridge_reply.hpp"

namespace pradelo::host {

// Takes its own references, since an answer may come after the message handler has returned.
BridgeReply::BridgeReply(WebKitScriptMessageReply* reply, JSCContext* context)
    : reply_(webkit_script_message_reply_ref(reply)), context_(JSC_CONTEXT(g_object_ref(context))) {}

BridgeReply::~BridgeReply() {
    if (!answered_) webkit_script_message_reply_return_error_message(reply_, "comando sem resposta");
    webkit_script_message_reply_unref(reply_);
    g_object_unref(context_);
}

void BridgeReply::resolve(const nlohmann::json& value) {
    if (answered_) return;
    answered_ = true;
    // The page parses the text; this keeps every JSON shape intact across the boundary.
    JSCValue* text = jsc_value_new_string(context_, value.dump().c_str());
    webkit_script_message_reply_return_value(reply_, text);
    g_object_unref(text);
}

void BridgeReply::reject(const std::string& message) {
    if (answered_) return;
    answered_ = true;
    webkit_script_message_reply_return_error_message(reply_, message.c_str());
}

}  // namespace pradelo::host
