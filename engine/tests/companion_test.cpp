/*
 * Pins down what the companion functions return for an owner's registrations, check-in days,
 * activity counts, reminders and forms. Small builders make registrations with a fixed default
 * time, and the tests about time windows pass other times to move an entry in or out. Tables of
 * named cases run in a loop under SCOPED_TRACE, so a failure tells which row broke. Texts, codes
 * and their order are compared exactly, so a changed wording in the engine must be changed here
 * too. Invalid input goes through errorOf, which is compared with the full message. The current
 * day or time is passed in wherever a function needs it, so results do not depend on when the
 * tests run.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pradelo/engine/companion.hpp"
#include "pradelo/engine/errors.hpp"
#include "support.hpp"

using namespace pradelo::engine;
using namespace pradelo::engine::test;

namespace {

using Reasons = std::vector<std::string>;

// The count is a double that is stored as given, so a case can pass 0 or 25 and leave the limits
// to the engine. The level is not set here.
OwnerRegistration vomit(double times, bool blood = false, std::string at = "2026-03-02T10:00:00Z") {
    OwnerRegistration r;
    r.kind = "vomito";
    r.vezes = times;
    r.sangue = blood;
    r.occurredAt = std::move(at);
    return r;
}

// An empty scale stands for a stool whose consistency was not told, and empty times for a
// registration without a count.
OwnerRegistration stool(std::optional<double> scale, bool blood = false, bool worms = false,
                        std::optional<double> times = std::nullopt) {
    OwnerRegistration r;
    r.kind = "fezes";
    r.vezes = times;
    r.escala = scale;
    r.sangue = blood;
    r.vermes = worms;
    r.occurredAt = "2026-03-02T10:00:00Z";
    return r;
}

OwnerRegistration answer(std::string kind, std::string value, std::string at = "2026-03-02T10:00:00Z") {
    OwnerRegistration r;
    r.kind = std::move(kind);
    // Copied, not moved, because the itch line below reads the value again. An itch answer carries
    // its intensity in both fields.
    r.valor = value;
    if (r.kind == "coceira") r.intensidade = value;
    r.occurredAt = std::move(at);
    return r;
}

// One registration with both energy and appetite, while answer() carries a single value under its
// own kind.
OwnerRegistration checkin(std::string energy, std::string appetite, std::string at = "2026-03-02T10:00:00Z") {
    OwnerRegistration r;
    r.kind = "checkin";
    r.energia = std::move(energy);
    r.apetite = std::move(appetite);
    r.occurredAt = std::move(at);
    return r;
}

// Each list is judged as one window, with all entries at the same default time. Both result lists
// are compared, so a reason that moves from attention to alert fails the case even when its text
// stays the same.
TEST(DangerSigns, ReasonsOfOneWindow) {
    struct Case {
        const char* name;
        Species species;
        std::vector<OwnerRegistration> registrations;
        Reasons alert;
        Reasons attention;
    };
    // In the clamp case 25 counts as 10 and 0 as 1, which makes 11. Scales 6 and 7 are liquid, 5
    // is soft, and 2 and 3 bring no consistency reason. Three liquid stools raise an alert that
    // replaces the attention reason, whether they come in one registration or in three; blood in a
    // liquid stool raises the alert and keeps it. A stool without a scale is not counted: 5, 5 and
    // empty give two soft stools.
    const std::vector<Case> cases{
        {"one vomit", Species::Cao, {vomit(1)}, {}, {}},
        {"two vomits", Species::Cao, {vomit(1), vomit(1)}, {}, {"Vômito 2 vezes em 24 horas"}},
        {"counts are clamped to 1..10, missing is 1", Species::Cao, {vomit(25), vomit(0)},
         {"Vômito 11 vezes em 24 horas"}, {}},
        {"vomit with blood", Species::Cao, {vomit(1, true)}, {"Vômito com sangue"}, {}},
        {"liquid stool with blood", Species::Cao, {stool(6, true)}, {"Fezes líquidas com sangue"}, {"Fezes líquidas"}},
        {"blood in a formed stool", Species::Cao, {stool(2, true)}, {}, {"Sangue nas fezes"}},
        {"three liquid stools", Species::Cao, {stool(6), stool(7), stool(6)}, {"Fezes líquidas 3 vezes em 24 horas"}, {}},
        {"one registration of three liquid stools", Species::Cao, {stool(7, false, false, 3)},
         {"Fezes líquidas 3 vezes em 24 horas"}, {}},
        {"two liquid stools at once", Species::Cao, {stool(6, false, false, 2)}, {}, {"Fezes líquidas"}},
        {"soft stools reported at once", Species::Cao, {stool(5, false, false, 2)}, {}, {"Fezes moles 2 vezes em 24 horas"}},
        {"the times of formed stools count for nothing", Species::Cao, {stool(2, false, false, 10)}, {}, {}},
        {"soft stools", Species::Cao, {stool(5), stool(5), stool(std::nullopt)}, {}, {"Fezes moles 2 vezes em 24 horas"}},
        {"worms", Species::Cao, {stool(3, false, true)}, {}, {"Vermes nas fezes"}},
        {"cat that did not eat", Species::Gato, {checkin("normal", "nao_comeu")}, {},
         {"Gato sem comer: avise a clínica hoje"}},
        {"dog that did not eat", Species::Cao, {answer("apetite", "nao_comeu")}, {}, {"Não comeu"}},
        {"not eating and vomiting",
         Species::Cao,
         {answer("apetite", "nao_comeu"), vomit(1)},
         {"Não comeu e está vomitando ou muito quieto"},
         {"Não comeu"}},
        {"very quiet and vomiting",
         Species::Cao,
         {answer("energia", "muito_quieto"), vomit(1)},
         {"Muito quieto e vomitando"},
         {"Muito quieto"}},
        {"intense itch", Species::Cao, {answer("coceira", "intensa"), answer("coceira", "leve")}, {}, {"Coceira intensa"}},
        {"a weight says nothing", Species::Cao, {answer("peso", "")}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reasons = dangerSigns(c.species, c.registrations);
        EXPECT_EQ(reasons.alert, c.alert);
        EXPECT_EQ(reasons.attention, c.attention);
    }
}

// The level tells what the new registration adds to the 24 hours before it, so the same
// registration can give different results depending on the earlier ones.
TEST(RegistrationLevel, ComparesTheWindowWithAndWithoutTheNewOne) {
    struct Case {
        const char* name;
        OwnerRegistration registration;
        std::vector<OwnerRegistration> earlier;
        const char* level;
        Reasons reasons;
    };
    // The window leaves out an entry exactly 24 hours old but takes one at the same instant: 10:00
    // at -03:00 is 13:00Z. Two earlier vomits, one with blood, are already an alert, so an intense
    // itch brings only its own reason. Without the blood there was no alert, and the vomit reason
    // is given again together with the itch. When nothing is added, even after an alert, the level
    // is "info".
    const std::vector<Case> cases{
        {"the third vomit of the day",
         vomit(2, false, "2026-03-02T10:00:00Z"),
         {vomit(1, false, "2026-03-02T08:00:00Z")},
         "alerta",
         {"Vômito 3 vezes em 24 horas"}},
        {"an earlier vomit 24 hours before is out of the window",
         vomit(2, false, "2026-03-02T10:00:00Z"),
         {vomit(1, false, "2026-03-01T10:00:00Z")},
         "atencao",
         {"Vômito 2 vezes em 24 horas"}},
        {"equal times count",
         vomit(1, false, "2026-03-02T10:00:00-03:00"),
         {vomit(1, false, "2026-03-02T13:00:00Z")},
         "atencao",
         {"Vômito 2 vezes em 24 horas"}},
        {"later registrations do not count",
         vomit(1, false, "2026-03-02T10:00:00Z"),
         {vomit(1, false, "2026-03-02T11:00:00Z")},
         "info",
         {}},
        {"the cat that did not eat", checkin("normal", "nao_comeu"), {}, "atencao", {"Gato sem comer: avise a clínica hoje"}},
        {"after an alert only the new attention reasons",
         answer("coceira", "intensa"),
         {vomit(1, true, "2026-03-02T09:00:00Z"), vomit(1, false, "2026-03-02T09:30:00Z")},
         "atencao",
         {"Coceira intensa"}},
        {"without an earlier alert all attention reasons",
         answer("coceira", "intensa"),
         {vomit(1, false, "2026-03-02T09:00:00Z"), vomit(1, false, "2026-03-02T09:30:00Z")},
         "atencao",
         {"Vômito 2 vezes em 24 horas", "Coceira intensa"}},
        {"after an alert a second vomit adds only its own reason",
         vomit(1),
         {vomit(1, true, "2026-03-02T09:00:00Z")},
         "atencao",
         {"Vômito 2 vezes em 24 horas"}},
        {"nothing new", stool(2), {vomit(1, true, "2026-03-02T09:00:00Z")}, "info", {}},
        {"a weight is always info", answer("peso", ""), {vomit(5, true, "2026-03-02T09:00:00Z")}, "info", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The species is a cat in all cases; it shows only in the wording of the case about not
        // eating.
        const auto level = registrationLevel(Species::Gato, c.registration, c.earlier);
        EXPECT_EQ(level.level, c.level);
        EXPECT_EQ(level.reasons, c.reasons);
    }
    // A time that cannot be read is refused with the text as given, even when there are no earlier
    // registrations to compare.
    EXPECT_EQ(errorOf([] { registrationLevel(Species::Cao, vomit(1, false, "ontem"), {}); }),
              "Data inválida (registro): ontem");
}

TEST(WeeklySummary, StatusAndSeals) {
    // The week ends at this instant. A check-in of 2026-03-02T12:00:00Z is exactly seven days old
    // and already falls outside.
    const std::string now = "2026-03-09T12:00:00Z";
    // The summary takes the alert from the level stored in the registration: the check-in in the
    // last case is normal in both answers and still gives "alerta".
    auto leveled = [](OwnerRegistration r, std::string level) {
        r.level = std::move(level);
        return r;
    };
    struct Case {
        const char* name;
        std::vector<OwnerRegistration> registrations;
        const char* status;
        Reasons seals;
    };
    // stool() fixes its time at 2026-03-02T10:00:00Z, which is outside this week, so the time is
    // replaced to let the stool count.
    OwnerRegistration ideal = stool(2);
    ideal.occurredAt = "2026-03-08T10:00:00Z";
    // In the case about the latest appetite the newer entry comes first in the list, so code that
    // took the last one in the list would read "comeu_menos" and fail. Eating less lowers the
    // status and removes the appetite seal, but the energy seal stays.
    const std::vector<Case> cases{
        {"nothing", {}, "sem_registro", {}},
        {"only older than a week", {checkin("normal", "normal", "2026-03-02T12:00:00Z")}, "sem_registro", {}},
        {"all well",
         {checkin("normal", "normal", "2026-03-05T10:00:00Z"), ideal},
         "tudo_certo",
         {"apetite_normal", "energia_normal", "fezes_ideais"}},
        {"latest appetite decides",
         {checkin("normal", "normal", "2026-03-08T10:00:00Z"), answer("apetite", "comeu_menos", "2026-03-05T10:00:00Z")},
         "tudo_certo",
         {"apetite_normal", "energia_normal"}},
        {"less appetite lately",
         {checkin("normal", "comeu_menos", "2026-03-08T10:00:00Z")},
         "atencao",
         {"energia_normal"}},
        {"a vomit", {vomit(1, false, "2026-03-08T10:00:00Z")}, "atencao", {}},
        {"an alert", {leveled(checkin("normal", "normal", "2026-03-08T10:00:00Z"), "alerta")}, "alerta",
         {"apetite_normal", "energia_normal"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto summary = weeklySummary(now, c.registrations);
        EXPECT_EQ(summary.status, c.status);
        EXPECT_EQ(summary.seals, c.seals);
    }
}

// Works inside March 2026 only: the month is fixed text and just the day is read from the first
// date, so the start day plus the count must not run past 31.
std::vector<std::string> consecutiveDays(const char* first, int count) {
    std::vector<std::string> days;
    // Position 8 of "2026-03-01" is where the day starts, so this reads "01" as 1.
    const int start = std::stoi(std::string(first).substr(8));
    for (int i = 0; i < count; ++i) {
        // Ten characters of the date and the closing null.
        char text[11];
        std::snprintf(text, sizeof text, "2026-03-%02d", start + i);
        days.push_back(text);
    }
    return days;
}

// Seven days in a row earn one rest day, and at most two are kept. A rest day fills a missed day
// without adding to the count.
TEST(Streak, RestDaysCarryTheRun) {
    struct Case {
        const char* name;
        std::vector<std::string> days;
        const char* today;
        int current;
        int best;
        int restDays;
        Reasons used;
    };
    // The seven days earn one rest day, which covers the 8th; the check-in on the 9th then makes
    // the run 8, not 9.
    std::vector<std::string> withGap = consecutiveDays("2026-03-01", 7);
    withGap.push_back("2026-03-09");
    // After 14 days to the 14th, the 15th and 16th use both rest days. On the 17th the run still
    // stands, because the current day is not yet missed; on the 18th the 17th is, and the run
    // drops to 0 while the best stays 14. Twenty-one days would earn three rest days but keep two.
    // Six days earn none, so the missed 7th ends the run.
    const std::vector<Case> cases{
        {"14 days earn two rest days", consecutiveDays("2026-03-01", 14), "2026-03-14", 14, 14, 2, {}},
        {"two missed days keep the streak",
         consecutiveDays("2026-03-01", 14),
         "2026-03-17",
         14,
         14,
         0,
         {"2026-03-15", "2026-03-16"}},
        {"a third missed day resets it",
         consecutiveDays("2026-03-01", 14),
         "2026-03-18",
         0,
         14,
         0,
         {"2026-03-15", "2026-03-16"}},
        {"at most two rest days kept", consecutiveDays("2026-03-01", 21), "2026-03-21", 21, 21, 2, {}},
        {"six days earn nothing", consecutiveDays("2026-03-01", 6), "2026-03-08", 0, 6, 0, {}},
        {"a rest day bridges one gap", withGap, "2026-03-09", 8, 8, 0, {"2026-03-08"}},
        {"no check-ins", {}, "2026-03-09", 0, 0, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = streak(c.days, c.today);
        EXPECT_EQ(result.current, c.current);
        EXPECT_EQ(result.best, c.best);
        EXPECT_EQ(result.restDays, c.restDays);
        EXPECT_EQ(result.restDaysUsed, c.used);
    }
    // Seen from the 16th, yesterday is the 15th, the first missed day, which a rest day covers.
    EXPECT_TRUE(streak(consecutiveDays("2026-03-01", 14), "2026-03-16").yesterdayCoveredByRest);
    // The text has the form of a date, but February has no day 30, so the calendar is checked and
    // not only the format.
    EXPECT_EQ(errorOf([] { streak(std::vector<std::string>{"2026-02-30"}, "2026-03-01"); }),
              "Data inválida (check-in): 2026-02-30");
}

TEST(WeeklyGoal, MondayToSundayWithANewOwnerGoal) {
    // 2026-03-08 is a Sunday: its week starts on Monday 2026-03-02.
    const std::vector<std::string> days{"2026-03-01", "2026-03-02", "2026-03-04", "2026-03-08"};
    // The 2nd, 4th and 8th fall in this week, which makes 3; the 1st is the Sunday before and
    // counts for last week. The first check-in is only 7 days back, so the goal is the smaller one
    // of 3.
    const auto goal = weeklyGoal(days, "2026-03-08");
    EXPECT_EQ(goal.thisWeek.done, 3);
    EXPECT_EQ(goal.thisWeek.goal, 3);
    EXPECT_TRUE(goal.thisWeek.reached);
    EXPECT_EQ(goal.lastWeek.done, 1);

    // The first check-in is five weeks back, so the full goal of 5 applies and four days do not
    // reach it.
    const std::vector<std::string> veteran{"2026-02-01", "2026-03-02", "2026-03-03", "2026-03-04", "2026-03-05"};
    const auto later = weeklyGoal(veteran, "2026-03-08");
    EXPECT_EQ(later.thisWeek.goal, 5);
    EXPECT_FALSE(later.thisWeek.reached);
    // These two lines hold the exact limit of the new owner's goal; moving it by one day breaks
    // one of them.
    EXPECT_EQ(weeklyGoal(std::vector<std::string>{"2026-02-22"}, "2026-03-08").thisWeek.goal, 5);  // 14 days before
    EXPECT_EQ(weeklyGoal(std::vector<std::string>{"2026-02-23"}, "2026-03-08").thisWeek.goal, 3);  // 13 days before
}

// carinho depends on the last check-in: 1 for today, 0.5 for yesterday, 0 for longer ago. barriga
// is the share of planned meals that were given.
TEST(MoodAndMeters, ByCheckinsAndMeals) {
    struct Case {
        const char* name;
        std::vector<std::string> days;
        double hour;
        std::optional<double> planned;
        double given;
        const char* mood;
        double carinho;
        std::optional<double> barriga;
    };
    // Five meals of three planned stop at 1, and one of four gives 0.25. With no plan, or a plan
    // of 0, there is no share at all, which avoids dividing by zero; a check-in today is then
    // enough for "radiante".
    const std::vector<Case> cases{
        {"today with all meals", {"2026-03-08"}, 12, 3, 5, "radiante", 1, 1},
        {"today, meals missing", {"2026-03-08"}, 12, 4, 1, "contente", 1, 0.25},
        {"today without a plan", {"2026-03-08"}, 12, std::nullopt, 0, "radiante", 1, std::nullopt},
        {"yesterday only", {"2026-03-07"}, 12, 2, 2, "contente", 0.5, 1},
        {"longer ago", {"2026-03-05"}, 12, 0, 0, "saudade", 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto mood = moodAndMeters(c.days, "2026-03-08", c.hour, c.planned, c.given);
        EXPECT_EQ(mood.mood, c.mood);
        // Exact comparison is fine for these doubles: 0, 0.25, 0.5 and 1 have exact binary forms.
        EXPECT_EQ(mood.carinho, c.carinho);
        EXPECT_EQ(mood.barriga, c.barriga);
    }
    const std::vector<std::string> none;
    // The night runs across midnight: 22 and 5 are asleep, and 6 is already awake.
    EXPECT_TRUE(moodAndMeters(none, "2026-03-08", 22, std::nullopt, 0).asleep);
    EXPECT_TRUE(moodAndMeters(none, "2026-03-08", 5, std::nullopt, 0).asleep);
    EXPECT_FALSE(moodAndMeters(none, "2026-03-08", 6, std::nullopt, 0).asleep);
    // Each call breaks one limit and keeps the other values valid, so the message can only come
    // from that check: 24 is no hour of the day, 13 planned meals are too many, and a count cannot
    // be negative.
    EXPECT_EQ(errorOf([&] { moodAndMeters(none, "2026-03-08", 24, std::nullopt, 0); }), "Hora inválida: 24");
    EXPECT_EQ(errorOf([&] { moodAndMeters(none, "2026-03-08", 8, 13, 0); }), "Refeições inválidas: 13");
    EXPECT_EQ(errorOf([&] { moodAndMeters(none, "2026-03-08", 8, 2, -1); }),
              "Contagem inválida (refeições dadas): -1");
}

TEST(Badges, InOrderOnceEarned) {
    EXPECT_EQ(badges({}), Reasons{});
    // The counts go by position: check-ins, photos, weights, streak and meals. Here 7 meals earn
    // their badge while a streak of 6 falls one short; in the next case it is the meals that stop
    // at 6.
    EXPECT_EQ(badges({1, 0, 1, 6, 7}), (Reasons{"primeiro_checkin", "primeiro_peso", "refeicoes_7"}));
    EXPECT_EQ(badges({30, 1, 1, 30, 6}), (Reasons{"primeiro_checkin", "primeira_foto", "primeiro_peso", "sequencia_7",
                                                  "mes_de_cuidado", "sequencia_30"}));
    // Only the last badge is compared, which also shows that the longest streak comes at the end
    // of the order.
    EXPECT_EQ(badges({100, 0, 0, 100, 0}).back(), "sequencia_100");
    EXPECT_EQ(errorOf([] { badges({0, -1, 0, 0, 0}); }), "Contagem inválida (fotos): -1");
}

// The levels start at 300, 1000 and 3000 points, and the cases at exactly those numbers show that
// the limit itself belongs to the higher level.
TEST(PointsAndLevel, LevelsAndProgress) {
    struct Case {
        ActivityCounts counts;
        double points;
        const char* level;
        std::optional<std::string> next;
        std::optional<double> missing;
        double progress;
    };
    // Progress runs from the start of the current level to the next one: 195 / 300 = 0.65, and
    // 2500 points give (2500 - 1000) / (3000 - 1000) = 0.75 with 500 missing. The last level has
    // no next one, so both fields are empty and progress is 1.
    const Case cases[] = {
        {{}, 0, "iniciante", "dedicado", 300, 0},
        {{10, 10, 1, 1, 1}, 195, "iniciante", "dedicado", 105, 0.65},
        {{30, 0, 0, 0, 0}, 300, "dedicado", "exemplar", 700, 0},
        {{50, 20, 10, 5, 10}, 1000, "exemplar", "lendario", 2000, 0},
        {{100, 100, 20, 20, 25}, 2500, "exemplar", "lendario", 500, 0.75},
        {{300, 0, 0, 0, 0}, 3000, "lendario", std::nullopt, std::nullopt, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.points);
        const auto result = pointsAndLevel(c.counts);
        EXPECT_EQ(result.points, c.points);
        EXPECT_EQ(result.level, c.level);
        EXPECT_EQ(result.nextLevel, c.next);
        EXPECT_EQ(result.pointsToNext, c.missing);
        // 0.65 has no exact binary form, so this comparison allows the last bits to differ.
        EXPECT_DOUBLE_EQ(result.progress, c.progress);
    }
}

TEST(NotificationSlots, DailyAndVaccineReminders) {
    // At 21:00 today's 20:00 reminder has passed, so the daily ones start tomorrow. The V10
    // reminder for today at 10:00 has passed as well, and so has the one a week before the
    // Antirrábica, which leaves only that of its due day.
    ReminderRequest request{"abc", "2026-03-01", "21:00", "20:00", false, 4, "Rex",
                            {{"Antirrábica", "2026-03-05"}, {"V10", "2026-03-01"}}};
    const auto plan = notificationSlots(request);
    // h("abc") = ((97 × 31 + 98) × 31 + 99) mod 20,000 = 16,354.
    EXPECT_EQ(plan.firstSlot, 100000 + 100 * 16354);
    EXPECT_EQ(plan.slotCount, 80);
    ASSERT_EQ(plan.notifications.size(), 21u);  // 20 days from tomorrow, and one vaccine reminder
    EXPECT_EQ(plan.notifications[0].slot, plan.firstSlot + 1);
    EXPECT_EQ(plan.notifications[0].at, "2026-03-02T20:00");
    // The streak of 4 is mentioned in the first two reminders only; from the third on the text is
    // the plain one.
    EXPECT_EQ(plan.notifications[0].text, "Bora manter os 4 dias seguidos? Conta como foi o dia de Rex 🐾");
    EXPECT_EQ(plan.notifications[1].text, "Bora manter os 4 dias seguidos? Conta como foi o dia de Rex 🐾");
    EXPECT_EQ(plan.notifications[2].text, "Rex quer contar como foi o dia 🐾");
    EXPECT_EQ(plan.notifications[19].at, "2026-03-21T20:00");
    EXPECT_EQ(plan.notifications[20].slot, plan.firstSlot + 31);
    EXPECT_EQ(plan.notifications[20].at, "2026-03-05T10:00");
    EXPECT_EQ(plan.notifications[20].text, "A vacina Antirrábica de Rex vence hoje.");

    // At 08:00 today's reminder is still ahead, so there are 21 daily ones. The vaccine is due in
    // exactly 7 days and gets two, one today at 10:00 and one on the due day: 21 + 2 = 23. A
    // streak of 2 is too short to be mentioned.
    request.currentTime = "08:00";
    request.streak = 2;
    request.vaccines = {{"V10", "2026-03-08"}};
    const auto morning = notificationSlots(request);
    ASSERT_EQ(morning.notifications.size(), 23u);
    EXPECT_EQ(morning.notifications[0].at, "2026-03-01T20:00");
    EXPECT_EQ(morning.notifications[0].text, "Rex quer contar como foi o dia 🐾");
    EXPECT_EQ(morning.notifications[21].at, "2026-03-01T10:00");
    EXPECT_EQ(morning.notifications[21].text, "A vacina V10 de Rex vence em 7 dias. Já marcou com a clínica?");

    // Without a reminder time there are no daily reminders, and the two for the vaccine remain.
    request.checkedInToday = true;
    request.reminderTime = std::nullopt;
    EXPECT_EQ(notificationSlots(request).notifications.size(), 2u);
    request.currentTime = "25:00";
    EXPECT_EQ(errorOf([&] { notificationSlots(request); }), "Hora inválida: 25:00");
}

TEST(RegistrationReady, FormRules) {
    struct Case {
        const char* name;
        RegistrationForm form;
        bool ready;
        std::optional<double> kg;
    };
    // A form with only its kind set, which shows what each kind needs before it can be sent.
    const auto form = [](std::string kind) {
        RegistrationForm f;
        f.kind = std::move(kind);
        return f;
    };
    // Takes the form by value and returns the changed copy, so each row of the table stays a
    // single expression.
    const auto with = [](RegistrationForm f, auto change) {
        change(f);
        return f;
    };
    // 150 kg is the last weight accepted, and text after the number makes it invalid instead of
    // being cut off. A stool that was not seen is ready because the choice was made, even with no
    // scale. Messages are counted in letters after trimming: " é " is one letter, though it takes
    // two bytes, so counting bytes would let it through.
    const std::vector<Case> cases{
        {"4,5 is read as 4.5", with(form("peso"), [](auto& f) { f.weightText = "4,5"; }), true, 4.5},
        {"150 kg", with(form("peso"), [](auto& f) { f.weightText = "150"; }), true, 150},
        {"151 kg cannot be sent", with(form("peso"), [](auto& f) { f.weightText = "151"; }), false, std::nullopt},
        {"zero", with(form("peso"), [](auto& f) { f.weightText = "0"; }), false, std::nullopt},
        {"not a number", with(form("peso"), [](auto& f) { f.weightText = "4 kg e meio"; }), false, std::nullopt},
        {"stool without a choice", form("fezes"), false, std::nullopt},
        {"stool not seen", with(form("fezes"), [](auto& f) { f.scaleChosen = true; }), true, std::nullopt},
        {"appetite needs a value", form("apetite"), false, std::nullopt},
        {"itch needs an intensity", with(form("coceira"), [](auto& f) { f.intensity = "leve"; }), true, std::nullopt},
        {"photo needs a file", form("foto"), false, std::nullopt},
        {"exam with a file", with(form("exame"), [](auto& f) { f.files = 1; }), true, std::nullopt},
        {"message of one letter", with(form("mensagem"), [](auto& f) { f.note = " é "; }), false, std::nullopt},
        {"message of two letters", with(form("outro"), [](auto& f) { f.note = "ói"; }), true, std::nullopt},
        {"vomit is always ready", form("vomito"), true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto readiness = registrationReady(c.form);
        EXPECT_EQ(readiness.ready, c.ready);
        // The weight is filled only for a weight form that is ready; a refused one gives no
        // number.
        EXPECT_EQ(readiness.weightKg, c.kg);
    }
}

}  // namespace
