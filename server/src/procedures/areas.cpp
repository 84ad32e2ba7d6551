#include "procedures/areas.hpp"

namespace pradelo::server::procedures {

void addAllProcedures(ProcedureRegistry& registry, const ProcedureSettings& settings) {
    addAccountProcedures(registry);
    addClinicProcedures(registry);
    addPatientProcedures(registry);
    addFoodProcedures(registry);
    addMenuProcedures(registry);
    addAppProcedures(registry, settings);
}

}  // namespace pradelo::server::procedures
