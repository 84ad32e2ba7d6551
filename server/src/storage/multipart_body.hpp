#pragma once
// The file part of a multipart/form-data upload, as browsers and the client library send it
// (a field with a file name; other fields such as cacheControl are ignored).
#include <optional>
#include <string>
#include <string_view>

namespace pradelo::server::storage {

struct FormFile {
    std::string_view content;  // points into the request body
    std::string contentType;   // application/octet-stream when the part names none
};

// The first part that carries a file name; nothing when the body is not well formed or has none.
std::optional<FormFile> multipartFile(std::string_view body, std::string_view contentTypeHeader);

// Whether a Content-Type header announces multipart/form-data.
bool isMultipart(std::string_view contentTypeHeader);

}  // namespace pradelo::server::storage
