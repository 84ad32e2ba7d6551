// The owner's side of a shared printout: the owner never signs in, the link's token is the
// only key. The token is never written to the log and never answered back.
#include <chrono>
#include <map>
#include <memory>
#include <set>

#include "auth/auth_service.hpp"
#include "auth/rate_limiter.hpp"
#include "db/clock.hpp"
#include "db/time_zone.hpp"
#include "http/api_error.hpp"
#include "procedures/areas.hpp"
#include "procedures/membership.hpp"
#include "procedures/owner_link.hpp"
#include "records/followup_days.hpp"
#include "storage/url_signer.hpp"

namespace pradelo::server::procedures {

namespace {

using http::ApiError;

// An opening counts once per this long, so reloads and the page's own re-reads are one visit.
constexpr auto openingGap = std::chrono::minutes(30);
// What the page lists: registrations of the last 90 days (at most 500), check-in days of a
// little over a year (the streak walks them all), the newest 20 team messages.
constexpr std::int64_t entryDays = 90;
// A cap on rows as well as days: whichever limit is reached first ends the list, and the meal
// counts built from the same rows end with it.
constexpr int entryLimit = 500;
constexpr std::int64_t checkinDays = 400;
constexpr int cheerLimit = 20;
constexpr int vaccineLimit = 100;
// Bounds the search for the two plans as well, since addDocs picks them from these same rows.
constexpr int docLimit = 50;
constexpr std::int64_t photoUrlSeconds = 600;

// Only a null column becomes a JSON null; an empty string stays an empty string, so the page can
// tell the two apart.
Json textOrNull(const db::Record& row, std::string_view column) {
    const auto value = row.optionalText(column);
    return value ? Json(*value) : Json(nullptr);
}

// Parses with exceptions turned off, so text that is not valid JSON comes back as discarded and is
// answered as null. One bad plan or entry then costs only its own field instead of failing the
// whole page.
Json storedJson(const db::Record& row, std::string_view column) {
    const auto value = row.optionalText(column);
    if (!value) return nullptr;
    auto parsed = Json::parse(*value, nullptr, false);
    return parsed.is_discarded() ? Json(nullptr) : parsed;
}

// Counts back in spans of 24 hours from this moment, not from a midnight: 90 days is 2160 hours.
// The first day of a window can therefore be covered only in part. The result is text in the stamp
// form, ready to compare with stored columns in SQL.
std::string stampDaysAgo(std::int64_t days) {
    const auto now = std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
    return db::stampText(now - std::chrono::hours(24 * days));
}

// Does the test and the update in one statement, so nothing is read first. The gap runs from the
// last counted opening: after one at 10:00, a reload at 10:20 compares 10:00 with 09:50 and
// changes nothing, while one at 10:31 compares it with 10:01, adds one and moves last_opened_at.
// first_opened_at is set once and then kept by coalesce.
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

struct ViewSettings {
    std::string timeZone;
    std::shared_ptr<const storage::UrlSigner> signer;  // none: photos are not shown
};

// The other printouts shared for this patient that still open, newest first, with the plans
// of the newest menu or feeding plan and of the newest prescription.
void addDocs(ProcedureContext& context, const db::Record& link, const std::string& token, Json& view) {
    Json docs = Json::array();
    std::set<std::string> kindsSeen;
    Json dietPlan = nullptr;
    Json rxPlan = nullptr;
    bool dietSeen = false;
    // The newest-first order carries the logic below: the first row met of a kind is the newest of
    // that kind. Changing the ORDER BY would change which printouts are marked current and which
    // plans are shown.
    for (const auto& row : context.database.records(
             "SELECT token, kind, title, created_at, plan FROM tutor_links WHERE clinic_id = ? AND patient_id = ? "
             "AND revoked_at IS NULL AND expires_at > ? ORDER BY created_at DESC LIMIT ?",
             {link.text("clinic_id"), link.text("patient_id"), db::nowText(), std::int64_t{docLimit}})) {
        const std::string kind = row.text("kind");
        // insert reports true only the first time a kind appears. Rows of kinds cardapio, receita,
        // cardapio give true, true, false.
        const bool current = kindsSeen.insert(kind).second;
        if (current && kind == "receita") rxPlan = storedJson(row, "plan");
        // The two kinds share one flag because they compete for one place: with a plano newer than
        // a cardapio, both are current but only the plano gives diet_plan. The flag is set even
        // when the stored plan is null, so an older plan does not take the place of the newest
        // one.
        if (!dietSeen && (kind == "cardapio" || kind == "plano")) {
            dietSeen = true;
            dietPlan = storedJson(row, "plan");
        }
        // The link being viewed is in the list too, marked by "this", because the query does not
        // leave it out.
        docs.push_back({{"token", row.text("token")}, {"kind", kind}, {"title", textOrNull(row, "title")},
                        {"created_at", row.text("created_at")}, {"this", row.text("token") == token}, {"current", current}});
    }
    view["docs"] = std::move(docs);
    view["diet_plan"] = std::move(dietPlan);
    view["rx_plan"] = std::move(rxPlan);
}

// What the owner registered, and its summaries by the clinic's local day: an evening check-in
// in Brazil is that evening's, not the next UTC day's.
void addEntries(ProcedureContext& context, const db::Record& link, const db::TimeZone& zone, Json& view) {
    const std::vector<db::Value> patient{link.text("clinic_id"), link.text("patient_id")};
    Json entries = Json::array();
    std::map<std::string, int> meals;
    // Gives both the entry list and the meals per day, so the meal counts cover just the rows
    // listed here. The second sort key settles entries registered for the same moment.
    for (const auto& row : context.database.records(
             "SELECT id, kind, occurred_at, data, level FROM tutor_entries WHERE clinic_id = ? AND patient_id = ? "
             "AND occurred_at >= ? ORDER BY occurred_at DESC, created_at DESC LIMIT ?",
             {patient[0], patient[1], stampDaysAgo(entryDays), std::int64_t{entryLimit}})) {
        if (row.text("kind") == "refeicao") ++meals[zone.localDayOfStamp(row.text("occurred_at"))];
        entries.push_back({{"id", row.text("id")}, {"kind", row.text("kind")}, {"occurred_at", row.text("occurred_at")},
                           {"data", storedJson(row, "data")}, {"level", row.text("level")}});
    }
    // A set, so several check-ins on one local day count as one day: 08:00 and 20:00 leave a
    // single element. It also puts the days in ascending order for the answer.
    std::set<std::string> days;
    for (const auto& row : context.database.records(
             "SELECT occurred_at FROM tutor_entries WHERE clinic_id = ? AND patient_id = ? AND kind = 'checkin' AND occurred_at >= ?",
             {patient[0], patient[1], stampDaysAgo(checkinDays)})) {
        days.insert(zone.localDayOfStamp(row.text("occurred_at")));
    }
    // An entry whose stamp gives no local day would otherwise show up as a day with an empty name;
    // the meal loop below skips the same case.
    days.erase("");
    Json mealDays = Json::array();
    for (const auto& [day, n] : meals) {
        if (!day.empty()) mealDays.push_back({{"day", day}, {"n", n}});
    }
    // Totals over the patient's whole history, with no date window or row limit, so they can be
    // larger than the number of entries listed. A kind without entries has no key here rather than
    // a zero.
    Json counts = Json::object();
    for (const auto& row : context.database.records(
             "SELECT kind, COUNT(*) AS n FROM tutor_entries WHERE clinic_id = ? AND patient_id = ? GROUP BY kind", patient)) {
        counts[row.text("kind")] = row.integer("n").value_or(0);
    }
    view["entries"] = std::move(entries);
    view["checkin_days"] = Json(std::vector<std::string>(days.begin(), days.end()));
    view["meal_days"] = std::move(mealDays);
    view["counts"] = std::move(counts);
}

// Vaccines are ordered by the day they were applied, so an old dose registered late takes its
// place by its own date; created_at only settles doses of the same day. Both row limits are
// constants joined into the SQL text, while the ids stay bound parameters.
void addVaccinesAndCheers(ProcedureContext& context, const db::Record& link, Json& view) {
    const std::vector<db::Value> patient{link.text("clinic_id"), link.text("patient_id")};
    Json vaccines = Json::array();
    for (const auto& row : context.database.records(
             "SELECT id, vaccine, other_name, applied_on, next_due_on, source FROM patient_vaccines "
             "WHERE clinic_id = ? AND patient_id = ? ORDER BY applied_on DESC, created_at DESC LIMIT " + std::to_string(vaccineLimit),
             patient)) {
        vaccines.push_back({{"id", row.text("id")}, {"vaccine", row.text("vaccine")}, {"other_name", textOrNull(row, "other_name")},
                            {"applied_on", row.text("applied_on")}, {"next_due_on", textOrNull(row, "next_due_on")},
                            {"source", textOrNull(row, "source")}});
    }
    Json cheers = Json::array();
    for (const auto& row : context.database.records(
             "SELECT id, message, author_name, created_at FROM tutor_cheers WHERE clinic_id = ? AND patient_id = ? "
             "ORDER BY created_at DESC LIMIT " + std::to_string(cheerLimit),
             patient)) {
        cheers.push_back({{"id", row.text("id")}, {"message", row.text("message")}, {"author", textOrNull(row, "author_name")},
                          {"at", row.text("created_at")}});
    }
    view["vaccines"] = std::move(vaccines);
    view["cheers"] = std::move(cheers);
}

// Checks go from cheap to costly: the address limit, the token's shape, the token's own limit,
// then the database. A token that is unknown or badly shaped gets the same answer, nao_encontrado.
// The view is filled in steps, and a link that no longer opens returns early with only its
// heading.
Answer tutorLinkView(ProcedureContext& context, auth::RateLimiter& limiter, auth::RateLimiter& perToken,
                     const ViewSettings& settings) {
    if (!limiter.allow(context.peer)) throw ApiError(http::Status::too_many_requests, "P0001", "rate limit: muitas aberturas de link");
    const std::string token = context.args.optionalText("p_token", 200).value_or("");
    // Comes before the per-token limiter, so text that cannot be a token never takes up a counter
    // there.
    if (!ownerTokenShaped(token)) return Json{{"status", "nao_encontrado"}};
    // One link read from many addresses is a leaked link being scraped, not an owner.
    if (!perToken.allow(token)) throw ApiError(http::Status::too_many_requests, "P0001", "rate limit: muitas aberturas de link");
    const auto rows = context.database.records(
        "SELECT l.id, l.clinic_id, l.patient_id, l.kind, l.source_id, l.title, l.html, l.plan, l.created_at, l.expires_at, "
        "l.revoked_at, p.name AS pet_name, p.species, p.tutor_photo, c.name AS clinic_name, c.phone AS clinic_phone "
        "FROM tutor_links AS l JOIN patients AS p ON p.clinic_id = l.clinic_id AND p.id = l.patient_id "
        "JOIN clinics AS c ON c.id = l.clinic_id WHERE l.token = ?",
        {token});
    if (rows.empty()) return Json{{"status", "nao_encontrado"}};
    const auto& link = rows.front();
    // True only for a signed-in member of the link's clinic; the owner, who has no session, gets
    // false. It is answered to the page and also decides at the end whether this opening counts.
    const bool preview = memberOf(context, link.text("clinic_id"));
    // Filled before the state checks, so a revoked or expired link can still tell the owner which
    // pet and clinic it was for and how to call. The plan and the printout itself are added only
    // after both checks.
    Json view{{"pet_name", link.text("pet_name")},       {"species", link.text("species")},
              {"clinic_name", textOrNull(link, "clinic_name")}, {"clinic_phone", textOrNull(link, "clinic_phone")},
              {"preview", preview}};
    // Tested before the expiry, so a link that is both revoked and expired reads as desativado.
    if (!link.isNull("revoked_at")) {
        view["status"] = "desativado";
        return view;
    }
    // The moment of expiry already counts as expired. This is the exact opposite of the
    // "expires_at > ?" used by addDocs and tutorLinkDoc, and the two forms must stay in step, or a
    // printout could be listed and then refused.
    if (link.text("expires_at") <= db::nowText()) {
        view["status"] = "expirado";
        return view;
    }
    // Looks for a later, unrevoked link of the same kind and source. IS NOT DISTINCT FROM is
    // needed because with a plain equals two null sources would not match, and links without a
    // source would never be reported as replaced.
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
    // The bucket stays private: the photo is a short signed address.
    const auto photo = link.optionalText("tutor_photo");
    // Null when the patient has no photo or no signing key is configured. Otherwise the address is
    // signed for 600 seconds, ten minutes from now, so a page left open longer has to read the
    // view again for a fresh one.
    view["pet_photo"] = photo && settings.signer
                            ? Json("/storage/v1" + settings.signer->signedUrl("tutor", *photo, auth::unixNow() + photoUrlSeconds))
                            : Json(nullptr);
    addDocs(context, link, token, view);
    const auto zone = records::clinicTimeZone(context.database, link.text("clinic_id"), settings.timeZone);
    addEntries(context, link, *zone, view);
    addVaccinesAndCheers(context, link, view);
    // The clinic looking at its own link is no visit of the owner's.
    if (!preview) countOpening(context, link);
    return view;
}

// Takes two tokens: the caller's own link, which gives the clinic, the patient and the key for the
// limits, and p_doc, the printout wanted. The patient never comes from the arguments, so a link
// cannot reach another patient's printouts. Reading a document here does not touch the opening
// counters.
Answer tutorLinkDoc(ProcedureContext& context, OwnerLimits& limits) {
    const auto link = liveOwnerLink(context);
    limits.check(context, link.token);
    const std::string doc = context.args.text("p_doc", 200);
    // Answers exactly as for a printout that is not found below, so the reply does not tell a
    // malformed token from one that is unknown, expired or another patient's.
    if (!ownerTokenShaped(doc)) throw ApiError(http::Status::not_found, "P0002", "Impressão não encontrada.");
    // Only a printout of the same patient, shared by the same clinic, that still opens.
    const auto rows = context.database.records(
        "SELECT kind, title, created_at, expires_at, plan, html FROM tutor_links WHERE token = ? AND clinic_id = ? "
        "AND patient_id = ? AND revoked_at IS NULL AND expires_at > ?",
        {doc, link.clinicId, link.patientId, db::nowText()});
    if (rows.empty()) throw ApiError(http::Status::not_found, "P0002", "Impressão não encontrada.");
    const auto& row = rows.front();
    return Json{{"status", "ok"},           {"kind", row.text("kind")},       {"title", textOrNull(row, "title")},
                {"created_at", row.text("created_at")}, {"expires_at", row.text("expires_at")},
                {"plan", storedJson(row, "plan")},     {"html", row.text("html")}};
}

}  // namespace

// The limiters are made once here and captured by shared pointer, so every call counts against the
// same ones; made inside a handler, they would start from zero on each call. The document
// procedure has limits of its own, so reading printouts does not use up the openings.
void addLinkProcedures(ProcedureRegistry& registry, const ProcedureSettings& settings) {
    // Anyone holding a link may open it: bounded per address, which also bounds guessing.
    auto limiter = std::make_shared<auth::RateLimiter>(300, settings.rateWindow);
    auto perToken = std::make_shared<auth::RateLimiter>(200, settings.rateWindow);
    // Without a signing key the signer stays null, and tutorLinkView answers a null photo instead
    // of failing.
    ViewSettings view{settings.timeZone, settings.storageSigningKey.empty()
                                             ? nullptr
                                             : std::make_shared<const storage::UrlSigner>(settings.storageSigningKey)};
    registry.add("tutor_link_view", {[limiter, perToken, view](ProcedureContext& context) {
                                         return tutorLinkView(context, *limiter, *perToken, view);
                                     },
                                     true});
    auto docLimits = std::make_shared<OwnerLimits>(300, 120, settings.rateWindow);
    registry.add("tutor_link_doc", {[docLimits](ProcedureContext& context) { return tutorLinkDoc(context, *docLimits); }, true});
}

}  // namespace pradelo::server::procedures
