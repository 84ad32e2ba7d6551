#pragma once
// The clinic's follow-up list: which patients the team should contact today and why. The
// server gathers each active patient's facts with every instant already turned into the
// clinic's local day; the rules here only compare days.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pradelo/engine/prescriptions.hpp"

namespace pradelo::engine {

// Reasons in the order the list shows them.
inline constexpr std::string_view followupReasons[] = {"renovacao", "receita",  "doses", "retorno",
                                                       "sem_noticias", "pesagem", "fase",  "aniversario"};

inline constexpr int renewalRequestDays = 30;   // a renewal request shows this many days
inline constexpr int prescriptionGraceDays = 7;  // a prescription shows until this long after its end
inline constexpr int doseWindowDays = 7;         // doses are counted over the last week
inline constexpr int forgottenDoseMaxDays = 3;   // doses on this many days or fewer are "forgotten"
inline constexpr int appointmentAheadDays = 7;   // appointments within the next week
inline constexpr int weighingOverdueDays = 30;

// What the clinic recorded about an item: contatado, or adiado until snoozeUntil.
struct FollowupAction {
    std::string reason;
    std::string action;
    std::string recordedOn;  // local day of the record
    std::optional<std::string> snoozeUntil;
};

struct FollowupPrescription {
    std::string issuedOn;
    std::vector<FormulaSupply> formulas;
};

struct FollowupPatient {
    std::string id;
    std::string name;
    std::optional<std::string> tutorName;
    std::optional<std::string> tutorPhone;
    std::string species;    // cao | gato
    std::string lifeStage;  // filhote | adulto
    std::optional<std::string> breedSize;
    std::optional<std::string> birthDate;
    std::optional<double> idealWeightKg;
    std::optional<double> lastWeightKg;  // the latest weighing
    std::optional<std::string> lastWeighedOn;
    std::string createdOn;
    // Days of the last menu update, weighing, prescription, anamnesis, assessment and past
    // appointment (any may be missing).
    std::vector<std::string> activityDays;
    std::optional<std::string> renewalRequestedOn;  // the latest request
    std::vector<FollowupPrescription> prescriptions;  // newest first
    bool liveRxLink = false;                          // an owner link of a prescription, not revoked nor expired
    bool dosesEverMarked = false;
    std::vector<std::string> doseDays;              // days with a dose marked (any order, repeats allowed)
    std::optional<std::string> nextAppointmentOn;   // day of the first appointment from now on
    std::vector<FollowupAction> actions;
};

struct FollowupItem {
    std::string patientId;
    std::string patientName;
    std::optional<std::string> tutorName;
    std::optional<std::string> tutorPhone;
    std::string reason;
    std::string due;  // the day the condition began
    std::optional<std::string> detail;
    std::string lastActivity;
};

// Items of every patient, ordered by reason, then due day, then patient name. days is the
// chosen "no news" period (positive).
std::vector<FollowupItem> followupItems(std::span<const FollowupPatient> patients, std::string_view today, int days);

}  // namespace pradelo::engine
