#pragma once
// Downloads over https only, with certificate checks always on.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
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
    // A server that stops sending, or trickles, is given up on: slower than lowSpeedBytes a
    // second for lowSpeedSeconds in a row.
    long lowSpeedBytes = 1024;
    long lowSpeedSeconds = 30;
    long totalSeconds = 0;  // the whole transfer; 0 for no limit beyond the low-speed one
};

// Receives the body as it arrives; may throw to abandon the transfer.
using FetchSink = std::function<void(std::span<const std::uint8_t> chunk)>;

// Throws std::runtime_error with a Portuguese message on a non-https URL, a network or TLS
// failure, a timeout, an HTTP error status or an answer (or announced length) larger than
// maxBytes; rethrows what the sink threw.
void httpsStream(const std::string& url, const FetchLimits& limits, const FetchSink& sink, const FetchObserver& observer = {});

std::vector<std::uint8_t> httpsGet(const std::string& url, const FetchLimits& limits, const FetchObserver& observer = {});

}  // namespace pradelo::host
