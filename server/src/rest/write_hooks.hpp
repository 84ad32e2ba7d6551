#pragma once
// Per-table work the table service does around a client's write, in the write's own
// transaction: checks a row must pass beyond its column constraints, data kept in step with
// it, and work that may only happen once the write is committed (removing files).
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "auth/caller.hpp"
#include "db/database.hpp"

namespace pradelo::server::rest {

enum class WriteKind {
    insert,
    upsert,  // an insert that may replace or keep existing rows (on_conflict)
    update,
    remove,
};

struct HookContext {
    db::Database& database;
    const auth::Caller& caller;
    const std::string& table;
    // Rows by their key (db::dialect::rowKey) in `table`.
    const std::vector<std::int64_t>& rowKeys;
    // Run after the commit, in order; never run when the write is rolled back.
    std::vector<std::function<void()>>& afterCommit;
    WriteKind kind = WriteKind::insert;
    // The request's rows (insert) or changes (update); null for deletes.
    const nlohmann::json* body = nullptr;
    // What a hook noted before an update for its afterWrite of the same write (old values).
    nlohmann::json* carried = nullptr;
};

struct TableHooks {
    // After rows were inserted or updated, before the commit: throw http::ApiError to refuse the
    // whole write, or write derived data.
    std::function<void(HookContext&)> afterWrite;
    // Before rows are updated, while their old values can still be read.
    std::function<void(HookContext&)> beforeUpdate;
    // Before rows are deleted, while they can still be read.
    std::function<void(HookContext&)> beforeDelete;
};

class WriteHooks {
public:
    // Several hooks may watch one table; they run in the order added.
    void add(std::string table, TableHooks hooks);
    void afterWrite(HookContext& context) const;
    void beforeUpdate(HookContext& context) const;
    void beforeDelete(HookContext& context) const;

private:
    std::multimap<std::string, TableHooks, std::less<>> hooks_;
};

}  // namespace pradelo::server::rest
