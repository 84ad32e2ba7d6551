#pragma once
// A counter that moves after every commit that changed a row deciding who a caller is or what
// they may do (sessions, accounts, second factors, memberships and roles, operator and editor
// lists), whichever code path wrote it: connections watch their own changes through SQLite and
// bump the counter once the commit is visible to other connections. Values computed from
// those tables stay good while the counter has not moved since they were read.
#include <cstdint>
#include <string_view>

namespace pradelo::server::db {

bool isIdentityTable(std::string_view table);
std::uint64_t identityGeneration();
void identityChanged();
// Another process may change identities unseen (PostgreSQL): every lookup reads them again.
void identityCachingOff();

}  // namespace pradelo::server::db
