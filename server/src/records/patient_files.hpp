#pragma once
// A patient's files, as the table service writes the rows pointing at them: a path stored in a
// patient's record must lie in that patient's own folder (<clinic>/<patient>/…), so a forged
// path cannot steer a later removal or signed link to another patient's file; and a deleted
// patient's files go with it, so no personal data outlives the record when the client's own
// removal fails. A deleted clinic's files go the same way, in every bucket.
#include "db/database.hpp"
#include "rest/write_hooks.hpp"
#include "storage/object_files.hpp"

namespace pradelo::server::records {

void addPatientFileHooks(rest::WriteHooks& hooks, const storage::ObjectFiles& files);

// At start-up, before requests: removes the stored files (and any catalog rows) under a clinic
// folder whose clinic no longer exists, or under a link folder whose link and catalog rows no longer
// exist; what a crash between a deletion's commit and its file removal left. Returns the folders removed.
int sweepDeletedClinicFiles(db::Database& database, const storage::ObjectFiles& files);

}  // namespace pradelo::server::records
