#pragma once
// Server settings: a command-line flag or its environment variable; flags win.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pradelo::server {

struct Settings {
    std::string listenHost = "127.0.0.1";
    unsigned short listenPort = 8080;
    std::filesystem::path dataDir = "./data";
    std::filesystem::path clientDir = "client/dist";
    int threads = 0;  // 0: one per core, at least two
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
