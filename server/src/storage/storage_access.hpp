#pragma once
// Who may read, send and remove which objects. The first path segment names the owner: a clinic
// (its members read; admins and vets write; the clinic logo folder is for admins), an owner-link
// token (whoever holds a live link sends; the link's clinic reads and removes), or nothing for
// the platform's public bucket (everybody reads; platform operators write).
#include <map>
#include <optional>
#include <string>

#include "auth/caller.hpp"
#include "db/database.hpp"
#include "storage/bucket_rules.hpp"
#include "storage/object_path.hpp"

namespace pradelo::server::storage {

enum class ObjectOperation { read, upload, remove };

// An owner's file is `<token>/<uuid>.<jpg|jpeg|png|webp|pdf>`: one level, a name the page made
// at random, so one upload can never land on another's. Images only when imagesOnly.
bool ownerFileName(std::string_view name, bool imagesOnly);

class StorageAccess {
public:
    StorageAccess(db::Database& database, const auth::Caller& caller) : database_(database), caller_(caller) {}

    bool allows(const BucketRule& bucket, const ObjectPath& path, ObjectOperation operation);

private:
    struct OwnerLink {
        std::string clinicId;
        bool live = false;  // neither expired nor turned off
    };

    std::optional<std::string> role(const std::string& clinicId);
    std::optional<OwnerLink> ownerLink(const std::string& token);
    bool inTable(const char* sql);
    bool platformOperator();
    bool clinicAllows(const BucketRule& bucket, const ObjectPath& path, ObjectOperation operation);
    bool ownerLinkAllows(const ObjectPath& path, ObjectOperation operation);

    db::Database& database_;
    const auth::Caller& caller_;
    std::map<std::string, std::optional<std::string>> roles_;
    std::map<std::string, std::optional<OwnerLink>> links_;
    std::optional<bool> foodEditor_;
    std::optional<bool> platformOperator_;
};

}  // namespace pradelo::server::storage
