// JSON edge of the companion unit: parsing and nothing else.
#include "input.hpp"
#include "operation_table.hpp"
#include "pradelo/engine/companion.hpp"

namespace pradelo::engine::api {

namespace {


// Reads one registration for the danger, level and weekly rules. The fields outside data are read
// first, so a row without data still yields a usable registration whose detail fields keep their
// defaults.
OwnerRegistration registrationOf(const Json& row) {
    OwnerRegistration registration;
    registration.kind = requiredText(row, "kind");
    registration.occurredAt = textOrEmpty(row, "occurred_at");
    registration.level = textOrEmpty(row, "level");
    const Json& data = field(row, "data");
    // This test must come before the object check: absent data is allowed and ends the reading
    // here, while data of another type, such as a list, is refused.
    if (isAbsent(data)) return registration;
    if (!data.is_object()) refuse("data", data);
    // The count and the scale stay optional, so a missing answer remains distinct from an entered
    // 0. The two flags below have no such third state.
    registration.vezes = optionalNumber(data, "vezes");
    registration.sangue = flag(data, "sangue");
    registration.escala = optionalNumber(data, "escala");
    registration.vermes = flag(data, "vermes");
    registration.intensidade = textOrEmpty(data, "intensidade");
    registration.valor = textOrEmpty(data, "valor");
    registration.energia = textOrEmpty(data, "energia");
    registration.apetite = textOrEmpty(data, "apetite");
    return registration;
}

// Keeps the order of the input list. The same key is passed down to objectAt, so a problem with a
// row is reported under the name of the list it came from.
std::vector<OwnerRegistration> registrationsOf(const Json& in, std::string_view key) {
    const Json& list = listOf(in, key);
    std::vector<OwnerRegistration> registrations;
    for (std::size_t i = 0; i < list.size(); ++i) registrations.push_back(registrationOf(objectAt(list, i, key)));
    return registrations;
}

// A missing count reads as 0. The result stays a double, so a fractional count is passed on
// without rounding.
double countOf(const Json& in, std::string_view key) { return optionalNumber(in, key).value_or(0); }

// Shape shared by the current and the previous week in weeklyGoal, so both carry the same three
// keys.
Json toJson(const WeekResult& week) {
    return Json{{"done", week.done}, {"goal", week.goal}, {"reached", week.reached}};
}

}  // namespace

// Adds the companion rows to the table. Each row gives the operation's name, the top-level fields
// its handler reads and the handler itself. Fields inside data or inside a list row are not named
// there, so a handler that starts reading a new top-level field needs it added to its row.
void addCompanionOperations(std::vector<Operation>& table) {
    table.push_back({"registrationReady", {"kind", "data", "fileCount"}, [](const Json& in) {
                         RegistrationForm form;
                         form.kind = requiredText(in, "kind");
                         // The cast drops any fraction, so 2.7 files count as 2, and a missing
                         // count means no files.
                         form.files = static_cast<int>(optionalNumber(in, "fileCount").value_or(0));
                         const Json& data = field(in, "data");
                         // A form without data is still judged: its detail fields keep their
                         // defaults and registrationReady decides on kind and files.
                         if (!isAbsent(data)) {
                             if (!data.is_object()) refuse("data", data);
                             const Json& scale = field(data, "escala");
                             // An explicit null counts as a chosen scale just as a number does, so
                             // a reader that treats null as missing would change the answer here.
                             // Text does not count as chosen.
                             form.scaleChosen = scale.is_number() || scale.is_null();
                             form.value = textOrEmpty(data, "valor");
                             form.intensity = textOrEmpty(data, "intensidade");
                             const Json& kg = field(data, "kg");
                             // The weight may come as typed text or as a number, and both reach
                             // the rule as text. Other types leave weightText at its default
                             // instead of being refused.
                             if (kg.is_string() || kg.is_number()) form.weightText = javaScriptText(kg);
                             form.note = textOrEmpty(data, "nota");
                         }
                         const auto readiness = registrationReady(form);
                         Json out{{"ready", readiness.ready}};
                         // weightKg appears in the answer only when the rule produced one;
                         // otherwise the key is left out, not set to null.
                         if (readiness.weightKg) out["weightKg"] = *readiness.weightKg;
                         return out;
                     }});
    table.push_back({"dangerSigns", {"species", "registrations"}, [](const Json& in) {
                         const auto reasons =
                             dangerSigns(requiredSpecies(in, "species"), registrationsOf(in, "registrations"));
                         return Json{{"alert", reasons.alert}, {"attention", reasons.attention}};
                     }});
    // The registration being judged comes apart from the earlier ones, but both pass through
    // registrationOf, so they are read by the same rules.
    table.push_back({"registrationLevel", {"species", "registration", "earlier"}, [](const Json& in) {
                         const auto level = registrationLevel(requiredSpecies(in, "species"),
                                                              registrationOf(requiredObject(in, "registration")),
                                                              registrationsOf(in, "earlier"));
                         return Json{{"level", level.level}, {"reasons", level.reasons}};
                     }});
    // The handler reads no clock: the present moment comes in as text, as today does in the
    // operations below, so the caller decides which day is judged.
    table.push_back({"weeklySummary", {"now", "registrations"}, [](const Json& in) {
                         const auto summary =
                             weeklySummary(requiredText(in, "now"), registrationsOf(in, "registrations"));
                         return Json{{"status", summary.status}, {"seals", summary.seals}};
                     }});
    table.push_back({"streak", {"checkinDays", "today"}, [](const Json& in) {
                         const auto result = streak(textList(in, "checkinDays"), requiredText(in, "today"));
                         return Json{{"current", result.current},
                                     {"best", result.best},
                                     {"restDays", result.restDays},
                                     {"restDaysUsed", result.restDaysUsed},
                                     {"yesterdayCoveredByRest", result.yesterdayCoveredByRest}};
                     }});
    table.push_back({"weeklyGoal", {"checkinDays", "today"}, [](const Json& in) {
                         const auto goal = weeklyGoal(textList(in, "checkinDays"), requiredText(in, "today"));
                         // This week's fields sit at the top level and last week's are nested,
                         // giving {done, goal, reached, lastWeek: {done, goal, reached}}.
                         Json out = toJson(goal.thisWeek);
                         out["lastWeek"] = toJson(goal.lastWeek);
                         return out;
                     }});
    table.push_back({"moodAndMeters", {"checkinDays", "today", "hour", "mealsPerDay", "mealsGiven"},
                     [](const Json& in) {
                         // mealsPerDay is passed on as an optional, so an unset number of meals
                         // differs from 0, while a missing mealsGiven simply means none were
                         // given.
                         const auto mood = moodAndMeters(textList(in, "checkinDays"), requiredText(in, "today"),
                                                         requiredNumber(in, "hour"), optionalNumber(in, "mealsPerDay"),
                                                         countOf(in, "mealsGiven"));
                         // barriga is the one value here that can go out as null, so a reader of
                         // the answer must allow for that.
                         return Json{{"mood", mood.mood},
                                     {"asleep", mood.asleep},
                                     {"carinho", mood.carinho},
                                     {"barriga", numberOrNull(mood.barriga)}};
                     }});
    table.push_back({"badges", {"checkinDayCount", "photos", "weights", "bestStreak", "fullMealDays"},
                     [](const Json& in) {
                         // The counts are matched by position, and all are doubles, so two swapped
                         // lines would still compile. The outer parentheses convert the result
                         // itself; braces could wrap it in a further array.
                         return Json(badges({countOf(in, "checkinDayCount"), countOf(in, "photos"),
                                             countOf(in, "weights"), countOf(in, "bestStreak"),
                                             countOf(in, "fullMealDays")}));
                     }});
    // These counts are positional too, in the order checkins, meals, photos, weights, exams.
    table.push_back({"pointsAndLevel", {"checkins", "meals", "photos", "weights", "exams"}, [](const Json& in) {
                         const auto result = pointsAndLevel({countOf(in, "checkins"), countOf(in, "meals"),
                                                             countOf(in, "photos"), countOf(in, "weights"),
                                                             countOf(in, "exams")});
                         // nextLevel is written as null when there is no next level, so unlike
                         // weightKg in registrationReady the key is always present.
                         return Json{{"points", result.points},
                                     {"level", result.level},
                                     {"nextLevel", result.nextLevel ? Json(*result.nextLevel) : Json(nullptr)},
                                     {"pointsToNext", numberOrNull(result.pointsToNext)},
                                     {"progress", result.progress}};
                     }});
    table.push_back({"notificationSlots",
                     {"token", "today", "currentTime", "reminderTime", "checkedInToday", "streak", "petName",
                      "vaccines"},
                     [](const Json& in) {
                         // The fields are filled by position, and a braced list is evaluated left
                         // to right, so a bad token is reported before a bad date. The vaccines
                         // start empty and are added below.
                         ReminderRequest request{requiredText(in, "token"),
                                                 requiredText(in, "today"),
                                                 requiredText(in, "currentTime"),
                                                 textOrNone(in, "reminderTime"),
                                                 flag(in, "checkedInToday"),
                                                 countOf(in, "streak"),
                                                 textOrEmpty(in, "petName"),
                                                 {}};
                         const Json& list = listOf(in, "vaccines");
                         for (std::size_t i = 0; i < list.size(); ++i) {
                             const Json& row = objectAt(list, i, "vaccines");
                             // Both texts are required in each row, so one incomplete vaccine
                             // stops the whole request instead of being skipped.
                             request.vaccines.push_back({requiredText(row, "name"), requiredText(row, "dueOn")});
                         }
                         const auto plan = notificationSlots(request);
                         // Starting from an explicit array makes a plan without notifications go
                         // out as [] and not as null.
                         Json notifications = Json::array();
                         for (const auto& n : plan.notifications) {
                             notifications.push_back(Json{{"slot", n.slot}, {"at", n.at}, {"text", n.text}});
                         }
                         return Json{{"firstSlot", plan.firstSlot},
                                     {"slotCount", plan.slotCount},
                                     {"notifications", notifications}};
                     }});
}

}  // namespace pradelo::engine::api
