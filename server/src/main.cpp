// pradelo-server: the clinic backend and the web host of the built client.
#include "http/server.hpp"  // first: it brings <utility> before Asio

#include <cstdlib>
#include <iostream>
#include <thread>

#include "data_dir.hpp"
#include "db/database.hpp"
#include "db/migrations.hpp"
#include "http/router.hpp"
#include "http/static_files.hpp"
#include "log.hpp"
#include "settings.hpp"

using namespace pradelo::server;

namespace {

constexpr const char* version = "0.1.95";

http::Response health(const http::Request& request) {
    return http::makeResponse(request, http::Status::ok, "application/json",
                              std::string(R"({"status":"ok","version":")") + version + "\"}");
}

int serve(const Settings& settings) {
    prepareDataDir(settings.dataDir);
    db::Database database((settings.dataDir / "pradelo.db").string());
    const int applied = db::runMigrations(database, db::embeddedMigrations());
    if (applied > 0) logLine("banco de dados: " + std::to_string(applied) + " migração(ões) aplicada(s)");

    http::Router router;
    router.exact("/health", health);
    router.fallback(http::StaticFiles(settings.clientDir));

    http::HttpServer server(router);
    const auto endpoint = server.listen(settings.listenHost, settings.listenPort);
    const bool v6 = endpoint.address().is_v6();
    const std::string host = v6 ? "[" + endpoint.address().to_string() + "]" : endpoint.address().to_string();
    logLine("Pradelo em http://" + host + ":" + std::to_string(endpoint.port()) + "/");

    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    server.run(settings.threads > 0 ? settings.threads : std::max(2, cores));
    logLine("servidor parado");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const auto parsed = parseSettings(arguments, [](const std::string& name) -> std::optional<std::string> {
        const char* value = std::getenv(name.c_str());
        return value ? std::optional<std::string>(value) : std::nullopt;
    });
    if (parsed.help) {
        std::cout << settingsHelp();
        return 0;
    }
    if (!parsed.settings) {
        std::cerr << "pradelo-server: " << parsed.error << "\n";
        return 2;
    }
    try {
        return serve(*parsed.settings);
    } catch (const std::exception& error) {
        std::cerr << "pradelo-server: " << error.what() << "\n";
        return 1;
    }
}
