#pragma once
// The two typed errors every engine operation may raise. Their messages are the
// Portuguese texts the user reads; the JSON boundary reports them by type name.
#include <stdexcept>
#include <string>
#include <string_view>

namespace pradelo::engine {

// Bad input to a calculation: a missing, non-numeric or out-of-range value.
class CalculationInputError : public std::runtime_error {
public:
    explicit CalculationInputError(const std::string& message) : std::runtime_error(message) {}
};

// Data of two different patients met in one calculation.
class PatientMismatchError : public std::runtime_error {
public:
    PatientMismatchError(std::string_view menuPatientId, std::string_view patientId);
};

}  // namespace pradelo::engine
