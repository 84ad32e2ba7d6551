#pragma once
// A patient's files, as the table service writes the rows pointing at them: a path stored in a
// patient's record must lie in that patient's own folder (<clinic>/<patient>/…), so a forged
// path cannot steer a later removal or signed link to another patient's file; and a deleted
// patient's files go with it, so no personal data outlives the record when the client's own
// removal fails.
#include "rest/write_hooks.hpp"
#include "storage/object_files.hpp"

namespace pradelo::server::records {

void addPatientFileHooks(rest::WriteHooks& hooks, const storage::ObjectFiles& files);

}  // namespace pradelo::server::records
