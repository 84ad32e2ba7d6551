#include "rest/schema_registry.hpp"

#include <algorithm>
#include <cctype>

namespace pradelo::server::rest {

namespace {

std::string text(const db::Value& value) {
    if (const auto* s = std::get_if<std::string>(&value)) return *s;
    if (const auto* i = std::get_if<std::int64_t>(&value)) return std::to_string(*i);
    return {};
}

std::int64_t integer(const db::Value& value) {
    if (const auto* i = std::get_if<std::int64_t>(&value)) return *i;
    return 0;
}

// Declared types of the portable schema: UUID, TEXT, INTEGER, NUMERIC, BOOLEAN, DATE,
// TIMESTAMPTZ, JSONB (lists are JSON too).
ColumnType typeOf(std::string declared) {
    std::transform(declared.begin(), declared.end(), declared.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    const auto has = [&](std::string_view part) { return declared.find(part) != std::string::npos; };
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
    for (const auto& row : database.query(
             "SELECT name, type, \"notnull\", dflt_value IS NOT NULL, pk FROM pragma_table_info(?) ORDER BY cid", {name})) {
        table.columns.push_back(Column{text(row[0]), typeOf(text(row[1])), integer(row[2]) != 0, integer(row[3]) != 0});
        if (integer(row[4]) > 0) keyParts.emplace_back(integer(row[4]), text(row[0]));
    }
    std::sort(keyParts.begin(), keyParts.end());
    for (auto& [order, column] : keyParts) table.primaryKey.push_back(column);

    std::map<std::int64_t, ForeignKey> keys;
    for (const auto& row : database.query(
             "SELECT id, \"table\", \"from\", \"to\" FROM pragma_foreign_key_list(?) ORDER BY id, seq", {name})) {
        auto& key = keys[integer(row[0])];
        key.foreignTable = text(row[1]);
        key.columns.push_back(text(row[2]));
        key.foreignColumns.push_back(text(row[3]));  // empty: the referenced primary key
    }
    for (auto& [id, key] : keys) {
        key.name = name;
        for (const auto& column : key.columns) key.name += "_" + column;
        key.name += "_fkey";
        table.foreignKeys.push_back(std::move(key));
    }
    return table;
}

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

std::string Table::clinicColumn() const {
    if (hasColumn("clinic_id")) return "clinic_id";
    if (name == "clinics") return "id";
    return {};
}

SchemaRegistry SchemaRegistry::load(db::Database& database, const RuleLookup& rules) {
    SchemaRegistry registry;
    for (const auto& row : database.query(
             "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'")) {
        const auto name = text(row[0]);
        Table table = readTable(database, name);
        if (const auto* rule = rules(name)) {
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
                              rule->procedureWrites};
        }
        registry.tables_.emplace(name, std::move(table));
    }
    // A foreign key that names no columns points at the referenced primary key.
    for (auto& [name, table] : registry.tables_) {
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
            covered = covered || strictlyWider || (j < i && found[j].sourceColumns.size() == found[i].sourceColumns.size());
        }
        if (!covered) kept.push_back(found[i]);
    }
    return kept;
}

}  // namespace pradelo::server::rest
