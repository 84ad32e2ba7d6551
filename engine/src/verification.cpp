// The verification snapshot: the stored prescription read the way the editor reads it (bad
// numbers empty, the earlier single-formula form as Formula 1), free-text blocks left out.
#include "pradelo/engine/verification.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "pradelo/engine/prescriptions.hpp"

namespace pradelo::engine {

namespace {

// Empty for a missing, non-finite, fractional or out-of-range number; nothing is rounded or
// clamped. For 1 to 365, 30 is kept while 30.5 and 366 become empty. The range is tested before
// the cast, as casting a double that does not fit an int is undefined.
std::optional<int> wholeWithin(const std::optional<double>& value, int low, int high) {
    if (!value || !std::isfinite(*value) || *value != std::floor(*value)) return std::nullopt;
    if (*value < low || *value > high) return std::nullopt;
    return static_cast<int>(*value);
}

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    // Text of blanks only returns here; otherwise substr would be called with npos and throw.
    if (first == std::string_view::npos) return "";
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

SnapshotFormula snapshotFormula(const StoredFormula& stored, std::string_view issuedOn) {
    SnapshotFormula formula;
    formula.title = trimmed(stored.title);
    // Any stored route other than "topico" is read as oral, an empty one included.
    formula.route = stored.route == "topico" ? "topico" : "oral";
    formula.vehicle = stored.vehicle;
    formula.qsp = stored.qsp;
    formula.dosage = stored.dosage;
    formula.days = wholeWithin(stored.days, 1, 365);
    formula.perDay = wholeWithin(stored.perDay, 1, 6);
    formula.hideEnd = stored.hideEnd;
    // An end date needs both numbers, and it stays empty when treatmentDates gives no result for
    // the issue date.
    if (formula.days && formula.perDay) {
        if (const auto dates = treatmentDates(issuedOn, *formula.days, *formula.perDay)) formula.endsOn = dates->endOn;
    }
    return formula;
}

}  // namespace

VerificationSnapshot verificationSnapshot(const VerificationSource& source) {
    VerificationSnapshot snapshot;
    snapshot.pet = source.pet;
    snapshot.species = source.species;
    snapshot.issuedOn = source.issuedOn;
    snapshot.vetName = source.vetName;
    snapshot.vetCrmv = source.vetCrmv;
    // The single-formula form counts only when the list of formulas is empty; once there is a
    // list, it is ignored.
    const bool legacy = source.formulas.empty() && source.singleFormula;
    if (legacy) {
        snapshot.formulas.push_back(snapshotFormula(source.legacyFormula, source.issuedOn));
    } else {
        for (std::size_t i = 0; i < source.formulas.size() && i < static_cast<std::size_t>(maxFormulas); ++i) {
            snapshot.formulas.push_back(snapshotFormula(source.formulas[i], source.issuedOn));
        }
    }
    // Taken after the cut at maxFormulas, so an item can only point to a formula that is in the
    // snapshot.
    const int formulaCount = static_cast<int>(snapshot.formulas.size());
    for (const auto& stored : source.items) {
        if (stored.freeText) continue;
        const std::string name = trimmed(stored.name);
        if (name.empty()) continue;
        SnapshotItem item;
        item.name = name;
        // A bad quantity is emptied but the item stays; only free text and blank names remove an
        // item.
        item.quantity = stored.quantity && std::isfinite(*stored.quantity) ? stored.quantity : std::nullopt;
        item.unit = trimmed(stored.unit);
        // In the single-formula form each item belongs to Formula 1, whatever number was stored
        // with it.
        const auto formula = legacy ? std::optional<int>(1) : stored.formula;
        // Formula numbers start at 1. With two formulas, an item that points to 3 loses the link
        // and shows its own administration instead.
        if (formula && *formula >= 1 && *formula <= formulaCount) {
            item.formula = formula;
        } else {
            const std::string way = trimmed(stored.administration);
            // Trimming only decides whether there is any text; what is kept is the text as it was
            // stored.
            if (!way.empty()) item.administration = stored.administration;
        }
        snapshot.items.push_back(std::move(item));
    }
    return snapshot;
}

namespace {

// The first count characters (code points) of a UTF-8 text.
std::string firstCharacters(std::string_view text, std::size_t count) {
    std::size_t at = 0;
    std::size_t seen = 0;
    while (at < text.size() && seen < count) {
        const auto lead = static_cast<unsigned char>(text[at]);
        // The first byte of a character tells its length, so the cut never splits an accented
        // letter: two characters of "ção" are 2 + 2 = 4 bytes.
        at += lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        ++seen;
    }
    // A character cut short at the end of the text can push the position past it, hence the
    // minimum.
    return std::string(text.substr(0, std::min(at, text.size())));
}

bool hexCode(const std::string& code) {
    return code.size() >= 8 && code.size() <= 20 && code.find_first_not_of("0123456789ABCDEFabcdef") == std::string::npos;
}

}  // namespace

OwnerPlan prescriptionOwnerPlan(const VerificationSource& source, const std::string& patientId,
                                const std::vector<OwnerPlanReason>& reasons, const std::string& code) {
    // Starts from the snapshot, so the owner's plan follows the same limits, trimming and
    // single-formula rule.
    const VerificationSnapshot snapshot = verificationSnapshot(source);
    OwnerPlan plan;
    plan.patientId = patientId;
    plan.issuedOn = source.issuedOn;
    for (std::size_t i = 0; i < snapshot.formulas.size(); ++i) {
        const auto& formula = snapshot.formulas[i];
        // Counts all formulas of the snapshot, so a formula keeps its number even when an earlier
        // one is left out of the plan.
        const int number = static_cast<int>(i + 1);
        const std::string title = formula.title.empty() ? "Fórmula " + std::to_string(number) : formula.title;
        if (formula.days && formula.perDay) {
            const auto dates = treatmentDates(source.issuedOn, *formula.days, *formula.perDay);
            if (dates) plan.formulas.push_back({title, *formula.days, *formula.perDay, dates->endOn, dates->renewOn});
        }
        // A dose needs only the times per day, so a formula without a valid number of days appears
        // here but not among the dated formulas.
        if (formula.perDay) plan.doses.push_back({number, title, *formula.perDay, firstCharacters(formula.dosage, 200)});
    }
    for (const auto& reason : reasons) {
        // The limit counts the reasons kept; those with a blank name or text do not use up a
        // place.
        if (plan.why.size() >= 30) break;
        const std::string name = trimmed(reason.name);
        const std::string text = trimmed(reason.text);
        if (name.empty() || text.empty()) continue;
        plan.why.push_back({firstCharacters(name, 120), firstCharacters(text, 200)});
    }
    // Any other code leaves the field unset; it does not stop the plan.
    if (hexCode(code)) plan.verify = code;
    return plan;
}

}  // namespace pradelo::engine
