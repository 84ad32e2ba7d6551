#pragma once
// Server settings: a command-line flag or its environment variable; flags win.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "db/location.hpp"

namespace pradelo::server {

struct Settings {
    std::string listenHost = "127.0.0.1";
    unsigned short listenPort = 8080;
    std::filesystem::path dataDir = "./data";
    std::filesystem::path clientDir = "client/dist";
    std::filesystem::path seedDir = "server/seed";  // reference data loaded on start
    int threads = 0;  // 0: the default (8), enough for requests waiting on the disk
    db::Location database;  // sqlite: (data/pradelo.db) or postgres://…
    int databasePoolSize = 10;  // PostgreSQL connections per process
    bool durableCommits = true;  // false: commits are not flushed to disk one by one
    std::string timeZone = "America/Sao_Paulo";  // of clinics without their own zone
    std::filesystem::path logFile;  // empty: the log goes to standard output
    // A connection whose request header is not whole (or that stays idle between requests) is
    // closed after idleSeconds; a body or answer that stops moving, after transferSeconds (a large
    // one also gets time for its size at a slow line's pace, so a normal upload never meets it).
    int idleSeconds = 10;
    int transferSeconds = 30;

    // Accounts and tokens.
    std::string publicKey = "sb_publishable_pradelo_local_0000000000000000";  // the client's build setting
    std::string publicUrl;        // how browsers reach this server; empty: http://listen address/
    std::string jwtSecret;        // empty: the per-install secret in the data directory
    int accessTokenSeconds = 3600;
    int rateWindowSeconds = 300;  // window of the sign-in, sign-up and code limits
    int refreshGraceSeconds = 10;  // an old refresh token still works this long (tabs racing)
    std::vector<std::string> allowedOrigins = {"pradelo://app"};  // besides the public URL's origin
    std::vector<std::string> redirectAllow;  // return addresses besides the public URL's origin

    // Mail: SMTP when smtpUrl is set, else the outbox folder in the data directory.
    std::string smtpUrl;   // smtp://host:587 or smtps://host:465
    std::string smtpUser;
    std::string smtpPassword;
    std::string mailFrom = "Pradelo <nao-responda@pradelo.local>";

    // Browser sign-ins from a new computer need a code (e-mail or authenticator); off only for
    // test installs, where every computer counts as confirmed.
    bool webDeviceConfirm = true;

    // The origin (scheme://host[:port]) of publicUrl, or of the listen address.
    std::string publicOrigin() const;
};

struct SettingsResult {
    std::optional<Settings> settings;
    std::string error;   // filled when settings is empty and help is false
    bool help = false;   // --help was asked
};

// getEnvironment returns the variable's value or nothing.
SettingsResult parseSettings(const std::vector<std::string>& arguments,
                             const std::function<std::optional<std::string>(const std::string&)>& getEnvironment);

std::string settingsHelp();

}  // namespace pradelo::server
