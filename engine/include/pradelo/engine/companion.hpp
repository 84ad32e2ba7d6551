#pragma once
// Rules of the owner companion page: danger signs and the level of a new registration,
// the weekly summary, and the motivation rules (streak with rest days, weekly goal, mood,
// badges, points) with the reminder notification slots.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pradelo/engine/codes.hpp"

namespace pradelo::engine {

// One registration of the owner, with the data fields the rules read.
struct OwnerRegistration {
    std::string kind;        // checkin | vomito | fezes | coceira | apetite | energia | peso | …
    std::string occurredAt;  // ISO instant with zone
    std::optional<double> vezes;   // vomito, fezes
    bool sangue = false;           // vomito, fezes
    std::optional<double> escala;  // fezes; none = "Não vi"
    bool vermes = false;           // fezes
    std::string intensidade;       // coceira
    std::string valor;             // apetite, energia
    std::string energia;           // checkin
    std::string apetite;           // checkin
    std::string level;             // info | atencao | alerta, as stored
};

struct DangerReasons {
    std::vector<std::string> alert;
    std::vector<std::string> attention;
};

// The reasons the registrations of one 24-hour window give.
DangerReasons dangerSigns(Species species, std::span<const OwnerRegistration> registrations);

struct RegistrationLevel {
    std::string level;  // info | atencao | alerta
    std::vector<std::string> reasons;
};

// The level of a new registration against the registrations before it.
RegistrationLevel registrationLevel(Species species, const OwnerRegistration& registration,
                                    std::span<const OwnerRegistration> earlier);

// What the owner filled in a registration form.
struct RegistrationForm {
    std::string kind;
    bool scaleChosen = false;  // fezes: a scale or "Não vi"
    std::string value;         // apetite, energia
    std::string intensity;     // coceira
    std::string weightText;    // peso, as typed ("4,5", "4,5 kg")
    int files = 0;
    std::string note;
};

struct FormReadiness {
    bool ready = false;
    std::optional<double> weightKg;  // peso: the weight read from the text
};

inline constexpr double maxOwnerWeightKg = 150;

FormReadiness registrationReady(const RegistrationForm& form);

struct WeeklySummary {
    std::string status;  // sem_registro | alerta | atencao | tudo_certo
    std::vector<std::string> seals;
};

WeeklySummary weeklySummary(std::string_view now, std::span<const OwnerRegistration> registrations);

struct Streak {
    int current = 0;
    int best = 0;
    int restDays = 0;  // kept for later
    std::vector<std::string> restDaysUsed;
    bool yesterdayCoveredByRest = false;
};

inline constexpr int maxRestDays = 2;
inline constexpr int checkinsPerRestDay = 7;

Streak streak(std::span<const std::string> checkinDays, std::string_view today);

struct WeekResult {
    int done = 0;
    int goal = 0;
    bool reached = false;
};

struct WeeklyGoal {
    WeekResult thisWeek;
    WeekResult lastWeek;
};

WeeklyGoal weeklyGoal(std::span<const std::string> checkinDays, std::string_view today);

struct MoodAndMeters {
    std::string mood;  // radiante | contente | saudade
    bool asleep = false;
    double carinho = 0;
    std::optional<double> barriga;  // none without a meal plan
};

MoodAndMeters moodAndMeters(std::span<const std::string> checkinDays, std::string_view today, double hour,
                            std::optional<double> mealsPerDay, double mealsGiven);

struct BadgeCounts {
    double checkinDays = 0;
    double photos = 0;
    double weights = 0;
    double bestStreak = 0;
    double fullMealDays = 0;  // days with every planned meal given
};

std::vector<std::string> badges(const BadgeCounts& counts);

struct ActivityCounts {
    double checkins = 0;
    double meals = 0;
    double photos = 0;
    double weights = 0;
    double exams = 0;
};

struct PointsAndLevel {
    double points = 0;
    std::string level;
    std::optional<std::string> nextLevel;
    std::optional<double> pointsToNext;
    double progress = 0;  // within the level; 1 at the top level
};

PointsAndLevel pointsAndLevel(const ActivityCounts& counts);

struct VaccineReminder {
    std::string name;
    std::string dueOn;  // YYYY-MM-DD
};

struct ReminderRequest {
    std::string token;
    std::string today;                        // local date
    std::string currentTime;                  // local hh:mm
    std::optional<std::string> reminderTime;  // hh:mm; none = daily reminder off
    bool checkedInToday = false;
    double streak = 0;
    std::string petName;
    std::vector<VaccineReminder> vaccines;
};

struct ScheduledNotification {
    int slot;
    std::string at;  // local YYYY-MM-DDTHH:MM
    std::string text;
};

struct NotificationPlan {
    int firstSlot;  // the link's 80 slots start here; all are cancelled before scheduling
    int slotCount;
    std::vector<ScheduledNotification> notifications;
};

NotificationPlan notificationSlots(const ReminderRequest& request);

}  // namespace pradelo::engine
