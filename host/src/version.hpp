#pragma once
// Dotted version numbers compared part by part as numbers ("0.1.100" is newer than "0.1.95").
#include <optional>
#include <string_view>

namespace pradelo::host {

// Negative, zero or positive like strcmp; nothing when either text is not a version.
// A leading "v" and a pre-release or build suffix ("-beta", "+1") are not accepted: an update
// must name a plain release.
std::optional<int> compareVersions(std::string_view left, std::string_view right);

bool isNewerVersion(std::string_view offered, std::string_view running);

}  // namespace pradelo::host
