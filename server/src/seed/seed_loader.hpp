#pragma once
// Loads the reference data shipped with the program (base foods, breeds, requirement profiles,
// catalogs) into the database on start. A rerun with the same files changes nothing; a shipped
// row whose content changed is written again; nothing is ever deleted, and a row that belongs to
// a clinic is never touched. File format: server/seed/README.md.
#include <filesystem>
#include <stdexcept>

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
    int skipped = 0;  // shipped keys already held by a clinic's own row
};

// Reads every NNN_<table>.jsonl file of `directory` in name order, all in one transaction.
// A missing directory loads nothing. Any bad file, line, table or column throws SeedError
// (with the file and line) and leaves the database as it was.
SeedReport loadSeedData(db::Database& database, const std::filesystem::path& directory);

}  // namespace pradelo::server::seed
