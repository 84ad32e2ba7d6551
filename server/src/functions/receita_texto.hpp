#pragma once
// receita-texto: a dictated or pasted prescription organised into items and formulas by fixed
// rules (no model, no network). The editor shows the answer for the vet to check before use.
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "functions/function_registry.hpp"

namespace pradelo::server::functions {

inline constexpr std::size_t dictationMaxCharacters = 3000;

// { items, formulas, instructions } for the text, names recognised by the longest match among
// catalogNames (the base and the caller's clinics' rows).
nlohmann::json parseDictation(std::string_view text, const std::vector<std::string>& catalogNames);

// Signed-in clinic members only, text at most 3,000 characters, a few calls a minute per user.
Function dictationFunction();

}  // namespace pradelo::server::functions
