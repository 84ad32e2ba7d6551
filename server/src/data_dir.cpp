#include "data_dir.hpp"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "auth/crypto.hpp"

namespace pradelo::server {

namespace {

// The database holds password hashes and second-factor keys; the secrets sign every token.
// A folder made by hand or copied with a looser mode is closed before any of it is opened.
void tightenDataDir(const std::filesystem::path& dataDir) {
    struct stat info {};
    if (::stat(dataDir.c_str(), &info) != 0) return;
    if ((info.st_mode & 0077) != 0 && ::chmod(dataDir.c_str(), 0700) != 0) {
        throw std::runtime_error("a pasta de dados " + dataDir.string() + " está aberta a outros usuários e não foi possível fechá-la (" +
                                 std::strerror(errno) + "): rode chmod 700 nela");
    }
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(dataDir, error)) {
        struct stat fileInfo {};
        if (::lstat(entry.path().c_str(), &fileInfo) != 0 || !S_ISREG(fileInfo.st_mode) || (fileInfo.st_mode & 0077) == 0) continue;
        if (::chmod(entry.path().c_str(), 0600) != 0) {
            throw std::runtime_error("o arquivo " + entry.path().string() + " está aberto a outros usuários e não foi possível fechá-lo (" +
                                     std::strerror(errno) + ")");
        }
    }
}

}  // namespace

void prepareDataDir(const std::filesystem::path& dataDir) {
    std::error_code error;
    if (std::filesystem::is_directory(dataDir, error)) {
        tightenDataDir(dataDir);
        return;
    }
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

std::string installSecret(const std::filesystem::path& dataDir, const std::string& name, std::size_t bytes) {
    const auto path = dataDir / name;
    if (std::ifstream file{path, std::ios::binary}) {
        std::string secret((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        while (!secret.empty() && (secret.back() == '\n' || secret.back() == '\r')) secret.pop_back();
        if (secret.size() >= 32) return secret;
        throw std::runtime_error("o segredo " + path.string() + " está vazio ou curto demais");
    }
    const std::string secret = auth::randomToken(bytes);
    // O_EXCL with 0600: created readable by this user only, and never over another file.
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (descriptor < 0) throw std::runtime_error("não foi possível criar " + path.string() + ": " + std::strerror(errno));
    const bool written = ::write(descriptor, secret.data(), secret.size()) == static_cast<ssize_t>(secret.size()) && ::fsync(descriptor) == 0;
    ::close(descriptor);
    if (!written) throw std::runtime_error("não foi possível gravar " + path.string());
    return secret;
}

}  // namespace pradelo::server
