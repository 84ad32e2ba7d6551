/*
 * Stops an update of food_plans that would give a plan another patient_id, by counting, before the
 * update runs, the addressed rows whose patient differs. A body without the field, or with the
 * same id, goes through.
 */
#include "records/plan_rows.hpp"

#include <string>

#include "db/dialect.hpp"
#include "http/api_error.hpp"

namespace pradelo::server::records {

namespace {

using db::SqlText;

void keepPatient(rest::HookContext& context) {
    if (!context.body || !context.body->is_object() || !context.body->contains("patient_id")) return;
    const auto& patient = context.body->at("patient_id");
    SqlText sql;
    sql << "SELECT count(*) AS moved FROM food_plans AS r WHERE ";
    db::dialect::rowKeyIn(sql, "r", context.rowKeys);
    // A value that is not a string, such as null, adds no comparison, so all addressed rows count
    // as moved and the update is refused.
    if (patient.is_string()) {
        sql << " AND r.patient_id <> ";
        sql.bind(patient.get<std::string>());
    }
    const auto rows = context.database.records(sql.text, sql.parameters);
    if (rows.empty() || rows.front().integer("moved").value_or(0) == 0) return;
    throw http::ApiError(http::Status::bad_request, "23514", "new row for relation \"food_plans\" violates check constraint \"food_plans_patient_check\"",
                         "Um plano alimentar não muda de paciente.");
}

}  // namespace

void addPlanRowHooks(rest::WriteHooks& hooks) {
    hooks.add("food_plans", {.afterWrite = {}, .beforeUpdate = keepPatient, .beforeDelete = {}});
}

}  // namespace pradelo::server::records
