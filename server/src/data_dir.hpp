#pragma once
#include <filesystem>

namespace pradelo::server {

// Creates the data directory (and missing parents) readable by this user only.
// An existing directory is kept as it is. Raises std::runtime_error with a
// Portuguese message when it cannot be made or is not a directory.
void prepareDataDir(const std::filesystem::path& dataDir);

}  // namespace pradelo::server
