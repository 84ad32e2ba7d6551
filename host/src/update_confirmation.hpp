#pragma once
// An installed update stays on trial until it has started once: the previous program is kept
// beside it (".<name>.anterior") and a mark (".<name>.confirmar") says the new one has not
// started yet. The first start takes the mark away, and the first page it shows confirms the
// update, removing the previous program. A start that finds the previous program but no mark
// follows a start that never got that far, so it puts the previous program back.
#include <filesystem>

namespace pradelo::host {

enum class UpdateTrial {
    none,         // no update waiting for confirmation
    firstStart,   // this start decides: confirmUpdate once the page is shown
    failedStart,  // the last start of the new version never showed the page
};

std::filesystem::path previousProgramPath(const std::filesystem::path& installed);
std::filesystem::path unconfirmedMarkPath(const std::filesystem::path& installed);

// Called by the installer before it renames the new version into place. Throws
// std::runtime_error when the previous program cannot be kept.
void keepPreviousProgram(const std::filesystem::path& installed);

// At start-up: removes files a broken-off install left beside the program and answers where
// the update trial stands (taking the mark away on the first start).
UpdateTrial beginStart(const std::filesystem::path& installed);

void confirmUpdate(const std::filesystem::path& installed);

// Puts the previous program back over the installed one; false when there is none.
bool restorePreviousProgram(const std::filesystem::path& installed);

// True while a new version is installed but has not started yet.
bool isUpdateUnstarted(const std::filesystem::path& installed);

}  // namespace pradelo::host
