#pragma once
// Weight over time: the change between two weighings and the time a patient above its ideal
// weight needs to get there at a safe rate.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pradelo/engine/patient.hpp"

namespace pradelo::engine {

struct WeightChange {
    std::string patientId;
    double kg = 0;   // new − old
    double pct = 0;  // of the old weight
};

WeightChange weightChange(std::string_view patientId, double oldKg, double newKg);

// One weighing as the history lists it: date "YYYY-MM-DD" (a time of day and zone may follow).
// Entries without a valid date or a weight above zero are left out of the rate.
struct WeightEntry {
    std::string date;
    double kg = 0;
};

struct TimeToIdealWeight {
    std::string patientId;
    double currentKg = 0;
    double idealKg = 0;
    double toLoseKg = 0;
    double rateMin = 0;  // safe weekly loss, fraction of body weight
    double rateMax = 0;
    double weeksFast = 0;  // at rateMax
    double weeksSlow = 0;  // at rateMin
    std::optional<double> currentRate;         // from the history; none when not losing
    std::optional<double> weeksAtCurrentRate;  // only with a current rate above zero
    bool validated = false;
};

// None when the ideal weight is unknown or the patient is within 1 % of it.
std::optional<TimeToIdealWeight> timeToIdealWeight(const PatientInput& patient,
                                                   const std::vector<WeightEntry>& weights);

}  // namespace pradelo::engine
