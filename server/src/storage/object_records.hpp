#pragma once
// The catalog row of each stored object (table storage_objects): its id, type, size, sender and
// times. The row, not the file, says whether an object exists.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "db/database.hpp"

namespace pradelo::server::storage {

struct ObjectRecord {
    std::string id;
    std::string contentType;
    std::int64_t size = 0;
    std::string owner;  // empty when an owner-link holder sent it
    std::string createdAt;
    std::string updatedAt;
};

std::optional<ObjectRecord> findObjectRecord(db::Database& database, std::string_view bucket, std::string_view path);
// Inserts the row, or replaces type, size, sender and update time of an existing one (its id
// and creation time stay).
ObjectRecord saveObjectRecord(db::Database& database, std::string_view bucket, std::string_view path,
                              const std::string& contentType, std::int64_t size, const std::string& owner);
void deleteObjectRecord(db::Database& database, std::string_view bucket, std::string_view path);

// The object as the client library's FileObject describes it.
nlohmann::json fileObjectJson(std::string_view bucket, std::string_view path, const ObjectRecord& record);

}  // namespace pradelo::server::storage
