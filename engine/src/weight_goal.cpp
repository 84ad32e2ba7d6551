/*
 * Computes the change between two weighings and estimates how many weeks a patient needs to get
 * down to the ideal weight. Dates given as text become fractional day numbers in UTC, so weighings
 * from different zones can be sorted and subtracted. The estimate takes a slow and a fast weekly
 * rate by species and adds the patient's own recent rate when the weighings allow one. A missing
 * identity or a bad current weight throws, whereas an unreadable date just drops its weighing.
 */
#include "pradelo/engine/weight_goal.hpp"

#include <algorithm>
#include <cmath>

#include "energy_rules.hpp"
#include "pradelo/engine/errors.hpp"

namespace pradelo::engine {

// The sign follows the direction: from 10 kg to 9 kg gives -1 kg and -10 %, measured against the
// old weight.
WeightChange weightChange(std::string_view patientId, double oldKg, double newKg) {
    if (patientId.empty()) throw CalculationInputError("Variação de peso sem paciente.");
    const auto isWeight = [](double kg) { return std::isfinite(kg) && kg > 0; };
    if (!isWeight(oldKg) || !isWeight(newKg)) throw CalculationInputError("Peso inválido para calcular a variação.");
    return {std::string(patientId), newKg - oldKg, (newKg - oldKg) / oldKg * 100};
}

namespace {

// Reads count digits from position; false when one is missing or not a digit.
bool readDigits(std::string_view text, std::size_t position, std::size_t count, int& value) {
    // This test must come before the reads below, because indexing a string_view is unchecked. It
    // also lets callers pass a text that may be too short.
    if (position + count > text.size()) return false;
    value = 0;
    for (std::size_t i = position; i < position + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
    constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : lengths[month - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date.
long long daysFromCivil(int year, int month, int day) {
    // Counting years from March puts the leap day at the very end, so January and February belong
    // to the year before.
    year -= month <= 2 ? 1 : 0;
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const long long yearOfEra = year - era * 400;
    const long long dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era of 400 years has 146097 days, and 719468 brings 1970-01-01 to 0: that date lies in
    // era 4 (584388 days) at day 135080 of the era.
    return era * 146097 + dayOfEra - 719468;
}

// Seconds east of UTC from "Z" or "±HH:MM" (nothing means UTC); none when malformed.
std::optional<int> zoneOffsetSeconds(std::string_view zone) {
    if (zone.empty() || zone == "Z") return 0;
    int hours = 0;
    int minutes = 0;
    if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') || zone[3] != ':') return std::nullopt;
    if (!readDigits(zone, 1, 2, hours) || !readDigits(zone, 4, 2, minutes) || hours > 23 || minutes > 59) {
        return std::nullopt;
    }
    const int seconds = hours * 3600 + minutes * 60;
    return zone[0] == '-' ? -seconds : seconds;
}

// Time of day "HH:MM[:SS[.fff]][zone]" in seconds after midnight UTC.
std::optional<double> timeOfDaySeconds(std::string_view time) {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    // The length test has to stand before time[2]; the first readDigits only proves that two
    // characters exist.
    if (!readDigits(time, 0, 2, hours) || time.size() < 5 || time[2] != ':' || !readDigits(time, 3, 2, minutes)) {
        return std::nullopt;
    }
    std::size_t position = 5;
    double fraction = 0;
    if (position < time.size() && time[position] == ':') {
        if (!readDigits(time, position + 1, 2, seconds)) return std::nullopt;
        position += 3;
        if (position < time.size() && time[position] == '.') {
            double scale = 0.1;
            ++position;
            const std::size_t firstDigit = position;
            for (; position < time.size() && time[position] >= '0' && time[position] <= '9'; ++position) {
                fraction += (time[position] - '0') * scale;
                scale /= 10;
            }
            if (position == firstDigit) return std::nullopt;
        }
    }
    if (hours > 23 || minutes > 59 || seconds > 59) return std::nullopt;
    const auto offset = zoneOffsetSeconds(time.substr(position));
    if (!offset) return std::nullopt;
    // Subtracting the offset gives UTC: 10:00-03:00 is 36000 + 10800 = 46800, or 13:00. The result
    // may be negative or pass 86400, which dayNumber then carries into the neighbouring day.
    return hours * 3600.0 + minutes * 60.0 + seconds + fraction - *offset;
}

// Days since 1970-01-01 UTC of "YYYY-MM-DD", optionally followed by "T" or a space and a time
// of day; none when the text is not such a date.
std::optional<double> dayNumber(std::string_view date) {
    int year = 0;
    int month = 0;
    int day = 0;
    if (date.size() < 10 || date[4] != '-' || date[7] != '-') return std::nullopt;
    if (!readDigits(date, 0, 4, year) || !readDigits(date, 5, 2, month) || !readDigits(date, 8, 2, day)) {
        return std::nullopt;
    }
    // The month range is tested first because daysInMonth indexes its table with month - 1.
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return std::nullopt;
    const double days = static_cast<double>(daysFromCivil(year, month, day));
    if (date.size() == 10) return days;
    if (date[10] != 'T' && date[10] != ' ') return std::nullopt;
    const auto seconds = timeOfDaySeconds(date.substr(11));
    if (!seconds) return std::nullopt;
    return days + *seconds / 86400;
}

struct DatedWeight {
    double day;
    double kg;
};

// Weeks from current to ideal losing this fraction of the body weight each week.
double weeksToIdeal(double currentKg, double idealKg, double weeklyRate) {
    // Solves current × (1 - rate)^weeks = ideal for weeks, so the loss compounds: 10 kg to 8 kg at
    // 1 % takes ln 0.8 / ln 0.99, about 22.2 weeks.
    return std::log(idealKg / currentKg) / std::log(1 - weeklyRate);
}

// The weekly loss between the latest weighing and the earliest one 14 to 90 days before it;
// none without such a pair or when the patient did not lose weight.
std::optional<double> currentWeeklyRate(const std::vector<WeightEntry>& weights) {
    std::vector<DatedWeight> history;
    for (const auto& entry : weights) {
        const auto day = dayNumber(entry.date);
        if (day && std::isfinite(entry.kg) && entry.kg > 0) history.push_back({*day, entry.kg});
    }
    if (history.size() < 2) return std::nullopt;
    // Weighings with equal times keep their given order, so the last one given counts as the
    // latest.
    std::stable_sort(history.begin(), history.end(),
                     [](const DatedWeight& a, const DatedWeight& b) { return a.day < b.day; });
    const DatedWeight latest = history.back();
    const auto reference = std::find_if(history.begin(), history.end(), [&](const DatedWeight& entry) {
        const double daysBefore = latest.day - entry.day;
        // The latest weighing is 0 days before itself, so it cannot be its own reference, and
        // weeks below is at least 2.
        return daysBefore >= 14 && daysBefore <= 90;
    });
    if (reference == history.end() || latest.kg >= reference->kg) return std::nullopt;
    const double weeks = (latest.day - reference->day) / 7;
    // The geometric mean loss per week: 10 kg to 9.6 kg in 28 days is 1 - 0.96^(1/4), about 1 %.
    return 1 - std::pow(latest.kg / reference->kg, 1 / weeks);
}

}  // namespace

std::optional<TimeToIdealWeight> timeToIdealWeight(const PatientInput& patient,
                                                   const std::vector<WeightEntry>& weights) {
    if (patient.id.empty()) throw CalculationInputError("Tempo até o peso ideal: paciente sem identificação.");
    const auto& current = patient.currentWeightKg;
    if (!current || !std::isfinite(*current) || *current <= 0) {
        throw CalculationInputError("Tempo até o peso ideal: peso atual inválido.");
    }
    const auto& ideal = patient.idealWeightKg;
    // Within 1 % of the ideal there is nothing to estimate: with an ideal of 10 kg, 10.05 kg gives
    // none and 10.2 kg goes on.
    if (!ideal || !std::isfinite(*ideal) || *ideal <= 0 || *current <= 1.01 * *ideal) return std::nullopt;

    const bool dog = energy_rules::speciesOf(patient) == Species::Cao;
    TimeToIdealWeight estimate;
    estimate.patientId = patient.id;
    estimate.currentKg = *current;
    estimate.idealKg = *ideal;
    estimate.toLoseKg = *current - *ideal;
    estimate.rateMin = dog ? 0.01 : 0.005;
    estimate.rateMax = dog ? 0.02 : 0.01;
    estimate.weeksFast = weeksToIdeal(*current, *ideal, estimate.rateMax);
    estimate.weeksSlow = weeksToIdeal(*current, *ideal, estimate.rateMin);
    estimate.currentRate = currentWeeklyRate(weights);
    // A minute loss can round to a rate of 0, and log(1 - 0) = 0 would then be the divisor.
    if (estimate.currentRate && *estimate.currentRate > 0) {
        estimate.weeksAtCurrentRate = weeksToIdeal(*current, *ideal, *estimate.currentRate);
    }
    return estimate;
}

}  // namespace pradelo::engine
