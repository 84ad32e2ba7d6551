// Patients: the last thing done for each patient of a clinic, for the patient list's order and
// its activity line.
#include "http/api_error.hpp"
#include "procedures/areas.hpp"
#include "procedures/membership.hpp"

namespace pradelo::server::procedures {

namespace {

// Per patient the latest of: a menu of its own (templates are not the patient's), a prescription,
// a weight entry, each by when it was made; a patient with none of these shows its registration.
// On equal times a menu counts before a prescription and a prescription before a weight. One
// pass over the clinic's rows: ranking them all at once, not joining each patient to a ranked
// subquery, which the database cannot index and would rescan per patient.
Answer patientLastActivity(ProcedureContext& context) {
    const std::string clinicId = context.args.uuid("p_clinic");
    requireMember(context, clinicId);
    Json answer = Json::array();
    for (const auto& row : context.database.records(
             "SELECT patient_id, at AS last_at, kind FROM ("
             " SELECT patient_id, at, kind,"
             "  ROW_NUMBER() OVER (PARTITION BY patient_id ORDER BY kind = 'cadastro', at DESC, rank) AS place FROM ("
             "  SELECT patient_id, created_at AS at, 'cardapio' AS kind, 1 AS rank FROM menus"
             "   WHERE clinic_id = ? AND patient_id IS NOT NULL AND NOT is_template"
             "  UNION ALL SELECT patient_id, created_at, 'receita', 2 FROM prescriptions WHERE clinic_id = ?"
             "  UNION ALL SELECT patient_id, created_at, 'peso', 3 FROM patient_weights WHERE clinic_id = ?"
             "  UNION ALL SELECT id, created_at, 'cadastro', 4 FROM patients WHERE clinic_id = ?"
             " ) AS events"
             ") AS ranked WHERE place = 1",
             {clinicId, clinicId, clinicId, clinicId})) {
        answer.push_back({{"patient_id", row.text("patient_id")}, {"last_at", row.text("last_at")}, {"kind", row.text("kind")}});
    }
    return answer;
}

}  // namespace

void addPatientProcedures(ProcedureRegistry& registry) { registry.add("patient_last_activity", {patientLastActivity}); }

}  // namespace pradelo::server::procedures
