#include "procedures/areas.hpp"

namespace pradelo::server::procedures {

void addAllProcedures(ProcedureRegistry& registry, const ProcedureSettings& settings) {
    addAccountProcedures(registry);
    addClinicProcedures(registry);
    addPatientProcedures(registry);
    addAppProcedures(registry, settings);
    addCatalogProcedures(registry);
}

}  // namespace pradelo::server::procedures
