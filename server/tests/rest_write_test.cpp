/*
 * Exercises inserts, upserts, patches and deletes through the REST handler, then the conversion of
 * single values. A test usually sends a request as one of the fixture's users and checks the
 * reply, then reads the table with scalar(), because a minimal reply carries no rows and a refused
 * write must be shown to have left nothing behind. Within a test the requests share one database
 * and build on each other, so their order matters. The last test calls normalizedTimestamp
 * directly and needs no fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "rest/column_values.hpp"
#include "rest_fixture.hpp"

using pradelo::server::testing::RestFixture;
using Json = nlohmann::json;

namespace {

// Whether `text` has the shape of `pattern`: '9' a digit, 'x' a lower-case hex digit,
// 'v' a UUID variant digit (8, 9, a, b); every other character stands for itself.
bool hasShape(const std::string& text, std::string_view pattern) {
    // Equal lengths come first because the loop indexes both strings with the same i. A pattern
    // cannot ask for a literal 9, x or v, as those three stand for character classes.
    if (text.size() != pattern.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool digit = c >= '0' && c <= '9';
        const bool fits = pattern[i] == '9'   ? digit
                          : pattern[i] == 'x' ? digit || (c >= 'a' && c <= 'f')
                          : pattern[i] == 'v' ? (c == '8' || c == '9' || c == 'a' || c == 'b')
                                              : c == pattern[i];
        if (!fits) return false;
    }
    return true;
}
// The fixed 4 is the UUID version digit, and v sits where the variant is stored.
constexpr std::string_view uuidV4 = "xxxxxxxx-xxxx-4xxx-vxxx-xxxxxxxxxxxx";
// Checks the form only, with three decimals and a closing Z; a month of 13 would pass.
constexpr std::string_view storedTime = "9999-99-99T99:99:99.999Z";

TEST(RestWrite, InsertsOneOrManyWithServerIdsAndDefaults) {
    RestFixture fixture;
    // The body gives neither id, active nor created_at, so the values read back were filled in by
    // the server.
    const auto one = fixture.call("vetA", "POST", "patients?select=id,name,active,created_at",
                                  R"({"clinic_id":"A","name":"Nina"})", {{"Prefer", "return=representation"}});
    ASSERT_EQ(one.status, 201) << one.text;
    ASSERT_EQ(one.body.size(), 1u);
    EXPECT_TRUE(hasShape(one.body[0]["id"].get<std::string>(), uuidV4));
    EXPECT_EQ(one.body[0]["active"], true);
    EXPECT_TRUE(hasShape(one.body[0]["created_at"].get<std::string>(), storedTime));

    const auto minimal = fixture.call("vetA", "POST", "patients", R"({"clinic_id":"A","name":"Lua","created_by":"outro"})");
    EXPECT_EQ(minimal.status, 201);
    EXPECT_TRUE(minimal.text.empty());
    // The body claimed outro; the stored name is that of the caller.
    EXPECT_EQ(fixture.scalar("SELECT created_by FROM patients WHERE name = 'Lua'"), "vetA");

    // a list names its columns; a key a row lacks is null, or the default with missing=default
    struct Case {
        const char* prefer;
        int status;
    };
    // The row for Dois has no active. Under the first preference that becomes null and the request
    // fails; under the second it takes the default, 1. The query below finds Um only once, which
    // shows that the refused list stored none of its rows, not even the complete one.
    const Case cases[] = {{"return=minimal", 400}, {"return=minimal, missing=default", 201}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prefer);
        const auto reply = fixture.call("vetA", "POST", "patients?columns=%22clinic_id%22,%22name%22,%22active%22",
                                        R"([{"clinic_id":"A","name":"Um","active":false},{"clinic_id":"A","name":"Dois"}])",
                                        {{"Prefer", c.prefer}});
        EXPECT_EQ(reply.status, c.status) << reply.text;
    }
    EXPECT_EQ(fixture.scalar("SELECT group_concat(name || active, ',') FROM patients WHERE name IN ('Um', 'Dois')"), "Um0,Dois1");
}

TEST(RestWrite, ReplayedInsertWithClientIdIsIgnored) {
    RestFixture fixture;
    const std::vector<std::pair<std::string, std::string>> prefer = {{"Prefer", "return=minimal,resolution=ignore-duplicates"}};
    const auto first = fixture.call("vetA", "POST", "patients", R"({"id":"00000000-0000-4000-8000-0000000000c1","clinic_id":"A","name":"Primeiro"})", prefer);
    const auto again = fixture.call("vetA", "POST", "patients", R"({"id":"00000000-0000-4000-8000-0000000000c1","clinic_id":"A","name":"Segundo"})", prefer);
    EXPECT_EQ(first.status, 201) << first.text;
    EXPECT_EQ(again.status, 201) << again.text;
    // group_concat would list both names if the replay had added a row, and Segundo if it had
    // overwritten the first.
    EXPECT_EQ(fixture.scalar("SELECT group_concat(name) FROM patients WHERE id = '00000000-0000-4000-8000-0000000000c1'"), "Primeiro");

    // without the preference the replay is the conflict the queue also accepts
    const auto plain = fixture.call("vetA", "POST", "patients", R"({"id":"00000000-0000-4000-8000-0000000000c1","clinic_id":"A","name":"Terceiro"})");
    EXPECT_EQ(plain.status, 409);
}

TEST(RestWrite, UpsertMergesOnlyRowsTheCallerMayWrite) {
    RestFixture fixture;
    const std::vector<std::pair<std::string, std::string>> merge = {
        {"Prefer", "resolution=merge-duplicates,return=representation"}};
    const auto mine = fixture.call("vetA", "POST", "patients?on_conflict=id&select=name",
                                   R"([{"id":"00000000-0000-4000-8000-0000000000a1","clinic_id":"A","name":"Rex II"},{"id":"00000000-0000-4000-8000-0000000000e9","clinic_id":"A","name":"Novo"}])", merge);
    // One request may update and insert: a1 exists and e9 is new. The status is 201 for both, and
    // the rows come back in the order they were sent.
    EXPECT_EQ(mine.status, 201) << mine.text;
    EXPECT_EQ(mine.body, Json::parse(R"([{"name":"Rex II"},{"name":"Novo"}])"));
    EXPECT_EQ(fixture.scalar("SELECT updated_by FROM patients WHERE id = '00000000-0000-4000-8000-0000000000a1'"), "vetA");

    // clinic B's patient keeps its name: the conflicting row is not the caller's
    const auto theirs = fixture.call("vetA", "POST", "patients?on_conflict=id", R"({"id":"00000000-0000-4000-8000-0000000000a4","clinic_id":"A","name":"Roubado"})", merge);
    // The blocked merge is not reported as an error. The status is 201 as for a successful one,
    // and only the empty list tells the caller that nothing was written.
    EXPECT_EQ(theirs.status, 201) << theirs.text;
    EXPECT_EQ(theirs.body, Json::array());
    EXPECT_EQ(fixture.scalar("SELECT name || clinic_id FROM patients WHERE id = '00000000-0000-4000-8000-0000000000a4'"), "ThorB");
}

TEST(RestWrite, ServerColumnsAreNeverWrittenFromARequest) {
    RestFixture fixture;
    // Set directly in the database, because a request that gives a value for this column is
    // refused with 403.
    fixture.database().execute("UPDATE patients SET next_return_on = '2030-01-01' WHERE id = '00000000-0000-4000-8000-0000000000a1'");
    const std::vector<std::pair<std::string, std::string>> merge = {{"Prefer", "resolution=merge-duplicates"}};
    // naming the column in columns= while the body leaves it out must not clear it
    const auto listed = fixture.call("vetA", "POST", "patients?on_conflict=id&columns=id,clinic_id,name,next_return_on",
                                     R"({"id":"00000000-0000-4000-8000-0000000000a1","clinic_id":"A","name":"Rex III"})", merge);
    EXPECT_EQ(listed.status, 201) << listed.text;
    EXPECT_EQ(fixture.scalar("SELECT name || ' ' || next_return_on FROM patients WHERE id = '00000000-0000-4000-8000-0000000000a1'"), "Rex III 2030-01-01");
    // Here the body does carry the column, and even a null counts as an attempt to write it, so
    // the whole request is refused.
    const auto given = fixture.call("vetA", "POST", "patients?on_conflict=id&columns=id,clinic_id,name,next_return_on",
                                    R"({"id":"00000000-0000-4000-8000-0000000000a1","clinic_id":"A","name":"Rex","next_return_on":null})", merge);
    EXPECT_EQ(given.status, 403) << given.text;
    EXPECT_EQ(fixture.scalar("SELECT next_return_on FROM patients WHERE id = '00000000-0000-4000-8000-0000000000a1'"), "2030-01-01");

    // who wrote a row comes from the caller, whatever the body claims, and an upsert keeps the first author
    const auto cheer = fixture.call("vetA", "POST", "cheers", R"({"id":"c1","clinic_id":"A","message":"Oi","author_id":"adminA","author_name":"Ana"})");
    EXPECT_EQ(cheer.status, 201) << cheer.text;
    EXPECT_EQ(fixture.scalar("SELECT author_id || ' ' || author_name FROM cheers WHERE id = 'c1'"), "vetA Vera");
    const auto replaced = fixture.call("adminA", "POST", "cheers?on_conflict=id", R"({"id":"c1","clinic_id":"A","message":"Olá"})", merge);
    EXPECT_EQ(replaced.status, 201) << replaced.text;
    EXPECT_EQ(fixture.scalar("SELECT message || ' ' || author_id FROM cheers WHERE id = 'c1'"), "Olá vetA");
    // The author columns are treated differently from next_return_on: a patch that sends them
    // succeeds with 204, and the values are ignored.
    const auto patched = fixture.call("adminA", "PATCH", "cheers?id=eq.c1", R"({"author_id":"adminA","author_name":"Ana"})");
    EXPECT_EQ(patched.status, 204) << patched.text;
    EXPECT_EQ(fixture.scalar("SELECT author_id || ' ' || author_name FROM cheers WHERE id = 'c1'"), "vetA Vera");
}

TEST(RestWrite, PatchKeepsUpdatedAtAndUpdatedBy) {
    RestFixture fixture;
    const auto reply = fixture.call("vetA", "PATCH", "patients?id=eq.00000000-0000-4000-8000-0000000000a2&select=name,active,updated_by,updated_at",
                                    R"({"name":"Bidu","active":true,"updated_by":"hacker","updated_at":"2000-01-01T00:00:00.000Z"})",
                                    {{"Prefer", "return=representation"}});
    ASSERT_EQ(reply.status, 200) << reply.text;
    ASSERT_EQ(reply.body.size(), 1u);
    EXPECT_EQ(reply.body[0]["name"], "Bidu");
    EXPECT_EQ(reply.body[0]["active"], true);
    EXPECT_EQ(reply.body[0]["updated_by"], "vetA");
    EXPECT_TRUE(hasShape(reply.body[0]["updated_at"].get<std::string>(), storedTime));
    // The time sent in the body has the stored shape too, so the check above alone would not
    // notice if it had been kept.
    EXPECT_NE(reply.body[0]["updated_at"], "2000-01-01T00:00:00.000Z");

    // rows that stop matching the filter are still the ones answered
    const auto moved = fixture.call("vetA", "PATCH", "patients?active=eq.true&species=eq.gato&select=name", R"({"active":false})",
                                    {{"Prefer", "return=representation,count=exact"}});
    // Mia is the only active cat. Once active is false she no longer matches the filter, so
    // running it again after the update would find no rows.
    EXPECT_EQ(moved.body, Json::parse(R"([{"name":"Mia"}])"));
    EXPECT_EQ(moved.header("content-range"), "0-0/1");

    // Has to follow the request above, which finds Mia by the species gato that this one replaces.
    const auto minimal = fixture.call("vetA", "PATCH", "patients?id=eq.00000000-0000-4000-8000-0000000000a3", R"({"species":"felino"})");
    EXPECT_EQ(minimal.status, 204);
    EXPECT_EQ(fixture.scalar("SELECT species FROM patients WHERE id = '00000000-0000-4000-8000-0000000000a3'"), "felino");
}

TEST(RestWrite, SingularWriteOfSeveralRowsChangesNothing) {
    RestFixture fixture;
    const auto reply = fixture.call("vetA", "PATCH", "patients?species=eq.cao", R"({"species":"canino"})",
                                    {{"Prefer", "return=representation"}, {"Accept", "application/vnd.pgrst.object+json"}});
    EXPECT_EQ(reply.status, 406);
    EXPECT_NE(reply.text.find("2 rows"), std::string::npos);
    // The filter matches Rex and bidu, too many for a single object. The 406 must also leave both
    // rows unchanged, so the count of canino stays at 0.
    EXPECT_EQ(fixture.scalar("SELECT count(*) FROM patients WHERE species = 'canino'"), "0");
}

TEST(RestWrite, DeleteAnswersTheRowsAsTheyWere) {
    RestFixture fixture;
    const auto reply = fixture.call("vetA", "DELETE", "patient_weights?patient_id=eq.00000000-0000-4000-8000-0000000000a1&select=id,patients(name)&order=id",
                                    "", {{"Prefer", "return=representation"}});
    EXPECT_EQ(reply.status, 200) << reply.text;
    // The reply still holds the deleted rows, in the requested order and with the embedded
    // patient, although the count below finds none left.
    EXPECT_EQ(reply.body, Json::parse(R"([{"id":"w1","patients":{"name":"Rex"}},{"id":"w2","patients":{"name":"Rex"}}])"));
    EXPECT_EQ(fixture.scalar("SELECT count(*) FROM patient_weights WHERE patient_id = '00000000-0000-4000-8000-0000000000a1'"), "0");
    const auto minimal = fixture.call("vetA", "DELETE", "patient_weights?id=eq.w3");
    EXPECT_EQ(minimal.status, 204);
}

TEST(RestValues, EveryValueIsCheckedAgainstItsColumnType) {
    struct Case {
        const char* column;
        const char* value;  // JSON
        const char* answer;  // the stored value as answered (JSON), or the refusal's code
    };
    // 22007 marks text that is not in date form, 22008 a well-formed date that does not exist:
    // 2024 is a leap year, so 29 February passes and the 30th fails. A date column keeps the day
    // as written, so 23:30-03:00 on 5 January stays the 5th although it is already the 6th in UTC.
    // A timestamp is moved instead, from 10:00-03:00 to 13:00Z. Booleans accept 1 and "t" but not
    // 2, ids are put in lower case, and a number sent to a text column is stored as text.
    const Case cases[] = {
        {"birth_date", R"("2024-02-29")", R"("2024-02-29")"},
        {"birth_date", R"("2024-01-05T23:30:00-03:00")", R"("2024-01-05")"},
        {"birth_date", R"("31/12/2024")", "22007"},
        {"birth_date", R"("amanhã")", "22007"},
        {"birth_date", R"("20240105")", "22007"},
        {"birth_date", "20240105", "22007"},
        {"birth_date", R"("2024-02-30")", "22008"},
        {"created_at", R"("2025-03-01T10:00-03:00")", R"("2025-03-01T13:00:00.000Z")"},
        {"created_at", R"("2025-02-30T10:00Z")", "22008"},
        {"created_at", R"("amanhã")", "22007"},
        {"active", "false", "false"},
        {"active", "1", "true"},
        {"active", R"("t")", "true"},
        {"active", "2", "22P02"},
        {"id", R"("AAAAAAAA-0000-4000-8000-00000000000F")", R"("aaaaaaaa-0000-4000-8000-00000000000f")"},
        {"id", R"("0001")", "22P02"},
        {"id", "1", "22P02"},
        {"species", "12.5", R"("12.5")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " = " + c.value);
        // Each case stores a patient named Tipo, so the count of 0 after a refusal holds only in a
        // fresh database.
        RestFixture fixture;
        // The value is pasted in as raw JSON, which lets a case send a string, a number or a
        // boolean.
        const std::string body = std::string(R"({"clinic_id":"A","name":"Tipo",")") + c.column + "\":" + c.value + "}";
        const auto reply = fixture.call("vetA", "POST", std::string("patients?select=") + c.column, body, {{"Prefer", "return=representation"}});
        // The table needs no flag for the expected outcome. A value wrongly accepted is compared
        // with an error code, and one wrongly refused has its code compared with a JSON value;
        // neither can match.
        if (reply.status == 201) {
            ASSERT_EQ(reply.body.size(), 1u) << reply.text;
            EXPECT_EQ(reply.body[0][c.column].dump(), c.answer);
        } else {
            EXPECT_EQ(reply.status, 400);
            EXPECT_EQ(reply.body.value("code", ""), c.answer) << reply.text;
            EXPECT_EQ(fixture.scalar("SELECT count(*) FROM patients WHERE name = 'Tipo'"), "0");
        }
    }

    // whole numbers only in integer columns, and numbers come back with every digit they were sent with
    RestFixture fixture;
    const auto half = fixture.call("vetA", "POST", "patient_weights",
                                   R"({"clinic_id":"A","patient_id":"00000000-0000-4000-8000-0000000000a1","weight_kg":4,"measured_on":"2024-01-01","body_score":4.5})");
    EXPECT_EQ(half.body.value("code", ""), "22P02") << half.text;
    // The first number needs 17 significant digits; cut to 15 it would return as 0.3. Both sides
    // are compared as doubles, so 1e-7 may come back in another notation.
    for (const char* kcal : {"0.30000000000000004", "123456789.12345679", "1e-7", "350"}) {
        const auto written = fixture.call("editor", "POST", "foods?select=kcal", std::string(R"({"name":"Exato","kcal":)") + kcal + "}",
                                          {{"Prefer", "return=representation"}});
        ASSERT_EQ(written.status, 201) << written.text;
        EXPECT_EQ(written.body[0]["kcal"].get<double>(), Json::parse(kcal).get<double>()) << written.text;
    }
}

TEST(RestValues, TimestampsAreStoredInUtc) {
    struct Case {
        const char* given;
        const char* stored;
    };
    // The offset is subtracted: 07:30 at -03:00 becomes 10:30, and 01:00 at +02:00 on 1 March
    // falls back to 23:00 on 29 February. Fractions are filled up to three digits, so .5 becomes
    // .500. A bare date or text that is no timestamp comes back unchanged, so the result does not
    // tell a caller that the input was invalid.
    const Case cases[] = {
        {"2024-05-01T10:00:00.000Z", "2024-05-01T10:00:00.000Z"},
        {"2024-05-01T10:00:00Z", "2024-05-01T10:00:00.000Z"},
        {"2024-05-01 10:00:00.5+00", "2024-05-01T10:00:00.500Z"},
        {"2024-05-01T07:30:00-03:00", "2024-05-01T10:30:00.000Z"},
        {"2024-03-01T01:00:00+02:00", "2024-02-29T23:00:00.000Z"},
        {"2024-05-01", "2024-05-01"},
        {"ontem", "ontem"},
    };
    for (const auto& c : cases) EXPECT_EQ(pradelo::server::rest::normalizedTimestamp(c.given), c.stored) << c.given;
}

}  // namespace
