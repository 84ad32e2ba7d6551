// The program itself: whether this version may still be used, and error reports from clients.
// Both are callable before sign-in.
#include <algorithm>
#include <memory>

#include "auth/crypto.hpp"
#include "auth/rate_limiter.hpp"
#include "http/api_error.hpp"
#include "procedures/areas.hpp"

namespace pradelo::server::procedures {

namespace {

using http::ApiError;

// Checks the characters and the length, not the shape: "1..2" passes, and compareVersions reads
// its empty part as 0.
bool isVersionText(std::string_view text) {
    return !text.empty() && text.size() <= 20 && text.find_first_not_of("0123456789.") == std::string_view::npos;
}

Answer appHello(ProcedureContext& context) {
    const std::string version = context.args.text("p_version", 20);
    const std::string channel = context.args.text("p_channel", 20);
    // Refused here because compareVersions would read a part such as "abc" as 0 and make the
    // client look outdated.
    if (!isVersionText(version)) throw ApiError(http::Status::bad_request, "22023", "Versão inválida: use números separados por pontos.");
    const auto rows = context.database.records("SELECT min_version FROM app_channels WHERE channel = ?", {channel});
    const std::string minimum = rows.empty() ? std::string() : rows.front().text("min_version");
    // A channel without a row leaves the minimum empty, which means no update and a null "min".
    // Otherwise only a strictly lower version must update: against a minimum of 0.1.95, 0.1.94
    // gives true and 0.1.95 gives false.
    const bool update = !minimum.empty() && compareVersions(version, minimum) < 0;
    return Json{{"update", update}, {"min", minimum.empty() ? Json(nullptr) : Json(minimum)}};
}

// The limit counts bytes. If the cut would fall inside a character, it moves back to that
// character's start: "ação" with limit 2 would split the two-byte "ç", so only "a" is kept.
std::string cut(const std::string& text, std::size_t limit) {
    if (text.size() <= limit) return text;
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;  // whole UTF-8 characters
    return text.substr(0, end);
}

// A report's own fields are kept even when too long (cut), since a report is worth more than
// its exact text; anything but text reads as nothing.
db::Value reportText(const Json& report, const char* name, std::size_t limit) {
    const auto found = report.find(name);
    if (found == report.end() || !found->is_string()) return nullptr;
    return cut(found->get<std::string>(), limit);
}

Answer reportClientError(ProcedureContext& context, auth::RateLimiter& limiter) {
    const std::string key = context.caller.signedIn() ? context.caller.userId : context.peer;
    // Asked before the report is looked at, so malformed reports go through the limiter too.
    if (!limiter.allow(key)) throw ApiError(http::Status::too_many_requests, "P0001", "rate limit: muitos relatórios de erro");
    const Json& report = context.args.object("p");
    static const char* const kinds[] = {"erro", "promessa", "console", "tela_vazia", "tela"};
    // A missing or non-text kind becomes an empty string, which is not in the list and so ends in
    // the same 400 as an unknown one.
    const std::string kind = report.value("kind", Json()).is_string() ? report["kind"].get<std::string>() : "";
    if (std::find(std::begin(kinds), std::end(kinds), kind) == std::end(kinds)) {
        throw ApiError(http::Status::bad_request, "22023", "Tipo de relatório desconhecido.");
    }
    std::string extra = report.contains("extra") ? report["extra"].dump() : std::string("null");
    // Replaced whole, not cut, because JSON cut in the middle would no longer parse.
    if (extra.size() > 4000) extra = Json{{"truncado", true}}.dump();
    db::Value message = reportText(report, "message", 2000);
    // Unlike the other texts, a missing message is stored as an empty string and not as NULL.
    if (!std::holds_alternative<std::string>(message)) message = std::string();
    context.database.execute(
        "INSERT INTO client_error_reports (id, user_id, clinic_id, kind, message, stack, path, app_version, user_agent, extra) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {auth::randomUuid(), context.caller.signedIn() ? db::Value(context.caller.userId) : db::Value(nullptr),
         reportText(report, "clinic_id", 36), kind, message, reportText(report, "stack", 8000), reportText(report, "path", 300),
         reportText(report, "app_version", 40), reportText(report, "user_agent", 500), extra});
    return std::nullopt;
}

}  // namespace

// Compares part by part from the left, and the first difference decides: for "0.1.100" and
// "0.1.95" the first two parts tie, then 100 > 95 gives 1. An exhausted side keeps yielding 0, so
// "1.2" equals "1.2.0".
int compareVersions(std::string_view a, std::string_view b) {
    const auto next = [](std::string_view& text) {
        const auto dot = text.find('.');
        const auto part = text.substr(0, dot);
        // The view is advanced before the part is parsed, so an early return of 0 still leaves the
        // later parts to be compared.
        text = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
        unsigned long long value = 0;
        for (const char c : part) {
            // Checking before the multiplication keeps the value far from overflow; a part with
            // more digits than this allows counts as 0.
            if (c < '0' || c > '9' || value > 1'000'000'000ULL) return 0ULL;
            value = value * 10 + static_cast<unsigned>(c - '0');
        }
        return value;
    };
    while (!a.empty() || !b.empty()) {
        const auto left = next(a);
        const auto right = next(b);
        if (left != right) return left < right ? -1 : 1;
    }
    return 0;
}

void addAppProcedures(ProcedureRegistry& registry, const ProcedureSettings& settings) {
    // The trailing true marks a procedure that may be called without signing in.
    registry.add("app_hello", {appHello, true});
    // Reports come from anyone, even before sign-in: bounded per address and per user.
    auto limiter = std::make_shared<auth::RateLimiter>(60, settings.rateWindow);
    // The closure shares ownership of the limiter, so copies of it count against the same limits
    // and the limiter lives as long as they do.
    registry.add("report_client_error", {[limiter](ProcedureContext& context) { return reportClientError(context, *limiter); }, true});
}

}  // namespace pradelo::server::procedures
