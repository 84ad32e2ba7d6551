/*
 * Answers the storage requests that upload, remove, sign and download the files of buckets.
 * parseRoute() turns the address into a kind, a bucket and perhaps a path; handle() finds the
 * bucket, builds a Call and picks the handler by kind and method. An object is a record in the
 * database plus bytes in files_, so uploads and removals arrange their file steps around the
 * commit of the record. admitUpload() judges an upload from its header alone, with the same access
 * check that upload() makes again once the body is there.
 */
#include "storage/storage_service.hpp"

#include <cmath>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "auth/auth_service.hpp"
#include "common/json_text.hpp"
#include "storage/bucket_rules.hpp"
#include "storage/multipart_body.hpp"
#include "storage/object_path.hpp"
#include "storage/object_records.hpp"
#include "storage/storage_access.hpp"
#include "storage/storage_replies.hpp"

namespace pradelo::server::storage {

namespace {

using Json = nlohmann::json;
using http::Status;

constexpr std::string_view servicePrefix = "/storage/v1";
// Room for the multipart framing around a file at its bucket's limit.
constexpr std::uint64_t formOverheadBytes = 64 * 1024;

// sign serves two uses: POST makes signed addresses, GET follows one.
enum class RouteKind { object, sign, publicObject, authenticated };

// /object[/sign|/public|/authenticated]/<bucket>[/<path>], each path segment %-decoded on its own.
struct Route {
    RouteKind kind = RouteKind::object;
    std::string bucket;
    // Tells a request for the whole bucket (false: a removal list or a batch to sign) from one
    // that names an object. True with an empty path below means the address named an object badly,
    // which handle() answers as a bad path.
    bool hasPath = false;
    std::optional<ObjectPath> path;  // empty when the path is not in normal form
};

std::string_view servicePath(const http::Request& request) {
    auto path = http::pathOf(request);
    if (path.rfind(servicePrefix, 0) == 0) path.remove_prefix(servicePrefix.size());
    return path;
}

// Reads the address from the left. "/object/sign/fotos/a%20b/c.png" gives kind sign, bucket
// "fotos" and the joined text "a b/c.png"; "/object/fotos" gives kind object with hasPath false.
// Nothing comes back when the /object/ prefix is absent or when a kind word has no slash after it.
std::optional<Route> parseRoute(std::string_view path) {
    constexpr std::string_view objectPrefix = "/object/";
    if (path.rfind(objectPrefix, 0) != 0) return std::nullopt;
    path.remove_prefix(objectPrefix.size());
    Route route;
    // Cuts the next segment off path and tells whether a slash followed it. "a/" yields "a" with
    // true, then an empty segment with false, so a trailing slash stays visible to parseObjectPath
    // as "a/".
    const auto take = [&path]() {
        const auto slash = path.find('/');
        const auto segment = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        return std::make_pair(segment, slash != std::string_view::npos);
    };
    auto [first, more] = take();
    // These words are taken as kinds before they can be taken as bucket names, so a bucket called
    // "public" could not be reached by /object/public/....
    if (first == "sign" || first == "public" || first == "authenticated") {
        route.kind = first == "sign" ? RouteKind::sign : first == "public" ? RouteKind::publicObject : RouteKind::authenticated;
        if (!more) return std::nullopt;
        std::tie(first, more) = take();
    }
    route.bucket = http::percentDecode(first, false);
    route.hasPath = more;
    if (!more) return route;
    std::string joined;
    bool encodedSlash = false;
    while (true) {
        const auto [segment, rest] = take();
        const auto decoded = http::percentDecode(segment, false);
        // A segment such as "a%2Fb" decodes to "a/b", which after joining would look like two
        // segments. The flag remembers it, and the path is then left empty instead of naming
        // another object.
        encodedSlash = encodedSlash || decoded.find('/') != std::string::npos;
        joined += decoded;
        if (!rest) break;
        joined += '/';
    }
    if (!encodedSlash) route.path = parseObjectPath(joined);
    return route;
}

Json parseJson(const std::string& body) { return common::parseJson(body); }

// A lifetime in whole seconds between 1 and the maximum; nothing otherwise.
std::optional<std::int64_t> lifetime(const Json& body) {
    // The contains check has to come before the index: on a const nlohmann object, operator[]
    // requires the key to exist.
    if (!body.is_object() || !body.contains("expiresIn") || !body["expiresIn"].is_number()) return std::nullopt;
    const double seconds = body["expiresIn"].get<double>();
    if (!std::isfinite(seconds) || seconds < 1 || seconds > static_cast<double>(maxSignedSeconds)) return std::nullopt;
    // Fractions are cut after the range check: 3600.9 becomes 3600, while 0.5 has already been
    // refused for being under 1.
    return static_cast<std::int64_t>(std::floor(seconds));
}

// Also the answer when the caller may not read an object, so a refusal looks the same as a missing
// file.
http::Response notFound(const http::Request& request) {
    return storageError(request, Status::not_found, "not_found", "Arquivo não encontrado.");
}
http::Response badPath(const http::Request& request) {
    return storageError(request, Status::bad_request, "InvalidKey",
                        "Caminho de arquivo inválido: use pastas separadas por /, sem . ou .., barra invertida ou "
                        "caracteres de controle.");
}
http::Response badBody(const http::Request& request, std::string_view message) {
    return storageError(request, Status::bad_request, "InvalidRequest", message);
}

bool headerIsTrue(const http::Request& request, std::string_view name) {
    auto value = http::headerValue(request, name);
    for (auto& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return value == "true";
}

// Whole megabytes, rounded down: 1572864 bytes reads "1 MB".
std::string megabytes(std::uint64_t bytes) { return std::to_string(bytes / (1024 * 1024)) + " MB"; }

// The state one request works with.
struct Call {
    const http::Request& request;
    const auth::Caller& caller;
    db::Database& database;
    const BucketRule& bucket;
    StorageAccess access;
};

// The client shows its own text for "row-level security" refusals.
http::Response writeRefused(const http::Request& request) {
    return storageError(request, Status::forbidden, "Unauthorized",
                        "Sem permissão para gravar este arquivo (new row violates row-level security policy).");
}

// Checks rights, size and type, then stages the bytes, saves the record, places the file and
// commits. Each early return after the transaction opens leaves it uncommitted, so no record stays
// behind.
http::Response upload(const ObjectFiles& files, Call& call, const ObjectPath& path, bool upsert) {
    const auto& request = call.request;
    const auto& bucket = call.bucket;
    if (!call.access.allows(bucket, path, ObjectOperation::upload)) return writeRefused(request);
    const auto tooLarge = [&] {
        return storageError(request, Status::payload_too_large, "Payload too large",
                            "O arquivo passa do limite de " + megabytes(bucket.maxBytes) +
                                " deste bucket (The object exceeded the maximum allowed size).");
    };
    // A body the listener spooled to disk is read from there, never copied into memory whole.
    const auto spooledPath = http::headerValue(request, http::bodyFileHeader);
    // Declared outside the branch because body and content are views into the mapping and are used
    // until the file is staged.
    std::optional<MappedFile> spooled;
    if (!spooledPath.empty()) spooled.emplace(std::string(spooledPath));
    const std::string_view body = spooled ? spooled->text() : std::string_view(request.body());
    // A coarse bound before the form is parsed, as the body may include framing. With a
    // 10485760-byte limit, bodies up to 10551296 bytes pass here; the exact test on the file alone
    // follows below.
    if (body.size() > bucket.maxBytes + formOverheadBytes) return tooLarge();
    const auto contentTypeHeader = http::headerValue(request, "Content-Type");
    std::string_view content = body;
    std::string contentType = contentTypeHeader;
    if (isMultipart(contentTypeHeader)) {
        const auto file = multipartFile(body, contentTypeHeader);
        if (!file) return badBody(request, "Formulário de envio sem arquivo ou malformado.");
        // content must stay a view into body: file ends with this block, and the file's offset is
        // later found by subtracting the two data pointers.
        content = file->content;
        contentType = file->contentType;
    }
    if (content.size() > bucket.maxBytes) return tooLarge();
    // Matches a path in "fotos" whose second segment is "logo" with something below it:
    // "x/logo/y.png" has three segments and counts, "x/logo" has two and does not. Such a file
    // must pass the logo type check as well as the bucket's.
    const bool logo = bucket.name == "fotos" && path.segments.size() > 2 && path.segments[1] == "logo";
    if (!acceptsContentType(bucket, contentType) || (logo && !acceptsLogoType(contentType))) {
        return storageError(request, Status::unsupported_media_type, "invalid_mime_type",
                            "Tipo de arquivo não aceito neste bucket: " + baseContentType(contentType) + ".");
    }

    // The bytes are staged before the transaction opens, so it is not held open during that work.
    // For a spooled body the offset skips the part headers: content starting 180 bytes into body
    // is staged from byte 180 of the file, and an upload without a form from byte 0.
    auto staged = spooled ? files.stageFrom(std::string(spooledPath), static_cast<std::uint64_t>(content.data() - body.data()), content.size())
                          : files.stage(content);
    db::Transaction transaction(call.database);
    // Only a plain upload minds an existing record; with upsert the save below goes ahead over it.
    if (!upsert && findObjectRecord(call.database, bucket.name, path.text)) {
        return storageError(request, Status::conflict, "Duplicate", "The resource already exists");
    }
    const auto record = saveObjectRecord(call.database, bucket.name, path.text, baseContentType(contentType),
                                         static_cast<std::int64_t>(content.size()), call.caller.userId);
    // Placing comes before the commit because it can still fail on a clash of file and folder
    // names. The return then gives up the record just saved.
    auto placement = files.place(staged, bucket.name, path);
    if (!placement) {
        return storageError(request, Status::conflict, "Duplicate",
                            "Já existe uma pasta com este nome, ou um arquivo no lugar de uma das pastas.");
    }
    // The placement is confirmed only once the record is committed. If commit throws, confirm() is
    // not reached.
    transaction.commit();
    placement->confirm();
    return jsonReply(request, {{"Key", std::string(bucket.name) + "/" + path.text}, {"Id", record.id}});
}

// Removes the listed objects and answers with those that had a record. Entries that are malformed,
// not permitted or not found are skipped without an error, so the answer can be shorter than the
// list, or empty.
http::Response removeObjects(const ObjectFiles& files, Call& call) {
    const auto body = parseJson(call.request.body());
    if (!body.is_object() || !body.contains("prefixes") || !body["prefixes"].is_array()) {
        return badBody(call.request, "Informe a lista de arquivos a remover em \"prefixes\".");
    }
    const auto& prefixes = body["prefixes"];
    if (prefixes.size() > maxPathsPerRequest) {
        return badBody(call.request, "No máximo " + std::to_string(maxPathsPerRequest) + " arquivos por remoção.");
    }
    std::vector<ObjectPath> removed;
    Json answer = Json::array();
    db::Transaction transaction(call.database);
    for (const auto& entry : prefixes) {
        // An entry may be a plain string or an object with a "path" string.
        const Json* text = entry.is_string() ? &entry : (entry.is_object() && entry.contains("path") ? &entry["path"] : nullptr);
        if (!text || !text->is_string()) continue;
        const auto path = parseObjectPath(text->get<std::string>());
        // Objects the caller may not change are left alone, as if they were not there.
        if (!path || !call.access.allows(call.bucket, *path, ObjectOperation::remove)) continue;
        const auto record = findObjectRecord(call.database, call.bucket.name, path->text);
        // A path listed twice is answered once: its record is already deleted within this
        // transaction when the second entry is looked up.
        if (!record) continue;
        deleteObjectRecord(call.database, call.bucket.name, path->text);
        answer.push_back(fileObjectJson(call.bucket.name, path->text, *record));
        removed.push_back(*path);
    }
    // Records go first and bytes after. If the commit throws, no file has been touched; in the
    // other order a failed commit would leave records whose bytes are gone.
    transaction.commit();
    for (const auto& path : removed) files.remove(call.bucket.name, path);
    return jsonReply(call.request, answer);
}

// Whether the caller may read an object that exists.
bool readable(Call& call, const ObjectPath& path) {
    return call.access.allows(call.bucket, path, ObjectOperation::read) &&
           findObjectRecord(call.database, call.bucket.name, path.text).has_value();
}

// Signs one object for a caller who may read it now. The right is not asked again when the address
// is used; the token stands in for it until it expires.
http::Response signOne(const UrlSigner& signer, Call& call, const ObjectPath& path) {
    const auto seconds = lifetime(parseJson(call.request.body()));
    if (!seconds) return badBody(call.request, "expiresIn deve ser um número de segundos entre 1 e 31536000.");
    if (!readable(call, path)) return notFound(call.request);
    return jsonReply(call.request,
                     {{"signedURL", signer.signedUrl(call.bucket.name, path.text, auth::unixNow() + *seconds)}});
}

// Signs a batch, giving one answer per entry in the order of the request. A bad or unreadable path
// fills its own error field and does not fail the others; a bad lifetime or list refuses the whole
// request.
http::Response signMany(const UrlSigner& signer, Call& call) {
    const auto body = parseJson(call.request.body());
    const auto seconds = lifetime(body);
    if (!seconds) return badBody(call.request, "expiresIn deve ser um número de segundos entre 1 e 31536000.");
    if (!body.contains("paths") || !body["paths"].is_array()) {
        return badBody(call.request, "Informe a lista de arquivos em \"paths\".");
    }
    if (body["paths"].size() > maxPathsPerRequest) {
        return badBody(call.request, "No máximo " + std::to_string(maxPathsPerRequest) + " arquivos por pedido.");
    }
    // Computed once, so the batch expires together: at time 1000 with expiresIn 60, each address
    // gets 1060.
    const auto expiresAt = auth::unixNow() + *seconds;
    Json answer = Json::array();
    for (const auto& entry : body["paths"]) {
        if (!entry.is_string()) {
            answer.push_back({{"path", nullptr}, {"signedURL", nullptr}, {"error", "Caminho de arquivo inválido."}});
            continue;
        }
        const auto text = entry.get<std::string>();
        const auto path = parseObjectPath(text);
        // Only normal-form paths are echoed; anything else could be any bytes.
        const Json echoed = path ? Json(text) : Json(nullptr);
        if (!path || !readable(call, *path)) {
            answer.push_back({{"path", echoed}, {"signedURL", nullptr}, {"error", "Arquivo não encontrado."}});
            continue;
        }
        answer.push_back(
            {{"path", echoed}, {"signedURL", signer.signedUrl(call.bucket.name, path->text, expiresAt)}, {"error", nullptr}});
    }
    return jsonReply(call.request, answer);
}

// Makes no access check of its own. Callers must first have settled the right to read, by a valid
// token, a bucket with publicRead or the access rules. The stored record supplies the content
// type, and a missing record or missing bytes both end as not found.
http::Response download(const ObjectFiles& files, Call& call, const ObjectPath& path) {
    const auto record = findObjectRecord(call.database, call.bucket.name, path.text);
    if (!record) return notFound(call.request);
    auto content = files.read(call.bucket.name, path);
    if (!content) return notFound(call.request);
    return fileReply(call.request, call.bucket, path, record->contentType, std::move(*content));
}

http::Response signedDownload(const ObjectFiles& files, const UrlSigner& signer, Call& call, const ObjectPath& path) {
    const auto token = http::queryParameter(call.request, "token");
    if (!token || token->empty()) {
        return storageError(call.request, Status::bad_request, "InvalidJWT", "Falta o token no link do arquivo.");
    }
    // The token is checked against the bucket and path of this very address. Only valid leaves the
    // switch and reaches the download.
    switch (signer.check(*token, call.bucket.name, path.text, auth::unixNow())) {
        case TokenCheck::expired:
            return storageError(call.request, Status::bad_request, "InvalidJWT",
                                "O link deste arquivo expirou. Abra o arquivo de novo pelo programa.");
        case TokenCheck::invalid:
            return storageError(call.request, Status::bad_request, "InvalidSignature", "O link deste arquivo não é válido.");
        case TokenCheck::valid: break;
    }
    return download(files, call, path);
}

}  // namespace

StorageService::StorageService(std::filesystem::path root, std::string signingSecret)
    : files_(std::move(root)), signer_(std::move(signingSecret)) {}

// Judges by method and address only. A path in a private bucket passes here too and gets its
// not-found answer from handle(); POST to a sign address does not pass, as making one depends on
// the caller's rights.
bool StorageService::isAnonymousPath(const http::Request& request) {
    if (request.method() != http::beast_http::verb::get) return false;
    const auto route = parseRoute(servicePath(request));
    return route && (route->kind == RouteKind::sign || route->kind == RouteKind::publicObject) && route->hasPath;
}

bool StorageService::isUpload(const http::Request& request) {
    using Verb = http::beast_http::verb;
    if (request.method() != Verb::post && request.method() != Verb::put) return false;
    const auto route = parseRoute(servicePath(request));
    // Asks for hasPath, not for a well-formed path, so a badly named upload still counts as one
    // and admitUpload() decides what to do with it.
    return route && route->kind == RouteKind::object && route->hasPath;
}

http::Admission StorageService::admitUpload(const http::Request& header, const auth::Caller& caller, db::Database& database) {
    const auto route = parseRoute(servicePath(header));
    const auto* bucket = route ? findBucket(route->bucket) : nullptr;
    // An unknown bucket or a bad path gets its error from handle(), after the usual body limit.
    if (!bucket || !route->path) return {};
    StorageAccess access(database, caller);
    if (!access.allows(*bucket, *route->path, ObjectOperation::upload)) return {writeRefused(header), std::nullopt, {}};
    const auto limit = bucket->maxBytes + formOverheadBytes;
    const auto length = http::announcedLength(header);
    // The announced length may be absent. The upload is then admitted, and the limit returned
    // below is what bounds its body.
    if (length && *length > limit) {
        return {storageError(header, Status::payload_too_large, "Payload too large", http::payloadTooLargeMessage), std::nullopt, {}};
    }
    return {std::nullopt, limit, {}};
}

// Checks run from the outside in: route, bucket, form of the path, then kind and method. Handlers
// can therefore rely on a known bucket and, where they take a path, on one in normal form. Pairs
// of kind and method that match no branch fall through to the last line.
http::Response StorageService::handle(const http::Request& request, const auth::Caller& caller,
                                      db::Database& database) const {
    const auto route = parseRoute(servicePath(request));
    if (!route) return storageError(request, Status::not_found, "not_found", "Rota de arquivos desconhecida.");
    const auto* bucket = findBucket(route->bucket);
    if (!bucket) return storageError(request, Status::not_found, "Bucket not found", "Bucket não encontrado.");
    if (route->hasPath && !route->path) return badPath(request);
    Call call{request, caller, database, *bucket, StorageAccess(database, caller)};
    const auto method = request.method();
    using Verb = http::beast_http::verb;

    if (route->kind == RouteKind::sign) {
        if (method == Verb::post) return route->hasPath ? signOne(signer_, call, *route->path) : signMany(signer_, call);
        if (method == Verb::get && route->hasPath) return signedDownload(files_, signer_, call, *route->path);
    } else if (route->kind == RouteKind::publicObject) {
        // A private bucket's objects are not there for this address.
        if (method == Verb::get && route->hasPath) return bucket->publicRead ? download(files_, call, *route->path) : notFound(request);
    } else if (!route->hasPath) {
        if (route->kind == RouteKind::object && method == Verb::delete_) return removeObjects(files_, call);
    } else if (method == Verb::get) {
        if (!call.access.allows(*bucket, *route->path, ObjectOperation::read)) return notFound(request);
        return download(files_, call, *route->path);
    } else if (route->kind == RouteKind::object && (method == Verb::post || method == Verb::put)) {
        // PUT replaces (the library's update); POST replaces only when asked with x-upsert.
        // An owner's upload never replaces a file, whatever the request asks.
        const bool replace = call.bucket.owner != BucketOwner::ownerLink && (method == Verb::put || headerIsTrue(request, "x-upsert"));
        return upload(files_, call, *route->path, replace);
    }
    return storageError(request, Status::not_found, "not_found", "Rota de arquivos desconhecida.");
}

}  // namespace pradelo::server::storage
