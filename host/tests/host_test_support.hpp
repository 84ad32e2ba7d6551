#pragma once
// Helpers for host tests that run real programs (minisign, openssl, the desktop program).
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace pradelo::host::testing {

class TemporaryFolder {
public:
    TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder();
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

using Environment = std::vector<std::pair<std::string, std::string>>;

struct SpawnOptions {
    Environment environment;      // added to (or replacing in) this process's environment
    std::filesystem::path workingFolder;
    bool quiet = false;           // send the program's output to /dev/null
};

inline SpawnOptions quietly() {
    SpawnOptions options;
    options.quiet = true;
    return options;
}

inline SpawnOptions withEnvironment(Environment environment) {
    SpawnOptions options;
    options.environment = std::move(environment);
    return options;
}

pid_t spawnProgram(const std::vector<std::string>& arguments, const SpawnOptions& options = {});

// The exit status, or -1 when the program had to be stopped after `limitSeconds` (a guard
// against a hung run, not a speed check).
int waitForProgram(pid_t pid, int limitSeconds);

int runProgram(const std::vector<std::string>& arguments, const SpawnOptions& options = {});

std::string readText(const std::filesystem::path& path);
void writeText(const std::filesystem::path& path, const std::string& text);

// A loopback TCP port that was free a moment ago.
int freePort();
bool waitForPort(int port, int limitSeconds);

}  // namespace pradelo::host::testing
