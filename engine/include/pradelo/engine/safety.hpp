#pragma once
// Safety checks of a prescription: contraindications and interactions, daily dose caps and
// the total daily intake of diet plus prescription. They advise; they never block.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pradelo::engine {

// An item of the prescription as the editor holds it.
struct PrescriptionItemForCheck {
    std::string name;
    bool catalog = false;   // a catalog row (its name is the catalog name)
    bool freeText = false;  // a free-text block
    std::optional<double> quantity;
    std::string unit;
};

// An item the rules look at, under the name the rules know it by.
struct CheckedItem {
    std::string name;      // as written in the prescription
    std::string ruleName;  // the catalog name the rules use
    std::optional<double> quantity;
    std::string unit;
};

struct CheckedItems {
    std::vector<CheckedItem> checked;
    int notChecked = 0;  // named items the rules cannot look at
};

CheckedItems checkedItems(std::span<const PrescriptionItemForCheck> items);

// Accents removed, upper case, runs of blanks made single, trimmed.
std::string foldRuleName(std::string_view name);

std::string severityLabel(std::string_view severity);

struct AlertRule {
    std::string id;
    std::string nutraName;
    std::string target;  // sempre | condicao | farmaco | nutraceutico
    std::vector<std::string> targetCodes;
    std::string species;   // ambos | cao | gato
    std::string severity;  // contraindicado | evitar | atencao
    std::string message;
    std::string conduct;
    bool fromVelmo = false;
    std::optional<std::string> reference;
    std::optional<std::string> url;
    std::string reviewStatus;
    bool active = true;
};

struct SafetyAlert {
    std::optional<std::string> ruleId;  // none for the repeated-item alert
    std::string name;
    std::string target;
    std::vector<std::string> matched;  // condition or drug codes, or the other nutraceuticals
    std::string severity;
    std::string message;
    std::string conduct;
    bool fromVelmo = false;
    std::optional<std::string> reference;
    std::optional<std::string> url;
    std::optional<std::string> reviewStatus;  // none for the repeated-item alert
};

struct PatientSafetyContext {
    std::string species;
    std::vector<std::string> conditions;
    std::vector<std::string> drugs;
};

std::vector<SafetyAlert> prescriptionAlerts(const PatientSafetyContext& patient,
                                            std::span<const PrescriptionItemForCheck> items,
                                            std::span<const AlertRule> rules);

struct DoseCapRule {
    std::string id;
    std::vector<std::string> nutraNames;
    std::string species;
    double maxAmount = 0;
    std::string unit;
    std::string basis;  // absoluto | por_kg | por_kg075
    std::string severity;
    std::string message;
    std::string conduct;
    bool fromVelmo = false;
    std::optional<std::string> reference;
    std::optional<std::string> url;
    std::string reviewStatus;
    bool active = true;
};

struct DoseCapResult {
    std::string capId;
    std::vector<std::string> itemNames;
    std::string head;  // the counted items joined by " + "
    double amount = 0;
    double maxAmount = 0;
    std::string unitLabel;
    std::string line;  // "dose do dia … · limite …"
    std::string severity;
    std::string message;
    std::string conduct;
    bool fromVelmo = false;
    std::optional<std::string> reference;
    std::optional<std::string> url;
    std::string reviewStatus;
};

std::vector<DoseCapResult> doseCaps(std::string_view species, std::optional<double> weightKg,
                                    std::span<const PrescriptionItemForCheck> items,
                                    std::span<const DoseCapRule> caps);

struct SnapshotRow {
    std::string code;
    std::string name;
    std::string unit;
    std::optional<double> diet;
    std::optional<double> max;
};

struct IntakeRow {
    std::string code;
    std::string name;
    std::string unit;
    std::optional<double> diet;
    double prescription = 0;
    double total = 0;
    bool partial = false;  // the diet has no data for this nutrient
    std::optional<double> max;
    bool over = false;
};

struct TotalIntake {
    std::vector<IntakeRow> rows;
    int overCount = 0;
    std::string summary;
};

// Diet plus prescription for each nutrient the prescription adds; rows is the valid
// snapshot's rows.
TotalIntake totalIntake(std::span<const SnapshotRow> rows, std::span<const PrescriptionItemForCheck> items);

}  // namespace pradelo::engine
