/*
 * Answers the account requests under /auth/v1. A request enters through handle, and route checks
 * the API key, except for links opened from e-mails, before choosing a handler by path and method.
 * Password sign-in and redeemed links write a session and its refresh token in one transaction and
 * issue tokens after the commit; refreshGrant does the same with a new refresh token for an
 * existing session. Handlers return refusals as responses, and an ApiError thrown on the way
 * becomes one in handle. Rate windows count by address, account or user, and on PostgreSQL they
 * are shared between processes.
 */
#include "auth/auth_service.hpp"

#include "auth/auth_responses.hpp"
#include "auth/crypto.hpp"
#include "auth/jwt.hpp"
#include "auth/password_policy.hpp"
#include "db/clock.hpp"
#include "http/api_error.hpp"
#include "common/json_text.hpp"
#include "log.hpp"

namespace pradelo::server::auth {

namespace {

// sendLink adds these lifetimes to the current time. The e-mail texts there state 24 hours and 1
// hour in words, so a change here needs the same change in the text.
constexpr std::int64_t signupLinkSeconds = 24 * 3600;
constexpr std::int64_t recoveryLinkSeconds = 3600;

// The refusal goes out twice: as the ordinary error text and, with its reasons, in a nested
// weak_password object.
http::Response weakPassword(const http::Request& request, const PasswordRefusal& refusal) {
    return authError(request, http::Status::unprocessable_entity, "weak_password", refusal.message,
                     {{"weak_password", {{"reasons", refusal.reasons}, {"message", refusal.message}}}});
}

// The link types the client sends, as the kinds links are stored under; empty when unknown.
std::string linkKind(const std::string& type) {
    if (type == "recovery") return "recovery";
    // sendLink's callers store just "signup" and "recovery", so "email" is an alias here. An empty
    // kind makes redeemLink give up before it queries.
    return type == "signup" || type == "email" ? "signup" : "";
}

http::Response badJson(const http::Request& request) {
    return authError(request, http::Status::bad_request, "bad_json", "Could not parse request body as JSON");
}

// Data that is missing or not an object becomes an empty object instead of an error, so what is
// stored at sign-up is an object in either case.
Json signUpMetadata(const Json& body) {
    const auto data = body.find("data");
    return data != body.end() && data->is_object() ? *data : Json::object();
}

http::Response invalidEmail(const http::Request& request) {
    return authError(request, http::Status::bad_request, "validation_failed", "Unable to validate email address: invalid format");
}

}  // namespace

// Wrong passwords count by e-mail address and wrong codes by factor and by account, so guesses
// spread over many network addresses still meet a limit. The daily window matters because five
// failures per factor in each of 288 windows would add up to 1440 a day; it stops the account at
// 20.
AuthService::AuthService(AuthConfig config, db::Pool& pool, Mailer mailer)
    : config_(std::move(config)),
      pool_(pool),
      mailer_(std::move(mailer)),
      signInPerAddress_(30, config_.rateWindow),
      signInFailuresPerAccount_(10, config_.rateWindow),
      signUpPerAddress_(30, config_.rateWindow),
      mailPerAccount_(3, config_.rateWindow),
      mailPerAddress_(30, config_.rateWindow),
      verifyPerAddress_(30, config_.rateWindow),
      factorPerUser_(20, config_.rateWindow),
      codeFailuresPerFactor_(5, config_.rateWindow),
      // A day at the default five-minute window.
      codeFailuresPerAccountDaily_(20, config_.rateWindow * 288) {
    // Several processes on one PostgreSQL database count every attempt together.
    if (pool_.kind() != db::Kind::postgres) return;
    // One store serves all the limiters, and the name given to each keeps its counts apart from
    // the others. Processes share a count by using the same name, so a renamed window starts
    // afresh.
    const auto store = std::make_shared<db::SharedWindows>(pool_);
    signInPerAddress_.share(store, "sign-in-address");
    signInFailuresPerAccount_.share(store, "sign-in-failures-account");
    signUpPerAddress_.share(store, "sign-up-address");
    mailPerAccount_.share(store, "mail-account");
    mailPerAddress_.share(store, "mail-address");
    verifyPerAddress_.share(store, "verify-address");
    factorPerUser_.share(store, "factor-user");
    codeFailuresPerFactor_.share(store, "code-failures-factor");
    codeFailuresPerAccountDaily_.share(store, "code-failures-account-daily");
}

// Returns nothing when the key is right and a finished 401 otherwise. That answer is built by
// errorResponse, not authError like the refusals of the handlers.
std::optional<http::Response> AuthService::checkApiKey(const http::Request& request) const {
    std::string key = http::headerValue(request, "apikey");
    // The query parameter is a fallback: a header that is present wins, even when its key is
    // wrong.
    if (key.empty()) key = http::queryParameter(request, "apikey").value_or("");
    if (key.empty()) {
        return http::errorResponse(request, http::ApiError(http::Status::unauthorized, {}, "No API key found in request", {},
                                                           "No `apikey` request header or url param was found."));
    }
    // An ordinary comparison stops at the first difference, and its timing would show how much of
    // a guessed key was right.
    if (!constantTimeEquals(key, config_.publicKey)) {
        return http::errorResponse(request, http::ApiError(http::Status::unauthorized, {}, "Invalid API key", {},
                                                           "Double check your Supabase `anon` or `service_role` API key."));
    }
    return std::nullopt;
}

// Lets the handlers and their helpers refuse by throwing an ApiError. Other exceptions, such as
// the StorageError that signUp rethrows, go on to the caller.
http::Response AuthService::handle(const http::Request& request) {
    try {
        return route(request);
    } catch (const http::ApiError& refusal) {
        return authError(request, refusal);
    }
}

http::Response AuthService::route(const http::Request& request) {
    using Verb = http::beast_http::verb;
    // Callers must pass only paths under /auth/v1: the prefix is cut off by its length, without
    // comparing it. "/auth/v1/token" becomes "/token".
    const std::string_view path = http::pathOf(request).substr(std::string_view("/auth/v1").size());
    const Verb method = request.method();

    // The links in e-mails are opened by a browser, without the key.
    if (path == "/verify" && method == Verb::get) return verifyLink(request);
    // Everything below needs the key, /health included. A new route that must work without it
    // belongs above this line.
    if (auto refusal = checkApiKey(request)) return *refusal;

    if (path == "/signup" && method == Verb::post) return signUp(request);
    if (path == "/token" && method == Verb::post) {
        // The grant type is read from the query string; the credentials come in the body.
        const auto grant = http::queryParameter(request, "grant_type").value_or("");
        if (grant == "password") return passwordGrant(request);
        if (grant == "refresh_token") return refreshGrant(request);
        return authError(request, http::Status::bad_request, "validation_failed", "unsupported_grant_type");
    }
    if (path == "/verify" && method == Verb::post) return verifyPost(request);
    if (path == "/user" && method == Verb::get) return getUser(request);
    if (path == "/user" && method == Verb::put) return updateUser(request);
    if (path == "/recover" && method == Verb::post) return recover(request);
    if (path == "/logout" && method == Verb::post) return logout(request);
    if (path == "/health" && method == Verb::get) return authJson(request, http::Status::ok, {{"name", "pradelo-auth"}});
    if (path == "/factors" && method == Verb::post) return enrolFactor(request);
    if (path.starts_with("/factors/")) {
        // "/factors/abc/verify" gives the id "abc" and the action "/verify"; "/factors/abc" gives
        // an empty action, which DELETE expects. A trailing slash gives the action "/", which
        // matches nothing and ends in the 404 below.
        const std::string_view rest = path.substr(std::string_view("/factors/").size());
        const auto slash = rest.find('/');
        const std::string factorId(rest.substr(0, slash));
        const std::string_view action = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
        if (action.empty() && method == Verb::delete_) return removeFactor(request, factorId);
        if (action == "/challenge" && method == Verb::post) return challengeFactor(request, factorId);
        if (action == "/verify" && method == Verb::post) return verifyFactor(request, factorId);
    }
    // A known path with the wrong method ends here too, as 404 and not 405.
    return authError(request, http::Status::not_found, "not_found", "Not found");
}

// Has three outcomes after validation: a confirmed address gets an imitation answer, an
// unconfirmed one has its sign-up replaced, and an unknown one gets a new row. The last two send a
// confirmation link, and none of them opens a session.
http::Response AuthService::signUp(const http::Request& request) {
    if (!signUpPerAddress_.allow(peerOf(request))) return rateLimited(request);
    const auto body = bodyObject(request);
    if (!body) return badJson(request);
    const std::string email = normalisedEmail(stringField(*body, "email"));
    const std::string password = stringField(*body, "password");
    if (email.empty()) return invalidEmail(request);
    if (password.empty()) return authError(request, http::Status::unprocessable_entity, "validation_failed", "Signup requires a valid password");
    // The password is judged before the account is looked up, so a weak one is refused alike
    // whether or not the address is registered.
    if (const auto refusal = checkPassword(password)) return weakPassword(request, *refusal);
    const std::string redirectTo = safeRedirect(http::queryParameter(request, "redirect_to").value_or(""));

    auto database = pool_.lease();
    const auto existing = database->query("SELECT id, email_confirmed_at FROM auth_users WHERE email = ?", {email});
    if (!existing.empty()) {
        const std::string userId = textOf(existing[0][0]);
        if (!textOf(existing[0][1]).empty()) {
            // An account that already exists answers like a new one without identities and
            // sends nothing: the answer tells the screen, not a stranger, what to do next. The
            // hash a new account would cost is spent too, so the time taken tells nothing either.
            if (!hashGate_.verify(decoyHash(), password)) return rateLimited(request);
            const std::string now = db::nowText();
            // The id is random on each call, not the account's own, and the times are the present,
            // so nothing from the stored row goes out.
            return authJson(request, http::Status::ok,
                            {{"id", randomUuid()}, {"aud", "authenticated"}, {"role", "authenticated"}, {"email", email},
                             {"phone", ""}, {"confirmation_sent_at", now}, {"app_metadata", {{"provider", "email"}, {"providers", {"email"}}}},
                             {"user_metadata", Json::object()}, {"identities", Json::array()}, {"created_at", now},
                             {"updated_at", now}, {"is_anonymous", false}});
        }
        // Nobody has proven this address yet: the newest sign-up's password and data replace the
        // earlier ones and the links sent before stop working, so whoever signed up first with
        // someone else's address cannot wait for them to confirm it and then sign in.
        if (!mailPerAccount_.allow(userId)) return rateLimited(request);
        // Hashing is slow on purpose, so it is done before the transaction opens. An empty result
        // means the gate gave no hash, which is answered as a rate limit.
        const auto hash = hashGate_.hash(password);
        if (!hash) return rateLimited(request);
        db::Transaction transaction(*database);
        // The address may have been confirmed since the SELECT, for instance during the hashing.
        // Repeating the condition in the UPDATE protects the confirmed account's password, and
        // RETURNING yields no row in that case.
        const bool replaced = !database->query("UPDATE auth_users SET password_hash = ?, user_metadata = ?, updated_at = ? "
                                               "WHERE id = ? AND email_confirmed_at IS NULL RETURNING id",
                                               {*hash, signUpMetadata(*body).dump(), db::nowText(), userId})
                                    .empty();
        if (!replaced) return authError(request, http::Status::unprocessable_entity, "user_already_exists", "User already registered");
        // Must come before sendLink stores the new token, or that one would be marked used as
        // well.
        database->execute("UPDATE auth_one_time_tokens SET used_at = ? WHERE user_id = ? AND kind = 'signup' AND used_at IS NULL",
                          {unixNow(), userId});
        database->execute("DELETE FROM auth_sessions WHERE user_id = ?", {userId});
        transaction.commit();
        // Runs after the commit. If the mail fails, the new password and data stay, and signing up
        // again takes this same path with a fresh link.
        if (!sendLink(*database, userId, email, "signup", redirectTo)) {
            return authError(request, http::Status::internal_server_error, "unexpected_failure", "Error sending confirmation email");
        }
        return authJson(request, http::Status::ok, userJson(*database, userId));
    }

    // No row existed at the lookup. The INSERT decides in the end, because another request may
    // have taken the address meanwhile.
    const auto hash = hashGate_.hash(password);
    if (!hash) return rateLimited(request);
    const std::string userId = randomUuid();
    try {
        database->execute("INSERT INTO auth_users (id, email, password_hash, user_metadata) VALUES (?, ?, ?, ?)",
                          {userId, email, *hash, signUpMetadata(*body).dump()});
    } catch (const db::StorageError&) {
        // A storage failure does not mean the address is taken, so it goes on to the caller. Catch
        // clauses are tried in order, which is why this one stands before the DatabaseError
        // clause.
        throw;
    } catch (const db::DatabaseError&) {
        // Two sign-ups of the same address at once: the other one won.
        return authError(request, http::Status::unprocessable_entity, "user_already_exists", "User already registered");
    }
    // The result is ignored because the id is new and has no earlier count. The mail still counts:
    // with three allowed, two remain in this window for repeated sign-ups or recoveries.
    mailPerAccount_.allow(userId);
    if (!sendLink(*database, userId, email, "signup", redirectTo)) {
        return authError(request, http::Status::internal_server_error, "unexpected_failure", "Error sending confirmation email");
    }
    return authJson(request, http::Status::ok, userJson(*database, userId));
}

// Signs in with e-mail and password. Only a confirmed account with the right password gets a
// session.
http::Response AuthService::passwordGrant(const http::Request& request) {
    const auto body = bodyObject(request);
    if (!body) return badJson(request);
    const std::string email = normalisedEmail(stringField(*body, "email"));
    const std::string password = stringField(*body, "password");
    // Each attempt counts against the network address. The account's window is merely asked here
    // and counted below on failure, so correct sign-ins do not use it up.
    if (!signInPerAddress_.allow(peerOf(request)) || !signInFailuresPerAccount_.open(email)) return rateLimited(request);
    if (email.empty() || password.empty()) {
        return authError(request, http::Status::bad_request, "invalid_credentials", "Invalid login credentials");
    }

    auto database = pool_.lease();
    const auto rows = database->query("SELECT id, password_hash, email_confirmed_at FROM auth_users WHERE email = ?", {email});
    // An unknown address is checked against a decoy hash, so it costs the same work as a wrong
    // password. The result has two levels: empty means the gate made no check, and false means the
    // password is wrong.
    const auto matches = hashGate_.verify(rows.empty() ? decoyHash() : textOf(rows[0][1]), password);
    if (!matches) return rateLimited(request);
    // Both cases get the same text, so the answer does not tell whether the address is registered.
    // Failures for unknown addresses are counted too, or the limit itself would give it away.
    if (rows.empty() || !*matches) {
        signInFailuresPerAccount_.allow(email);
        return authError(request, http::Status::bad_request, "invalid_credentials", "Invalid login credentials");
    }
    // Comes after the password check, so only someone who knows the password learns that the
    // account exists but is unconfirmed.
    if (textOf(rows[0][2]).empty()) return authError(request, http::Status::bad_request, "email_not_confirmed", "Email not confirmed");

    const std::string userId = textOf(rows[0][0]);
    // Session, refresh token and sign-in time are stored together; tokens are issued once the
    // commit has succeeded.
    db::Transaction transaction(*database);
    const Session session = createSession(*database, userId, "password");
    const std::string refreshToken = newRefreshToken(*database, session);
    database->execute("UPDATE auth_users SET last_sign_in_at = ? WHERE id = ?", {db::nowText(), userId});
    transaction.commit();
    return authJson(request, http::Status::ok, issueTokens(*database, session, refreshToken));
}

// Exchanges a refresh token for a new one on the same session and marks the old one revoked. A
// revoked token is accepted again for a short grace time; after that its use ends the session.
http::Response AuthService::refreshGrant(const http::Request& request) {
    const auto body = bodyObject(request);
    if (!body) return badJson(request);
    const std::string token = stringField(*body, "refresh_token");
    // An empty token, an unknown one and one whose session is no longer live all get this answer.
    const auto notFound = [&] {
        return authError(request, http::Status::bad_request, "refresh_token_not_found",
                         "Invalid Refresh Token: Refresh Token Not Found");
    };
    if (token.empty()) return notFound();

    auto database = pool_.lease();
    db::Transaction transaction(*database);
    // The table holds digests, so the token is hashed before the lookup and its plain text is not
    // needed in the database.
    const std::string digest = tokenDigest(token);
    const auto rows = database->query("SELECT session_id, revoked_at FROM auth_refresh_tokens WHERE token_hash = ?", {digest});
    if (rows.empty()) return notFound();
    const auto session = liveSession(*database, textOf(rows[0][0]));
    if (!session) return notFound();

    const std::int64_t now = unixNow();
    if (const auto revokedAt = integerOf(rows[0][1])) {
        // With a grace of 10 seconds, a token revoked at 1000 still works at 1010; at 1011 its use
        // ends the session.
        if (now - *revokedAt > config_.refreshGraceSeconds) {
            // An old token used again: someone else may hold it, so the whole session ends.
            database->execute("DELETE FROM auth_sessions WHERE id = ?", {session->id});
            // The request is refused, but the deletion must be kept, so the commit comes before
            // the error answer.
            transaction.commit();
            logLine("token de renovação reutilizado: sessão encerrada");
            return authError(request, http::Status::bad_request, "refresh_token_already_used", "Invalid Refresh Token: Already Used");
        }
        // Another tab refreshed with the same token a moment ago: this one gets its own.
    }
    const std::string fresh = newRefreshToken(*database, *session);
    // Only the first use sets revoked_at. If a repeat within the grace time set it again, each
    // reuse would extend the grace and the token could be kept alive without end.
    if (!integerOf(rows[0][1])) {
        database->execute("UPDATE auth_refresh_tokens SET revoked_at = ?, replaced_by = ? WHERE token_hash = ?",
                          {now, tokenDigest(fresh), digest});
    }
    database->execute("UPDATE auth_sessions SET updated_at = ? WHERE id = ?", {db::nowText(), session->id});
    transaction.commit();
    return authJson(request, http::Status::ok, issueTokens(*database, *session, fresh));
}

// Redeems a link opened in a browser and hands the result to the web app as a redirect. Tokens and
// errors travel in the URL fragment, which browsers do not send to the server of the target page.
http::Response AuthService::verifyLink(const http::Request& request) {
    const std::string type = http::queryParameter(request, "type").value_or("");
    const std::string token = http::queryParameter(request, "token").value_or("");
    std::string redirectTo = safeRedirect(http::queryParameter(request, "redirect_to").value_or(""));
    // The answer adds its own fragment, so an existing one is cut: "/app#old" becomes "/app".
    // Without a "#", find returns npos and the whole text stays.
    redirectTo = redirectTo.substr(0, redirectTo.find('#'));
    const auto redirect = [&](const std::string& fragment) {
        auto response = http::makeResponse(request, http::Status::see_other, "text/plain; charset=utf-8", "");
        response.set(http::beast_http::field::location, redirectTo + "#" + fragment);
        // The location may carry tokens and the requested URL holds the link's token, so neither
        // the response should be cached nor the URL passed on as a referrer.
        response.set(http::beast_http::field::cache_control, "no-store");
        response.set("Referrer-Policy", "no-referrer");
        return response;
    };
    const auto expired = [&] {
        return redirect("error=access_denied&error_code=otp_expired&error_description=Email+link+is+invalid+or+has+expired");
    };
    if (!verifyPerAddress_.allow(peerOf(request))) return rateLimited(request);
    const std::string kind = linkKind(type);
    auto database = pool_.lease();
    // An unknown type arrives as an empty kind and ends in the same redirect as a spent or expired
    // link.
    const auto redeemed = redeemLink(*database, token, kind);
    if (!redeemed) return expired();
    const Json tokens = issueTokens(*database, redeemed->first, redeemed->second);
    // The values go in unescaped, so tokens must keep to characters that are valid in a fragment.
    // The type is the stored kind: a link opened with "email" comes back as "signup".
    return redirect("access_token=" + tokens["access_token"].get<std::string>() +
                    "&expires_at=" + std::to_string(tokens["expires_at"].get<std::int64_t>()) +
                    "&expires_in=" + std::to_string(tokens["expires_in"].get<std::int64_t>()) +
                    "&refresh_token=" + redeemed->second + "&token_type=bearer&type=" + kind);
}

// Does the same as verifyLink for a client that posts the token itself: the tokens come back as
// JSON, and a failed link is a 403 instead of a redirect.
http::Response AuthService::verifyPost(const http::Request& request) {
    if (!verifyPerAddress_.allow(peerOf(request))) return rateLimited(request);
    const auto body = bodyObject(request);
    if (!body) return badJson(request);
    const std::string type = stringField(*body, "type");
    // Despite the field's name this must be the plain token from the link, because redeemLink
    // takes the digest itself.
    const std::string token = stringField(*body, "token_hash");
    const auto expired = [&] {
        return authError(request, http::Status::forbidden, "otp_expired", "Email link is invalid or has expired");
    };
    auto database = pool_.lease();
    const auto redeemed = redeemLink(*database, token, linkKind(type));
    if (!redeemed) return expired();
    return authJson(request, http::Status::ok, issueTokens(*database, redeemed->first, redeemed->second));
}

// A confirmation or recovery link used once: it spends every link of that kind the account
// was sent, confirms the address, and opens a session (with its refresh token).
std::optional<std::pair<AuthService::Session, std::string>> AuthService::redeemLink(db::Database& database, const std::string& token,
                                                                                    const std::string& kind) {
    // Stops unknown link types and missing tokens before a transaction is opened.
    if (kind.empty() || token.empty()) return std::nullopt;
    db::Transaction transaction(database);
    const auto rows = database.query(
        "SELECT user_id FROM auth_one_time_tokens WHERE token_hash = ? AND kind = ? AND used_at IS NULL AND expires_at >= ?",
        {tokenDigest(token), kind, unixNow()});
    if (rows.empty()) return std::nullopt;
    const std::string userId = textOf(rows[0][0]);
    // Asking twice for recovery leaves two open links; using either one spends both. Links used
    // earlier keep their original time.
    database.execute("UPDATE auth_one_time_tokens SET used_at = ? WHERE user_id = ? AND kind = ? AND used_at IS NULL",
                     {unixNow(), userId, kind});
    // Confirming proves the address: a session opened before it was proven is not the owner's.
    if (kind == "signup") database.execute("DELETE FROM auth_sessions WHERE user_id = ?", {userId});
    // COALESCE keeps the first confirmation time. A recovery link confirms the address as well,
    // since it too was sent to that mailbox.
    database.execute("UPDATE auth_users SET email_confirmed_at = COALESCE(email_confirmed_at, ?), last_sign_in_at = ?, "
                     "updated_at = ? WHERE id = ?",
                     {db::nowText(), db::nowText(), db::nowText(), userId});
    // Must follow the deletion above, which would otherwise remove this new session too. The
    // method recorded tells a recovery from an ordinary confirmation.
    Session session = createSession(database, userId, kind == "recovery" ? "recovery" : "otp");
    std::string refreshToken = newRefreshToken(database, session);
    transaction.commit();
    return std::pair{std::move(session), std::move(refreshToken)};
}

http::Response AuthService::getUser(const http::Request& request) {
    const auto caller = authenticate(request);
    auto database = pool_.lease();
    return authJson(request, http::Status::ok, userJson(*database, caller.session.userId));
}

// Changes the password, the metadata or both. The password part commits on its own before the
// metadata is touched, so a failure in the second part does not undo the first.
http::Response AuthService::updateUser(const http::Request& request) {
    const auto caller = authenticate(request);
    const auto body = bodyObject(request);
    if (!body) return badJson(request);
    // The mere presence of either key is refused, even with the current value, so a client is not
    // led to believe the address was changed.
    if (body->contains("email") || body->contains("phone")) {
        return authError(request, http::Status::unprocessable_entity, "validation_failed", "Changing the e-mail address is not supported");
    }
    auto database = pool_.lease();
    const std::string& userId = caller.session.userId;
    if (body->contains("password")) {
        const std::string password = stringField(*body, "password");
        if (const auto refused = checkPassword(password)) return weakPassword(request, *refused);
        const auto rows = database->query("SELECT password_hash FROM auth_users WHERE id = ?", {userId});
        if (rows.empty()) return authError(request, http::Status::not_found, "user_not_found", "User not found");
        // A password change passes the gate twice, once to compare with the old hash and once to
        // make the new one. Either step may be declined, and nothing has been written by then.
        const auto same = hashGate_.verify(textOf(rows[0][0]), password);
        if (!same) return rateLimited(request);
        if (*same) {
            return authError(request, http::Status::unprocessable_entity, "same_password",
                             "New password should be different from the old password.");
        }
        const auto hash = hashGate_.hash(password);
        if (!hash) return rateLimited(request);
        // A new password shuts out whoever knew the old one: every other session ends and
        // recovery links still unused stop working.
        db::Transaction transaction(*database);
        database->execute("UPDATE auth_users SET password_hash = ?, updated_at = ? WHERE id = ?", {*hash, db::nowText(), userId});
        // The caller's own session is left out, so the person who changes the password stays
        // signed in on this device.
        database->execute("DELETE FROM auth_sessions WHERE user_id = ? AND id <> ?", {userId, caller.session.id});
        database->execute("UPDATE auth_one_time_tokens SET used_at = ? WHERE user_id = ? AND kind = 'recovery' AND used_at IS NULL",
                          {unixNow(), userId});
        transaction.commit();
    }
    if (body->contains("data") && (*body)["data"].is_object()) {
        const auto rows = database->query("SELECT user_metadata FROM auth_users WHERE id = ?", {userId});
        // A missing row or stored text that is not an object counts as empty metadata, because
        // update needs an object to merge into.
        Json metadata = rows.empty() ? Json::object() : common::parseJson(textOf(rows[0][0]));
        if (!metadata.is_object()) metadata = Json::object();
        // Merges the top level only: a=1, b=2 updated with b=3 gives a=1, b=3. A nested object is
        // replaced whole, and a key sent as null is stored as null, not removed.
        metadata.update((*body)["data"]);
        database->execute("UPDATE auth_users SET user_metadata = ?, updated_at = ? WHERE id = ?", {metadata.dump(), db::nowText(), userId});
    }
    return authJson(request, http::Status::ok, userJson(*database, userId));
}

// Requests a password recovery link. The account's mail allowance is checked too, but running out
// of it is not reported, because that would show that the account exists.
http::Response AuthService::recover(const http::Request& request) {
    if (!mailPerAddress_.allow(peerOf(request))) return rateLimited(request);
    const auto body = bodyObject(request);
    if (!body) return badJson(request);
    const std::string email = normalisedEmail(stringField(*body, "email"));
    // Depends on the text alone and comes before the lookup, so this refusal says nothing about
    // accounts.
    if (email.empty()) return invalidEmail(request);
    const std::string redirectTo = safeRedirect(http::queryParameter(request, "redirect_to").value_or(""));
    auto database = pool_.lease();
    const auto rows = database->query("SELECT id FROM auth_users WHERE email = ?", {email});
    // The answer is the same, and as quick, whether or not the address has an account: the
    // link is made and sent after the answer.
    if (!rows.empty() && mailPerAccount_.allow(textOf(rows[0][0]))) {
        // The job runs after the handler may have returned, so it holds copies of its texts and
        // leases a connection of its own. It also uses this, so the service must outlive the
        // queued jobs. The result of sendLink is dropped because the answer no longer waits for
        // it.
        mailQueue_.post([this, userId = textOf(rows[0][0]), email, redirectTo] {
            auto connection = pool_.lease();
            sendLink(*connection, userId, email, "recovery", redirectTo);
        });
    }
    return authJson(request, http::Status::ok, Json::object());
}

// Ends sessions by deleting their rows: this one, all the others, or all of them when no scope is
// given. An unknown scope is refused without deleting anything. A refresh token of a deleted
// session is then turned away by refreshGrant.
http::Response AuthService::logout(const http::Request& request) {
    const auto caller = authenticate(request);
    const std::string scope = http::queryParameter(request, "scope").value_or("global");
    auto database = pool_.lease();
    if (scope == "local") {
        database->execute("DELETE FROM auth_sessions WHERE id = ?", {caller.session.id});
    } else if (scope == "others") {
        database->execute("DELETE FROM auth_sessions WHERE user_id = ? AND id <> ?", {caller.session.userId, caller.session.id});
    } else if (scope == "global") {
        database->execute("DELETE FROM auth_sessions WHERE user_id = ?", {caller.session.userId});
    } else {
        return authError(request, http::Status::bad_request, "validation_failed", "Unsupported logout scope");
    }
    auto response = http::makeResponse(request, http::Status::no_content, "application/json", "");
    return response;
}

// Stores a one-time token, notes when it was sent, and mails the link that verifyLink redeems. It
// returns the mailer's result; the token row is written first and stays even when sending fails.
bool AuthService::sendLink(db::Database& database, const std::string& userId, const std::string& email, const std::string& kind,
                           const std::string& redirectTo) {
    // The plain token goes into the link and just its digest into the table, so reading the table
    // does not give a working link.
    const std::string token = randomToken(32);
    const bool recovery = kind == "recovery";
    database.execute("INSERT INTO auth_one_time_tokens (token_hash, user_id, kind, expires_at) VALUES (?, ?, ?, ?)",
                     {tokenDigest(token), userId, kind, unixNow() + (recovery ? recoveryLinkSeconds : signupLinkSeconds)});
    database.execute(recovery ? "UPDATE auth_users SET recovery_sent_at = ? WHERE id = ?"
                              : "UPDATE auth_users SET confirmation_sent_at = ? WHERE id = ?",
                     {db::nowText(), userId});
    // The redirect target may hold "&" or "?" of its own; unencoded, the rest of it would be read
    // as further parameters of this link.
    const std::string link = config_.publicOrigin + "/auth/v1/verify?token=" + token + "&type=" + kind +
                             "&redirect_to=" + http::percentEncode(redirectTo);
    MailMessage message{email, "", "", link};
    if (recovery) {
        message.subject = "Crie uma nova senha no Pradelo";
        message.text = "Olá!\n\nRecebemos um pedido para criar uma nova senha da sua conta no Pradelo. "
                       "Abra o link abaixo para escolher a nova senha:\n\n" + link +
                       "\n\nO link vale por 1 hora e só pode ser usado uma vez. Se você não pediu, ignore este e-mail: "
                       "a sua senha continua a mesma.\n\nEquipe Pradelo";
    } else {
        message.subject = "Confirme o seu e-mail no Pradelo";
        message.text = "Olá!\n\nPara ativar a sua conta no Pradelo, abra o link abaixo:\n\n" + link +
                       "\n\nO link vale por 24 horas. Se você não criou uma conta no Pradelo, ignore este e-mail.\n\nEquipe Pradelo";
    }
    return mailer_.send(message);
}

// Returns the requested target if it belongs to the public origin or the allow list, and the
// origin's root otherwise. It keeps links and their tokens from leading to other sites.
std::string AuthService::safeRedirect(const std::string& requested) const {
    const std::string fallback = config_.publicOrigin + "/";
    // verifyLink puts the result into a Location header, where a line break would start a new
    // header.
    if (requested.empty() || requested.find_first_of("\r\n\t ") != std::string::npos) return fallback;
    // The comparison includes the slash, so a longer host name that merely begins with the origin
    // does not pass.
    if (requested == config_.publicOrigin || requested.starts_with(fallback)) return requested;
    for (const auto& allowed : config_.redirectAllow) {
        // An empty entry would give the prefix "/" and let through targets that start with two
        // slashes, which browsers read as another host.
        if (allowed.empty()) continue;
        // Whole path segments only: "http://localhost:5173" must not let "http://localhost:5173.example" in.
        const std::string prefix = allowed.ends_with('/') ? allowed : allowed + "/";
        // With "host/app" allowed, "host/app" and "host/app/x" pass but "host/apple" does not. An
        // entry written with a final slash does not match the same path without it.
        if (requested == allowed || requested.starts_with(prefix)) return requested;
    }
    // A target outside the list is replaced, not refused, so the link in the e-mail still works
    // and ends on the home page.
    return fallback;
}

}  // namespace pradelo::server::auth
