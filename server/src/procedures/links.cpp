// The owner's side of a shared printout: the owner never signs in, the link's token is the
// only key. The token is never written to the log and never answered back.
#include <chrono>
#include <memory>

#include "auth/rate_limiter.hpp"
#include "db/clock.hpp"
#include "http/api_error.hpp"
#include "procedures/areas.hpp"
#include "procedures/membership.hpp"

namespace pradelo::server::procedures {

namespace {

using http::ApiError;

// An opening counts once per this long, so reloads and the page's own re-reads are one visit.
constexpr auto openingGap = std::chrono::minutes(30);

bool tokenShaped(const std::string& token) {
    return token.size() == 40 && token.find_first_not_of("0123456789abcdef") == std::string::npos;
}

Json textOrNull(const db::Record& row, std::string_view column) {
    const auto value = row.optionalText(column);
    return value ? Json(*value) : Json(nullptr);
}

Json storedJson(const db::Record& row, std::string_view column) {
    const auto value = row.optionalText(column);
    if (!value) return nullptr;
    auto parsed = Json::parse(*value, nullptr, false);
    return parsed.is_discarded() ? Json(nullptr) : parsed;
}

void countOpening(ProcedureContext& context, const db::Record& link) {
    const auto now = std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
    const std::string nowText = db::stampText(now);
    const std::string gapStart = db::stampText(now - std::chrono::duration_cast<std::chrono::milliseconds>(openingGap));
    // Stamps of one form sort in time order, so the comparison is on their text.
    context.database.execute(
        "UPDATE tutor_links SET first_opened_at = coalesce(first_opened_at, ?), last_opened_at = ?, open_count = open_count + 1 "
        "WHERE id = ? AND (last_opened_at IS NULL OR last_opened_at <= ?)",
        {nowText, nowText, link.text("id"), gapStart});
}

Answer tutorLinkView(ProcedureContext& context, auth::RateLimiter& limiter) {
    if (!limiter.allow(context.peer)) throw ApiError(http::Status::too_many_requests, "P0001", "rate limit: muitas aberturas de link");
    const std::string token = context.args.optionalText("p_token", 200).value_or("");
    if (!tokenShaped(token)) return Json{{"status", "nao_encontrado"}};
    const auto rows = context.database.records(
        "SELECT l.id, l.clinic_id, l.patient_id, l.kind, l.source_id, l.title, l.html, l.plan, l.created_at, l.expires_at, "
        "l.revoked_at, p.name AS pet_name, p.species, c.name AS clinic_name, c.phone AS clinic_phone "
        "FROM tutor_links AS l JOIN patients AS p ON p.clinic_id = l.clinic_id AND p.id = l.patient_id "
        "JOIN clinics AS c ON c.id = l.clinic_id WHERE l.token = ?",
        {token});
    if (rows.empty()) return Json{{"status", "nao_encontrado"}};
    const auto& link = rows.front();
    const bool preview = memberOf(context, link.text("clinic_id"));
    Json view{{"pet_name", link.text("pet_name")},       {"species", link.text("species")},
              {"clinic_name", textOrNull(link, "clinic_name")}, {"clinic_phone", textOrNull(link, "clinic_phone")},
              {"preview", preview}};
    if (!link.isNull("revoked_at")) {
        view["status"] = "desativado";
        return view;
    }
    if (link.text("expires_at") <= db::nowText()) {
        view["status"] = "expirado";
        return view;
    }
    const bool newer = !context.database
                            .query("SELECT 1 FROM tutor_links WHERE clinic_id = ? AND patient_id = ? AND kind = ? "
                                   "AND source_id IS NOT DISTINCT FROM ? AND created_at > ? AND revoked_at IS NULL LIMIT 1",
                                   {link.text("clinic_id"), link.text("patient_id"), link.text("kind"),
                                    link.isNull("source_id") ? db::Value(nullptr) : db::Value(link.text("source_id")),
                                    link.text("created_at")})
                            .empty();
    view["status"] = "ok";
    view["kind"] = link.text("kind");
    view["title"] = textOrNull(link, "title");
    view["created_at"] = link.text("created_at");
    view["expires_at"] = link.text("expires_at");
    view["plan"] = storedJson(link, "plan");
    view["html"] = link.text("html");
    view["newer"] = newer;
    // The clinic looking at its own link is no visit of the owner's.
    if (!preview) countOpening(context, link);
    return view;
}

}  // namespace

void addLinkProcedures(ProcedureRegistry& registry, const ProcedureSettings& settings) {
    // Anyone holding a link may open it: bounded per address, which also bounds guessing.
    auto limiter = std::make_shared<auth::RateLimiter>(300, settings.rateWindow);
    registry.add("tutor_link_view", {[limiter](ProcedureContext& context) { return tutorLinkView(context, *limiter); }, true});
}

}  // namespace pradelo::server::procedures
