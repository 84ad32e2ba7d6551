/*
 * Works out when each vaccine of a patient is next due and sums that up in one status.
 * `vaccineStatus` keeps the latest application per vaccine code, derives a due day from it, sorts
 * the resulting lines by due date, and then picks the vaccine to highlight and the overall status.
 * Dates are turned into day numbers for the arithmetic and back into text for the result.
 * Unreadable dates and unknown codes stop the calculation with an error.
 */
#include "pradelo/engine/vaccines.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

#include "clinical_dates.hpp"
#include "pradelo/engine/errors.hpp"

namespace pradelo::engine {

namespace {

// The only codes `requireKnownVaccine` accepts; an application under another code is refused.
constexpr std::array<VaccineDefinition, 9> catalog{{
    {"polivalente_cao", "Polivalente (V8 ou V10)", true, false},
    {"antirrabica", "Antirrábica", true, true},
    {"gripe_canina", "Gripe canina (bordetella)", true, false},
    {"leishmaniose", "Leishmaniose", true, false},
    {"giardia", "Giárdia", true, false},
    {"triplice_felina", "Tríplice felina", false, true},
    {"felv", "Leucemia felina (FeLV)", false, true},
    {"fiv", "Imunodeficiência felina (FIV)", false, true},
    {"outra", "Outra vacina", true, true},
}};

// Throws instead of returning an empty value, so a bad date can't silently leave a vaccine out of
// the result.
std::int64_t dayOf(std::string_view text) {
    if (const auto day = clinical::parseDay(text)) return *day;
    throw CalculationInputError("Data inválida: " + std::string(text) + ".");
}

void requireKnownVaccine(std::string_view code) {
    const bool known = std::any_of(catalog.begin(), catalog.end(), [&](const auto& v) { return v.code == code; });
    if (!known) throw CalculationInputError("Vacina desconhecida: " + std::string(code) + ".");
}

struct Status {
    const char* code;
    const char* label;
};

// A dose due today (0) is still "vence_em_breve" and becomes overdue at -1. The limit
// `dueSoonDays` itself counts as soon.
Status statusFor(std::int64_t daysToDue) {
    if (daysToDue < 0) return {"atrasada", "Atrasada"};
    if (daysToDue <= dueSoonDays) return {"vence_em_breve", "Vence em breve"};
    return {"em_dia", "Em dia"};
}

}  // namespace

std::span<const VaccineDefinition> vaccineCatalog() { return catalog; }

std::string defaultVaccineDue(std::string_view appliedOn) {
    return clinical::formatDay(clinical::addMonths(dayOf(appliedOn), defaultBoosterMonths));
}

VaccineStatus vaccineStatus(std::string_view patientId, std::span<const VaccineApplication> applications,
                            std::string_view today) {
    if (patientId.empty()) throw CalculationInputError("Vacinas sem paciente.");
    const std::int64_t todayDay = dayOf(today);

    // The latest application of each code, in the order codes first appear.
    struct Latest {
        // Points into the caller's `applications`, which must stay in place during the call.
        const VaccineApplication* application;
        std::int64_t appliedDay;
    };
    std::vector<Latest> latest;
    for (const auto& application : applications) {
        requireKnownVaccine(application.vaccine);
        const std::int64_t applied = dayOf(application.appliedOn);
        // The result is discarded: the call only validates the date, even for applications that a
        // later one replaces.
        if (application.nextDueOn) dayOf(*application.nextDueOn);
        const auto same = std::find_if(latest.begin(), latest.end(), [&](const Latest& l) {
            return l.application->vaccine == application.vaccine;
        });
        if (same == latest.end()) {
            latest.push_back({&application, applied});
        } else if (applied > same->appliedDay) {
            *same = {&application, applied};
        }
    }

    // This status is what a patient with no applications gets, through the early return below.
    VaccineStatus result{std::string(patientId), "sem_registro", {}, std::nullopt};
    std::vector<std::int64_t> dueDays;
    for (const auto& entry : latest) {
        const auto& application = *entry.application;
        // A recorded next date takes precedence over the default booster interval.
        const std::int64_t due = application.nextDueOn ? dayOf(*application.nextDueOn)
                                                       : clinical::addMonths(entry.appliedDay, defaultBoosterMonths);
        const std::int64_t days = due - todayDay;
        const auto status = statusFor(days);
        result.lines.push_back({application.vaccine, application.appliedOn, clinical::formatDay(due), status.code,
                                status.label, static_cast<long long>(days)});
    }
    // Compares the dates as text, which depends on `formatDay` writing them so that text order is
    // date order. The searches below rely on this order.
    std::stable_sort(result.lines.begin(), result.lines.end(),
                     [](const VaccineLine& a, const VaccineLine& b) { return a.dueOn < b.dueOn; });

    if (result.lines.empty()) return result;
    // The first match is the nearest due date that is not past, today included.
    const auto upcoming = std::find_if(result.lines.begin(), result.lines.end(), [](const VaccineLine& l) {
        return l.daysToDue >= 0 && l.daysToDue <= ownerHighlightDays;
    });
    const auto overdue = std::find_if(result.lines.begin(), result.lines.end(),
                                      [](const VaccineLine& l) { return l.daysToDue < 0; });
    // A coming dose is preferred to an overdue one: with lines at -40 and +10 days, and 10 within
    // `ownerHighlightDays`, the second is highlighted although the overall status is "atrasada".
    // With neither, nothing is highlighted.
    if (upcoming != result.lines.end()) {
        result.highlighted = upcoming->vaccine;
    } else if (overdue != result.lines.end()) {
        result.highlighted = overdue->vaccine;
    }
    const auto any = [&](std::string_view status) {
        return std::any_of(result.lines.begin(), result.lines.end(), [&](const auto& l) { return l.status == status; });
    };
    // The most urgent line decides, so one overdue vaccine outweighs any number that are up to
    // date.
    result.status = any("atrasada") ? "atrasada" : any("vence_em_breve") ? "vence_em_breve" : "em_dia";
    return result;
}

}  // namespace pradelo::engine
