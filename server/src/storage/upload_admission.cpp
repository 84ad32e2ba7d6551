#include "storage/upload_admission.hpp"

#include "storage/storage_service.hpp"

namespace pradelo::server::storage {

http::Admission admitUpload(const http::Request& header, auth::AuthService& auth, db::Pool& pool) {
    if (!StorageService::isUpload(header)) return {};
    // The same checks, in the same order and with the same answers, as the handler's.
    if (auto refusal = auth.checkApiKey(header)) return {std::move(*refusal), std::nullopt, {}};
    auto caller = auth.resolveCaller(header);
    if (caller.refusal) return {std::move(*caller.refusal), std::nullopt, {}};
    auto connection = pool.lease();
    return StorageService::admitUpload(header, *caller.caller, *connection);
}

}  // namespace pradelo::server::storage
