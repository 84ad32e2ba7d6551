#pragma once
// The accounts service under /auth/v1, shaped as the official JavaScript client reads it:
// sign-up and confirmation links, password and refresh-token grants, the user, password
// recovery, sign-out and TOTP second factors. Also tells the other services who is calling.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "auth/background_queue.hpp"
#include "auth/caller.hpp"
#include "auth/mailer.hpp"
#include "auth/password_hash.hpp"
#include "auth/rate_limiter.hpp"
#include "db/identity_cache.hpp"
#include "db/pool.hpp"
#include "http/message.hpp"

namespace pradelo::server::auth {

struct AuthConfig {
    std::string jwtSecret;
    std::string publicKey;
    std::string publicOrigin;               // links in e-mails point here
    std::vector<std::string> redirectAllow;  // accepted return addresses besides publicOrigin
    int accessTokenSeconds = 3600;
    std::chrono::seconds rateWindow{300};
    int refreshGraceSeconds = 10;            // an old refresh token still works this long (tabs racing)
};

// What a request's credentials say: a caller, or the answer to give instead.
struct CallerResult {
    std::optional<Caller> caller;
    std::optional<http::Response> refusal;
};

class AuthService {
public:
    AuthService(AuthConfig config, db::Pool& pool, Mailer mailer);

    // Paths under /auth/v1; a refusal thrown on the way (http::ApiError) is answered in the
    // accounts service's error shape.
    http::Response handle(const http::Request& request);

    // The public key check every API route makes; the refusal to answer when it fails.
    std::optional<http::Response> checkApiKey(const http::Request& request) const;
    // For the data services: the bearer token's caller (anonymous for the public key or
    // no token), or a 401 in their error shape.
    CallerResult resolveCaller(const http::Request& request);

private:
    http::Response route(const http::Request& request);

    struct Session {
        std::string id;
        std::string userId;
        std::string aal;
        nlohmann::json amr;
    };
    struct Authenticated {
        Session session;
        nlohmann::json claims;
    };

    http::Response signUp(const http::Request& request);
    http::Response passwordGrant(const http::Request& request);
    http::Response refreshGrant(const http::Request& request);
    http::Response verifyLink(const http::Request& request);
    http::Response verifyPost(const http::Request& request);
    http::Response getUser(const http::Request& request);
    http::Response updateUser(const http::Request& request);
    http::Response recover(const http::Request& request);
    http::Response logout(const http::Request& request);
    http::Response enrolFactor(const http::Request& request);
    http::Response challengeFactor(const http::Request& request, const std::string& factorId);
    http::Response verifyFactor(const http::Request& request, const std::string& factorId);
    http::Response removeFactor(const http::Request& request, const std::string& factorId);

    // The bearer token's session, or the refusal in this service's error shape.
    // The bearer token's live session, or http::ApiError in the accounts service's terms.
    Authenticated authenticate(const http::Request& request);
    std::optional<Session> liveSession(db::Database& database, const std::string& sessionId);
    // The same, kept between requests until an identity table changes (a connection is
    // leased only when it must be read).
    std::optional<Session> cachedSession(const std::string& sessionId);

    Session createSession(db::Database& database, const std::string& userId, const std::string& method);
    nlohmann::json issueTokens(db::Database& database, const Session& session, const std::string& refreshToken);
    std::string newRefreshToken(db::Database& database, const Session& session);
    nlohmann::json userJson(db::Database& database, const std::string& userId);

    std::optional<std::pair<Session, std::string>> redeemLink(db::Database& database, const std::string& token,
                                                             const std::string& kind);
    bool sendLink(db::Database& database, const std::string& userId, const std::string& email, const std::string& kind,
                  const std::string& redirectTo);
    std::string safeRedirect(const std::string& requested) const;
    // Removes the account's factors left unverified for longer than a setup takes.
    void dropStaleFactors(db::Database& database, const std::string& userId) const;
    // Counts a wrong code; at the factor's limit its open challenges stop counting.
    void countFactorFailure(db::Database& database, const std::string& userId, const std::string& factorId);

    AuthConfig config_;
    db::Pool& pool_;
    db::IdentityCache<Session> sessions_;
    Mailer mailer_;
    HashGate hashGate_{1, 2};
    RateLimiter signInPerAddress_;
    RateLimiter signInFailuresPerAccount_;
    RateLimiter signUpPerAddress_;
    RateLimiter mailPerAccount_;
    RateLimiter mailPerAddress_;
    RateLimiter verifyPerAddress_;
    RateLimiter factorPerUser_;
    RateLimiter codeFailuresPerFactor_;
    RateLimiter codeFailuresPerAccountDaily_;
    // Last: its destructor runs the jobs still waiting, which use the members above.
    BackgroundQueue mailQueue_;
};

std::int64_t unixNow();
std::string isoTime(std::int64_t unixSeconds);
std::string isoNow();  // with milliseconds

}  // namespace pradelo::server::auth
