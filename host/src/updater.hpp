#pragma once
// Looks for a newer release and installs it over the running program's file.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "https_fetch.hpp"
#include "update_manifest.hpp"
#include "update_settings.hpp"

namespace pradelo::host {

// Nothing when the offered version is not strictly newer. Throws on any failure.
std::optional<UpdateOffer> checkForUpdate(const UpdateSettings& settings, std::string_view runningVersion);

struct RunningProgram {
    std::filesystem::path installed;                  // the file an update replaces
    std::filesystem::path image = "/proc/self/exe";   // the bytes this process runs
    std::string version;
};

// Streams the file beside the installed one while hashing it, verifies the signature and
// that it signs this very version for this target, that the file is an x86-64 Linux program
// and not the one already running; only then keeps the previous program beside it and
// renames the new one into place. Throws, leaving `installed` unchanged.
void downloadAndInstall(const UpdateOffer& offer, const UpdateSettings& settings, const RunningProgram& running,
                        const FetchObserver& observer);

}  // namespace pradelo::host
