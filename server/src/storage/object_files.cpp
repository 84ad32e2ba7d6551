/*
 * Stores object bytes as files so that a disk write and a database commit can succeed or fail
 * together. Content goes through stage or stageFrom into a flushed temporary file, then place
 * renames it to its final path and returns a Placement; the caller commits its row and calls
 * confirm. Ownership of the cleanup moves along that path: StagedFile removes the temporary file
 * until place succeeds, and from then on Placement undoes the change unless confirmed. Temporary
 * and kept-aside files share the .incoming folder under the root, which the constructor empties.
 */
#include "storage/object_files.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "auth/crypto.hpp"
#include "data_dir.hpp"
#include "db/database.hpp"

namespace pradelo::server::storage {

namespace fs = std::filesystem;

namespace {

// Creates each missing folder of `folder` below `base` with mode 0700; false when one of them
// exists as something other than a folder.
bool makeFolders(const fs::path& base, const fs::path& folder) {
    fs::path current = base;
    // Walks one level at a time because mkdir makes a single folder; `base` itself must already
    // exist.
    for (const auto& part : folder.lexically_relative(base)) {
        current /= part;
        // Creating first and looking afterwards lets two requests make the same folder at once:
        // the loser gets EEXIST and carries on.
        if (::mkdir(current.c_str(), 0700) == 0) continue;
        if (errno != EEXIST) throw std::runtime_error("Não foi possível criar a pasta de arquivos: " + current.string());
        std::error_code error;
        // symlink_status does not follow links, so a symbolic link to a folder also counts as
        // something else and gives false.
        if (!fs::is_directory(fs::symlink_status(current, error))) return false;
    }
    return true;
}

// One write may take fewer bytes than asked, so the loop drops what was taken and goes on with the
// rest. A signal (EINTR) just repeats the call, and a write of 0 bytes is reported as a full disk
// instead of looping forever.
void writeAll(int fd, std::string_view content) {
    while (!content.empty()) {
        const auto written = ::write(fd, content.data(), content.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) db::throwWriteFailure(written < 0 ? errno : ENOSPC, "Não foi possível gravar o arquivo no disco.");
        content.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace

// An empty path means the file was placed or the object was moved from, so there is nothing left
// to remove.
StagedFile::~StagedFile() {
    if (path_.empty()) return;
    std::error_code ignored;
    fs::remove(path_, ignored);
}

// The source is cleared explicitly because a moved-from path has no guaranteed value; if it kept
// its target, its destructor would undo a placement that the new object now owns.
Placement::Placement(Placement&& other) noexcept : target_(std::move(other.target_)), previous_(std::move(other.previous_)) {
    other.target_.clear();
    other.previous_.clear();
}

// Undoes an unconfirmed placement. With a kept file, the rename puts it back over the new one in a
// single step, so the object's name is never absent meanwhile; without one, the new file is
// removed.
Placement::~Placement() {
    if (target_.empty()) return;
    std::error_code ignored;
    if (previous_.empty()) {
        fs::remove(target_, ignored);
    } else {
        ::rename(previous_.c_str(), target_.c_str());
    }
    syncDirectory(target_.parent_path());
}

void Placement::confirm() {
    if (!previous_.empty()) {
        std::error_code ignored;
        fs::remove(previous_, ignored);
    }
    // Clearing the target is what disarms the destructor, so confirm belongs after the commit:
    // from here the old bytes cannot come back. A second call does nothing.
    target_.clear();
    previous_.clear();
}

// The sweep also takes replaced files kept aside for a pending placement, so construct this before
// any upload is under way on the same root.
ObjectFiles::ObjectFiles(fs::path root) : root_(std::move(root)) {
    std::error_code ignored;
    fs::remove_all(root_ / ".incoming", ignored);
}

// Joins without checking, relying on the normal form of ObjectPath: with std::filesystem, a
// segment starting with '/' would replace the whole path built so far.
fs::path ObjectFiles::location(std::string_view bucket, const ObjectPath& path) const {
    fs::path location = root_ / std::string(bucket);
    for (const auto& segment : path.segments) location /= segment;
    return location;
}

MappedFile::MappedFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("O envio recebido não pôde ser lido do disco.");
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        ::close(fd);
        throw std::runtime_error("O envio recebido não pôde ser lido do disco.");
    }
    size_ = static_cast<std::size_t>(status.st_size);
    // mmap refuses a length of 0, so an empty file stays unmapped and text() gives an empty view.
    // The mapping outlives the descriptor, which can be closed at once.
    if (size_ > 0) {
        void* mapped = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
        if (mapped == MAP_FAILED) {
            ::close(fd);
            throw std::runtime_error("O envio recebido não pôde ser lido do disco.");
        }
        data_ = static_cast<char*>(mapped);
    }
    ::close(fd);
}

// Views obtained from text() point into the mapping and end with it.
MappedFile::~MappedFile() {
    if (data_) ::munmap(data_, size_);
}

fs::path ObjectFiles::incoming() const {
    // Bucket names never start with a dot, so the temporary folder is never an object's place.
    const auto incoming = root_ / ".incoming";
    // Only the last level of the root is created here; its parent folder must exist.
    if (!makeFolders(root_.parent_path(), root_) || !makeFolders(root_, incoming)) {
        throw std::runtime_error("A pasta de arquivos não pode ser usada.");
    }
    return incoming;
}

StagedFile ObjectFiles::stage(std::string_view content) const {
    // The guard exists before the file does, so a failed write or flush below removes the partial
    // file on the way out. O_EXCL refuses a name already taken instead of overwriting it.
    StagedFile staged(incoming() / (auth::randomToken(18) + ".tmp"));
    const int fd = ::open(staged.path().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) db::throwWriteFailure(errno, "Não foi possível gravar o arquivo no disco.");
    try {
        writeAll(fd, content);
        // Flushed before place can rename it, so a crash cannot leave the final name on bytes that
        // never reached the disk.
        if (::fsync(fd) != 0) db::throwWriteFailure(errno, "Não foi possível gravar o arquivo no disco.");
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
    return staged;
}

StagedFile ObjectFiles::stageFrom(const std::string& source, std::uint64_t offset, std::uint64_t length) const {
    StagedFile staged(incoming() / (auth::randomToken(18) + ".tmp"));
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) throw std::runtime_error("O envio recebido não pôde ser lido do disco.");
    const int out = ::open(staged.path().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        // Saved first, because close may change errno.
        const int failure = errno;
        ::close(in);
        db::throwWriteFailure(failure, "Não foi possível gravar o arquivo no disco.");
    }
    try {
        auto from = static_cast<off_t>(offset);
        std::uint64_t left = length;
        while (left > 0) {
            // The kernel advances `from` itself, while the output uses its own file position. Both
            // stay right after a partial copy, so the buffered path below can take over at any
            // point.
            const auto copied = ::copy_file_range(in, &from, out, nullptr, static_cast<std::size_t>(left), 0);
            if (copied < 0 && errno == EINTR) continue;
            if (copied > 0) {
                left -= static_cast<std::uint64_t>(copied);
                continue;
            }
            // These four errors mean this kind of copy is not available here and lead to the
            // buffered path; any other is a real failure.
            if (copied < 0 && errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP) {
                db::throwWriteFailure(errno, "Não foi possível gravar o arquivo no disco.");
            }
            if (copied == 0) db::throwWriteFailure(EIO, "O envio recebido terminou antes do esperado.");
            // A file system that cannot copy on its own: through a small buffer instead.
            std::array<char, 64 * 1024> chunk;
            // Each round moves at most 64 KiB: with 100,000 bytes left, 65,536 go first and 34,464
            // in the next round. pread leaves `from` alone, hence the manual step after the write.
            const auto read = ::pread(in, chunk.data(), static_cast<std::size_t>(std::min<std::uint64_t>(left, chunk.size())), from);
            if (read <= 0) db::throwWriteFailure(read < 0 ? errno : EIO, "O envio recebido não pôde ser lido do disco.");
            writeAll(out, std::string_view(chunk.data(), static_cast<std::size_t>(read)));
            from += read;
            left -= static_cast<std::uint64_t>(read);
        }
        if (::fsync(out) != 0) db::throwWriteFailure(errno, "Não foi possível gravar o arquivo no disco.");
    } catch (...) {
        ::close(in);
        ::close(out);
        throw;
    }
    ::close(in);
    ::close(out);
    return staged;
}

std::optional<Placement> ObjectFiles::place(StagedFile& staged, std::string_view bucket, const ObjectPath& path) const {
    const auto target = location(bucket, path);
    // On either empty return `staged` still owns its file, which goes away when the caller drops
    // it.
    if (!makeFolders(root_, target.parent_path())) return std::nullopt;
    std::error_code error;
    const auto status = fs::symlink_status(target, error);
    if (fs::is_directory(status)) return std::nullopt;
    // The replaced bytes stay reachable (a second name in the temporary folder) until the commit.
    fs::path previous;
    if (fs::is_regular_file(status)) {
        previous = staged.path();
        previous.replace_extension(".old");
        // A hard link rather than a rename keeps the old file readable under its own name until
        // the new one replaces it. "x.tmp" gives "x.old", as unique as the staged name.
        if (::link(target.c_str(), previous.c_str()) != 0) db::throwWriteFailure(errno, "Não foi possível guardar o arquivo no disco.");
    }
    if (::rename(staged.path().c_str(), target.c_str()) != 0) {
        const int failure = errno;
        if (!previous.empty()) fs::remove(previous, error);
        db::throwWriteFailure(failure, "Não foi possível guardar o arquivo no disco.");
    }
    // Only after the rename succeeded: on a failure above, the staged file must still clean up
    // after itself.
    staged.placed();
    // The new name is on the disk before the database says the object exists.
    syncDirectory(target.parent_path());
    return Placement(target, previous);
}

std::optional<std::string> ObjectFiles::read(std::string_view bucket, const ObjectPath& path) const {
    // The open descriptor stays on the same file even if a new upload is renamed over the name
    // during the read. A symbolic link as the last part is refused.
    const int fd = ::open(location(bucket, path).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::string content(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t filled = 0;
    while (filled < content.size()) {
        const auto got = ::read(fd, content.data() + filled, content.size() - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        filled += static_cast<std::size_t>(got);
    }
    ::close(fd);
    // Cuts off the zero fill when the file gave fewer bytes than fstat announced.
    content.resize(filled);
    return content;
}

void ObjectFiles::remove(std::string_view bucket, const ObjectPath& path) const {
    auto current = location(bucket, path);
    std::error_code ignored;
    fs::remove(current, ignored);
    const auto bucketFolder = root_ / std::string(bucket);
    // fs::remove leaves a folder that still holds something, which ends the walk.
    for (current = current.parent_path(); current != bucketFolder && current.native().size() > bucketFolder.native().size();
         current = current.parent_path()) {
        // For fotos/c1/pets/a.jpg this tries pets, then c1, and stops before fotos.
        if (!fs::remove(current, ignored)) break;
    }
}

std::vector<std::string> ObjectFiles::topFolders(std::string_view bucket) const {
    std::vector<std::string> folders;
    std::error_code error;
    for (fs::directory_iterator entry(root_ / std::string(bucket), error), end; !error && entry != end; entry.increment(error)) {
        // is_directory follows links, hence the second test. A bucket folder that does not exist
        // yet gives an empty list.
        if (entry->is_directory(error) && !entry->is_symlink(error)) folders.push_back(entry->path().filename().string());
    }
    return folders;
}

void ObjectFiles::removeTopFolder(std::string_view bucket, const std::string& folder) const {
    // Only a plain name right under the bucket, never a way out of it.
    if (folder.empty() || folder == "." || folder == ".." || folder.find('/') != std::string::npos) return;
    std::error_code ignored;
    // An empty name would resolve to the bucket's own folder and ".." to the root, so remove_all
    // depends on the check above.
    fs::remove_all(root_ / std::string(bucket) / folder, ignored);
}

}  // namespace pradelo::server::storage
