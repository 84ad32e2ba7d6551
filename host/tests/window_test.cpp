// The real desktop program under Xvfb: the window, the embedded client and the bridge.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <memory>
#include <sstream>
#include <thread>

#include "host_test_support.hpp"

using namespace pradelo::host::testing;
using Json = nlohmann::json;

namespace {

// Kept outside the temporary folder, so the screenshot is still there after the suite removes that
// folder.
const std::filesystem::path artifacts = PRADELO_HOST_ARTIFACTS;
// Found beside this source file through the path given to the compiler, so the source tree must be
// present when the test runs.
const std::filesystem::path probeScript = std::filesystem::path(__FILE__).parent_path() / "window_probe.js";

// Makes a stand-in system browser the default handler for web, mail and phone links: it
// records each URL the program hands to the system.
void installLinkRecorder(const std::filesystem::path& home) {
    // These two folders are the ones runWindow passes as XDG_DATA_HOME and XDG_CONFIG_HOME. The
    // lookup of handlers therefore finds the recorder and leaves the user's own settings alone.
    const auto applications = home / "data" / "applications";
    std::filesystem::create_directories(applications);
    std::filesystem::create_directories(home / "config");
    const auto recorder = home / "navegador.sh";
    // Appends one line per call, so a link opened twice leaves two lines. The target file comes
    // from the environment the program hands down to its handlers.
    writeText(recorder, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$PRADELO_TEST_OPENED\"\n");
    std::filesystem::permissions(recorder, std::filesystem::perms(0755));
    writeText(applications / "pradelo-navegador-teste.desktop",
              "[Desktop Entry]\nType=Application\nName=Navegador de teste\nExec=" + recorder.string() +
                  " %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/mailto;x-scheme-handler/tel;\n");
    std::string defaults = "[Default Applications]\n";
    // The desktop entry only says what the recorder can open; these lines make it the default for
    // each of the four schemes.
    for (const char* scheme : {"http", "https", "mailto", "tel"}) {
        defaults += std::string("x-scheme-handler/") + scheme + "=pradelo-navegador-teste.desktop\n";
    }
    writeText(home / "config" / "mimeapps.list", defaults);
}

// Polls the record until it holds the expected number of lines, for at most 200 waits of 50 ms,
// about 10 seconds. On running out of time it returns what has arrived, and the caller's
// comparison fails with that list.
std::vector<std::string> openedLinks(const std::filesystem::path& record, std::size_t expected) {
    std::vector<std::string> lines;
    for (int attempt = 0; attempt < 200; ++attempt) {  // the system starts handlers on its own time
        // Each attempt reads the whole file again, so lines from the attempt before must go or
        // they would count twice.
        lines.clear();
        std::istringstream in(readText(record));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        if (lines.size() >= expected) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Handlers are separate processes and may write in any order. Callers must give their expected
    // list sorted too.
    std::ranges::sort(lines);
    return lines;
}

// Prepares the link handlers, runs the program once with its settings and folders redirected into
// the temporary folder, and returns the report it wrote.
Json runWindow(const TemporaryFolder& folder) {
    std::filesystem::create_directories(artifacts);
    installLinkRecorder(folder.path());
    const auto report = folder.path() / "relatorio.json";
    const int status = waitForProgram(
        spawnProgram({PRADELO_DESKTOP_TEST_BINARY},
                     withEnvironment({{"PRADELO_TEST_REPORT", report.string()},
                                      {"PRADELO_TEST_PROBE", probeScript.string()},
                                      {"PRADELO_TEST_SCREENSHOT", (artifacts / "desktop-window.png").string()},
                                      {"PRADELO_TEST_UPDATE_ENDPOINT", "http://127.0.0.1:9/latest.json"},
                                      {"PRADELO_TEST_KILL_RENDERER", "1"},
                                      {"HOME", folder.path().string()},
                                      {"XDG_DATA_HOME", (folder.path() / "data").string()},
                                      {"XDG_CACHE_HOME", (folder.path() / "cache").string()},
                                      {"XDG_CONFIG_HOME", (folder.path() / "config").string()},
                                      {"PRADELO_TEST_OPENED", (folder.path() / "abertos.txt").string()}})),
        120);
    // An ASSERT cannot be used in a function that returns a value, so a bad exit status is
    // recorded and the report is still read.
    EXPECT_EQ(status, 0);
    // With exceptions off, a missing or broken report becomes a discarded value. That is not an
    // object, so each test stops at its first assertion.
    return Json::parse(readText(report), nullptr, false);
}

}  // namespace

// One run of the program serves every check below.
class DesktopWindow : public ::testing::Test {
protected:
    // Runs before the first test of the suite. The folder has to outlive this call, since the link
    // test reads the record inside it later.
    static void SetUpTestSuite() {
        folder = std::make_unique<TemporaryFolder>();
        report = runWindow(*folder);
    }
    static void TearDownTestSuite() { folder.reset(); }

    static inline std::unique_ptr<TemporaryFolder> folder;
    static inline Json report;
};

TEST_F(DesktopWindow, ShowsTheClientAndGuardsTheBridge) {
    ASSERT_TRUE(report.is_object()) << "no report";
    // If the report has no probe, this yields null and the next assertion prints the whole report.
    const auto& probe = report["probe"];
    ASSERT_TRUE(probe.is_object()) << report.dump(2);
    SCOPED_TRACE(report.dump(2));

    EXPECT_EQ(report["title"], "Pradelo");
    EXPECT_EQ(report["initialSize"], Json::array({1280, 820}));
    EXPECT_EQ(report["sizeAfterShrink"], Json::array({900, 600}));
    EXPECT_EQ(report["screenshot"], true);

    const std::string onlyWindows = "só no Windows";
    const std::string missingNome = "argumento inválido no comando salvar_pdf: `nome` precisa ser um texto";
    const std::string badKey = "chamada recusada: chave de invocação ausente ou errada";
    struct Case { const char* field; Json expected; };
    // Values are compared as whole JSON, so an extra or missing member fails. The two save calls
    // also fix an order: without `nome` the argument error comes back, and with it the
    // Windows-only one, so arguments are checked before the platform.
    const Case cases[] = {
        {"origin", "pradelo://app"},
        {"hasBridge", true},
        {"clientShown", true},
        {"secureContext", true},
        {"randomUuid", true},
        {"sha256", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"indexedDb", true},
        {"screenPath", {{"type", "text/html; charset=utf-8"}, {"csp", nullptr}, {"entryPage", true}}},
        {"mainBundle", {{"type", "text/javascript; charset=utf-8"}, {"csp", nullptr}, {"entryPage", false}}},
        {"imprimir", {{"error", onlyWindows}}},
        {"salvarComNome", {{"error", onlyWindows}}},
        {"salvarSemNome", {{"error", missingNome}}},
        {"exit", {{"error", "comando não permitido: plugin:process|exit"}}},
        {"dialog", {{"error", "comando não permitido: plugin:dialog|message"}}},
        {"fileUrl", {{"error", "endereço não permitido: file:///etc/passwd"}}},
        {"notBuilt", {{"error", "comando não permitido: plugin:path|join"}}},
        {"updaterHttp", {{"error", "o endereço de atualização precisa usar https: http://127.0.0.1:9/latest.json"}}},
        {"installWithoutCheck", {{"error", "nenhuma atualização encontrada para instalar"}}},
        {"withoutKey", {{"error", badKey}}},
        {"wrongKey", {{"error", badKey}}},
        {"stillRunning", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(probe[c.field], c.expected);
    }
}

TEST_F(DesktopWindow, OnlyLinksTheUserClickedLeaveTheWindow) {
    ASSERT_TRUE(report.is_object()) << "no report";
    const auto& probe = report["probe"];
    SCOPED_TRACE(probe.dump(2));
    // Clicks made up by the page's scripts are left to the window, which stays on the client.
    for (const char* link : {"ctrlHttps", "mailtoBlank", "plainInApp", "plainWeb", "ctrlFile"}) {
        SCOPED_TRACE(link);
        EXPECT_EQ(probe["links"][link], false);
    }
    // The client is still on its own screen, so none of the clicks above navigated it away.
    EXPECT_EQ(probe["links"]["location"], "pradelo://app/index.html#/pacientes");
    // Of frames, timers, made-up clicks and two real clicks, only the real clicks reach the
    // system, once each, and the mail link without its attachment.
    const std::vector<std::string> expected{"https://exemplo.com.br/clicado", "mailto:clinica@exemplo.com.br?subject=Receita"};
    // The full list is compared, so a repeated link or one that should have been held back fails
    // just like a missing one.
    EXPECT_EQ(openedLinks(folder->path() / "abertos.txt", expected.size()), expected);
}

TEST_F(DesktopWindow, ShowsSandboxedSheetsButKeepsFramesFromTheBridge) {
    ASSERT_TRUE(report.is_object()) << "no report";
    const auto& probe = report["probe"];
    SCOPED_TRACE(probe.dump(2));
    // The sheet must be drawn, yet it has no bridge of its own, cannot reach its parent's, and a
    // direct call is turned away for lack of the key.
    const Json sheet{{"rendered", "folha"},
                     {"ownBridge", "undefined"},
                     {"parentBridge", "bloqueado"},
                     {"direct", "chamada recusada: chave de invocação ausente ou errada"}};
    EXPECT_EQ(probe["sheet"], sheet);
    EXPECT_EQ(probe["dataFrameLoaded"], false);
    // The Windows-only error is the command's own answer, so this call got past the key check; a
    // refused call would carry the key message instead.
    EXPECT_EQ(probe["underHooks"], Json({{"error", "só no Windows"}}));
    EXPECT_EQ(probe["keySeenByPage"], false);
}

TEST_F(DesktopWindow, LoadsTheClientAgainWhenItsRendererDies) {
    ASSERT_TRUE(report.is_object()) << "no report";
    // Shows that a renderer really was killed, without which the reload below would prove nothing.
    // More than one may have been, hence the lower bound.
    EXPECT_GE(report["renderersKilled"], 1);
    EXPECT_EQ(report["reloadedAfterCrash"], true);
}
