/*
 * Parses dotted versions into numbers and orders them. Text that does not parse gives an empty
 * result, which isNewerVersion turns into "not newer".
 */
#include "version.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <vector>

namespace pradelo::host {

namespace {

std::optional<std::vector<std::uint64_t>> parts(std::string_view text) {
    std::vector<std::uint64_t> numbers;
    std::size_t start = 0;
    while (true) {
        const auto dot = text.find('.', start);
        const auto piece = text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        std::uint64_t value = 0;
        const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
        // Refuses empty pieces ("1..2"), numbers too large for 64 bits and leftover characters
        // ("3-beta").
        if (piece.empty() || error != std::errc{} || end != piece.data() + piece.size()) return std::nullopt;
        numbers.push_back(value);
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    if (numbers.size() > 4) return std::nullopt;
    return numbers;
}

}  // namespace

std::optional<int> compareVersions(std::string_view left, std::string_view right) {
    const auto a = parts(left);
    const auto b = parts(right);
    if (!a || !b) return std::nullopt;
    const auto length = std::max(a->size(), b->size());
    for (std::size_t i = 0; i < length; ++i) {
        // Missing parts count as 0, so "1.2" equals "1.2.0" and is older than "1.2.1".
        const auto x = i < a->size() ? (*a)[i] : 0;
        const auto y = i < b->size() ? (*b)[i] : 0;
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

bool isNewerVersion(std::string_view offered, std::string_view running) {
    const auto order = compareVersions(offered, running);
    // The optional is tested before its value, since an empty one must not be dereferenced.
    return order && *order > 0;
}

}  // namespace pradelo::host
