/*
 * Streams an https response to a caller's sink, with a cap on its size and limits on its time.
 * httpsStream configures a libcurl handle and blocks until the transfer ends, while libcurl calls
 * receive for each chunk. receive cannot throw through libcurl, so it records the cause in a
 * shared Transfer and stops, and httpsStream turns that record into an exception afterwards.
 * httpsGet is the same path with a sink that collects the body in memory.
 */
#include "https_fetch.hpp"

#include <curl/curl.h>

#include <exception>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace pradelo::host {

namespace {

// Lives on the stack of httpsStream and borrows its observer and sink, which is enough because the
// transfer ends before that call returns.
struct Transfer {
    CURL* handle = nullptr;
    const FetchObserver* observer = nullptr;
    const FetchSink* sink = nullptr;
    std::size_t maxBytes = 0;
    std::size_t received = 0;
    bool announced = false;
    bool tooLarge = false;
    std::exception_ptr sinkError;
};

std::size_t receive(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const auto length = size * count;
    // Counted before the chunk is passed on, so the sink never gets more than maxBytes. With a
    // limit of 100 and 90 received, 10 more are accepted, but 20 more stop the transfer.
    if (transfer.received + length > transfer.maxBytes) {
        transfer.tooLarge = true;
        return 0;  // aborts the transfer
    }
    // The headers have been read by the time the first chunk arrives, so the length can be asked
    // for now. It stays -1 when the server announced none, which the observer sees as an empty
    // optional.
    if (!transfer.announced) {
        transfer.announced = true;
        curl_off_t total = -1;
        curl_easy_getinfo(transfer.handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
        if (transfer.observer->started) {
            transfer.observer->started(total >= 0 ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(total)) : std::nullopt);
        }
    }
    try {
        (*transfer.sink)(std::span(reinterpret_cast<const std::uint8_t*>(data), length));
    } catch (...) {
        // An exception must not unwind through libcurl's C code. It is kept here, and returning
        // fewer bytes than offered makes libcurl abort.
        transfer.sinkError = std::current_exception();
        return 0;
    }
    transfer.received += length;
    if (transfer.observer->progress) transfer.observer->progress(length);
    return length;
}

void setOrThrow(CURLcode code) {
    if (code != CURLE_OK) throw std::runtime_error(std::string("falha ao preparar o download: ") + curl_easy_strerror(code));
}

}  // namespace

void httpsStream(const std::string& url, const FetchLimits& limits, const FetchSink& sink, const FetchObserver& observer) {
    if (!url.starts_with("https://")) throw std::runtime_error("o endereço de atualização precisa usar https: " + url);
    static std::once_flag initialised;
    // Global setup must happen once, even when two threads start their first transfers together.
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(curl_easy_init(), curl_easy_cleanup);
    if (!handle) throw std::runtime_error("falha ao preparar o download");
    Transfer transfer;
    transfer.handle = handle.get();
    transfer.observer = &observer;
    transfer.sink = &sink;
    transfer.maxBytes = limits.maxBytes;
    auto* curl = handle.get();
    setOrThrow(curl_easy_setopt(curl, CURLOPT_URL, url.c_str()));
    setOrThrow(curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https"));
    // Redirects are followed, so they need the same restriction; the check on the first address
    // says nothing about where a server sends the client next.
    setOrThrow(curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https"));
    setOrThrow(curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L));
    setOrThrow(curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L));
    setOrThrow(curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L));
    setOrThrow(curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L));
    setOrThrow(curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 20L));
    setOrThrow(curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedBytes));
    setOrThrow(curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, limits.lowSpeedSeconds));
    setOrThrow(curl_easy_setopt(curl, CURLOPT_TIMEOUT, limits.totalSeconds));
    // Refused before any of the body arrives when the announced length is already too large.
    setOrThrow(curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes)));
    // Keeps libcurl from using signals for its timeouts, which is unsuitable in a program with
    // several threads.
    setOrThrow(curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L));
    // Makes a status of 400 or above fail; otherwise the body of an error page would reach the
    // sink as if it were the file.
    setOrThrow(curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L));
    if (!limits.caFile.empty()) setOrThrow(curl_easy_setopt(curl, CURLOPT_CAINFO, limits.caFile.c_str()));
    setOrThrow(curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, receive));
    setOrThrow(curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer));

    const auto result = curl_easy_perform(curl);
    // The recorded causes come first because libcurl reports an abort by receive merely as a write
    // error, which would hide the real reason.
    if (transfer.sinkError) std::rethrow_exception(transfer.sinkError);
    if (transfer.tooLarge || result == CURLE_FILESIZE_EXCEEDED) throw std::runtime_error("resposta grande demais de " + url);
    if (result == CURLE_OPERATION_TIMEDOUT) throw std::runtime_error("o servidor demorou demais para responder: " + url);
    if (result != CURLE_OK) {
        throw std::runtime_error("não foi possível buscar " + url + ": " + curl_easy_strerror(result));
    }
    // An empty body brings no chunk, so the start is announced here with length 0 and a successful
    // transfer still reports one.
    if (!transfer.announced && observer.started) observer.started(std::uint64_t{0});
}

std::vector<std::uint8_t> httpsGet(const std::string& url, const FetchLimits& limits, const FetchObserver& observer) {
    std::vector<std::uint8_t> body;
    httpsStream(url, limits, [&body](std::span<const std::uint8_t> chunk) { body.insert(body.end(), chunk.begin(), chunk.end()); },
                observer);
    return body;
}

}  // namespace pradelo::host
