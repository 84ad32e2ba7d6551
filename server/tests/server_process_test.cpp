// Drives the real pradelo-server binary: start-up, the built client, bad requests, stop.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <future>
#include <map>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include "http/static_files.hpp"
#include "test_support.hpp"

using namespace pradelo::server::testing;

namespace {

// Creates missing parent folders first, since a stream doesn't. The temporary stream is closed at
// the end of its statement, so the content is written out before the function returns.
void writeFile(const std::filesystem::path& path, const std::string& content) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

// Each test gets its own server process, data folder and client folder. server_ is declared last
// and so is destroyed first, while both folders still exist.
class ServerProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        writeFile(client_.path() / "index.html", "<!doctype html><title>Pradelo</title>");
        writeFile(client_.path() / "assets/main-abc123.js", "console.log(1)");
        writeFile(client_.path() / "baixar.html", "baixar");
        // The four bytes before "jpeg" are not valid UTF-8, so this file shows whether binary
        // content comes through unchanged. The length 8 counts those four bytes and the four
        // letters.
        writeFile(client_.path() / "avaliacao/cao-ecc-1.jpg", std::string("\xFF\xD8\xFF\xE0jpeg", 8));
        // "nested/data" doesn't exist yet, so the server has to create both levels itself. The
        // client files are already in place when it starts.
        server_ = std::make_unique<ServerProcess>(data_.path() / "nested/data", client_.path());
    }
    TemporaryDir data_;
    TemporaryDir client_;
    std::unique_ptr<ServerProcess> server_;
};

}  // namespace

// A path that matches no file gets the entry page with status 200, which lets the client handle
// its own routes. This holds even for "/x.js", which then has the type of HTML and not of a
// script. "/baixar" finds baixar.html without its extension, and the path with ".." ends at the
// entry page instead of leaving the client folder.
TEST_F(ServerProcessTest, ServesHealthAndTheClientWithTheEntryPageFallback) {
    const auto health = httpRequest(server_->port(), "GET", "/health");
    EXPECT_EQ(health.status, 200);
    // The whole text is compared, so a new version number or another order of fields fails here
    // and needs this line updated.
    EXPECT_EQ(health.body, R"({"status":"ok","version":"0.1.95","database":"sqlite"})");

    struct Case { const char* target; const char* body; const char* type; };
    const Case cases[] = {
        {"/", "<!doctype html><title>Pradelo</title>", "text/html; charset=utf-8"},
        {"/pacientes", "<!doctype html><title>Pradelo</title>", "text/html; charset=utf-8"},
        {"/x.js", "<!doctype html><title>Pradelo</title>", "text/html; charset=utf-8"},
        {"/baixar", "baixar", "text/html; charset=utf-8"},
        {"/assets/main-abc123.js", "console.log(1)", "text/javascript; charset=utf-8"},
        {"/avaliacao/cao-ecc-1.jpg", "\xFF\xD8\xFF\xE0jpeg", "image/jpeg"},
        {"/../../etc/passwd", "<!doctype html><title>Pradelo</title>", "text/html; charset=utf-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const auto reply = httpRequest(server_->port(), "GET", c.target);
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(reply.body, c.body);
        EXPECT_EQ(reply.headers.at("content-type"), c.type);
        EXPECT_EQ(reply.headers.at("x-content-type-options"), "nosniff");
    }
    // A HEAD answer still has to announce the size of the file: "console.log(1)" is 14 bytes.
    const auto head = httpRequest(server_->port(), "HEAD", "/assets/main-abc123.js");
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.headers.at("content-length"), "14");
    EXPECT_EQ(httpRequest(server_->port(), "DELETE", "/").status, 405);
}

// The policy's directives by name, each with its sources as written.
std::map<std::string, std::string> directives(const std::string& policy) {
    // Splits at the exact separator "; ". For "object-src 'none'; base-uri 'self'" the first piece
    // ends before the semicolon and the next starts two characters later. The last piece has no
    // separator, so end becomes the size and start moves past it, which ends the loop.
    std::map<std::string, std::string> found;
    std::size_t start = 0;
    while (start < policy.size()) {
        auto end = policy.find("; ", start);
        if (end == std::string::npos) end = policy.size();
        const auto directive = policy.substr(start, end - start);
        const auto space = directive.find(' ');
        // The first space divides the name from its sources. Without a space the substr takes the
        // whole piece as the name and the sources are "". A directive that appears twice keeps its
        // last sources.
        found[directive.substr(0, space)] = space == std::string::npos ? "" : directive.substr(space + 1);
        start = end + 2;
    }
    return found;
}

// The same headers are required on the entry page, on a client route that falls back to it and on
// a script file, so no kind of client answer may skip them.
TEST_F(ServerProcessTest, ClientPagesAndAssetsCarryTheirSecurityHeaders) {
    // The port differs between runs, so the server's own origin is put together here before it is
    // compared with the policy.
    const std::string self = "http://127.0.0.1:" + std::to_string(server_->port());
    for (const auto* target : {"/", "/p/0123456789abcdef0123456789abcdef01234567", "/assets/main-abc123.js"}) {
        SCOPED_TRACE(target);
        const auto reply = httpRequest(server_->port(), "GET", target);
        ASSERT_EQ(reply.status, 200);
        EXPECT_EQ(reply.headers.at("x-frame-options"), "DENY");
        EXPECT_EQ(reply.headers.at("referrer-policy"), "strict-origin-when-cross-origin");
        // The map isn't const because operator[] is used below: a missing directive reads as ""
        // and fails the comparison with its name shown, where at() would throw.
        auto policy = directives(reply.headers.at("content-security-policy"));
        const std::pair<const char*, std::string> expected[] = {
            {"default-src", "'self'"},
            {"script-src", "'self' 'wasm-unsafe-eval'"},
            {"connect-src", "'self' data: pradelo://app " + self},
            {"img-src", "'self' data: blob: pradelo://app " + self},
            {"frame-src", "'self' blob: data:"},
            {"object-src", "'none'"},
            {"base-uri", "'self'"},
            {"frame-ancestors", "'none'"},
        };
        for (const auto& [name, sources] : expected) EXPECT_EQ(policy[name], sources) << name;
    }
}

// Calls the policy builder directly, without a server. The repeated origin appears once, at its
// first position, and the empty one leaves no trace. The entry with "; script-src *" would end its
// directive and start another, so it is dropped whole and script-src keeps its usual sources.
TEST(ContentSecurityPolicy, TakesEachServerOriginOnceAndOnlyWhenItCannotBreakThePolicy) {
    auto policy = directives(pradelo::server::http::contentSecurityPolicy(
        {"https://clinica.example", "https://x.example; script-src *", "https://clinica.example", "pradelo://app", ""}));
    EXPECT_EQ(policy["connect-src"], "'self' data: https://clinica.example pradelo://app");
    EXPECT_EQ(policy["script-src"], "'self' 'wasm-unsafe-eval'");
}

// Each case is sent as raw bytes, because an ordinary HTTP client would not produce such requests.
// The transfer coding cases are about where a body ends: if that is ambiguous, leftover body bytes
// could be taken for the next request on the connection, so the server must refuse and close.
TEST_F(ServerProcessTest, BadRequestsGetOneA4xxAndTheServerGoesOn) {
    const std::string hugeHeader(32 * 1024, 'a');
    const std::string post = "POST / HTTP/1.1\r\nHost: x\r\n";
    const std::string fiveInChunks = "5\r\nhello\r\n0\r\n\r\n";
    struct Case { const char* name; std::string bytes; const char* status; };
    // The oversized body is refused on its announced length alone, since no byte of it is sent.
    // The header case sends a 32 KiB value to exceed the header limit.
    const Case cases[] = {
        {"not HTTP", "GARBAGE\r\n\r\n", "400"},
        {"header too large", "GET / HTTP/1.1\r\nHost: x\r\nX-Big: " + hugeHeader + "\r\n\r\n", "431"},
        {"body too large", post + "Content-Length: 999999999999\r\n\r\n", "413"},
        {"bad chunk size", "GET / HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", "400"},
        // Read as "no body", the chunks would come back as a second request.
        {"chunked then identity", post + "Transfer-Encoding: chunked, identity\r\n\r\n" + fiveInChunks, "400"},
        {"identity", post + "Transfer-Encoding: identity\r\n\r\n" + fiveInChunks, "400"},
        {"gzip then chunked", post + "Transfer-Encoding: gzip, chunked\r\n\r\n" + fiveInChunks, "400"},
        {"two codings fields", post + "Transfer-Encoding: identity\r\nTransfer-Encoding: chunked\r\n\r\n" + fiveInChunks, "400"},
        {"chunks and a length", post + "Transfer-Encoding: chunked\r\nContent-Length: 18\r\n\r\n" + fiveInChunks, "400"},
        {"length and chunks", post + "Content-Length: 18\r\nTransfer-Encoding: chunked\r\n\r\n" + fiveInChunks, "400"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto answer = rawExchange(server_->port(), c.bytes);
        EXPECT_TRUE(answer.starts_with(std::string("HTTP/1.1 ") + c.status)) << answer;
        // One answer, then the connection closes: nothing of the request is read as another one.
        EXPECT_EQ(answer.find("HTTP/1.1 ", 1), std::string::npos) << answer;
    }
    // The same process must still answer after all the bad requests.
    EXPECT_EQ(httpRequest(server_->port(), "GET", "/health").status, 200);
}

// The time limits come from the settings: each of these connections is closed by the server
// (rawExchange reads until then), having got at most the answer to its complete request.
TEST(ServerTimeLimits, SlowHeadersSlowBodiesAndIdleConnectionsAreClosedAfterTheSetLimits) {
    TemporaryDir data;
    TemporaryDir client;
    writeFile(client.path() / "index.html", "<!doctype html><title>Pradelo</title>");
    // One-second limits keep the waits short.
    ServerProcess server(data.path(), client.path(), {"--idle-seconds=1", "--transfer-seconds=1"});
    struct Case { const char* name; std::string bytes; bool answered; };
    // The first request lacks the blank line that ends the headers. The second announces 10 body
    // bytes and sends 3. The third is complete, so it is answered, and then its connection stays
    // idle until the limit closes it.
    const Case cases[] = {
        {"slow headers", "GET /health HTTP/1.1\r\nHost: x\r\n", false},
        {"slow body", "POST /rest/v1/patients HTTP/1.1\r\nHost: x\r\nContent-Length: 10\r\n\r\nabc", false},
        {"idle keep-alive", "GET /health HTTP/1.1\r\nHost: x\r\n\r\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto answer = rawExchange(server.port(), c.bytes);
        EXPECT_EQ(answer.starts_with("HTTP/1.1 200"), c.answered) << answer;
        // A request that never became complete is dropped without an error answer, so not even a
        // 4xx may appear.
        if (!c.answered) {
            EXPECT_EQ(answer.find("HTTP/1.1 4"), std::string::npos) << answer;
        }
        EXPECT_EQ(answer.find("HTTP/1.1 ", 1), std::string::npos) << answer;
    }
}

TEST_F(ServerProcessTest, PreparesThePrivateDataDirAndLogsWithoutSecrets) {
    struct stat info {};
    ASSERT_EQ(stat((data_.path() / "nested/data").c_str(), &info), 0);
    // The mask keeps the nine permission bits and drops the file type; 0700 gives access to the
    // owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_TRUE(std::filesystem::exists(data_.path() / "nested/data/pradelo.db"));

    // One marker sits in the query and one in a header. Both contain "segredo", so a single search
    // of the log covers both, and the log line must show the path without its query.
    httpRequest(server_->port(), "GET", "/pacientes?access_token=segredo123", {{"Authorization", "Bearer segredo456"}});
    // The output is read after the stop, so that the closing message is part of it. Exit code 0
    // shows an orderly end.
    EXPECT_EQ(server_->stop(), 0);
    const auto log = server_->output();
    EXPECT_NE(log.find("GET /pacientes 200 "), std::string::npos) << log;
    EXPECT_EQ(log.find("segredo"), std::string::npos) << log;
    EXPECT_NE(log.find("servidor parado"), std::string::npos) << log;
}

// Writers that can't get the lock must end with 503 and a Retry-After of one second, and while
// they wait they must not occupy what health checks and reads need.
TEST_F(ServerProcessTest, AWriteLockHeldElsewhereIsAnsweredRetryLaterWhileReadsGoOn) {
    // Another program takes the database's write lock and keeps it.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((data_.path() / "nested/data/pradelo.db").c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock at once, where a plain BEGIN would wait for the
    // first write.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    const std::vector<std::pair<std::string, std::string>> key = {{"apikey", "sb_publishable_pradelo_local_0000000000000000"},
                                                                   {"Content-Type", "application/json"}};
    const auto report = [&] {
        return httpRequest(server_->port(), "POST", "/rest/v1/rpc/report_client_error", key, R"({"p":{"kind":"erro","message":"x"}})");
    };
    // More writers than the server has request threads.
    std::vector<std::future<HttpReply>> writes;
    // std::launch::async gives each request its own thread, so the six overlap. Futures from
    // std::async wait in their destructor, and writes is declared after key and report, so those
    // outlive the threads even if an assertion ends the test early.
    for (int i = 0; i < 6; ++i) writes.push_back(std::async(std::launch::async, report));
    // Gives the writers time to reach the server and start waiting before the reads are sent.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    EXPECT_EQ(httpRequest(server_->port(), "GET", "/health").status, 200);
    EXPECT_EQ(httpRequest(server_->port(), "GET", "/rest/v1/breeds?select=id", key).status, 200);
    // A wait of zero seconds only polls. At least one write still pending after both reads shows
    // that the reads didn't have to wait for all the writers.
    const bool readsWentFirst = std::any_of(writes.begin(), writes.end(), [](const auto& write) {
        return write.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
    });
    EXPECT_TRUE(readsWentFirst) << "reads waited for the writers";
    for (auto& write : writes) {
        const auto reply = write.get();
        EXPECT_EQ(reply.status, 503) << reply.body;
        EXPECT_EQ(reply.headers.count("retry-after") ? reply.headers.at("retry-after") : "", "1");
    }

    // Once the lock is released, the same request must succeed, which ties the 503 answers to the
    // lock alone.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(report().status, 204);
}

// Writes answered while others wait for the disk: each one answered is in the file after the
// process is killed outright, with no chance to finish anything.
TEST_F(ServerProcessTest, EveryAnsweredWriteIsThereAfterAKill) {
    const std::vector<std::pair<std::string, std::string>> key = {{"apikey", "sb_publishable_pradelo_local_0000000000000000"},
                                                                   {"Content-Type", "application/json"}};
    std::vector<std::future<HttpReply>> writes;
    for (int i = 0; i < 12; ++i) {
        // i is captured by value because the loop changes it while the threads run; the messages
        // are m0 to m11.
        writes.push_back(std::async(std::launch::async, [&, i] {
            return httpRequest(server_->port(), "POST", "/rest/v1/rpc/report_client_error", key,
                               R"({"p":{"kind":"erro","message":"m)" + std::to_string(i) + R"("}})");
        }));
    }
    int answered = 0;
    // get() waits for each answer, so the kill comes only after all twelve have arrived.
    for (auto& write : writes) answered += write.get().status == 204 ? 1 : 0;
    EXPECT_EQ(answered, 12);
    // SIGKILL can't be caught, so the process gets no chance to flush or close. The result of
    // stop() is ignored because a killed process has no orderly exit code.
    ASSERT_EQ(kill(server_->pid(), SIGKILL), 0);
    server_->stop();

    sqlite3* file = nullptr;
    ASSERT_EQ(sqlite3_open((data_.path() / "nested/data/pradelo.db").c_str(), &file), SQLITE_OK);
    sqlite3_stmt* count = nullptr;
    // The prefix "m" picks out this test's reports. Opening and reading the file lets SQLite
    // recover from whatever journal the killed process left.
    ASSERT_EQ(sqlite3_prepare_v2(file, "SELECT count(*) FROM client_error_reports WHERE message LIKE 'm%'", -1, &count, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(count, 0), answered);
    // The statement must be finalized first, since sqlite3_close refuses a connection that still
    // has one.
    sqlite3_finalize(count);
    sqlite3_close(file);
}
