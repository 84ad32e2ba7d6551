// JSON edge of the vaccines unit: parsing and nothing else.
#include "input.hpp"
#include "operation_table.hpp"
#include "pradelo/engine/vaccines.hpp"

namespace pradelo::engine::api {

namespace {


// Registers three vaccine operations in the engine's operation table, each pairing a name and its
// input keys with a lambda over the request JSON. The lambdas read the fields, call the typed
// engine function and build the JSON answer, so no vaccine rule is decided here.
std::vector<VaccineApplication> applicationsOf(const Json& in) {
    const Json& list = listOf(in, "applications");
    std::vector<VaccineApplication> applications;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& row = objectAt(list, i, "applications");
        // The braces fill VaccineApplication by position, so this order must follow its fields.
        // Row keys are snake_case, unlike the camelCase keys of the answer.
        applications.push_back({requiredText(row, "vaccine"), requiredText(row, "applied_on"),
                                textOrNone(row, "next_due_on")});
    }
    return applications;
}

Json toJson(const VaccineStatus& status) {
    Json lines = Json::array();
    for (const auto& line : status.lines) {
        lines.push_back(Json{{"vaccine", line.vaccine},
                             {"lastAppliedOn", line.lastAppliedOn},
                             {"dueOn", line.dueOn},
                             {"status", line.status},
                             {"statusLabel", line.statusLabel},
                             {"daysToDue", line.daysToDue}});
    }
    // Both branches are wrapped in Json to give the conditional one type; without a highlighted
    // value the key stays, holding null.
    return Json{{"patientId", status.patientId},
                {"status", status.status},
                {"lines", lines},
                {"highlighted", status.highlighted ? Json(*status.highlighted) : Json(nullptr)}};
}

}  // namespace

void addVaccinesOperations(std::vector<Operation>& table) {
    table.push_back({"vaccineCatalog", {}, [](const Json&) {
                         Json list = Json::array();
                         for (const auto& vaccine : vaccineCatalog()) {
                             Json species = Json::array();
                             // A vaccine for both species gives ["cao", "gato"], in that order;
                             // with neither flag set the array stays empty.
                             if (vaccine.dog) species.push_back("cao");
                             if (vaccine.cat) species.push_back("gato");
                             list.push_back(Json{{"code", vaccine.code}, {"name", vaccine.name}, {"species", species}});
                         }
                         return list;
                     }});
    table.push_back({"defaultVaccineDue", {"appliedOn"}, [](const Json& in) {
                         return Json(defaultVaccineDue(requiredText(in, "appliedOn")));
                     }});
    table.push_back({"vaccineStatus", {"patientId", "applications", "today"}, [](const Json& in) {
                         const std::string patientId = textOrEmpty(in, "patientId");
                         // Rows are parsed before "today" is read, so a bad row is met first when
                         // both are wrong.
                         const auto applications = applicationsOf(in);
                         return toJson(vaccineStatus(patientId, applications, requiredText(in, "today")));
                     }});
}

}  // namespace pradelo::engine::api
