/*
 * Checks the error texts of salvarPdf and imprimirSistema where neither command is available,
 * passing each row's JSON arguments and comparing the exception's message.
 */
#include <gtest/gtest.h>

#include "impressao.hpp"

using namespace pradelo::host;
using Json = nlohmann::json;

TEST(Impressao, BothCommandsExistOnlyOnWindows) {
    struct Case { const char* name; bool salvar; Json args; const char* error; };
    // The rows also fix the order of the checks: a missing or numeric `nome` is reported as a bad
    // argument, and only a valid one gets as far as the Windows message.
    const Case cases[] = {
        {"imprimir", false, Json::object(), "só no Windows"},
        {"salvar com nome", true, {{"nome", "receita.pdf"}}, "só no Windows"},
        {"salvar sem nome", true, Json::object(), "argumento inválido no comando salvar_pdf: `nome` precisa ser um texto"},
        {"salvar com nome numérico", true, {{"nome", 3}}, "argumento inválido no comando salvar_pdf: `nome` precisa ser um texto"},
        {"salvar sem argumentos", true, nullptr, "argumento inválido no comando salvar_pdf: `nome` precisa ser um texto"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.salvar ? salvarPdf(c.args) : imprimirSistema(c.args);
            ADD_FAILURE() << "expected an error";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), c.error);
        }
    }
}
