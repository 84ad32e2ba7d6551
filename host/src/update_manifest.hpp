#pragma once
// The update manifest (latest.json): the offered version and, per target, the archive and
// its signature.
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace pradelo::host {

struct UpdateOffer {
    std::string version;
    std::string notes;
    std::string pubDate;
    std::string url;
    std::string signature;
    nlohmann::json raw;
};

// Throws std::runtime_error when the text is not a manifest or has no entry for the target.
UpdateOffer parseUpdateManifest(std::string_view text, std::string_view target);

}  // namespace pradelo::host
