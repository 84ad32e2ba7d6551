/*
 * Answers the two printing commands with an error saying that they exist only on Windows.
 */
#include "impressao.hpp"

#include <stdexcept>

namespace pradelo::host {

namespace {
constexpr const char* onlyOnWindows = "só no Windows";
}

nlohmann::json imprimirSistema(const nlohmann::json&) { throw std::runtime_error(onlyOnWindows); }

nlohmann::json salvarPdf(const nlohmann::json& args) {
    // The argument is checked first, so a missing name is reported as such and not as a platform
    // limit.
    const auto nome = args.is_object() ? args.find("nome") : args.end();
    if (!args.is_object() || nome == args.end() || !nome->is_string()) {
        throw std::runtime_error("argumento inválido no comando salvar_pdf: `nome` precisa ser um texto");
    }
    throw std::runtime_error(onlyOnWindows);
}

}  // namespace pradelo::host
