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

void syncDirectory(const std::filesystem::path& directory) {
    const int descriptor = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY);
    if (descriptor < 0) return;
    ::fsync(descriptor);
    ::close(descriptor);
}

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
        throw std::runtime_error("o segredo " + path.string() + " está vazio ou curto demais: apague o arquivo para que um novo seja "
                                 "criado (as sessões abertas terminam) ou restaure-o de uma cópia");
    }
    const std::string secret = auth::randomToken(bytes);
    // Written whole under another name, flushed, then linked into place: a crash leaves either
    // no secret or a complete one, never an empty file. link() refuses to replace a file that
    // appeared meanwhile; 0600 keeps it this user's from the first byte.
    const auto partial = dataDir / (name + ".part");
    ::unlink(partial.c_str());
    const int descriptor = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (descriptor < 0) throw std::runtime_error("não foi possível criar " + partial.string() + ": " + std::strerror(errno));
    const bool written = ::write(descriptor, secret.data(), secret.size()) == static_cast<ssize_t>(secret.size()) && ::fsync(descriptor) == 0;
    ::close(descriptor);
    const bool placed = written && ::link(partial.c_str(), path.c_str()) == 0;
    const int linkError = errno;
    ::unlink(partial.c_str());
    if (!placed) {
        throw std::runtime_error("não foi possível gravar " + path.string() + (written ? std::string(": ") + std::strerror(linkError) : ""));
    }
    syncDirectory(dataDir);
    return secret;
}

}  // namespace pradelo::server
