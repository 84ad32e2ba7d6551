// The nutraceutical catalog: who reviews the consultant's content, the principal mark of a
// pathology's nutraceutical, how often each nutraceutical was prescribed, and replacing the links
// between pathologies and nutraceuticals in one go.
#include <set>

#include "db/clock.hpp"
#include "http/api_error.hpp"
#include "procedures/areas.hpp"
#include "procedures/membership.hpp"

namespace pradelo::server::procedures {

namespace {

constexpr std::size_t maxLinksPerCall = 5000;

bool listed(ProcedureContext& context, std::string_view sql) { return !context.database.records(sql, {context.caller.userId}).empty(); }
bool isContentReviewer(ProcedureContext& context) {
    return listed(context, "SELECT 1 AS listed FROM content_reviewers WHERE user_id = ?");
}

// Clinics the caller belongs to, and those where the caller may write (auxiliaries only read).
struct Memberships {
    std::set<std::string, std::less<>> member, writer;
};

Memberships memberships(ProcedureContext& context) {
    Memberships result;
    for (const auto& row : context.database.records("SELECT clinic_id, role FROM clinic_members WHERE user_id = ?",
                                                    {context.caller.userId})) {
        const auto clinic = row.text("clinic_id");
        result.member.insert(clinic);
        const auto role = row.text("role");
        if (role == "admin" || role == "veterinario") result.writer.insert(clinic);
    }
    return result;
}

struct Owner {
    bool found = false;
    std::optional<std::string> clinic;  // none = base row
};

Owner ownerOf(ProcedureContext& context, std::string_view table, const std::string& id) {
    const std::string sql = table == "pathologies" ? "SELECT clinic_id FROM pathologies WHERE id = ?"
                                                   : "SELECT clinic_id FROM nutraceuticals WHERE id = ?";
    const auto rows = context.database.records(sql, {id});
    if (rows.empty()) return {};
    return {true, rows.front().optionalText("clinic_id")};
}

bool readable(const Owner& owner, const Memberships& clinics) {
    return owner.found && (!owner.clinic || clinics.member.contains(*owner.clinic));
}

// Base pathologies are managed by food editors and content reviewers; a clinic's by its writers.
struct Rights {
    Memberships clinics;
    bool baseManager = false;

    bool managesPathology(const Owner& pathology) const {
        if (!pathology.found) return false;
        return pathology.clinic ? clinics.writer.contains(*pathology.clinic) : baseManager;
    }
    bool ownsNutraceutical(const Owner& nutraceutical) const {
        return nutraceutical.found && nutraceutical.clinic && clinics.writer.contains(*nutraceutical.clinic);
    }
    // The link rule of the table itself: both ends visible, and the pathology managed or the
    // nutraceutical the caller's clinic's.
    bool writesLink(const Owner& pathology, const Owner& nutraceutical) const {
        return readable(pathology, clinics) && readable(nutraceutical, clinics) &&
               (managesPathology(pathology) || ownsNutraceutical(nutraceutical));
    }
};

Rights rightsOf(ProcedureContext& context) {
    return {memberships(context), isFoodEditor(context) || isContentReviewer(context)};
}

[[noreturn]] void refusePathology() {
    throw http::ApiError(http::Status::forbidden, "42501", "permission denied for pathology",
                         "Sem permissão para alterar esta patologia.");
}

Answer setNutraPrincipal(ProcedureContext& context) {
    const auto pathologyId = context.args.uuid("p_pathology");
    const auto nutraId = context.args.uuid("p_nutra");
    const auto featured = context.args.optionalFlag("p_featured");
    const Rights rights = rightsOf(context);
    const Owner pathology = ownerOf(context, "pathologies", pathologyId);
    if (!rights.managesPathology(pathology)) refusePathology();
    const Owner nutra = ownerOf(context, "nutraceuticals", nutraId);
    const bool linked = readable(nutra, rights.clinics) &&
                        !context.database.records("SELECT 1 AS linked FROM pathology_nutraceuticals "
                                                  "WHERE pathology_id = ? AND nutraceutical_id = ?",
                                                  {pathologyId, nutraId})
                             .empty();
    if (!linked) {
        throw http::ApiError(http::Status::not_found, "P0002", "link not found",
                             "Este nutracêutico não está ligado a esta patologia.");
    }
    const db::Value value = featured ? db::Value(std::int64_t{*featured ? 1 : 0}) : db::Value(nullptr);
    context.database.execute("UPDATE pathology_nutraceuticals SET featured = ?, updated_at = ?, updated_by = ? "
                             "WHERE pathology_id = ? AND nutraceutical_id = ?",
                             {value, db::nowText(), context.caller.userId, pathologyId, nutraId});
    return featured ? Json(*featured) : Json(nullptr);
}

// A year before now, on the stamp's own calendar date (29 February reads as after 28 February).
std::string aYearAgo() {
    std::string stamp = db::nowText();
    const int year = std::stoi(stamp.substr(0, 4));
    return std::to_string(year - 1) + stamp.substr(4);
}

// Distinct prescriptions of every clinic in the last 12 months, per nutraceutical the caller can
// read: the count says how widely a base row is used without telling whose prescriptions they are.
Answer nutraUsage(ProcedureContext& context) {
    const Memberships clinics = memberships(context);
    Json answer = Json::array();
    for (const auto& row : context.database.records(
             "SELECT i.nutraceutical_id AS nutraceutical_id, n.clinic_id AS clinic_id,"
             " COUNT(DISTINCT i.prescription_id) AS n"
             " FROM prescription_items AS i JOIN nutraceuticals AS n ON n.id = i.nutraceutical_id"
             " WHERE i.created_at >= ? GROUP BY i.nutraceutical_id, n.clinic_id ORDER BY i.nutraceutical_id",
             {aYearAgo()})) {
        const auto owner = row.optionalText("clinic_id");
        if (owner && !clinics.member.contains(*owner)) continue;
        answer.push_back({{"nutraceutical_id", row.text("nutraceutical_id")}, {"n", row.integer("n").value_or(0)}});
    }
    return answer;
}

std::set<std::string> idList(ProcedureContext& context) {
    std::set<std::string> ids;
    for (const auto& id : context.args.list("p_ids", maxLinksPerCall)) {
        if (!id.is_string() || id.get<std::string>().size() > 64 || id.get<std::string>().empty()) {
            throw http::ApiError(http::Status::bad_request, "22023", "invalid id", "O argumento p_ids precisa ser uma lista de ids.");
        }
        ids.insert(id.get<std::string>());
    }
    return ids;
}

// The links of one pathology (p_pathology) or of one nutraceutical (p_nutra) become p_ids.
// Pairs the caller may not change (another clinic's, invisible) stay as they are; adding a pair
// the caller may not write refuses the whole call. The procedure runs in one transaction, so a
// failed insert never leaves the old links deleted.
Answer replaceNutraLinks(ProcedureContext& context) {
    const auto pathologyId = context.args.optionalUuid("p_pathology");
    const auto nutraId = context.args.optionalUuid("p_nutra");
    if (pathologyId.has_value() == nutraId.has_value()) {
        throw http::ApiError(http::Status::bad_request, "22023", "one of p_pathology, p_nutra",
                             "Informe a patologia ou o nutracêutico (um dos dois).");
    }
    const bool byPathology = pathologyId.has_value();
    const std::string anchorId = byPathology ? *pathologyId : *nutraId;
    const std::set<std::string> wanted = idList(context);
    const Rights rights = rightsOf(context);
    const Owner anchor = ownerOf(context, byPathology ? "pathologies" : "nutraceuticals", anchorId);
    if (!readable(anchor, rights.clinics)) refusePathology();

    const auto pairOwners = [&](const std::string& otherId) {
        const Owner other = ownerOf(context, byPathology ? "nutraceuticals" : "pathologies", otherId);
        return byPathology ? std::pair{anchor, other} : std::pair{other, anchor};
    };
    const auto pairValues = [&](const std::string& otherId) -> std::vector<db::Value> {
        return byPathology ? std::vector<db::Value>{anchorId, otherId} : std::vector<db::Value>{otherId, anchorId};
    };

    std::set<std::string> current;
    for (const auto& row : context.database.records(
             byPathology ? "SELECT nutraceutical_id AS other FROM pathology_nutraceuticals WHERE pathology_id = ?"
                         : "SELECT pathology_id AS other FROM pathology_nutraceuticals WHERE nutraceutical_id = ?",
             {anchorId})) {
        current.insert(row.text("other"));
    }

    int removed = 0, added = 0;
    for (const auto& otherId : current) {
        if (wanted.contains(otherId)) continue;
        const auto [pathology, nutra] = pairOwners(otherId);
        if (!rights.writesLink(pathology, nutra)) continue;
        context.database.execute("DELETE FROM pathology_nutraceuticals WHERE pathology_id = ? AND nutraceutical_id = ?",
                                 pairValues(otherId));
        ++removed;
    }
    for (const auto& otherId : wanted) {
        if (current.contains(otherId)) continue;
        const auto [pathology, nutra] = pairOwners(otherId);
        if (!rights.writesLink(pathology, nutra)) refusePathology();
        auto values = pairValues(otherId);
        values.push_back(context.caller.userId);
        context.database.execute("INSERT INTO pathology_nutraceuticals (pathology_id, nutraceutical_id, updated_by) "
                                 "VALUES (?, ?, ?)",
                                 values);
        ++added;
    }
    return Json{{"removed", removed}, {"added", added}};
}

}  // namespace

void addCatalogProcedures(ProcedureRegistry& registry) {
    registry.add("am_content_reviewer", {[](ProcedureContext& context) { return Answer(isContentReviewer(context)); }});
    registry.add("set_nutra_principal", {setNutraPrincipal});
    registry.add("nutra_usage", {nutraUsage});
    registry.add("replace_nutra_links", {replaceNutraLinks});
}

}  // namespace pradelo::server::procedures
