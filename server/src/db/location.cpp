#include "db/location.hpp"

namespace pradelo::server::db {

std::optional<Location> parseLocation(std::string_view text) {
    Location location;
    if (text.starts_with("sqlite:")) {
        location.sqlitePath = std::string(text.substr(7));
        return location;
    }
    if (text.starts_with("postgres://") || text.starts_with("postgresql://")) {
        const auto rest = text.substr(text.find("://") + 3);
        if (rest.empty()) return std::nullopt;
        location.kind = Kind::postgres;
        location.postgresUrl = std::string(text);
        return location;
    }
    return std::nullopt;
}

std::string sqliteFile(const Location& location, const std::filesystem::path& dataDir) {
    return location.sqlitePath.empty() ? (dataDir / "pradelo.db").string() : location.sqlitePath;
}

std::string_view kindName(Kind kind) { return kind == Kind::postgres ? "postgresql" : "sqlite"; }

std::string shownLocation(const Location& location) {
    if (location.kind == Kind::sqlite) return "sqlite:" + location.sqlitePath;
    std::string url = location.postgresUrl;
    const auto start = url.find("://") + 3;
    const auto at = url.find('@', start);
    if (at == std::string::npos) return url;
    const auto colon = url.find(':', start);
    if (colon != std::string::npos && colon < at) url.replace(colon + 1, at - colon - 1, "***");
    return url;
}

}  // namespace pradelo::server::db
