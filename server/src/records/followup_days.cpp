/*
 * Keeps patients.next_return_on in step with the agenda and the clinical records, and resolves the
 * time zone that decides which local day a timestamp falls on. Hooks on each watched table find
 * the patients behind the touched rows, look up their clinic's zone and call refresh, which
 * recomputes the day from the stored rows instead of adjusting the old value. After a write the
 * rows count as they stand; before a deletion they are still in the table, so they are passed
 * along as excluded.
 */
#include "records/followup_days.hpp"

#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "db/clock.hpp"
#include "db/dialect.hpp"
#include "db/sql_text.hpp"
#include "http/api_error.hpp"

namespace pradelo::server::records {

namespace {

using db::SqlText;

// A clinical record and the column holding its day (stamp: a timestamp, turned into the local day).
struct ActivitySource {
    const char* table;
    const char* column;
    bool stamp;
    // Appended as it is to the WHERE clause, so it must begin with " AND" and use the alias r.
    const char* extraCondition;
};

constexpr ActivitySource activitySources[] = {
    {"menus", "updated_at", true, " AND NOT r.is_template"},
    {"patient_weights", "measured_on", false, ""},
    {"prescriptions", "issued_on", false, ""},
    {"anamneses", "done_on", false, ""},
    {"assessments", "assessed_on", false, ""},
};

// Rows about to be deleted are left out of the recomputation.
struct Excluded {
    std::string table;
    // Borrowed from the hook's context and only read while that hook runs; null means nothing is
    // excluded.
    const std::vector<std::int64_t>* rowKeys = nullptr;
};

void appendExclusion(SqlText& sql, const std::string& table, const Excluded& excluded) {
    // The exclusion applies only to the query on the table being deleted from, since the same row
    // keys could match unrelated rows elsewhere.
    if (excluded.rowKeys == nullptr || excluded.table != table || excluded.rowKeys->empty()) return;
    sql << " AND NOT (";
    db::dialect::rowKeyIn(sql, "r", *excluded.rowKeys);
    sql << ")";
}

void refresh(db::Database& database, const std::string& clinicId, const std::string& patientId, const db::TimeZone& zone,
             const Excluded& excluded) {
    const auto patient = database.records("SELECT created_at FROM patients WHERE clinic_id = ? AND id = ?", {clinicId, patientId});
    if (patient.empty()) return;
    // Registration day is the starting point, and the loop below only moves it forward. Registered
    // on 2024-01-05, weighed on 2024-03-10 and given a menu on 2024-03-12, the patient ends with
    // since at 2024-03-12.
    std::string since = zone.localDayOfStamp(patient.front().text("created_at"));
    for (const auto& source : activitySources) {
        SqlText sql;
        sql << "SELECT MAX(r." << source.column << ") AS last FROM " << db::quotedName(source.table)
            << " AS r WHERE r.clinic_id = ";
        sql.bind(clinicId) << " AND r.patient_id = ";
        sql.bind(patientId) << source.extraCondition;
        appendExclusion(sql, source.table, excluded);
        const auto rows = database.records(sql.text, sql.parameters);
        if (rows.empty()) continue;
        const auto last = rows.front().optionalText("last");
        if (!last) continue;
        // Date columns keep their first ten characters, the YYYY-MM-DD part, without a zone shift.
        // Days in that form sort as text in calendar order, so plain string comparison is enough.
        const std::string day = source.stamp ? zone.localDayOfStamp(*last) : last->substr(0, 10);
        if (day > since) since = day;
    }
    // Appointments from a day before (in UTC) the local day on, then the first whose local day is
    // on or after it: a zone is never a whole day away from UTC.
    std::int64_t sinceSeconds = 0;
    db::parseStamp(since + "T00:00:00Z", sinceSeconds);
    // The query bound is deliberately wide and the loop below makes the exact choice. With since
    // at 2024-03-12 it starts at 2024-03-10 00:00 UTC, so an appointment on the local day
    // 2024-03-11 may be read but is then skipped.
    const std::string from = db::stampText((sinceSeconds - 2 * 86400) * 1000);
    SqlText sql;
    sql << "SELECT r.starts_at FROM appointments AS r WHERE r.clinic_id = ";
    sql.bind(clinicId) << " AND r.patient_id = ";
    sql.bind(patientId) << " AND r.starts_at >= ";
    sql.bind(from);
    appendExclusion(sql, "appointments", excluded);
    sql << " ORDER BY r.starts_at";
    // Stays null when no appointment qualifies, so the update below also clears a return day that
    // no longer holds.
    db::Value next = nullptr;
    for (const auto& row : database.records(sql.text, sql.parameters)) {
        const std::string day = zone.localDayOfStamp(row.text("starts_at"));
        if (!day.empty() && day >= since) {
            next = day;
            break;
        }
    }
    database.execute("UPDATE patients SET next_return_on = ? WHERE clinic_id = ? AND id = ?", {next, clinicId, patientId});
}

// A set of clinic and patient pairs, so a write touching many rows of one patient recomputes that
// patient once. Rows without a patient are left out.
std::set<std::pair<std::string, std::string>> patientsOf(rest::HookContext& context) {
    SqlText sql;
    sql << "SELECT DISTINCT r.clinic_id, r.patient_id FROM " << db::quotedName(context.table) << " AS r WHERE ";
    db::dialect::rowKeyIn(sql, "r", context.rowKeys);
    sql << " AND r.patient_id IS NOT NULL";
    std::set<std::pair<std::string, std::string>> patients;
    for (const auto& row : context.database.records(sql.text, sql.parameters)) patients.emplace(row.text("clinic_id"), row.text("patient_id"));
    return patients;
}

void refreshAll(rest::HookContext& context, const std::string& defaultZone, const Excluded& excluded) {
    for (const auto& [clinicId, patientId] : patientsOf(context)) {
        const auto zone = clinicTimeZone(context.database, clinicId, defaultZone);
        refresh(context.database, clinicId, patientId, *zone, excluded);
    }
}

void requireKnownZones(rest::HookContext& context) {
    SqlText sql;
    sql << "SELECT r.time_zone FROM clinics AS r WHERE ";
    db::dialect::rowKeyIn(sql, "r", context.rowKeys);
    // A clinic without a zone is valid, because clinicTimeZone then uses the default.
    sql << " AND r.time_zone IS NOT NULL";
    for (const auto& row : context.database.records(sql.text, sql.parameters)) {
        if (db::TimeZone::find(row.text("time_zone"))) continue;
        throw http::ApiError(http::Status::bad_request, "23514",
                             "new row for relation \"clinics\" violates check constraint \"clinics_time_zone_check\"",
                             "Fuso horário desconhecido: " + row.text("time_zone") + ".");
    }
}

}  // namespace

std::shared_ptr<const db::TimeZone> clinicTimeZone(db::Database& database, const std::string& clinicId,
                                                   const std::string& defaultZone) {
    const auto rows = database.records("SELECT time_zone FROM clinics WHERE id = ?", {clinicId});
    if (!rows.empty()) {
        if (const auto name = rows.front().optionalText("time_zone")) {
            // A stored name that the lookup does not find is passed over like a missing one; the
            // default zone is tried next, then UTC.
            if (auto zone = db::TimeZone::find(*name)) return zone;
        }
    }
    if (auto zone = db::TimeZone::find(defaultZone)) return zone;
    return db::TimeZone::find("UTC");
}

void refreshNextReturn(db::Database& database, const std::string& clinicId, const std::string& patientId,
                       const db::TimeZone& zone) {
    refresh(database, clinicId, patientId, zone, {});
}

void addFollowupDayHooks(rest::WriteHooks& hooks, std::string defaultZone) {
    hooks.add("clinics", {.afterWrite = requireKnownZones, .beforeUpdate = {}, .beforeDelete = {}});
    // Shared by the stored handlers, which outlive this call; hooks is captured by reference only
    // in watch, which is used just here.
    const auto zoneName = std::make_shared<const std::string>(std::move(defaultZone));
    const auto watch = [&hooks, zoneName](const char* table) {
        hooks.add(table, {.afterWrite = [zoneName](rest::HookContext& context) { refreshAll(context, *zoneName, {}); },
                          .beforeUpdate = {},
                          .beforeDelete = [zoneName](rest::HookContext& context) {
                              refreshAll(context, *zoneName, {context.table, &context.rowKeys});
                          }});
    };
    watch("appointments");
    for (const auto& source : activitySources) watch(source.table);
}

}  // namespace pradelo::server::records
