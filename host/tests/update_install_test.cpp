// Updates served over https with a certificate made for the test: the client's start-up check
// finds them; a correctly signed one is installed over the program, which restarts into it;
// anything else is refused and leaves the program as it was.
#include <gtest/gtest.h>

#include <signal.h>
#include <sodium.h>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include "host_test_support.hpp"

using namespace pradelo::host::testing;
using Json = nlohmann::json;

namespace {

const std::filesystem::path probeScript = std::filesystem::path(__FILE__).parent_path() / "update_probe.js";

std::string base64(const std::string& text) {
    std::string out(sodium_base64_ENCODED_LEN(text.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    out.resize(out.size() - 1);
    return out;
}

SpawnOptions inFolderQuietly(const std::filesystem::path& folder) {
    auto options = quietly();
    options.workingFolder = folder;
    return options;
}

class HttpsServer {
public:
    HttpsServer(const std::filesystem::path& certificates, const std::filesystem::path& root, int port)
        : pid_(spawnProgram({"openssl", "s_server", "-WWW", "-accept", "127.0.0.1:" + std::to_string(port), "-cert",
                             (certificates / "server.pem").string(), "-key", (certificates / "server.key").string()},
                            inFolderQuietly(root))) {}
    HttpsServer(const HttpsServer&) = delete;
    HttpsServer& operator=(const HttpsServer&) = delete;
    ~HttpsServer() {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }

private:
    pid_t pid_;
};

class DesktopUpdate : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GE(sodium_init(), 0);
        std::filesystem::create_directories(web());
        const auto at = [&](const char* name) { return (base() / name).string(); };
        writeText(base() / "ext.cnf", "subjectAltName=DNS:localhost,IP:127.0.0.1\nbasicConstraints=CA:FALSE\n");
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

    // Publishes `served` under `name`, signed over `signed` with `key`; returns the manifest URL.
    std::string publish(const std::string& name, const std::string& version, const std::string& target,
                        const std::string& served, const std::string& signedContent, const std::string& key) {
        const auto dir = web() / name;
        std::filesystem::create_directories(dir);
        writeText(dir / "assinado", signedContent);
        EXPECT_EQ(runProgram({"minisign", "-S", "-s", (base() / (key + ".key")).string(), "-m", (dir / "assinado").string(),
                              "-x", (dir / "assinado.minisig").string()},
                             quietly()),
                  0);
        writeText(dir / "pradelo", served);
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
        Environment environment{{"PRADELO_TEST_UPDATE_ENDPOINT", endpoint},
                                {"PRADELO_TEST_UPDATE_PUBKEY", readText(base() / "chave.pub")},
                                {"PRADELO_TEST_CA_FILE", (base() / "ca.pem").string()},
                                {"PRADELO_TEST_MARKER", (base() / "marca").string()},
                                {"HOME", base().string()},
                                {"XDG_DATA_HOME", (base() / "data").string()},
                                {"XDG_CACHE_HOME", (base() / "cache").string()}};
        if (!report.empty()) {
            environment.emplace_back("PRADELO_TEST_REPORT", report.string());
            environment.emplace_back("PRADELO_TEST_PROBE", probeScript.string());
        }
        return waitForProgram(spawnProgram({program.string()}, withEnvironment(environment)), 180);
    }

    TemporaryFolder folder;
    int port = 0;
    std::unique_ptr<HttpsServer> server;
};

// The new version is a program that leaves a mark when it starts.
const std::string newVersion = "#!/bin/sh\necho reaberto > \"$PRADELO_TEST_MARKER\"\n";

}  // namespace

TEST_F(DesktopUpdate, InstallsASignedUpdateAndRestartsIntoIt) {
    const auto endpoint = publish("boa", "0.1.100", "linux-x86_64", newVersion, newVersion, "chave");
    const auto program = base() / "instalado" / "pradelo-desktop";
    std::filesystem::create_directories(program.parent_path());
    std::filesystem::copy_file(PRADELO_DESKTOP_TEST_BINARY, program);

    EXPECT_EQ(runInstalled(program, endpoint, {}), 0);
    EXPECT_EQ(readText(program), newVersion);
    EXPECT_EQ(readText(base() / "marca"), "reaberto\n");
}

TEST_F(DesktopUpdate, RefusesWhatIsNotAProperUpdateAndChangesNothing) {
    const std::string unsignedNote = "Não deu para atualizar agora (assinatura inválida: o arquivo não confere com a chave). Tente de novo mais tarde.";
    struct Case { const char* name; std::string version; const char* target; std::string served; const char* key; Json expected; };
    const Case cases[] = {
        {"adulterada", "0.1.100", "linux-x86_64", newVersion + "echo adulterado\n", "chave",
         {{"check", {{"ok", "0.1.100"}}}, {"banner", unsignedNote}}},
        {"outra-chave", "0.1.100", "linux-x86_64", newVersion, "outra",
         {{"check", {{"ok", "0.1.100"}}},
          {"banner", "Não deu para atualizar agora (assinatura feita com outra chave). Tente de novo mais tarde."}}},
        {"mesma-versao", "0.1.95", "linux-x86_64", newVersion, "chave", {{"check", {{"ok", nullptr}}}, {"banner", nullptr}}},
        {"sem-linux", "0.1.100", "darwin-x86_64", newVersion, "chave",
         {{"check", {{"error", "o manifesto de atualização não tem versão para linux-x86_64"}}}, {"banner", nullptr}}},
    };
    const auto original = readText(PRADELO_DESKTOP_TEST_BINARY);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto endpoint = publish(c.name, c.version, c.target, c.served, newVersion, c.key);
        const auto program = base() / c.name / "pradelo-desktop";
        std::filesystem::create_directories(program.parent_path());
        std::filesystem::copy_file(PRADELO_DESKTOP_TEST_BINARY, program);
        const auto report = base() / c.name / "relatorio.json";

        EXPECT_EQ(runInstalled(program, endpoint, report), 0);
        const auto seen = Json::parse(readText(report), nullptr, false);
        EXPECT_EQ(seen.is_object() ? seen["probe"] : seen, c.expected);
        EXPECT_TRUE(readText(program) == original) << "the installed program changed";
        EXPECT_FALSE(std::filesystem::exists(base() / "marca"));
    }
}
