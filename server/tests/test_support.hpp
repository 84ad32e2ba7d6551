#pragma once
// Helpers for server tests: temporary folders, the real pradelo-server process, and a
// small blocking HTTP client.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <sys/types.h>

namespace pradelo::server::testing {

// A fresh folder removed with everything in it when the object goes away.
class TemporaryDir {
public:
    TemporaryDir();
    ~TemporaryDir();
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

struct HttpReply {
    int status = 0;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
};

// Sends one request and reads the answer (connection closed afterwards).
HttpReply httpRequest(unsigned short port, const std::string& method, const std::string& target,
                      const std::vector<std::pair<std::string, std::string>>& headers = {}, const std::string& body = {});

// Sends raw bytes and returns whatever the server answers before closing.
std::string rawExchange(unsigned short port, const std::string& bytes);

// pradelo-server started on a free port; stopped with SIGTERM when the object goes away.
class ServerProcess {
public:
    ServerProcess(const std::filesystem::path& dataDir, const std::filesystem::path& clientDir,
                  const std::vector<std::string>& extraArguments = {});
    ~ServerProcess();
    unsigned short port() const { return port_; }
    pid_t pid() const { return pid_; }
    // Sends SIGTERM and returns the exit status.
    int stop();
    // Everything the process wrote so far.
    std::string output();

private:
    pid_t pid_ = -1;
    int outputFd_ = -1;
    std::string output_;
    unsigned short port_ = 0;
};

}  // namespace pradelo::server::testing
