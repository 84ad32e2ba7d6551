#pragma once
// What the REST engine may name: tables, columns with their types, keys and the relations
// along foreign keys, read once from the live database, plus each table's access rule.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "access/table_rules.hpp"
#include "db/database.hpp"

namespace pradelo::server::rest {

enum class ColumnType { text, uuid, integer, numeric, boolean, date, timestamp, json };

struct Column {
    std::string name;
    ColumnType type = ColumnType::text;
    bool notNull = false;
    bool hasDefault = false;
};

struct ForeignKey {
    std::string name;  // as PostgreSQL would name it: <table>_<column>_fkey
    std::vector<std::string> columns;
    std::string foreignTable;
    std::vector<std::string> foreignColumns;
};

// The table's entry of the access list (see access/table_rules.hpp).
struct Rule {
    access::TableKind kind = access::TableKind::procedureOnly;
    std::string ownerColumn;
    std::string parentTable;
    std::string parentColumn;
    bool clinicMatesRead = false;
    std::string sharedColumn;
    bool foodEditorsRead = false;
    std::vector<std::string> serverColumns;
    std::vector<std::string> callerColumns;
    std::string callerNameColumn;
    bool procedureWrites = false;
    std::string pendingColumn;
    bool clinicFixed = false;
    std::string otherParentTable;
    std::string otherParentColumn;
    bool baseWritesFoodEditorsOnly = false;
    std::string reviewedColumn;
};

struct Table {
    std::string name;
    std::vector<Column> columns;
    std::vector<std::string> primaryKey;
    std::vector<ForeignKey> foreignKeys;
    Rule rule;

    const Column* column(std::string_view columnName) const;
    bool hasColumn(std::string_view columnName) const { return column(columnName) != nullptr; }
    // The column that names the row's clinic, or empty when the table has none.
    std::string clinicColumn() const;
};

// A way to embed `target` rows in `source` rows: the source's columns equal the target's.
struct Relation {
    const Table* target = nullptr;
    bool toMany = false;
    std::vector<std::string> sourceColumns;
    std::vector<std::string> targetColumns;
    std::string foreignKeyName;
};

class SchemaRegistry {
public:
    using RuleLookup = std::function<const access::TableRule*(std::string_view)>;

    // Reads the tables of `database`; a table without a rule, or one only procedures touch,
    // is not reachable by REST.
    static SchemaRegistry load(db::Database& database, const RuleLookup& rules = access::findTableRule);

    // A table REST may touch, or nothing.
    const Table* table(std::string_view name) const;
    // Any table of the database (access checks look at tables REST cannot reach).
    const Table* anyTable(std::string_view name) const;
    // Relations from `source` to reachable tables matching `name` (a table name, or a
    // foreign-key column of `source`), narrowed by `hint` (foreign-key name or column).
    std::vector<Relation> relations(const Table& source, std::string_view name, std::string_view hint) const;

private:
    std::map<std::string, Table, std::less<>> tables_;
};

}  // namespace pradelo::server::rest
