/*
 * Decides whether a link may leave the program and launches the system's handler for it through
 * GIO. The request is first checked against a short list of schemes, then mailto links are rebuilt
 * from the permitted fields, and what is launched is that rebuilt text. A refused link or a failed
 * launch ends in an exception carrying the reason.
 */
#include "opener.hpp"

#include <gio/gio.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <stdexcept>

namespace pradelo::host {

namespace {

std::string lowerPrefix(std::string_view url, std::size_t length) {
    std::string prefix(url.substr(0, length));
    // std::tolower is undefined for negative values, so characters are taken as unsigned char.
    std::ranges::transform(prefix, prefix.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return prefix;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The field name as a mail program reads it: %XX decoded, any case.
std::string fieldName(std::string_view raw) {
    std::string name;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        // Both digits must exist and be hexadecimal; otherwise the percent sign is kept as it is.
        // "%41ttach" gives 4 * 16 + 1 = 65, 'A', and after lowering "attach". Decoding happens
        // once, so "%2541" becomes "%41".
        if (raw[i] == '%' && i + 2 < raw.size() && hexValue(raw[i + 1]) >= 0 && hexValue(raw[i + 2]) >= 0) {
            name += static_cast<char>(hexValue(raw[i + 1]) * 16 + hexValue(raw[i + 2]));
            i += 2;
            continue;
        }
        name += raw[i];
    }
    std::ranges::transform(name, name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

}  // namespace

// Rebuilds the query field by field: "mailto:x?attach=f&cc=y" becomes "mailto:x?cc=y". The
// fragment is dropped too.
std::string withMailFieldsOnly(std::string_view url) {
    static constexpr std::array<std::string_view, 5> kept{"to", "cc", "bcc", "subject", "body"};
    if (lowerPrefix(url, 7) != "mailto:") return std::string(url);
    const auto withoutFragment = url.substr(0, url.find('#'));
    const auto question = withoutFragment.find('?');
    std::string clean(withoutFragment.substr(0, question));
    if (question == std::string_view::npos) return clean;
    auto query = withoutFragment.substr(question + 1);
    // The first kept field gets '?' and later ones '&', even when the fields before it were
    // dropped. With none kept, no '?' is written.
    char separator = '?';
    while (!query.empty()) {
        const auto amp = query.find('&');
        const auto field = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        // A field without '=' is judged by its whole text. The decoded name is used just for the
        // comparison; the field is copied as it was written.
        if (std::ranges::find(kept, fieldName(field.substr(0, field.find('=')))) == kept.end()) continue;
        clean += separator;
        clean += field;
        separator = '&';
    }
    return clean;
}

bool isOpenableUrl(std::string_view url) {
    static constexpr std::array<std::string_view, 4> schemes{"mailto:", "tel:", "http://", "https://"};
    // Control characters and spaces have no place in a link the system will parse again.
    if (std::ranges::any_of(url, [](unsigned char c) { return c <= 0x20 || c == 0x7F; })) return false;
    return std::ranges::any_of(schemes, [&](std::string_view scheme) {
        // The strict size comparison refuses a bare scheme such as "tel:" with nothing after it.
        return url.size() > scheme.size() && lowerPrefix(url, scheme.size()) == scheme;
    });
}

void openUrl(const std::string& requested) {
    if (!isOpenableUrl(requested)) throw std::runtime_error("endereço não permitido: " + requested);
    const auto url = withMailFieldsOnly(requested);
    GError* rawError = nullptr;
    if (g_app_info_launch_default_for_uri(url.c_str(), nullptr, &rawError)) return;
    // Frees the GError while the exception leaves, after its message has been copied into the new
    // string.
    const std::unique_ptr<GError, decltype(&g_error_free)> error(rawError, g_error_free);
    throw std::runtime_error(std::string("não foi possível abrir o endereço: ") + (error ? error->message : "sem detalhes"));
}

}  // namespace pradelo::host
