#include "atomic_replace.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace pradelo::host {

namespace {

[[noreturn]] void fail(const std::string& what, int error) {
    throw std::runtime_error(what + ": " + std::strerror(error));
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

void writeAll(int fd, std::span<const std::uint8_t> content) {
    std::size_t written = 0;
    while (written < content.size()) {
        const auto n = ::write(fd, content.data() + written, content.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("não foi possível gravar a atualização", errno);
        }
        written += static_cast<std::size_t>(n);
    }
}

}  // namespace

void replaceFileAtomically(const std::filesystem::path& target, std::span<const std::uint8_t> content) {
    struct stat current {};
    if (::stat(target.c_str(), &current) != 0) fail("programa instalado não encontrado (" + target.string() + ")", errno);
    const auto directory = target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();

    std::string pattern = (directory / ("." + target.filename().string() + ".novo-XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const FileDescriptor file(::mkostemp(name.data(), O_CLOEXEC));
    if (file.get() < 0) fail("não foi possível gravar em " + directory.string(), errno);
    const std::filesystem::path temporary(name.data());

    try {
        writeAll(file.get(), content);
        if (::fchmod(file.get(), current.st_mode & 07777) != 0) fail("não foi possível ajustar as permissões", errno);
        if (::fsync(file.get()) != 0) fail("não foi possível gravar a atualização no disco", errno);
        if (::rename(temporary.c_str(), target.c_str()) != 0) fail("não foi possível substituir o programa", errno);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    // The rename itself must reach the disk too.
    const FileDescriptor folder(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0) ::fsync(folder.get());
}

}  // namespace pradelo::host
