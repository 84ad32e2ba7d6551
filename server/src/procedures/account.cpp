// What the signed-in person is: a platform operator (and whether this session passed the
// second factor), a food editor, and which features are on for them; the acceptance of the
// terms of use and the deletion of one's own account.
#include <algorithm>
#include <cctype>

#include "auth/crypto.hpp"
#include "db/clock.hpp"
#include "http/api_error.hpp"
#include "pradelo/engine/documents.hpp"
#include "procedures/areas.hpp"

namespace pradelo::server::procedures {

namespace {

bool listed(ProcedureContext& context, std::string_view sql) { return !context.database.records(sql, {context.caller.userId}).empty(); }

bool isPlatformAdmin(ProcedureContext& context) { return listed(context, "SELECT 1 AS listed FROM platform_admins WHERE user_id = ?"); }

Answer platformAdminStatus(ProcedureContext& context) {
    if (!isPlatformAdmin(context)) return Json("none");
    // Operators work with the second factor passed in this session.
    return Json(context.caller.secondFactor() ? "ok" : "needs_mfa");
}

Answer myFeatures(ProcedureContext& context) {
    Json on = Json::array();
    Json testing = Json::array();
    for (const auto& feature : context.database.records(
             "SELECT code, status FROM features WHERE status = 'on' OR (status = 'testing' AND EXISTS "
             "(SELECT 1 FROM feature_testers t WHERE t.feature_code = features.code AND t.user_id = ?)) ORDER BY code",
             {context.caller.userId})) {
        on.push_back(feature.text("code"));
        if (feature.text("status") == "testing") testing.push_back(feature.text("code"));
    }
    const bool reviewer = listed(context, "SELECT 1 AS listed FROM content_reviewers WHERE user_id = ?");
    return Json{{"reviewer", reviewer}, {"on", on}, {"testing", testing}};
}

using http::ApiError;

// The SHA-256 of each language's text of a version, as the client shows it
// (client/src/account/terms/). A new version or a changed text adds its digests here.
struct TermsText {
    const char* version;
    const char* sha256;
};
constexpr TermsText termsTexts[] = {
    {"2026-11-16", "83f1bb55c3103f1f5a9350dd7706cb0015c5b070726dc735db7acb0b7c7e5e9c"},
    {"2026-11-16", "27fd2a2a0435a0409f17ecec7cae3eef5c50ec39c0e1c6ce4d590c49a180f02b"},
};

bool knownVersion(const std::string& version) {
    return std::any_of(std::begin(termsTexts), std::end(termsTexts), [&](const TermsText& t) { return version == t.version; });
}

bool knownText(const std::string& version, const std::string& sha256) {
    return std::any_of(std::begin(termsTexts), std::end(termsTexts),
                       [&](const TermsText& t) { return version == t.version && sha256 == t.sha256; });
}

db::Value orNull(const std::optional<std::string>& text) { return text ? db::Value(*text) : db::Value(nullptr); }

Answer acceptTerms(ProcedureContext& context) {
    const std::string version = context.args.text("p_version", 20);
    const std::string sha256 = context.args.text("p_text_sha256", 64);
    if (!knownVersion(version)) throw ApiError(http::Status::bad_request, "22023", "Versão do contrato desconhecida.");
    if (!knownText(version, sha256)) {
        throw ApiError(http::Status::bad_request, "22023", "O texto do contrato não confere com esta versão. Recarregue a página.");
    }
    const auto clinic = context.args.optionalUuid("p_clinic");
    auto& database = context.database;
    const std::string& userId = context.caller.userId;
    if (clinic && database.records("SELECT 1 AS member FROM clinic_members WHERE clinic_id = ? AND user_id = ?", {*clinic, userId}).empty()) {
        throw ApiError(http::Status::forbidden, "42501", "Você não faz parte desta clínica.");
    }
    const auto country = context.args.optionalText("p_country", 40);
    const std::string fullName = context.args.text("p_full_name", 200);
    std::string document = context.args.text("p_document", 40);
    const bool brazil = !country || *country == "BR";
    if (brazil) {
        const auto check = engine::documentCheck(document);
        if (!check.valid()) throw ApiError(http::Status::bad_request, "22023", "CPF ou CNPJ inválido. Confira os números.");
        document = check.digits;
    }
    const auto userAgent = context.args.optionalText("p_user_agent", 400);
    // Accepting a version again keeps the first acceptance: it is the one the user signed.
    database.execute(
        "INSERT INTO terms_acceptances (id, user_id, version, text_sha256, clinic_id, full_name, document, crmv, phone, cep, address, "
        "city, uf, country, user_agent) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (user_id, version) DO NOTHING",
        {auth::randomUuid(), userId, version, sha256, orNull(clinic), fullName, document, orNull(context.args.optionalText("p_crmv", 80)),
         context.args.text("p_phone", 40), orNull(context.args.optionalText("p_cep", 20)), context.args.text("p_address", 300),
         context.args.text("p_city", 120), context.args.text("p_uf", 80), orNull(country), orNull(userAgent)});
    return std::nullopt;
}

// Trimmed and upper-cased, as the account page compares it ("excluir " counts).
std::string confirmationWord(std::string text) {
    std::string word;
    for (const char c : text) word.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    return word;
}

Answer deleteMyAccount(ProcedureContext& context) {
    if (confirmationWord(context.args.optionalText("p_confirm", 40).value_or("")) != "EXCLUIR") {
        throw ApiError(http::Status::bad_request, "22023", "Digite EXCLUIR para confirmar.");
    }
    auto& database = context.database;
    const std::string& userId = context.caller.userId;
    // A clinic whose only admin leaves while others still work in it could not be run any more.
    const auto stranded = database.records(
        "SELECT c.name FROM clinic_members m JOIN clinics c ON c.id = m.clinic_id WHERE m.user_id = ? AND m.role = 'admin' "
        "AND NOT EXISTS (SELECT 1 FROM clinic_members o WHERE o.clinic_id = m.clinic_id AND o.user_id <> m.user_id AND o.role = 'admin') "
        "AND EXISTS (SELECT 1 FROM clinic_members o WHERE o.clinic_id = m.clinic_id AND o.user_id <> m.user_id) ORDER BY c.name LIMIT 1",
        {userId});
    if (!stranded.empty()) {
        throw ApiError(http::Status::bad_request, "P0001",
                       "Você é o único administrador da clínica " + stranded.front().text("name") +
                           ". Antes de excluir a conta, passe a administração para outra pessoa da equipe.");
    }
    // The login, its sessions and factors, the profile, memberships, signature, acceptances and
    // confirmed computers go with the account (foreign keys); rows that named the person keep
    // their data with the name emptied.
    database.execute("DELETE FROM auth_users WHERE id = ?", {userId});
    return std::nullopt;
}

}  // namespace

void addAccountProcedures(ProcedureRegistry& registry) {
    registry.add("platform_admin_status", {platformAdminStatus});
    registry.add("is_platform_admin", {[](ProcedureContext& context) { return Answer(isPlatformAdmin(context)); }});
    registry.add("am_food_editor",
                 {[](ProcedureContext& context) { return Answer(listed(context, "SELECT 1 AS listed FROM food_editors WHERE user_id = ?")); }});
    registry.add("my_features", {myFeatures});
    registry.add("accept_terms", {acceptTerms});
    registry.add("delete_my_account", {deleteMyAccount});
}


}  // namespace pradelo::server::procedures
