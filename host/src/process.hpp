#pragma once
// Restarting means running the installed program file again in this process, so an update
// just written over that file is what starts.
#include <sys/types.h>

#include <filesystem>
#include <vector>

namespace pradelo::host {

// Where this process was started from, read once at start-up (after an update replaces the
// file, the kernel's own link points at the old, deleted copy).
std::filesystem::path installedProgramPath();

// Children this process already has when it starts: the web processes of the image a restart
// replaced. Nobody else will wait for them, so the new image stops and reaps them.
std::vector<pid_t> inheritedChildren();

// Signals them to stop, then waits for them in the background of the main loop.
void reapInheritedChildren();

// Returns only on failure, throwing std::runtime_error.
[[noreturn]] void restartProgram(const std::filesystem::path& program, char** argv);

}  // namespace pradelo::host
