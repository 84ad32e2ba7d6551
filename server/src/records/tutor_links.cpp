/*
 * Controls what a client can store in tutor_links and vet_signatures. An inserted link is checked
 * and then overwritten with a server-made token, cleaned markup and server times. An update passes
 * through two hooks: requireOnlyRevocation rejects other columns and notes each row's revocation
 * in context.carried, then settleRevocation uses those notes to write the final value. Signatures
 * are checked after the write for owner, size and format.
 */
#include "records/tutor_links.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "auth/crypto.hpp"
#include "db/clock.hpp"
#include "db/dialect.hpp"
#include "http/api_error.hpp"
#include "records/html_sanitizer.hpp"

namespace pradelo::server::records {

namespace {

using db::SqlText;
using http::ApiError;
using namespace std::string_view_literals;

constexpr std::array linkKinds = {"receita"sv, "cardapio"sv, "plano"sv};

ApiError checkViolation(const std::string& table, const std::string& constraint, const std::string& details) {
    return ApiError(http::Status::bad_request, "23514",
                    "new row for relation \"" + table + "\" violates check constraint \"" + constraint + "\"", details);
}

// Reads back the rows of the current write under the alias r, which the caller's column list must
// use. The row_key added to each row is what setByRowKey needs to address it again.
std::vector<db::Record> writtenRows(rest::HookContext& context, std::string_view columns) {
    SqlText sql;
    sql << "SELECT " << db::dialect::rowKey("r") << " AS row_key, " << columns << " FROM tutor_links AS r WHERE ";
    db::dialect::rowKeyIn(sql, "r", context.rowKeys);
    return context.database.records(sql.text, sql.parameters);
}

// The assignments' values come first and the key's parameters are appended, because placeholders
// are filled in order and SET stands before WHERE.
void setByRowKey(rest::HookContext& context, std::string_view assignments, std::vector<db::Value> values, std::int64_t key) {
    SqlText sql;
    sql << "UPDATE tutor_links SET " << assignments << " WHERE ";
    db::dialect::rowKeyIn(sql, "tutor_links", {key});
    values.insert(values.end(), sql.parameters.begin(), sql.parameters.end());
    context.database.execute(sql.text, values);
}

void completeNewLinks(rest::HookContext& context) {
    for (const auto& row : writtenRows(context, "r.kind, r.html")) {
        const std::string kind = row.text("kind");
        if (std::find(linkKinds.begin(), linkKinds.end(), kind) == linkKinds.end()) {
            throw checkViolation("tutor_links", "tutor_links_kind_check", "O tipo do link é receita, cardapio ou plano.");
        }
        // The limit applies to the bytes as sent, so oversized markup is turned away before the
        // sanitizer has to work through it.
        const std::string html = row.text("html");
        if (html.size() > maxLinkHtmlBytes) {
            throw ApiError(http::Status::payload_too_large, "54000", "tutor_links.html passes 10 MB",
                           "A impressão enviada ao tutor pode ter até 10 MB.");
        }
        // The schema's default token comes from the database's own generator; this one is the
        // operating system's, through libsodium. The stamps are the server's: a link sent
        // revoked is revoked now, and no link is dated back to look older than its successors.
        const std::string now = db::nowText();
        // Twenty random bytes become a token of 40 hex characters. The CASE tests the value the
        // client sent: NULL leaves the link active, anything else is replaced by the same time as
        // created_at.
        setByRowKey(context,
                    "token = ?, html = ?, created_at = ?, revoked_at = CASE WHEN revoked_at IS NULL THEN NULL ELSE ? END",
                    {auth::hexEncode(auth::randomBytes(20)), sanitizeSheetHtml(html), now, now}, row.integer("row_key").value_or(0));
    }
}

void requireOnlyRevocation(rest::HookContext& context) {
    if (context.body && context.body->is_object()) {
        for (const auto& [column, value] : context.body->items()) {
            if (column == "revoked_at" || column == "updated_at" || column == "updated_by") continue;
            throw ApiError(http::Status::forbidden, "42501", "permission denied for column " + column + " of relation tutor_links",
                           "Depois de criado, o link só pode ser desativado.");
        }
    }
    // Once the update has run, the old revocation can no longer be read, so it is saved here under
    // the row key as text. JSON null marks a link that was active, which differs from a key that
    // is absent.
    if (!context.carried) return;
    for (const auto& row : writtenRows(context, "r.revoked_at")) {
        (*context.carried)[std::to_string(row.integer("row_key").value_or(0))] =
            row.isNull("revoked_at") ? nlohmann::json() : nlohmann::json(row.text("revoked_at"));
    }
}

// A revocation is the server's "now" whatever the client sent, and an earlier one is kept.
void settleRevocation(rest::HookContext& context) {
    const std::string now = db::nowText();
    for (const auto& row : writtenRows(context, "r.revoked_at")) {
        const auto key = row.integer("row_key").value_or(0);
        // Without carried the iterator is an empty placeholder; known is then false by
        // short-circuit, so it is neither compared nor dereferenced.
        const auto before = context.carried ? context.carried->find(std::to_string(key)) : nlohmann::json::iterator{};
        const bool known = context.carried && before != context.carried->end();
        // A link revoked at T1 gets T1 written back, even if the client sent null or a later time.
        // An active link that now has some value gets the server's time, and one still NULL is
        // left alone.
        if (known && before->is_string()) {
            setByRowKey(context, "revoked_at = ?", {before->get<std::string>()}, key);
        } else if (!row.isNull("revoked_at")) {
            setByRowKey(context, "revoked_at = ?", {now}, key);
        }
    }
}

void afterLinkWrite(rest::HookContext& context) {
    switch (context.kind) {
        case rest::WriteKind::insert: completeNewLinks(context); break;
        case rest::WriteKind::update: settleRevocation(context); break;
        default:
            // A link is made new each time: replacing one would show other sheets under a sent token.
            throw ApiError(http::Status::forbidden, "42501", "permission denied for upsert on relation tutor_links",
                           "Um link do tutor é sempre criado novo.");
    }
}

// The lambda takes unsigned char because std::isalnum is undefined for negative values, which a
// plain char can hold for bytes above 127. Empty text fails, so a data URL with nothing after its
// prefix is refused.
bool base64Text(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '+' || c == '/' || c == '=';
    });
}

void checkSignatures(rest::HookContext& context) {
    SqlText sql;
    sql << "SELECT r.user_id, r.png FROM vet_signatures AS r WHERE ";
    db::dialect::rowKeyIn(sql, "r", context.rowKeys);
    constexpr auto prefix = "data:image/png;base64,"sv;
    for (const auto& row : context.database.records(sql.text, sql.parameters)) {
        if (row.text("user_id") != context.caller.userId) {
            throw ApiError(http::Status::forbidden, "42501", "permission denied for relation vet_signatures",
                           "A assinatura é só de quem entrou.");
        }
        const std::string png = row.text("png");
        // The order matters: the prefix is tested before substr, which would throw on text shorter
        // than the prefix's 22 characters.
        if (png.size() > maxSignatureBytes || !png.starts_with(prefix) || !base64Text(std::string_view(png).substr(prefix.size()))) {
            throw checkViolation("vet_signatures", "vet_signatures_png_check",
                                 "A assinatura precisa ser uma imagem PNG (data URL) de até 1 MB.");
        }
    }
}

}  // namespace

void addTutorLinkHooks(rest::WriteHooks& hooks) {
    hooks.add("tutor_links", {.afterWrite = afterLinkWrite, .beforeUpdate = requireOnlyRevocation, .beforeDelete = {}});
    hooks.add("vet_signatures", {.afterWrite = checkSignatures, .beforeUpdate = {}, .beforeDelete = {}});
}

}  // namespace pradelo::server::records
