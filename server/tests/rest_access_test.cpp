#include <gtest/gtest.h>

#include "rest_fixture.hpp"

using pradelo::server::testing::RestFixture;

namespace {

constexpr const char* representation = "return=representation";

struct AccessCase {
    const char* who;
    const char* method;
    const char* target;
    const char* body;
    int status;
    int rows;  // rows answered (reads) or written (writes, read back)
};

// Clinic A: adminA, vetA, auxA (auxiliar). Clinic B: adminB. 00000000-0000-4000-8000-0000000000a1, 00000000-0000-4000-8000-0000000000a2 and f2 are A's; 00000000-0000-4000-8000-0000000000a4 and f3
// are B's; f1 is a shared base food; editor edits base foods; operator runs the platform.
const AccessCase accessCases[] = {
    // clinic rows: members read, admin and veterinario write, auxiliar and strangers do not
    {"adminA", "GET", "patients?id=eq.00000000-0000-4000-8000-0000000000a1", "", 200, 1},
    {"auxA", "GET", "patients?id=eq.00000000-0000-4000-8000-0000000000a1", "", 200, 1},
    {"adminB", "GET", "patients?id=eq.00000000-0000-4000-8000-0000000000a1", "", 200, 0},
    {"editor", "GET", "patients?id=eq.00000000-0000-4000-8000-0000000000a1", "", 200, 0},
    {"anon", "GET", "patients?id=eq.00000000-0000-4000-8000-0000000000a1", "", 200, 0},
    {"vetA", "GET", "patients?id=eq.00000000-0000-4000-8000-0000000000a4", "", 200, 0},
    {"adminA", "POST", "patients", R"({"clinic_id":"A","name":"Novo"})", 201, 1},
    {"vetA", "POST", "patients", R"({"clinic_id":"A","name":"Novo"})", 201, 1},
    {"auxA", "POST", "patients", R"({"clinic_id":"A","name":"Novo"})", 403, -1},
    {"adminB", "POST", "patients", R"({"clinic_id":"A","name":"Novo"})", 403, -1},
    {"vetA", "POST", "patients", R"({"clinic_id":"B","name":"Novo"})", 403, -1},
    {"vetA", "POST", "patients", R"([{"clinic_id":"A","name":"Um"},{"clinic_id":"B","name":"Dois"}])", 403, -1},
    {"anon", "POST", "patients", R"({"clinic_id":"A","name":"Novo"})", 401, -1},
    {"vetA", "PATCH", "patients?id=eq.00000000-0000-4000-8000-0000000000a1", R"({"name":"X"})", 200, 1},
    {"auxA", "PATCH", "patients?id=eq.00000000-0000-4000-8000-0000000000a1", R"({"name":"X"})", 200, 0},
    {"adminB", "PATCH", "patients?id=eq.00000000-0000-4000-8000-0000000000a1", R"({"name":"X"})", 200, 0},
    {"anon", "PATCH", "patients?id=eq.00000000-0000-4000-8000-0000000000a1", R"({"name":"X"})", 200, 0},
    {"vetA", "PATCH", "patients?id=eq.00000000-0000-4000-8000-0000000000a2", R"({"clinic_id":"B"})", 403, -1},
    {"adminA", "DELETE", "patients?id=eq.00000000-0000-4000-8000-0000000000a2", "", 200, 1},
    {"auxA", "DELETE", "patients?id=eq.00000000-0000-4000-8000-0000000000a2", "", 200, 0},
    {"adminB", "DELETE", "patients?id=eq.00000000-0000-4000-8000-0000000000a2", "", 200, 0},
    // embeds follow their own table's rules: A's tutor t1 names clinic B as referrer
    {"vetA", "GET", "tutors?select=id,clinics!referred_by_clinic_id!inner(name)", "", 200, 0},
    {"adminB", "GET", "clinics?select=id,tutors!referred_by_clinic_id!inner(id)", "", 200, 0},
    // base rows: every signed-in user reads, food editors write
    {"vetA", "GET", "foods?id=eq.f1", "", 200, 1},
    {"adminB", "GET", "foods", "", 200, 2},
    {"editor", "GET", "foods", "", 200, 1},
    {"anon", "GET", "foods", "", 200, 0},
    {"editor", "PATCH", "foods?id=eq.f1", R"({"kcal":130})", 200, 1},
    {"vetA", "PATCH", "foods?id=eq.f1", R"({"kcal":130})", 200, 0},
    {"editor", "PATCH", "foods?id=eq.f2", R"({"kcal":1})", 200, 0},
    {"editor", "POST", "foods", R"({"name":"Batata"})", 201, 1},
    {"vetA", "POST", "foods", R"({"name":"Batata"})", 403, -1},
    {"vetA", "POST", "foods", R"({"name":"Batata","clinic_id":"A"})", 201, 1},
    // team: members read it; nobody, not even an admin, writes it except through the team procedures
    // (an admin could otherwise pull any account into the clinic and read its profile)
    {"auxA", "GET", "clinic_members", "", 200, 3},
    {"vetA", "PATCH", "clinic_members?user_id=eq.vetA", R"({"role":"admin"})", 200, 0},
    {"auxA", "PATCH", "clinic_members?user_id=eq.auxA", R"({"role":"veterinario"})", 200, 0},
    {"adminA", "PATCH", "clinic_members?user_id=eq.auxA", R"({"role":"veterinario"})", 200, 0},
    {"adminA", "DELETE", "clinic_members?user_id=eq.vetA", "", 200, 0},
    {"vetA", "POST", "clinic_members", R"({"clinic_id":"A","user_id":"novo","role":"admin"})", 403, -1},
    {"adminB", "POST", "clinic_members", R"({"clinic_id":"A","user_id":"adminB","role":"admin"})", 403, -1},
    {"adminA", "POST", "clinic_members", R"({"clinic_id":"A","user_id":"adminB","role":"auxiliar"})", 403, -1},
    {"vetA", "PATCH", "clinics?id=eq.A", R"({"name":"X"})", 200, 0},
    {"adminA", "PATCH", "clinics?id=eq.A", R"({"name":"X"})", 200, 1},
    // own rows, also read by clinic mates
    {"vetA", "GET", "profiles", "", 200, 2},
    {"adminB", "GET", "profiles", "", 200, 1},
    {"vetA", "PATCH", "profiles?user_id=eq.adminA", R"({"full_name":"X"})", 200, 0},
    {"vetA", "PATCH", "profiles?user_id=eq.vetA", R"({"full_name":"X"})", 200, 1},
    {"vetA", "POST", "profiles", R"({"user_id":"someone","full_name":"X"})", 403, -1},
    {"editor", "POST", "profiles", R"({"user_id":"vetB","full_name":"X"})", 403, -1},
    {"editor", "POST", "profiles", R"({"full_name":"Ed"})", 201, 1},
    // child rows follow the parent row
    {"vetA", "GET", "weight_notes", "", 200, 1},
    {"adminB", "GET", "weight_notes", "", 200, 1},
    {"vetA", "POST", "weight_notes", R"({"weight_id":"w1","note":"x"})", 201, 1},
    {"auxA", "POST", "weight_notes", R"({"weight_id":"w1","note":"x"})", 403, -1},
    {"vetA", "POST", "weight_notes", R"({"weight_id":"w4","note":"x"})", 403, -1},
    {"vetA", "DELETE", "weight_notes?note=neq.x", "", 200, 1},
    // shared rows of another clinic are read, not written; sharing is the operators'
    {"vetA", "GET", "menus", "", 200, 2},
    {"adminB", "GET", "menus", "", 200, 1},
    {"vetA", "PATCH", "menus?id=eq.m2", R"({"name":"X"})", 200, 0},
    {"vetA", "POST", "menus", R"({"clinic_id":"A","name":"X","shared":true})", 403, -1},
    {"vetA", "POST", "menus", R"({"clinic_id":"A","name":"X","shared":false})", 201, 1},
    {"vetA", "PATCH", "menus?id=eq.m1", R"({"shared":true})", 403, -1},
    {"operator", "PATCH", "menus?id=eq.m1", R"({"shared":true})", 200, 1},
    // reference tables: signed-in users read, operators write (with the second factor when enrolled)
    {"vetA", "GET", "breeds", "", 200, 1},
    {"anon", "GET", "breeds", "", 200, 0},
    {"vetA", "POST", "breeds", R"({"name":"Poodle"})", 403, -1},
    {"operator", "POST", "breeds", R"({"name":"Poodle"})", 201, 1},
    {"operator2fa", "POST", "breeds", R"({"name":"Poodle"})", 403, -1},
    {"anon", "GET", "app_notices", "", 200, 1},
    {"anon", "POST", "app_notices", R"({"message":"x"})", 401, -1},
};

TEST(RestAccess, PolicyMatrix) {
    for (const auto& c : accessCases) {
        SCOPED_TRACE(std::string(c.who) + " " + c.method + " " + c.target + " " + c.body);
        RestFixture fixture;
        const auto before = fixture.scalar("SELECT group_concat(name) FROM patients") +
                            fixture.scalar("SELECT group_concat(role) FROM clinic_members");
        const auto reply = fixture.call(c.who, c.method, c.target, c.body, {{"Prefer", representation}});
        EXPECT_EQ(reply.status, c.status) << reply.text;
        if (c.rows >= 0) {
            ASSERT_TRUE(reply.body.is_array()) << reply.text;
            EXPECT_EQ(static_cast<int>(reply.body.size()), c.rows) << reply.text;
        } else {
            EXPECT_EQ(reply.body.value("code", ""), "42501") << reply.text;
            const auto after = fixture.scalar("SELECT group_concat(name) FROM patients") +
                               fixture.scalar("SELECT group_concat(role) FROM clinic_members");
            EXPECT_EQ(after, before);
        }
    }
}

TEST(RestAccess, RefusalsSayWhatTheClientShows) {
    RestFixture fixture;
    const auto member = fixture.call("auxA", "POST", "patients", R"({"clinic_id":"A","name":"Novo"})");
    EXPECT_EQ(member.body["message"], "new row violates row-level security policy for table \"patients\"");
    const auto anonymous = fixture.call("anon", "POST", "patients", R"({"clinic_id":"A","name":"Novo"})");
    EXPECT_EQ(anonymous.body["message"], "permission denied for table patients");
}

TEST(RestAccess, EmbedsNeverReachAnotherClinic) {
    RestFixture fixture;
    // clinic A's patient pointing at clinic B's tutor shows no tutor
    fixture.database().execute("INSERT INTO patients (id, clinic_id, tutor_id, name) VALUES ('p9', 'A', 't2', 'Fred')");
    const auto reply = fixture.call("vetA", "GET", "patients?select=name,tutors(full_name,patients(name))&id=eq.p9");
    EXPECT_EQ(reply.body, nlohmann::json::parse(R"([{"name":"Fred","tutors":null}])"));
    const auto inverse = fixture.call("adminB", "GET", "tutors?select=full_name,patients(name)");
    EXPECT_EQ(inverse.body, nlohmann::json::parse(R"([{"full_name":"João Lima","patients":[{"name":"Thor"}]}])"));
}

}  // namespace
