/*
 * Checks how loadSeedData brings a folder of JSON-lines files into the database, and above all
 * what it does when it runs again. The fixture prepares a migrated database holding one clinic's
 * own food and a folder with two shipped tables. Tests load once, change the files, the rows or
 * both, load again, and compare the returned report with the stored rows. Together they fix the
 * rules of a merge between the content shipped before, the content shipped now and the row as it
 * stands. A refused file must leave nothing behind, not even rows from the good files beside it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "db/database.hpp"
#include "db/migrations.hpp"
#include "seed/seed_loader.hpp"
#include "test_support.hpp"

using namespace pradelo::server;
using seed::loadSeedData;
using seed::SeedError;
using pradelo::server::testing::TemporaryDir;

namespace {

// The empty line between the rows must not count as a row or an error. f2 leaves out countries and
// active, so the column defaults show in the expected text as [] and 1.
const char* const shippedFoods =
    R"({"id": "f1", "name": "Arroz, branco, cozido", "kind": "alimento", "food_table": "taco", "countries": ["BR"], "active": true})"
    "\n\n"
    R"({"id": "f2", "name": "Frango, peito, cozido", "kind": "alimento", "food_table": "taco"})"
    "\n";
// One amount has a fraction and the other is whole, which foods() prints differently: 2.500000 and
// 32.
const char* const shippedNutrients =
    R"({"food_id": "f1", "nutrient_code": "proteina", "amount_per_100g": 2.5})"
    "\n"
    R"({"food_id": "f2", "nutrient_code": "proteina", "amount_per_100g": 32})"
    "\n";

class SeedLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        db::runMigrations(database, db::embeddedMigrations());
        database.execute("INSERT INTO clinics (id, name) VALUES ('c1', 'Clínica')");
        // A food owned by a clinic, with no nutrient row. It stands for data that loading must
        // leave alone, and it is the one line foods() prints when nothing was loaded.
        database.execute("INSERT INTO foods (id, clinic_id, name) VALUES ('own', 'c1', 'Ração da casa')");
        // The part of the file name after the number is the table; the refused 030_racas.jsonl is
        // reported as 'racas'. Foods have the lower number, and the nutrient rows refer to their
        // ids.
        write("010_foods.jsonl", shippedFoods);
        write("020_food_nutrients.jsonl", shippedNutrients);
        // Must be passed over: the first load reports 2 files, not 3.
        write("README.md", "not a seed file");
    }

    // Replaces a file of the same name, which is how tests ship a new version. The stream is a
    // temporary, closed at the end of the statement, so the content is written out before the next
    // load reads it.
    void write(const std::string& name, const std::string& content) { std::ofstream(seedDir / name) << content; }

    // Puts the foods into one text that a test can compare whole. Sorting by id keeps it stable,
    // and the left join keeps foods without nutrients, with '-' for the amount. A food with two
    // nutrients would take two lines.
    std::string foods() {
        std::string text;
        for (const auto& row : database.query(
                 "SELECT f.id, coalesce(f.clinic_id, '-'), f.name, f.countries, f.active, coalesce(n.amount_per_100g, '-') "
                 "FROM foods f LEFT JOIN food_nutrients n ON n.food_id = f.id ORDER BY f.id")) {
            for (const auto& value : row) {
                // A value holds one type at a time, so at most one of these three lines adds text;
                // NULL would leave an empty field before the bar. to_string writes a double with
                // six decimals, so 2.5 becomes 2.500000.
                if (const auto* s = std::get_if<std::string>(&value)) text += *s;
                if (const auto* i = std::get_if<std::int64_t>(&value)) text += std::to_string(*i);
                if (const auto* d = std::get_if<double>(&value)) text += std::to_string(*d);
                text += "|";
            }
            text += "\n";
        }
        return text;
    }

    TemporaryDir dir;
    // Built from dir, so it must stay declared after it. The folder is created here because
    // opening an output file does not create its parent folder.
    std::filesystem::path seedDir = [this] {
        std::filesystem::create_directories(dir.path() / "seed");
        return dir.path() / "seed";
    }();
    db::Database database{(dir.path() / "seed.db").string()};
};

}  // namespace

TEST_F(SeedLoaderTest, ASecondRunChangesNothing) {
    const auto first = loadSeedData(database, seedDir);
    EXPECT_EQ(first.files, 2);
    // Two foods and two nutrient rows.
    EXPECT_EQ(first.inserted, 4);
    const std::string loaded = foods();
    EXPECT_EQ(loaded,
              "f1|-|Arroz, branco, cozido|[\"BR\"]|1|2.500000|\n"
              "f2|-|Frango, peito, cozido|[]|1|32|\n"
              "own|c1|Ração da casa|[]|1|-|\n");
    const auto second = loadSeedData(database, seedDir);
    // A row written again without need would count as updated, even if its values came out the
    // same.
    EXPECT_EQ(second.inserted + second.updated, 0);
    EXPECT_EQ(second.unchanged, 4);
    EXPECT_EQ(foods(), loaded);
}

// Whether a row is written depends on its shipped content having changed since the last load, not
// on the stored row differing from the file.
TEST_F(SeedLoaderTest, AChangedShippedRowIsWrittenAgainAndOnlyThatOne) {
    loadSeedData(database, seedDir);
    // A food editor's later change of a row whose shipped content did not change survives a restart.
    database.execute("UPDATE foods SET name = 'Frango (editado)' WHERE id = 'f2'");
    // Swaps the six letters of "branco", which occurs in f1's line alone, for "integral"; f2's
    // line stays as it was.
    write("010_foods.jsonl", std::string(shippedFoods).replace(std::string(shippedFoods).find("branco"), 6, "integral"));
    const auto report = loadSeedData(database, seedDir);
    EXPECT_EQ(report.updated, 1);
    // f2 and both nutrient rows. f2 counts as unchanged although its stored name was edited,
    // because its shipped line is the same.
    EXPECT_EQ(report.unchanged, 3);
    EXPECT_EQ(database.query("SELECT name FROM foods WHERE id = 'f1'").front().front(), db::Value(std::string("Arroz, integral, cozido")));
    EXPECT_EQ(database.query("SELECT name FROM foods WHERE id = 'f2'").front().front(), db::Value(std::string("Frango (editado)")));
}

TEST_F(SeedLoaderTest, ANewShipmentMergesWithEditorsChangesThreeWays) {
    loadSeedData(database, seedDir);
    // An editor corrects f1's name and deletes f2.
    database.execute("UPDATE foods SET name = 'Arroz (corrigido)' WHERE id = 'f1'");
    // Goes first so that no nutrient row is left pointing at a deleted food.
    database.execute("DELETE FROM food_nutrients WHERE food_id = 'f2'");
    database.execute("DELETE FROM foods WHERE id = 'f2'");
    // Rewrites the foods file and loads the folder. f2 now ships as "grelhado", a changed line for
    // a row the editor deleted, which is what makes keeping the deletion a real decision. The
    // countries go in as raw JSON, without quotes around them.
    const auto ship = [&](const std::string& riceName, const std::string& countries) {
        write("010_foods.jsonl", R"({"id": "f1", "name": ")" + riceName + R"(", "kind": "alimento", "food_table": "taco", "countries": )" +
                                     countries + R"(, "active": true})" "\n" R"({"id": "f2", "name": "Frango, peito, grelhado", "kind": "alimento", "food_table": "taco"})");
        return loadSeedData(database, seedDir);
    };
    const auto name = [&] { return std::get<std::string>(database.query("SELECT name FROM foods WHERE id = 'f1'").front().front()); };
    const auto conflicts = [&] { return database.query("SELECT column_name, shipped_value, kept_value FROM seed_conflicts"); };

    // a column nobody edited follows the shipment; the edited one and the deleted row stay as the editor left them
    const auto untouched = ship("Arroz, branco, cozido", R"(["BR", "AR"])");
    EXPECT_EQ(name(), "Arroz (corrigido)");
    EXPECT_EQ(database.query("SELECT countries FROM foods WHERE id = 'f1'").front().front(), db::Value(std::string(R"(["BR","AR"])")));
    EXPECT_TRUE(database.query("SELECT 1 FROM foods WHERE id = 'f2'").empty());
    EXPECT_EQ(untouched.keptDeleted, 1);
    EXPECT_TRUE(untouched.conflicts.empty());

    // the shipment changes the edited column too: the edit is kept and the disagreement reported
    const auto disputed = ship("Arroz, branco, cozido (TACO)", R"(["BR", "AR"])");
    EXPECT_EQ(name(), "Arroz (corrigido)");
    ASSERT_EQ(disputed.conflicts.size(), 1u);
    EXPECT_NE(disputed.conflicts.front().find("coluna name"), std::string::npos) << disputed.conflicts.front();
    ASSERT_EQ(conflicts().size(), 1u);
    // Both values are kept as JSON text, hence the quotes inside them. The x delimiter is needed
    // because the text itself contains )", which would end a plain raw string.
    EXPECT_EQ(conflicts().front(), (db::Row{std::string("name"), std::string(R"x("Arroz, branco, cozido (TACO)")x"),
                                            std::string(R"x("Arroz (corrigido)")x")}));

    // a later shipment that agrees with the editor settles it
    ship("Arroz (corrigido)", R"(["BR", "AR"])");
    EXPECT_TRUE(conflicts().empty());
}

TEST_F(SeedLoaderTest, NeverDeletesOrOverwritesAClinicRow) {
    write("010_foods.jsonl", R"({"id": "own", "name": "Arroz da base", "kind": "alimento"})");
    // Emptied because the nutrient rows name f1 and f2, which this shipment no longer brings.
    write("020_food_nutrients.jsonl", "");
    const auto report = loadSeedData(database, seedDir);
    EXPECT_EQ(report.skipped, 1);
    EXPECT_EQ(foods(), "own|c1|Ração da casa|[]|1|-|\n");
}

TEST_F(SeedLoaderTest, RefusesBadFilesAndLeavesTheDatabaseAsItWas) {
    // Each case adds one bad file beside the two good ones. The constraint case has a good first
    // row, so the failure comes after work has begun.
    const struct {
        const char* name;
        const char* file;
        const char* content;
        const char* message;
    } cases[] = {
        {"unknown column", "030_breeds.jsonl", R"({"id": "b1", "name": "SRD", "species": "cao", "cor": "preto"})", "030_breeds.jsonl, linha 1: a tabela breeds não tem a coluna 'cor'"},
        {"unknown table", "030_racas.jsonl", R"({"id": "b1"})", "'racas'"},
        {"accounts table", "030_auth_users.jsonl", R"({"id": "u1", "email": "a@b.c", "password_hash": "x"})", "'auth_users'"},
        {"clinic row", "030_breeds.jsonl", R"({"id": "b1", "clinic_id": "c1", "name": "SRD", "species": "cao"})", "clinic_id precisa ficar vazio"},
        {"missing key", "030_breeds.jsonl", R"({"name": "SRD", "species": "cao"})", "falta a chave 'id'"},
        {"not JSON", "030_breeds.jsonl", "{\"id\": \"b1\",", "linha 1: JSON inválido"},
        {"constraint", "030_breeds.jsonl", "{\"id\": \"b1\", \"name\": \"SRD\", \"species\": \"cao\"}\n{\"id\": \"b2\", \"name\": \"X\", \"species\": \"ave\"}", "breeds_species_check"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = seedDir / c.file;
        write(c.file, c.content);
        try {
            loadSeedData(database, seedDir);
            // Records the failure without leaving the test, so the file is still removed and the
            // remaining cases run. Just SeedError is caught, so a broken constraint must also
            // arrive as one.
            ADD_FAILURE() << "the bad file was accepted";
        } catch (const SeedError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
        // Otherwise a file such as 030_racas.jsonl would stay and be the cause of the next cases'
        // errors.
        std::filesystem::remove(path);
        // f1 and f2 are missing although their files are good: the load takes effect as a whole or
        // not at all. The loader's own seed_rows table must be empty too.
        EXPECT_EQ(foods(), "own|c1|Ração da casa|[]|1|-|\n");
        EXPECT_EQ(database.query("SELECT count(*) FROM seed_rows").front().front(), db::Value(std::int64_t{0}));
    }
}

// A folder that does not exist gives an empty report, not an error.
TEST_F(SeedLoaderTest, AMissingFolderLoadsNothing) {
    EXPECT_EQ(loadSeedData(database, dir.path() / "nowhere").files, 0);
}
