#pragma once
// Brazilian tax documents typed by people: CPF (11 digits) and CNPJ (14 digits), each closed
// by two check digits. The terms form and the server's acceptance both ask this one rule.
#include <optional>
#include <string>
#include <string_view>

namespace pradelo::engine {

enum class DocumentKind { Cpf, Cnpj };

struct DocumentCheck {
    std::string digits;                // the digits of the typed text, in order
    std::optional<DocumentKind> kind;  // set only when the document is valid
    bool valid() const { return kind.has_value(); }
};

// Punctuation and blanks are ignored. Valid: 11 digits that pass the CPF check digits, or 14
// that pass the CNPJ ones; a number whose digits are all equal is never valid (such numbers
// pass the arithmetic but are not issued).
DocumentCheck documentCheck(std::string_view text);

std::string_view documentKindCode(DocumentKind kind);

}  // namespace pradelo::engine
