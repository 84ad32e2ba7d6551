// Sessions and the tokens that carry them, and who is calling.
#include "auth/auth_responses.hpp"
#include "auth/auth_service.hpp"
#include "auth/crypto.hpp"
#include "auth/jwt.hpp"
#include "http/api_error.hpp"
#include "common/json_text.hpp"

namespace pradelo::server::auth {

// Reads the session row itself with no cache in between, so the caller's own database handle
// decides what is seen. No row means the session does not exist, which cachedSession passes on and
// both token checks turn into a refusal.
std::optional<AuthService::Session> AuthService::liveSession(db::Database& database, const std::string& sessionId) {
    const auto rows = database.query("SELECT id, user_id, aal, amr FROM auth_sessions WHERE id = ?", {sessionId});
    if (rows.empty()) return std::nullopt;
    Json amr = common::parseJson(textOf(rows[0][3]));
    // Stored amr text that does not parse to an array becomes an empty one, so issueTokens can put
    // session.amr into the claims as a list.
    return Session{textOf(rows[0][0]), textOf(rows[0][1]), textOf(rows[0][2]), amr.is_array() ? amr : Json::array()};
}

// Looks the session up for authenticate and resolveCaller, with liveSession as the loader. The
// lease is local to the lambda, so it is held only while the row is read.
std::optional<AuthService::Session> AuthService::cachedSession(const std::string& sessionId) {
    return sessions_.find(sessionId, [&]() -> std::optional<Session> {
        auto database = pool_.lease();
        return liveSession(*database, sessionId);
    });
}

AuthService::Session AuthService::createSession(db::Database& database, const std::string& userId, const std::string& method) {
    // A new session starts at aal1 with one amr entry naming the sign-in method. For method
    // "password" at time 1000, amr is [{"method":"password","timestamp":1000}]. The same values go
    // into the row and the returned Session, so the caller can issue tokens without reading it
    // back.
    Session session{randomUuid(), userId, "aal1", Json::array({{{"method", method}, {"timestamp", unixNow()}}})};
    database.execute("INSERT INTO auth_sessions (id, user_id, aal, amr) VALUES (?, ?, ?, ?)",
                     {session.id, userId, session.aal, session.amr.dump()});
    return session;
}

std::string AuthService::newRefreshToken(db::Database& database, const Session& session) {
    // Only the digest goes into the table, so the returned text is the sole copy; the caller has
    // to hand it to the client, usually through issueTokens. A token presented later has to be
    // hashed the same way to find its row.
    const std::string token = randomToken(32);
    database.execute("INSERT INTO auth_refresh_tokens (token_hash, session_id, user_id) VALUES (?, ?, ?)",
                     {tokenDigest(token), session.id, session.userId});
    return token;
}

// Builds the sign-in answer around a refresh token the caller already has; nothing is inserted
// here. The access token names the session by id, which is what lets authenticate and
// resolveCaller tie it back to a row.
Json AuthService::issueTokens(db::Database& database, const Session& session, const std::string& refreshToken) {
    const std::int64_t now = unixNow();
    // Used for both the exp claim and expires_at so the two agree: with now at 1000 and a lifetime
    // of 3600, both say 4600.
    const std::int64_t expiresAt = now + config_.accessTokenSeconds;
    Json user = userJson(database, session.userId);
    const Json claims = {{"iss", config_.publicOrigin + "/auth/v1"},
                         {"sub", session.userId},
                         {"aud", "authenticated"},
                         {"exp", expiresAt},
                         {"iat", now},
                         {"email", user.value("email", "")},
                         {"phone", ""},
                         {"app_metadata", user["app_metadata"]},
                         {"user_metadata", user["user_metadata"]},
                         {"role", "authenticated"},
                         {"aal", session.aal},
                         {"amr", session.amr},
                         {"session_id", session.id},
                         {"is_anonymous", false}};
    // The claims hold copies of the e-mail and metadata, so the user object can be moved into the
    // answer here.
    return {{"access_token", signToken(claims, config_.jwtSecret)},
            {"token_type", "bearer"},
            {"expires_in", config_.accessTokenSeconds},
            {"expires_at", expiresAt},
            {"refresh_token", refreshToken},
            {"user", std::move(user)}};
}

Json AuthService::userJson(db::Database& database, const std::string& userId) {
    const auto rows = database.query(
        "SELECT id, email, email_confirmed_at, confirmation_sent_at, recovery_sent_at, last_sign_in_at, user_metadata, "
        "created_at, updated_at FROM auth_users WHERE id = ?",
        {userId});
    // An unknown user gives an empty object rather than null: issueTokens calls value() on the
    // result, which nlohmann::json allows only on objects.
    if (rows.empty()) return Json::object();
    const auto& row = rows[0];
    Json metadata = common::parseJson(textOf(row[6]));
    // Missing or malformed metadata is replaced by {}, so clients and the token's user_metadata
    // claim get an object.
    if (!metadata.is_object()) metadata = Json::object();
    const std::string email = textOf(row[1]);
    const bool confirmed = !textOf(row[2]).empty();
    Json factors = Json::array();
    // The id breaks ties between factors created at the same time, which keeps their order stable
    // from one answer to the next.
    for (const auto& factor : database.query("SELECT id, friendly_name, factor_type, status, created_at, updated_at FROM auth_factors "
                                             "WHERE user_id = ? ORDER BY created_at, id",
                                             {userId})) {
        factors.push_back({{"id", textOf(factor[0])}, {"friendly_name", textOrNull(factor[1])}, {"factor_type", textOf(factor[2])},
                           {"status", textOf(factor[3])}, {"created_at", textOf(factor[4])}, {"updated_at", textOf(factor[5])}});
    }
    Json user = {{"id", userId},
                 {"aud", "authenticated"},
                 {"role", "authenticated"},
                 {"email", email},
                 {"email_confirmed_at", textOrNull(row[2])},
                 {"phone", ""},
                 {"confirmation_sent_at", textOrNull(row[3])},
                 {"recovery_sent_at", textOrNull(row[4])},
                 {"confirmed_at", textOrNull(row[2])},
                 {"last_sign_in_at", textOrNull(row[5])},
                 {"app_metadata", {{"provider", "email"}, {"providers", {"email"}}}},
                 {"user_metadata", metadata},
                 {"identities",
                  {{{"identity_id", userId},
                    {"id", userId},
                    {"user_id", userId},
                    {"identity_data", {{"email", email}, {"email_verified", confirmed}, {"phone_verified", false}, {"sub", userId}}},
                    {"provider", "email"},
                    {"last_sign_in_at", textOrNull(row[5])},
                    {"created_at", textOf(row[7])},
                    {"updated_at", textOf(row[8])},
                    {"email", email}}}},
                 {"created_at", textOf(row[7])},
                 {"updated_at", textOf(row[8])},
                 {"is_anonymous", false}};
    // The key is left out altogether when the account has no factors, instead of being sent as an
    // empty list.
    if (!factors.empty()) user["factors"] = std::move(factors);
    return user;
}

AuthService::Authenticated AuthService::authenticate(const http::Request& request) {
    const std::string token = bearerToken(request);
    // The public key may arrive as the bearer token, but it names no user, so it counts as not
    // signed in. resolveCaller accepts the same case as an anonymous caller.
    if (token.empty() || token == config_.publicKey) {
        throw http::ApiError(http::Status::unauthorized, "no_authorization", "This endpoint requires a valid Bearer token");
    }
    auto verified = verifyToken(token, config_.jwtSecret, unixNow());
    if (verified.check == TokenCheck::expired) {
        throw http::ApiError(http::Status::forbidden, "bad_jwt",
                             "invalid JWT: unable to parse or verify signature, token has invalid claims: token is expired");
    }
    // The check result is tested first, so claims are read only from a verified token. Both ids
    // must be strings because the get<std::string>() calls below throw on any other JSON type.
    if (verified.check != TokenCheck::valid || !verified.claims.value("sub", Json()).is_string() ||
        !verified.claims.value("session_id", Json()).is_string()) {
        throw http::ApiError(http::Status::forbidden, "bad_jwt", "invalid JWT: unable to parse or verify signature");
    }
    // A good signature is not enough: the session row must still exist and belong to the token's
    // subject. Deleting the row therefore ends its access tokens before their exp.
    auto session = cachedSession(verified.claims["session_id"].get<std::string>());
    if (!session || session->userId != verified.claims["sub"].get<std::string>()) {
        throw http::ApiError(http::Status::forbidden, "session_not_found", "Session from session_id claim in JWT does not exist");
    }
    return Authenticated{std::move(*session), std::move(verified.claims)};
}

CallerResult AuthService::resolveCaller(const http::Request& request) {
    const std::string token = bearerToken(request);
    // A default Caller has an empty userId, so signedIn() is false and the data services see an
    // anonymous request rather than a refusal.
    if (token.empty() || token == config_.publicKey) return {Caller{}, std::nullopt};
    // Refusals are returned, not thrown as in authenticate, and carry the WWW-Authenticate header
    // that tells a client its bearer token was rejected.
    const auto refuse = [&](std::string_view code, std::string_view message) {
        auto response = http::errorResponse(request, http::ApiError(http::Status::unauthorized, std::string(code), std::string(message)));
        response.set(http::beast_http::field::www_authenticate, "Bearer error=\"invalid_token\"");
        return CallerResult{std::nullopt, std::move(response)};
    };
    const auto verified = verifyToken(token, config_.jwtSecret, unixNow());
    if (verified.check == TokenCheck::expired) return refuse("PGRST303", "JWT expired");
    // The audience must be the value issueTokens writes.
    if (verified.check != TokenCheck::valid || verified.claims.value("aud", "") != "authenticated" ||
        !verified.claims.value("sub", Json()).is_string() || !verified.claims.value("session_id", Json()).is_string()) {
        return refuse("PGRST301", "invalid JWT");
    }
    const auto session = cachedSession(verified.claims["session_id"].get<std::string>());
    if (!session || session->userId != verified.claims["sub"].get<std::string>()) {
        return refuse("PGRST301", "invalid JWT: the session has ended");
    }
    // The user and session ids come from the stored session, while the e-mail and assurance level
    // come from the token's claims; a token without an aal claim counts as aal1.
    return {Caller{session->userId, verified.claims.value("email", ""), session->id, verified.claims.value("aal", "aal1")},
            std::nullopt};
}

}  // namespace pradelo::server::auth
