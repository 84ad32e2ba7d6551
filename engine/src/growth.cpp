// Growth curves by percentile and the body measurements around them.
#include "pradelo/engine/growth.hpp"

#include <algorithm>
#include <cmath>

#include "pradelo/engine/errors.hpp"
#include "pradelo/engine/numbers.hpp"

namespace pradelo::engine {

namespace {

// One week of one curve. The weights in kg stand in the same order as the percentile lists below,
// so position 4 is the 50 line.
struct GrowthRow {
    const char* key;
    int week;
    GrowthLines kg;
};

// Rows of different curves may be mixed, because buildCurve skips other keys, but the weeks of one
// key must rise one by one from its startWeek.
constexpr GrowthRow growthRows[] = {
#include "../data/growth_curves.inc"
};

// Labels for the lines, by position. Dogs and cats differ at 9/10 and 90/91, but positions 1 and 7
// are 2 and 98 in both, and placePoint relies on that for its limits.
constexpr GrowthLines dogPercentiles{0.4, 2, 9, 25, 50, 75, 91, 98, 99.6};
constexpr GrowthLines catPercentiles{0.4, 2, 10, 25, 50, 75, 90, 98, 99.6};

struct CurveShape {
    const char* key;
    const char* species;
    const char* sex;
    int adultClass;  // 0 for cats
    // Both weeks are included: a curve from 12 to 55 needs 44 rows.
    int startWeek;
    int endWeek;
};

// The keys must match the text that curveFor puts together, such as "cao_m_" and the class number.
// A dog's class must also be an id in classTable.
constexpr CurveShape curveShapes[] = {
    {"cao_f_1", "cao", "femea", 1, 12, 55}, {"cao_f_2", "cao", "femea", 2, 12, 60},
    {"cao_f_3", "cao", "femea", 3, 12, 65}, {"cao_f_4", "cao", "femea", 4, 12, 70},
    {"cao_f_5", "cao", "femea", 5, 12, 75}, {"cao_m_1", "cao", "macho", 1, 12, 55},
    {"cao_m_2", "cao", "macho", 2, 12, 60}, {"cao_m_3", "cao", "macho", 3, 12, 65},
    {"cao_m_4", "cao", "macho", 4, 12, 70}, {"cao_m_5", "cao", "macho", 5, 12, 75},
    {"gato_f", "gato", "femea", 0, 8, 75},  {"gato_m", "gato", "macho", 0, 8, 75},
};

// Built on the first call and kept for the life of the program, so the reference and the span from
// adultWeightClasses stay valid. Keep the rows in ascending order with ids counting from 1:
// buildCurve finds a class at id - 1, and adultClassOf takes the first upper limit above the
// weight.
const std::vector<AdultWeightClass>& classTable() {
    static const std::vector<AdultWeightClass> classes{
        {1, "Menos de 6,5 kg", 0, 6.5}, {2, "6,5 a 9 kg", 6.5, 9}, {3, "9 a 15 kg", 9, 15},
        {4, "15 a 30 kg", 15, 30},      {5, "30 a 40 kg", 30, 40},
    };
    return classes;
}

// A curve's lines hold a value for each week only when the data have every week in order;
// otherwise the curve is marked incomplete and keeps no values.
GrowthCurve buildCurve(const CurveShape& shape) {
    GrowthCurve curve;
    curve.key = shape.key;
    curve.species = shape.species;
    curve.sex = shape.sex;
    curve.percentiles = shape.adultClass == 0 ? catPercentiles : dogPercentiles;
    curve.startWeek = shape.startWeek;
    curve.endWeek = shape.endWeek;
    if (shape.adultClass != 0) {
        const auto& adultClass = classTable()[static_cast<std::size_t>(shape.adultClass - 1)];
        curve.adultMinKg = adultClass.minKg;
        curve.adultMaxKg = adultClass.maxKg;
    }
    int expectedWeek = shape.startWeek;
    for (const auto& row : growthRows) {
        if (std::string_view(row.key) != shape.key) continue;
        // A late start, a gap or a repeated week ends the reading. With weeks 12, 13 and 15,
        // expectedWeek stays at 14 and a curve that should reach 55 fails the check below.
        if (row.week != expectedWeek) break;
        for (std::size_t line = 0; line < growthLineCount; ++line) curve.kg[line].push_back(row.kg[line]);
        ++expectedWeek;
    }
    // One past the last week once the rows are all in: 56 for a curve that ends at 55. A further
    // row for week 56 would raise it to 57 and also make the curve incomplete.
    curve.complete = expectedWeek == shape.endWeek + 1;
    if (!curve.complete) {
        for (auto& line : curve.kg) line.clear();
    }
    return curve;
}

std::vector<GrowthCurve> buildCurves() {
    std::vector<GrowthCurve> curves;
    for (const auto& shape : curveShapes) curves.push_back(buildCurve(shape));
    return curves;
}

}  // namespace

// The curves are built once, on first use, and never change afterwards, so pointers from
// findGrowthCurve can be kept.
std::span<const GrowthCurve> growthCurves() {
    static const std::vector<GrowthCurve> curves = buildCurves();
    return curves;
}

const GrowthCurve* findGrowthCurve(std::string_view key) {
    for (const auto& curve : growthCurves()) {
        if (curve.key == key) return &curve;
    }
    return nullptr;
}

std::span<const AdultWeightClass> adultWeightClasses() { return classTable(); }

// Any sex other than "macho" gets the female curve. Cats ignore the adult class; a dog without one
// has no curve, and a class outside 1 to 5 forms a key that is not found, which also gives
// nullptr. A curve that is found may still be incomplete.
const GrowthCurve* curveFor(Species species, std::string_view sex, std::optional<int> adultClass) {
    const bool male = sex == "macho";
    if (species == Species::Gato) return findGrowthCurve(male ? "gato_m" : "gato_f");
    if (!adultClass) return nullptr;
    return findGrowthCurve((male ? "cao_m_" : "cao_f_") + std::to_string(*adultClass));
}

std::optional<int> adultClassOf(double expectedAdultKg) {
    // The negated comparison also turns away NaN, which a plain <= 0 would let through.
    if (!(expectedAdultKg > 0) || expectedAdultKg > 40) return std::nullopt;
    for (const auto& adultClass : classTable()) {
        // Upper limits are exclusive, so 6.5 kg falls in class 2 and not in class 1.
        if (adultClass.maxKg > expectedAdultKg) return adultClass.id;
    }
    return 5;  // exactly 40 kg
}

// Reads the lines at an age by straight interpolation between whole weeks. There is no result for
// an incomplete curve, for an age outside its weeks or for NaN.
std::optional<GrowthLines> curveValuesAt(const GrowthCurve& curve, double ageWeeks) {
    if (!curve.complete) return std::nullopt;
    if (!(ageWeeks >= curve.startWeek && ageWeeks <= curve.endWeek)) return std::nullopt;
    GrowthLines values{};
    const int lastIndex = curve.endWeek - curve.startWeek;
    if (lastIndex == 0) {  // a one-week curve has nothing to interpolate
        for (std::size_t line = 0; line < growthLineCount; ++line) values[line] = curve.kg[line][0];
        return values;
    }
    // The cap keeps at + 1 inside the data. On a curve from 12 to 55, age 20.5 gives index 8 and
    // fraction 0.5, while age 55 would give index 43 and is held at 42 with fraction 1, which
    // yields the last week's value.
    const int index = std::min(static_cast<int>(std::floor(ageWeeks - curve.startWeek)), lastIndex - 1);
    const double fraction = ageWeeks - curve.startWeek - index;
    const auto at = static_cast<std::size_t>(index);
    for (std::size_t line = 0; line < growthLineCount; ++line) {
        const auto& kg = curve.kg[line];
        values[line] = kg[at] + (kg[at + 1] - kg[at]) * fraction;
    }
    return values;
}

namespace {

// Places one weight between the lines for its age. When curveValuesAt has nothing for that age,
// the point keeps "fora_da_curva" and has no band or percentiles.
GrowthPoint placePoint(const GrowthCurve& curve, const GrowthPointInput& input) {
    GrowthPoint point{input.ageWeeks, input.weightKg, "fora_da_curva", std::nullopt, std::nullopt, std::nullopt};
    const auto lines = curveValuesAt(curve, input.ageWeeks);
    if (!lines) return point;
    // The band counts the lines at or below the weight: 0 under the lowest line, growthLineCount
    // on or over the highest. A weight exactly on a line counts as having reached it.
    int band = static_cast<int>(growthLineCount);
    for (std::size_t line = 0; line < growthLineCount; ++line) {
        if ((*lines)[line] > input.weightKg) {
            band = static_cast<int>(line);
            break;
        }
    }
    point.band = band;
    // Positions 1 and 7 are the 2 and 98 lines. A weight exactly on either one is still
    // "saudavel".
    if (input.weightKg < (*lines)[1]) {
        point.status = "muito_abaixo";
    } else if (input.weightKg > (*lines)[7]) {
        point.status = "excesso";
    } else {
        point.status = "saudavel";
    }
    // The percentiles on each side of the weight; at the ends one of them stays empty. Band 5 on a
    // dog's curve lies between 50 and 75.
    if (band > 0) point.below = curve.percentiles[static_cast<std::size_t>(band - 1)];
    if (band < static_cast<int>(growthLineCount)) point.above = curve.percentiles[static_cast<std::size_t>(band)];
    return point;
}

}  // namespace

GrowthPlacement placeWeights(std::string_view patientId, const GrowthCurve& curve,
                             std::vector<GrowthPointInput> points) {
    if (patientId.empty()) throw CalculationInputError("Informe o paciente.");
    // Ages that are not numbers go last; they are never on the curve.
    std::stable_sort(points.begin(), points.end(), [](const GrowthPointInput& a, const GrowthPointInput& b) {
        // NaN needs its own cases because a plain < on it breaks the strict ordering that
        // std::stable_sort requires. Points of equal age keep the order they came in.
        if (std::isnan(b.ageWeeks)) return !std::isnan(a.ageWeeks);
        if (std::isnan(a.ageWeeks)) return false;
        return a.ageWeeks < b.ageWeeks;
    });
    for (const auto& point : points) {
        // The weights are all checked before the first is placed, even those at ages off the
        // curve, so one bad weight refuses the whole set.
        if (!std::isfinite(point.weightKg) || !(point.weightKg > 0)) {
            throw CalculationInputError("Peso inválido na curva de crescimento.");
        }
    }
    GrowthPlacement placement{std::string(patientId), curve.key, curve.complete, {}, 0, false};
    std::vector<int> bands;
    for (const auto& input : points) {
        placement.points.push_back(placePoint(curve, input));
        if (placement.points.back().band) bands.push_back(*placement.points.back().band);
    }
    // Net change from the youngest to the oldest point on the curve: bands 5, 6, 3 give -2. Swings
    // in between don't count, and points off the curve add no band.
    if (bands.size() >= 2) placement.linesCrossed = bands.back() - bands.front();
    return placement;
}

// Percentage to add to the current weight to reach the ideal one. A score out of range gives 0,
// the same as scores 4 and 5, so a caller that must tell them apart checks the range first, as
// idealWeightFromScore does.
double bodyScoreChangePercent(int score) {
    static constexpr double changes[] = {33, 22, 12, 0, 0, -16, -28, -37.5, -45};
    if (score < 1 || score > 9) return 0;
    return changes[score - 1];
}

IdealWeightFromScore idealWeightFromScore(double currentKg, double score) {
    if (!std::isfinite(currentKg) || !(currentKg > 0)) {
        throw CalculationInputError("Peso atual deve ser maior que zero (recebido: " + numberToText(currentKg) + ").");
    }
    if (!std::isfinite(score) || score != std::floor(score) || score < 1 || score > 9) {
        throw CalculationInputError("O escore corporal vai de 1 a 9 (recebido: " + numberToText(score) + ").");
    }
    const int whole = static_cast<int>(score);
    const double change = bodyScoreChangePercent(whole);
    const std::string prefix = "ECC " + std::to_string(whole) + "/9: ";
    IdealWeightFromScore result;
    // At 20 kg with score 7 the change is -28, so the ideal weight is 20 × 0.72 = 14.4 kg.
    result.idealKg = currentKg * (1 + change / 100);
    result.changePercent = change;
    if (change == 0) {
        result.source = prefix + "peso adequado";
    } else {
        // The sign is written by hand, with a true minus character, so the number goes in without
        // its own.
        result.source = prefix + (change > 0 ? "+" : "\u2212") + numberToBrazilianText(std::fabs(change)) +
                        "% sobre o peso atual (tabela do Prof. Velmo)";
    }
    return result;
}

// Prefers the weight for the given sex, then the midpoint of both sexes, then whichever one
// exists. With 20 kg for females and 30 kg for males, an unknown sex gives 25 kg and the range 20
// to 30.
std::optional<AdultWeightFromBreed> adultWeightFromBreed(const Breed& breed, std::string_view sex) {
    // Zero, negative and non-finite weights count as not given.
    const auto given = [](const std::optional<double>& kg) -> std::optional<double> {
        if (kg && std::isfinite(*kg) && *kg > 0) return kg;
        return std::nullopt;
    };
    const auto female = given(breed.femaleKg);
    const auto male = given(breed.maleKg);
    if (sex == "femea" && female) return AdultWeightFromBreed{*female, std::nullopt, breed.name + ", fêmea adulta", false};
    if (sex == "macho" && male) return AdultWeightFromBreed{*male, std::nullopt, breed.name + ", macho adulto", false};
    if (female && male) {
        return AdultWeightFromBreed{(*female + *male) / 2, KgRange{std::min(*female, *male), std::max(*female, *male)},
                                    breed.name + ", adulto (fêmea a macho)", false};
    }
    if (female || male) return AdultWeightFromBreed{female ? *female : *male, std::nullopt, breed.name + ", adulto", false};
    return std::nullopt;
}

std::optional<double> plausibleWeightMaximum(std::string_view species) {
    if (species == "gato") return 20.0;
    if (species == "cao") return 120.0;
    return std::nullopt;
}

std::optional<ImplausibleWeight> plausibleWeight(std::string_view species, double weightKg) {
    const auto maximum = plausibleWeightMaximum(species);
    if (!maximum || !(weightKg > *maximum)) return std::nullopt;
    ImplausibleWeight result{*maximum, std::nullopt};
    const double asGrams = weightKg / 1000;
    // Checks whether the number makes sense as grams typed in place of kg. For a cat, 4200
    // suggests 4.2 kg, but 25 would be 0.025 kg, below the floor, and gets no suggestion.
    if (asGrams > 0.05 && asGrams <= *maximum) result.asGramsKg = asGrams;
    return result;
}

namespace {

double requireMeasure(const std::optional<double>& cm, std::string_view what) {
    if (!cm || !std::isfinite(*cm) || !(*cm > 0)) throw CalculationInputError("Informe " + std::string(what) + " (cm).");
    return *cm;
}

std::string oneDecimalWithPoint(double value) {
    // roundTo goes first so that halves rise: 0.25 becomes "0.3", where printf alone would give
    // "0.2".
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.1f", roundTo(value, 1));
    return buffer;
}

}  // namespace

// Dogs need the MP and CP measures and a sex; other patients take the cat formula, which uses MP
// and CT and ignores sex. Only the measures a formula uses are required.
BodyFat bodyFat(const BodyMeasurements& m) {
    constexpr std::string_view hockPatella = "a medida do calcâneo ao ligamento patelar";
    BodyFat result{m.patientId, 0, "", false};
    if (m.species == Species::Cao) {
        const double mp = requireMeasure(m.hockPatellaCm, hockPatella);
        const double cp = requireMeasure(m.pelvicCm, "a circunferência pélvica");
        if (m.sex == "femea") {
            // With MP 15 and CP 60: -21 + 46.2 + 4 = 29.2%.
            result.bodyFatPct = -1.4 * mp + 0.77 * cp + 4;
            result.formula = "Cão fêmea: \u22121,4 × MP + 0,77 × CP + 4";
        } else if (m.sex == "macho") {
            result.bodyFatPct = -1.7 * mp + 0.93 * cp + 5;
            result.formula = "Cão macho: \u22121,7 × MP + 0,93 × CP + 5";
        } else {
            throw CalculationInputError("Para cães, a fórmula depende do sexo. Informe o sexo do paciente.");
        }
    } else {
        const double mp = requireMeasure(m.hockPatellaCm, hockPatella);
        const double ct = requireMeasure(m.thoracicCm, "a circunferência torácica");
        result.bodyFatPct = ((ct / 0.7062) - mp) / 0.9156 - mp;
        result.formula = "Gato: ((CT ÷ 0,7062) \u2212 MP) ÷ 0,9156 \u2212 MP";
    }
    // Both limits are exclusive, and the negated form also refuses NaN.
    if (!(result.bodyFatPct > 0 && result.bodyFatPct < 75)) {
        throw CalculationInputError("O resultado (" + oneDecimalWithPoint(result.bodyFatPct) +
                                    "%) está fora do possível. Confira as medidas.");
    }
    return result;
}

double weightAtTargetFat(double currentKg, double fatPct, double targetFatPct) {
    if (!std::isfinite(currentKg) || !(currentKg > 0)) throw CalculationInputError("Peso atual deve ser maior que zero.");
    if (!std::isfinite(fatPct) || fatPct < 0 || fatPct >= 100) throw CalculationInputError("Percentual de gordura inválido.");
    if (!std::isfinite(targetFatPct) || targetFatPct < 0 || targetFatPct >= 100) {
        throw CalculationInputError("Gordura alvo inválida.");
    }
    // Lean mass is held constant: 10 kg at 40% fat has 6 kg lean, and at a 20% target that makes 6
    // / 0.8 = 7.5 kg. A target of 100 would divide by zero, hence the check above.
    return currentKg * (1 - fatPct / 100) / (1 - targetFatPct / 100);
}

// Lower limits are inclusive: 15 is "ideal", 25 is "acima" and 35 is "obeso".
std::string fatClass(double fatPct) {
    if (!std::isfinite(fatPct) || fatPct < 0) throw CalculationInputError("Percentual de gordura inválido.");
    if (fatPct < 15) return "abaixo";
    if (fatPct < 25) return "ideal";
    if (fatPct < 35) return "acima";
    return "obeso";
}

}  // namespace pradelo::engine
