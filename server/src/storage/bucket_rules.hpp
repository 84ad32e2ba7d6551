#pragma once
// The buckets this server keeps, who owns the objects in each, which content types each
// accepts and how large an object may be.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace pradelo::server::storage {

enum class BucketOwner {
    clinic,    // first path segment: the clinic id; members read, admins and vets write
    ownerLink, // first path segment: an owner-link token; its holder writes, the clinic reads
    platform,  // no owner segment; platform operators write
};

struct BucketRule {
    std::string_view name;
    BucketOwner owner;
    bool publicRead;
    std::uint64_t maxBytes;
    std::span<const std::string_view> contentTypes;
};

// The rule of a bucket, or nullptr for a name this server does not keep.
const BucketRule* findBucket(std::string_view name);

// A content type reduced to "type/subtype" in lower case, without parameters.
std::string baseContentType(std::string_view contentType);

bool acceptsContentType(const BucketRule& bucket, std::string_view contentType);
// The clinic logo (fotos, <clinic>/logo/…) heads every printout, which browsers draw only as
// PNG, JPEG or WEBP: the other photo types of its bucket are refused there.
bool acceptsLogoType(std::string_view contentType);

}  // namespace pradelo::server::storage
