// Feeding plans: a plan's menu list replaced in one transaction. Every menu must be a menu of
// the plan's clinic and of the plan's patient, so another patient's recipe never enters its
// plan or the plan's print.
#include <set>

#include "db/clock.hpp"
#include "http/api_error.hpp"
#include "procedures/areas.hpp"
#include "procedures/membership.hpp"

namespace pradelo::server::procedures {

namespace {

using http::ApiError;

// Each accepted entry costs one SELECT and one INSERT in saveFoodPlanMenus, so this bound on the
// list also bounds the statements of a call.
constexpr std::size_t maxMenus = 50;

// The Portuguese text goes in the fourth argument here, behind a fixed "permission denied";
// invalid and notFound pass theirs as the third.
ApiError forbidden(std::string message) { return ApiError(http::Status::forbidden, "42501", "permission denied", std::move(message)); }
ApiError invalid(std::string message) { return ApiError(http::Status::bad_request, "22023", std::move(message)); }
ApiError notFound(std::string message) { return ApiError(http::Status::not_found, "P0002", std::move(message)); }

// One entry of the request. An empty sharePct or days is stored as NULL, which keeps "not given"
// apart from a number.
struct PlanMenuInput {
    std::string menuId;
    std::optional<double> sharePct;
    std::optional<std::int64_t> days;
};

std::vector<PlanMenuInput> planMenusOf(const nlohmann::json& list) {
    std::vector<PlanMenuInput> menus;
    menus.reserve(list.size());
    // Ids are compared as read.uuid returns them, and a repeat is refused before the database is
    // touched.
    std::set<std::string> seen;
    for (const auto& entry : list) {
        if (!entry.is_object()) throw invalid("Cada cardápio do plano precisa ser um objeto com menu_id, share_pct e days.");
        const Arguments read(entry);
        PlanMenuInput menu;
        menu.menuId = read.uuid("menu_id");
        menu.sharePct = read.optionalNumber("share_pct", 0, 100);
        menu.days = read.optionalInteger("days", 1, 31);
        if (!seen.insert(menu.menuId).second) throw invalid("O mesmo cardápio aparece duas vezes no plano.");
        menus.push_back(std::move(menu));
    }
    return menus;
}

// The whole list in display order; the same call twice leaves the same rows.
Answer saveFoodPlanMenus(ProcedureContext& context) {
    const std::string planId = context.args.uuid("p_plan_id");
    const auto menus = planMenusOf(context.args.list("p_menus", maxMenus));
    const auto plans = context.database.records("SELECT clinic_id, patient_id FROM food_plans WHERE id = ?", {planId});
    // A plan of a clinic the caller does not belong to gets the same answer as a missing one. The
    // empty test comes first because front() needs a row.
    if (plans.empty() || !memberOf(context, plans.front().text("clinic_id"))) throw notFound("Plano não encontrado nesta clínica.");
    const std::string clinicId = plans.front().text("clinic_id");
    const std::string patientId = plans.front().text("patient_id");
    if (!writesClinic(context, clinicId)) throw forbidden("Só veterinários e administradores da clínica alteram planos.");
    for (const auto& menu : menus) {
        const auto rows = context.database.records("SELECT clinic_id, patient_id FROM menus WHERE id = ?", {menu.menuId});
        if (rows.empty() || rows.front().text("clinic_id") != clinicId) throw forbidden("Um dos cardápios não é desta clínica.");
        const auto owner = rows.front().optionalText("patient_id");
        // A menu with no patient is refused too, so a template cannot be put in a plan directly.
        if (!owner || *owner != patientId) throw forbidden("Um dos cardápios não é deste paciente.");
    }
    // Every refusal above comes before this first write. The old rows go before the inserts
    // because positions start again at 0: three menus are stored as 0, 1 and 2.
    context.database.execute("DELETE FROM food_plan_menus WHERE plan_id = ?", {planId});
    // One reading of the clock, so the new rows and the plan's updated_at carry the same time.
    const std::string now = db::nowText();
    for (std::size_t position = 0; position < menus.size(); ++position) {
        const auto& menu = menus[position];
        context.database.execute(
            "INSERT INTO food_plan_menus (plan_id, clinic_id, position, menu_id, share_pct, days, created_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
            {planId, clinicId, static_cast<std::int64_t>(position), menu.menuId,
             menu.sharePct ? db::Value(*menu.sharePct) : db::Value(nullptr), menu.days ? db::Value(*menu.days) : db::Value(nullptr), now});
    }
    context.database.execute("UPDATE food_plans SET updated_at = ?, updated_by = ? WHERE id = ?", {now, context.caller.userId, planId});
    // The answer is the number of menus now in the plan; with an empty list the old rows are gone
    // and it is 0.
    return Json(menus.size());
}

}  // namespace

void addPlanProcedures(ProcedureRegistry& registry) {
    registry.add("save_food_plan_menus", {saveFoodPlanMenus});
}

}  // namespace pradelo::server::procedures
