/*
 * Checks, rounds, reads and writes numbers as text. Reading strips blanks and a unit, turns
 * Brazilian notation into a plain decimal and only then converts it. Writing finds the shortest
 * digits that give the same double and lays them out as JavaScript would; the Brazilian form then
 * just swaps the point for a comma. The checks for positive values use that same text to show what
 * was refused. Conversions go through the C library, whose decimal mark follows the locale, and
 * the code expects a point.
 */
#include "pradelo/engine/numbers.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "pradelo/engine/errors.hpp"

namespace pradelo::engine {

std::string notPositiveMessage(std::string_view label, std::string_view receivedText) {
    std::string message(label);
    message += " deve ser um número maior que zero (recebido: ";
    message += receivedText;
    message += ").";
    return message;
}

double requirePositive(double value, std::string_view label) {
    if (std::isfinite(value) && value > 0) return value;
    throw CalculationInputError(notPositiveMessage(label, numberToText(value)));
}

double requirePositive(const std::optional<double>& value, std::string_view label) {
    if (!value) throw CalculationInputError(notPositiveMessage(label, "undefined"));
    return requirePositive(*value, label);
}

// Halves go up, towards positive infinity: with no decimals 2.5 becomes 3 and -2.5 becomes -2,
// unlike std::round, which gives -3.
double roundTo(double value, int decimals) {
    if (!std::isfinite(value)) return value;
    const double scale = std::pow(10.0, decimals);
    const double scaled = value * scale;
    // A value so large that scaling overflows is returned as it came, not as infinity.
    if (!std::isfinite(scaled)) return value;
    const double floor = std::floor(scaled);
    // Compares the fraction instead of adding 0.5 before the floor, since that addition can itself
    // round up for values just under a half.
    const double rounded = (scaled - floor >= 0.5) ? floor + 1 : floor;
    return rounded / scale;
}

namespace {

// What JavaScript's \s matches beyond ASCII, in UTF-8: no-break and other Unicode spaces.
constexpr std::string_view unicodeBlanks[] = {
    "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003", "\u2004", "\u2005", "\u2006",
    "\u2007", "\u2008", "\u2009", "\u200A", "\u2028", "\u2029", "\u202F", "\u205F", "\u3000", "\uFEFF",
};

// Blanks go from the middle too, so "1 234" becomes "1234".
std::string withoutBlanks(std::string_view text) {
    std::string compact;
    std::size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r') {
            ++at;
            continue;
        }
        const auto blank = std::find_if(std::begin(unicodeBlanks), std::end(unicodeBlanks),
                                        [&](std::string_view b) { return text.substr(at).starts_with(b); });
        if (blank != std::end(unicodeBlanks)) {
            at += blank->size();
            continue;
        }
        compact += c;
        ++at;
    }
    return compact;
}

// Only the text is lowered before comparing, so the unit must be passed in lower case.
bool endsWithUnit(std::string_view text, std::string_view unit) {
    if (text.size() < unit.size()) return false;
    const auto tail = text.substr(text.size() - unit.size());
    return std::equal(tail.begin(), tail.end(), unit.begin(),
                      [](char a, char b) { return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b; });
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t digitRun(std::string_view text, std::size_t at) {
    std::size_t end = at;
    while (end < text.size() && isDigit(text[end])) ++end;
    return end - at;
}

// "1.234" or "12.345.678,9": one to three digits, groups of a dot and three digits, and an
// optional comma with digits.
bool isGroupedThousands(std::string_view text) {
    std::size_t at = digitRun(text, 0);
    if (at < 1 || at > 3) return false;
    int groups = 0;
    while (at < text.size() && text[at] == '.') {
        // Exactly three digits must follow each dot. In "1.5" or "1.2345" the dot is therefore
        // left as a decimal point.
        if (digitRun(text, at + 1) != 3) return false;
        at += 4;
        ++groups;
    }
    if (groups == 0) return false;
    if (at == text.size()) return true;
    return text[at] == ',' && digitRun(text, at + 1) > 0 && at + 1 + digitRun(text, at + 1) == text.size();
}

// An optional sign, then digits with an optional point and digits, or a point and digits.
bool isPlainDecimal(std::string_view text) {
    std::size_t at = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
    const std::size_t whole = digitRun(text, at);
    at += whole;
    if (at == text.size()) return whole > 0;
    if (text[at] != '.') return false;
    const std::size_t fraction = digitRun(text, at + 1);
    // Refuses a lone point, while "5." and ".5" both pass.
    if (whole == 0 && fraction == 0) return false;
    return at + 1 + fraction == text.size();
}

}  // namespace

// "1.234,5 kg" becomes "1.234,5", then "1234,5", then 1234.5. The unit is dropped without
// converting: "500 g" gives 500.
std::optional<double> parseTypedDecimal(std::string_view text) {
    std::string compact = withoutBlanks(text);
    // "kg" is tried before "g"; otherwise "5kg" would be cut to "5k" and refused.
    if (endsWithUnit(compact, "kg") || endsWithUnit(compact, "ml")) {
        compact.resize(compact.size() - 2);
    } else if (endsWithUnit(compact, "g")) {
        compact.resize(compact.size() - 1);
    }
    if (isGroupedThousands(compact)) std::erase(compact, '.');
    const auto comma = compact.find(',');
    // Only the first comma changes, so a second one makes isPlainDecimal refuse the text.
    if (comma != std::string::npos) compact[comma] = '.';
    // Needed before strtod, which would also accept forms such as "1e5", "0x10" or "inf".
    if (!isPlainDecimal(compact)) return std::nullopt;
    const double value = std::strtod(compact.c_str(), nullptr);
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

namespace {

struct Digits {
    std::string digits;  // significant digits, no leading or trailing zeros
    int exponent = 0;    // decimal exponent of the first digit (value = 0.d1d2… × 10^(exponent+1))
};

// The fewest significant digits (1 to 17) that read back as exactly this double.
Digits shortestDigits(double magnitude) {
    char buffer[40];
    // The format counts decimals after the first digit, hence precision - 1. 17 significant digits
    // are enough to restore any double.
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, magnitude);
        if (std::strtod(buffer, nullptr) == magnitude || precision == 17) break;
    }
    const std::string text(buffer);
    const auto ePosition = text.find('e');
    Digits result;
    for (std::size_t i = 0; i < ePosition; ++i) {
        if (text[i] != '.') result.digits += text[i];
    }
    while (result.digits.size() > 1 && result.digits.back() == '0') result.digits.pop_back();
    result.exponent = std::atoi(text.c_str() + ePosition + 1);
    return result;
}

}  // namespace

std::string numberToText(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0) return "0";  // JavaScript also writes -0 as "0"

    const auto [digits, exponent] = shortestDigits(std::fabs(value));
    const int digitCount = static_cast<int>(digits.size());
    // 123.4 has digits "1234" and exponent 2, so the point goes after the third digit.
    const int pointPosition = exponent + 1;  // digits before the decimal point
    std::string text = value < 0 ? "-" : "";

    // The limits where JavaScript switches to exponents: 1e20 and 0.000001 are written in full,
    // 1e21 and 1e-7 are not.
    if (pointPosition > 21 || pointPosition < -5) {
        text += digits[0];
        if (digitCount > 1) text += "." + digits.substr(1);
        text += exponent > 0 ? "e+" : "e-";
        text += std::to_string(std::abs(exponent));
        return text;
    }
    if (pointPosition <= 0) return text + "0." + std::string(static_cast<std::size_t>(-pointPosition), '0') + digits;
    // Whole numbers get back the zeros that shortestDigits removed: 1200 has digits "12" and point
    // position 4, so two are added.
    if (pointPosition >= digitCount) return text + digits + std::string(static_cast<std::size_t>(pointPosition - digitCount), '0');
    return text + digits.substr(0, static_cast<std::size_t>(pointPosition)) + "." +
           digits.substr(static_cast<std::size_t>(pointPosition));
}

// No thousands dots are added: 1234.5 becomes "1234,5".
std::string numberToBrazilianText(double value) {
    std::string text = numberToText(value);
    for (auto& character : text) {
        if (character == '.') character = ',';
    }
    return text;
}

}  // namespace pradelo::engine
