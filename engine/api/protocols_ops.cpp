// JSON edge of the protocols unit: parsing and nothing else.
#include <stdexcept>

#include "evaluation_json.hpp"
#include "input.hpp"
#include "json_writer.hpp"
#include "menu_records.hpp"
#include "operation_table.hpp"
#include "pradelo/engine/errors.hpp"
#include "pradelo/engine/protocols.hpp"

namespace pradelo::engine::api {

namespace {

// A limit that is not set is left out instead of written as null, so {"min": 5} means no upper
// limit and {} means no limit at all.
Json boundsToJson(const Bounds& bounds) {
    Json json = Json::object();
    if (bounds.min) json["min"] = *bounds.min;
    if (bounds.max) json["max"] = *bounds.max;
    return json;
}

// The note and the flag sit beside min and max in the same object, and they appear only when set.
// A reader must take a missing noSupplement as false.
Json targetToJson(const ProtocolTarget& target) {
    Json json = boundsToJson(target.bounds);
    if (!target.note.empty()) json["note"] = target.note;
    if (target.noSupplement) json["noSupplement"] = true;
    return json;
}

Json formulaToJson(const Formula& formula) {
    Json items = Json::array();
    for (const auto& item : formula.items) {
        // An item has one of two shapes. With weight bands it answers "bands" and leaves out
        // perKgMin and perKgMax; without them it answers the two per-kg values. The continue keeps
        // a banded item from being added a second time in the other shape.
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
    // Vehicle, qsp and fixed are left out when empty or false, while title, route, dosage and
    // items are written in every case.
    if (!formula.vehicle.empty()) json["vehicle"] = formula.vehicle;
    if (!formula.qsp.empty()) json["qsp"] = formula.qsp;
    if (formula.fixed) json["fixed"] = true;
    return json;
}

Json protocolToJson(const Protocol& protocol) {
    Json targets = Json::object();
    // The list becomes an object keyed by code, so codes must be unique within a protocol: a
    // repeated code would overwrite the earlier target.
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
    // These limits are optional as a whole. A missing member means the protocol does not have that
    // limit, whereas distribution and fiberPctDM above are written even when they come out as {}.
    if (protocol.zeoliteMgKg) json["zeoliteMgKg"] = boundsToJson(*protocol.zeoliteMgKg);
    if (protocol.omega63) json["omega63"] = boundsToJson(*protocol.omega63);
    if (protocol.dhaEpa) json["dhaEpa"] = boundsToJson(*protocol.dhaEpa);
    if (protocol.tcmPctOfFat) json["tcmPctOfFat"] = boundsToJson(*protocol.tcmPctOfFat);
    // Keyed by code like the targets, but here the note is written even when it is empty.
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

// The list holds pointers to protocols, and each is followed without a null check, so callers must
// pass only real entries.
Json protocolListToJson(const std::vector<const Protocol*>& protocols) {
    Json list = Json::array();
    for (const auto* protocol : protocols) list.push_back(protocolToJson(*protocol));
    return list;
}

// A protocol given by its code (or as a protocol record with its code).
const Protocol& requireProtocol(const Json& in) {
    const Json& value = field(in, "protocol");
    // Only the code is taken from a record. The built-in protocol is then used, so changes made to
    // other fields of the sent record have no effect. A missing code is looked up as empty text
    // and, if nothing matches, ends in the error below.
    const auto code = value.is_object() ? optionalText(value, "code") : optionalText(in, "protocol");
    const auto* protocol = findProtocol(code.value_or(""));
    if (!protocol) throw std::runtime_error("Protocolo desconhecido: " + code.value_or("") + ".");
    return *protocol;
}

// A built-in formula given by its title (or as a formula record with its title).
const Formula& requireFormula(const Json& in) {
    const Json& value = field(in, "formula");
    // Works as requireProtocol does, with the title as the key, so a formula whose items were
    // edited by the caller is still calculated from the built-in one.
    const auto title = value.is_object() ? optionalText(value, "title") : optionalText(in, "formula");
    const auto* formula = findFormula(title.value_or(""));
    if (!formula) throw std::runtime_error("Fórmula desconhecida: " + title.value_or("") + ".");
    return *formula;
}

std::string patientIdInput(const Json& in) { return textOrEmpty(in, "patientId"); }

// JsonWriter receives members in the order they are called, while the Json tree sorts its keys.
// "max" therefore comes before "min", so that the text matches what boundsToJson would print.
void writeBounds(JsonWriter& out, const Bounds& bounds) {
    out.beginObject();
    out.optionalMember("max", bounds.max);
    out.optionalMember("min", bounds.min);
    out.endObject();
}

void writeProtocolEvaluation(Session&, const Json& in, OpenMenu* open, JsonWriter& out) {
    // Runs before anything is parsed, so a menu that lacks a record is reported ahead of an
    // unknown protocol. The profile and menu flags stay false because this calculation uses
    // neither.
    requireStored(in, open, {.composition = true, .evaluation = true});
    const Protocol& protocol = requireProtocol(in);
    // These two hold whatever is read from the input. The references below may point into them or
    // into the open menu, so they must be declared first and live until the calculation is done.
    std::optional<Evaluation> parsedEvaluation;
    std::optional<Composition> parsedComposition;
    const Evaluation& evaluation = evaluationOf(in, open, parsedEvaluation);
    const Composition& composition = compositionOf(in, open, parsedComposition);
    const auto result = protocolEvaluation(protocol, evaluation, composition, textList(in, "partialCodes"));
    // Keys in byte order, as the tree this replaces printed them.
    out.beginObject();
    // A new member has to be put at its sorted place by hand, here and in the objects below,
    // because nothing sorts the keys later.
    out.key("indicators");
    out.beginArray();
    for (const auto& indicator : result.indicators) {
        out.beginObject();
        out.member("key", indicator.key);
        out.member("label", indicator.label);
        // Left out when empty, unlike the other members of an indicator.
        if (!indicator.note.empty()) out.member("note", indicator.note);
        out.member("status", indicator.status);
        out.key("target");
        writeBounds(out, indicator.target);
        out.member("unit", indicator.unit);
        out.member("value", indicator.value);
        out.endObject();
    }
    out.endArray();
    out.key("nutrients");
    out.beginArray();
    for (const auto& row : result.nutrients) {
        out.beginObject();
        out.member("code", row.code);
        out.member("currentPct", row.currentPct);
        out.member("name", row.name);
        out.member("partialData", row.partialData);
        out.member("status", row.status);
        out.key("target");
        // writeBounds cannot be used here because it closes its object, and this one takes two
        // more members. "noSupplement" comes before "note" because a capital S sorts before a
        // small t in byte order.
        out.beginObject();
        out.optionalMember("max", row.target.bounds.max);
        out.optionalMember("min", row.target.bounds.min);
        if (row.target.noSupplement) out.member("noSupplement", true);
        if (!row.target.note.empty()) out.member("note", row.target.note);
        out.endObject();
        out.endObject();
    }
    out.endArray();
    out.member("patientId", result.patientId);
    out.member("protocolCode", result.protocolCode);
    out.member("validated", false);
    out.endObject();
}

Json formulaDosesOperation(const Json& in) {
    // The weight is passed on as an optional, so formulaDoses can tell a weight that was not sent
    // from a weight of 0.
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
    // Takes a whole protocol, where formulaDosesOperation takes a single formula.
    const auto prescription = formulasToPrescription(requireProtocol(in), patientIdInput(in), optionalNumber(in, "weightKg"));
    Json formulas = Json::array();
    for (const auto& f : prescription.formulas) {
        formulas.push_back({{"route", f.route}, {"vehicle", f.vehicle}, {"qsp", f.qsp}, {"dosage", f.dosage}});
    }
    Json items = Json::array();
    // Items come as one flat list beside the formulas, not nested in them; each item's "formula"
    // member says which one it belongs to.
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
                         // An unknown code is a normal answer here, null, while the operations
                         // that go through requireProtocol fail with an error for the same code.
                         const auto* protocol = findProtocol(textOrEmpty(in, "code"));
                         return protocol ? protocolToJson(*protocol) : Json(nullptr);
                     }});
    table.push_back({"protocolsWithFormulas", {"species"}, [](const Json& in) -> Json {
                         return protocolListToJson(protocolsWithFormulas(textOrEmpty(in, "species")));
                     }});
    table.push_back({"presetPercentages", {"protocol"}, [](const Json& in) -> Json {
                         Json map = Json::object();
                         // The answer is an object keyed by code, so the order of the presets is
                         // lost and a repeated code would keep its last percentage.
                         for (const auto& preset : presetPercentages(requireProtocol(in))) map[std::string(preset.code)] = preset.pct;
                         return map;
                     }});
    table.push_back({"excludedCodes", {"protocol"}, [](const Json& in) -> Json { return excludedCodes(requireProtocol(in)); }});
    table.push_back({"zeoliteDose", {"protocol", "weightKg"}, [](const Json& in) -> Json {
                         // Unlike the formula operations, a missing weight is passed as 0 here, so
                         // zeoliteDose cannot tell it from a sent 0. When it returns no dose, the
                         // answer is null and not an object of zeros.
                         const auto dose = zeoliteDose(requireProtocol(in), optionalNumber(in, "weightKg").value_or(0));
                         if (!dose) return nullptr;
                         return {{"mgPerKg", dose->mgPerKg}, {"weightKg", dose->weightKg}, {"mgPerDay", dose->mgPerDay}};
                     }});
    // The two nullptr values fill run and runInSession by position. Session::call and callText
    // both test write first, so the empty functions are never called for this entry.
    table.push_back({"protocolEvaluation", {"protocol", "evaluation", "composition", "partialCodes"}, nullptr, nullptr,
                     writeProtocolEvaluation});
    table.push_back({"formulaDoses", {"formula", "patientId", "weightKg"}, formulaDosesOperation});
    table.push_back({"formulasToPrescription", {"protocol", "patientId", "weightKg"}, prescriptionOperation});
    table.push_back({"purineClasses", {}, [](const Json&) -> Json { return purineClassesToJson(); }});
    // A food that matches no class answers null, and a match answers the class's code as plain
    // text.
    table.push_back({"purineClass", {"foodName"}, [](const Json& in) -> Json {
                         const auto* found = purineClass(textOrEmpty(in, "foodName"));
                         return found ? Json(found->code) : Json(nullptr);
                     }});
    table.push_back({"purineFlags", {"restriction", "foodNames"}, [](const Json& in) -> Json {
                         Json list = Json::array();
                         // One entry for each flag returned, in the order purineFlags gives them.
                         for (const auto& flag : purineFlags(textOrEmpty(in, "restriction"), textList(in, "foodNames"))) {
                             list.push_back({{"name", flag.name}, {"level", flag.level}});
                         }
                         return list;
                     }});
}

}  // namespace pradelo::engine::api
