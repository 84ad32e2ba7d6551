#pragma once
// Downloads over https only, with certificate checks always on.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pradelo::host {

struct FetchObserver {
    std::function<void(std::optional<std::uint64_t> contentLength)> started;
    std::function<void(std::size_t chunkLength)> progress;
};

struct FetchLimits {
    std::string caFile;  // added trust for tests; verification itself is never turned off
    std::size_t maxBytes = 0;
};

// Throws std::runtime_error with a Portuguese message on a non-https URL, a network or TLS
// failure, an HTTP error status or an answer larger than maxBytes.
std::vector<std::uint8_t> httpsGet(const std::string& url, const FetchLimits& limits, const FetchObserver& observer = {});

}  // namespace pradelo::host
