#pragma once
// SQL under construction: the program's own text plus the values bound to its `?` marks,
// kept in step so a fragment can be appended anywhere.
#include <string>
#include <string_view>
#include <vector>

#include "db/database.hpp"

namespace pradelo::server::db {

struct SqlText {
    std::string text;
    std::vector<db::Value> parameters;

    SqlText& operator<<(std::string_view sql) {
        text += sql;
        return *this;
    }
    SqlText& operator<<(const SqlText& other) {
        text += other.text;
        parameters.insert(parameters.end(), other.parameters.begin(), other.parameters.end());
        return *this;
    }
    // Appends `?` bound to `value`.
    SqlText& bind(db::Value value) {
        text += '?';
        parameters.push_back(std::move(value));
        return *this;
    }
};

// "name" with inner quotes doubled; names come from the schema registry only.
inline std::string quotedName(std::string_view name) {
    std::string out = "\"";
    for (const char c : name) {
        out += c;
        if (c == '"') out += '"';
    }
    return out + "\"";
}

// alias."column"
inline std::string qualified(std::string_view alias, std::string_view column) {
    return std::string(alias) + "." + quotedName(column);
}

}  // namespace pradelo::server::db
