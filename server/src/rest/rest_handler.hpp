#pragma once
// /rest/v1/<table>: reads, inserts, upserts, updates and deletes in the query grammar the
// client library speaks, limited to what the caller may see and change.
#include "auth/caller.hpp"
#include "db/database.hpp"
#include "http/message.hpp"
#include "rest/access_policy.hpp"
#include "rest/schema_registry.hpp"
#include "rest/write_hooks.hpp"

namespace pradelo::server::rest {

struct RestOptions {
    // Tells whether a platform operator enrolled a second factor (then writes need aal2).
    SecondFactorCheck hasSecondFactor;
    // Per-table checks and derived data around writes; none when null.
    const WriteHooks* hooks = nullptr;
    // Keeps each caller's rights between requests; read afresh every time when null.
    RightsCache* rightsCache = nullptr;
};

// Answers one request whose target starts with /rest/v1/<table> (procedures excluded). The
// database connection must not be used by anyone else during the call.
http::Response handleRest(const http::Request& request, const auth::Caller& caller, db::Database& database,
                          const SchemaRegistry& registry, const RestOptions& options = {});

}  // namespace pradelo::server::rest
