#include "pradelo/engine/numbers.hpp"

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

double roundTo(double value, int decimals) {
    if (!std::isfinite(value)) return value;
    const double scale = std::pow(10.0, decimals);
    const double scaled = value * scale;
    if (!std::isfinite(scaled)) return value;
    const double floor = std::floor(scaled);
    const double rounded = (scaled - floor >= 0.5) ? floor + 1 : floor;
    return rounded / scale;
}

namespace {

struct Digits {
    std::string digits;  // significant digits, no leading or trailing zeros
    int exponent = 0;    // decimal exponent of the first digit (value = 0.d1d2… × 10^(exponent+1))
};

// The fewest significant digits (1 to 17) that read back as exactly this double.
Digits shortestDigits(double magnitude) {
    char buffer[40];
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
    const int pointPosition = exponent + 1;  // digits before the decimal point
    std::string text = value < 0 ? "-" : "";

    if (pointPosition > 21 || pointPosition < -5) {
        text += digits[0];
        if (digitCount > 1) text += "." + digits.substr(1);
        text += exponent > 0 ? "e+" : "e-";
        text += std::to_string(std::abs(exponent));
        return text;
    }
    if (pointPosition <= 0) return text + "0." + std::string(static_cast<std::size_t>(-pointPosition), '0') + digits;
    if (pointPosition >= digitCount) return text + digits + std::string(static_cast<std::size_t>(pointPosition - digitCount), '0');
    return text + digits.substr(0, static_cast<std::size_t>(pointPosition)) + "." +
           digits.substr(static_cast<std::size_t>(pointPosition));
}

std::string numberToBrazilianText(double value) {
    std::string text = numberToText(value);
    for (auto& character : text) {
        if (character == '.') character = ',';
    }
    return text;
}

}  // namespace pradelo::engine
