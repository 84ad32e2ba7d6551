#pragma once
// The update manifest (latest.json): the offered version and, per target, the archive and
// its signature.
#include <optional>
#include <string>
#include <string_view>

namespace pradelo::host {

struct UpdateOffer {
    std::string version;
    std::string notes;
    std::string pubDate;
    std::string url;
    std::string signature;
};

// Throws std::runtime_error when the text is not a manifest or has no entry for the target.
UpdateOffer parseUpdateManifest(std::string_view text, std::string_view target);

// What the release signed along with the file: the signature's trusted comment reads
// "pradelo <version> <target>", so a signed file cannot be offered as another version or for
// another machine.
struct ReleaseStamp {
    std::string version;
    std::string target;
};

// Nothing when the comment is not exactly that form with a plain version.
std::optional<ReleaseStamp> parseReleaseStamp(std::string_view trustedComment);
std::string releaseStampText(const ReleaseStamp& stamp);

}  // namespace pradelo::host
