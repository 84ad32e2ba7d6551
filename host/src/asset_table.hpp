#pragma once
// The client's files, compiled into the program: each entry is a "/"-prefixed path and its
// Brotli-compressed content in one blob, sorted by path.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace pradelo::host {

struct AssetEntry {
    std::string_view path;
    std::size_t offset;
    std::size_t compressedSize;
    std::size_t size;
};

// Generated at build time from the client's build output.
std::span<const AssetEntry> embeddedAssets();
std::span<const std::uint8_t> embeddedAssetBlob();

struct Asset {
    std::string key;
    std::string contentType;
    std::string body;
};

// Answers a request path from the table with the client's lookup: the path, path + ".html",
// path + "/index.html", else the entry page. Decompresses on each call.
Asset lookupAsset(std::string_view target);

}  // namespace pradelo::host
