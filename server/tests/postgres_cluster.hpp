#pragma once
// A throwaway PostgreSQL cluster for tests: initdb into a temporary folder, a server on a free
// port of 127.0.0.1 (as the `postgres` user when the tests run as root), stopped and removed
// with the object. Nothing when Debian's server binaries are not installed.
#include <filesystem>
#include <memory>
#include <string>

namespace pradelo::server::testing {

class PostgresCluster {
public:
    // The running cluster, or nothing (with the reason in `why`) when the binaries are missing.
    static std::unique_ptr<PostgresCluster> start(std::string& why);
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;
    ~PostgresCluster();

    // A new, empty database of the cluster; its URL.
    std::string createDatabase(const std::string& name);
    std::string url(const std::string& database) const;
    unsigned short port() const { return port_; }
    // Ends every connection of the cluster's clients (a lost connection, as after a restart).
    void dropConnections();

private:
    PostgresCluster() = default;
    void run(const std::string& command) const;

    std::filesystem::path bin_;
    std::filesystem::path folder_;
    std::string asUser_;  // runuser prefix when root
    unsigned short port_ = 0;
};

}  // namespace pradelo::server::testing
