/*
 * Gathers the registration functions of the separate areas behind one call, so that a caller fills
 * a registry without knowing the areas.
 */
#include "procedures/areas.hpp"

namespace pradelo::server::procedures {

// Settings go only to the areas whose functions take them; web devices receive just their own
// part, settings.webDevices.
void addAllProcedures(ProcedureRegistry& registry, const ProcedureSettings& settings) {
    addAccountProcedures(registry);
    addClinicProcedures(registry);
    addPatientProcedures(registry);
    addFoodProcedures(registry);
    addFollowupProcedures(registry, settings);
    addMenuProcedures(registry);
    addPlanProcedures(registry);
    addAppProcedures(registry, settings);
    addWebDeviceProcedures(registry, settings.webDevices);
    addLinkProcedures(registry, settings);
    addVerificationProcedures(registry, settings);
    addSafetyProcedures(registry);
    addOwnerWriteProcedures(registry, settings);
    addCatalogProcedures(registry);
    addPrescriptionProcedures(registry, settings);
}

}  // namespace pradelo::server::procedures
