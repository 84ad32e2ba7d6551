// Updates served over https with a certificate made for the test: the client's start-up check
// finds them; a correctly signed one is installed over the program, which restarts into it;
// anything else is refused and leaves the program as it was.
#include <gtest/gtest.h>

#include <signal.h>
#include <sodium.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <string_view>

#include "host_test_support.hpp"
#include "https_fetch.hpp"

using namespace pradelo::host::testing;
using Json = nlohmann::json;

namespace {

// Found beside this source file through the path the compiler saw, so the source tree must still
// be there when the test runs.
const std::filesystem::path probeScript = std::filesystem::path(__FILE__).parent_path() / "update_probe.js";

// The length macro counts a closing NUL, which the resize removes; left in, it would end up inside
// the manifest's signature text.
std::string base64(const std::string& text) {
    std::string out(sodium_base64_ENCODED_LEN(text.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    out.resize(out.size() - 1);
    return out;
}

// Sets the working folder, which is how the server below learns what to serve.
SpawnOptions inFolderQuietly(const std::filesystem::path& folder) {
    auto options = quietly();
    options.workingFolder = folder;
    return options;
}

// An openssl child that lives as long as this object. With -WWW it serves files relative to its
// working folder, so it is started inside `root`, and the certificate paths must be absolute to
// survive that change of folder. The constructor returns before the port is open; wait for the
// port before asking for anything.
class HttpsServer {
public:
    HttpsServer(const std::filesystem::path& certificates, const std::filesystem::path& root, int port)
        : pid_(spawnProgram({"openssl", "s_server", "-WWW", "-accept", "127.0.0.1:" + std::to_string(port), "-cert",
                             (certificates / "server.pem").string(), "-key", (certificates / "server.key").string()},
                            inFolderQuietly(root))) {}
    // A copy would signal and wait for the same pid twice.
    HttpsServer(const HttpsServer&) = delete;
    HttpsServer& operator=(const HttpsServer&) = delete;
    ~HttpsServer() {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }

private:
    pid_t pid_;
};

// Gives each test its own certificate authority, server certificate, signing keys and running
// server, all in one temporary folder. `chave` is the key the program is told to accept and
// `outra` is one it must refuse.
class DesktopUpdate : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GE(sodium_init(), 0);
        // Must exist before the server starts, since the child changes into it.
        std::filesystem::create_directories(web());
        const auto at = [&](const char* name) { return (base() / name).string(); };
        // TLS clients match the host against these alternative names, so `localhost`, as used by
        // origin(), has to be listed.
        writeText(base() / "ext.cnf", "subjectAltName=DNS:localhost,IP:127.0.0.1\nbasicConstraints=CA:FALSE\n");
        // The order matters: the authority comes first, then the server's request, then the
        // certificate that the authority signs from it. The ASSERT in the loop stops at the first
        // step that fails, as later ones read its files.
        const std::vector<std::vector<std::string>> steps{
            {"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", at("ca.key"), "-out", at("ca.pem"),
             "-days", "2", "-subj", "/CN=Pradelo Test CA"},
            {"openssl", "req", "-newkey", "rsa:2048", "-nodes", "-keyout", at("server.key"), "-out", at("server.csr"),
             "-subj", "/CN=localhost"},
            {"openssl", "x509", "-req", "-in", at("server.csr"), "-CA", at("ca.pem"), "-CAkey", at("ca.key"),
             "-CAcreateserial", "-out", at("server.pem"), "-days", "2", "-extfile", at("ext.cnf")},
            {"minisign", "-G", "-W", "-p", at("chave.pub"), "-s", at("chave.key")},
            {"minisign", "-G", "-W", "-p", at("outra.pub"), "-s", at("outra.key")},
        };
        for (const auto& step : steps) ASSERT_EQ(runProgram(step, quietly()), 0) << step[0] << " " << step[1];
        port = freePort();
        server = std::make_unique<HttpsServer>(base(), web(), port);
        ASSERT_TRUE(waitForPort(port, 20));
    }

    const std::filesystem::path& base() const { return folder.path(); }
    std::filesystem::path web() const { return base() / "web"; }
    std::string origin() const { return "https://localhost:" + std::to_string(port); }

    // Publishes `served` under `name`, signed over `signed` with `key` and `comment` (as the
    // release script would for that version); returns the manifest URL.
    std::string publish(const std::string& name, const std::string& version, const std::string& target,
                        const std::string& served, const std::string& signedContent, const std::string& key,
                        const std::string& comment = "pradelo 0.1.100 linux-x86_64") {
        // One folder per name keeps the publications of a test apart.
        const auto dir = web() / name;
        std::filesystem::create_directories(dir);
        // The signature is made over this file, while `pradelo` holds what is downloaded. Passing
        // different texts for the two gives a download that doesn't match its signature.
        writeText(dir / "assinado", signedContent);
        EXPECT_EQ(runProgram({"minisign", "-S", "-s", (base() / (key + ".key")).string(), "-m", (dir / "assinado").string(),
                              "-x", (dir / "assinado.minisig").string(), "-t", comment},
                             quietly()),
                  0);
        writeText(dir / "pradelo", served);
        // `target` is the only platform listed, so a name other than linux-x86_64 makes a manifest
        // with nothing for this system. The signature field carries the whole .minisig file as
        // base64.
        const Json manifest{{"version", version},
                            {"notes", "Correções"},
                            {"pub_date", "2026-12-16T12:00:00Z"},
                            {"platforms",
                             {{target, {{"url", origin() + "/" + name + "/pradelo"},
                                        {"signature", base64(readText(dir / "assinado.minisig"))}}}}}};
        writeText(dir / "latest.json", manifest.dump());
        return origin() + "/" + name + "/latest.json";
    }

    // Runs an installed copy of the program; returns its exit status.
    int runInstalled(const std::filesystem::path& program, const std::string& endpoint, const std::filesystem::path& report) {
        // Home, data and cache point into the temporary folder, away from the user's own. The
        // marker path is in the environment so that a program started in place of this one
        // inherits it and can leave its mark.
        Environment environment{{"PRADELO_TEST_UPDATE_ENDPOINT", endpoint},
                                {"PRADELO_TEST_UPDATE_PUBKEY", readText(base() / "chave.pub")},
                                {"PRADELO_TEST_CA_FILE", (base() / "ca.pem").string()},
                                {"PRADELO_TEST_MARKER", (base() / "marca").string()},
                                {"HOME", base().string()},
                                {"XDG_DATA_HOME", (base() / "data").string()},
                                {"XDG_CACHE_HOME", (base() / "cache").string()}};
        // An empty `report` leaves out both the report and the probe script, as the install test
        // does; the refusal test needs them to see what the page was told.
        if (!report.empty()) {
            environment.emplace_back("PRADELO_TEST_REPORT", report.string());
            environment.emplace_back("PRADELO_TEST_PROBE", probeScript.string());
        }
        return waitForProgram(spawnProgram({program.string()}, withEnvironment(environment)), 180);
    }

    // Members are destroyed in reverse order, so the server is stopped before its folder is
    // removed.
    TemporaryFolder folder;
    int port = 0;
    std::unique_ptr<HttpsServer> server;
};

// The new version is a real x86-64 program that leaves a mark when it starts.
const std::string newVersion = readText(PRADELO_FAKE_UPDATE_BINARY);
// It would leave the same mark as the real new version if it were ever run, so a missing mark
// shows that it wasn't.
const std::string shellScript = "#!/bin/sh\necho reaberto > \"$PRADELO_TEST_MARKER\"\n";

// Names a file that sits beside the program: `pradelo-desktop` with `.anterior` gives
// `.pradelo-desktop.anterior` in the same folder.
std::filesystem::path hidden(const std::filesystem::path& program, const char* suffix) {
    return program.parent_path() / ("." + program.filename().string() + suffix);
}

}  // namespace

TEST_F(DesktopUpdate, InstallsASignedUpdateAndRestartsIntoIt) {
    const auto endpoint = publish("boa", "0.1.100", "linux-x86_64", newVersion, newVersion, "chave");
    const auto program = base() / "instalado" / "pradelo-desktop";
    std::filesystem::create_directories(program.parent_path());
    // The update overwrites the installed program, so the test works on a copy and leaves the
    // built one as it is for the other tests.
    std::filesystem::copy_file(PRADELO_DESKTOP_TEST_BINARY, program);

    EXPECT_EQ(runInstalled(program, endpoint, {}), 0);
    EXPECT_EQ(readText(program), newVersion);
    // Only the new version writes this text, so it proves that the file was started and not merely
    // put in place.
    EXPECT_EQ(readText(base() / "marca"), "reaberto\n");
    // Until the new version has shown its page once, the previous one waits beside it.
    EXPECT_TRUE(readText(hidden(program, ".anterior")) == readText(PRADELO_DESKTOP_TEST_BINARY));
    // This file says that the new version hasn't had its first start yet; the next test covers
    // what that start does with it.
    EXPECT_TRUE(std::filesystem::exists(hidden(program, ".confirmar")));
}

// Sets up by hand the files an install leaves and starts the program once. `.anterior` with
// `.confirmar` means a first start, and `.anterior` alone means that an earlier start never got as
// far as showing its page.
TEST_F(DesktopUpdate, TheFirstStartOfANewVersionConfirmsItOrGoesBack) {
    struct Case { const char* name; bool startedBefore; const char* program; bool markExpected; };
    const Case cases[] = {
        // Shows its page: the previous program and the stray pieces of an install go.
        {"primeira", false, PRADELO_DESKTOP_TEST_BINARY, false},
        // Started once already without showing its page: the previous program comes back and runs.
        {"falhou", true, PRADELO_FAKE_UPDATE_BINARY, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share one mark file, so a mark from an earlier case must not count for the
        // next.
        std::filesystem::remove(base() / "marca");
        const auto program = base() / c.name / "pradelo-desktop";
        std::filesystem::create_directories(program.parent_path());
        std::filesystem::copy_file(PRADELO_DESKTOP_TEST_BINARY, program);
        // The fake update plays the previous program here: if it is brought back and run, it
        // leaves the mark.
        std::filesystem::copy_file(PRADELO_FAKE_UPDATE_BINARY, hidden(program, ".anterior"));
        if (!c.startedBefore) writeText(hidden(program, ".confirmar"), "");
        writeText(hidden(program, ".novo-abc123"), "pedaço");

        // No server is expected at this address, so no update can be offered and only the
        // confirming or going back is tested.
        EXPECT_EQ(runInstalled(program, "https://127.0.0.1:1/latest.json", base() / c.name / "relatorio.json"), 0);
        // In `primeira` the started program stays; in `falhou` the bytes saved as `.anterior` are
        // back under the program's name. Comparing inside EXPECT_TRUE keeps a failure from
        // printing two whole binaries.
        EXPECT_TRUE(readText(program) == readText(c.program));
        EXPECT_FALSE(std::filesystem::exists(hidden(program, ".anterior")));
        EXPECT_FALSE(std::filesystem::exists(hidden(program, ".confirmar")));
        EXPECT_FALSE(std::filesystem::exists(hidden(program, ".novo-abc123")));
        EXPECT_EQ(std::filesystem::exists(base() / "marca"), c.markExpected);
    }
}

TEST_F(DesktopUpdate, GivesUpOnServersThatHoldTheAnswer) {
    // openssl's server opens the file before answering: a named pipe nobody writes to keeps it
    // silent after the TLS handshake, for as long as the client waits.
    const auto pipe = web() / "parado";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    struct Case { const char* name; long lowSpeedSeconds; long totalSeconds; };
    // Each row sets one limit to 2 seconds and the other to 0, so each has to end the wait without
    // help from the other.
    const Case cases[] = {
        {"too slow for too long", 2, 0},
        {"over the total time", 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pradelo::host::FetchLimits limits{(base() / "ca.pem").string(), 1 << 20};
        limits.lowSpeedSeconds = c.lowSpeedSeconds;
        limits.lowSpeedBytes = c.lowSpeedSeconds > 0 ? 1024 : 0;
        limits.totalSeconds = c.totalSeconds;
        // Built anew in each round, because the port changes at the end of the loop.
        const auto url = origin() + "/parado";
        const auto started = std::chrono::steady_clock::now();
        try {
            pradelo::host::httpsGet(url, limits);
            ADD_FAILURE() << "answered";
        } catch (const std::runtime_error& error) {
            // Both limits must give the same message, with the address at the end.
            EXPECT_EQ(std::string(error.what()), "o servidor demorou demais para responder: " + url);
        }
        // Well above the 2 second limits, so a busy machine still passes but a wait that ignored
        // them for long does not.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(15));
        // The server is stuck on the pipe for good; the next case gets a fresh one.
        server = std::make_unique<HttpsServer>(base(), web(), port = freePort());
        // The new server was started before the assignment stopped the old one, which is why it
        // needed another port; `port` was updated in the same call, so origin() already points to
        // it.
        ASSERT_TRUE(waitForPort(port, 20));
    }
}

// Publishes one faulty or unneeded update per row, runs a fresh copy of the program against it and
// compares the probe's findings. Whatever the reason for refusing, the program must exit normally,
// keep its bytes and leave nothing extra in its folder.
TEST_F(DesktopUpdate, RefusesWhatIsNotAProperUpdateAndChangesNothing) {
    const std::string unsignedNote = "Não deu para atualizar agora (assinatura inválida: o arquivo não confere com a chave). Tente de novo mais tarde.";
    const auto original = readText(PRADELO_DESKTOP_TEST_BINARY);
    const auto banner = [](const std::string& why) { return "Não deu para atualizar agora (" + why + "). Tente de novo mais tarde."; };
    // The double braces make a JSON object, {"ok": "0.1.100"}, the answer of a check that found a
    // newer version.
    const Json offered = {{"ok", "0.1.100"}};
    // `expected` has two parts: `check` is the answer to the update check and `banner` the message
    // shown after a failed install. Rows that end at the check have a null banner, since no
    // install was tried.
    struct Case {
        const char* name; std::string version; const char* target; std::string served; std::string signedContent;
        const char* key; std::string comment; Json expected;
    };
    // The trusted comment carries the version and platform that were signed, and both must agree
    // with the manifest.
    const std::string stamp = "pradelo 0.1.100 linux-x86_64";
    // Version parts have to be compared as numbers: 0.1.100 is offered while 0.1.95 and 0.1.90 are
    // not, although as text "0.1.100" sorts before "0.1.95". `versao-trocada` has a valid
    // signature and is refused only because its comment says 0.1.90. In `nao-e-programa` and
    // `mesmos-bytes` signature and comment are both right, so the refusal must come from looking
    // at the file itself.
    const Case cases[] = {
        {"adulterada", "0.1.100", "linux-x86_64", newVersion + "x", newVersion, "chave", stamp, {{"check", offered}, {"banner", unsignedNote}}},
        {"outra-chave", "0.1.100", "linux-x86_64", newVersion, newVersion, "outra", stamp,
         {{"check", offered}, {"banner", banner("assinatura feita com outra chave")}}},
        {"mesma-versao", "0.1.95", "linux-x86_64", newVersion, newVersion, "chave", "pradelo 0.1.95 linux-x86_64",
         {{"check", {{"ok", nullptr}}}, {"banner", nullptr}}},
        {"mais-antiga", "0.1.90", "linux-x86_64", newVersion, newVersion, "chave", "pradelo 0.1.90 linux-x86_64",
         {{"check", {{"ok", nullptr}}}, {"banner", nullptr}}},
        {"sem-linux", "0.1.100", "darwin-x86_64", newVersion, newVersion, "chave", stamp,
         {{"check", {{"error", "o manifesto de atualização não tem versão para linux-x86_64"}}}, {"banner", nullptr}}},
        // A signed older release offered under a newer number.
        {"versao-trocada", "0.1.100", "linux-x86_64", newVersion, newVersion, "chave", "pradelo 0.1.90 linux-x86_64",
         {{"check", offered}, {"banner", banner("o arquivo assinado é da versão 0.1.90, não da 0.1.100 anunciada")}}},
        {"outra-plataforma", "0.1.100", "linux-x86_64", newVersion, newVersion, "chave", "pradelo 0.1.100 windows-x86_64",
         {{"check", offered}, {"banner", banner("o arquivo assinado é para windows-x86_64, não para linux-x86_64")}}},
        {"sem-versao-assinada", "0.1.100", "linux-x86_64", newVersion, newVersion, "chave", "pradelo-desktop",
         {{"check", offered}, {"banner", banner("a assinatura não diz a versão e a plataforma do arquivo")}}},
        {"nao-e-programa", "0.1.100", "linux-x86_64", shellScript, shellScript, "chave", stamp,
         {{"check", offered}, {"banner", banner("o arquivo da atualização não é um programa x86-64 para Linux")}}},
        {"mesmos-bytes", "0.1.100", "linux-x86_64", original, original, "chave", stamp,
         {{"check", offered}, {"banner", banner("a atualização é idêntica ao programa em execução")}}},
        {"aninhado", "0.1.100", "linux-x86_64", newVersion, newVersion, "chave", stamp,
         {{"check", {{"error", "manifesto de atualização inválido"}}}, {"banner", nullptr}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto endpoint = publish(c.name, c.version, c.target, c.served, c.signedContent, c.key, c.comment);
        // Overwrites the good manifest that publish has just written. The 800,000 brackets must
        // end in an ordinary error answer, not in a crash from parsing level after level.
        if (std::string_view(c.name) == "aninhado") {
            // Under the size limit, but far deeper than anything a manifest needs.
            writeText(web() / c.name / "latest.json",
                      R"({"version":"0.1.100","x":)" + std::string(400'000, '[') + std::string(400'000, ']') + "}");
        }
        const auto program = base() / c.name / "pradelo-desktop";
        std::filesystem::create_directories(program.parent_path());
        std::filesystem::copy_file(PRADELO_DESKTOP_TEST_BINARY, program);
        // Lies in the program's own folder, so it is counted in the last check below.
        const auto report = base() / c.name / "relatorio.json";

        EXPECT_EQ(runInstalled(program, endpoint, report), 0);
        // A missing or broken report gives a discarded value instead of an exception.
        const auto seen = Json::parse(readText(report), nullptr, false);
        // Only an object can be indexed by name; anything else is compared as it is, so the row
        // fails and the loop goes on.
        EXPECT_EQ(seen.is_object() ? seen["probe"] : seen, c.expected);
        EXPECT_TRUE(readText(program) == original) << "the installed program changed";
        // The mark would exist if a refused program had been started.
        EXPECT_FALSE(std::filesystem::exists(base() / "marca"));
        // The two entries are the program and its report. A third would be a leftover of the
        // install, such as a partial download or a saved previous version.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(program.parent_path()), {}), 2) << "left files beside it";
    }
}
