#pragma once
// JSON forms of the evaluation records, shared by the JSON edges that take or give them
// (evaluation, diseases, supplementation, protocols).
//
// - parseCompositionRecord: a composition as compose printed it (or any object with at least
//   patientId, totals, energyKcal, totalGrams, atwater); the per-basis maps are rebuilt from
//   the totals exactly as compose builds them, so the maps never disagree with the totals.
// - parseRequirementProfile / requirementProfileToJson: { id, name, per1000kcal: code →
//   { min?, max? } }; key order is kept (null bounds are no bound).
// - parseBound / boundToJson: { min?, max? }.
// - evaluationToJson / parseEvaluation: the evaluation record; checks carry min, max and
//   percentOfMin only when present.
// - checkToJson / parseCheck: one check.
#include "operations.hpp"
#include "pradelo/engine/evaluation.hpp"

namespace pradelo::engine::api {

// Reads the object under key; refused like any missing object when absent.
Composition parseCompositionRecord(const Json& input, std::string_view key = "composition");

NutrientAmounts parseNutrientAmounts(const Json& map);  // unknown codes are skipped
Json nutrientAmountsToJson(const NutrientAmounts& amounts);

NutrientBound parseBound(const Json& bound, std::string_view key);
Json boundToJson(const NutrientBound& bound);

// Reads the object under key (refused when absent or not an object).
RequirementProfile parseRequirementProfile(const Json& input, std::string_view key = "profile");
Json requirementProfileToJson(const RequirementProfile& profile);

Json checkToJson(const NutrientCheck& check);
// Raises UnknownNutrientError for a code outside the catalog and CalculationInputError for a
// status outside the five names.
NutrientCheck parseCheck(const Json& check);

Json evaluationToJson(const Evaluation& evaluation);
// Reads the object under key.
Evaluation parseEvaluation(const Json& input, std::string_view key = "evaluation");

}  // namespace pradelo::engine::api
