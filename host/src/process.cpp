/*
 * Finds the program file, stops children left over from before an exec, and replaces the running
 * image. An exec keeps the process id, so the old image's children still belong to the new one.
 * Reaping therefore has to run before this image starts children of its own, which would be
 * signalled as well.
 */
#include "process.hpp"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <glib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

namespace pradelo::host {

std::filesystem::path installedProgramPath() {
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) throw std::runtime_error("não foi possível saber onde o programa está instalado: " + error.message());
    return path;
}

std::vector<pid_t> inheritedChildren() {
    std::vector<pid_t> children;
    const auto self = ::getpid();
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const auto name = entry.path().filename().string();
        // Process directories in /proc have purely numeric names.
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // pid (comm) state ppid ...; comm may hold spaces and parentheses, so read after the last ')'.
        const auto close = line.rfind(')');
        // A process that ended meanwhile leaves the line empty, so it is skipped here.
        if (close == std::string::npos) continue;
        char state = 0;
        long parent = 0;
        // For "812 (a) b) S 640" the scan starts after the last parenthesis and reads state S and
        // parent 640.
        if (std::sscanf(line.c_str() + close + 1, " %c %ld", &state, &parent) == 2 && parent == self) {
            children.push_back(static_cast<pid_t>(std::stol(name)));
        }
    }
    return children;
}

void reapInheritedChildren() {
    auto children = std::make_unique<std::vector<pid_t>>(inheritedChildren());
    if (children->empty()) return;
    for (const auto child : *children) ::kill(child, SIGTERM);
    // The timer source owns the list, and its destroy callback frees it when the source is
    // removed.
    g_timeout_add_full(
        G_PRIORITY_LOW, 200,
        [](gpointer data) -> gboolean {
            auto& waiting = *static_cast<std::vector<pid_t>*>(data);
            // Zero means the child is still running. A reaped child or an error such as "no such
            // child" both end the wait for it.
            std::erase_if(waiting, [](pid_t child) { return ::waitpid(child, nullptr, WNOHANG) != 0; });
            return waiting.empty() ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
        },
        children.release(), [](gpointer data) { std::unique_ptr<std::vector<pid_t>>(static_cast<std::vector<pid_t>*>(data)).reset(); });
}

void restartProgram(const std::filesystem::path& program, char** argv) {
    // exec discards this image's memory, and unflushed stdio output with it.
    std::fflush(nullptr);
    ::execv(program.c_str(), argv);
    throw std::runtime_error("não foi possível reabrir o programa: " + std::string(std::strerror(errno)));
}

}  // namespace pradelo::host
