/*
 * Keeps an installed update on trial through two files beside the program, with no state held in
 * memory. keepPreviousProgram creates both before the new version goes in, and beginStart reads
 * the pair at start-up to tell no trial, a first start and a failed one apart. The trial ends with
 * confirmUpdate, which drops the previous program, or restorePreviousProgram, which renames it
 * back.
 */
#include "update_confirmation.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "atomic_replace.hpp"

namespace pradelo::host {

namespace {

// With ".anterior", /opt/pradelo gives /opt/.pradelo.anterior. Staying in the same folder matters
// because link and rename cannot cross file systems.
std::filesystem::path beside(const std::filesystem::path& installed, const char* suffix) {
    return installed.parent_path() / ("." + installed.filename().string() + suffix);
}

void removeStrayNewFiles(const std::filesystem::path& installed) {
    const auto prefix = besidePrefix(installed);
    std::error_code error;
    // A bare file name has an empty parent path, which cannot be listed.
    const auto folder = installed.parent_path().empty() ? std::filesystem::path(".") : installed.parent_path();
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().filename().string().starts_with(prefix)) std::filesystem::remove(entry.path(), error);
    }
}

}  // namespace

std::filesystem::path previousProgramPath(const std::filesystem::path& installed) { return beside(installed, ".anterior"); }
std::filesystem::path unconfirmedMarkPath(const std::filesystem::path& installed) { return beside(installed, ".confirmar"); }

void keepPreviousProgram(const std::filesystem::path& installed) {
    // The mark first: a start that finds the previous program without it rolls back.
    const auto mark = unconfirmedMarkPath(installed);
    const int fd = ::open(mark.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("não foi possível preparar a atualização: " + std::string(std::strerror(errno)));
    ::close(fd);
    // link does not overwrite, so a copy kept by an earlier update would make it fail with EEXIST.
    const auto previous = previousProgramPath(installed);
    ::unlink(previous.c_str());
    // A second name for the running program's file: the rename that follows leaves it there.
    if (::link(installed.c_str(), previous.c_str()) != 0) {
        // Saved first because unlink may change errno.
        const int error = errno;
        ::unlink(mark.c_str());
        throw std::runtime_error("não foi possível guardar a versão atual: " + std::string(std::strerror(error)));
    }
}

UpdateTrial beginStart(const std::filesystem::path& installed) {
    removeStrayNewFiles(installed);
    std::error_code error;
    const auto mark = unconfirmedMarkPath(installed);
    // A mark alone is what remains when keepPreviousProgram stops before the link, so it is
    // cleared and no trial begins.
    if (!std::filesystem::exists(previousProgramPath(installed), error)) {
        std::filesystem::remove(mark, error);
        return UpdateTrial::none;
    }
    // remove returns true only when the mark was there, so the next start without a confirmation
    // gets failedStart.
    if (std::filesystem::remove(mark, error)) return UpdateTrial::firstStart;
    return UpdateTrial::failedStart;
}

void confirmUpdate(const std::filesystem::path& installed) {
    std::error_code error;
    std::filesystem::remove(previousProgramPath(installed), error);
}

bool restorePreviousProgram(const std::filesystem::path& installed) {
    const auto previous = previousProgramPath(installed);
    // The rename replaces the installed name in one step, so that path is never without a program.
    if (::rename(previous.c_str(), installed.c_str()) != 0) return false;
    std::error_code error;
    std::filesystem::remove(unconfirmedMarkPath(installed), error);
    return true;
}

bool isUpdateUnstarted(const std::filesystem::path& installed) {
    std::error_code error;
    return std::filesystem::exists(unconfirmedMarkPath(installed), error) &&
           std::filesystem::exists(previousProgramPath(installed), error);
}

}  // namespace pradelo::host
