#include "access/table_rules.hpp"

#include <algorithm>
#include <array>

namespace pradelo::server::access {

namespace {

using K = TableKind;
using namespace std::string_view_literals;

constexpr std::array tutorLinkServerColumns = {
    "token"sv, "expires_at"sv, "first_opened_at"sv, "last_opened_at"sv, "open_count"sv};
// The follow-up date is derived by the server; the owner's photo comes from the companion page.
constexpr std::array patientServerColumns = {"next_return_on"sv, "tutor_photo"sv};
// A submission's outcome is decided by the review procedures, never by a plain write.
constexpr std::array submissionServerColumns = {
    "status"sv, "created_by"sv, "created_email"sv, "submitted_at"sv, "review_note"sv,
    "reviewed_by"sv, "reviewed_at"sv, "food_id"sv};
// Whether a base food is still being reviewed, and the menu a clinic product came from, are
// set by the procedures.
constexpr std::array foodServerColumns = {"review_status"sv, "product_menu_id"sv};
constexpr std::array correctionServerColumns = {"status"sv, "decided_by"sv, "decided_at"sv};
constexpr std::array inviteServerColumns = {"accepted_at"sv, "accepted_by"sv};
constexpr std::array inviterColumns = {"invited_by"sv};
// Who belongs to which clinic is set by procedures (create_clinic, accept_invites); admins
// change a member's role or remove the member, never the pair itself.
constexpr std::array memberServerColumns = {"clinic_id"sv, "user_id"sv};
constexpr std::array proposerColumns = {"proposed_by"sv};
constexpr std::array authorColumns = {"author_id"sv};
constexpr std::array nutraLinkServerColumns = {"featured"sv};
// The prescriber named on the print is whoever last saved the items.
constexpr std::array prescriptionServerColumns = {"prescribed_by"sv};

// Sorted by table name: findTableRule searches it by halves.
constexpr std::array rules = {
    TableRule{.table = "anamneses", .kind = K::clinicRows},
    TableRule{.table = "app_announcements", .kind = K::signedInRead},
    TableRule{.table = "app_channels", .kind = K::procedureOnly},
    TableRule{.table = "appointments", .kind = K::clinicRows},
    TableRule{.table = "assessments", .kind = K::clinicRows},
    TableRule{.table = "assistant_answers", .kind = K::procedureOnly},
    TableRule{.table = "breeds", .kind = K::clinicOrBaseRows},
    TableRule{.table = "client_error_reports", .kind = K::procedureOnly},
    TableRule{.table = "clinic_food_labels", .kind = K::clinicRows},
    TableRule{.table = "clinic_invites", .kind = K::clinicAdminRows, .serverColumns = inviteServerColumns,
              .callerColumns = inviterColumns},
    // Joining a clinic takes an invite for one's own confirmed address, so a membership is only
    // ever added by a procedure; admins update roles and remove members (records/clinic_team).
    TableRule{.table = "clinic_members", .kind = K::clinicAdminRows, .serverColumns = memberServerColumns},
    TableRule{.table = "clinic_note_templates", .kind = K::clinicRows},
    TableRule{.table = "clinics", .kind = K::clinicAdminRows},
    TableRule{.table = "content_reviewers", .kind = K::procedureOnly},
    TableRule{.table = "exam_requests", .kind = K::clinicRows},
    TableRule{.table = "exam_results", .kind = K::clinicRows},
    TableRule{.table = "exams", .kind = K::clinicRows},
    TableRule{.table = "feature_testers", .kind = K::procedureOnly},
    TableRule{.table = "features", .kind = K::procedureOnly},
    TableRule{.table = "food_cooking_factors", .kind = K::childRows, .parentTable = "foods", .parentColumn = "food_id"},
    TableRule{.table = "food_corrections", .kind = K::childRows, .parentTable = "foods", .parentColumn = "food_id",
              .serverColumns = correctionServerColumns, .callerColumns = proposerColumns},
    TableRule{.table = "food_editors", .kind = K::procedureOnly},
    // Values are replaced as a whole, checked against the catalog, by the save procedures.
    TableRule{.table = "food_nutrients", .kind = K::childRows, .parentTable = "foods", .parentColumn = "food_id",
              .procedureWrites = true},
    // Replaced as a whole list, its menus checked against the plan's patient, by save_food_plan_menus.
    TableRule{.table = "food_plan_menus", .kind = K::childRows, .parentTable = "food_plans", .parentColumn = "plan_id",
              .procedureWrites = true},
    TableRule{.table = "food_plans", .kind = K::clinicRows},
    TableRule{.table = "foods", .kind = K::clinicOrBaseRows, .serverColumns = foodServerColumns,
              .pendingColumn = "review_status", .clinicFixed = true},
    TableRule{.table = "guidelines", .kind = K::signedInRead},
    // Replaced as a whole list, its foods checked, by save_menu_items and copy_menu.
    TableRule{.table = "menu_items", .kind = K::childRows, .parentTable = "menus", .parentColumn = "menu_id",
              .procedureWrites = true},
    TableRule{.table = "menus", .kind = K::clinicRows, .sharedColumn = "shared"},
    TableRule{.table = "nutra_alerts", .kind = K::signedInRead, .reviewedColumn = "review_status"},
    TableRule{.table = "nutra_caps", .kind = K::signedInRead, .reviewedColumn = "review_status"},
    TableRule{.table = "nutra_conditions", .kind = K::signedInRead},
    TableRule{.table = "nutra_drugs", .kind = K::signedInRead},
    TableRule{.table = "nutraceuticals", .kind = K::clinicOrBaseRows, .baseWritesFoodEditorsOnly = true},
    TableRule{.table = "pathologies", .kind = K::clinicOrBaseRows, .baseWritesFoodEditorsOnly = true},
    // The principal mark goes through set_nutra_principal, which checks the pathology's manager.
    TableRule{.table = "pathology_nutraceuticals", .kind = K::linkRows, .parentTable = "pathologies",
              .parentColumn = "pathology_id", .otherParentTable = "nutraceuticals",
              .otherParentColumn = "nutraceutical_id", .serverColumns = nutraLinkServerColumns},
    TableRule{.table = "patient_documents", .kind = K::clinicRows},
    TableRule{.table = "patient_followups", .kind = K::clinicRows},
    TableRule{.table = "patient_vaccines", .kind = K::clinicRows},
    TableRule{.table = "patient_weights", .kind = K::clinicRows},
    TableRule{.table = "patients", .kind = K::clinicRows, .serverColumns = patientServerColumns},
    TableRule{.table = "platform_admins", .kind = K::procedureOnly},
    // Replaced as a whole, checked against the clinic's catalog and the save rules, by
    // save_prescription_items and repeat_prescription.
    TableRule{.table = "prescription_items", .kind = K::childRows, .parentTable = "prescriptions",
              .parentColumn = "prescription_id", .procedureWrites = true},
    TableRule{.table = "prescription_templates", .kind = K::clinicRows},
    TableRule{.table = "prescriptions", .kind = K::clinicRows, .serverColumns = prescriptionServerColumns},
    TableRule{.table = "product_submissions", .kind = K::clinicRows, .foodEditorsRead = true,
              .serverColumns = submissionServerColumns},
    TableRule{.table = "profiles", .kind = K::ownRows, .ownerColumn = "user_id", .clinicMatesRead = true},
    TableRule{.table = "requirement_profiles", .kind = K::clinicOrBaseRows},
    TableRule{.table = "requirement_values", .kind = K::childRows, .parentTable = "requirement_profiles",
              .parentColumn = "profile_id"},
    TableRule{.table = "rx_renewal_requests", .kind = K::procedureOnly},
    TableRule{.table = "rx_verifications", .kind = K::procedureOnly},
    TableRule{.table = "satisfaction_responses", .kind = K::procedureOnly},
    TableRule{.table = "schema_migrations", .kind = K::procedureOnly},
    // Reference-data conflicts: what a shipment brought and which edited value was kept.
    TableRule{.table = "seed_conflicts", .kind = K::signedInRead},
    TableRule{.table = "seed_rows", .kind = K::procedureOnly},
    TableRule{.table = "server_settings", .kind = K::procedureOnly},
    TableRule{.table = "storage_objects", .kind = K::procedureOnly},
    TableRule{.table = "terms_acceptances", .kind = K::ownRows, .ownerColumn = "user_id"},
    TableRule{.table = "tutor_cheers", .kind = K::clinicRows, .callerColumns = authorColumns, .callerNameColumn = "author_name"},
    TableRule{.table = "tutor_entries", .kind = K::clinicRows},
    TableRule{.table = "tutor_links", .kind = K::clinicRows, .serverColumns = tutorLinkServerColumns},
    TableRule{.table = "tutors", .kind = K::clinicRows},
    TableRule{.table = "vet_signatures", .kind = K::ownRows, .ownerColumn = "user_id"},
    TableRule{.table = "web_device_codes", .kind = K::procedureOnly},
    TableRule{.table = "web_devices", .kind = K::procedureOnly},
};

// Compares each name with the one before it, at compile time. The order is by character code,
// where an underscore comes before the lower-case letters: "menu_items" goes before "menus",
// "food_plans" before "foods", and "nutra_drugs" before "nutraceuticals".
constexpr bool sortedByTable() {
    for (std::size_t i = 1; i < rules.size(); ++i) {
        // Asks for strictly less, so two rules for one table fail too. With a repeat, the search
        // would return the first and the second would be silently ignored.
        if (!(rules[i - 1].table < rules[i].table)) return false;
    }
    return true;
}
// Without this, a misplaced row could make the search miss a table that is listed, and that table
// would look unreachable.
static_assert(sortedByTable(), "table rules must stay sorted by table name, without repeats");

}  // namespace

// A view over constant data that lasts for the whole run, in table-name order. Callers may keep it
// and have nothing to free.
std::span<const TableRule> tableRules() { return rules; }

// Takes about six or seven comparisons for this list. The pointer leads into the constant array,
// so it stays valid and must not be deleted. Names must match exactly, including case.
const TableRule* findTableRule(std::string_view table) {
    // Finds the first rule whose name is not less than the one asked for, which may be another
    // table: "foodz" stops at "guidelines".
    const auto found = std::lower_bound(rules.begin(), rules.end(), table,
                                        [](const TableRule& rule, std::string_view name) { return rule.table < name; });
    // The end test must come first, since a name after the last rule, such as "zebra", leaves
    // nothing to read. The name test then turns a near miss into a null result.
    if (found == rules.end() || found->table != table) return nullptr;
    return &*found;
}

}  // namespace pradelo::server::access
