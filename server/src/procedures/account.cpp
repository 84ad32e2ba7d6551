// What the signed-in person is: a platform operator (and whether this session passed the
// second factor), a food editor, and which features are on for them.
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

}  // namespace

void addAccountProcedures(ProcedureRegistry& registry) {
    registry.add("platform_admin_status", {platformAdminStatus});
    registry.add("is_platform_admin", {[](ProcedureContext& context) { return Answer(isPlatformAdmin(context)); }});
    registry.add("am_food_editor",
                 {[](ProcedureContext& context) { return Answer(listed(context, "SELECT 1 AS listed FROM food_editors WHERE user_id = ?")); }});
    registry.add("my_features", {myFeatures});
}


}  // namespace pradelo::server::procedures
