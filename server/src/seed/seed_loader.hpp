#pragma once
// Loads the reference data shipped with the program (base foods, breeds, requirement profiles,
// catalogs) into the database on start. A rerun with the same files changes nothing. A shipped
// row whose content changed is merged three ways: a column is overwritten only while it still
// holds the previously shipped value; an editor's value is kept (and reported when the shipment
// changed that column too); a shipped row an editor deleted is not brought back. Nothing is ever
// deleted, and a row that belongs to a clinic is never touched. File format: server/seed/README.md.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "db/database.hpp"

namespace pradelo::server::seed {

class SeedError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct SeedReport {
    int files = 0;
    int inserted = 0;
    int updated = 0;
    int unchanged = 0;
    int skipped = 0;      // shipped keys already held by a clinic's own row
    int keptDeleted = 0;  // shipped rows an editor deleted, left deleted
    // Columns where an editor's value was kept against a new shipment, one line each (also in
    // the table seed_conflicts).
    std::vector<std::string> conflicts;
};

// Reads every NNN_<table>.jsonl file of `directory` in name order, all in one transaction.
// A missing directory loads nothing. Any bad file, line, table or column throws SeedError
// (with the file and line) and leaves the database as it was.
SeedReport loadSeedData(db::Database& database, const std::filesystem::path& directory);

}  // namespace pradelo::server::seed
