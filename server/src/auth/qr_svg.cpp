/*
 * Encodes the text with libqrencode and draws each dark module as a unit square in one SVG path,
 * shifted by the quiet zone.
 */
#include "auth/qr_svg.hpp"

#include <qrencode.h>

#include <memory>

namespace pradelo::server::auth {

std::optional<std::string> qrCodeSvg(std::string_view text) {
    const std::string input(text);
    // Version 0 lets the library pick the smallest symbol that fits; a null result, such as for
    // text too long, becomes nullopt.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(QRcode_encodeString8bit(input.c_str(), 0, QR_ECLEVEL_M),
                                                               &QRcode_free);
    if (!code) return std::nullopt;
    const int quiet = 4;
    // A 21-module code gives 29 units with both margins, shown at 145 pixels.
    const int size = code->width + 2 * quiet;
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + std::to_string(size) + " " +
                      std::to_string(size) + "\" width=\"" + std::to_string(size * 5) + "\" height=\"" +
                      std::to_string(size * 5) + "\" shape-rendering=\"crispEdges\"><rect width=\"100%\" height=\"100%\" " +
                      "fill=\"#fff\"/><path fill=\"#000\" d=\"";
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            // Only the lowest bit tells dark from light; the others describe the module's role.
            if (code->data[y * code->width + x] & 1) {
                svg += "M" + std::to_string(x + quiet) + " " + std::to_string(y + quiet) + "h1v1h-1z";
            }
        }
    }
    svg += "\"/></svg>";
    return svg;
}

}  // namespace pradelo::server::auth
