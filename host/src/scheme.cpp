/*
 * Serves the client's assets to WebKit under the program's own scheme. For each request WebKit
 * calls the handler, which checks the origin, looks the path up in the asset table and answers
 * with an in-memory stream. Failures finish the request with an error, so the page sees a failed
 * load. Registration applies to a web context and has to precede the first load of a page from
 * this scheme.
 */
#include "scheme.hpp"

#include <memory>
#include <string>
#include <string_view>

#include "app_identity.hpp"
#include "asset_table.hpp"

namespace pradelo::host {

namespace {

void finishWithError(WebKitURISchemeRequest* request, const std::string& message) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, message.c_str());
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
}

void answer(WebKitURISchemeRequest* request, gpointer) {
    const std::string_view uri = webkit_uri_scheme_request_get_uri(request);
    // The slash is part of the prefix so that a longer host name beginning with the same
    // characters doesn't pass.
    const auto root = std::string(appOrigin) + "/";
    if (uri != appOrigin && !uri.starts_with(root)) {
        finishWithError(request, "endereço fora do programa");
        return;
    }
    Asset asset;
    try {
        asset = lookupAsset(webkit_uri_scheme_request_get_path(request));
    } catch (const std::exception& error) {
        // The exception is turned into a request error here because it must not unwind into
        // WebKit's C callers.
        finishWithError(request, error.what());
        return;
    }
    // Measured before the body is moved out of the asset below.
    const auto length = static_cast<gint64>(asset.body.size());
    // The bytes keep the decompressed body alive until WebKit has read it.
    auto body = std::make_unique<std::string>(std::move(asset.body));
    // Pointer and size are read before the call because release() empties `body`, and the order in
    // which arguments are evaluated is unspecified. The string object itself stays at its heap
    // address, so the pointer remains valid for short bodies too.
    const auto* data = body->data();
    const auto size = body->size();
    GBytes* bytes = g_bytes_new_with_free_func(data, size, [](gpointer owned) { std::unique_ptr<std::string>(static_cast<std::string*>(owned)).reset(); },
                                               body.release());
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, length);
    webkit_uri_scheme_response_set_status(response, 200, "OK");
    webkit_uri_scheme_response_set_content_type(response, asset.contentType.c_str());
    // Also as a header, so the page's fetch() sees the type; deliberately no
    // Content-Security-Policy.
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_replace(headers, "Content-Type", asset.contentType.c_str());
    soup_message_headers_replace(headers, "Content-Length", std::to_string(length).c_str());
    webkit_uri_scheme_response_set_http_headers(response, headers);  // takes ownership
    webkit_uri_scheme_request_finish_with_response(request, response);
    // These drop the local references; the request, response and stream keep their own for as long
    // as they read.
    g_object_unref(response);
    g_object_unref(stream);
    g_bytes_unref(bytes);
}

}  // namespace

void registerAppScheme(WebKitWebContext* context) {
    const std::string scheme(appScheme);
    webkit_web_context_register_uri_scheme(context, scheme.c_str(), answer, nullptr, nullptr);
    auto* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    // CORS-enabled lets cross-origin rules apply to requests for this scheme instead of having
    // them refused outright.
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace pradelo::host
