// Water the patient needs and the water to offer besides the food's moisture; oil volumes.
#include <cmath>

#include "pradelo/engine/composition.hpp"
#include "pradelo/engine/numbers.hpp"
#include "pradelo/engine/text.hpp"

namespace pradelo::engine {

double waterNeedByWeight(double weightKg, double mlPerKg) {
    return requirePositive(weightKg, "Peso") * requirePositive(mlPerKg, "ml por kg");
}

double waterNeedByEnergy(double kcal, std::optional<Species> species, std::optional<double> mlPerKcal) {
    const double kcalChecked = requirePositive(kcal, "Calorias da dieta");
    const double factor = mlPerKcal ? *mlPerKcal : (requireSpecies(species) == Species::Gato ? 1.3 : 1.5);
    return kcalChecked * requirePositive(factor, "ml por kcal");
}

std::optional<double> waterToOffer(std::optional<double> needMl, std::optional<double> moistureGrams) {
    if (!needMl || !moistureGrams || *needMl < 0 || *moistureGrams < 0) return std::nullopt;
    if (!std::isfinite(*needMl) || !std::isfinite(*moistureGrams)) return std::nullopt;
    return std::max(0.0, *needMl - *moistureGrams);  // 1 g of food moisture counts as 1 ml
}

namespace {

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> result;
    std::string current;
    for (const char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            current += c;
            continue;
        }
        if (!current.empty()) result.push_back(current);
        current.clear();
    }
    if (!current.empty()) result.push_back(current);
    return result;
}

bool isPourableOil(std::string_view foodName) {
    const std::string name = toUpperAscii(removeAccents(foodName));
    const auto nameWords = words(name);
    if (nameWords.empty() || (nameWords.front() != "OLEO" && nameWords.front() != "AZEITE")) return false;
    // Capsules, powders and solid fats are weighed, not poured.
    for (const char* part : {"CAPSULA", "PEROLA", "SOFTGEL", "COCO", "GORDURA", "MARGARINA", "MANTEIGA"}) {
        if (name.find(part) != std::string::npos) return false;
    }
    // "CAPS" and "PO" (also in "EM PO") only as whole words: "POLPA" and "CAPSICUM" are not excluded.
    for (const auto& word : nameWords) {
        if (word == "CAPS" || word == "PO") return false;
    }
    return true;
}

}  // namespace

std::optional<double> oilVolume(std::string_view foodName, double grams) {
    if (!std::isfinite(grams) || grams <= 0 || !isPourableOil(foodName)) return std::nullopt;
    return grams / 0.92;
}

}  // namespace pradelo::engine
