#pragma once
// Restarting means running the installed program file again in this process, so an update
// just written over that file is what starts.
#include <filesystem>

namespace pradelo::host {

// Where this process was started from, read once at start-up (after an update replaces the
// file, the kernel's own link points at the old, deleted copy).
std::filesystem::path installedProgramPath();

// Returns only on failure, throwing std::runtime_error.
[[noreturn]] void restartProgram(const std::filesystem::path& program, char** argv);

}  // namespace pradelo::host
