/*
 * Runs the query-string parser by itself, with no database or caller behind it. Two tests take
 * accepted strings apart: one walks a select list down its tree of items, the other looks up the
 * scopes under which dotted parameters are filed. The third feeds broken strings to the same entry
 * point and expects an ApiError for each.
 */
#include <gtest/gtest.h>

#include "rest/query_parser.hpp"
#include "rest/rest_error.hpp"

using namespace pradelo::server::rest;

namespace {

TEST(RestQueryParser, ReadsNestedSelectTrees) {
    const auto items = parseSelect(R"(id, nome:name, kg:weight_kg::numeric, "odd name", t:tutors!tutor_id!inner(full_name,clinics(*)), x())");
    // Commas inside parentheses belong to the nested list, so tutors with its two children is one
    // item and x() another, which makes six.
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[1].alias, "nome");
    EXPECT_EQ(items[2].cast, CastType::numeric);
    EXPECT_EQ(items[3].name, "odd name");
    EXPECT_EQ(items[4].kind, SelectItem::Kind::embed);
    EXPECT_EQ(items[4].hint, "tutor_id");
    EXPECT_TRUE(items[4].inner);
    EXPECT_EQ(items[4].children[1].children[0].kind, SelectItem::Kind::star);
    EXPECT_TRUE(items[5].children.empty());
}

TEST(RestQueryParser, ReadsScopedParameters) {
    const auto query = parseQueryString(
        "select=id&a.b.limit=2&a.order=x.desc.nullslast&not.or=(c.eq.1)&a.b.c=in.(1,%22x,y%22)&on_conflict=id,clinic_id"
        "&columns=%22id%22,%22name%22");
    // What stands before the last dot names the scope: a.b.limit sets the limit of a.b, and a.b.c
    // filters column c in that same scope. The empty key is the root, where not.or lands.
    EXPECT_EQ(query.scopes.at("a.b").limit, 2);
    EXPECT_EQ(query.scopes.at("a").order.front().nullsFirst, false);
    EXPECT_TRUE(query.scopes.at("").filters.front().negated);
    EXPECT_EQ(query.scopes.at("a.b").filters.front().values, (std::vector<std::string>{"1", "x,y"}));
    EXPECT_EQ(query.onConflict, (std::vector<std::string>{"id", "clinic_id"}));
    EXPECT_EQ(*query.columns, (std::vector<std::string>{"id", "name"}));
}

// Inputs the parser refuses with PGRST100; the fuzz target's findings are added here.
const char* const malformed[] = {
    "select=a(",
    "select=a)",
    "select=a:",
    "select=:a",
    "select=a!b",
    "select=a::jsonb",
    "select=...a(b)",
    "select=a->b",
    "select=\"a",
    "select=a(b(c(d(e(f(g(h(i(j(k(l(m(n(o(p(q(r(s)))))))))))))))))))",
    "order=a.up",
    "order=a.asc.desc",
    "order=a(b)",
    "limit=x",
    "offset=-3",
    "a=eq",
    "a=match.x",
    "a=is.maybe",
    "a=in.1,2",
    "a=in.(1",
    "or=a.eq.1",
    "or=(a.eq.1",
    "or=(a)",
    "or=(a.eq.1))",
    "or=(and(a.eq.1)",
    "or=(\"a.eq.1)",
    "a.=eq.1",
    "columns=",
};

TEST(RestQueryParser, RefusesMalformedInput) {
    for (const char* text : malformed) {
        SCOPED_TRACE(text);
        try {
            parseQueryString(text);
            // Records the failure without leaving the loop, so the remaining strings are still
            // tried.
            ADD_FAILURE() << "accepted";
        } catch (const ApiError& error) {
            EXPECT_EQ(error.code, "PGRST100");
            EXPECT_EQ(error.status, pradelo::server::http::Status::bad_request);
        }
    }
}

}  // namespace
