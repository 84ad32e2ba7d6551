/*
 * Stores a freshly made value under a prefixed key only when none exists, then reads back
 * whichever value the database holds.
 */
#include "db/shared_secret.hpp"

#include "db/clock.hpp"

namespace pradelo::server::db {

std::string sharedSecret(Database& database, const std::string& name, const std::function<std::string()>& make) {
    const std::string key = "secret:" + name;
    // Two processes starting at once: one insert wins, both read the winner.
    database.execute("INSERT INTO server_settings (key, value, updated_at) VALUES (?, ?, ?) ON CONFLICT (key) DO NOTHING",
                     {key, make(), nowText()});
    const auto rows = database.records("SELECT value FROM server_settings WHERE key = ?", {key});
    // The stored value is checked, not the one just made, so an old value under 32 bytes also
    // throws.
    if (rows.empty() || rows.front().text("value").size() < 32) throw DatabaseError("segredo " + name + " ausente ou curto demais no banco de dados");
    return rows.front().text("value");
}

}  // namespace pradelo::server::db
