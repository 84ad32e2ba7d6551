// Drives the real pradelo-server binary: start-up, the built client, bad requests, stop.
#include <algorithm>
#include <chrono>
#include <fstream>
#include <future>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include "test_support.hpp"

using namespace pradelo::server::testing;

namespace {

void writeFile(const std::filesystem::path& path, const std::string& content) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

class ServerProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        writeFile(client_.path() / "index.html", "<!doctype html><title>Pradelo</title>");
        writeFile(client_.path() / "assets/main-abc123.js", "console.log(1)");
        writeFile(client_.path() / "baixar.html", "baixar");
        writeFile(client_.path() / "avaliacao/cao-ecc-1.jpg", std::string("\xFF\xD8\xFF\xE0jpeg", 8));
        server_ = std::make_unique<ServerProcess>(data_.path() / "nested/data", client_.path());
    }
    TemporaryDir data_;
    TemporaryDir client_;
    std::unique_ptr<ServerProcess> server_;
};

}  // namespace

TEST_F(ServerProcessTest, ServesHealthAndTheClientWithTheEntryPageFallback) {
    const auto health = httpRequest(server_->port(), "GET", "/health");
    EXPECT_EQ(health.status, 200);
    EXPECT_EQ(health.body, R"({"status":"ok","version":"0.1.95"})");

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
    const auto head = httpRequest(server_->port(), "HEAD", "/assets/main-abc123.js");
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.headers.at("content-length"), "14");
    EXPECT_EQ(httpRequest(server_->port(), "DELETE", "/").status, 405);
}

TEST_F(ServerProcessTest, BadRequestsGetA4xxAndTheServerGoesOn) {
    const std::string hugeHeader(32 * 1024, 'a');
    EXPECT_EQ(httpRequest(server_->port(), "GET", "/", {{"X-Big", hugeHeader}}).status, 431);
    EXPECT_NE(rawExchange(server_->port(), "GARBAGE\r\n\r\n").find("HTTP/1.1 400"), std::string::npos);
    EXPECT_NE(rawExchange(server_->port(), "POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 999999999999\r\n\r\n")
                  .find("HTTP/1.1 413"),
              std::string::npos);
    EXPECT_NE(rawExchange(server_->port(), "GET / HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n")
                  .find("HTTP/1.1 400"),
              std::string::npos);
    EXPECT_EQ(httpRequest(server_->port(), "GET", "/health").status, 200);
}

TEST_F(ServerProcessTest, PreparesThePrivateDataDirAndLogsWithoutSecrets) {
    struct stat info {};
    ASSERT_EQ(stat((data_.path() / "nested/data").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_TRUE(std::filesystem::exists(data_.path() / "nested/data/pradelo.db"));

    httpRequest(server_->port(), "GET", "/pacientes?access_token=segredo123", {{"Authorization", "Bearer segredo456"}});
    EXPECT_EQ(server_->stop(), 0);
    const auto log = server_->output();
    EXPECT_NE(log.find("GET /pacientes 200 "), std::string::npos) << log;
    EXPECT_EQ(log.find("segredo"), std::string::npos) << log;
    EXPECT_NE(log.find("servidor parado"), std::string::npos) << log;
}

TEST_F(ServerProcessTest, AWriteLockHeldElsewhereIsAnsweredRetryLaterWhileReadsGoOn) {
    // Another program takes the database's write lock and keeps it.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((data_.path() / "nested/data/pradelo.db").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    const std::vector<std::pair<std::string, std::string>> key = {{"apikey", "sb_publishable_pradelo_local_0000000000000000"},
                                                                   {"Content-Type", "application/json"}};
    const auto report = [&] {
        return httpRequest(server_->port(), "POST", "/rest/v1/rpc/report_client_error", key, R"({"p":{"kind":"erro","message":"x"}})");
    };
    // More writers than the server has request threads.
    std::vector<std::future<HttpReply>> writes;
    for (int i = 0; i < 6; ++i) writes.push_back(std::async(std::launch::async, report));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    EXPECT_EQ(httpRequest(server_->port(), "GET", "/health").status, 200);
    EXPECT_EQ(httpRequest(server_->port(), "GET", "/rest/v1/breeds?select=id", key).status, 200);
    const bool readsWentFirst = std::any_of(writes.begin(), writes.end(), [](const auto& write) {
        return write.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
    });
    EXPECT_TRUE(readsWentFirst) << "reads waited for the writers";
    for (auto& write : writes) {
        const auto reply = write.get();
        EXPECT_EQ(reply.status, 503) << reply.body;
        EXPECT_EQ(reply.headers.count("retry-after") ? reply.headers.at("retry-after") : "", "1");
    }

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(report().status, 204);
}
