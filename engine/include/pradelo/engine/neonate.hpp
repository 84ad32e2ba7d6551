#pragma once
// Newborn puppies: the energy bands of the first four weeks, milk volumes, stomach capacity
// and the weaning stages.
#include <optional>
#include <string>
#include <string_view>

#include "pradelo/engine/patient.hpp"

namespace pradelo::engine {

struct NeonateEnergy {
    std::string patientId;
    double weightUsedKg = 0;
    double minKcal = 0;
    double maxKcal = 0;
    double maintenanceKcal = 0;  // the middle of the band
    int feedingsPerDay = 0;
    std::string source;
    bool validated = false;
};

// Dog puppies ("filhote") from day 0 to day 27 outside gestation, lactation and the exotic
// condition; anyone else is refused.
NeonateEnergy neonateEnergy(const PatientInput& patient);

// Energy of the home-made milk substitute.
inline constexpr double homeMadeMilkKcalPerMl = 1.37;

struct NeonateMilkVolumes {
    std::string patientId;
    double kcalPerMl = 0;
    int feedingsPerDay = 0;
    double mlPerDayMin = 0;
    double mlPerDayMax = 0;
    double mlPerFeedingMin = 0;
    double mlPerFeedingMax = 0;
};

NeonateMilkVolumes neonateMilkVolumes(const PatientInput& patient, double kcalPerMl = homeMadeMilkKcalPerMl);

struct StomachCapacity {
    std::string patientId;
    double ml = 0;  // per feeding: 4 ml per 100 g of body weight
};

StomachCapacity stomachCapacity(std::string_view patientId, double weightKg);

// One stage of weaning; shares are percentages of the day's calories.
struct WeaningStage {
    int fromDay = 0;
    int toDay = 0;
    double milkPctMin = 0;
    double milkPctMax = 0;
    double solidPctMin = 0;
    double solidPctMax = 0;
    std::string_view goal;
    std::string_view consistency;
};

// The stage for an age of 0 to 56 days (the last stage that has started); none outside.
std::optional<WeaningStage> weaningStage(double ageDays);

}  // namespace pradelo::engine
