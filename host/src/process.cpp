#include "process.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

namespace pradelo::host {

std::filesystem::path installedProgramPath() {
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) throw std::runtime_error("não foi possível saber onde o programa está instalado: " + error.message());
    return path;
}

void restartProgram(const std::filesystem::path& program, char** argv) {
    std::fflush(nullptr);
    ::execv(program.c_str(), argv);
    throw std::runtime_error("não foi possível reabrir o programa: " + std::string(std::strerror(errno)));
}

}  // namespace pradelo::host
