/*
 * Answers whether one caller may read, upload or remove an object. allows picks the rule from the
 * bucket's owner kind, and that rule looks up the caller's clinic role, the owner link or the
 * platform tables. Lookups are remembered in the object, including negative answers, so a
 * StorageAccess suits one short piece of work: a membership or link changed later is not noticed.
 * It holds references to the database and caller, which must outlive it.
 */
#include "storage/storage_access.hpp"

#include <algorithm>

#include "auth/auth_service.hpp"
#include "db/clock.hpp"

namespace pradelo::server::storage {

namespace {

// An empty role equals neither text, so someone outside the clinic is no writer.
bool writerRole(const std::optional<std::string>& role) { return role == "admin" || role == "veterinario"; }

// Text of any other shape is turned down before it costs a query.
bool ownerLinkToken(const std::string& text) {
    return text.size() == 40 &&
           std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace

bool ownerFileName(std::string_view name, bool imagesOnly) {
    // The first dot must follow exactly 36 characters, grouped 8-4-4-4-12 in lower-case hex.
    // Everything after it is the extension, so "<uuid>.tar.jpg" fails: "tar.jpg" is not on the
    // list.
    const auto dot = name.find('.');
    if (dot != 36) return false;
    for (std::size_t i = 0; i < 36; ++i) {
        const char c = name[i];
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    const auto extension = name.substr(dot + 1);
    for (const std::string_view allowed : {"jpg", "jpeg", "png", "webp"}) {
        if (extension == allowed) return true;
    }
    return !imagesOnly && extension == "pdf";
}

std::optional<std::string> StorageAccess::role(const std::string& clinicId) {
    if (!caller_.signedIn()) return std::nullopt;
    const auto cached = roles_.find(clinicId);
    if (cached != roles_.end()) return cached->second;
    const auto rows =
        database_.query("SELECT role FROM clinic_members WHERE clinic_id = ? AND user_id = ?", {clinicId, caller_.userId});
    std::optional<std::string> found;
    if (!rows.empty()) found = std::get<std::string>(rows.front().front());
    roles_.emplace(clinicId, found);
    return found;
}

// An expired or revoked link is still returned, with live false, because the clinic keeps reading
// and removing what came through it; an unknown token gives nothing.
std::optional<StorageAccess::OwnerLink> StorageAccess::ownerLink(const std::string& token) {
    if (!ownerLinkToken(token)) return std::nullopt;
    const auto cached = links_.find(token);
    if (cached != links_.end()) return cached->second;
    const auto rows = database_.query(
        "SELECT clinic_id, revoked_at IS NULL AND expires_at > ? FROM tutor_links WHERE token = ?", {db::nowText(), token});
    std::optional<OwnerLink> found;
    if (!rows.empty()) found = OwnerLink{std::get<std::string>(rows.front()[0]), std::get<std::int64_t>(rows.front()[1]) != 0};
    links_.emplace(token, found);
    return found;
}

// The statement must have a single placeholder, filled with the user id. Signed-out callers get
// false without a query.
bool StorageAccess::inTable(const char* sql) {
    return caller_.signedIn() && !database_.query(sql, {caller_.userId}).empty();
}

bool StorageAccess::platformOperator() {
    if (!platformOperator_) {
        // As everywhere else: an operator who enrolled a second factor counts only after using it.
        const bool secondFactorMet =
            caller_.secondFactor() ||
            !inTable("SELECT 1 FROM auth_factors WHERE user_id = ? AND status = 'verified' LIMIT 1");
        // A signed-out caller passes the factor test, since no factor is found, but then fails
        // this table lookup.
        platformOperator_ = secondFactorMet && inTable("SELECT 1 FROM platform_admins WHERE user_id = ?");
    }
    return *platformOperator_;
}

bool StorageAccess::clinicAllows(const BucketRule& bucket, const ObjectPath& path, ObjectOperation operation) {
    // Guarantees that segments[1] exists for the logo test below.
    if (path.segments.size() < 2) return false;
    const auto memberRole = role(path.segments.front());
    if (operation == ObjectOperation::read) {
        if (memberRole) return true;
        // Food editors review product submissions of every clinic, photos included.
        if (!foodEditor_) foodEditor_ = inTable("SELECT 1 FROM food_editors WHERE user_id = ?");
        return bucket.name == "envios" && *foodEditor_;
    }
    // The clinic's logo is clinic data, which only its admins change.
    if (bucket.name == "fotos" && path.segments[1] == "logo") return memberRole == "admin";
    return writerRole(memberRole);
}

bool StorageAccess::ownerLinkAllows(const ObjectPath& path, ObjectOperation operation) {
    if (path.segments.size() < 2) return false;
    const auto link = ownerLink(path.segments.front());
    if (!link) return false;
    if (operation == ObjectOperation::upload) {
        // The clinic previewing its own link sends nothing, as in the owner procedures.
        return link->live && path.segments.size() == 2 && ownerFileName(path.segments[1], false) &&
               !role(link->clinicId).has_value();
    }
    const auto memberRole = role(link->clinicId);
    return operation == ObjectOperation::read ? memberRole.has_value() : writerRole(memberRole);
}

bool StorageAccess::allows(const BucketRule& bucket, const ObjectPath& path, ObjectOperation operation) {
    switch (bucket.owner) {
        case BucketOwner::clinic: return clinicAllows(bucket, path, operation);
        case BucketOwner::ownerLink: return ownerLinkAllows(path, operation);
        // Reads are granted before platformOperator runs, so public downloads cost no query.
        case BucketOwner::platform: return operation == ObjectOperation::read || platformOperator();
    }
    return false;
}

}  // namespace pradelo::server::storage
