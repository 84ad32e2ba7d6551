/*
 * Checks the list of access rules against the schema that the embedded migrations really produce.
 * The comparison runs both ways: a table in the database needs a rule, and the tables and columns
 * that a rule names must exist. Each of these two tests builds its own schema map through
 * migratedSchema(), so they share no state. The last test needs no database and checks the lookup
 * by table name alone.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "access/table_rules.hpp"
#include "db/database.hpp"
#include "db/migrations.hpp"
#include "test_support.hpp"

using namespace pradelo::server;
using access::TableKind;
using pradelo::server::testing::TemporaryDir;

namespace {

struct ColumnInfo {
    bool notNull = false;
};
using Schema = std::map<std::string, std::map<std::string, ColumnInfo>>;

// Tables and columns of a freshly migrated database.
Schema migratedSchema() {
    // Declared before the database so that it is destroyed after it: the database object is gone
    // before its folder is removed.
    TemporaryDir dir;
    db::Database database((dir.path() / "rules.db").string());
    db::runMigrations(database, db::embeddedMigrations());
    Schema schema;
    for (const auto& table : database.query("SELECT name FROM sqlite_master WHERE type = 'table'")) {
        const auto& name = std::get<std::string>(table.front());
        for (const auto& column : database.query("SELECT name, \"notnull\" FROM pragma_table_info(?)", {name})) {
            schema[name][std::get<std::string>(column[0])].notNull = std::get<std::int64_t>(column[1]) != 0;
        }
    }
    return schema;
}

bool isClinicKind(TableKind kind) {
    return kind == TableKind::clinicRows || kind == TableKind::clinicAdminRows || kind == TableKind::clinicOrBaseRows;
}

}  // namespace

// Accounts tables belong to the sign-in service and are never reachable, listed or not.
TEST(TableRules, EveryTableOfTheSchemaHasARule) {
    for (const auto& [table, columns] : migratedSchema()) {
        // rfind with position 0 is a prefix test. SQLite keeps internal tables such as
        // sqlite_sequence in sqlite_master too.
        if (table.rfind("auth_", 0) == 0 || table.rfind("sqlite_", 0) == 0) continue;
        EXPECT_NE(access::findTableRule(table), nullptr) << table << " has no access rule";
    }
}

TEST(TableRules, EveryRuleNamesWhatTheSchemaHas) {
    const auto schema = migratedSchema();
    const auto has = [&](std::string_view table, std::string_view column) {
        const auto found = schema.find(std::string(table));
        return found != schema.end() && found->second.count(std::string(column)) > 0;
    };
    for (const auto& rule : access::tableRules()) {
        SCOPED_TRACE(std::string(rule.table));
        ASSERT_TRUE(schema.count(std::string(rule.table)));
        if (rule.kind == TableKind::ownRows) {
            EXPECT_TRUE(has(rule.table, rule.ownerColumn));
        }
        if (rule.kind == TableKind::childRows) {
            EXPECT_TRUE(has(rule.table, rule.parentColumn));
            EXPECT_TRUE(has(rule.parentTable, "id"));
        }
        // A link row joins two parents, and both parent tables must carry a clinic_id of their
        // own.
        if (rule.kind == TableKind::linkRows) {
            EXPECT_TRUE(has(rule.table, rule.parentColumn));
            EXPECT_TRUE(has(rule.parentTable, "clinic_id"));
            EXPECT_TRUE(has(rule.table, rule.otherParentColumn));
            EXPECT_TRUE(has(rule.otherParentTable, "clinic_id"));
        }
        if (isClinicKind(rule.kind) && rule.table != "clinics") {
            // ASSERT rather than EXPECT, because the at() calls below would throw if the table or
            // column were absent.
            ASSERT_TRUE(has(rule.table, "clinic_id"));
            // A base row has no clinic; every other clinic table must name one.
            EXPECT_EQ(schema.at(std::string(rule.table)).at("clinic_id").notNull, rule.kind != TableKind::clinicOrBaseRows);
        }
        if (!rule.sharedColumn.empty()) {
            EXPECT_TRUE(has(rule.table, rule.sharedColumn));
        }
        for (const auto column : rule.serverColumns) EXPECT_TRUE(has(rule.table, column)) << column;
    }
}

TEST(TableRules, LookupFindsListedTablesOnly) {
    // For unlisted names the kind is only a filler, since it is compared only when a rule was
    // found. "patient" is one letter short of "patients" and must not match.
    const struct {
        const char* table;
        bool listed;
        TableKind kind;
    } cases[] = {
        {"patients", true, TableKind::clinicRows},
        {"foods", true, TableKind::clinicOrBaseRows},
        {"menu_items", true, TableKind::childRows},
        {"web_device_codes", true, TableKind::procedureOnly},
        {"auth_users", false, TableKind::procedureOnly},
        {"patient", false, TableKind::procedureOnly},
        {"", false, TableKind::procedureOnly},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        const auto* rule = access::findTableRule(c.table);
        ASSERT_EQ(rule != nullptr, c.listed);
        if (rule) {
            EXPECT_EQ(rule->kind, c.kind);
        }
    }
}
