#pragma once
// The bytes of stored objects: <root>/<bucket>/<path>, folders 0700 and files 0600. A new file
// is written to a temporary file, flushed, and renamed into place, so a reader never sees half
// of one.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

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

class ObjectFiles {
public:
    explicit ObjectFiles(std::filesystem::path root);

    // Raises std::runtime_error when the disk refuses the write.
    StagedFile stage(std::string_view content) const;
    // Moves the staged file to the object's place (replacing a file there); false when a folder
    // holds that place or a file holds one of its folders.
    bool place(StagedFile& staged, std::string_view bucket, const ObjectPath& path) const;
    std::optional<std::string> read(std::string_view bucket, const ObjectPath& path) const;
    // Removes the file and the folders it leaves empty, up to the bucket's own folder.
    void remove(std::string_view bucket, const ObjectPath& path) const;

    std::filesystem::path location(std::string_view bucket, const ObjectPath& path) const;

private:
    std::filesystem::path root_;
};

}  // namespace pradelo::server::storage
