// TOTP second factors: enrol, challenge, verify (raising the session to aal2), remove.

#include "auth/auth_responses.hpp"
#include "auth/auth_service.hpp"
#include "auth/crypto.hpp"
#include "auth/qr_svg.hpp"
#include "auth/totp.hpp"
#include "db/clock.hpp"

namespace pradelo::server::auth {

namespace {

// A challenge's lifetime, added to the current time when it is made. One made at 1000 is still
// accepted at 1300 and refused from 1301, since verifyFactor compares with a strict "less than".
constexpr std::int64_t challengeSeconds = 300;
// A factor never verified is a setup abandoned: after three rate windows (15 minutes by
// default) it is removed, so it cannot be finished later by someone else.
constexpr int unverifiedFactorWindows = 3;

// challengeFactor and verifyFactor share this answer, so a closed failure window looks the same
// whether the client asks for a challenge or sends a code.
http::Response tooManyCodes(const http::Request& request) {
    return authError(request, http::Status::too_many_requests, "over_request_rate_limit",
                     "Too many wrong codes: wait a few minutes, then ask for a new challenge");
}

// The lookups match on factor id and user id together, so a factor of another user gives the same
// 404 as one that does not exist.
http::Response factorNotFound(const http::Request& request) {
    return authError(request, http::Status::not_found, "mfa_factor_not_found", "Factor not found");
}

}  // namespace

// Stores a new secret as a factor that does not count as verified until verifyFactor accepts a
// code for it. The checks and the INSERT share one transaction, and the secret goes back to the
// client for the authenticator app.
http::Response AuthService::enrolFactor(const http::Request& request) {
    const auto caller = authenticate(request);
    // Spent before the body is read, so malformed requests use up the user's allowance too.
    if (!factorPerUser_.allow(caller.session.userId)) return rateLimited(request);
    const auto body = bodyObject(request);
    if (!body) return authError(request, http::Status::bad_request, "bad_json", "Could not parse request body as JSON");
    if (stringField(*body, "factor_type") != "totp") {
        return authError(request, http::Status::unprocessable_entity, "validation_failed", "Only TOTP factors are supported");
    }
    const std::string friendlyName = stringField(*body, "friendly_name");
    std::string issuer = stringField(*body, "issuer");
    if (issuer.empty()) issuer = "Pradelo";
    if (friendlyName.size() > 100 || issuer.size() > 100) {
        return authError(request, http::Status::unprocessable_entity, "validation_failed", "Factor name too long");
    }

    const std::string& userId = caller.session.userId;
    auto database = pool_.lease();
    db::Transaction transaction(*database);
    // Must run before the counts below: an abandoned setup would otherwise hold its name and one
    // of the ten unverified places.
    dropStaleFactors(*database, userId);
    // Column 0 counts verified factors, 1 unverified ones and 2 those with the requested name. The
    // name's placeholder comes first in the text, so friendlyName comes before userId in the
    // values.
    const auto counts = database->query(
        "SELECT SUM(CASE WHEN status = 'verified' THEN 1 ELSE 0 END), SUM(CASE WHEN status = 'unverified' THEN 1 ELSE 0 END), "
        "SUM(CASE WHEN friendly_name = ? THEN 1 ELSE 0 END) FROM auth_factors WHERE user_id = ?",
        {friendlyName, userId});
    // SUM over no rows is NULL, not 0, so a user without factors needs the fallback.
    const auto count = [&](std::size_t column) { return integerOf(counts[0][column]).value_or(0); };
    // The first factor may be added at aal1. After that the session must have passed a factor
    // already; otherwise a password alone would be enough to add a second factor and reach aal2
    // with it.
    if (count(0) > 0 && caller.session.aal != "aal2") {
        return authError(request, http::Status::forbidden, "insufficient_aal", "AAL2 required to enroll a new factor");
    }
    // Unnamed factors are stored with NULL and skip this check, so a user may have several.
    if (!friendlyName.empty() && count(2) > 0) {
        return authError(request, http::Status::unprocessable_entity, "mfa_factor_name_conflict",
                         "A factor with the friendly name \"" + friendlyName + "\" for this user already exists");
    }
    // Nine pending setups allow a tenth; ten refuse the next.
    if (count(1) >= 10) {
        return authError(request, http::Status::unprocessable_entity, "too_many_enrolled_mfa_factors",
                         "Maximum number of unverified factors reached, unenroll to create new factors");
    }

    // Twenty bytes become 32 base32 characters for the app and 40 hex characters for the table.
    const std::string secret = randomBytes(20);
    const std::string base32 = base32Encode(secret);
    const std::string email = textOf(database->query("SELECT email FROM auth_users WHERE id = ?", {userId}).at(0).at(0));
    const std::string uri = totpUri(issuer, email, base32);
    // Made before the INSERT, so a failed QR code leaves no factor behind.
    const auto svg = qrCodeSvg(uri);
    if (!svg) return authError(request, http::Status::internal_server_error, "unexpected_failure", "QR code could not be made");
    const std::string factorId = randomUuid();
    // The status is left to the column's default. The secret is kept as hex because verifyFactor
    // reads it back with hexDecode.
    database->execute("INSERT INTO auth_factors (id, user_id, friendly_name, secret) VALUES (?, ?, ?, ?)",
                      {factorId, userId, friendlyName.empty() ? db::Value(nullptr) : db::Value(friendlyName), hexEncode(secret)});
    transaction.commit();
    return authJson(request, http::Status::ok,
                    {{"id", factorId},
                     {"type", "totp"},
                     {"friendly_name", friendlyName},
                     {"totp", {{"qr_code", *svg}, {"secret", base32}, {"uri", uri}}}});
}

http::Response AuthService::challengeFactor(const http::Request& request, const std::string& factorId) {
    const auto caller = authenticate(request);
    if (!factorPerUser_.allow(caller.session.userId)) return rateLimited(request);
    // open asks without counting; failures are counted in countFactorFailure. Asking here as well
    // keeps a user whose window has closed from getting a fresh challenge.
    if (!codeFailuresPerFactor_.open(factorId) || !codeFailuresPerAccountDaily_.open(caller.session.userId)) {
        return tooManyCodes(request);
    }
    auto database = pool_.lease();
    dropStaleFactors(*database, caller.session.userId);
    const auto factor = database->query("SELECT id FROM auth_factors WHERE id = ? AND user_id = ?", {factorId, caller.session.userId});
    if (factor.empty()) return factorNotFound(request);
    const std::string challengeId = randomUuid();
    const std::int64_t expiresAt = unixNow() + challengeSeconds;
    database->execute("INSERT INTO auth_challenges (id, factor_id, expires_at) VALUES (?, ?, ?)", {challengeId, factorId, expiresAt});
    return authJson(request, http::Status::ok, {{"id", challengeId}, {"type", "totp"}, {"expires_at", expiresAt}});
}

// Checks a code against a challenge of the same factor and, when it matches, raises the caller's
// existing session to aal2 instead of opening another one.
http::Response AuthService::verifyFactor(const http::Request& request, const std::string& factorId) {
    const auto caller = authenticate(request);
    if (!factorPerUser_.allow(caller.session.userId)) return rateLimited(request);
    const auto body = bodyObject(request);
    if (!body) return authError(request, http::Status::bad_request, "bad_json", "Could not parse request body as JSON");
    const std::string challengeId = stringField(*body, "challenge_id");
    const std::string code = stringField(*body, "code");
    if (!codeFailuresPerFactor_.open(factorId) || !codeFailuresPerAccountDaily_.open(caller.session.userId)) {
        return tooManyCodes(request);
    }

    auto database = pool_.lease();
    db::Transaction transaction(*database);
    dropStaleFactors(*database, caller.session.userId);
    // Failures are counted only after this lookup has found the factor for the caller, so another
    // user's attempts do not use up its window.
    const auto factor = database->query("SELECT secret, last_used_step FROM auth_factors WHERE id = ? AND user_id = ?",
                                        {factorId, caller.session.userId});
    if (factor.empty()) return factorNotFound(request);
    // Matching on factor_id stops a challenge made for one factor from being answered with
    // another.
    const auto challenge = database->query("SELECT expires_at, verified_at FROM auth_challenges WHERE id = ? AND factor_id = ?",
                                           {challengeId, factorId});
    if (challenge.empty()) return authError(request, http::Status::not_found, "mfa_challenge_not_found", "Challenge not found");
    // A challenge is finished once verified_at is set or its expiry has passed. A missing expiry
    // reads as 0 and counts as past.
    if (integerOf(challenge[0][1]) || integerOf(challenge[0][0]).value_or(0) < unixNow()) {
        return authError(request, http::Status::unprocessable_entity, "mfa_challenge_expired",
                         "MFA challenge " + challengeId + " has expired, verify against another challenge or create a new challenge.");
    }
    const auto secret = hexDecode(textOf(factor[0][0]));
    // An undecodable secret and a code that does not match both become -1, which the next check
    // refuses.
    const std::int64_t matched = secret ? matchTotp(*secret, code, unixNow()).value_or(-1) : -1;
    // A code is good once: a step already used (or an earlier one) is refused.
    if (matched < 0 || matched <= integerOf(factor[0][1]).value_or(-1)) {
        // The commit must follow even though the answer is an error: countFactorFailure may have
        // expired the open challenges, and that has to last.
        countFactorFailure(*database, caller.session.userId, factorId);
        transaction.commit();
        return authError(request, http::Status::unprocessable_entity, "mfa_verification_failed", "Invalid TOTP code entered");
    }

    const std::int64_t now = unixNow();
    // The first accepted code turns the setup into a verified factor. Saving the step enforces
    // single use: after step 500, another match on 500 is refused and 501 passes.
    database->execute("UPDATE auth_factors SET status = 'verified', last_used_step = ?, updated_at = ? WHERE id = ?",
                      {matched, db::nowText(), factorId});
    database->execute("UPDATE auth_challenges SET verified_at = ? WHERE id = ?", {now, challengeId});
    // Works on a copy of the caller's session: the id stays and the new method is appended, so the
    // earlier sign-in method remains in amr.
    Session session = caller.session;
    session.aal = "aal2";
    session.amr.push_back({{"method", "totp"}, {"timestamp", now}});
    database->execute("UPDATE auth_sessions SET aal = ?, amr = ?, updated_at = ? WHERE id = ?",
                      {session.aal, session.amr.dump(), db::nowText(), session.id});
    // Made inside the transaction, so the aal2 row, the spent challenge and the refresh token are
    // stored together before tokens are issued.
    const std::string refreshToken = newRefreshToken(*database, session);
    transaction.commit();
    return authJson(request, http::Status::ok, issueTokens(*database, session, refreshToken));
}

http::Response AuthService::removeFactor(const http::Request& request, const std::string& factorId) {
    const auto caller = authenticate(request);
    auto database = pool_.lease();
    const auto factor = database->query("SELECT status FROM auth_factors WHERE id = ? AND user_id = ?", {factorId, caller.session.userId});
    if (factor.empty()) return factorNotFound(request);
    // An unverified setup may be dropped at aal1. Removing a verified factor needs aal2, or a
    // password alone could switch the second factor off.
    if (textOf(factor[0][0]) == "verified" && caller.session.aal != "aal2") {
        return authError(request, http::Status::forbidden, "insufficient_aal", "AAL2 required to unenroll verified factor");
    }
    database->execute("DELETE FROM auth_factors WHERE id = ?", {factorId});
    return authJson(request, http::Status::ok, {{"id", factorId}});
}

// Deletes the user's unverified factors older than the setup time; verified ones do not match.
// With a window of 300 seconds the limit is 900, so at time 10000 those created before 9100 go.
void AuthService::dropStaleFactors(db::Database& database, const std::string& userId) const {
    const auto setupSeconds = config_.rateWindow.count() * unverifiedFactorWindows;
    database.execute("DELETE FROM auth_factors WHERE user_id = ? AND status = 'unverified' AND created_at < ?",
                     {userId, isoTime(unixNow() - setupSeconds)});
}

// Counts one wrong code against the account's long window and the factor's short one. The caller
// must commit afterwards, because the UPDATE below runs in its transaction.
void AuthService::countFactorFailure(db::Database& database, const std::string& userId, const std::string& factorId) {
    codeFailuresPerAccountDaily_.allow(userId);
    codeFailuresPerFactor_.allow(factorId);
    // While the factor has tries left its challenges stay usable. Once the window closes, their
    // expiry becomes 0, which verifyFactor treats as expired at any current time.
    if (codeFailuresPerFactor_.open(factorId)) return;
    // Guessing goes on no further with these challenges: a new one waits for the window to end.
    database.execute("UPDATE auth_challenges SET expires_at = 0 WHERE factor_id = ? AND verified_at IS NULL", {factorId});
}

}  // namespace pradelo::server::auth
