#pragma once
// The procedures, one file per area of the product, each adding its own to the registry.
#include <chrono>
#include <string>
#include <string_view>

#include "procedures/procedure_registry.hpp"
#include "procedures/web_devices.hpp"

namespace pradelo::server::procedures {

struct ProcedureSettings {
    std::chrono::seconds rateWindow{300};  // window of the per-address limits
    std::string timeZone = "America/Sao_Paulo";  // of clinics without their own zone
    WebDeviceSettings webDevices;
    std::string storageSigningKey;  // signs the short download addresses of owners' photos
};

// clinics.cpp: creating a clinic, accepting invites.
void addClinicProcedures(ProcedureRegistry& registry);
// account.cpp: what the signed-in person is (operator, food editor, features on for them),
// accepting the terms of use, deleting one's own account.
void addAccountProcedures(ProcedureRegistry& registry);
// patients.cpp: the patient list's last activity per patient.
void addPatientProcedures(ProcedureRegistry& registry);
// foods.cpp: saving foods with their values, the food editors' reviews, the ranking by nutrient.
void addFoodProcedures(ProcedureRegistry& registry);
// followups.cpp: the clinic's follow-up list.
void addFollowupProcedures(ProcedureRegistry& registry, const ProcedureSettings& settings);
// menus.cpp: a menu's items replaced at once, copies of menus, clinic products from a recipe,
// the deletion and sharing of templates.
void addMenuProcedures(ProcedureRegistry& registry);
// plans.cpp: a feeding plan's menu list replaced at once.
void addPlanProcedures(ProcedureRegistry& registry);
// app.cpp: the version check and the client's error reports (both before sign-in too).
void addAppProcedures(ProcedureRegistry& registry, const ProcedureSettings& settings);
// links.cpp: the owner's view of a printout shared by link (without signing in); owner_writes.cpp:
// what the owner sends from that page, and the clinic team's messages to it.
void addLinkProcedures(ProcedureRegistry& registry, const ProcedureSettings& settings);
void addOwnerWriteProcedures(ProcedureRegistry& registry, const ProcedureSettings& settings);

// catalog.cpp: the nutraceutical catalog's principal marks, usage counts and pathology links.
void addCatalogProcedures(ProcedureRegistry& registry);
// prescriptions.cpp: replacing a prescription's items, repeating a prescription for today, creating
// prescriptions with their items from a menu or a plan.
void addPrescriptionProcedures(ProcedureRegistry& registry, const ProcedureSettings& settings);

// verification.cpp: publishing a printed prescription's checkable copy, and its public check.
void addVerificationProcedures(ProcedureRegistry& registry, const ProcedureSettings& settings);

// safety.cpp: the prescription safety checks on the stored prescription, publishing a rule.
void addSafetyProcedures(ProcedureRegistry& registry);

void addAllProcedures(ProcedureRegistry& registry, const ProcedureSettings& settings);

// Numeric comparison of dotted versions: "0.1.100" is newer than "0.1.95". Missing parts
// count as 0; anything that is not digits and dots compares as nothing (0).
int compareVersions(std::string_view a, std::string_view b);

}  // namespace pradelo::server::procedures
