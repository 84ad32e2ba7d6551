#pragma once
// The days the follow-ups work with: a clinic's time zone, and `patients.next_return_on`, kept
// by write hooks on the agenda and the clinical records.
#include <memory>
#include <string>

#include "db/database.hpp"
#include "db/time_zone.hpp"
#include "rest/write_hooks.hpp"

namespace pradelo::server::records {

// The clinic's own zone, else the server's default one.
std::shared_ptr<const db::TimeZone> clinicTimeZone(db::Database& database, const std::string& clinicId,
                                                   const std::string& defaultZone);

// Recomputes the patient's next return: the local day of its earliest appointment starting on
// or after its last clinical activity day (its registration when it has none), else null.
void refreshNextReturn(db::Database& database, const std::string& clinicId, const std::string& patientId,
                       const db::TimeZone& zone);

// The zone name check on clinics, and next_return_on after writes and deletions of
// appointments, menus, weights, prescriptions, anamneses and assessments.
void addFollowupDayHooks(rest::WriteHooks& hooks, std::string defaultZone);

}  // namespace pradelo::server::records
