// JSON edge of the protocols unit: parsing and nothing else.
#include <stdexcept>

#include "evaluation_json.hpp"
#include "input.hpp"
#include "operation_table.hpp"
#include "pradelo/engine/errors.hpp"
#include "pradelo/engine/protocols.hpp"

namespace pradelo::engine::api {

namespace {

Json boundsToJson(const Bounds& bounds) {
    Json json = Json::object();
    if (bounds.min) json["min"] = *bounds.min;
    if (bounds.max) json["max"] = *bounds.max;
    return json;
}

Json targetToJson(const ProtocolTarget& target) {
    Json json = boundsToJson(target.bounds);
    if (!target.note.empty()) json["note"] = target.note;
    if (target.noSupplement) json["noSupplement"] = true;
    return json;
}

Json formulaToJson(const Formula& formula) {
    Json items = Json::array();
    for (const auto& item : formula.items) {
        if (!item.bands.empty()) {
            Json bands = Json::array();
            for (const auto& band : item.bands) bands.push_back({{"upToKg", numberOrNull(band.upToKg)}, {"dose", band.dose}});
            items.push_back({{"name", item.name}, {"unit", item.unit}, {"bands", bands}});
            continue;
        }
        items.push_back({{"name", item.name},
                         {"perKgMin", numberOrNull(item.perKgMin)},
                         {"perKgMax", numberOrNull(item.perKgMax)},
                         {"unit", item.unit}});
    }
    Json json = {{"title", formula.title}, {"route", formula.route}, {"dosage", formula.dosage}, {"items", items}};
    if (!formula.vehicle.empty()) json["vehicle"] = formula.vehicle;
    if (!formula.qsp.empty()) json["qsp"] = formula.qsp;
    if (formula.fixed) json["fixed"] = true;
    return json;
}

Json protocolToJson(const Protocol& protocol) {
    Json targets = Json::object();
    for (const auto& target : protocol.targets) targets[std::string(target.code)] = targetToJson(target);
    Json formulas = Json::array();
    for (const auto* formula : protocol.formulas) formulas.push_back(formulaToJson(*formula));
    Json json = {{"code", protocol.code},
                 {"group", protocol.group},
                 {"name", protocol.name},
                 {"species", protocol.species},
                 {"source", protocol.source},
                 {"validated", false},
                 {"distribution",
                  {{"proteina", boundsToJson(protocol.distribution.proteina)},
                   {"gordura_total", boundsToJson(protocol.distribution.gorduraTotal)},
                   {"carboidrato", boundsToJson(protocol.distribution.carboidrato)}}},
                 {"fiberPctDM", boundsToJson(protocol.fiberPctDM)},
                 {"targets", targets},
                 {"formulas", formulas},
                 {"notes", protocol.notes}};
    if (protocol.zeoliteMgKg) json["zeoliteMgKg"] = boundsToJson(*protocol.zeoliteMgKg);
    if (protocol.omega63) json["omega63"] = boundsToJson(*protocol.omega63);
    if (protocol.dhaEpa) json["dhaEpa"] = boundsToJson(*protocol.dhaEpa);
    if (protocol.tcmPctOfFat) json["tcmPctOfFat"] = boundsToJson(*protocol.tcmPctOfFat);
    if (!protocol.per1000kcal.empty()) {
        Json limits = Json::object();
        for (const auto& limit : protocol.per1000kcal) {
            Json entry = boundsToJson(limit.bounds);
            entry["note"] = limit.note;
            limits[std::string(limit.code)] = entry;
        }
        json["per1000kcal"] = limits;
    }
    if (!protocol.purineRestriction.empty()) json["purineRestriction"] = protocol.purineRestriction;
    return json;
}

Json protocolListToJson(const std::vector<const Protocol*>& protocols) {
    Json list = Json::array();
    for (const auto* protocol : protocols) list.push_back(protocolToJson(*protocol));
    return list;
}

// A protocol given by its code (or as a protocol record with its code).
const Protocol& requireProtocol(const Json& in) {
    const Json& value = field(in, "protocol");
    const auto code = value.is_object() ? optionalText(value, "code") : optionalText(in, "protocol");
    const auto* protocol = findProtocol(code.value_or(""));
    if (!protocol) throw std::runtime_error("Protocolo desconhecido: " + code.value_or("") + ".");
    return *protocol;
}

// A built-in formula given by its title (or as a formula record with its title).
const Formula& requireFormula(const Json& in) {
    const Json& value = field(in, "formula");
    const auto title = value.is_object() ? optionalText(value, "title") : optionalText(in, "formula");
    const auto* formula = findFormula(title.value_or(""));
    if (!formula) throw std::runtime_error("Fórmula desconhecida: " + title.value_or("") + ".");
    return *formula;
}

std::string patientIdInput(const Json& in) { return textOrEmpty(in, "patientId"); }

Json protocolEvaluationOperation(const Json& in) {
    const Protocol& protocol = requireProtocol(in);
    const auto result = protocolEvaluation(protocol, parseEvaluation(in), parseCompositionRecord(in), textList(in, "partialCodes"));
    Json nutrients = Json::array();
    for (const auto& row : result.nutrients) {
        nutrients.push_back({{"code", row.code},
                             {"name", row.name},
                             {"target", targetToJson(row.target)},
                             {"currentPct", numberOrNull(row.currentPct)},
                             {"status", row.status},
                             {"partialData", row.partialData}});
    }
    Json indicators = Json::array();
    for (const auto& indicator : result.indicators) {
        Json json = {{"key", indicator.key},
                     {"label", indicator.label},
                     {"value", numberOrNull(indicator.value)},
                     {"target", boundsToJson(indicator.target)},
                     {"status", indicator.status},
                     {"unit", indicator.unit}};
        if (!indicator.note.empty()) json["note"] = indicator.note;
        indicators.push_back(std::move(json));
    }
    return {{"patientId", result.patientId},
            {"protocolCode", result.protocolCode},
            {"nutrients", nutrients},
            {"indicators", indicators},
            {"validated", false}};
}

Json formulaDosesOperation(const Json& in) {
    const auto doses = formulaDoses(requireFormula(in), patientIdInput(in), optionalNumber(in, "weightKg"));
    Json items = Json::array();
    for (const auto& item : doses.items) {
        items.push_back({{"name", item.name},
                         {"quantity", numberOrNull(item.quantity)},
                         {"unit", item.unit},
                         {"rangeText", item.rangeText ? Json(*item.rangeText) : Json(nullptr)}});
    }
    return {{"patientId", doses.patientId}, {"items", items}};
}

Json prescriptionOperation(const Json& in) {
    const auto prescription = formulasToPrescription(requireProtocol(in), patientIdInput(in), optionalNumber(in, "weightKg"));
    Json formulas = Json::array();
    for (const auto& f : prescription.formulas) {
        formulas.push_back({{"route", f.route}, {"vehicle", f.vehicle}, {"qsp", f.qsp}, {"dosage", f.dosage}});
    }
    Json items = Json::array();
    for (const auto& item : prescription.items) {
        items.push_back({{"name", item.name}, {"quantity", numberOrNull(item.quantity)}, {"unit", item.unit}, {"formula", item.formula}});
    }
    return {{"patientId", prescription.patientId}, {"formulas", formulas}, {"items", items}};
}

Json purineClassesToJson() {
    Json list = Json::array();
    for (const auto& c : purineClasses()) list.push_back({{"code", c.code}, {"label", c.label}});
    return list;
}

}  // namespace

void addProtocolsOperations(std::vector<Operation>& table) {
    table.push_back({"protocols", {"species"}, [](const Json& in) -> Json {
                         return protocolListToJson(protocolsFor(textOrEmpty(in, "species")));
                     }});
    table.push_back({"protocol", {"code"}, [](const Json& in) -> Json {
                         const auto* protocol = findProtocol(textOrEmpty(in, "code"));
                         return protocol ? protocolToJson(*protocol) : Json(nullptr);
                     }});
    table.push_back({"protocolsWithFormulas", {"species"}, [](const Json& in) -> Json {
                         return protocolListToJson(protocolsWithFormulas(textOrEmpty(in, "species")));
                     }});
    table.push_back({"presetPercentages", {"protocol"}, [](const Json& in) -> Json {
                         Json map = Json::object();
                         for (const auto& preset : presetPercentages(requireProtocol(in))) map[std::string(preset.code)] = preset.pct;
                         return map;
                     }});
    table.push_back({"excludedCodes", {"protocol"}, [](const Json& in) -> Json { return excludedCodes(requireProtocol(in)); }});
    table.push_back({"zeoliteDose", {"protocol", "weightKg"}, [](const Json& in) -> Json {
                         const auto dose = zeoliteDose(requireProtocol(in), optionalNumber(in, "weightKg").value_or(0));
                         if (!dose) return nullptr;
                         return {{"mgPerKg", dose->mgPerKg}, {"weightKg", dose->weightKg}, {"mgPerDay", dose->mgPerDay}};
                     }});
    table.push_back({"protocolEvaluation", {"protocol", "evaluation", "composition", "partialCodes"}, protocolEvaluationOperation});
    table.push_back({"formulaDoses", {"formula", "patientId", "weightKg"}, formulaDosesOperation});
    table.push_back({"formulasToPrescription", {"protocol", "patientId", "weightKg"}, prescriptionOperation});
    table.push_back({"purineClasses", {}, [](const Json&) -> Json { return purineClassesToJson(); }});
    table.push_back({"purineClass", {"foodName"}, [](const Json& in) -> Json {
                         const auto* found = purineClass(textOrEmpty(in, "foodName"));
                         return found ? Json(found->code) : Json(nullptr);
                     }});
    table.push_back({"purineFlags", {"restriction", "foodNames"}, [](const Json& in) -> Json {
                         Json list = Json::array();
                         for (const auto& flag : purineFlags(textOrEmpty(in, "restriction"), textList(in, "foodNames"))) {
                             list.push_back({{"name", flag.name}, {"level", flag.level}});
                         }
                         return list;
                     }});
}

}  // namespace pradelo::engine::api
