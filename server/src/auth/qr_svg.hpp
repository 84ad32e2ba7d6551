#pragma once
// A QR code as an SVG image (black modules on white, with the quiet zone).
#include <optional>
#include <string>
#include <string_view>

namespace pradelo::server::auth {

std::optional<std::string> qrCodeSvg(std::string_view text);

}  // namespace pradelo::server::auth
