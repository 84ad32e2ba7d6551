#include "permissions.hpp"

#include <algorithm>
#include <array>

namespace pradelo::host {

namespace {

// Exactly the commands the program has a handler for (commands.cpp), sorted. A new handler
// is granted here by name when it is added; nothing is granted ahead of its handler.
constexpr auto granted = std::to_array<std::string_view>({
    "imprimir_sistema",
    "plugin:opener|open_url",
    "plugin:process|restart",
    "plugin:updater|check",
    "plugin:updater|download_and_install",
    "salvar_pdf",
});

static_assert(std::is_sorted(granted.begin(), granted.end()));

}  // namespace

bool isGranted(std::string_view command) {
    return std::binary_search(granted.begin(), granted.end(), command);
}

}  // namespace pradelo::host
