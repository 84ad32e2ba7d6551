// Danger signs, the level of a new registration and the weekly summary.
#include "pradelo/engine/companion.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "clinical_dates.hpp"
#include "pradelo/engine/errors.hpp"
#include "pradelo/engine/numbers.hpp"

namespace pradelo::engine {

namespace {

// The three limits nest and are compared with >=: a score of 6 is liquid, soft and loose at once,
// a 5 is soft and loose, a 4 only loose. The danger signs use the first two, the weekly summary
// the last.
constexpr int liquidScale = 6;
constexpr int softScale = 5;
constexpr int looseScale = 4;

// The health answers of one registration, with a check-in read as its energy and appetite.
struct HealthFacts {
    // Vomits and stools add up timesOf, so one registration can raise a count by up to ten; the
    // flags turn true once and stay so.
    int vomits = 0;
    bool vomitBlood = false;
    int liquidStools = 0;
    int softStools = 0;
    bool liquidStoolWithBlood = false;
    bool stoolBlood = false;
    bool worms = false;
    bool notEating = false;
    bool veryQuiet = false;
    bool intenseItch = false;
};

// How many times one registration stands for: the owner may report several vomits or stools
// at once, and each counts towards the day's danger signs.
int timesOf(const std::optional<double>& vezes) {
    if (!vezes || !std::isfinite(*vezes)) return 1;
    // The clamp comes before the cast, which keeps a huge report within int: 0 becomes 1 and 25
    // becomes 10.
    return static_cast<int>(std::clamp(roundTo(*vezes, 0), 1.0, 10.0));
}

// Folds the list with sums and ORs alone, so its order does not matter and a later normal appetite
// does not cancel an earlier refusal to eat. Kinds without a branch add nothing.
HealthFacts factsOf(std::span<const OwnerRegistration> registrations) {
    HealthFacts facts;
    for (const auto& r : registrations) {
        if (r.kind == "vomito") {
            facts.vomits += timesOf(r.vezes);
            facts.vomitBlood = facts.vomitBlood || r.sangue;
        } else if (r.kind == "fezes") {
            // A stool without a score is neither liquid nor soft, yet its blood and worms still
            // count below.
            const bool liquid = r.escala && *r.escala >= liquidScale;
            const int times = timesOf(r.vezes);
            if (liquid) facts.liquidStools += times;
            if (r.escala && *r.escala >= softScale) facts.softStools += times;
            // Both facts must come from the same registration: a liquid stool without blood and a
            // firm one with blood set only stoolBlood.
            facts.liquidStoolWithBlood = facts.liquidStoolWithBlood || (liquid && r.sangue);
            facts.stoolBlood = facts.stoolBlood || r.sangue;
            facts.worms = facts.worms || r.vermes;
        } else if (r.kind == "coceira") {
            facts.intenseItch = facts.intenseItch || r.intensidade == "intensa";
        } else if (r.kind == "apetite" || r.kind == "energia" || r.kind == "checkin") {
            const std::string& appetite = r.kind == "checkin" ? r.apetite : r.kind == "apetite" ? r.valor : "";
            const std::string& energy = r.kind == "checkin" ? r.energia : r.kind == "energia" ? r.valor : "";
            facts.notEating = facts.notEating || appetite == "nao_comeu";
            facts.veryQuiet = facts.veryQuiet || energy == "muito_quieto";
        }
    }
    return facts;
}

std::int64_t instantOf(std::string_view text, std::string_view what) {
    if (const auto instant = clinical::parseInstant(text)) return *instant;
    throw CalculationInputError("Data inválida (" + std::string(what) + "): " + std::string(text));
}

bool alwaysInfo(std::string_view kind) {
    return kind == "peso" || kind == "foto" || kind == "exame" || kind == "mensagem" || kind == "refeicao" ||
           kind == "dose";
}

bool isHealth(std::string_view kind) {
    return kind == "vomito" || kind == "fezes" || kind == "coceira" || kind == "apetite" || kind == "energia" ||
           kind == "checkin";
}

// Reasons are compared by their whole text, count included: a fourth vomit turns "Vômito 3 vezes
// em 24 horas" into "Vômito 4 vezes em 24 horas", which is new, so it raises the alert again.
std::vector<std::string> added(const std::vector<std::string>& after, const std::vector<std::string>& before) {
    std::vector<std::string> result;
    for (const auto& reason : after) {
        if (std::find(before.begin(), before.end(), reason) == before.end()) result.push_back(reason);
    }
    return result;
}

}  // namespace

// Does no date filtering: the "24 horas" in the texts holds only if the caller passes one day's
// registrations, as registrationLevel does.
DangerReasons dangerSigns(Species species, std::span<const OwnerRegistration> registrations) {
    const HealthFacts f = factsOf(registrations);
    DangerReasons reasons;
    auto& alert = reasons.alert;
    if (f.vomitBlood) alert.push_back("Vômito com sangue");
    if (f.vomits >= 3) alert.push_back("Vômito " + std::to_string(f.vomits) + " vezes em 24 horas");
    if (f.liquidStoolWithBlood) alert.push_back("Fezes líquidas com sangue");
    if (f.liquidStools >= 3) alert.push_back("Fezes líquidas " + std::to_string(f.liquidStools) + " vezes em 24 horas");
    if (f.notEating && (f.vomits >= 1 || f.veryQuiet)) alert.push_back("Não comeu e está vomitando ou muito quieto");
    if (f.veryQuiet && f.vomits >= 1 && !f.notEating) alert.push_back("Muito quieto e vomitando");

    auto& attention = reasons.attention;
    if (f.vomits == 2) attention.push_back("Vômito 2 vezes em 24 horas");
    // Liquid stools count in softStools too, so the branches keep one sign from showing twice: one
    // liquid and one soft stool give only "Fezes líquidas", and three liquid ones are left to the
    // alert.
    if (f.liquidStools == 1 || f.liquidStools == 2) {
        attention.push_back("Fezes líquidas");
    } else if (f.softStools >= 2 && f.liquidStools < 3) {
        attention.push_back("Fezes moles " + std::to_string(f.softStools) + " vezes em 24 horas");
    }
    if (f.stoolBlood && !f.liquidStoolWithBlood) attention.push_back("Sangue nas fezes");
    if (f.worms) attention.push_back("Vermes nas fezes");
    if (f.notEating) attention.push_back(species == Species::Gato ? "Gato sem comer: avise a clínica hoje" : "Não comeu");
    if (f.veryQuiet) attention.push_back("Muito quieto");
    if (f.intenseItch) attention.push_back("Coceira intensa");
    return reasons;
}

// The level comes from what this registration adds: the signs are worked out without it and with
// it, and only a new reason lifts it above "info". The registration must not be among the earlier
// ones, since its own instant falls inside the window and it would count twice.
RegistrationLevel registrationLevel(Species species, const OwnerRegistration& registration,
                                    std::span<const OwnerRegistration> earlier) {
    if (alwaysInfo(registration.kind)) return {"info", {}};
    const std::int64_t at = instantOf(registration.occurredAt, "registro");
    std::vector<OwnerRegistration> window;
    for (const auto& other : earlier) {
        const std::int64_t before = at - instantOf(other.occurredAt, "registro");
        // Keeps the 24 hours up to this registration: the same instant is in, exactly 24 hours
        // before is out, and so is anything later.
        if (before >= 0 && before < clinical::millisecondsPerDay) window.push_back(other);
    }
    const DangerReasons without = dangerSigns(species, window);
    window.push_back(registration);
    const DangerReasons with = dangerSigns(species, window);

    if (!added(with.alert, without.alert).empty()) return {"alerta", with.alert};
    const auto newAttention = added(with.attention, without.attention);
    if (newAttention.empty()) return {"info", {}};
    if (without.alert.empty()) return {"atencao", with.attention};
    // An alert already stood before this registration, so just the news is returned: after three
    // vomits an intense itch gives only "Coceira intensa".
    return {"atencao", newAttention};
}

WeeklySummary weeklySummary(std::string_view now, std::span<const OwnerRegistration> registrations) {
    const std::int64_t end = instantOf(now, "agora");
    const std::int64_t start = end - 7 * clinical::millisecondsPerDay;

    struct Dated {
        std::int64_t at;
        const OwnerRegistration* registration;
    };
    std::vector<Dated> week;
    for (const auto& r : registrations) {
        // Other kinds are skipped before their date is parsed, so an unreadable date there does
        // not throw; a week of photos alone ends as "sem_registro".
        if (!isHealth(r.kind)) continue;
        const std::int64_t at = instantOf(r.occurredAt, "registro");
        // Open at the start, closed at the end: exactly seven days ago is out, now is in.
        if (at > start && at <= end) week.push_back({at, &r});
    }
    if (week.empty()) return {"sem_registro", {}};

    // The latest value by time; of equal times the later in the list.
    std::optional<std::int64_t> appetiteAt, energyAt;
    std::string appetite, energy;
    // These count registrations, not vezes: one vomit entry reporting three times adds 1.
    int vomits = 0, looseStools = 0, scoredStools = 0, idealStools = 0, itching = 0;
    bool alert = false, attention = false;
    for (const auto& [at, r] : week) {
        alert = alert || r->level == "alerta";
        attention = attention || r->level == "atencao";
        if (r->kind == "vomito") ++vomits;
        if (r->kind == "coceira") ++itching;
        if (r->kind == "fezes" && r->escala) {
            ++scoredStools;
            if (*r->escala >= looseScale) ++looseStools;
            if (*r->escala == 2 || *r->escala == 3) ++idealStools;
        }
        const std::string& appetiteValue = r->kind == "checkin" ? r->apetite : r->kind == "apetite" ? r->valor : "";
        const std::string& energyValue = r->kind == "checkin" ? r->energia : r->kind == "energia" ? r->valor : "";
        if (!appetiteValue.empty() && (!appetiteAt || at >= *appetiteAt)) {
            appetiteAt = at;
            appetite = appetiteValue;
        }
        if (!energyValue.empty() && (!energyAt || at >= *energyAt)) {
            energyAt = at;
            energy = energyValue;
        }
    }

    WeeklySummary summary;
    // Reads just the latest values, so a poor appetite early in the week does not weigh here once
    // a normal one follows.
    const bool unusual = (appetiteAt && appetite != "normal") || (energyAt && energy != "normal");
    summary.status = alert                                                                 ? "alerta"
                     : attention || vomits > 0 || looseStools > 0 || itching > 0 || unusual ? "atencao"
                                                                                            : "tudo_certo";
    if (appetiteAt && appetite == "normal") summary.seals.push_back("apetite_normal");
    if (energyAt && energy == "normal") summary.seals.push_back("energia_normal");
    // One scored stool outside 2 and 3 loses the seal; unscored stools neither help nor harm.
    if (scoredStools > 0 && idealStools == scoredStools) summary.seals.push_back("fezes_ideais");
    return summary;
}

namespace {

std::string trimmedText(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return "";
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

// Characters, not bytes, of a UTF-8 text.
std::size_t characterCount(std::string_view text) {
    // Continuation bytes have the form 10xxxxxx; skipping them counts "é", two bytes, once.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

}  // namespace

// Each kind waits for the field it cannot do without; kinds not named here, such as "vomito", are
// ready at once. Only a valid weight fills the second member.
FormReadiness registrationReady(const RegistrationForm& form) {
    const std::string& kind = form.kind;
    if (kind == "fezes") return {form.scaleChosen, std::nullopt};
    if (kind == "apetite" || kind == "energia") return {!form.value.empty(), std::nullopt};
    if (kind == "coceira") return {!form.intensity.empty(), std::nullopt};
    if (kind == "peso") {
        // Read as the client's own decimal fields read it, so "4,5 kg" counts here too.
        const auto kg = parseTypedDecimal(form.weightText);
        if (!kg || *kg <= 0 || *kg > maxOwnerWeightKg) return {false, std::nullopt};
        return {true, kg};
    }
    if (kind == "foto" || kind == "exame") return {form.files > 0, std::nullopt};
    // Trimming comes first, so "ok" is enough while a lone "é" between blanks is not, though it
    // takes two bytes.
    if (kind == "outro" || kind == "mensagem") return {characterCount(trimmedText(form.note)) >= 2, std::nullopt};
    return {true, std::nullopt};
}

}  // namespace pradelo::engine
