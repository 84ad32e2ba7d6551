#include <gtest/gtest.h>

#include "db/database.hpp"
#include "db/identity_cache.hpp"
#include "rest_fixture.hpp"

using pradelo::server::testing::RestFixture;

namespace {

// Each change is written through another connection of the process (as another request's
// would be) after the caller's rights were read once and kept; the very next call must see it.
struct ChangeCase {
    const char* name;
    const char* who;
    const char* method;
    const char* target;
    const char* body;
    const char* change;
    int statusBefore;
    int statusAfter;
    int rowsBefore;  // rows answered (return=representation); -1 when not counted
    int rowsAfter;
};

const ChangeCase changeCases[] = {
    {"veterinario demoted to auxiliar", "vetA", "POST", "patients", R"({"clinic_id":"A","name":"Novo"})",
     "UPDATE clinic_members SET role = 'auxiliar' WHERE user_id = 'vetA'", 201, 403, -1, -1},
    {"auxiliar removed from the clinic", "auxA", "GET", "patients?id=eq.00000000-0000-4000-8000-0000000000a1", "",
     "DELETE FROM clinic_members WHERE user_id = 'auxA'", 200, 200, 1, 0},
    {"admin of B made member of A", "adminB", "GET", "patients?id=eq.00000000-0000-4000-8000-0000000000a1", "",
     "INSERT INTO clinic_members VALUES ('A', 'adminB', 'auxiliar')", 200, 200, 0, 1},
    {"food editor removed", "editor", "PATCH", "foods?id=eq.f1", R"({"kcal":131})",
     "DELETE FROM food_editors WHERE user_id = 'editor'", 200, 200, 1, 0},
    {"platform operator removed", "operator", "POST", "breeds", R"({"id":77,"name":"Nova"})",
     "DELETE FROM platform_admins WHERE user_id = 'operator'", 201, 403, -1, -1},
};

TEST(IdentityCache, AChangedRightIsSeenByTheNextRequest) {
    for (const auto& c : changeCases) {
        SCOPED_TRACE(c.name);
        RestFixture fixture;
        const auto before = fixture.call(c.who, c.method, c.target, c.body, {{"Prefer", "return=representation"}});
        EXPECT_EQ(before.status, c.statusBefore) << before.text;
        if (c.rowsBefore >= 0) {
            EXPECT_EQ(before.body.size(), static_cast<std::size_t>(c.rowsBefore));
        }
        {
            pradelo::server::db::Database other(fixture.databasePath());
            other.execute(c.change);
        }
        const auto after = fixture.call(c.who, c.method, c.target, c.body, {{"Prefer", "return=representation"}});
        EXPECT_EQ(after.status, c.statusAfter) << after.text;
        if (c.rowsAfter >= 0) {
            EXPECT_EQ(after.body.size(), static_cast<std::size_t>(c.rowsAfter));
        }
    }
}

TEST(IdentityCache, KeepsValuesUntilAnIdentityTableChanges) {
    RestFixture fixture;
    pradelo::server::db::IdentityCache<int> cache;
    int reads = 0;
    const auto load = [&] { return std::optional(++reads); };
    EXPECT_EQ(cache.find("s", load), 1);
    EXPECT_EQ(cache.find("s", load), 1);
    // A table outside the identity list leaves the cache as it is; so does a rolled-back change
    // (and an update that changes nothing, which SQLite does not even commit).
    fixture.database().execute("UPDATE patients SET name = 'Rex' WHERE name = 'Rex'");
    {
        pradelo::server::db::Transaction transaction(fixture.database());
        fixture.database().execute("DELETE FROM clinic_members");
    }
    EXPECT_EQ(cache.find("s", load), 1);
    fixture.database().execute("UPDATE clinic_members SET role = 'veterinario' WHERE user_id = 'adminA'");
    EXPECT_EQ(cache.find("s", load), 2);
    // Nothing is kept for a key that has no value.
    const auto none = [&] { ++reads; return std::optional<int>(); };
    EXPECT_EQ(cache.find("gone", none), std::nullopt);
    EXPECT_EQ(cache.find("gone", none), std::nullopt);
    EXPECT_EQ(reads, 4);
}

}  // namespace
