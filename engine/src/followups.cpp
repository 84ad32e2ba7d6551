/*
 * Builds the list of patients to get in touch with, one item per reason that is due. For each
 * patient candidatesOf derives dated candidates from prescriptions, doses, appointments, activity,
 * weight and birth date; handled then drops those that a recorded contact or a running
 * postponement covers, and the rest are sorted for display. Dates become whole day numbers first,
 * so the rules are integer comparisons, and an unreadable one ends the call with
 * CalculationInputError. Today comes in as an argument, so the result does not depend on the
 * clock.
 */
#include "pradelo/engine/followups.hpp"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <set>

#include "clinical_dates.hpp"
#include "pradelo/engine/dates.hpp"
#include "pradelo/engine/errors.hpp"

namespace pradelo::engine {

namespace {

std::int64_t dayOf(std::string_view text) {
    if (const auto day = clinical::parseDay(text)) return *day;
    throw CalculationInputError("Data inválida: " + std::string(text) + ".");
}

std::optional<std::int64_t> optionalDay(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    return dayOf(*text);
}

// The position in followupReasons is the sort rank; a reason missing there gets the array's length
// and sorts last.
int reasonRank(std::string_view reason) {
    const auto found = std::find(std::begin(followupReasons), std::end(followupReasons), reason);
    return static_cast<int>(found - std::begin(followupReasons));
}

// The treatment of the newest prescription that has treatment days: its end and renewal day,
// those of the formula that ends last.
struct Treatment {
    std::int64_t issued;
    std::int64_t end;
    std::int64_t renew;
};

std::optional<Treatment> latestTreatment(const FollowupPatient& patient) {
    // Takes the first prescription with a dated formula, which is the newest only if the list
    // comes newest first.
    for (const auto& prescription : patient.prescriptions) {
        std::optional<Treatment> treatment;
        for (const auto& formula : prescription.formulas) {
            const auto dates = treatmentDates(prescription.issuedOn, formula.days, formula.perDay);
            if (!dates) continue;
            const std::int64_t end = dayOf(dates->endOn);
            // On equal ends the first formula stays, so the renewal day belongs to the one that
            // set the end.
            if (!treatment || end > treatment->end) treatment = Treatment{dayOf(prescription.issuedOn), end, dayOf(dates->renewOn)};
        }
        if (treatment) return treatment;
    }
    return std::nullopt;
}

bool isBirthday(std::int64_t birth, std::int64_t today) {
    // The day of birth itself is no birthday.
    if (today <= birth) return false;
    const CalendarDate born = dateFromDaysSinceEpoch(birth);
    const CalendarDate now = dateFromDaysSinceEpoch(today);
    if (born.month == now.month && born.day == now.day) return true;
    // Born on 29 February: the birthday of a common year is the 28th.
    return born.month == 2 && born.day == 29 && now.month == 2 && now.day == 28 && !isLeapYear(now.year);
}

int adultAgeMonths(const FollowupPatient& patient) {
    const bool largeDog = patient.species == "cao" && (patient.breedSize == "grande" || patient.breedSize == "gigante");
    return largeDog ? 18 : 12;
}

// The list shows and sorts by due; shownFrom is the day from which a contact counts, and differs
// from due only for "retorno".
struct Candidate {
    std::string reason;
    std::int64_t due;
    std::int64_t shownFrom;  // a contact recorded on or after this day handles the item
    std::optional<std::int64_t> detail;
};

// An action before shownFrom belongs to an earlier round and is ignored. "contatado" settles the
// item; "adiado" hides it up to the day before snoozeUntil, and without that date has no effect.
bool handled(const Candidate& item, std::span<const FollowupAction> actions, std::int64_t today) {
    for (const auto& action : actions) {
        if (action.reason != item.reason || dayOf(action.recordedOn) < item.shownFrom) continue;
        if (action.action == "contatado") return true;
        if (action.action == "adiado") {
            const auto until = optionalDay(action.snoozeUntil);
            if (until && today < *until) return true;
        }
    }
    return false;
}

std::vector<Candidate> candidatesOf(const FollowupPatient& patient, std::int64_t today, int days, std::int64_t lastActivity) {
    std::vector<Candidate> found;
    const auto add = [&](const char* reason, std::int64_t due, std::optional<std::int64_t> detail = std::nullopt) {
        found.push_back({reason, due, due, detail});
    };

    if (const auto requested = optionalDay(patient.renewalRequestedOn)) {
        if (*requested <= today && today - *requested < renewalRequestDays) add("renovacao", *requested);
    }
    const auto treatment = latestTreatment(patient);
    if (treatment && today >= treatment->renew && today <= treatment->end + prescriptionGraceDays) {
        add("receita", treatment->renew, treatment->end);
    }
    if (patient.liveRxLink && patient.dosesEverMarked && treatment && today >= treatment->issued && today <= treatment->end) {
        // The window includes today, and the set counts a day once however many marks it has.
        const std::int64_t first = today - (doseWindowDays - 1);
        std::set<std::int64_t> marked;
        for (const auto& day : patient.doseDays) {
            const std::int64_t d = dayOf(day);
            if (d >= first && d <= today) marked.insert(d);
        }
        if (static_cast<int>(marked.size()) <= forgottenDoseMaxDays) add("doses", first);
    }
    if (const auto next = optionalDay(patient.nextAppointmentOn)) {
        if (*next >= today && *next - today <= appointmentAheadDays) {
            // The item opens appointmentAheadDays before the visit, so a contact made in that
            // run-up must count; with due as shownFrom it would not.
            found.push_back({"retorno", *next, *next - appointmentAheadDays, std::nullopt});
        }
    }
    // With days = 30 and the last activity on day 100, day 131 is the first to show it. New
    // activity moves shownFrom on, so an old contact no longer hides the item.
    if (today - lastActivity > days) add("sem_noticias", lastActivity + days + 1);
    const auto weighed = optionalDay(patient.lastWeighedOn);
    if (patient.lifeStage != "filhote" && patient.idealWeightKg && patient.lastWeightKg && weighed &&
        *patient.lastWeightKg > *patient.idealWeightKg && today - *weighed >= weighingOverdueDays) {
        add("pesagem", *weighed + weighingOverdueDays);
    }
    const auto birth = optionalDay(patient.birthDate);
    // Comes up from the adult day on for as long as the record still says "filhote".
    if (birth && patient.lifeStage == "filhote") {
        const std::int64_t adult = clinical::addMonths(*birth, adultAgeMonths(patient));
        if (today >= adult) add("fase", adult);
    }
    if (birth && isBirthday(*birth, today)) add("aniversario", today);
    return found;
}

}  // namespace

std::vector<FollowupItem> followupItems(std::span<const FollowupPatient> patients, std::string_view todayText, int days) {
    const std::int64_t today = dayOf(todayText);
    if (days < 1) throw CalculationInputError("Valor inválido em days (recebido: " + std::to_string(days) + ").");
    struct Ranked {
        int rank;
        std::int64_t due;
        FollowupItem item;
    };
    std::vector<Ranked> ranked;
    for (const auto& patient : patients) {
        // The creation day only stands in when there are no activity days; otherwise the latest of
        // them counts, whatever their order.
        std::int64_t lastActivity = dayOf(patient.createdOn);
        if (!patient.activityDays.empty()) {
            lastActivity = dayOf(patient.activityDays.front());
            for (const auto& day : patient.activityDays) lastActivity = std::max(lastActivity, dayOf(day));
        }
        for (auto& candidate : candidatesOf(patient, today, days, lastActivity)) {
            if (handled(candidate, patient.actions, today)) continue;
            FollowupItem item{patient.id,
                              patient.name,
                              patient.tutorName,
                              patient.tutorPhone,
                              candidate.reason,
                              clinical::formatDay(candidate.due),
                              candidate.detail ? std::optional(clinical::formatDay(*candidate.detail)) : std::nullopt,
                              clinical::formatDay(lastActivity)};
            ranked.push_back({reasonRank(candidate.reason), candidate.due, std::move(item)});
        }
    }
    // Items equal in all three keys keep the order in which the patients came in.
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        if (a.rank != b.rank) return a.rank < b.rank;
        if (a.due != b.due) return a.due < b.due;
        return a.item.patientName < b.item.patientName;
    });
    std::vector<FollowupItem> items;
    items.reserve(ranked.size());
    for (auto& entry : ranked) items.push_back(std::move(entry.item));
    return items;
}

}  // namespace pradelo::engine
