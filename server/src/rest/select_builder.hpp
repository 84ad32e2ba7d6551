#pragma once
// Turns a parsed query into SQL over the registry's tables: the selected columns and embeds
// as one JSON text computed by SQLite, the request's filters and the caller's access
// condition. Identifiers come from the registry; every value is bound.
#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "rest/access_policy.hpp"
#include "rest/query.hpp"
#include "rest/schema_registry.hpp"
#include "db/sql_text.hpp"

namespace pradelo::server::rest {

using db::qualified;
using db::quotedName;
using db::SqlText;

struct Paging {
    std::optional<std::int64_t> limit;
    std::int64_t offset = 0;
};

class SelectBuilder {
public:
    // The main table's alias in every statement built here.
    static constexpr const char* rootAlias = "t0";

    SelectBuilder(const SchemaRegistry& registry, const CallerRights& rights, const Query& query);

    // The rows the request names: the caller's access for `operation`, the filters and,
    // for reads, the `!inner` embeds.
    SqlText requestCondition(const Table& table, Operation operation);
    // The rows with these keys (see db::dialect::rowKey) which the caller may read.
    SqlText rowKeyCondition(const Table& table, const std::vector<std::int64_t>& rowKeys);

    // One row: the JSON array of the selected rows meeting `condition`, and their number.
    SqlText rowsJson(const Table& table, const SqlText& condition, const Paging& paging);
    SqlText count(const Table& table, const SqlText& condition) const;
    SqlText rowKeys(const Table& table, const SqlText& condition) const;

    // Filters or order on an embed the select does not have answer PGRST108.
    void requireKnownScopes() const;

private:
    struct Embed {
        Relation relation;
        std::string path;
    };

    SqlText objectJson(const Table& table, const std::string& alias, const std::vector<SelectItem>& items,
                       const std::string& path);
    SqlText embedJson(const Table& parent, const std::string& parentAlias, const SelectItem& item,
                      const std::string& parentPath);
    SqlText embedCondition(const std::string& parentAlias, const Embed& embed, const SelectItem& item,
                           const std::string& childAlias);
    SqlText innerEmbeds(const Table& table, const std::string& alias, const std::vector<SelectItem>& items,
                        const std::string& path);
    SqlText scopeFilters(const Table& table, const std::string& alias, const std::string& path);
    std::string orderClause(const Table& table, const std::string& alias, const std::string& path);
    Embed resolve(const Table& parent, const SelectItem& item, const std::string& parentPath) const;
    const Scope* scope(const std::string& path);
    std::string nextAlias() { return "t" + std::to_string(++aliasCount_); }

    const SchemaRegistry& registry_;
    const CallerRights& rights_;
    const Query& query_;
    int aliasCount_ = 0;
    std::set<std::string> usedScopes_;
};

}  // namespace pradelo::server::rest
