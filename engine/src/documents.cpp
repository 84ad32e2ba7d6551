/*
 * Tells whether free text holds a Brazilian CPF or CNPJ: documentCheck keeps the digits, picks the
 * candidate type by their count, and sets the kind only when both modulo 11 check digits match.
 */
#include "pradelo/engine/documents.hpp"

#include <algorithm>
#include <array>

namespace pradelo::engine {

namespace {

// Weighted sum of the first `count` digits, modulo 11, mapped to a check digit.
int checkDigit(const std::string& digits, std::size_t count, const int* weights) {
    int sum = 0;
    for (std::size_t i = 0; i < count; ++i) sum += (digits[i] - '0') * weights[i];
    const int rest = sum % 11;
    // Digits 111444777 with the CPF weights sum to 162, remainder 8, so the check digit is 3.
    // Remainders 0 and 1 give 0, since 11 or 10 would not fit one digit.
    return rest < 2 ? 0 : 11 - rest;
}

bool cpfValid(const std::string& digits) {
    static constexpr std::array<int, 10> first = {10, 9, 8, 7, 6, 5, 4, 3, 2};
    static constexpr std::array<int, 10> second = {11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
    return checkDigit(digits, 9, first.data()) == digits[9] - '0' && checkDigit(digits, 10, second.data()) == digits[10] - '0';
}

bool cnpjValid(const std::string& digits) {
    static constexpr std::array<int, 12> first = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static constexpr std::array<int, 13> second = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    return checkDigit(digits, 12, first.data()) == digits[12] - '0' && checkDigit(digits, 13, second.data()) == digits[13] - '0';
}

}  // namespace

DocumentCheck documentCheck(std::string_view text) {
    DocumentCheck check;
    for (const char c : text) {
        if (c >= '0' && c <= '9') check.digits.push_back(c);
    }
    const auto& digits = check.digits;
    // Repeated digits such as 11111111111 satisfy the arithmetic, so they are turned away before
    // it.
    if (digits.empty() || std::all_of(digits.begin(), digits.end(), [&](char c) { return c == digits.front(); })) return check;
    if (digits.size() == 11 && cpfValid(digits)) check.kind = DocumentKind::Cpf;
    if (digits.size() == 14 && cnpjValid(digits)) check.kind = DocumentKind::Cnpj;
    return check;
}

std::string_view documentKindCode(DocumentKind kind) { return kind == DocumentKind::Cpf ? "cpf" : "cnpj"; }

}  // namespace pradelo::engine
