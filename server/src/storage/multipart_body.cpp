/*
 * Finds the uploaded file inside a multipart/form-data body without copying its bytes.
 * multipartFile takes the boundary from the Content-Type header, walks the body part by part, and
 * reads each part's headers until one carries a file name. The returned content is a view, so the
 * request body must outlive the FormFile.
 */
#include "storage/multipart_body.hpp"

#include <algorithm>
#include <cctype>

namespace pradelo::server::storage {

namespace {

std::string lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    return out;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

// Searches a lowered copy, because the parameter name may come in any case, but cuts the value
// from the original, because the boundary itself is case-sensitive. Lowering keeps the length, so
// the offset fits both; 9 is the length of "boundary=".
std::optional<std::string> boundaryOf(std::string_view header) {
    const auto lower = lowered(header);
    const auto at = lower.find("boundary=");
    if (at == std::string::npos) return std::nullopt;
    std::string_view value = std::string_view(header).substr(at + 9);
    if (!value.empty() && value.front() == '"') {
        value.remove_prefix(1);
        value = value.substr(0, value.find('"'));
    } else {
        value = trimmed(value.substr(0, value.find(';')));
    }
    // RFC 2046 bounds the boundary to 70 characters.
    if (value.empty() || value.size() > 70) return std::nullopt;
    return std::string(value);
}

struct PartHeaders {
    bool hasFileName = false;
    std::string contentType;
};

PartHeaders readHeaders(std::string_view block) {
    PartHeaders headers;
    while (!block.empty()) {
        const auto end = block.find("\r\n");
        const auto line = block.substr(0, end);
        const auto colon = line.find(':');
        if (colon != std::string_view::npos) {
            const auto name = lowered(trimmed(line.substr(0, colon)));
            const auto value = trimmed(line.substr(colon + 1));
            if (name == "content-disposition") headers.hasFileName = lowered(value).find("filename") != std::string::npos;
            if (name == "content-type") headers.contentType = std::string(value);
        }
        if (end == std::string_view::npos) break;
        block.remove_prefix(end + 2);
    }
    return headers;
}

}  // namespace

bool isMultipart(std::string_view contentTypeHeader) {
    return lowered(trimmed(contentTypeHeader)).rfind("multipart/form-data", 0) == 0;
}

std::optional<FormFile> multipartFile(std::string_view body, std::string_view contentTypeHeader) {
    const auto boundary = boundaryOf(contentTypeHeader);
    if (!boundary) return std::nullopt;
    const std::string delimiter = "--" + *boundary;
    // The line break before a delimiter belongs to the delimiter, so including it here keeps it
    // out of the file's bytes.
    const std::string separator = "\r\n" + delimiter;
    auto position = body.find(delimiter);
    if (position == std::string_view::npos) return std::nullopt;
    position += delimiter.size();
    // A line break after the delimiter starts another part; the closing delimiter is followed by
    // two hyphens and so ends the loop. position never passes the end of the body, so substr
    // cannot throw.
    while (body.substr(position, 2) == "\r\n") {
        position += 2;
        std::string_view headerBlock;
        std::size_t contentStart = position;
        // A part without headers begins with the blank line itself; searching for the double line
        // break would run on into its content.
        if (body.substr(position, 2) == "\r\n") {
            contentStart = position + 2;
        } else {
            const auto headersEnd = body.find("\r\n\r\n", position);
            if (headersEnd == std::string_view::npos) return std::nullopt;
            headerBlock = body.substr(position, headersEnd - position);
            contentStart = headersEnd + 4;
        }
        const auto next = body.find(separator, contentStart);
        // Without a following delimiter the part was cut short, so the body is refused rather than
        // answered with a partial file.
        if (next == std::string_view::npos) return std::nullopt;
        const auto headers = readHeaders(headerBlock);
        if (headers.hasFileName) {
            return FormFile{body.substr(contentStart, next - contentStart),
                            headers.contentType.empty() ? "application/octet-stream" : headers.contentType};
        }
        position = next + separator.size();
    }
    return std::nullopt;
}

}  // namespace pradelo::server::storage
