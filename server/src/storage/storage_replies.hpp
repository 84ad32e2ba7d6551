#pragma once
// Answers of the storage service: error bodies as the client library reads them
// ({statusCode, error, message}), JSON answers, and file downloads with a safe content type.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "http/message.hpp"
#include "storage/bucket_rules.hpp"
#include "storage/object_path.hpp"

namespace pradelo::server::storage {

http::Response storageError(const http::Request& request, http::Status status, std::string_view error,
                            std::string_view message);
http::Response jsonReply(const http::Request& request, const nlohmann::json& body);

// The stored bytes. The content type is the stored one only when the bucket accepts it, else
// application/octet-stream; anything but an image is sent as an attachment, and so is every
// file when the address asks for a download (?download or ?download=<name>).
http::Response fileReply(const http::Request& request, const BucketRule& bucket, const ObjectPath& path,
                         const std::string& storedType, std::string content);

}  // namespace pradelo::server::storage
