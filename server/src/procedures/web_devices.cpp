/*
 * Confirms that a signed-in user's computer is theirs, by a mailed six-digit code or by an
 * authenticator session, and remembers it per user. For the mailed path, requestCode stores a
 * code, mailCode sends it in a separate request, and verify compares what was typed and records
 * the device. A code row is open while used_at is null; it holds a hash for checking and, until
 * the mail has gone, a sealed copy for sending. With confirmation switched off, the device
 * procedures validate the device id and answer "livre".
 */
#include "procedures/web_devices.hpp"

#include <chrono>

#include "auth/crypto.hpp"
#include "db/clock.hpp"
#include "http/api_error.hpp"
#include "log.hpp"

namespace pradelo::server::procedures {

namespace {

using http::ApiError;
using namespace std::chrono_literals;

constexpr auto codeLife = 10min;
constexpr auto resendWait = 60s;
// Counted per user across all their computers, whereas wrongTries is counted per code.
constexpr int codesPerHour = 5;
constexpr int wrongTries = 5;

// The result is compared as text with stored timestamps, so stampText and nowText must keep
// writing the same sortable layout.
std::string stampAgo(std::chrono::seconds ago) {
    const auto now = std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
    return db::stampText(db::Milliseconds(now - ago));
}

// Subtracting a negative span moves forward: ten minutes ahead is now - (-600 s), which is now +
// 600 s.
std::string stampAhead(std::chrono::seconds ahead) { return stampAgo(-ahead); }

// Uniform over 000000–999999: draws past the largest multiple of a million are drawn again.
std::string randomCode() {
    constexpr std::uint32_t limit = 4'294'000'000U;  // 4294 × 10^6, the largest multiple below 2^32
    for (;;) {
        const std::string bytes = auth::randomBytes(4);
        std::uint32_t value = 0;
        for (const char byte : bytes) value = (value << 8) | static_cast<unsigned char>(byte);
        // Without the redraw, the 967,296 values from 4,294,000,000 up would make codes 000000 to
        // 967295 slightly likelier than the rest.
        if (value >= limit) continue;
        std::string code = std::to_string(value % 1'000'000U);
        // Restores leading zeros: a draw of 1,000,042 leaves 42, which becomes "000042". The hash
        // and the seal both work on this six-character form.
        return std::string(6 - code.size(), '0') + code;
    }
}

// Bound to the row's id, so equal codes of two rows never share a hash.
std::string codeHash(const std::string& key, const std::string& id, const std::string& code) {
    return auth::hexEncode(auth::hmacSha256(key, "code:" + id + ":" + code));
}

// The code XOR a keystream that only the install's key and the row's (unique) id make.
std::string sealCode(const std::string& key, const std::string& id, const std::string& code) {
    const std::string stream = auth::hmacSha256(key, "seal:" + id);
    std::string sealed = code;
    // The HMAC-SHA256 stream is 32 bytes long, enough for the six digits; a code longer than that
    // would read past its end.
    for (std::size_t i = 0; i < sealed.size(); ++i) sealed[i] = static_cast<char>(sealed[i] ^ stream[i]);
    return auth::hexEncode(sealed);
}

// Reverses sealCode: applying the same XOR stream a second time gives back the digits. Text that
// is not hex, or does not decode to exactly six bytes, gives nothing.
std::optional<std::string> unsealCode(const std::string& key, const std::string& id, const std::string& sealed) {
    auto bytes = auth::hexDecode(sealed);
    if (!bytes || bytes->size() != 6) return std::nullopt;
    const std::string stream = auth::hmacSha256(key, "seal:" + id);
    for (std::size_t i = 0; i < bytes->size(); ++i) (*bytes)[i] = static_cast<char>((*bytes)[i] ^ stream[i]);
    return bytes;
}

std::string deviceArgument(ProcedureContext& context) {
    const std::string device = context.args.text("p_device", 100);
    if (!isDeviceId(device)) throw ApiError(http::Status::bad_request, "22023", "Identificação do computador inválida.");
    return device;
}

bool hasTotpFactor(ProcedureContext& context) {
    return !context.database.records("SELECT 1 AS found FROM auth_factors WHERE user_id = ? AND status = 'verified'",
                                     {context.caller.userId})
                .empty();
}

// Keeps one row per user and device: confirming a known computer again refreshes both times
// instead of failing on the duplicate. The upsert relies on a unique key over (user_id, device).
void confirmDevice(ProcedureContext& context, const std::string& device) {
    const std::string now = db::nowText();
    context.database.execute(
        "INSERT INTO web_devices (user_id, device, confirmed_at, last_seen_at) VALUES (?, ?, ?, ?) "
        "ON CONFLICT (user_id, device) DO UPDATE SET confirmed_at = excluded.confirmed_at, last_seen_at = excluded.last_seen_at",
        {context.caller.userId, device, now, now});
}

// Tells whether this computer was confirmed before, and moves last_seen_at forward only when it
// was. An unknown computer gets "nao" and no row is created for it.
Answer check(ProcedureContext& context, const WebDeviceSettings& settings) {
    const std::string device = deviceArgument(context);
    if (!settings.confirm) return Json("livre");
    const auto rows = context.database.records("SELECT 1 AS found FROM web_devices WHERE user_id = ? AND device = ?",
                                               {context.caller.userId, device});
    if (rows.empty()) return Json("nao");
    context.database.execute("UPDATE web_devices SET last_seen_at = ? WHERE user_id = ? AND device = ?",
                             {db::nowText(), context.caller.userId, device});
    return Json("ok");
}

// Creates a code but sends nothing; mailCode does that. Users with a verified TOTP factor are
// pointed to the authenticator, and no code is made for them.
Answer requestCode(ProcedureContext& context, const WebDeviceSettings& settings) {
    const std::string device = deviceArgument(context);
    if (!settings.confirm) return Json("livre");
    if (hasTotpFactor(context)) return Json("autenticador");
    auto& database = context.database;
    const std::string& userId = context.caller.userId;
    // Used and replaced codes count too, so asking again does not reset the hourly limit.
    const auto recent = database.records(
        "SELECT count(*) AS codes, max(created_at) AS newest FROM web_device_codes WHERE user_id = ? AND created_at > ?",
        {userId, stampAgo(1h)});
    // The hourly limit is tested before the wait. A fifth code made 40 seconds ago therefore gives
    // "limite", while a second one made 40 seconds ago gives "espere".
    if (recent.front().integer("codes").value_or(0) >= codesPerHour) return Json("limite");
    if (recent.front().text("newest") > stampAgo(resendWait)) return Json("espere");
    // A new code replaces the computer's earlier ones.
    database.execute("UPDATE web_device_codes SET used_at = ?, code_sealed = NULL WHERE user_id = ? AND device = ? AND used_at IS NULL",
                     {db::nowText(), userId, device});
    const std::string id = auth::randomUuid();
    const std::string code = randomCode();
    // The id has to exist before the insert because both the hash and the seal are computed from
    // it. The plain digits are never written to the row.
    database.execute(
        "INSERT INTO web_device_codes (id, user_id, device, code_hash, code_sealed, expires_at, created_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
        {id, userId, device, codeHash(settings.codeKey, id, code), sealCode(settings.codeKey, id, code), stampAhead(codeLife),
         db::nowText()});
    return Json("enviado");
}

// Checks a typed code against the newest open one for this user and computer. Every outcome is an
// answer, not an exception, so the registry commits the changes made here.
Answer verify(ProcedureContext& context, const WebDeviceSettings& settings) {
    const std::string device = deviceArgument(context);
    const std::string code = context.args.text("p_code", 20);
    if (!settings.confirm) return Json("livre");
    auto& database = context.database;
    const auto rows = database.records(
        "SELECT id, code_hash, attempts, expires_at FROM web_device_codes WHERE user_id = ? AND device = ? AND used_at IS NULL "
        "ORDER BY created_at DESC LIMIT 1",
        {context.caller.userId, device});
    // A code is already expired at the exact instant in expires_at: one made at 12:00:00.000 fails
    // from 12:10:00.000 on.
    if (rows.empty() || rows.front().text("expires_at") <= db::nowText()) return Json("vencido");
    const auto& row = rows.front();
    const std::int64_t attempts = row.integer("attempts").value_or(0);
    // Tested before the comparison, so once the tries are spent even the right code is refused and
    // a new one must be requested.
    if (attempts >= wrongTries) return Json("tentativas");
    const std::string id = row.text("id");
    // The constant-time comparison keeps response time from showing how much of the hash matched.
    if (!auth::constantTimeEquals(codeHash(settings.codeKey, id, code), row.text("code_hash"))) {
        // Throwing here would roll the increment back and the tries would never add up. With
        // attempts at 4, a wrong code stores 5 and answers "tentativas" at once instead of
        // "errado".
        database.execute("UPDATE web_device_codes SET attempts = attempts + 1 WHERE id = ?", {id});
        return Json(attempts + 1 >= wrongTries ? "tentativas" : "errado");
    }
    // Closing the code and recording the device share the registry's transaction, so a failure in
    // the second also leaves the code open.
    database.execute("UPDATE web_device_codes SET used_at = ?, code_sealed = NULL WHERE id = ?", {db::nowText(), id});
    confirmDevice(context, device);
    return Json("ok");
}

Answer confirmWithAuthenticator(ProcedureContext& context, const WebDeviceSettings& settings) {
    const std::string device = deviceArgument(context);
    if (!settings.confirm) return Json("livre");
    // Only a session that passed a TOTP code just now (aal2 by "totp") vouches for the computer.
    const auto session = context.database.records("SELECT aal, amr FROM auth_sessions WHERE id = ? AND user_id = ?",
                                                  {context.caller.sessionId, context.caller.userId});
    // The stored session must agree with the caller's own second-factor state. Searching amr with
    // the quotes included matches the whole word, so a longer name that merely contains totp does
    // not count.
    const bool totpSession = context.caller.secondFactor() && !session.empty() && session.front().text("aal") == "aal2" &&
                             session.front().text("amr").find("\"totp\"") != std::string::npos;
    if (!totpSession) {
        throw ApiError(http::Status::forbidden, "42501", "Confirme primeiro o código do app autenticador.");
    }
    confirmDevice(context, device);
    return Json("ok");
}

Answer webTwoFactor(ProcedureContext& context) { return Json(hasTotpFactor(context) ? "autenticador" : "email"); }

http::Response jsonResponse(const http::Request& request, http::Status status, const Json& body) {
    return http::makeResponse(request, status, "application/json; charset=utf-8", body.dump());
}

// This handler is not reached through the registry, so it checks sign-in and method itself and
// returns its refusals as responses instead of throwing them.
http::Response mailCode(const http::Request& request, const auth::Caller& caller, db::Database& database,
                        const WebDeviceSettings& settings, const auth::Mailer& mailer) {
    if (!caller.signedIn()) {
        return http::errorResponse(request, ApiError(http::Status::unauthorized, "unauthorized", "Entre na sua conta primeiro."));
    }
    if (request.method() != http::beast_http::verb::post) {
        return http::errorResponse(request, ApiError(http::Status::method_not_allowed, "method_not_allowed", "Use POST."));
    }
    const auto users = database.records("SELECT email FROM auth_users WHERE id = ?", {caller.userId});
    // The device is not part of the request, so the user's newest open code is chosen whichever
    // computer asked for it. Requiring code_sealed leaves out codes whose mail has already gone.
    const auto rows = database.records(
        "SELECT id, code_sealed FROM web_device_codes WHERE user_id = ? AND used_at IS NULL AND code_sealed IS NOT NULL "
        "AND expires_at > ? ORDER BY created_at DESC LIMIT 1",
        {caller.userId, db::nowText()});
    if (users.empty() || rows.empty()) {
        return http::errorResponse(request, ApiError(http::Status::not_found, "not_found", "Nenhum código para enviar. Peça um novo."));
    }
    const std::string id = rows.front().text("id");
    const auto code = unsealCode(settings.codeKey, id, rows.front().text("code_sealed"));
    if (!code) return http::errorResponse(request, ApiError(http::Status::internal_server_error, "unexpected", "Código ilegível."));
    auth::MailMessage message;
    message.to = users.front().text("email");
    message.subject = "Pradelo: código para confirmar este computador";
    // The ten minutes in this text are written by hand and must be changed together with codeLife.
    message.text = "Seu código para confirmar o computador no Pradelo é " + *code +
                   ".\n\nEle vale por 10 minutos. Se não foi você que tentou entrar, troque a sua senha.\n";
    // On failure the sealed copy is left in place, so another POST can try the same code again
    // until it expires.
    if (!mailer.send(message)) {
        logLine("código de computador: o e-mail não saiu");
        return http::errorResponse(request, ApiError(http::Status::bad_gateway, "mail_failed", "O e-mail não saiu."));
    }
    // Clearing the seal removes the only recoverable copy, so it must wait for a successful send.
    // The row stays open, and verify still works from code_hash.
    database.execute("UPDATE web_device_codes SET code_sealed = NULL, sent_at = ? WHERE id = ?", {db::nowText(), id});
    return jsonResponse(request, http::Status::ok, Json{{"ok", true}});
}

}  // namespace

// Accepts 16 to 100 ASCII letters, digits, hyphens or underscores. An id of "w-" plus 32 lowercase
// hex digits, 34 characters in all, is accepted by the first test.
bool isDeviceId(std::string_view device) {
    const auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); };
    if (device.size() == 34 && device.starts_with("w-")) {
        bool all = true;
        for (const char c : device.substr(2)) all = all && hex(c);
        if (all) return true;
    }
    if (device.size() < 16 || device.size() > 100) return false;
    for (const char c : device) {
        const bool fine = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_';
        if (!fine) return false;
    }
    return true;
}

// Each lambda holds its own copy of the settings, so later changes to the caller's object have no
// effect. The codeKey given here must match the one given to webDeviceCodeFunction, or mailCode
// cannot recover the digits sealed by requestCode.
void addWebDeviceProcedures(ProcedureRegistry& registry, const WebDeviceSettings& settings) {
    registry.add("my_web_2fa", {webTwoFactor});
    registry.add("web_device_check", {[settings](ProcedureContext& context) { return check(context, settings); }});
    registry.add("web_device_request_code", {[settings](ProcedureContext& context) { return requestCode(context, settings); }});
    registry.add("web_device_verify", {[settings](ProcedureContext& context) { return verify(context, settings); }});
    registry.add("web_device_confirm_mfa",
                 {[settings](ProcedureContext& context) { return confirmWithAuthenticator(context, settings); }});
}

// The mailer is captured by reference and must outlive the returned function; the settings are
// copied.
functions::Function webDeviceCodeFunction(const WebDeviceSettings& settings, const auth::Mailer& mailer) {
    return [settings, &mailer](const http::Request& request, const auth::Caller& caller, db::Database& database) {
        return mailCode(request, caller, database, settings, mailer);
    };
}

}  // namespace pradelo::server::procedures
