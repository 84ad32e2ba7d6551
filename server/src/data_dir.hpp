#pragma once
#include <filesystem>
#include <string>

namespace pradelo::server {

// Creates the data directory (and missing parents) readable by this user only.
// An existing directory open to others is closed (0700, its files 0600). Raises std::runtime_error with a
// Portuguese message when it cannot be made or is not a directory.
void prepareDataDir(const std::filesystem::path& dataDir);

// The install's own secret kept in the data directory (mode 0600): read when present,
// otherwise made from `bytes` random bytes and written before first use.
std::string installSecret(const std::filesystem::path& dataDir, const std::string& name, std::size_t bytes);

// Flushes a folder's entries, so a file just created or renamed in it survives a power cut.
void syncDirectory(const std::filesystem::path& directory);

}  // namespace pradelo::server
