#pragma once
// Uploads are judged on their header, before a byte of the body is read: the public key, the
// caller's token and the right to write there, then the bucket's own limit for the body. An
// anonymous sender never gets to fill the server's memory with a body it had no right to send.
#include "auth/auth_service.hpp"
#include "db/pool.hpp"
#include "http/message.hpp"

namespace pradelo::server::storage {

// For a request under /storage/v1: the refusal to answer at once, or an upload's body limit.
// Requests that are not uploads get nothing: the listener's usual limit holds.
http::Admission admitUpload(const http::Request& header, auth::AuthService& auth, db::Pool& pool);

}  // namespace pradelo::server::storage
