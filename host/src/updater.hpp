#pragma once
// Looks for a newer release and installs it over the running program's file.
#include <filesystem>
#include <optional>
#include <string_view>

#include "https_fetch.hpp"
#include "update_manifest.hpp"
#include "update_settings.hpp"

namespace pradelo::host {

// Nothing when the offered version is not strictly newer. Throws on any failure.
std::optional<UpdateOffer> checkForUpdate(const UpdateSettings& settings, std::string_view runningVersion);

// Downloads the archive (the program file itself), verifies its signature against the
// configured key and only then replaces `installed`. Throws, leaving `installed` unchanged.
void downloadAndInstall(const UpdateOffer& offer, const UpdateSettings& settings,
                        const std::filesystem::path& installed, const FetchObserver& observer);

}  // namespace pradelo::host
