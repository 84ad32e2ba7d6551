#pragma once
// A small clinic database (two clinics, their team, patients, weights, foods, …) behind the
// real REST handler, and a way to call it as one of the fixture's users.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "auth/caller.hpp"
#include "db/database.hpp"
#include "rest/access_policy.hpp"
#include "rest/schema_registry.hpp"
#include "test_support.hpp"

namespace pradelo::server::testing {

struct RestReply {
    int status = 0;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string text;
    nlohmann::json body;  // null when the text is not JSON

    std::string header(const std::string& name) const;
};

class RestFixture {
public:
    RestFixture();

    // `who`: adminA, vetA, auxA (clinic A), adminB (clinic B), editor (food editor),
    // operator, operator2fa (operator with a second factor, signed in with aal1), anon.
    RestReply call(const std::string& who, const std::string& method, const std::string& target,
                   const std::string& body = {}, const std::vector<std::pair<std::string, std::string>>& headers = {});

    db::Database& database() { return *database_; }
    std::string databasePath() const { return (dir_.path() / "rest.db").string(); }
    // The first column of the first row of `sql`, as text ("" for NULL).
    std::string scalar(const std::string& sql);

private:
    TemporaryDir dir_;
    std::unique_ptr<db::Database> database_;
    rest::SchemaRegistry registry_;
    // Calls share one cache, as a server's requests do.
    rest::RightsCache rights_;
};

}  // namespace pradelo::server::testing
