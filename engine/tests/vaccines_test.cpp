/*
 * Exercises the vaccine schedule: the default due date, the status by days left, the choice of one
 * application per vaccine, the vaccine highlighted for the owner, and the refusal of bad input.
 * The current date is passed in as text, so results do not depend on the day the tests run. Most
 * tests walk a table of cases, with SCOPED_TRACE naming the failing one.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pradelo/engine/errors.hpp"
#include "pradelo/engine/vaccines.hpp"
#include "support.hpp"

using namespace pradelo::engine;
using namespace pradelo::engine::test;

namespace {

// Without a next date the due date is worked out from the application; a given one replaces it.
VaccineApplication shot(std::string code, std::string applied, std::optional<std::string> next = std::nullopt) {
    return {std::move(code), std::move(applied), std::move(next)};
}

// Only a day that does not exist is moved back, so 28 February 2023 gives 28 February 2024, not
// the 29th. The status line must agree with the default computed directly.
TEST(VaccineStatus, DueDateAddsTwelveMonthsCappedAtTheMonthEnd) {
    struct Case {
        const char* applied;
        const char* due;
    };
    const Case cases[] = {
        {"2025-01-31", "2026-01-31"},  // the same day of month, a year later
        {"2024-02-29", "2025-02-28"},  // a leap day falls back to the month's last day
        {"2023-02-28", "2024-02-28"},
        {"2025-12-15", "2026-12-15"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.applied);
        EXPECT_EQ(defaultVaccineDue(c.applied), c.due);
        const std::vector<VaccineApplication> list{shot("antirrabica", c.applied)};
        EXPECT_EQ(vaccineStatus("p1", list, "2020-01-01").lines.at(0).dueOn, c.due);
    }
}

// Both edges of the 30-day window are covered: due today still counts as soon, and one day past is
// overdue. The default due date would be 2026-03-01 in each case, so the other dates also show
// that the given one is used.
TEST(VaccineStatus, StatusByDaysToDue) {
    struct Case {
        const char* next;
        long long days;
        const char* status;
    };
    const Case cases[] = {
        {"2026-03-31", 30, "vence_em_breve"},
        {"2026-04-01", 31, "em_dia"},
        {"2026-03-01", 0, "vence_em_breve"},
        {"2026-02-28", -1, "atrasada"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.next);
        const std::vector<VaccineApplication> list{shot("polivalente_cao", "2025-03-01", c.next)};
        const auto result = vaccineStatus("p1", list, "2026-03-01");
        ASSERT_EQ(result.lines.size(), 1u);
        EXPECT_EQ(result.lines[0].daysToDue, c.days);
        EXPECT_EQ(result.lines[0].status, c.status);
        EXPECT_EQ(result.status, c.status);
    }
}

// Applications are grouped by code, even under the catch-all "outra". If the last entry replaced
// its equal-dated twin, the due date would be in 2020 and the overall status overdue. The lines
// agree with due-date order, 20 March before 1 June.
TEST(VaccineStatus, KeepsTheLatestApplicationOfEachCode) {
    const std::vector<VaccineApplication> list{
        shot("antirrabica", "2024-05-01"),                   // older, would be overdue
        shot("antirrabica", "2025-06-01"),                   // newer: due 2026-06-01
        shot("outra", "2025-01-10", "2026-01-10"),           // another "outra", older
        shot("outra", "2025-02-10", "2026-03-20"),           // the newest "outra"
        shot("antirrabica", "2025-06-01", "2020-01-01"),     // same date: the first one stays
    };
    const auto result = vaccineStatus("p1", list, "2026-03-01");
    ASSERT_EQ(result.lines.size(), 2u);
    EXPECT_EQ(result.lines[0].vaccine, "outra");
    EXPECT_EQ(result.lines[0].lastAppliedOn, "2025-02-10");
    EXPECT_EQ(result.lines[0].status, "vence_em_breve");
    EXPECT_EQ(result.lines[1].vaccine, "antirrabica");
    EXPECT_EQ(result.lines[1].dueOn, "2026-06-01");
    EXPECT_EQ(result.status, "vence_em_breve");
    EXPECT_EQ(result.highlighted, "outra");
    EXPECT_EQ(vaccineStatus("p1", {}, "2026-03-01").status, "sem_registro");
}

// The highlight uses a wider window than the status. From 1 March, 30 April is 60 days away and
// still wins, while 1 May is 61 and leaves the overdue vaccine, or nothing at all.
TEST(VaccineStatus, HighlightForTheOwner) {
    struct Case {
        const char* name;
        std::vector<VaccineApplication> list;
        std::optional<std::string> highlighted;
    };
    const std::vector<Case> cases{
        {"due within 60 days wins over overdue",
         {shot("felv", "2025-01-01", "2026-02-01"), shot("fiv", "2025-01-01", "2026-04-30")},
         "fiv"},
        {"else the first overdue",
         {shot("felv", "2025-01-01", "2026-02-01"), shot("fiv", "2025-01-01", "2026-05-01")},
         "felv"},
        {"nothing near", {shot("fiv", "2025-01-01", "2026-05-01")}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(vaccineStatus("p1", c.list, "2026-03-01").highlighted, c.highlighted);
    }
}

// Dates need the padded year-month-day form and must exist, so 30 February is refused although its
// form is right. The application, next and current dates are each covered.
TEST(VaccineStatus, RefusesBadInput) {
    struct Case {
        const char* patient;
        VaccineApplication application;
        const char* today;
        const char* message;
    };
    const Case cases[] = {
        {"", shot("antirrabica", "2025-01-01"), "2026-01-01", "Vacinas sem paciente."},
        {"p1", shot("antirrabica", "2025-02-30"), "2026-01-01", "Data inválida: 2025-02-30."},
        {"p1", shot("antirrabica", "2025-01-01", "01/02/2026"), "2026-01-01", "Data inválida: 01/02/2026."},
        {"p1", shot("antirrabica", "2025-01-01"), "2026-1-01", "Data inválida: 2026-1-01."},
        {"p1", shot("raiva", "2025-01-01"), "2026-01-01", "Vacina desconhecida: raiva."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const std::vector<VaccineApplication> list{c.application};
        // A call that is not refused yields an empty text, which matches none of the messages and
        // so fails the case.
        EXPECT_EQ(errorOf([&] { vaccineStatus(c.patient, list, c.today); }), c.message);
    }
}

}  // namespace
