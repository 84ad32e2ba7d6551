/*
 * Decides, from a table fixed at compile time, which buckets exist and what each takes. findBucket
 * hands out a table row, and acceptsContentType checks a header against that row's list, while
 * acceptsLogoType uses its own shorter list. Both checks pass the header through baseContentType
 * first, because the lists hold bare lower-case types and are compared exactly.
 */
#include "storage/bucket_rules.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace pradelo::server::storage {

namespace {

using namespace std::string_view_literals;

constexpr std::uint64_t mebibyte = 1024 * 1024;

// The limits sit a little above the client's own checks, so a file the client lets through is
// never refused here; HEIC/HEIF pass through unchanged when the client cannot re-encode them.
constexpr std::array photoTypes = {"image/jpeg"sv, "image/png"sv, "image/webp"sv, "image/heic"sv, "image/heif"sv};
constexpr std::array documentTypes = {"image/jpeg"sv, "image/png"sv,  "image/webp"sv,
                                      "image/heic"sv, "image/heif"sv, "application/pdf"sv};
constexpr std::array logoTypes = {"image/jpeg"sv, "image/png"sv, "image/webp"sv};
constexpr std::array jpegTypes = {"image/jpeg"sv};
constexpr std::array updateTypes = {"application/json"sv, "application/octet-stream"sv};

// The type lists are spans over the arrays above, not copies, so those arrays must keep static
// storage. Limits are in bytes: 10 * mebibyte is 10,485,760.
constexpr std::array buckets = {
    BucketRule{"atualizacoes", BucketOwner::platform, true, 200 * mebibyte, updateTypes},
    BucketRule{"envios", BucketOwner::clinic, false, 10 * mebibyte, jpegTypes},
    BucketRule{"exames", BucketOwner::clinic, false, 20 * mebibyte, documentTypes},
    BucketRule{"fotos", BucketOwner::clinic, false, 10 * mebibyte, photoTypes},
    BucketRule{"tutor", BucketOwner::ownerLink, false, 12 * mebibyte, documentTypes},
};

}  // namespace

// The pointer leads into the constant table, so it stays valid for the whole run; names match case
// included.
const BucketRule* findBucket(std::string_view name) {
    const auto found = std::find_if(buckets.begin(), buckets.end(), [&](const auto& b) { return b.name == name; });
    return found == buckets.end() ? nullptr : &*found;
}

std::string baseContentType(std::string_view contentType) {
    // Without a ';' find gives npos and substr keeps the whole text. " Image/JPEG ; q=1" becomes "
    // Image/JPEG ", then "Image/JPEG" after the trims and "image/jpeg" at the end.
    contentType = contentType.substr(0, contentType.find(';'));
    while (!contentType.empty() && std::isspace(static_cast<unsigned char>(contentType.front()))) contentType.remove_prefix(1);
    while (!contentType.empty() && std::isspace(static_cast<unsigned char>(contentType.back()))) contentType.remove_suffix(1);
    std::string base(contentType);
    std::transform(base.begin(), base.end(), base.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    return base;
}

bool acceptsContentType(const BucketRule& bucket, std::string_view contentType) {
    const auto base = baseContentType(contentType);
    return std::find(bucket.contentTypes.begin(), bucket.contentTypes.end(), base) != bucket.contentTypes.end();
}

// Takes no bucket: a caller storing a logo must ask this as well as acceptsContentType, which
// would still let HEIC through for fotos.
bool acceptsLogoType(std::string_view contentType) {
    const auto base = baseContentType(contentType);
    return std::find(logoTypes.begin(), logoTypes.end(), base) != logoTypes.end();
}

}  // namespace pradelo::server::storage
