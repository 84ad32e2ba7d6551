#pragma once
// The bytes of stored objects: <root>/<bucket>/<path>, folders 0700 and files 0600. A new file
// is written to a temporary file, flushed, and renamed into place, so a reader never sees half
// of one.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/object_path.hpp"

namespace pradelo::server::storage {

// A written temporary file, removed when dropped before it was placed.
class StagedFile {
public:
    explicit StagedFile(std::filesystem::path path) : path_(std::move(path)) {}
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;
    StagedFile(StagedFile&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }
    StagedFile& operator=(StagedFile&&) = delete;
    ~StagedFile();
    const std::filesystem::path& path() const { return path_; }
    void placed() { path_.clear(); }

private:
    std::filesystem::path path_;
};

// A file just put in an object's place. Until confirm() (after the database commit) the file it
// replaced is kept aside; dropped unconfirmed, the old file goes back (or the new one goes away),
// so a failed commit never leaves the object's row describing bytes it did not get.
class Placement {
public:
    Placement(std::filesystem::path target, std::filesystem::path previous) : target_(std::move(target)), previous_(std::move(previous)) {}
    Placement(const Placement&) = delete;
    Placement& operator=(const Placement&) = delete;
    Placement(Placement&& other) noexcept;
    Placement& operator=(Placement&&) = delete;
    ~Placement();
    void confirm();

private:
    std::filesystem::path target_;    // empty once confirmed
    std::filesystem::path previous_;  // the replaced file, kept aside; empty when there was none
};

// A file's bytes mapped read-only (an upload's spooled body): read as text without copying it
// into memory first.
class MappedFile {
public:
    explicit MappedFile(const std::string& path);
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile();
    std::string_view text() const { return {data_, size_}; }

private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
};

class ObjectFiles {
public:
    // Removes what a crash left in the temporary folder (uploads never placed).
    explicit ObjectFiles(std::filesystem::path root);

    // Raises db::StorageError when the disk refuses the write.
    StagedFile stage(std::string_view content) const;
    // The same for `length` bytes at `offset` of a file (a spooled body), copied by the kernel
    // so the bytes never pass through this process's memory.
    StagedFile stageFrom(const std::string& source, std::uint64_t offset, std::uint64_t length) const;
    // The temporary folder, made when missing: where uploads' bodies are spooled and staged.
    std::filesystem::path incoming() const;
    // Moves the staged file to the object's place, flushed to disk, keeping a file it replaces
    // until the placement is confirmed; nothing when a folder holds that place or a file holds
    // one of its folders.
    std::optional<Placement> place(StagedFile& staged, std::string_view bucket, const ObjectPath& path) const;
    std::optional<std::string> read(std::string_view bucket, const ObjectPath& path) const;
    // Removes the file and the folders it leaves empty, up to the bucket's own folder.
    void remove(std::string_view bucket, const ObjectPath& path) const;
    // The names of the folders right under a bucket's own folder (a clinic or a link each).
    std::vector<std::string> topFolders(std::string_view bucket) const;
    // Removes one of those folders with all it holds.
    void removeTopFolder(std::string_view bucket, const std::string& folder) const;

    std::filesystem::path location(std::string_view bucket, const ObjectPath& path) const;

private:
    std::filesystem::path root_;
};

}  // namespace pradelo::server::storage
