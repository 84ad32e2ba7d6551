/*
 * Finds a column by scanning the names and taking the value at the same position, then converts it
 * by the type it actually holds. The typed readers all go through value(), so a wrong name throws
 * in each.
 */
#include "db/record.hpp"

#include <cmath>
#include <stdexcept>

namespace pradelo::server::db {

const Value& Record::value(std::string_view column) const {
    for (std::size_t i = 0; i < names_->size(); ++i) {
        if ((*names_)[i] == column) return values_[i];
    }
    throw std::out_of_range("coluna ausente no resultado: " + std::string(column));
}

std::string Record::text(std::string_view column) const { return optionalText(column).value_or(std::string()); }

std::optional<std::string> Record::optionalText(std::string_view column) const {
    const Value& found = value(column);
    if (const auto* text = std::get_if<std::string>(&found)) return *text;
    if (const auto* whole = std::get_if<std::int64_t>(&found)) return std::to_string(*whole);
    // Six decimals whatever the size: 0.1234567 reads as 0.123457.
    if (const auto* real = std::get_if<double>(&found)) return std::to_string(*real);
    return std::nullopt;
}

std::optional<std::int64_t> Record::integer(std::string_view column) const {
    const Value& found = value(column);
    if (const auto* whole = std::get_if<std::int64_t>(&found)) return *whole;
    // Drops the fraction toward zero, so 2.9 gives 2 and -2.9 gives -2. Text is not parsed: a
    // stored "12" gives nothing here, though text() returns it.
    if (const auto* real = std::get_if<double>(&found); real && std::isfinite(*real)) return static_cast<std::int64_t>(*real);
    return std::nullopt;
}

std::optional<double> Record::number(std::string_view column) const {
    const Value& found = value(column);
    if (const auto* real = std::get_if<double>(&found)) return *real;
    if (const auto* whole = std::get_if<std::int64_t>(&found)) return static_cast<double>(*whole);
    return std::nullopt;
}

}  // namespace pradelo::server::db
