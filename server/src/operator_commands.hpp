#pragma once
// Commands the operator runs on the data directory instead of starting the server.
#include <optional>
#include <string>
#include <vector>

namespace pradelo::server {

// `food-editor add <e-mail>` / `food-editor remove <e-mail>`: who maintains the shared base
// foods; `platform-admin add|remove <e-mail>`: who administers the platform. Nothing when
// the arguments name no command; else the exit status, with the outcome printed. The remaining arguments are the server's own settings (--data-dir …).
// `migrate-data --from sqlite:FILE --to postgres://…`: copies a whole SQLite install into an
// empty PostgreSQL database, with the install's secrets (kept beside the file), so accounts,
// sessions and signed addresses go on working; files stay where they are.
std::optional<int> runOperatorCommand(const std::vector<std::string>& arguments);

}  // namespace pradelo::server
