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

}  // namespace pradelo::engine
