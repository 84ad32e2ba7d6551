/*
 * Runs the server binary as a child process and talks to it over loopback with blocking sockets.
 * The ServerProcess constructor forks, then reads the child's output until the port shows up, and
 * tests hand that port to httpRequest or rawExchange. Output gathers in one buffer that the
 * constructor, output() and stop() all extend, so earlier text stays available after the process
 * has ended.
 */
#include "test_support.hpp"

#include <utility>

#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

namespace pradelo::server::testing {

namespace asio = boost::asio;
namespace beast = boost::beast;
using asio::ip::tcp;

TemporaryDir::TemporaryDir() {
    // mkdtemp overwrites the six X characters in place, so the pattern must be a writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "pradelo-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TemporaryDir::~TemporaryDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

HttpReply httpRequest(unsigned short port, const std::string& method, const std::string& target,
                      const std::vector<std::pair<std::string, std::string>>& headers, const std::string& body) {
    asio::io_context context;
    beast::tcp_stream stream(context);
    stream.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    beast::http::request<beast::http::string_body> request(beast::http::string_to_verb(method), target, 11);
    request.set(beast::http::field::host, "127.0.0.1");
    // set() replaces a field of the same name, so a caller can override Host, and a repeated name
    // keeps its last value.
    for (const auto& [name, value] : headers) request.set(name, value);
    request.body() = body;
    // Must follow the body assignment, because Content-Length is worked out from it.
    request.prepare_payload();
    beast::http::write(stream, request);
    beast::flat_buffer buffer;
    beast::http::response_parser<beast::http::string_body> parser;
    parser.body_limit(64 * 1024 * 1024);
    // An answer to HEAD may announce a length but carries no body; without this the read would
    // wait for bytes that never come.
    parser.skip(method == "HEAD");
    beast::http::read(stream, buffer, parser);
    const auto& response = parser.get();
    HttpReply reply;
    reply.status = response.result_int();
    for (const auto& field : response) {
        std::string name(field.name_string());
        for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        reply.headers[name] = std::string(field.value());
    }
    reply.body = response.body();
    return reply;
}

std::string rawExchange(unsigned short port, const std::string& bytes) {
    asio::io_context context;
    tcp::socket socket(context);
    socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    boost::system::error_code error;
    asio::write(socket, asio::buffer(bytes), error);
    std::string answer;
    char chunk[4096];
    for (;;) {
        // The error from the write is overwritten here, so an answer sent before the server
        // stopped reading is still collected. The loop ends on end of stream or another error, and
        // blocks while the server keeps a silent connection open.
        const auto n = socket.read_some(asio::buffer(chunk), error);
        answer.append(chunk, n);
        if (error) break;
    }
    return answer;
}

ServerProcess::ServerProcess(const std::filesystem::path& dataDir, const std::filesystem::path& clientDir,
                             const std::vector<std::string>& extraArguments) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
    pid_ = fork();
    if (pid_ == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        dup2(pipeFds[1], STDERR_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        std::vector<std::string> arguments = {PRADELO_SERVER_BINARY, "--listen=127.0.0.1:0", "--data-dir=" + dataDir.string(),
                                              "--client-dir=" + clientDir.string()};
        arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
        std::vector<char*> argv;
        // These pointers refer into the strings of arguments, which must not change from here
        // until execv.
        for (auto& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        execv(PRADELO_SERVER_BINARY, argv.data());
        // Reached only if execv fails. _exit skips the exit handlers and stdio buffers copied from
        // the parent.
        _exit(127);
    }
    // While the parent held this write end, reading would never reach end of file after the child
    // exits.
    close(pipeFds[1]);
    outputFd_ = pipeFds[0];
    // The server prints its address once it listens; wait for that line.
    const std::string marker = "http://127.0.0.1:";
    // A silent round lasts 100 ms, so a mute server is given about ten seconds. The slash after
    // the number proves the port is complete: a chunk ending in ":80" could be the start of
    // ":8080/".
    for (int waited = 0; waited < 100 && port_ == 0; ++waited) {
        output();
        const auto at = output_.find(marker);
        if (at != std::string::npos && output_.find('/', at + marker.size()) != std::string::npos) {
            port_ = static_cast<unsigned short>(std::atoi(output_.c_str() + at + marker.size()));
        }
    }
    if (port_ == 0) throw std::runtime_error("pradelo-server did not start: " + output_);
}

std::string ServerProcess::output() {
    pollfd descriptor{outputFd_, POLLIN, 0};
    // Returns once 100 ms pass without new data, or at end of file, when read gives 0.
    while (poll(&descriptor, 1, 100) > 0) {
        char chunk[4096];
        const auto n = read(outputFd_, chunk, sizeof chunk);
        if (n <= 0) break;
        output_.append(chunk, static_cast<std::size_t>(n));
    }
    return output_;
}

int ServerProcess::stop() {
    if (pid_ <= 0) return -1;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    // Makes a second stop(), such as the destructor's, return -1 instead of signalling a process
    // id that may have been reused.
    pid_ = -1;
    output();
    // A death by signal is reported the way shells do: signal 9 gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

ServerProcess::~ServerProcess() {
    // Runs before the close because stop() still reads the pipe.
    stop();
    if (outputFd_ >= 0) close(outputFd_);
}

}  // namespace pradelo::server::testing
