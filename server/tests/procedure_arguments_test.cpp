/*
 * Exercises how procedure arguments are read from JSON, how database rows are read by column name,
 * and how lists are bound into SQL. Refusals are compared as one string of code and message, so a
 * change in either is noticed. The database tests each work on a fresh file.
 */
#include <gtest/gtest.h>

#include <functional>

#include "db/database.hpp"
#include "db/dialect.hpp"
#include "http/api_error.hpp"
#include "procedures/arguments.hpp"
#include "test_support.hpp"

using pradelo::server::db::Database;
using pradelo::server::db::SqlText;
using pradelo::server::http::ApiError;
using pradelo::server::procedures::Arguments;
using pradelo::server::testing::TemporaryDir;
using Json = nlohmann::json;

namespace {

// The refusal's code and message, or "" when the read succeeds.
std::string refusalOf(const std::function<void()>& read) {
    // Only an ApiError is turned into text; another exception escapes and fails the test.
    try {
        read();
    } catch (const ApiError& error) {
        EXPECT_EQ(static_cast<unsigned>(error.status), 400u);
        return error.code + " " + error.message;
    }
    return {};
}

}  // namespace

TEST(ProcedureArguments, ReadsAndRefusesByNameWithBounds) {
    // One entry for each kind of value, plus edge cases: padded and blank text, an explicit null,
    // a number far beyond the bounds, and a text of 201 characters, one more than the limit used
    // below.
    const Json input = {{"name", "  Clínica Sol  "}, {"blank", "   "}, {"number", 12.5}, {"whole", 7}, {"big", 1e300},
                        {"id", "0A1B2C3D-0000-4000-8000-0000000000A1"}, {"not_id", "0a1b2c3d"}, {"flag", true},
                        {"object", {{"k", 1}}}, {"list", {1, 2, 3}}, {"nothing", nullptr}, {"long", std::string(201, 'x')}};
    const Arguments args(input);
    // The surrounding spaces are trimmed before the value is returned.
    EXPECT_EQ(args.text("name", 200), "Clínica Sol");
    // Blank, null and absent all read as no value, so a procedure need not tell them apart.
    EXPECT_EQ(args.optionalText("blank", 200), std::nullopt);
    EXPECT_EQ(args.optionalText("nothing", 200), std::nullopt);
    EXPECT_EQ(args.optionalText("absent", 200), std::nullopt);
    // The identifier comes back in lower case, so it compares equal however the client wrote it.
    EXPECT_EQ(args.uuid("id"), "0a1b2c3d-0000-4000-8000-0000000000a1");
    EXPECT_EQ(args.number("number", 0, 100), 12.5);
    EXPECT_EQ(args.integer("whole", 1, 10), 7);
    EXPECT_TRUE(args.flag("flag"));
    // An absent flag is false, not a refusal.
    EXPECT_FALSE(args.flag("absent"));
    EXPECT_EQ(args.object("object").at("k"), 1);
    EXPECT_EQ(args.list("list", 3).size(), 3u);

    // Each read runs later, inside refusalOf, and uses args by reference. The type is judged
    // before the range: 12.5 is refused as not whole although it lies between 0 and 100, and 7 is
    // whole but below 8. The bound 1e6 must be printed as 1000000, without an exponent.
    const std::vector<std::pair<std::function<void()>, std::string>> refusals = {
        {[&] { args.text("absent", 10); }, "22023 Falta o argumento absent."},
        {[&] { args.text("blank", 10); }, "22023 Falta o argumento blank."},
        {[&] { args.text("number", 10); }, "22023 O argumento number precisa ser um texto."},
        {[&] { args.text("long", 200); }, "22001 O argumento long passa de 200 caracteres."},
        {[&] { args.uuid("not_id"); }, "22023 O argumento not_id precisa ser um identificador (UUID)."},
        {[&] { args.number("name", 0, 1); }, "22023 O argumento name precisa ser um número."},
        {[&] { args.number("number", 0, 10); }, "22003 O argumento number precisa estar entre 0 e 10."},
        {[&] { args.number("big", 0, 1e6); }, "22003 O argumento big precisa estar entre 0 e 1000000."},
        {[&] { args.integer("number", 0, 100); }, "22023 O argumento number precisa ser um número inteiro."},
        {[&] { args.integer("whole", 8, 9); }, "22003 O argumento whole precisa estar entre 8 e 9."},
        {[&] { args.flag("name"); }, "22023 O argumento name precisa ser verdadeiro ou falso."},
        {[&] { args.object("list"); }, "22023 O argumento list precisa ser um objeto."},
        {[&] { args.list("list", 2); }, "54000 O argumento list passa de 2 itens."},
    };
    for (const auto& [read, expected] : refusals) EXPECT_EQ(refusalOf(read), expected);
}

TEST(DatabaseRecords, ReadByColumnNameAndRefuseUnknownNames) {
    const TemporaryDir dir;
    Database database((dir.path() / "t.db").string());
    database.execute("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, weight REAL, active INTEGER)");
    // The second row holds the NULLs and the zero that the optional, null and flag reads need.
    database.execute("INSERT INTO t VALUES (1, 'Mel', 4.5, 1), (2, NULL, NULL, 0)");
    const auto rows = database.records("SELECT id, name AS pet, weight, active FROM t ORDER BY id");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].text("pet"), "Mel");
    EXPECT_EQ(rows[0].number("weight"), 4.5);
    EXPECT_EQ(rows[0].integer("id"), 1);
    EXPECT_TRUE(rows[0].flag("active"));
    EXPECT_EQ(rows[1].optionalText("pet"), std::nullopt);
    EXPECT_TRUE(rows[1].isNull("weight"));
    EXPECT_FALSE(rows[1].flag("active"));
    // Columns answer to the name in the result, so the alias pet hides the table's own name.
    EXPECT_THROW(rows[0].text("name"), std::out_of_range);  // selected under another name
}

TEST(DatabaseDialect, ListsAndRowKeysBindAsOneValue) {
    const TemporaryDir dir;
    Database database((dir.path() / "t.db").string());
    database.execute("CREATE TABLE t (code TEXT)");
    // The doubled quote is SQL's way to write it's, a value that would break the statement if it
    // were pasted in unbound.
    database.execute("INSERT INTO t VALUES ('a'), ('b'), ('c'), ('it''s')");
    SqlText sql;
    sql << "SELECT code FROM t WHERE ";
    // The whole JSON array travels as a single parameter, so the three items need one placeholder;
    // zz matches no row and adds none.
    pradelo::server::db::dialect::inJsonList(sql, "code", R"(["b","it's","zz"])");
    sql << " ORDER BY code";
    const auto rows = database.records(sql.text, sql.parameters);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].text("code"), "b");
    EXPECT_EQ(rows[1].text("code"), "it's");
    EXPECT_EQ(sql.parameters.size(), 1u);

    SqlText byKey;
    byKey << "SELECT code FROM t AS r WHERE ";
    // The table declares no key of its own, so SQLite numbers the rows from 1 in the order of
    // insertion: 1 is a and 3 is c.
    pradelo::server::db::dialect::rowKeyIn(byKey, "r", {1, 3});
    byKey << " ORDER BY code";
    const auto keyed = database.records(byKey.text, byKey.parameters);
    ASSERT_EQ(keyed.size(), 2u);
    EXPECT_EQ(keyed[1].text("code"), "c");
}
