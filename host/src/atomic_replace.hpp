#pragma once
// Replaces a file so that a reader sees either the old or the new content, never a mix:
// write beside it, flush to disk, rename over it.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace pradelo::host {

// The new content of `target`, written piece by piece into a hidden file beside it
// (".<name>.novo-XXXXXX"); removed again unless committed.
class FileBeside {
public:
    explicit FileBeside(const std::filesystem::path& target);
    FileBeside(const FileBeside&) = delete;
    FileBeside& operator=(const FileBeside&) = delete;
    ~FileBeside();

    void write(std::span<const std::uint8_t> content);
    // Gives it the old file's permission bits, flushes it, renames it over the target and
    // flushes the folder.
    void commit();

private:
    std::filesystem::path target_;
    std::filesystem::path temporary_;
    unsigned mode_ = 0;
    int fd_ = -1;
    bool committed_ = false;
};

// The prefix of the hidden files FileBeside writes next to `target`.
std::string besidePrefix(const std::filesystem::path& target);

// Keeps the old file's permission bits. Throws std::runtime_error carrying the system's
// error text (for example "Read-only file system"); the old file is then unchanged.
void replaceFileAtomically(const std::filesystem::path& target, std::span<const std::uint8_t> content);

}  // namespace pradelo::host
