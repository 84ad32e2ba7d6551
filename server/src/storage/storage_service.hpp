#pragma once
// /storage/v1: uploads, removals, signed addresses and downloads of the buckets' files, in the
// requests and answers the client library's storage part speaks.
#include <filesystem>
#include <string>

#include "auth/caller.hpp"
#include "db/database.hpp"
#include "http/message.hpp"
#include "storage/object_files.hpp"
#include "storage/url_signer.hpp"

namespace pradelo::server::storage {

// Signed addresses live at most this long.
inline constexpr std::int64_t maxSignedSeconds = 365LL * 24 * 3600;
// Paths one removal or one batch of signed addresses may name.
inline constexpr std::size_t maxPathsPerRequest = 1000;

class StorageService {
public:
    // root: the folder that holds one folder per bucket (the data directory's storage folder);
    // signingSecret: the install's own key for signed addresses.
    StorageService(std::filesystem::path root, std::string signingSecret);

    // Answers one request whose path starts with /storage/v1. The database connection must not
    // be used by anyone else during the call.
    http::Response handle(const http::Request& request, const auth::Caller& caller, db::Database& database) const;

    // The bytes of the objects, for the table service's removal of a deleted record's files.
    const ObjectFiles& objectFiles() const { return files_; }

    // Downloads by signed address and of public objects carry their own proof and need no key.
    static bool isAnonymousPath(const http::Request& request);

    // Uploads are POST or PUT to /object/<bucket>/<path>.
    static bool isUpload(const http::Request& request);
    // An upload judged on its header alone: refused when the caller may not write there or when
    // it announces more than the bucket takes; else its body may hold up to the bucket's limit
    // plus the form framing around the file.
    static http::Admission admitUpload(const http::Request& header, const auth::Caller& caller, db::Database& database);

    const UrlSigner& signer() const { return signer_; }

private:
    ObjectFiles files_;
    UrlSigner signer_;
};

}  // namespace pradelo::server::storage
