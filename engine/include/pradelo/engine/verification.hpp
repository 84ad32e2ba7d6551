#pragma once
// The frozen copy of a prescription that a pharmacy or the owner checks on the public page.
// Built from the stored rows, so the server and the print page publish the same content.
#include <optional>
#include <string>
#include <vector>

namespace pradelo::engine {

struct StoredFormula {
    std::string title;
    std::string route;  // oral | topico
    std::string vehicle;
    std::string qsp;
    std::string dosage;
    std::optional<double> days;
    std::optional<double> perDay;
    bool hideEnd = false;
};

struct StoredPrescriptionItem {
    std::string name;
    std::optional<double> quantity;
    std::string unit;
    std::string administration;
    std::optional<int> formula;
    bool freeText = false;
};

struct VerificationSource {
    std::string issuedOn;
    std::vector<StoredFormula> formulas;
    // The earlier form: one formula kept in columns of the prescription.
    bool singleFormula = false;
    StoredFormula legacyFormula;
    std::vector<StoredPrescriptionItem> items;
    std::string pet;
    std::string species;
    std::optional<std::string> vetName;
    std::optional<std::string> vetCrmv;
};

struct SnapshotFormula {
    std::string title;
    std::string route;
    std::string vehicle;
    std::string qsp;
    std::string dosage;
    std::optional<int> days;
    std::optional<int> perDay;
    std::optional<std::string> endsOn;
    bool hideEnd = false;
};

struct SnapshotItem {
    std::string name;
    std::optional<double> quantity;
    std::string unit;
    std::optional<int> formula;
    std::optional<std::string> administration;  // none for items inside a formula
};

struct VerificationSnapshot {
    std::string pet;
    std::string species;
    std::string issuedOn;
    std::optional<std::string> vetName;
    std::optional<std::string> vetCrmv;
    std::vector<SnapshotFormula> formulas;
    std::vector<SnapshotItem> items;
};

// Version 1 of the snapshot. Free-text blocks stay out; an item pointing at a formula the
// prescription lacks reads as a ready product.
VerificationSnapshot verificationSnapshot(const VerificationSource& source);

struct OwnerPlanFormula {
    std::string title;  // its title, else "Fórmula {n}"
    int days = 0;
    int perDay = 0;
    std::string endsOn;
    std::string renewOn;
};

struct OwnerPlanDose {
    int number = 0;
    std::string title;
    int perDay = 0;
    std::string dosage;  // first 200 characters
};

struct OwnerPlanReason {
    std::string name;  // up to 120 characters
    std::string text;  // up to 200 characters
};

struct OwnerPlan {
    std::string patientId;
    std::string issuedOn;
    std::vector<OwnerPlanFormula> formulas;
    std::vector<OwnerPlanDose> doses;
    std::vector<OwnerPlanReason> why;  // up to 30
    std::optional<std::string> verify;  // only a code of 8 to 20 hexadecimal characters
};

// Version 1 of the plan the owner's page reads for a prescription.
OwnerPlan prescriptionOwnerPlan(const VerificationSource& source, const std::string& patientId,
                                const std::vector<OwnerPlanReason>& reasons, const std::string& code);

}  // namespace pradelo::engine
