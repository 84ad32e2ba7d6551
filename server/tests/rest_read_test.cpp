/*
 * Sends requests as vetA through the fixture's REST handler and compares the replies with literal
 * answers held in tables. One table pairs read targets with the rows they must return, a second
 * pairs refused requests, writes among them, with status, code and a piece of the error text. The
 * last test covers what lies outside the rows: the single-object form, the content-range header,
 * HEAD and the stripping of nulls. All of them lean on the same small data set, so a change to the
 * fixture's rows shifts expected names, counts and ranges here.
 */
#include <gtest/gtest.h>

#include "rest_fixture.hpp"

using pradelo::server::testing::RestFixture;
using Json = nlohmann::json;

namespace {

// The two sides are compared as parsed JSON: spacing and the order of keys do not matter, but the
// order of rows does. A case that returns several rows therefore needs an order parameter.
struct ReadCase {
    const char* target;  // after /rest/v1/, read by vetA (clinic A)
    const char* rows;    // the JSON answer
};

// Some rules are easiest to see in pairs. A filter on an embed only trims the embedded list
// (pesos.weight_kg=lt.11 keeps Rex with one weight), while !inner also drops parents left without
// a match, so lt.5 leaves Mia alone. An embed without a match is null when to-one and [] when
// to-many. Nulls sort last ascending and first descending unless the order says otherwise, which
// moves bidu, who has no tutor. When select is given twice the last one counts.
const ReadCase readCases[] = {
    // columns, order (names without regard to case), other clinic's rows never shown
    {"patients?select=name&order=name", R"([{"name":"bidu"},{"name":"Mia"},{"name":"Rex"}])"},
    {"patients?select=name&species=eq.gato", R"([{"name":"Mia"}])"},
    {"patients?select=name&species=neq.gato&order=name.desc", R"([{"name":"Rex"},{"name":"bidu"}])"},
    {"patient_weights?select=weight_kg&weight_kg=gt.10&weight_kg=lte.11&order=weight_kg", R"([{"weight_kg":10.5},{"weight_kg":11.0}])"},
    {"patient_weights?select=id&body_score=gte.6", R"([{"id":"w2"}])"},
    {"patient_weights?select=id&measured_on=lt.2024-01-10&order=id", R"([{"id":"w1"}])"},
    // like is case sensitive with * as wildcard; ilike is not
    {"patients?select=name&name=like.R*", R"([{"name":"Rex"}])"},
    {"patients?select=name&name=like.r*", R"([])"},
    {"patients?select=name&name=ilike.*I*&order=name", R"([{"name":"bidu"},{"name":"Mia"}])"},
    {"patients?select=name&name=like.R_x", R"([{"name":"Rex"}])"},
    {"patients?select=name&tutor_id=is.null", R"([{"name":"bidu"}])"},
    {"patients?select=name&active=is.false", R"([{"name":"bidu"}])"},
    {"patients?select=name&active=eq.true&order=name", R"([{"name":"Mia"},{"name":"Rex"}])"},
    // in-lists with quoted values holding the reserved comma
    {"patients?select=name&name=in.(Rex,%22Mia%22)&order=name", R"([{"name":"Mia"},{"name":"Rex"}])"},
    {"tutors?select=full_name&full_name=in.(%22Souza,%20Maria%22,x)", R"([{"full_name":"Souza, Maria"}])"},
    {"patients?select=name&name=in.()", R"([])"},
    // contains / contained in on JSON lists, as array literal or JSON
    {"patients?select=name&tags=cs.%7Brenal%7D", R"([{"name":"Rex"}])"},
    {"patients?select=name&tags=cs.%5B%22idoso%22,%22renal%22%5D", R"([{"name":"Rex"}])"},
    {"patients?select=name&tags=cd.%7Bobeso,renal%7D", R"([{"name":"Mia"}])"},
    // or / and / not
    {"patients?select=name&or=(species.eq.gato,and(active.is.false,name.eq.bidu))&order=name", R"([{"name":"bidu"},{"name":"Mia"}])"},
    {"patients?select=name&name=not.eq.Rex&order=name", R"([{"name":"bidu"},{"name":"Mia"}])"},
    {"patients?select=name&not.or=(name.eq.Rex,name.eq.Mia)", R"([{"name":"bidu"}])"},
    {"patients?select=name&or=(name.in.(Rex,Mia),name.eq.%22bi,du%22)&order=name", R"([{"name":"Mia"},{"name":"Rex"}])"},
    // types: booleans, JSON lists, dates; aliases and casts
    {"patients?select=name,active,tags,birth_date&name=eq.Rex", R"([{"name":"Rex","active":true,"tags":["renal","idoso"],"birth_date":"2020-01-10"}])"},
    {"patient_weights?select=kg:weight_kg::text,score:body_score&id=eq.w1", R"([{"kg":"10.5","score":5}])"},
    {"patients?select=nome:name&name=eq.R%65x", R"([{"nome":"Rex"}])"},
    {"patients?select=name&name=eq.Souza+Maria", R"([])"},
    // embeds: to-one, to-many with its own order and limit, embedded filters, !inner, hints
    {"patients?select=name,tutors(full_name)&name=in.(Rex,bidu)&order=name",
     R"([{"name":"bidu","tutors":null},{"name":"Rex","tutors":{"full_name":"Souza, Maria"}}])"},
    {"patients?select=name,patient_weights(weight_kg)&name=eq.Rex&patient_weights.order=measured_on.desc&patient_weights.limit=1",
     R"([{"name":"Rex","patient_weights":[{"weight_kg":11.0}]}])"},
    {"patients?select=name,pesos:patient_weights(weight_kg)&name=eq.Rex&pesos.weight_kg=lt.11",
     R"([{"name":"Rex","pesos":[{"weight_kg":10.5}]}])"},
    {"patients?select=name,patient_weights!inner(weight_kg)&patient_weights.weight_kg=lt.5",
     R"([{"name":"Mia","patient_weights":[{"weight_kg":4.2}]}])"},
    {"patients?select=name,patient_weights(id)&name=eq.bidu", R"([{"name":"bidu","patient_weights":[]}])"},
    {"tutors?select=full_name,clinics!tutors_clinic_id_fkey(name)", R"([{"full_name":"Souza, Maria","clinics":{"name":"Clínica A"}}])"},
    {"tutors?select=full_name,clinics!clinic_id(name)", R"([{"full_name":"Souza, Maria","clinics":{"name":"Clínica A"}}])"},
    {"patient_weights?select=kg:weight_kg,paciente:patients(name,tutor:tutors(full_name))&id=eq.w1",
     R"([{"kg":10.5,"paciente":{"name":"Rex","tutor":{"full_name":"Souza, Maria"}}}])"},
    {"clinics?select=name,patients(name)&patients.order=name&patients.active=is.true",
     R"([{"name":"Clínica A","patients":[{"name":"Mia"},{"name":"Rex"}]}])"},
    // order with nulls, paging
    {"patients?select=name&order=tutor_id.asc.nullsfirst,name", R"([{"name":"bidu"},{"name":"Mia"},{"name":"Rex"}])"},
    {"patients?select=name&order=tutor_id,name", R"([{"name":"Mia"},{"name":"Rex"},{"name":"bidu"}])"},
    {"patients?select=name&order=tutor_id.desc,name", R"([{"name":"bidu"},{"name":"Mia"},{"name":"Rex"}])"},
    {"patients?select=name&order=name&limit=1&offset=1", R"([{"name":"Mia"}])"},
    {"patients?select=*&name=eq.Mia&select=id", R"([{"id":"00000000-0000-4000-8000-0000000000a3"}])"},
};

TEST(RestRead, AnswersTheGrammar) {
    // One database serves the whole table because the cases only read.
    RestFixture fixture;
    for (const auto& c : readCases) {
        SCOPED_TRACE(c.target);
        const auto reply = fixture.call("vetA", "GET", c.target);
        EXPECT_EQ(reply.status, 200) << reply.text;
        EXPECT_EQ(reply.body, Json::parse(c.rows)) << reply.text;
    }
}

// An empty body stands for a request without one, and empty headers mean that no profile,
// preference or media type is asked for.
struct ErrorCase {
    const char* method;
    const char* target;
    const char* body;
    std::vector<std::pair<std::string, std::string>> headers;
    int status;
    const char* code;
    const char* text;  // part of the message or details
};

// Near misses mark where each rule begins. Embedding clinics from tutors answers 300 because more
// than one relationship fits; the read cases above settle it with a hint. A PATCH or DELETE needs
// a filter, and limit=1 does not count as one. Asking for a single object fails with 406 for 3
// rows as well as for 0, and Thor gives 0 because he belongs to clinic B. The table secrets gets
// the same 404 and code as nope, a name that matches no table.
const ErrorCase errorCases[] = {
    {"GET", "nope", "", {}, 404, "PGRST205", "public.nope"},
    {"GET", "secrets", "", {}, 404, "PGRST205", "public.secrets"},
    {"GET", "patients?select=nome", "", {}, 400, "42703", "patients.nome does not exist"},
    {"GET", "patients?nome=eq.1", "", {}, 400, "42703", "patients.nome"},
    {"GET", "patients?order=nome", "", {}, 400, "42703", "patients.nome"},
    {"GET", "patients?name=xx.1", "", {}, 400, "PGRST100", "xx"},
    {"GET", "patients?select=name,(", "", {}, 400, "PGRST100", "select"},
    {"GET", "patients?or=(name.eq.1", "", {}, 400, "PGRST100", "logic tree"},
    {"GET", "patients?limit=-1", "", {}, 400, "PGRST100", "limit"},
    {"GET", "tutors?select=clinics(name)", "", {}, 300, "PGRST201", "more than one relationship"},
    {"GET", "patients?select=name,foods(name)", "", {}, 400, "PGRST200", "'patients' and 'foods'"},
    {"GET", "patients?select=name&patient_weights.weight_kg=eq.1", "", {}, 400, "PGRST108", "patient_weights"},
    {"GET", "patient_weights?body_score=eq.abc", "", {}, 400, "22P02", "integer"},
    {"GET", "patients?active=eq.talvez", "", {}, 400, "22P02", "boolean"},
    {"GET", "patients?name=cs.{a}", "", {}, 400, "42883", "name"},
    {"GET", "patients", "", {{"Accept-Profile", "private"}}, 406, "PGRST106", "public"},
    {"GET", "patients?select=name", "", {{"Accept", "application/vnd.pgrst.object+json"}}, 406, "PGRST116", "3 rows"},
    {"GET", "patients?name=eq.Thor", "", {{"Accept", "application/vnd.pgrst.object+json"}}, 406, "PGRST116", "0 rows"},
    {"PATCH", "patients", R"({"name":"X"})", {}, 400, "21000", "WHERE"},
    {"DELETE", "patients?limit=1", "", {}, 400, "21000", "WHERE"},
    {"POST", "patients", R"({"nome":"X"})", {}, 400, "PGRST204", "'nome' column of 'patients'"},
    {"POST", "patients", "nada", {}, 400, "PGRST102", "invalid json"},
    {"POST", "patients", R"([1])", {}, 400, "PGRST102", "invalid json"},
    {"POST", "patient_weights", R"({"clinic_id":"A","patient_id":"00000000-0000-4000-8000-0000000000a1","weight_kg":-1,"measured_on":"2024-03-01"})", {}, 400,
     "23514", R"(new row for relation "patient_weights" violates check constraint "weight_kg_check")"},
    {"POST", "patients", R"({"id":"00000000-0000-4000-8000-0000000000a1","clinic_id":"B","name":"Outro"})", {}, 409, "23505",
     R"(duplicate key value violates unique constraint "patients_pkey")"},
    {"POST", "patients", R"({"clinic_id":"A"})", {}, 400, "23502", R"(null value in column "name")"},
    // a weight of clinic A cannot point at clinic B's patient
    {"POST", "patient_weights", R"({"clinic_id":"A","patient_id":"00000000-0000-4000-8000-0000000000a4","weight_kg":3,"measured_on":"2024-03-01"})", {}, 409,
     "23503", "foreign key"},
    {"DELETE", "tutors?id=eq.t1", "", {}, 409, "23503", "foreign key"},
    {"POST", "patients?on_conflict=name", R"({"clinic_id":"A","name":"Rex"})", {{"Prefer", "resolution=merge-duplicates"}}, 400,
     "42P10", "on_conflict columns"},
    {"POST", "patients", R"({"clinic_id":"A","name":"Z","next_return_on":"2025-01-01"})", {}, 403, "42501", "next_return_on"},
    {"PUT", "patients", "", {}, 405, "PGRST117", "PUT"},
};

TEST(RestErrors, AnswerTheCodesTheClientReads) {
    for (const auto& c : errorCases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.target);
        // Built anew for each case, since the table holds writes: a row stored or deleted by one
        // case cannot alter the answer to the next.
        RestFixture fixture;
        const auto reply = fixture.call("vetA", c.method, c.target, c.body, c.headers);
        EXPECT_EQ(reply.status, c.status) << reply.text;
        // The lookups below need an object, as value() throws on other JSON types. A failed ASSERT
        // leaves the test, so the cases after this one are not run.
        ASSERT_TRUE(reply.body.is_object()) << reply.text;
        EXPECT_EQ(reply.body.value("code", ""), c.code) << reply.text;
        // dump() turns details into text whether it is null or a string. It also escapes double
        // quotes, so an expected text that contains them, such as the one naming weight_kg_check,
        // can match only in the message.
        const std::string said = reply.body.value("message", "") + " " + reply.body["details"].dump();
        EXPECT_NE(said.find(c.text), std::string::npos) << reply.text;
        EXPECT_TRUE(reply.body.contains("details") && reply.body.contains("hint"));
        EXPECT_EQ(reply.header("content-type"), "application/json; charset=utf-8");
    }
}

TEST(RestRead, SingularCountsAndRanges) {
    RestFixture fixture;
    // With this Accept header the one matching row comes back as a bare object, not as a list of
    // one.
    const auto one = fixture.call("vetA", "GET", "patients?select=name&id=eq.00000000-0000-4000-8000-0000000000a1", "",
                                  {{"Accept", "application/vnd.pgrst.object+json"}});
    EXPECT_EQ(one.status, 200);
    EXPECT_EQ(one.body, Json::parse(R"({"name":"Rex"})"));

    // contentRange reads first-last/total, counted from zero with both ends included. The total is
    // * when no count was asked for, and the range is * when no row is returned.
    struct Case {
        const char* target;
        std::vector<std::pair<std::string, std::string>> headers;
        int status;
        const char* contentRange;
        std::size_t rows;
    };
    const Case cases[] = {
        {"patients?select=id", {}, 200, "0-2/*", 3},
        {"patients?select=id", {{"Prefer", "count=exact"}}, 200, "0-2/3", 3},
        {"patients?select=id&order=id", {{"Prefer", "count=exact"}, {"Range", "1-1"}, {"Range-Unit", "items"}}, 206, "1-1/3", 1},
        {"patients?select=id&limit=2", {{"Prefer", "count=exact"}}, 206, "0-1/3", 2},
        {"patients?select=id&offset=5", {{"Prefer", "count=exact"}}, 206, "*/3", 0},
        {"patients?select=id&name=eq.nada", {{"Prefer", "count=exact"}}, 200, "*/0", 0},
        {"patients?select=id,patient_weights!inner(id)", {{"Prefer", "count=exact"}}, 200, "0-1/2", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const auto reply = fixture.call("vetA", "GET", c.target, "", c.headers);
        EXPECT_EQ(reply.status, c.status) << reply.text;
        EXPECT_EQ(reply.header("content-range"), c.contentRange);
        EXPECT_EQ(reply.body.size(), c.rows) << reply.text;
    }
    // HEAD answers with the status and range of the matching GET, but no body.
    const auto head = fixture.call("vetA", "HEAD", "patients?select=id", "", {{"Prefer", "count=exact"}});
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.header("content-range"), "0-2/3");
    EXPECT_TRUE(head.text.empty());

    // The patient bidu has a null tutor_id, so the key is absent from the row instead of being
    // sent as null.
    const auto stripped = fixture.call("vetA", "GET", "patients?select=name,tutor_id&id=eq.00000000-0000-4000-8000-0000000000a2", "",
                                       {{"Accept", "application/vnd.pgrst.array+json;nulls=stripped"}});
    EXPECT_EQ(stripped.body, Json::parse(R"([{"name":"bidu"}])"));
}

}  // namespace
