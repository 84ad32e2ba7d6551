#include "data_dir.hpp"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <sys/stat.h>

namespace pradelo::server {

void prepareDataDir(const std::filesystem::path& dataDir) {
    std::error_code error;
    if (std::filesystem::is_directory(dataDir, error)) return;
    if (std::filesystem::exists(dataDir, error)) {
        throw std::runtime_error("a pasta de dados " + dataDir.string() + " existe mas não é uma pasta");
    }
    const auto parent = dataDir.parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, error);
    // mkdir with 0700 directly: no moment where the folder is open to others.
    if (::mkdir(dataDir.c_str(), 0700) != 0 && errno != EEXIST) {
        throw std::runtime_error("não foi possível criar a pasta de dados " + dataDir.string() + ": " + std::strerror(errno));
    }
}

}  // namespace pradelo::server
