#pragma once
// Replaces a file so that a reader sees either the old or the new content, never a mix:
// write beside it, flush to disk, rename over it.
#include <cstdint>
#include <filesystem>
#include <span>

namespace pradelo::host {

// Keeps the old file's permission bits. Throws std::runtime_error carrying the system's
// error text (for example "Read-only file system"); the old file is then unchanged.
void replaceFileAtomically(const std::filesystem::path& target, std::span<const std::uint8_t> content);

}  // namespace pradelo::host
