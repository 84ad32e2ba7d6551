#include "records/patient_files.hpp"

#include <string>
#include <utility>
#include <vector>

#include "db/dialect.hpp"
#include "http/api_error.hpp"
#include "storage/object_path.hpp"

namespace pradelo::server::records {

namespace {

using db::SqlText;

// These names are joined into SQL text, so they must be constants and never come from a request.
struct FolderRule {
    const char* table;
    const char* pathColumn;
    const char* patientColumn;  // the patient's id in the row
};

// The rows that keep a file of a patient, and where each keeps it.
constexpr FolderRule folderRules[] = {
    {"patients", "photo_path", "id"},
    {"anamneses", "photo_path", "patient_id"},
    {"exams", "file_path", "patient_id"},
};

// Buckets whose files of a patient live under <clinic>/<patient>/.
constexpr const char* patientBuckets[] = {"fotos", "exames"};
// Buckets whose files of a clinic live under <clinic>/.
constexpr const char* clinicBuckets[] = {"envios", "exames", "fotos"};
// The bucket of what owners send through links, under <token>/.
constexpr const char* linkBucket = "tutor";

constexpr const char* deleteFolderRows = "DELETE FROM storage_objects WHERE bucket = ? AND substr(path, 1, length(?)) = ? RETURNING path";

// Counts the written rows whose path is outside. For clinic c1 and patient p1 the folder is
// "c1/p1/": "c1/p1/a.jpg" passes, "c1/p10/a.jpg" fails on the closing slash, and
// "c1/p1/../p2/a.jpg" fails on the "..". A NULL path is allowed.
void requireOwnFolder(rest::HookContext& context, const FolderRule& rule) {
    const std::string path = std::string("r.") + rule.pathColumn;
    const std::string folder = std::string("r.clinic_id || '/' || r.") + rule.patientColumn + " || '/'";
    SqlText sql;
    sql << "SELECT count(*) AS outside FROM " << db::quotedName(rule.table) << " AS r WHERE ";
    db::dialect::rowKeyIn(sql, "r", context.rowKeys);
    sql << " AND " << path << " IS NOT NULL AND (substr(" << path << ", 1, length(" << folder << ")) <> " << folder << " OR "
        << path << " LIKE '%..%')";
    const auto rows = context.database.records(sql.text, sql.parameters);
    if (rows.empty() || rows.front().integer("outside").value_or(0) == 0) return;
    const std::string constraint = std::string(rule.table) + "_" + rule.pathColumn + "_check";
    throw http::ApiError(http::Status::bad_request, "23514",
                         "new row for relation \"" + std::string(rule.table) + "\" violates check constraint \"" + constraint + "\"",
                         "O arquivo precisa estar na pasta do próprio paciente (<clínica>/<paciente>/…).");
}

// Removes the catalog rows under a folder now, and queues their files for after the commit.
void removeFolder(rest::HookContext& context, const storage::ObjectFiles& files, const std::string& bucket, const std::string& folder) {
    const auto removed = context.database.records(deleteFolderRows, {bucket, folder, folder});
    for (const auto& row : removed) {
        auto path = storage::parseObjectPath(row.text("path"));
        if (!path) continue;
        context.afterCommit.push_back([&files, bucket, path = std::move(*path)] { files.remove(bucket, path); });
    }
}

void removePatientFiles(rest::HookContext& context, const storage::ObjectFiles& files) {
    SqlText sql;
    sql << "SELECT r.clinic_id, r.id FROM patients AS r WHERE ";
    db::dialect::rowKeyIn(sql, "r", context.rowKeys);
    for (const auto& patient : context.database.records(sql.text, sql.parameters)) {
        const std::string folder = patient.text("clinic_id") + "/" + patient.text("id") + "/";
        for (const char* bucket : patientBuckets) removeFolder(context, files, bucket, folder);
        // What the owner sent through the patient's links lives under each link's token.
        for (const auto& link : context.database.records("SELECT token FROM tutor_links WHERE clinic_id = ? AND patient_id = ?",
                                                         {patient.text("clinic_id"), patient.text("id")})) {
            if (!link.text("token").empty()) removeFolder(context, files, linkBucket, link.text("token") + "/");
        }
    }
}

// The clinic's rows go with it by the database's cascades; its files are taken here.
void removeClinicFiles(rest::HookContext& context, const storage::ObjectFiles& files) {
    SqlText sql;
    sql << "SELECT r.id FROM clinics AS r WHERE ";
    db::dialect::rowKeyIn(sql, "r", context.rowKeys);
    for (const auto& clinic : context.database.records(sql.text, sql.parameters)) {
        const std::string id = clinic.text("id");
        if (id.empty()) continue;
        for (const char* bucket : clinicBuckets) removeFolder(context, files, bucket, id + "/");
        for (const auto& link : context.database.records("SELECT token FROM tutor_links WHERE clinic_id = ?", {id})) {
            if (!link.text("token").empty()) removeFolder(context, files, linkBucket, link.text("token") + "/");
        }
    }
}

// Takes a folder whose owner is gone: the catalog rows first, so a crash in between leaves only
// files without rows, which the next sweep finds again.
void sweepFolder(db::Database& database, const storage::ObjectFiles& files, const char* bucket, const std::string& folder) {
    database.records(deleteFolderRows, {std::string(bucket), folder + "/", folder + "/"});
    files.removeTopFolder(bucket, folder);
}

}  // namespace

void addPatientFileHooks(rest::WriteHooks& hooks, const storage::ObjectFiles& files) {
    for (const auto& rule : folderRules) {
        hooks.add(rule.table, {.afterWrite = [&rule](rest::HookContext& context) { requireOwnFolder(context, rule); }, .beforeUpdate = {}, .beforeDelete = {}});
    }
    hooks.add("patients", {.afterWrite = {}, .beforeUpdate = {}, .beforeDelete = [&files](rest::HookContext& context) { removePatientFiles(context, files); }});
    hooks.add("clinics", {.afterWrite = {}, .beforeUpdate = {}, .beforeDelete = [&files](rest::HookContext& context) { removeClinicFiles(context, files); }});
}

int sweepDeletedClinicFiles(db::Database& database, const storage::ObjectFiles& files) {
    int swept = 0;
    for (const char* bucket : clinicBuckets) {
        for (const auto& folder : files.topFolders(bucket)) {
            if (!database.query("SELECT 1 FROM clinics WHERE id = ?", {folder}).empty()) continue;
            sweepFolder(database, files, bucket, folder);
            ++swept;
        }
    }
    // An owner's entries outlive a link deleted on its own, and their files with them; so only a
    // folder with neither its link nor any catalog row (its deletion committed, its files not yet
    // removed) goes.
    for (const auto& folder : files.topFolders(linkBucket)) {
        if (!database.query("SELECT 1 FROM tutor_links WHERE token = ?", {folder}).empty()) continue;
        const std::string prefix = folder + "/";
        if (!database.query("SELECT 1 FROM storage_objects WHERE bucket = ? AND substr(path, 1, length(?)) = ? LIMIT 1",
                            {std::string(linkBucket), prefix, prefix})
                 .empty()) {
            continue;
        }
        sweepFolder(database, files, linkBucket, folder);
        ++swept;
    }
    return swept;
}

}  // namespace pradelo::server::records
