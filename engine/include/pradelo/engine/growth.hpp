#pragma once
// Body measurements that are not about energy: puppy and kitten growth curves by
// percentile, ideal and adult weight proposals, implausible weights, body fat from tape
// measurements.
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pradelo/engine/codes.hpp"

namespace pradelo::engine {

inline constexpr std::size_t growthLineCount = 9;
using GrowthLines = std::array<double, growthLineCount>;  // lowest percentile first

struct GrowthCurve {
    std::string key;  // "cao_f_3", "gato_m"
    std::string species;
    std::string sex;  // "femea" | "macho"
    std::optional<double> adultMinKg;
    std::optional<double> adultMaxKg;
    GrowthLines percentiles{};
    int startWeek = 0;
    int endWeek = 0;
    std::array<std::vector<double>, growthLineCount> kg;  // one value per whole week, per line
    bool complete = false;  // every week from startWeek to endWeek has its row in the data
};

// The twelve built-in curves, dogs female classes 1..5, dogs male 1..5, cats female, male.
std::span<const GrowthCurve> growthCurves();
const GrowthCurve* findGrowthCurve(std::string_view key);

// A cat's curve by sex; a dog's by sex and adult class, none without the class.
const GrowthCurve* curveFor(Species species, std::string_view sex, std::optional<int> adultClass);

struct AdultWeightClass {
    int id;
    std::string label;
    double minKg;
    double maxKg;
};
std::span<const AdultWeightClass> adultWeightClasses();

std::optional<int> adultClassOf(double expectedAdultKg);

// The nine line weights at an age in weeks (fraction allowed); none outside the curve or
// where the curve's data lack the weeks needed.
std::optional<GrowthLines> curveValuesAt(const GrowthCurve& curve, double ageWeeks);

struct GrowthPointInput {
    double ageWeeks = 0;
    double weightKg = 0;
};

struct GrowthPoint {
    double ageWeeks = 0;
    double weightKg = 0;
    std::string status;  // fora_da_curva | muito_abaixo | saudavel | excesso
    std::optional<int> band;
    std::optional<double> below;
    std::optional<double> above;
};

struct GrowthPlacement {
    std::string patientId;
    std::string curveKey;
    bool curveComplete = false;
    std::vector<GrowthPoint> points;
    int linesCrossed = 0;
    bool validated = false;
};

GrowthPlacement placeWeights(std::string_view patientId, const GrowthCurve& curve,
                             std::vector<GrowthPointInput> points);

struct IdealWeightFromScore {
    double idealKg = 0;
    double changePercent = 0;
    std::string source;
    bool validated = false;
};

// Percentage of the current weight to add for each body score 1..9.
double bodyScoreChangePercent(int score);
IdealWeightFromScore idealWeightFromScore(double currentKg, double score);

struct Breed {
    std::string name;
    std::optional<double> femaleKg;
    std::optional<double> maleKg;
};

struct KgRange {
    double min = 0;
    double max = 0;
};

struct AdultWeightFromBreed {
    double idealKg = 0;
    std::optional<KgRange> rangeKg;
    std::string source;
    bool validated = false;
};

std::optional<AdultWeightFromBreed> adultWeightFromBreed(const Breed& breed, std::string_view sex);

struct ImplausibleWeight {
    double max = 0;
    std::optional<double> asGramsKg;
};

std::optional<double> plausibleWeightMaximum(std::string_view species);
std::optional<ImplausibleWeight> plausibleWeight(std::string_view species, double weightKg);

struct BodyMeasurements {
    std::string patientId;
    Species species;
    std::string sex;
    std::optional<double> hockPatellaCm;
    std::optional<double> pelvicCm;
    std::optional<double> thoracicCm;
};

struct BodyFat {
    std::string patientId;
    double bodyFatPct = 0;
    std::string formula;
    bool validated = false;
};

BodyFat bodyFat(const BodyMeasurements& measurements);

inline constexpr double defaultTargetFatPct = 20;
double weightAtTargetFat(double currentKg, double fatPct, double targetFatPct = defaultTargetFatPct);

std::string fatClass(double fatPct);

}  // namespace pradelo::engine
