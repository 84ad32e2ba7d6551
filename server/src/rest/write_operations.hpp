#pragma once
// The statements behind POST, PATCH and DELETE. Each returns the row keys it wrote so the
// answer can read them back; the caller holds the transaction.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "db/database.hpp"
#include "rest/access_policy.hpp"
#include "rest/query.hpp"
#include "rest/schema_registry.hpp"

namespace pradelo::server::rest {

enum class Resolution { none, mergeDuplicates, ignoreDuplicates };

struct WriteContext {
    db::Database& database;
    const SchemaRegistry& registry;
    const Table& table;
    const Query& query;
    const CallerRights& rights;
};

struct InsertOptions {
    Resolution resolution = Resolution::none;
    bool missingIsDefault = false;  // `Prefer: missing=default`: absent keys take the column default
};

// Inserts one object or each object of a list; duplicates resolved as asked.
std::vector<std::int64_t> insertRows(const WriteContext& context, const nlohmann::json& body, const InsertOptions& options);

// Sets the body's columns on the given rows.
void updateRows(const WriteContext& context, const std::vector<std::int64_t>& rowids, const nlohmann::json& body);

void deleteRows(const WriteContext& context, const std::vector<std::int64_t>& rowids);

// Refuses (42501) when a written row is outside what the caller may write.
void requireWritable(const WriteContext& context, const std::vector<std::int64_t>& rowids);

// The 42501 refusal of a write the caller has no right to.
[[noreturn]] void refuseWrite(const Table& table, const CallerRights& rights);

}  // namespace pradelo::server::rest
