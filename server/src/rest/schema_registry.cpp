/*
 * Builds an in-memory picture of the database's tables and answers lookups and join questions from
 * it. load lists the table names, reads the columns and keys of each, attaches the access rule,
 * then makes a second pass over foreign keys that name no target columns. Tables without a rule
 * stay in the map, hidden from table but visible to anyTable. relations follows foreign keys in
 * both directions and hands out pointers into the map, so the registry must outlive the Relation
 * values it returns.
 */
#include "rest/schema_registry.hpp"

#include <algorithm>
#include <cctype>

#include "db/dialect.hpp"

namespace pradelo::server::rest {

namespace {

// Declared types of the portable schema: UUID, TEXT, INTEGER, NUMERIC, BOOLEAN, DATE,
// TIMESTAMPTZ, JSONB (lists are JSON too).
ColumnType typeOf(std::string declared) {
    // The lambda takes unsigned char because std::toupper is undefined for negative values, which
    // a plain char can hold.
    std::transform(declared.begin(), declared.end(), declared.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    const auto has = [&](std::string_view part) { return declared.find(part) != std::string::npos; };
    // The first match wins, so the order counts: INTEGER[] ends as json because the list test
    // comes before INT. A type that matches nothing, such as VARCHAR(20) or an empty declaration,
    // falls through to text.
    if (has("BOOL")) return ColumnType::boolean;
    if (has("UUID")) return ColumnType::uuid;
    if (has("TIMESTAMP")) return ColumnType::timestamp;
    if (has("DATE")) return ColumnType::date;
    if (has("JSON") || declared.ends_with("[]")) return ColumnType::json;
    if (has("INT")) return ColumnType::integer;
    if (has("NUMERIC") || has("REAL") || has("DOUB") || has("FLOA") || has("DECIMAL")) return ColumnType::numeric;
    return ColumnType::text;
}

Table readTable(db::Database& database, const std::string& name) {
    Table table;
    table.name = name;
    std::vector<std::pair<std::int64_t, std::string>> keyParts;
    for (const auto& column : database.records(db::dialect::tableColumnsQuery(), {name})) {
        table.columns.push_back(
            Column{column.text("name"), typeOf(column.text("type")), column.flag("not_null"), column.flag("has_default")});
        const auto position = column.integer("key_position").value_or(0);
        if (position > 0) keyParts.emplace_back(position, column.text("name"));
    }
    // Key order can differ from the order in which the columns were read. Pairs sort by position
    // first, so (2, id) and (1, clinic_id) give the key clinic_id, id.
    std::sort(keyParts.begin(), keyParts.end());
    for (auto& [order, column] : keyParts) table.primaryKey.push_back(column);

    // A composite key comes as one record per column pair; grouping by id joins them, with columns
    // and foreignColumns parallel by index.
    std::map<std::int64_t, ForeignKey> keys;
    for (const auto& part : database.records(db::dialect::foreignKeysQuery(), {name})) {
        auto& key = keys[part.integer("id").value_or(0)];
        key.foreignTable = part.text("foreign_table");
        key.columns.push_back(part.text("from_column"));
        key.foreignColumns.push_back(part.text("to_column"));  // empty: the referenced primary key
    }
    for (auto& [id, key] : keys) {
        key.name = name;
        for (const auto& column : key.columns) key.name += "_" + column;
        key.name += "_fkey";
        table.foreignKeys.push_back(std::move(key));
    }
    return table;
}

// True when each column pair of small also occurs in large, with the same target and direction. If
// small pairs patient_id with id, and large also pairs clinic_id with clinic_id, the result is
// true; swapped, the clinic_id pair finds no match and it is false.
bool isSubset(const Relation& small, const Relation& large) {
    if (small.target != large.target || small.toMany != large.toMany) return false;
    for (std::size_t i = 0; i < small.sourceColumns.size(); ++i) {
        bool found = false;
        for (std::size_t j = 0; j < large.sourceColumns.size(); ++j) {
            found = found || (small.sourceColumns[i] == large.sourceColumns[j] &&
                              small.targetColumns[i] == large.targetColumns[j]);
        }
        if (!found) return false;
    }
    return true;
}

}  // namespace

const Column* Table::column(std::string_view columnName) const {
    for (const auto& candidate : columns) {
        if (candidate.name == columnName) return &candidate;
    }
    return nullptr;
}

// In clinics itself the row is the clinic, so its own id serves.
std::string Table::clinicColumn() const {
    if (hasColumn("clinic_id")) return "clinic_id";
    if (name == "clinics") return "id";
    return {};
}

SchemaRegistry SchemaRegistry::load(db::Database& database, const RuleLookup& rules) {
    SchemaRegistry registry;
    for (const auto& row : database.records(db::dialect::tableNamesQuery())) {
        const auto name = row.text("name");
        Table table = readTable(database, name);
        if (const auto* rule = rules(name)) {
            // Values are matched to Rule's members by position, so a member added there must take
            // the same place here. The string copies make the registry independent of the rule's
            // storage.
            table.rule = Rule{rule->kind,
                              std::string(rule->ownerColumn),
                              std::string(rule->parentTable),
                              std::string(rule->parentColumn),
                              rule->clinicMatesRead,
                              std::string(rule->sharedColumn),
                              rule->foodEditorsRead,
                              {rule->serverColumns.begin(), rule->serverColumns.end()},
                              {rule->callerColumns.begin(), rule->callerColumns.end()},
                              std::string(rule->callerNameColumn),
                              rule->procedureWrites,
                              std::string(rule->pendingColumn),
                              rule->clinicFixed,
                              std::string(rule->otherParentTable),
                              std::string(rule->otherParentColumn),
                              rule->baseWritesFoodEditorsOnly,
                              std::string(rule->reviewedColumn)};
        }
        registry.tables_.emplace(name, std::move(table));
    }
    // A foreign key that names no columns points at the referenced primary key.
    for (auto& [name, table] : registry.tables_) {
        // This has to wait until all tables are loaded, since a key may point at a table read
        // after its own.
        for (auto& key : table.foreignKeys) {
            const auto target = registry.tables_.find(key.foreignTable);
            if (target == registry.tables_.end()) continue;
            for (std::size_t i = 0; i < key.foreignColumns.size(); ++i) {
                if (key.foreignColumns[i].empty() && i < target->second.primaryKey.size()) {
                    key.foreignColumns[i] = target->second.primaryKey[i];
                }
            }
        }
    }
    return registry;
}

const Table* SchemaRegistry::anyTable(std::string_view name) const {
    const auto found = tables_.find(name);
    return found == tables_.end() ? nullptr : &found->second;
}

const Table* SchemaRegistry::table(std::string_view name) const {
    const auto* found = anyTable(name);
    if (!found || found->rule.kind == access::TableKind::procedureOnly) return nullptr;
    return found;
}

std::vector<Relation> SchemaRegistry::relations(const Table& source, std::string_view name, std::string_view hint) const {
    std::vector<Relation> found;
    const auto hinted = [&](const ForeignKey& key) {
        if (hint.empty() || key.name == hint) return true;
        return std::find(key.columns.begin(), key.columns.end(), hint) != key.columns.end();
    };
    // to-one: this table's foreign keys, by referenced table or by the key's own column
    for (const auto& key : source.foreignKeys) {
        // A column name selects only single-column keys: patient_id finds the key on patient_id
        // alone, not one on clinic_id and patient_id together.
        const bool byColumn = key.columns.size() == 1 && key.columns.front() == name;
        if (key.foreignTable != name && !byColumn) continue;
        const auto* target = table(key.foreignTable);
        if (!target || !hinted(key)) continue;
        found.push_back(Relation{target, false, key.columns, key.foreignColumns, key.name});
    }
    // to-many: the named table's foreign keys that point here
    if (const auto* target = table(name)) {
        for (const auto& key : target->foreignKeys) {
            if (key.foreignTable != source.name || !hinted(key)) continue;
            // Source and target columns swap here, because the key belongs to the other table. A
            // table that refers to itself is found by both loops under its own name, and both
            // directions are kept, as isSubset tells them apart.
            found.push_back(Relation{target, true, key.foreignColumns, key.columns, key.name});
        }
    }
    // A composite key (clinic_id, patient_id) beside the plain patient_id key joins the same
    // rows: keep the wider one instead of calling the embed ambiguous.
    std::vector<Relation> kept;
    for (std::size_t i = 0; i < found.size(); ++i) {
        bool covered = false;
        for (std::size_t j = 0; j < found.size(); ++j) {
            if (i == j || !isSubset(found[i], found[j])) continue;
            const bool strictlyWider = found[j].sourceColumns.size() > found[i].sourceColumns.size();
            // Of two relations with the same pairs only the earlier stays; without the j < i test
            // each would cover the other and both would vanish.
            covered = covered || strictlyWider || (j < i && found[j].sourceColumns.size() == found[i].sourceColumns.size());
        }
        if (!covered) kept.push_back(found[i]);
    }
    return kept;
}

}  // namespace pradelo::server::rest
