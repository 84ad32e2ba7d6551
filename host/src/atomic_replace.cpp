/*
 * Swaps a file's content by way of a temporary file. The constructor notes the target's permission
 * bits and opens the temporary, write may then be called repeatedly, and commit comes last.
 * Failures are thrown, so it is the destructor that deletes the temporary when a write or an early
 * step of commit did not succeed.
 */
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

void writeAll(int fd, std::span<const std::uint8_t> content) {
    std::size_t written = 0;
    while (written < content.size()) {
        const auto n = ::write(fd, content.data() + written, content.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("não foi possível gravar a atualização", errno);
        }
        // The system may accept fewer bytes than asked: with 10 bytes and a first return of 4, the
        // next call starts at offset 4 and asks for 6.
        written += static_cast<std::size_t>(n);
    }
}

}  // namespace

std::string besidePrefix(const std::filesystem::path& target) { return "." + target.filename().string() + ".novo-"; }

FileBeside::FileBeside(const std::filesystem::path& target) : target_(target) {
    struct stat current {};
    if (::stat(target.c_str(), &current) != 0) fail("programa instalado não encontrado (" + target.string() + ")", errno);
    mode_ = current.st_mode & 07777;
    // The temporary must share the target's folder because rename cannot cross file systems. A
    // bare file name has an empty parent, hence the dot.
    const auto directory = target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
    std::string pattern = (directory / (besidePrefix(target) + "XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) fail("não foi possível gravar em " + directory.string(), errno);
    temporary_ = name.data();
}

FileBeside::~FileBeside() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_) ::unlink(temporary_.c_str());
}

void FileBeside::write(std::span<const std::uint8_t> content) { writeAll(fd_, content); }

void FileBeside::commit() {
    if (::fchmod(fd_, mode_) != 0) fail("não foi possível ajustar as permissões", errno);
    // Flushed before the rename; otherwise a crash could leave the target's name on content that
    // never reached the disk.
    if (::fsync(fd_) != 0) fail("não foi possível gravar a atualização no disco", errno);
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) fail("não foi possível substituir o programa", errno);
    committed_ = true;
    // The rename itself must reach the disk too.
    const auto directory = target_.parent_path().empty() ? std::filesystem::path(".") : target_.parent_path();
    const int folder = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return;
    ::fsync(folder);
    ::close(folder);
}

void replaceFileAtomically(const std::filesystem::path& target, std::span<const std::uint8_t> content) {
    FileBeside file(target);
    file.write(content);
    file.commit();
}

}  // namespace pradelo::host
