/*
 * Answers what the caller is, from clinic_members and food_editors, read again on each call so a
 * removed member or changed role takes effect at once. The yes/no checks return false without a
 * query when nobody is signed in. requireMember turns memberOf's false into an exception, so it
 * belongs before the work it guards.
 */
#include "procedures/membership.hpp"

#include "http/api_error.hpp"

namespace pradelo::server::procedures {

bool memberOf(ProcedureContext& context, const std::string& clinicId) {
    if (!context.caller.signedIn()) return false;
    return !context.database
                .records("SELECT 1 AS member FROM clinic_members WHERE clinic_id = ? AND user_id = ?", {clinicId, context.caller.userId})
                .empty();
}

bool writesClinic(ProcedureContext& context, const std::string& clinicId) {
    if (!context.caller.signedIn()) return false;
    // A member with another role passes memberOf but fails here, which lets callers tell "not
    // yours" from "not allowed".
    return !context.database
                .records("SELECT 1 AS writer FROM clinic_members WHERE clinic_id = ? AND user_id = ? AND role IN ('admin', 'veterinario')",
                         {clinicId, context.caller.userId})
                .empty();
}

bool isFoodEditor(ProcedureContext& context) {
    if (!context.caller.signedIn()) return false;
    return !context.database.records("SELECT 1 AS listed FROM food_editors WHERE user_id = ?", {context.caller.userId}).empty();
}

void requireMember(ProcedureContext& context, const std::string& clinicId) {
    if (memberOf(context, clinicId)) return;
    throw http::ApiError(http::Status::forbidden, "42501", "permission denied for clinic", "Você não faz parte desta clínica.");
}

}  // namespace pradelo::server::procedures
