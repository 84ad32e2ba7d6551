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
    std::ranges::transform(prefix, prefix.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return prefix;
}

}  // namespace

bool isOpenableUrl(std::string_view url) {
    static constexpr std::array<std::string_view, 4> schemes{"mailto:", "tel:", "http://", "https://"};
    // Control characters and spaces have no place in a link the system will parse again.
    if (std::ranges::any_of(url, [](unsigned char c) { return c <= 0x20 || c == 0x7F; })) return false;
    return std::ranges::any_of(schemes, [&](std::string_view scheme) {
        return url.size() > scheme.size() && lowerPrefix(url, scheme.size()) == scheme;
    });
}

void openUrl(const std::string& url) {
    if (!isOpenableUrl(url)) throw std::runtime_error("endereço não permitido: " + url);
    GError* rawError = nullptr;
    if (g_app_info_launch_default_for_uri(url.c_str(), nullptr, &rawError)) return;
    const std::unique_ptr<GError, decltype(&g_error_free)> error(rawError, g_error_free);
    throw std::runtime_error(std::string("não foi possível abrir o endereço: ") + (error ? error->message : "sem detalhes"));
}

}  // namespace pradelo::host
