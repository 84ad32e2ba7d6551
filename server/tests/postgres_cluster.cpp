/*
 * Runs a private PostgreSQL server for tests by shelling out to initdb and pg_ctl. start() finds
 * the binaries, makes a temporary folder, picks a loopback port and launches the server. The
 * object then keeps the paths, the port and the run-as prefix, because the destructor needs them
 * to stop the server and delete the folder. Databases are created, and clients cut off, through
 * short-lived admin connections.
 */
#include "postgres_cluster.hpp"

#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "db/database.hpp"
#include "db/sql_text.hpp"

namespace pradelo::server::testing {

namespace fs = std::filesystem;

namespace {

// PRADELO_POSTGRES_BIN, else the newest of Debian's /usr/lib/postgresql/<version>/bin.
fs::path serverBinaries() {
    if (const char* given = std::getenv("PRADELO_POSTGRES_BIN")) return given;
    fs::path best;
    std::error_code error;
    // With the error_code overload a missing folder gives an empty loop, not an exception, so the
    // empty path reaches start() and becomes a reason to skip.
    for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", error)) {
        const auto bin = entry.path() / "bin";
        if (fs::exists(bin / "initdb") && fs::exists(bin / "pg_ctl") && (best.empty() || bin > best)) best = bin;
    }
    return best;
}

unsigned short freePort() {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero, which asks the kernel to pick a free one; getsockname then reads back
    // its choice.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(socket);
    return ntohs(address.sin_port);
}

}  // namespace

std::unique_ptr<PostgresCluster> PostgresCluster::start(std::string& why) {
    const auto bin = serverBinaries();
    if (bin.empty()) {
        why = "PostgreSQL server binaries (initdb, pg_ctl) not installed: Debian package postgresql";
        return nullptr;
    }
    // From here on the destructor cleans up when a later step throws.
    std::unique_ptr<PostgresCluster> cluster(new PostgresCluster());
    cluster->bin_ = bin;
    // mkdtemp replaces the X's in place, so afterwards this string is the real folder path.
    std::string pattern = (fs::temp_directory_path() / "pradelo-pg-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    cluster->folder_ = pattern;
    if (::geteuid() == 0) {
        // initdb refuses root: the cluster belongs to the `postgres` user of Debian's package.
        const passwd* user = ::getpwnam("postgres");
        if (!user) {
            why = "running as root without a postgres user to own the test cluster";
            fs::remove_all(cluster->folder_);
            return nullptr;
        }
        // mkdtemp gives access to the owner alone, so without this initdb, run as `postgres`,
        // could not create the data folder inside.
        if (::chown(cluster->folder_.c_str(), user->pw_uid, user->pw_gid) != 0) throw std::runtime_error("chown failed");
        cluster->asUser_ = "runuser -u postgres -- ";
    }
    cluster->port_ = freePort();
    const auto data = cluster->folder_ / "data";
    cluster->run(cluster->asUser_ + (bin / "initdb").string() + " -D " + data.string() +
                 " -A trust -U pradelo --no-sync -E UTF8 --locale=C.UTF-8 > " + (cluster->folder_ / "initdb.log").string() + " 2>&1");
    // -w waits until the server is ready, so callers can connect at once. -k keeps its socket in
    // our own folder, and durability is off because the data is thrown away.
    cluster->run(cluster->asUser_ + (bin / "pg_ctl").string() + " -D " + data.string() + " -l " +
                 (cluster->folder_ / "server.log").string() + " -w -o \"-p " + std::to_string(cluster->port_) + " -k " +
                 cluster->folder_.string() +
                 " -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off -c full_page_writes=off\" start > /dev/null");
    return cluster;
}

PostgresCluster::~PostgresCluster() {
    const auto data = folder_ / "data";
    // An immediate stop skips the shutdown checkpoint, pointless for a folder deleted next. The
    // result is ignored since the server may never have started.
    std::system((asUser_ + (bin_ / "pg_ctl").string() + " -D " + data.string() + " -m immediate stop > /dev/null 2>&1").c_str());
    std::error_code error;
    fs::remove_all(folder_, error);
}

void PostgresCluster::run(const std::string& command) const {
    if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

std::string PostgresCluster::url(const std::string& database) const {
    return "postgres://pradelo@127.0.0.1:" + std::to_string(port_) + "/" + database;
}

std::string PostgresCluster::createDatabase(const std::string& name) {
    // Connects to the `postgres` database, which initdb creates, since the new one does not exist
    // yet.
    db::Database admin(db::Location{db::Kind::postgres, {}, url("postgres")}, {});
    admin.execute("CREATE DATABASE " + db::quotedName(name));
    return url(name);
}

void PostgresCluster::dropConnections() {
    db::Database admin(db::Location{db::Kind::postgres, {}, url("postgres")}, {});
    // Its own backend is excluded so the statement can finish, and the type filter spares the
    // server's background processes.
    admin.execute("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE pid <> pg_backend_pid() AND backend_type = 'client backend'");
}

}  // namespace pradelo::server::testing
