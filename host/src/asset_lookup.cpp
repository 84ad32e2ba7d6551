/*
 * Turns a request path into a ready response from the table compiled into the program. lookupAsset
 * takes the candidate keys in order, findEntry searches the table for each, and the first hit is
 * unpacked and given a content type.
 */
#include <brotli/decode.h>

#include <algorithm>
#include <stdexcept>

#include "asset_table.hpp"
#include "common/asset_lookup.hpp"

namespace pradelo::host {

namespace {

const AssetEntry* findEntry(std::string_view key) {
    const auto entries = embeddedAssets();
    // The binary search relies on the table being sorted by path. It lands on the first path not
    // less than the key, so the equality check below tells a hit from a mere neighbour.
    const auto found = std::ranges::lower_bound(entries, key, {}, &AssetEntry::path);
    return found != entries.end() && found->path == key ? &*found : nullptr;
}

std::string decompress(const AssetEntry& entry) {
    const auto blob = embeddedAssetBlob();
    std::string body(entry.size, '\0');
    std::size_t decodedSize = body.size();
    const auto result = BrotliDecoderDecompress(entry.compressedSize, blob.data() + entry.offset, &decodedSize,
                                                reinterpret_cast<std::uint8_t*>(body.data()));
    if (result != BROTLI_DECODER_RESULT_SUCCESS || decodedSize != entry.size) {
        throw std::runtime_error("arquivo embutido corrompido: " + std::string(entry.path));
    }
    return body;
}

}  // namespace

Asset lookupAsset(std::string_view target) {
    for (const auto& key : common::assetCandidates(target)) {
        const auto* entry = findEntry(key);
        if (!entry) continue;
        auto body = decompress(*entry);
        auto type = common::contentTypeFor(key, body);
        return {key, std::move(type), std::move(body)};
    }
    throw std::runtime_error("a página inicial não está embutida no programa");
}

}  // namespace pradelo::host
