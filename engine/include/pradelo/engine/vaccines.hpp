#pragma once
// Vaccination record rules: the due date of each vaccine and the patient's overall status.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pradelo::engine {

struct VaccineDefinition {
    std::string_view code;
    std::string_view name;
    bool dog;
    bool cat;
};

// The vaccine catalog, in the order the clinic picks from it.
std::span<const VaccineDefinition> vaccineCatalog();

struct VaccineApplication {
    std::string vaccine;                   // catalog code
    std::string appliedOn;                 // YYYY-MM-DD
    std::optional<std::string> nextDueOn;  // YYYY-MM-DD
};

struct VaccineLine {
    std::string vaccine;
    std::string lastAppliedOn;
    std::string dueOn;
    std::string status;  // em_dia | vence_em_breve | atrasada
    std::string statusLabel;
    long long daysToDue = 0;
};

struct VaccineStatus {
    std::string patientId;
    std::string status;  // sem_registro | em_dia | vence_em_breve | atrasada
    std::vector<VaccineLine> lines;  // by due date
    // The line the owner's page puts forward: the first due within 0 to 60 days, else the
    // first overdue one.
    std::optional<std::string> highlighted;
};

inline constexpr int ownerHighlightDays = 60;

inline constexpr int defaultBoosterMonths = 12;
inline constexpr int dueSoonDays = 30;

// The due date when no next dose was written: twelve months later, capped at the month's end.
std::string defaultVaccineDue(std::string_view appliedOn);

VaccineStatus vaccineStatus(std::string_view patientId, std::span<const VaccineApplication> applications,
                            std::string_view today);

}  // namespace pradelo::engine
