#pragma once
// Which rows a caller may read or write, as an SQL condition on one row of a table. The
// caller's memberships and roles are read once per request (or kept in a RightsCache) and
// bound as values.
#include <functional>
#include <string>

#include "auth/caller.hpp"
#include "db/database.hpp"
#include "db/identity_cache.hpp"
#include "rest/schema_registry.hpp"
#include "db/sql_text.hpp"

namespace pradelo::server::rest {

using db::qualified;
using db::quotedName;
using db::SqlText;

enum class Operation { read, write };

// Whether a user has enrolled a second factor (then platform operators must have used it).
using SecondFactorCheck = std::function<bool(const auth::Caller&)>;

// What the identity tables say of one user, before the token's own second factor is weighed.
struct RightsFacts {
    std::string memberClinics = "[]";
    std::string writerClinics = "[]";
    std::string adminClinics = "[]";
    bool foodEditor = false;
    bool contentReviewer = false;
    bool platformAdmin = false;
    bool secondFactorEnrolled = false;
};
// Keyed by user id: every session of the user shares the same rights.
using RightsCache = db::IdentityCache<RightsFacts>;

struct CallerRights {
    auth::Caller caller;
    std::string memberClinics = "[]";  // JSON arrays of clinic ids
    std::string writerClinics = "[]";  // admin or veterinario
    std::string adminClinics = "[]";
    bool foodEditor = false;
    bool contentReviewer = false;   // either one writes shared base rows
    bool platformOperator = false;  // counted only with the second factor when one is enrolled

    static CallerRights load(db::Database& database, const SchemaRegistry& registry, const auth::Caller& caller,
                             const SecondFactorCheck& hasSecondFactor = {}, RightsCache* cache = nullptr);
};

// A condition true for the rows of `table` (SQL alias `alias`) the caller may read or write.
SqlText accessCondition(const SchemaRegistry& registry, const Table& table, const std::string& alias,
                        Operation operation, const CallerRights& rights);

}  // namespace pradelo::server::rest
