#pragma once
// The program's own printing commands. On Linux the client prints with the page's own print
// (the system dialog can also save a PDF), so both answer that they exist only on Windows.
#include <nlohmann/json.hpp>

namespace pradelo::host {

// Both throw std::runtime_error with the text the page receives.
nlohmann::json imprimirSistema(const nlohmann::json& args);
nlohmann::json salvarPdf(const nlohmann::json& args);

}  // namespace pradelo::host
