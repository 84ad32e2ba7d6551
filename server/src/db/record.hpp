#pragma once
// A result row read by column name: `row.text("email")` says what it reads, where `row[0]`
// breaks silently when a query's column list changes.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pradelo::server::db {

using Value = std::variant<std::nullptr_t, std::int64_t, double, std::string>;
using Row = std::vector<Value>;

class Record {
public:
    Record(std::shared_ptr<const std::vector<std::string>> names, Row values)
        : names_(std::move(names)), values_(std::move(values)) {}

    // The value of the named column; a name the query does not select is a program error
    // (std::out_of_range), never a silent null.
    const Value& value(std::string_view column) const;
    bool isNull(std::string_view column) const { return std::holds_alternative<std::nullptr_t>(value(column)); }
    // Text, or empty for NULL; numbers in their text form.
    std::string text(std::string_view column) const;
    std::optional<std::string> optionalText(std::string_view column) const;
    std::optional<std::int64_t> integer(std::string_view column) const;
    std::optional<double> number(std::string_view column) const;
    // 1/0 as SQLite keeps booleans; NULL reads as false.
    bool flag(std::string_view column) const { return integer(column).value_or(0) != 0; }

private:
    std::shared_ptr<const std::vector<std::string>> names_;
    Row values_;
};

}  // namespace pradelo::server::db
