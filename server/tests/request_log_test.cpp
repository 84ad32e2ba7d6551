// The request log of the real server: a reader that stops draining it never holds requests,
// and --log-file is reopened on SIGHUP after a rotation.
#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "test_support.hpp"

using namespace pradelo::server::testing;

namespace {

// `count` requests on one connection, the last one closing it; answers counted by status line.
int healthAnswers(unsigned short port, int count) {
    std::string requests;
    for (int i = 0; i < count; ++i) {
        requests += "GET /health HTTP/1.1\r\nHost: x\r\n";
        requests += i + 1 == count ? "Connection: close\r\n\r\n" : "\r\n";
    }
    const std::string answer = rawExchange(port, requests);
    int answers = 0;
    for (auto at = answer.find("HTTP/1.1 200"); at != std::string::npos; at = answer.find("HTTP/1.1 200", at + 1)) ++answers;
    return answers;
}

std::string fileText(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Waits (boundedly) for the server's log thread to get `what` out.
template <class Read>
bool eventually(Read read, const std::string& what) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (read().find(what) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

}  // namespace

TEST(RequestLog, AReaderThatStopsDrainingNeverHoldsRequests) {
    TemporaryDir data;
    TemporaryDir client;
    ServerProcess server(data.path() / "data", client.path());
    // Nobody reads the server's output meanwhile: the pipe fills after about a thousand lines,
    // the queue after a few thousand more; past that, lines are dropped and requests go on.
    constexpr int batches = 30;
    constexpr int perBatch = 500;
    int answered = 0;
    for (int batch = 0; batch < batches; ++batch) answered += healthAnswers(server.port(), perBatch);
    EXPECT_EQ(answered, batches * perBatch);
    EXPECT_TRUE(eventually([&] { return server.output(); }, "linha(s) descartada(s)"));
    // Once drained, lines flow again.
    const auto before = server.output().size();
    EXPECT_EQ(healthAnswers(server.port(), 1), 1);
    EXPECT_TRUE(eventually([&] { return server.output().substr(before); }, "GET /health 200"));
}

TEST(RequestLog, TheLogFileIsReopenedOnHangUp) {
    TemporaryDir data;
    TemporaryDir client;
    const auto logFile = data.path() / "pradelo.log";
    ServerProcess server(data.path() / "data", client.path(), {"--log-file=" + logFile.string()});
    EXPECT_EQ(healthAnswers(server.port(), 1), 1);
    EXPECT_TRUE(eventually([&] { return fileText(logFile); }, "GET /health 200"));
    std::filesystem::rename(logFile, data.path() / "pradelo.log.1");
    ASSERT_EQ(kill(server.pid(), SIGHUP), 0);
    EXPECT_TRUE(eventually([&] { return std::string(std::filesystem::exists(logFile) ? "reaberto" : ""); }, "reaberto"));
    EXPECT_EQ(healthAnswers(server.port(), 1), 1);
    EXPECT_TRUE(eventually([&] { return fileText(logFile); }, "GET /health 200"));
    EXPECT_EQ(server.stop(), 0);
    EXPECT_NE(fileText(data.path() / "pradelo.log.1").find("Pradelo em http://"), std::string::npos);
    EXPECT_NE(fileText(logFile).find("servidor parado"), std::string::npos);
}
