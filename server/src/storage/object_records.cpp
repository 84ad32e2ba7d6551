/*
 * Keeps the catalog rows of storage_objects and renders them as JSON. Bucket and path together
 * pick the row in each statement, and a lookup that returns nothing is how callers learn that an
 * object does not exist. Saving is one upsert followed by a lookup, so its result comes from the
 * table, not from the arguments. No transaction is opened here: a caller that ties a row change to
 * a file change has to open one around these calls.
 */
#include "storage/object_records.hpp"

#include "auth/auth_service.hpp"
#include "auth/crypto.hpp"
#include "db/clock.hpp"

namespace pradelo::server::storage {

namespace {

// NULL, or any value that is not text, becomes an empty string; this is how a NULL owner turns
// into an empty ObjectRecord::owner.
std::string text(const db::Value& value) {
    return std::holds_alternative<std::string>(value) ? std::get<std::string>(value) : std::string();
}

}  // namespace

std::optional<ObjectRecord> findObjectRecord(db::Database& database, std::string_view bucket, std::string_view path) {
    const auto rows = database.query(
        "SELECT id, content_type, size, owner, created_at, updated_at FROM storage_objects WHERE bucket = ? AND path = ?",
        {std::string(bucket), std::string(path)});
    if (rows.empty()) return std::nullopt;
    const auto& row = rows.front();
    // The indexes follow the column order of the SELECT, so both change together. The size must
    // hold an integer, since std::get throws on any other type.
    return ObjectRecord{text(row[0]), text(row[1]), std::get<std::int64_t>(row[2]), text(row[3]), text(row[4]), text(row[5])};
}

ObjectRecord saveObjectRecord(db::Database& database, std::string_view bucket, std::string_view path,
                              const std::string& contentType, std::int64_t size, const std::string& owner) {
    const auto now = db::nowText();
    // The reverse of text(): an empty owner is stored as NULL and reads back as empty.
    const db::Value ownerValue = owner.empty() ? db::Value(nullptr) : db::Value(owner);
    database.execute(
        "INSERT INTO storage_objects (bucket, path, id, content_type, size, owner, created_at, updated_at) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (bucket, path) DO UPDATE SET "
        "content_type = excluded.content_type, size = excluded.size, owner = excluded.owner, updated_at = excluded.updated_at",
        {std::string(bucket), std::string(path), auth::randomUuid(), contentType, size, ownerValue, now, now});
    // On a conflict the new UUID is discarded, so only a fresh read gives the id in force. The
    // dereference relies on the upsert having just left a row.
    return *findObjectRecord(database, bucket, path);
}

void deleteObjectRecord(db::Database& database, std::string_view bucket, std::string_view path) {
    database.execute("DELETE FROM storage_objects WHERE bucket = ? AND path = ?", {std::string(bucket), std::string(path)});
}

nlohmann::json fileObjectJson(std::string_view bucket, std::string_view path, const ObjectRecord& record) {
    return {
        {"name", path},
        {"bucket_id", bucket},
        {"id", record.id},
        {"owner", record.owner.empty() ? nlohmann::json(nullptr) : nlohmann::json(record.owner)},
        {"created_at", record.createdAt},
        {"updated_at", record.updatedAt},
        {"last_accessed_at", record.updatedAt},
        {"metadata",
         {{"size", record.size},
          {"mimetype", record.contentType},
          {"contentLength", record.size},
          {"lastModified", record.updatedAt},
          {"httpStatusCode", 200}}},
    };
}

}  // namespace pradelo::server::storage
