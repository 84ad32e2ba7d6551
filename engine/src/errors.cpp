/*
 * Builds the message for a menu used with another patient, naming the menu's patient first.
 */
#include "pradelo/engine/errors.hpp"

namespace pradelo::engine {

PatientMismatchError::PatientMismatchError(std::string_view menuPatientId, std::string_view patientId)
    : std::runtime_error("Cardápio do paciente " + std::string(menuPatientId) + " usado no cálculo do paciente " +
                         std::string(patientId)) {}

}  // namespace pradelo::engine
