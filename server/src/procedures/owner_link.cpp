/*
 * Resolves a token to one unexpired, unrevoked row of tutor_links joined to its patient, and holds
 * the two guards that callers run on the result. liveOwnerLink comes first because the guards need
 * its output: the preview mark for refusePreview, the token for OwnerLimits::check. Both guards
 * return nothing when the call may go on and throw an ApiError when it may not.
 */
#include "procedures/owner_link.hpp"

#include "db/clock.hpp"
#include "http/api_error.hpp"
#include "procedures/membership.hpp"

namespace pradelo::server::procedures {

bool ownerTokenShaped(const std::string& token) {
    return token.size() == 40 && token.find_first_not_of("0123456789abcdef") == std::string::npos;
}

OwnerLink liveOwnerLink(ProcedureContext& context) {
    const std::string token = context.args.optionalText("p_token", 200).value_or("");
    const auto missing = [] {
        return http::ApiError(http::Status::not_found, "P0002", "Link não encontrado ou expirado.");
    };
    // An absent token has become "" and fails here as well. The error matches that of the empty
    // query result below, so the reply does not tell the cases apart.
    if (!ownerTokenShaped(token)) throw missing();
    const auto rows = context.database.records(
        "SELECT l.id, l.clinic_id, l.patient_id, l.kind, l.source_id, p.species FROM tutor_links AS l "
        "JOIN patients AS p ON p.clinic_id = l.clinic_id AND p.id = l.patient_id "
        "WHERE l.token = ? AND l.revoked_at IS NULL AND l.expires_at > ?",
        {token, db::nowText()});
    if (rows.empty()) throw missing();
    const auto& row = rows.front();
    OwnerLink link{row.text("id"), token, row.text("clinic_id"), row.text("patient_id"), row.text("kind"),
                   row.optionalText("source_id"), row.text("species"), false};
    link.preview = memberOf(context, link.clinicId);
    return link;
}

void refusePreview(const OwnerLink& link) {
    if (link.preview) {
        throw http::ApiError(http::Status::forbidden, "P0001",
                             "Pré-visualização da clínica: nada é enviado.");
    }
}

// The address is tested first; once it is over its limit, || stops and the token's limiter is not
// consulted.
void OwnerLimits::check(ProcedureContext& context, const std::string& token) {
    // The token is a key in memory only; it is never written anywhere.
    if (!byAddress_.allow(context.peer) || !byToken_.allow(token)) {
        throw http::ApiError(http::Status::too_many_requests, "P0001",
                             "Muitos envios em pouco tempo. Espere alguns minutos e tente de novo.");
    }
}

}  // namespace pradelo::server::procedures
