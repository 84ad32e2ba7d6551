/*
 * Runs the page's commands by looking their names up in a table of handlers. Quick ones answer
 * before returning, while the update check and the install go through inBackground, which works on
 * a separate thread and posts the answer to the main loop. The two share state in HostContext: a
 * check stores the offer that a later install uses, and the installing flag blocks a second
 * install or a restart meanwhile. Handlers report failure by throwing, and the exception text
 * becomes the rejection.
 */
#include "commands.hpp"

#include <exception>
#include <functional>
#include <map>
#include <thread>

#include "app_identity.hpp"
#include "impressao.hpp"
#include "opener.hpp"
#include "process.hpp"
#include "update_confirmation.hpp"
#include "updater.hpp"

namespace pradelo::host {

namespace {

using Reply = std::shared_ptr<BridgeReply>;
using Json = nlohmann::json;

// Slow work runs on its own thread; its answer goes back through the main loop, where
// `onDone` runs first, whatever the outcome.
void inBackground(std::function<Json()> work, Reply reply, std::function<void()> onDone = {}) {
    // The work runs off the main thread, so it should capture copies rather than read HostContext.
    // Since onDone precedes the answer, a page that reacts to it at once finds the state already
    // updated: after an install, for example, installing is false before the promise settles.
    std::thread([work = std::move(work), reply = std::move(reply), onDone = std::move(onDone)]() mutable {
        try {
            auto result = work();
            runOnMain([result = std::move(result), reply, onDone] {
                if (onDone) onDone();
                reply->resolve(result);
            });
        } catch (const std::exception& error) {
            runOnMain([message = std::string(error.what()), reply, onDone] {
                if (onDone) onDone();
                reply->reject(message);
            });
        }
    }).detach();
}

std::string textArgument(const Json& args, const char* name, const std::string& command) {
    // Arguments that are not an object are mapped to the end iterator, so they give the same error
    // as a missing name.
    const auto found = args.is_object() ? args.find(name) : args.end();
    if (found == args.end() || !found->is_string()) {
        throw std::runtime_error("argumento inválido no comando " + command + ": `" + name + "` precisa ser um texto");
    }
    return found->get<std::string>();
}

void emitToChannel(WebKitWebView* view, std::int64_t channel, const Json& event) {
    // Dumped JSON is also a valid script literal, giving for example __emit(3,
    // {"event":"Finished"}). The leading test makes this a no-op on a page without the bridge
    // object.
    const auto script = "window.__PRADELO__ && window.__PRADELO__.__emit(" + std::to_string(channel) + ", " + event.dump() + ");";
    webkit_web_view_evaluate_javascript(view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

void openUrlCommand(HostContext&, const Json& args, const Reply& reply) {
    openUrl(textArgument(args, "url", "plugin:opener|open_url"));
    reply->resolve(nullptr);
}

void restartCommand(HostContext& host, const Json&, const Reply&) {
    // Restarting now would run a half-written install, or the old version again.
    if (host.installing) throw std::runtime_error("aguarde: a atualização ainda está sendo instalada");
    try {
        // On success this process becomes the installed program again and never answers.
        restartProgram(host.installedProgram, host.argv);
    } catch (const std::exception& error) {
        // The new version cannot even be started here: go back to the one running now.
        if (isUpdateUnstarted(host.installedProgram) && restorePreviousProgram(host.installedProgram)) {
            throw std::runtime_error(std::string(error.what()) + "; a versão anterior foi mantida");
        }
        throw;
    }
}

void checkCommand(HostContext& host, const Json&, const Reply& reply) {
    // This slot carries the offer from the worker to the main thread, where onDone stores it. If
    // the check throws or finds nothing, the slot stays empty and storing it clears any offer from
    // an earlier check.
    auto found = std::make_shared<std::optional<UpdateOffer>>();
    inBackground(
        [settings = host.updates, found]() -> Json {
            *found = checkForUpdate(settings, productVersion);
            if (!*found) return nullptr;
            const auto& offer = **found;
            return {{"version", offer.version}, {"currentVersion", productVersion}, {"date", offer.pubDate},
                    {"body", offer.notes},
                    // Only the fields read, never the manifest as received.
                    {"rawJson", {{"version", offer.version}, {"notes", offer.notes}, {"pub_date", offer.pubDate}}}};
        },
        reply, [&host, found] { host.checkedUpdate = *found; });
}

void downloadAndInstallCommand(HostContext& host, const Json& args, const Reply& reply) {
    // The page cannot say what to install: the offer comes from the last check, and the arguments
    // supply only the progress channel.
    if (!host.checkedUpdate) throw std::runtime_error("nenhuma atualização encontrada para instalar");
    if (host.installing) throw std::runtime_error("a atualização já está sendo instalada");
    // {"onEvent":{"__channel":3}} gives 3. Any other shape gives -1, which silences the events but
    // still lets the install run.
    const auto channel = args.is_object() && args.contains("onEvent") && args["onEvent"].is_object() &&
                                 args["onEvent"].contains("__channel") && args["onEvent"]["__channel"].is_number_integer()
                             ? args["onEvent"]["__channel"].get<std::int64_t>()
                             : std::int64_t{-1};
    // Read here, on the main thread, so that the worker has no need to touch host.
    auto* view = host.view;
    const auto emit = [view, channel](Json event) {
        if (channel < 0) return;
        runOnMain([view, channel, event = std::move(event)] { emitToChannel(view, channel, event); });
    };
    FetchObserver observer;
    observer.started = [emit](std::optional<std::uint64_t> length) {
        Json data = Json::object();
        // An unknown or zero length is left out, so the page receives an empty data object instead
        // of a total it might divide by.
        if (length && *length > 0) data["contentLength"] = *length;
        emit({{"event", "Started"}, {"data", data}});
    };
    observer.progress = [emit](std::size_t chunk) { emit({{"event", "Progress"}, {"data", {{"chunkLength", chunk}}}}); };
    // Set before the thread starts, so that a request arriving right afterwards is refused. The
    // onDone below clears it on failure as well as success.
    host.installing = true;
    const RunningProgram running{host.installedProgram, "/proc/self/exe", std::string(productVersion)};
    inBackground(
        [offer = *host.checkedUpdate, settings = host.updates, running, observer, emit]() -> Json {
            downloadAndInstall(offer, settings, running, observer);
            emit({{"event", "Finished"}});
            return nullptr;
        },
        reply, [&host] { host.installing = false; });
}

using Handler = std::function<void(HostContext&, const Json&, const Reply&)>;

// Built on the first call. The names must match what the page sends; one that is permitted but
// absent here is rejected by runCommand.
const std::map<std::string, Handler, std::less<>>& handlers() {
    static const std::map<std::string, Handler, std::less<>> table{
        {"imprimir_sistema", [](HostContext&, const Json& args, const Reply& reply) { reply->resolve(imprimirSistema(args)); }},
        {"salvar_pdf", [](HostContext&, const Json& args, const Reply& reply) { reply->resolve(salvarPdf(args)); }},
        {"plugin:opener|open_url", openUrlCommand},
        {"plugin:process|restart", restartCommand},
        {"plugin:updater|check", checkCommand},
        {"plugin:updater|download_and_install", downloadAndInstallCommand},
    };
    return table;
}

}  // namespace

void runCommand(HostContext& host, const std::string& command, const nlohmann::json& args, std::shared_ptr<BridgeReply> reply) {
    const auto found = handlers().find(command);
    if (found == handlers().end()) {
        reply->reject("comando não disponível nesta versão: " + command);
        return;
    }
    // This catches only what a handler throws before it returns; errors on a worker thread are
    // turned into rejections by inBackground.
    try {
        found->second(host, args, reply);
    } catch (const std::exception& error) {
        reply->reject(error.what());
    }
}

}  // namespace pradelo::host
