// Motivation rules of the companion page: streak with rest days, weekly goal, mood and
// meters, badges, points and levels, and the reminder notification slots.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <set>

#include "clinical_dates.hpp"
#include "pradelo/engine/companion.hpp"
#include "pradelo/engine/errors.hpp"
#include "pradelo/engine/numbers.hpp"

namespace pradelo::engine {

namespace {

constexpr int newOwnerDays = 14;
constexpr int newOwnerGoal = 3;
constexpr int regularGoal = 5;
constexpr int maxMeals = 12;
// The slot offsets of a link must not overlap: daily reminders use 0 to 20, vaccines two each from
// 30 up to 69, and the whole stays under slotsPerLink. Check this layout before changing any of
// these constants.
constexpr int reminderDays = 21;
constexpr int maxVaccineReminders = 20;
constexpr int vaccineFirstSlot = 30;
constexpr int slotsPerLink = 80;
constexpr std::string_view vaccineReminderTime = "10:00";

std::int64_t dayOf(std::string_view text, std::string_view what) {
    if (const auto day = clinical::parseDay(text)) return *day;
    throw CalculationInputError("Data inválida (" + std::string(what) + "): " + std::string(text));
}

// The set drops repeated days, so two check-ins on one date count once, and its order makes
// begin() the first check-in.
std::set<std::int64_t> daySet(std::span<const std::string> days) {
    std::set<std::int64_t> set;
    for (const auto& day : days) set.insert(dayOf(day, "check-in"));
    return set;
}

// Returns the value unchanged when it is finite and not negative, so it can be used inside an
// expression. Fractions pass.
double count(double value, std::string_view what) {
    if (!std::isfinite(value) || value < 0) {
        throw CalculationInputError("Contagem inválida (" + std::string(what) + "): " + numberToText(value));
    }
    return value;
}

// "hh:mm" as minutes of the day.
int minutesOf(std::string_view text) {
    // The length is tested first, which makes the indexes after it valid.
    const bool shaped = text.size() == 5 && text[2] == ':' && std::isdigit(static_cast<unsigned char>(text[0])) &&
                        std::isdigit(static_cast<unsigned char>(text[1])) &&
                        std::isdigit(static_cast<unsigned char>(text[3])) &&
                        std::isdigit(static_cast<unsigned char>(text[4]));
    // A badly shaped text becomes hour -1, so the range check below rejects it with the same error
    // as "24:00".
    const int hour = shaped ? (text[0] - '0') * 10 + (text[1] - '0') : -1;
    const int minute = shaped ? (text[3] - '0') * 10 + (text[4] - '0') : -1;
    if (hour < 0 || hour > 23 || minute > 59) throw CalculationInputError("Hora inválida: " + std::string(text));
    return hour * 60 + minute;
}

// Counts check-ins from Monday up to, but not including, the next Monday. For a Wednesday the
// weekday is 2, so Monday is reference - 2. Days after the reference in that week count too if
// they are in the set.
WeekResult weekOf(const std::set<std::int64_t>& days, std::int64_t reference) {
    const std::int64_t monday = reference - clinical::weekdayFromMonday(reference);
    WeekResult week;
    week.done = static_cast<int>(std::distance(days.lower_bound(monday), days.lower_bound(monday + 7)));
    // The age is measured at the reference day: 13 days after the first check-in the goal is 3, at
    // 14 it is 5. The previous week is thus judged by the goal that applied seven days earlier.
    week.goal = !days.empty() && reference - *days.begin() >= newOwnerDays ? regularGoal : newOwnerGoal;
    week.reached = week.done >= week.goal;
    return week;
}

// The link's hash over its UTF-16 code units: h = (h × 31 + unit) mod 20,000.
int tokenHash(std::string_view token) {
    int hash = 0;
    const auto step = [&](std::uint32_t unit) { hash = static_cast<int>((hash * 31LL + unit) % 20000); };
    for (std::size_t i = 0; i < token.size();) {
        const auto byte = static_cast<unsigned char>(token[i]);
        std::uint32_t codePoint = byte;
        std::size_t length = 1;
        // The lead byte gives the sequence length and the first bits of the code point; each
        // following byte adds six more.
        if (byte >= 0xF0) {
            codePoint = byte & 0x07u;
            length = 4;
        } else if (byte >= 0xE0) {
            codePoint = byte & 0x0Fu;
            length = 3;
        } else if (byte >= 0xC0) {
            codePoint = byte & 0x1Fu;
            length = 2;
        }
        // Stops at the end of the text, so a cut-off sequence is not read past its last byte.
        for (std::size_t k = 1; k < length && i + k < token.size(); ++k) {
            codePoint = (codePoint << 6) | (static_cast<unsigned char>(token[i + k]) & 0x3Fu);
        }
        i += length;
        if (codePoint > 0xFFFF) {
            // Above 0xFFFF, UTF-16 uses two units. For 🐾 (U+1F43E) the remainder is 0xF43E, which
            // gives 0xD83D and then 0xDC3E.
            codePoint -= 0x10000;
            step(0xD800 + (codePoint >> 10));
            step(0xDC00 + (codePoint & 0x3FF));
        } else {
            step(codePoint);
        }
    }
    return hash;
}

}  // namespace

// Replays the calendar from the first check-in to today. Each checkinsPerRestDay check-ins earn a
// rest day, held up to maxRestDays, and a missed day spends one if available or else resets the
// streak. A covered day keeps the streak alive without adding to it, and leaves the progress
// towards the next rest day as it was.
Streak streak(std::span<const std::string> checkinDays, std::string_view today) {
    const std::int64_t todayDay = dayOf(today, "hoje");
    const auto days = daySet(checkinDays);
    Streak result;
    if (days.empty()) return result;
    int consecutive = 0;
    // Check-ins dated after today are never reached, so they affect neither current nor best.
    for (std::int64_t day = *days.begin(); day <= todayDay; ++day) {
        if (days.contains(day)) {
            ++result.current;
            result.best = std::max(result.best, result.current);
            if (++consecutive == checkinsPerRestDay) {
                result.restDays = std::min(maxRestDays, result.restDays + 1);
                consecutive = 0;
            }
        } else if (day != todayDay) {
            if (result.restDays > 0 && result.current > 0) {
                --result.restDays;
                result.restDaysUsed.push_back(clinical::formatDay(day));
                // Overwritten at each covered day, so it ends up true only if the last one covered
                // was yesterday.
                result.yesterdayCoveredByRest = day == todayDay - 1;
            } else {
                result.current = 0;
                consecutive = 0;
            }
        }
    }
    return result;
}

WeeklyGoal weeklyGoal(std::span<const std::string> checkinDays, std::string_view today) {
    const std::int64_t todayDay = dayOf(today, "hoje");
    const auto days = daySet(checkinDays);
    return {weekOf(days, todayDay), weekOf(days, todayDay - 7)};
}

MoodAndMeters moodAndMeters(std::span<const std::string> checkinDays, std::string_view today, double hour,
                            std::optional<double> mealsPerDay, double mealsGiven) {
    const std::int64_t todayDay = dayOf(today, "hoje");
    const auto days = daySet(checkinDays);
    // Accepts whole hours from 0 to 23; NaN is caught by the first test, as it would pass the
    // comparisons.
    if (!std::isfinite(hour) || hour < 0 || hour > 23 || hour != std::floor(hour)) {
        throw CalculationInputError("Hora inválida: " + numberToText(hour));
    }
    if (mealsPerDay && (!std::isfinite(*mealsPerDay) || *mealsPerDay < 0 || *mealsPerDay > maxMeals)) {
        throw CalculationInputError("Refeições inválidas: " + numberToText(*mealsPerDay));
    }
    count(mealsGiven, "refeições dadas");

    const bool checkedToday = days.contains(todayDay);
    const bool checkedYesterday = days.contains(todayDay - 1);
    const bool planned = mealsPerDay && *mealsPerDay > 0;
    // Capped at the plan, so extra meals cannot push barriga above 1: 4 given of 3 planned counts
    // as 3.
    const double given = planned ? std::min(mealsGiven, *mealsPerDay) : 0;

    MoodAndMeters result;
    result.asleep = hour >= 22 || hour < 6;
    // Without a plan, or with a plan of zero meals, food does not hold the mood back.
    const bool allMeals = !planned || given >= *mealsPerDay;
    // A check-in today with meals still missing gives "contente", the same as a check-in only
    // yesterday.
    result.mood = checkedToday && allMeals                ? "radiante"
                  : checkedToday || checkedYesterday ? "contente"
                                                     : "saudade";
    result.carinho = checkedToday ? 1 : checkedYesterday ? 0.5 : 0;
    if (planned) result.barriga = given / *mealsPerDay;
    return result;
}

// All five counts are validated before any badge is given, so one bad count throws rather than
// returning a partial list.
std::vector<std::string> badges(const BadgeCounts& counts) {
    const double checkins = count(counts.checkinDays, "dias de check-in");
    const double photos = count(counts.photos, "fotos");
    const double weights = count(counts.weights, "pesos");
    const double best = count(counts.bestStreak, "melhor sequência");
    const double fullMealDays = count(counts.fullMealDays, "dias com todas as refeições");
    std::vector<std::string> earned;
    if (checkins >= 1) earned.push_back("primeiro_checkin");
    if (photos >= 1) earned.push_back("primeira_foto");
    if (weights >= 1) earned.push_back("primeiro_peso");
    if (best >= 7) earned.push_back("sequencia_7");
    if (fullMealDays >= 7) earned.push_back("refeicoes_7");
    if (checkins >= 30) earned.push_back("mes_de_cuidado");
    if (best >= 30) earned.push_back("sequencia_30");
    if (best >= 100) earned.push_back("sequencia_100");
    return earned;
}

PointsAndLevel pointsAndLevel(const ActivityCounts& counts) {
    struct Level {
        const char* code;
        double from;
    };
    static constexpr std::array<Level, 4> levels{{
        {"iniciante", 0},
        {"dedicado", 300},
        {"exemplar", 1000},
        {"lendario", 3000},
    }};
    const double points = count(counts.checkins, "check-ins") * 10 + count(counts.meals, "refeições") * 5 +
                          count(counts.photos, "fotos") * 15 + count(counts.weights, "pesos") * 10 +
                          count(counts.exams, "exames") * 20;
    // The thresholds rise, so the loop stops at the highest level reached. With 350 points it
    // stops at "dedicado": 650 points remain to 1000, and progress is 50 / 700.
    std::size_t index = 0;
    while (index + 1 < levels.size() && points >= levels[index + 1].from) ++index;
    PointsAndLevel result{points, levels[index].code, std::nullopt, std::nullopt, 1};
    // The top level has no next one, so both optional fields stay empty and progress remains 1.
    if (index + 1 == levels.size()) return result;
    const auto& next = levels[index + 1];
    result.nextLevel = next.code;
    result.pointsToNext = next.from - points;
    result.progress = (points - levels[index].from) / (next.from - levels[index].from);
    return result;
}

// Plans reminders under numbers derived from the link's token, so the same token always gets the
// same range. The hash lies between 0 and 19999 and is spaced by 100, so links with different
// hashes get ranges that do not touch.
NotificationPlan notificationSlots(const ReminderRequest& request) {
    const std::int64_t todayDay = dayOf(request.today, "hoje");
    const int now = minutesOf(request.currentTime);
    const double streakDays = count(request.streak, "sequência");
    const int firstSlot = 100000 + 100 * tokenHash(request.token);
    NotificationPlan plan{firstSlot, slotsPerLink, {}};
    const auto at = [](std::int64_t day, std::string_view time) { return clinical::formatDay(day) + "T" + std::string(time); };

    if (request.reminderTime) {
        const int reminder = minutesOf(*request.reminderTime);
        int scheduled = 0;
        for (int i = 0; i < reminderDays; ++i) {
            // Today is skipped after a check-in or once the time has come. Slot firstSlot then
            // stays unused, because a slot follows the day offset and not the number scheduled.
            if (i == 0 && (request.checkedInToday || reminder <= now)) continue;
            const std::string text =
                scheduled < 2 && streakDays >= 3
                    ? "Bora manter os " + numberToText(streakDays) + " dias seguidos? Conta como foi o dia de " +
                          request.petName + " 🐾"
                    : request.petName + " quer contar como foi o dia 🐾";
            plan.notifications.push_back({firstSlot + i, at(todayDay + i, *request.reminderTime), text});
            ++scheduled;
        }
    }

    const int vaccineTime = minutesOf(vaccineReminderTime);
    // A reminder for today is planned only before 10:00; at 10:00 exactly it is already too late.
    const auto upcoming = [&](std::int64_t day) { return day > todayDay || (day == todayDay && vaccineTime > now); };
    const std::size_t vaccineCount = std::min<std::size_t>(request.vaccines.size(), maxVaccineReminders);
    for (std::size_t k = 0; k < vaccineCount; ++k) {
        const auto& vaccine = request.vaccines[k];
        const std::int64_t due = dayOf(vaccine.dueOn, "vacina");
        // Each vaccine owns a pair of slots by its position: the second one has offsets 32 and 33,
        // the first for the notice seven days ahead and the other for the due day. A notice that
        // has passed leaves its slot empty without shifting the rest.
        const int slot = firstSlot + vaccineFirstSlot + 2 * static_cast<int>(k);
        if (upcoming(due - 7)) {
            plan.notifications.push_back({slot, at(due - 7, vaccineReminderTime),
                                          "A vacina " + vaccine.name + " de " + request.petName +
                                              " vence em 7 dias. Já marcou com a clínica?"});
        }
        if (upcoming(due)) {
            plan.notifications.push_back({slot + 1, at(due, vaccineReminderTime),
                                          "A vacina " + vaccine.name + " de " + request.petName + " vence hoje."});
        }
    }
    return plan;
}

}  // namespace pradelo::engine
