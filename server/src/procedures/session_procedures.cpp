/*
 * Registers the procedures a client calls around sign-in and implements them. Each one takes the
 * caller and the database from its context and answers with a ProcedureResult, which carries a
 * value, nothing or an error. Most read or write rows under the caller's user id; the version
 * check and the error report also run without a sign-in. Argument failures are returned as results
 * rather than thrown. The error report shares one rate limiter across calls, created at
 * registration.
 */
#include "procedures/session_procedures.hpp"

#include <algorithm>
#include <memory>

#include "auth/auth_responses.hpp"
#include "auth/crypto.hpp"
#include "auth/rate_limiter.hpp"

namespace pradelo::server::procedures {

namespace {

using auth::textOf;

// The statement must have exactly one placeholder, which receives the user id.
bool exists(db::Database& database, std::string_view sql, const std::string& userId) {
    return !database.query(sql, {userId}).empty();
}


// The address comes from the caller's own auth_users row, not from an argument, so nobody can
// claim an invite by naming someone else's address.
ProcedureResult acceptInvites(ProcedureContext& context) {
    auto& database = context.database;
    const auto user = database.query("SELECT email FROM auth_users WHERE id = ? AND email_confirmed_at IS NOT NULL",
                                      {context.caller.userId});
    // Only a confirmed address proves the invite reached this person.
    if (user.empty()) return ProcedureResult::none();
    const std::string email = textOf(user[0][0]);
    const auto invites = database.query("SELECT id, clinic_id, role FROM clinic_invites WHERE email = ? AND accepted_at IS NULL",
                                        {email});
    if (invites.empty()) return ProcedureResult::none();
    database.execute("INSERT INTO profiles (user_id) VALUES (?) ON CONFLICT (user_id) DO NOTHING", {context.caller.userId});
    for (const auto& invite : invites) {
        // A membership the person already has keeps its role.
        database.execute("INSERT INTO clinic_members (clinic_id, user_id, role) VALUES (?, ?, ?) ON CONFLICT DO NOTHING",
                         {invite[1], context.caller.userId, invite[2]});
        // Accepting also covers the case where the membership already existed; otherwise the same
        // invite would be picked up on each call.
        database.execute("UPDATE clinic_invites SET accepted_at = strftime('%Y-%m-%dT%H:%M:%fZ','now'), accepted_by = ?, "
                         "updated_at = strftime('%Y-%m-%dT%H:%M:%fZ','now') WHERE id = ?",
                         {context.caller.userId, invite[0]});
    }
    return ProcedureResult::none();
}

bool isPlatformAdmin(ProcedureContext& context) {
    return exists(context.database, "SELECT 1 FROM platform_admins WHERE user_id = ?", context.caller.userId);
}

// The three answers are "none" for a person who is not an operator, "needs_mfa" for an operator
// whose session lacks the second factor, and "ok". is_platform_admin looks at the table alone and
// ignores the second factor.
ProcedureResult platformAdminStatus(ProcedureContext& context) {
    if (!isPlatformAdmin(context)) return ProcedureResult::of("none");
    // Operators work with the second factor passed in this session.
    return ProcedureResult::of(context.caller.secondFactor() ? "ok" : "needs_mfa");
}

// A feature under test appears in both lists for its testers. With A on, B testing with this user
// enrolled and C testing without, the answer has on = [A, B] and testing = [B]; C is left out
// entirely.
ProcedureResult myFeatures(ProcedureContext& context) {
    const std::string& userId = context.caller.userId;
    Json on = Json::array();
    Json testing = Json::array();
    for (const auto& row : context.database.query(
             "SELECT code, status FROM features WHERE status = 'on' OR (status = 'testing' AND EXISTS "
             "(SELECT 1 FROM feature_testers t WHERE t.feature_code = features.code AND t.user_id = ?)) ORDER BY code",
             {userId})) {
        on.push_back(textOf(row[0]));
        if (textOf(row[1]) == "testing") testing.push_back(textOf(row[0]));
    }
    const bool reviewer = exists(context.database, "SELECT 1 FROM content_reviewers WHERE user_id = ?", userId);
    return ProcedureResult::of({{"reviewer", reviewer}, {"on", on}, {"testing", testing}});
}

// textArgument reports a bad argument through refusal, which is returned as it stands. The
// arguments are checked before the first write, and the clinic is inserted before the membership
// that carries its id.
ProcedureResult createClinic(ProcedureContext& context) {
    ProcedureResult refusal;
    const auto clinicName = textArgument(context.arguments, "p_clinic_name", 200, true, refusal);
    if (!clinicName) return refusal;
    const auto fullName = textArgument(context.arguments, "p_full_name", 200, true, refusal);
    if (!fullName) return refusal;
    const auto crmv = textArgument(context.arguments, "p_crmv", 80, false, refusal);
    // An optional argument may be empty simply because it was not sent, so the refusal is tested
    // here and not the value.
    if (refusal.failed()) return refusal;

    auto& database = context.database;
    const std::string& userId = context.caller.userId;
    // A blank crmv is stored as NULL, and the update below then clears one saved earlier.
    const db::Value crmvValue = crmv && !crmv->empty() ? db::Value(*crmv) : db::Value(nullptr);
    database.execute("INSERT INTO profiles (user_id, full_name, crmv) VALUES (?, ?, ?) ON CONFLICT (user_id) DO UPDATE SET "
                     "full_name = excluded.full_name, crmv = excluded.crmv, updated_at = strftime('%Y-%m-%dT%H:%M:%fZ','now'), "
                     "updated_by = ?",
                     {userId, *fullName, crmvValue, userId});
    const std::string clinicId = auth::randomUuid();
    database.execute("INSERT INTO clinics (id, name, created_by) VALUES (?, ?, ?)", {clinicId, *clinicName, userId});
    database.execute("INSERT INTO clinic_members (clinic_id, user_id, role) VALUES (?, ?, 'admin')", {clinicId, userId});
    return ProcedureResult::of(clinicId);
}

// This checks the characters and the length, not the shape: "1..2" passes, and compareVersions
// reads its empty part as 0.
bool isVersionText(std::string_view text) {
    return !text.empty() && text.size() <= 20 &&
           text.find_first_not_of("0123456789.") == std::string_view::npos;
}

// Tells the client whether its version is below the minimum of its channel. A channel with no row
// has no minimum, so the answer is update = false and min = null.
ProcedureResult appHello(ProcedureContext& context) {
    ProcedureResult refusal;
    const auto version = textArgument(context.arguments, "p_version", 20, true, refusal);
    if (!version) return refusal;
    const auto channel = textArgument(context.arguments, "p_channel", 20, true, refusal);
    if (!channel) return refusal;
    if (!isVersionText(*version)) {
        return ProcedureResult::error(http::Status::bad_request, "22023", "Versão inválida: use números separados por pontos.");
    }
    const auto rows = context.database.query("SELECT min_version FROM app_channels WHERE channel = ?", {*channel});
    const std::string minimum = rows.empty() ? std::string() : textOf(rows[0][0]);
    // An equal version needs no update: with a minimum of 0.1.95, version 0.1.95 gives false and
    // 0.1.94 gives true.
    const bool update = !minimum.empty() && compareVersions(*version, minimum) < 0;
    return ProcedureResult::of({{"update", update}, {"min", minimum.empty() ? Json(nullptr) : Json(minimum)}});
}

// The limit counts bytes. Cutting "abcé" (5 bytes) at 4 would split the é, so end steps back from
// 4 to 3 and the result is "abc".
std::string cut(const std::string& text, std::size_t limit) {
    if (text.size() <= limit) return text;
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;  // whole UTF-8 characters
    return text.substr(0, end);
}

// A missing value or one that is not a string becomes NULL instead of an error, and a long one is
// shortened, so an odd field does not lose the whole report. An empty string stays an empty
// string.
db::Value optionalText(const Json& object, const char* name, std::size_t limit) {
    const auto found = object.find(name);
    if (found == object.end() || !found->is_string()) return nullptr;
    return cut(found->get<std::string>(), limit);
}

}  // namespace

// Compares part by part from the left and stops at the first difference: "0.1.100" against
// "0.1.95" gives 0 = 0, 1 = 1, then 100 > 95, so 1. "1.2" and "1.2.0" are equal.
int compareVersions(std::string_view a, std::string_view b) {
    const auto next = [](std::string_view& text) {
        const auto dot = text.find('.');
        const auto part = text.substr(0, dot);
        // The view moves past the part before its digits are read, so the early return below still
        // makes progress and the outer loop ends.
        text = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
        unsigned long long value = 0;
        for (const char c : part) {
            // The size test comes before the multiplication, so value cannot overflow; a part too
            // long for it counts as 0, as does one with another character.
            if (c < '0' || c > '9' || value > 1'000'000'000ULL) return 0ULL;
            value = value * 10 + static_cast<unsigned>(c - '0');
        }
        return value;
    };
    // Runs until both are used up; the shorter one keeps yielding 0.
    while (!a.empty() || !b.empty()) {
        const auto left = next(a);
        const auto right = next(b);
        if (left != right) return left < right ? -1 : 1;
    }
    return 0;
}

// rateWindow is the period over which the error report limit of 60 applies.
void addSessionProcedures(ProcedureRegistry& registry, std::chrono::seconds rateWindow) {
    registry.add("accept_invites", {acceptInvites});
    registry.add("platform_admin_status", {platformAdminStatus});
    registry.add("is_platform_admin", {[](ProcedureContext& context) { return ProcedureResult::of(isPlatformAdmin(context)); }});
    registry.add("am_food_editor", {[](ProcedureContext& context) {
                     return ProcedureResult::of(
                         exists(context.database, "SELECT 1 FROM food_editors WHERE user_id = ?", context.caller.userId));
                 }});
    registry.add("my_features", {myFeatures});
    registry.add("create_clinic", {createClinic});
    // The second value marks the procedure as anonymous: the version check must work before
    // sign-in.
    registry.add("app_hello", {appHello, true});

    // Reports come from anyone, even before sign-in: bounded per address and per user.
    auto perAddress = std::make_shared<auth::RateLimiter>(60, rateWindow);
    // The lambda holds the limiter through a shared pointer, so it outlives this function and
    // copies of the lambda count against the same limiter.
    registry.add("report_client_error",
                 {[perAddress](ProcedureContext& context) {
                      // Signed-in people are counted by user id, so those behind one network
                      // address do not use up each other's allowance.
                      const std::string key = context.caller.signedIn() ? context.caller.userId : context.peer;
                      // Checked before the report is looked at, so a caller over the limit costs
                      // no further work.
                      if (!perAddress->allow(key)) {
                          return ProcedureResult::error(http::Status::too_many_requests, "P0001", "rate limit: muitos relatórios de erro");
                      }
                      const auto found = context.arguments.find("p");
                      if (found == context.arguments.end() || !found->is_object()) {
                          return ProcedureResult::error(http::Status::bad_request, "22023", "Falta o argumento p.");
                      }
                      const Json& report = *found;
                      static const char* const kinds[] = {"erro", "promessa", "console", "tela_vazia", "tela"};
                      // A missing kind reads as null and a kind of another type is not converted;
                      // both become "", which is not in the list and is refused below.
                      const std::string kind = report.value("kind", Json()).is_string() ? report["kind"].get<std::string>() : "";
                      if (std::find(std::begin(kinds), std::end(kinds), kind) == std::end(kinds)) {
                          return ProcedureResult::error(http::Status::bad_request, "22023", "Tipo de relatório desconhecido.");
                      }
                      std::string extra = report.contains("extra") ? report["extra"].dump() : std::string("null");
                      // Replaced whole rather than cut, since a shortened dump would no longer be
                      // valid JSON.
                      if (extra.size() > 4000) extra = Json{{"truncado", true}}.dump();
                      const db::Value clinic = optionalText(report, "clinic_id", 36);
                      db::Value message = optionalText(report, "message", 2000);
                      // The message is always stored as text, empty when absent, while the other
                      // optional fields may be NULL.
                      if (!std::holds_alternative<std::string>(message)) message = std::string();
                      context.database.execute(
                          "INSERT INTO client_error_reports (id, user_id, clinic_id, kind, message, stack, path, app_version, "
                          "user_agent, extra) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                          {auth::randomUuid(),
                           context.caller.signedIn() ? db::Value(context.caller.userId) : db::Value(nullptr), clinic, kind,
                           message,
                           optionalText(report, "stack", 8000), optionalText(report, "path", 300),
                           optionalText(report, "app_version", 40), optionalText(report, "user_agent", 500), extra});
                      return ProcedureResult::none();
                  },
                  true});
}

}  // namespace pradelo::server::procedures
