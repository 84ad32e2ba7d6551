// pradelo-server: the clinic backend and the web host of the built client.
#include "http/server.hpp"  // first: it brings <utility> before Asio

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <thread>

#include <signal.h>

#include "auth/auth_service.hpp"
#include "auth/crypto.hpp"
#include "backup.hpp"
#include "data_dir.hpp"
#include "db/pool.hpp"
#include "functions/function_registry.hpp"
#include "functions/receita_texto.hpp"
#include "http/cors.hpp"
#include "http/api_error.hpp"
#include "procedures/procedure_registry.hpp"
#include "records/clinic_team.hpp"
#include "records/menu_rows.hpp"
#include "records/safety_rows.hpp"
#include "records/plan_rows.hpp"
#include "records/patient_files.hpp"
#include "records/followup_days.hpp"
#include "records/tutor_links.hpp"
#include "procedures/areas.hpp"
#include "rest/rest_handler.hpp"
#include "rest/schema_registry.hpp"
#include "seed/seed_loader.hpp"
#include "storage/storage_service.hpp"
#include "storage/upload_admission.hpp"
#include "db/database.hpp"
#include "db/migrations.hpp"
#include "db/shared_secret.hpp"
#include "http/router.hpp"
#include "http/static_files.hpp"
#include "log.hpp"
#include "operator_commands.hpp"
#include "settings.hpp"

using namespace pradelo::server;

namespace {

constexpr const char* version = "0.1.95";

// Which database answers is part of the health: an operator sees a process left on the old one.
http::Handler health(db::Kind kind) {
    return [kind](const http::Request& request) {
        return http::makeResponse(request, http::Status::ok, "application/json",
                                  std::string(R"({"status":"ok","version":")") + version + R"(","database":")" +
                                      std::string(db::kindName(kind)) + "\"}");
    };
}

// A write that found the database lock held too long: "try again shortly", in the error shape
// every service's client reads ({"message"}, plus the code the table service uses).
http::Handler retryWhenBusy(http::Handler handler) {
    // The wrapped handler moves into the closure, which lives as long as the route. Only BusyError
    // is turned into an answer here; any other exception passes through to the caller.
    return [handler = std::move(handler)](const http::Request& request) {
        try {
            return handler(request);
        } catch (const db::BusyError&) {
            return http::errorResponse(request, http::databaseBusy());
        }
    };
}

// A thread per core plus a few: password hashing (at most one at a time, two waiting) can
// hold three threads and one still answers. A write's wait for the disk holds no thread (its
// answer goes out when the flusher is done), so more threads only add switching: on 2 cores,
// 4 threads answered 3,800-4,300 inserts/s and a p99 of 4.5-4.7 ms for reads at 70 % load,
// where 8 threads that each waited for the disk gave 3,600/s and 6.5 ms.
// More than eight also add hand-offs between idle threads in the one I/O context: on a 15-core
// machine 17 threads answered 5,000 reads/s where 8 answered 19,000.
constexpr int defaultThreads = 4;

void onHangUp(int) { reopenLogFile(); }

int serve(Settings settings) {
    prepareDataDir(settings.dataDir);
    if (!settings.logFile.empty()) logToFile(settings.logFile);
    // SIGHUP (log rotation) reopens the log file; it never ends the server.
    struct sigaction hangUp {};
    hangUp.sa_handler = onHangUp;
    sigemptyset(&hangUp.sa_mask);
    hangUp.sa_flags = SA_RESTART;
    sigaction(SIGHUP, &hangUp, nullptr);
    // A file-size limit refuses the write (EFBIG), answered like a full disk, instead of
    // ending the server.
    signal(SIGXFSZ, SIG_IGN);
    const std::string databasePath = db::sqliteFile(settings.database, settings.dataDir);
    const auto durability = settings.durableCommits ? db::Durability::full : db::Durability::normal;
    if (settings.database.kind == db::Kind::postgres) logLine("banco de dados: " + db::shownLocation(settings.database));
    {
        db::Database database(settings.database, databasePath, durability);
        const int applied = db::runMigrations(database, db::embeddedMigrations(database.kind()));
        if (applied > 0) logLine("banco de dados: " + std::to_string(applied) + " migração(ões) aplicada(s)");
        const auto seeded = seed::loadSeedData(database, settings.seedDir);
        if (seeded.inserted + seeded.updated > 0) {
            logLine("dados de referência: " + std::to_string(seeded.inserted) + " linha(s) nova(s), " +
                    std::to_string(seeded.updated) + " atualizada(s)");
        }
        for (const auto& conflict : seeded.conflicts) logLine("dados de referência: edição mantida em " + conflict);
    }
    db::Pool pool(settings.database, databasePath, durability, settings.databasePoolSize);

    http::Router router;
    http::ServerLimits limits;
    limits.idleTimeout = std::chrono::seconds(settings.idleSeconds);
    limits.transferTimeout = std::chrono::seconds(settings.transferSeconds);
    http::HttpServer server(std::ref(router), limits);
    const auto endpoint = server.listen(settings.listenHost, settings.listenPort);
    const bool v6 = endpoint.address().is_v6();
    const std::string host = v6 ? "[" + endpoint.address().to_string() + "]" : endpoint.address().to_string();
    const std::string listenOrigin = "http://" + host + ":" + std::to_string(endpoint.port());
    if (settings.publicUrl.empty()) settings.publicUrl = listenOrigin;

    // On PostgreSQL several processes (on several machines) share the install: its secrets live
    // in the database, never one per process or per data directory.
    const auto secret = [&](const std::string& name, std::size_t bytes) {
        if (pool.kind() != db::Kind::postgres) return installSecret(settings.dataDir, name, bytes);
        auto connection = pool.lease();
        return db::sharedSecret(*connection, name, [&] { return auth::randomToken(bytes); });
    };
    auth::AuthConfig authConfig;
    authConfig.jwtSecret = settings.jwtSecret.empty() ? secret("jwt_secret", 48) : settings.jwtSecret;
    authConfig.publicKey = settings.publicKey;
    authConfig.publicOrigin = settings.publicOrigin();
    authConfig.redirectAllow = settings.redirectAllow;
    authConfig.accessTokenSeconds = settings.accessTokenSeconds;
    authConfig.rateWindow = std::chrono::seconds(settings.rateWindowSeconds);
    authConfig.refreshGraceSeconds = settings.refreshGraceSeconds;
    if (settings.smtpUrl.empty()) {
        logLine("sem servidor de e-mail (--smtp-url): as mensagens ficam em " + (settings.dataDir / "outbox").string() +
                " e os links de confirmação e de nova senha aparecem neste console");
    }
    auth::AuthService authService(authConfig, pool,
                                  auth::Mailer({settings.smtpUrl, settings.smtpUser, settings.smtpPassword, settings.mailFrom,
                                                settings.dataDir / "outbox"}));

    const rest::SchemaRegistry schema = [&] {
        auto connection = pool.lease();
        return rest::SchemaRegistry::load(*connection);
    }();
    const procedures::WebDeviceSettings webDevices{settings.webDeviceConfirm, secret("web_device_code_key", 32)};
    if (!webDevices.confirm) logLine("confirmação de computador desligada (--web-device-confirm=off): use só em testes");
    const std::string storageSigningKey = secret("storage_signing_key", 32);
    procedures::ProcedureRegistry procedures;
    procedures::addAllProcedures(procedures, {authConfig.rateWindow, settings.timeZone, webDevices, storageSigningKey});
    const storage::StorageService files(settings.dataDir / "storage", storageSigningKey);
    rest::WriteHooks writeHooks;
    records::addPatientFileHooks(writeHooks, files.objectFiles());
    {
        auto connection = pool.lease();
        const int swept = records::sweepDeletedClinicFiles(*connection, files.objectFiles());
        if (swept > 0) logLine("arquivos: " + std::to_string(swept) + " pasta(s) de clínica ou link excluído removida(s)");
    }
    records::addFollowupDayHooks(writeHooks, settings.timeZone);
    records::addClinicTeamHooks(writeHooks);
    records::addTutorLinkHooks(writeHooks);
    records::addMenuRowHooks(writeHooks);
    records::addSafetyRowHooks(writeHooks);
    records::addPlanRowHooks(writeHooks);
    rest::RestOptions restOptions;
    restOptions.hooks = &writeHooks;
    rest::RightsCache rightsCache;
    restOptions.rightsCache = &rightsCache;
    restOptions.hasSecondFactor = [&pool](const auth::Caller& caller) {
        auto connection = pool.lease();
        return !connection->query("SELECT 1 FROM auth_factors WHERE user_id = ? AND status = 'verified'", {caller.userId}).empty();
    };
    // The data services: the public key, then the caller, then one connection for the request.
    const auto withCaller = [&](auto answer) -> http::Handler {
        return [&, answer](const http::Request& request) -> http::Response {
            if (auto refusal = authService.checkApiKey(request)) return *refusal;
            const auto caller = authService.resolveCaller(request);
            if (caller.refusal) return *caller.refusal;
            auto connection = pool.lease();
            return answer(request, *caller.caller, *connection);
        };
    };

    std::vector<std::string> origins = settings.allowedOrigins;
    origins.push_back(settings.publicOrigin());
    origins.push_back(listenOrigin);
    router.exact("/health", health(pool.kind()));
    router.prefix("/auth/v1/", http::withCors(retryWhenBusy([&](const http::Request& request) { return authService.handle(request); }), origins));
    router.prefix("/rest/v1/rpc/", http::withCors(withCaller([&](const http::Request& request, const auth::Caller& caller,
                                                                     db::Database& database) {
                                                       return procedures.handle(request, caller, database);
                                                   }),
                                                   origins));
    router.prefix("/rest/v1/", http::withCors(withCaller([&](const http::Request& request, const auth::Caller& caller,
                                                                 db::Database& database) {
                                                   return rest::handleRest(request, caller, database, schema, restOptions);
                                               }),
                                               origins));
    router.prefix("/storage/v1/", http::withCors(retryWhenBusy(
                                      [&, signedIn = withCaller([&](const http::Request& request, const auth::Caller& caller,
                                                                    db::Database& database) {
                                           return files.handle(request, caller, database);
                                       })](const http::Request& request) -> http::Response {
                                          // Signed and public downloads are opened by the browser itself, without the key.
                                          if (!storage::StorageService::isAnonymousPath(request)) return signedIn(request);
                                          auto connection = pool.lease();
                                          return files.handle(request, auth::Caller{}, *connection);
                                      }),
                                      origins));
    functions::FunctionRegistry serverFunctions;
    const auth::Mailer deviceMailer({settings.smtpUrl, settings.smtpUser, settings.smtpPassword, settings.mailFrom, settings.dataDir / "outbox"});
    serverFunctions.add("web-device-code", procedures::webDeviceCodeFunction(webDevices, deviceMailer));
    serverFunctions.add("receita-texto", functions::dictationFunction());
    router.prefix("/functions/v1/", http::withCors(withCaller([&](const http::Request& request, const auth::Caller& caller,
                                                                      db::Database& database) {
                                                        return serverFunctions.handle(request, caller, database);
                                                    }),
                                                    origins));
    router.fallback(http::StaticFiles(settings.clientDir, origins));
    server.admit([&](const http::Request& header) {
        if (!http::pathOf(header).starts_with("/storage/v1/")) return http::Admission{};
        auto admission = storage::admitUpload(header, authService, pool);
        if (admission.refusal) http::allowOriginToRead(header, *admission.refusal, origins);
        // An upload's body goes to disk as it arrives (up to the bucket's limit), not into memory.
        if (!admission.refusal && admission.bodyBytes) admission.spoolFolder = files.objectFiles().incoming();
        return admission;
    });

    announce("Pradelo em " + listenOrigin + "/");
    server.run(settings.threads > 0 ? settings.threads : defaultThreads);
    logLine("servidor parado");
    flushLog();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Everything the server creates (database, journal, secrets, files) is this user's alone.
    ::umask(077);
    if (argc >= 2 && (std::string(argv[1]) == "backup" || std::string(argv[1]) == "restore")) {
        return runBackupCommand(argv[1], argc, argv);
    }
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (const auto status = runOperatorCommand(arguments)) return *status;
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
