#include "https_fetch.hpp"

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <stdexcept>

namespace pradelo::host {

namespace {

struct Transfer {
    CURL* handle = nullptr;
    const FetchObserver* observer = nullptr;
    std::size_t maxBytes = 0;
    std::vector<std::uint8_t> body;
    bool announced = false;
    bool tooLarge = false;
};

std::size_t receive(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const auto length = size * count;
    if (transfer.body.size() + length > transfer.maxBytes) {
        transfer.tooLarge = true;
        return 0;  // aborts the transfer
    }
    if (!transfer.announced) {
        transfer.announced = true;
        curl_off_t total = -1;
        curl_easy_getinfo(transfer.handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
        if (transfer.observer->started) {
            transfer.observer->started(total >= 0 ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(total)) : std::nullopt);
        }
    }
    transfer.body.insert(transfer.body.end(), data, data + length);
    if (transfer.observer->progress) transfer.observer->progress(length);
    return length;
}

void setOrThrow(CURLcode code) {
    if (code != CURLE_OK) throw std::runtime_error(std::string("falha ao preparar o download: ") + curl_easy_strerror(code));
}

}  // namespace

std::vector<std::uint8_t> httpsGet(const std::string& url, const FetchLimits& limits, const FetchObserver& observer) {
    if (!url.starts_with("https://")) throw std::runtime_error("o endereço de atualização precisa usar https: " + url);
    static std::once_flag initialised;
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(curl_easy_init(), curl_easy_cleanup);
    if (!handle) throw std::runtime_error("falha ao preparar o download");
    Transfer transfer{handle.get(), &observer, limits.maxBytes, {}, false, false};
    auto* curl = handle.get();
    setOrThrow(curl_easy_setopt(curl, CURLOPT_URL, url.c_str()));
    setOrThrow(curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https"));
    setOrThrow(curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https"));
    setOrThrow(curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L));
    setOrThrow(curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L));
    setOrThrow(curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L));
    setOrThrow(curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L));
    setOrThrow(curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 20L));
    setOrThrow(curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L));
    setOrThrow(curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L));
    if (!limits.caFile.empty()) setOrThrow(curl_easy_setopt(curl, CURLOPT_CAINFO, limits.caFile.c_str()));
    setOrThrow(curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, receive));
    setOrThrow(curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer));

    const auto result = curl_easy_perform(curl);
    if (transfer.tooLarge) throw std::runtime_error("resposta grande demais de " + url);
    if (result != CURLE_OK) {
        throw std::runtime_error("não foi possível buscar " + url + ": " + curl_easy_strerror(result));
    }
    if (!transfer.announced && observer.started) observer.started(std::uint64_t{0});
    return std::move(transfer.body);
}

}  // namespace pradelo::host
