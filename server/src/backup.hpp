#pragma once
// A whole install in one file, made while the server runs: the database through SQLite's
// online backup (a consistent snapshot, writers go on), then the stored files and the
// install's secrets, and last a manifest with each file's size and SHA-256. The file is a
// POSIX tar archive (`tar tf` lists it), readable by this user only: it holds the secrets.
#include <cstdint>
#include <filesystem>
#include <stdexcept>

namespace pradelo::server {

class BackupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct BackupSummary {
    std::size_t files = 0;  // the database included
    std::uint64_t bytes = 0;
    int schemaVersion = 0;
};

// Writes `archive` (through a temporary name, so a failed backup leaves no partial file there).
BackupSummary makeBackup(const std::filesystem::path& dataDir, const std::filesystem::path& archive);

// Refuses a data directory that exists and is not empty, an archive whose files do not match
// its manifest, and a schema newer than this program knows; restores into a folder beside
// `dataDir` first and renames it into place only once everything checked out.
BackupSummary restoreBackup(const std::filesystem::path& archive, const std::filesystem::path& dataDir);

// `pradelo-server backup …` and `pradelo-server restore …`: the exit status.
int runBackupCommand(const std::string& command, int argc, char** argv);

}  // namespace pradelo::server
