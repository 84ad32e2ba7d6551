/*
 * Exercises the storage service in process: requests are built in memory, passed to the service
 * with a chosen caller, and the status, headers and body that come back are compared with
 * expectations. Each test gets its own temporary folder, a freshly migrated SQLite database filled
 * with the same people and links, and a service rooted in that folder, so tests share no state.
 * Many tests walk a table of cases in order, and files or rows left by earlier cases stay visible
 * to later ones. Outcomes are often checked twice, through the reply and by looking at the disk or
 * the storage_objects table. A derived fixture adds files of two clinics to test what happens to
 * them when one clinic is deleted.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "auth/auth_service.hpp"
#include "db/database.hpp"
#include "db/migrations.hpp"
#include "records/patient_files.hpp"
#include "rest/write_hooks.hpp"
#include "storage/storage_service.hpp"
#include "test_support.hpp"

using namespace pradelo::server;
using pradelo::server::testing::TemporaryDir;
using Json = nlohmann::json;

namespace {

// Four link tokens of equal length, so only their database state tells them apart. The fixture
// inserts rows for the first three; the last is never inserted and stands for a well-formed token
// that no link has.
const std::string liveLink(40, 'a');
const std::string expiredLink(40, 'b');
const std::string revokedLink(40, 'c');
const std::string unknownLink(40, 'd');

// The cast for every test. Clinic A has an admin, a vet and an assistant, clinic B only an admin,
// while the editor and both operators belong to no clinic. Of the operators, only operator2fa has
// a verified second factor, which is what separates their rights in the public bucket test.
constexpr const char* people = R"sql(
INSERT INTO auth_users (id, email, password_hash) VALUES
  ('adminA', 'a@x.br', 'x'), ('vetA', 'v@x.br', 'x'), ('auxA', 'x@x.br', 'x'), ('adminB', 'b@x.br', 'x'),
  ('editor', 'e@x.br', 'x'), ('operator', 'o@x.br', 'x'), ('operator2fa', 'o2@x.br', 'x');
INSERT INTO profiles (user_id) VALUES ('adminA'), ('vetA'), ('auxA'), ('adminB');
INSERT INTO clinics (id, name) VALUES ('A', 'Clínica A'), ('B', 'Clínica B');
INSERT INTO clinic_members (clinic_id, user_id, role) VALUES
  ('A', 'adminA', 'admin'), ('A', 'vetA', 'veterinario'), ('A', 'auxA', 'auxiliar'), ('B', 'adminB', 'admin');
INSERT INTO food_editors (user_id) VALUES ('editor');
INSERT INTO platform_admins (user_id) VALUES ('operator'), ('operator2fa');
INSERT INTO auth_factors (id, user_id, status, secret) VALUES ('f1', 'operator2fa', 'verified', '00');
INSERT INTO patients (id, clinic_id, name, species) VALUES ('p1', 'A', 'Rex', 'cao');
)sql";

// A flattened copy of a response. The text is the raw body and the body is the same bytes parsed
// as JSON, so a test picks whichever suits a file or an error message.
struct Reply {
    int status = 0;
    std::map<std::string, std::string> headers;
    std::string text;
    Json body;

    // The lookup is an exact, case-sensitive match on the name as the response spelled it. A
    // missing header gives an empty string, so a test that must tell absent from empty looks at
    // the map itself.
    std::string header(const std::string& name) const {
        const auto found = headers.find(name);
        return found == headers.end() ? std::string() : found->second;
    }
};

// Turns a name from a case table into a caller. "anon" leaves the user id at its default, and
// "operator2fa+aal2" is not a user in the database but the user operator2fa with the session level
// raised to aal2.
auth::Caller callerFor(const std::string& who) {
    auth::Caller caller;
    if (who != "anon") {
        caller.userId = who == "operator2fa+aal2" ? "operator2fa" : who;
        if (who == "operator2fa+aal2") caller.aal = "aal2";
    }
    return caller;
}

// Base fixture. The constructor brings the database to a usable state before each test, and the
// helpers wrap one request each.
class StorageServiceTest : public ::testing::Test {
protected:
    StorageServiceTest() : database_((dir_.path() / "db.sqlite").string()), service_(dir_.path() / "storage", "segredo") {
        // The tables must exist before the people are inserted, and the people, clinics and
        // patient must exist before the links that refer to them.
        db::runMigrations(database_, db::embeddedMigrations());
        database_.executeScript(people);
        // The row id is the first eight characters of the token, so tokens given to this helper
        // must differ within those eight. A null revoked argument is stored as SQL NULL, meaning
        // the link was not revoked.
        const auto link = [&](const std::string& token, const char* expires, const char* revoked) {
            database_.execute(
                "INSERT INTO tutor_links (id, token, clinic_id, patient_id, kind, html, expires_at, revoked_at) "
                "VALUES (?, ?, 'A', 'p1', 'cardapio', '<p></p>', ?, ?)",
                {token.substr(0, 8), token, std::string(expires), revoked ? db::Value(std::string(revoked)) : db::Value(nullptr)});
        };
        // The dates lie far from any plausible run date, so results do not depend on the clock.
        // The revoked link also expires in 2999, so only its revocation can be the reason for
        // refusing it.
        link(liveLink, "2999-01-01T00:00:00.000Z", nullptr);
        link(expiredLink, "2000-01-01T00:00:00.000Z", nullptr);
        link(revokedLink, "2999-01-01T00:00:00.000Z", "2024-01-01T00:00:00.000Z");
    }

    // Sends one request straight to the service, with no socket or server in between. Targets are
    // given without the /storage/v1 prefix, which is added here; 11 is Beast's notation for
    // HTTP/1.1.
    Reply call(const std::string& who, const std::string& method, const std::string& target, const std::string& body = {},
               const std::vector<std::pair<std::string, std::string>>& headers = {}) {
        http::Request request(http::beast_http::string_to_verb(method), "/storage/v1" + target, 11);
        for (const auto& [name, value] : headers) request.set(name, value);
        request.body() = body;
        // Must follow the body assignment, because it derives Content-Length from the body as it
        // stands at that moment.
        request.prepare_payload();
        const auto response = service_.handle(request, callerFor(who), database_);
        // Parsing is told not to throw, so a downloaded file that is not JSON yields a discarded
        // value in body while text still holds its bytes.
        Reply reply{static_cast<int>(response.result_int()), {}, response.body(), Json::parse(response.body(), nullptr, false)};
        // If a field name occurs more than once, the last value wins, since the map holds one
        // entry per name.
        for (const auto& field : response) reply.headers[std::string(field.name_string())] = std::string(field.value());
        return reply;
    }

    // The content is sent as the raw request body, and x-upsert is always sent explicitly. With
    // the default of false, a second upload to the same path is expected to fail with 409.
    Reply upload(const std::string& who, const std::string& bucketPath, const std::string& content,
                 const std::string& contentType = "image/jpeg", bool upsert = false) {
        return call(who, "POST", "/object/" + bucketPath, content,
                    {{"Content-Type", contentType}, {"x-upsert", upsert ? "true" : "false"}});
    }

    // The target of a signed address, as the client library turns it into a URL.
    Reply fetchSigned(const std::string& signedUrl) { return call("anon", "GET", signedUrl); }

    // Reads the first column of the first row, and only if it is text. No rows, NULL and integers
    // all come back as an empty string, which is why queries for numbers convert them in SQL, as
    // in CAST(size AS TEXT) or count(*) || ''.
    std::string scalar(const std::string& sql) {
        const auto rows = database_.query(sql);
        if (rows.empty() || !std::holds_alternative<std::string>(rows.front().front())) return {};
        return std::get<std::string>(rows.front().front());
    }

    // Declaration order matters: members are built from top to bottom and destroyed in reverse, so
    // the folder exists before the database file is opened in it and outlives both the database
    // and the service.
    TemporaryDir dir_;
    db::Database database_;
    storage::StorageService service_;
};

// Follows one object through creation, a refused second upload and an allowed replacement,
// checking after each step what a reader would get.
TEST_F(StorageServiceTest, UploadRefusesOverwriteUnlessAsked) {
    const auto first = upload("vetA", "fotos/A/p1/foto.jpg", "um");
    ASSERT_EQ(first.status, 200) << first.text;
    EXPECT_EQ(first.body["Key"], "fotos/A/p1/foto.jpg");
    EXPECT_EQ(first.body["Id"], scalar("SELECT id FROM storage_objects WHERE path = 'A/p1/foto.jpg'"));
    EXPECT_EQ(first.header("X-Content-Type-Options"), "nosniff");

    const auto file = dir_.path() / "storage" / "fotos" / "A" / "p1" / "foto.jpg";
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The mask drops the file type bits that stat returns in the same field. What remains must be
    // owner read and write for the file and, below, owner-only access for its folder.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(file.parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    const auto again = upload("vetA", "fotos/A/p1/foto.jpg", "dois");
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(again.body["statusCode"], "409");
    EXPECT_EQ(again.body["error"], "Duplicate");
    EXPECT_EQ(again.body["message"], "The resource already exists");
    // The refused upload must leave the first content in place, so this still reads "um" and not
    // "dois".
    EXPECT_EQ(call("vetA", "GET", "/object/authenticated/fotos/A/p1/foto.jpg").text, "um");

    const auto replaced = upload("vetA", "fotos/A/p1/foto.jpg", "tres", "image/jpeg", true);
    ASSERT_EQ(replaced.status, 200);
    // Replacing keeps the object's id, so references to it stay valid. The recorded size must
    // follow the new content: "tres" is 4 bytes, where "um" was 2.
    EXPECT_EQ(replaced.body["Id"], first.body["Id"]);
    EXPECT_EQ(call("vetA", "GET", "/object/fotos/A/p1/foto.jpg").text, "tres");
    EXPECT_EQ(scalar("SELECT CAST(size AS TEXT) FROM storage_objects WHERE path = 'A/p1/foto.jpg'"), "4");
}

TEST_F(StorageServiceTest, MultipartUploadTakesTheFilePartAndItsType) {
    // A form with an ordinary field ahead of the file part. The service has to pass over
    // cacheControl, store only the bytes between the file part's blank line and the closing
    // boundary, and take the type from that part, not from the multipart request header.
    const std::string body = "--B\r\nContent-Disposition: form-data; name=\"cacheControl\"\r\n\r\n3600\r\n"
                             "--B\r\nContent-Disposition: form-data; name=\"\"; filename=\"blob\"\r\n"
                             "Content-Type: application/pdf\r\n\r\n%PDF-1.7\r\n--B--\r\n";
    const auto reply = call("vetA", "POST", "/object/exames/A/p1/laudo.pdf", body,
                            {{"Content-Type", "multipart/form-data; boundary=B"}, {"x-upsert", "false"}});
    ASSERT_EQ(reply.status, 200) << reply.text;
    const auto download = call("auxA", "GET", "/object/authenticated/exames/A/p1/laudo.pdf");
    EXPECT_EQ(download.text, "%PDF-1.7");
    EXPECT_EQ(download.header("Content-Type"), "application/pdf");
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test. A PDF is handed out as a download and not for display inside the page.
    EXPECT_EQ(download.header("Content-Disposition").rfind("attachment;", 0), 0u);
}

TEST_F(StorageServiceTest, RefusesPathsOutsideTheNormalForm) {
    // Dot segments, empty segments, a trailing slash, and encoded slashes, backslashes and NUL
    // bytes all get 400, whether a dot is written plainly or as %2e. Encoded spaces and UTF-8
    // letters are accepted, and an unknown bucket gets 404.
    const struct {
        const char* target;
        int status;
    } cases[] = {
        {"/object/fotos/A/p1/%2e%2e/%2e%2e/B/x.jpg", 400},
        {"/object/fotos/A/p1/../x.jpg", 400},
        {"/object/fotos/A/./x.jpg", 400},
        {"/object/fotos/A//x.jpg", 400},
        {"/object/fotos/A/p1%2Fx.jpg", 400},
        {"/object/fotos/A/p1%5Cx.jpg", 400},
        {"/object/fotos/A/p1%00.jpg", 400},
        {"/object/fotos/A/p1/x.jpg/", 400},
        {"/object/fotos/A/p1/com%20espa%C3%A7o.jpg", 200},
        {"/object/nada/A/p1/x.jpg", 404},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const auto reply = call("vetA", "POST", c.target, "x", {{"Content-Type", "image/jpeg"}});
        EXPECT_EQ(reply.status, c.status) << reply.text;
    }
    // The object was uploaded with percent escapes and is read here with the plain characters.
    // Both spellings must reach the same object, so names are compared after decoding.
    EXPECT_EQ(call("vetA", "GET", "/object/fotos/A/p1/com espaço.jpg").text, "x");
    // The first case would climb from fotos/A/p1 up two levels and into B. The status alone would
    // not show a stray write, so the disk is checked as well.
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "storage" / "fotos" / "B"));
}

TEST_F(StorageServiceTest, EnforcesTypesAndSizesPerBucket) {
    const std::uint64_t mib = 1024 * 1024;
    // Limits are inclusive: in fotos exactly 10 MiB passes and one byte more gives 413. Types are
    // compared without regard to case or parameters, so "IMAGE/JPEG; q=1" counts as image/jpeg. A
    // disallowed type gives 415, except in the tutor bucket, where it gives 403. Paths differ
    // between cases because a repeated one could give 409 and hide the result under test.
    const struct {
        const char* who;
        std::string bucketPath;
        std::uint64_t bytes;
        const char* type;
        int status;
    } cases[] = {
        {"vetA", "fotos/A/p1/a.png", 10, "image/png", 200},
        {"vetA", "fotos/A/p1/b.heic", 10, "image/heic", 200},
        {"vetA", "fotos/A/p1/c.gif", 10, "image/gif", 415},
        {"vetA", "fotos/A/p1/d.html", 10, "text/html", 415},
        {"vetA", "fotos/A/p1/e.jpg", 10, "text/plain;charset=UTF-8", 415},
        {"vetA", "fotos/A/p1/f.jpg", 10 * mib + 1, "image/jpeg", 413},
        {"vetA", "fotos/A/p1/g.jpg", 10 * mib, "IMAGE/JPEG; q=1", 200},
        {"vetA", "envios/A/s1/h.jpg", 10, "image/jpeg", 200},
        {"vetA", "envios/A/s1/i.png", 10, "image/png", 415},
        {"vetA", "exames/A/p1/j.pdf", 16 * mib, "application/pdf", 200},
        {"vetA", "exames/A/p1/k.pdf", 20 * mib + 1, "application/pdf", 413},
        {"anon", "tutor/" + liveLink + "/aaaaaaaa-0000-4000-8000-000000000001.pdf", 11 * mib, "application/pdf", 200},
        {"anon", "tutor/" + liveLink + "/aaaaaaaa-0000-4000-8000-000000000002.zip", 10, "application/zip", 403},
        {"operator", "atualizacoes/latest.json", 10, "application/json", 200},
        {"operator", "atualizacoes/x.png", 10, "image/png", 415},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bucketPath);
        const auto reply = upload(c.who, c.bucketPath, std::string(c.bytes, 'x'), c.type);
        EXPECT_EQ(reply.status, c.status) << reply.text.substr(0, 300);
        EXPECT_EQ(reply.header("X-Content-Type-Options"), "nosniff");
        if (c.status == 413) {
            EXPECT_NE(reply.body["message"].get<std::string>().find("maximum allowed size"), std::string::npos);
            EXPECT_EQ(reply.body["statusCode"], "413");
        }
    }
}

// Checks the decision taken from the request header alone, before a body is read. The outcome is
// either a refusal, a body limit fitted to the bucket, or neither.
TEST_F(StorageServiceTest, UploadsAreJudgedOnTheirHeaderWithTheirBucketsLimit) {
    const std::uint64_t mib = 1024 * 1024;
    // Allowance on top of the bucket's file limit for the wrapping of a multipart form. A body
    // this much over the limit may still carry a file that fits.
    const std::uint64_t form = 64 * 1024;
    // Deliberately left without a value: it marks the cases that announce no length.
    const std::optional<std::uint64_t> chunked;
    // For exames the ceiling is 20 MiB + 64 KiB, or 21,037,056 bytes, and one more is refused. For
    // fotos it is 10,551,296 bytes, so 11 MiB (11,534,336) fails. A request without a length
    // cannot be refused for size here, so it is admitted with the ceiling as its limit, provided
    // the caller may write there. An empty bodyBytes next to a refusal of 0 means no special limit
    // was granted.
    const struct {
        const char* who;
        const char* method;
        std::string target;
        std::optional<std::uint64_t> length;
        int refusal;  // 0: admitted
        std::optional<std::uint64_t> bodyBytes;
    } cases[] = {
        {"vetA", "POST", "/object/exames/A/p1/exame.pdf", 17 * mib, 0, 20 * mib + form},
        {"vetA", "PUT", "/object/exames/A/p1/exame.pdf", chunked, 0, 20 * mib + form},
        {"vetA", "POST", "/object/exames/A/p1/exame.pdf", 20 * mib + form + 1, 413, {}},
        {"vetA", "POST", "/object/fotos/A/p1/a.png", 11 * mib, 413, {}},
        {"vetA", "POST", "/object/fotos/A/p1/a.png", 10 * mib + form, 0, 10 * mib + form},
        {"auxA", "POST", "/object/fotos/A/p1/a.png", 10, 403, {}},
        {"adminB", "POST", "/object/fotos/A/p1/a.png", 10, 403, {}},
        {"anon", "POST", "/object/fotos/A/p1/a.png", chunked, 403, {}},
        {"anon", "POST", "/object/tutor/" + liveLink + "/aaaaaaaa-0000-4000-8000-000000000003.pdf", chunked, 0, 12 * mib + form},
        {"anon", "POST", "/object/tutor/" + expiredLink + "/aaaaaaaa-0000-4000-8000-000000000003.pdf", 10, 403, {}},
        {"vetA", "POST", "/object/atualizacoes/latest.json", 10, 403, {}},
        {"operator", "POST", "/object/atualizacoes/pacote.bin", 150 * mib, 0, 200 * mib + form},
        // Errors the service gives anyway come after the usual body limit.
        {"vetA", "POST", "/object/nenhum/A/a.png", 10, 0, {}},
        {"vetA", "POST", "/object/fotos/A/../a.png", 10, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.who) + " " + c.method + " " + c.target);
        http::Request header(http::beast_http::string_to_verb(c.method), "/storage/v1" + c.target, 11);
        if (c.length) header.content_length(*c.length);
        else header.set(http::beast_http::field::transfer_encoding, "chunked");
        // admitUpload is only meaningful for requests that isUpload accepts, so a case that fails
        // this stops the test.
        ASSERT_TRUE(storage::StorageService::isUpload(header));
        const auto admission = storage::StorageService::admitUpload(header, callerFor(c.who), database_);
        // An absent refusal is mapped to 0 so that it can be compared with the table's marker for
        // admitted requests.
        EXPECT_EQ(admission.refusal ? admission.refusal->result_int() : 0, c.refusal);
        EXPECT_EQ(admission.bodyBytes, c.bodyBytes);
        if (c.refusal == 413) {
            EXPECT_EQ(Json::parse(admission.refusal->body())["message"], http::payloadTooLargeMessage);
        }
    }
    // Nothing is written on the header's word.
    EXPECT_EQ(scalar("SELECT count(*) || '' FROM storage_objects"), "0");
}

// Covers who may write and who may read. A refused write gives 403, while a refused read gives
// 404, the same answer as for an object that does not exist, so the reply does not reveal that the
// file is there.
TEST_F(StorageServiceTest, WritesAndReadsFollowClinicRoleAndOwnerLink) {
    ASSERT_EQ(upload("vetA", "fotos/A/p1/r.jpg", "a").status, 200);
    ASSERT_EQ(upload("vetA", "envios/A/s1/r.jpg", "a").status, 200);
    ASSERT_EQ(upload("anon", "tutor/" + liveLink + "/aaaaaaaa-0000-4000-8000-000000000004.jpg", "a").status, 200);
    // The first path segment decides the owner: a clinic id, or a link token in the tutor bucket.
    // That is why fotos/A.jpg is refused even to a vet of clinic A, as its first segment is the
    // file name. Successful uploads use names of their own, so none of them runs into an existing
    // object.
    const struct {
        const char* who;
        const char* method;
        std::string target;
        int status;
    } cases[] = {
        // uploads: admins and vets of the named clinic; the logo folder is for admins
        {"adminA", "POST", "/object/fotos/A/p1/n.jpg", 200},
        {"auxA", "POST", "/object/fotos/A/p1/n2.jpg", 403},
        {"adminB", "POST", "/object/fotos/A/p1/n3.jpg", 403},
        {"editor", "POST", "/object/envios/A/s1/n.jpg", 403},
        {"anon", "POST", "/object/fotos/A/p1/n4.jpg", 403},
        {"vetA", "POST", "/object/fotos/A.jpg", 403},
        {"vetA", "POST", "/object/fotos/A/logo/logo-1.png", 403},
        {"adminA", "POST", "/object/fotos/A/logo/logo-1.png", 200},
        // uploads to the owner bucket: a live link's token, nothing else
        {"anon", "POST", "/object/tutor/" + expiredLink + "/aaaaaaaa-0000-4000-8000-000000000005.jpg", 403},
        {"anon", "POST", "/object/tutor/" + revokedLink + "/aaaaaaaa-0000-4000-8000-000000000005.jpg", 403},
        {"anon", "POST", "/object/tutor/" + unknownLink + "/aaaaaaaa-0000-4000-8000-000000000005.jpg", 403},
        {"vetA", "POST", "/object/tutor/A/n.jpg", 403},
        // reads: any member; food editors read submission photos; others see nothing
        {"auxA", "GET", "/object/authenticated/fotos/A/p1/r.jpg", 200},
        {"adminB", "GET", "/object/authenticated/fotos/A/p1/r.jpg", 404},
        {"anon", "GET", "/object/authenticated/fotos/A/p1/r.jpg", 404},
        {"editor", "GET", "/object/authenticated/envios/A/s1/r.jpg", 200},
        {"editor", "GET", "/object/authenticated/fotos/A/p1/r.jpg", 404},
        {"auxA", "GET", "/object/authenticated/tutor/" + liveLink + "/aaaaaaaa-0000-4000-8000-000000000004.jpg", 200},
        {"adminB", "GET", "/object/authenticated/tutor/" + liveLink + "/aaaaaaaa-0000-4000-8000-000000000004.jpg", 404},
        {"anon", "GET", "/object/authenticated/tutor/" + liveLink + "/aaaaaaaa-0000-4000-8000-000000000004.jpg", 404},
        {"auxA", "GET", "/object/public/fotos/A/p1/r.jpg", 404},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.who) + " " + c.method + " " + c.target);
        const auto reply = call(c.who, c.method, c.target, "x", {{"Content-Type", "image/jpeg"}});
        EXPECT_EQ(reply.status, c.status) << reply.text;
        // Refusals carry the phrase "row-level security" in their message, and this fixes it as
        // part of the reply that clients see.
        if (c.status == 403) {
            EXPECT_NE(reply.body["message"].get<std::string>().find("row-level security"), std::string::npos);
        }
    }
}

// Files of clinic A in every bucket, and one of clinic B that must stay.
class ClinicFilesTest : public StorageServiceTest {
protected:
    // Uses EXPECT because the ASSERT macros return from the enclosing function with a value
    // expression that a constructor does not allow. A failed upload is therefore reported, but the
    // test body still runs.
    ClinicFilesTest() {
        EXPECT_EQ(upload("vetA", "fotos/A/p1/r.jpg", "a").status, 200);
        EXPECT_EQ(upload("vetA", "exames/A/p1/e.pdf", "a", "application/pdf").status, 200);
        EXPECT_EQ(upload("vetA", "envios/A/s1/r.jpg", "a").status, 200);
        EXPECT_EQ(upload("anon", "tutor/" + liveLink + "/aaaaaaaa-0000-4000-8000-000000000004.jpg", "a").status, 200);
        EXPECT_EQ(upload("adminB", "envios/B/s1/r.jpg", "b").status, 200);
    }

    // The name is the first path segment: a clinic id in most buckets, but a link token in tutor,
    // so clinic A's files there sit under a folder that does not mention the clinic.
    std::filesystem::path folder(const std::string& bucket, const std::string& name) { return dir_.path() / "storage" / bucket / name; }

    // Checks disk and table together, since either could be cleaned without the other. Comparing
    // the joined list with a single entry also rules out leftover rows in any bucket.
    void expectOnlyClinicBLeft() {
        for (const char* bucket : {"fotos", "exames", "envios"}) EXPECT_FALSE(std::filesystem::exists(folder(bucket, "A"))) << bucket;
        EXPECT_FALSE(std::filesystem::exists(folder("tutor", liveLink)));
        EXPECT_TRUE(std::filesystem::exists(folder("envios", "B") / "s1" / "r.jpg"));
        EXPECT_EQ(scalar("SELECT group_concat(bucket || ':' || path) FROM storage_objects"), "envios:B/s1/r.jpg");
    }
};

// Plays the part of the write path by hand: run the hook, delete the row, commit, then run the
// queued work.
TEST_F(ClinicFilesTest, DeletingAClinicRemovesItsFilesInEveryBucketAfterTheCommit) {
    rest::WriteHooks hooks;
    records::addPatientFileHooks(hooks, service_.objectFiles());
    // Hooks identify rows by their integer rowid, not by the text id, so it has to be looked up
    // while the clinic still exists.
    const auto key = std::get<std::int64_t>(database_.query("SELECT rowid FROM clinics WHERE id = 'A'").front().front());
    const std::vector<std::int64_t> keys{key};
    std::vector<std::function<void()>> afterCommit;
    const auth::Caller caller = callerFor("adminA");
    const std::string table = "clinics";
    {
        db::Transaction transaction(database_);
        rest::HookContext context{database_, caller, table, keys, afterCommit, rest::WriteKind::remove};
        // Runs before the DELETE, while the clinic and its links can still be read. The tokens
        // that name its tutor folders would be hard to recover afterwards. File removal is only
        // queued in afterCommit.
        hooks.beforeDelete(context);
        database_.execute("DELETE FROM clinics WHERE id = 'A'");
        // Nothing leaves the disk before the rows are gone for good.
        EXPECT_TRUE(std::filesystem::exists(folder("fotos", "A") / "p1" / "r.jpg"));
        transaction.commit();
    }
    // The queued work runs outside the transaction's scope. Had the deletion been rolled back
    // after removing files, the rows would have named files that no longer existed.
    for (const auto& work : afterCommit) work();
    expectOnlyClinicBLeft();
}

TEST_F(ClinicFilesTest, StartUpSweepRemovesWhatADeletedClinicLeft) {
    // A link deleted on its own: the owner's entries keep naming its files, which stay.
    std::filesystem::create_directories(folder("tutor", expiredLink));
    { std::ofstream(folder("tutor", expiredLink) / "r.jpg") << "x"; }
    database_.execute("INSERT INTO storage_objects (bucket, path, id, content_type, size) VALUES ('tutor', ?, 'o-expired', 'image/jpeg', 1)",
                      {expiredLink + "/r.jpg"});
    database_.execute("DELETE FROM tutor_links WHERE token = ?", {expiredLink});
    // The link row is gone, but a storage_objects row still names the file, and that is enough to
    // keep its folder.
    EXPECT_EQ(records::sweepDeletedClinicFiles(database_, service_.objectFiles()), 0);
    EXPECT_TRUE(std::filesystem::exists(folder("tutor", expiredLink) / "r.jpg"));

    // As after a crash between a clinic's deletion commit and its file removal (the link rows
    // gone), or a clinic deleted before its files followed it (stale rows), with a file no row names.
    database_.execute("DELETE FROM storage_objects WHERE bucket = 'tutor'");
    // With the tutor rows removed above and the clinic gone, nothing accounts for either link
    // folder any more. The rows for fotos, exames and envios are left behind on purpose, so the
    // sweep has to clear those too.
    database_.execute("DELETE FROM clinics WHERE id = 'A'");
    std::filesystem::create_directories(folder("exames", "A") / "p9");
    { std::ofstream(folder("exames", "A") / "p9" / "sem-linha.pdf") << "x"; }
    // Five matches the top-level folders: A in fotos, exames and envios, plus the live and expired
    // link folders in tutor. The files in them number six, because exames/A holds both e.pdf and
    // the one without a row.
    EXPECT_EQ(records::sweepDeletedClinicFiles(database_, service_.objectFiles()), 5);
    expectOnlyClinicBLeft();
    EXPECT_FALSE(std::filesystem::exists(folder("tutor", expiredLink)));
    // A second run finds nothing to do, so the sweep can be repeated at every start.
    EXPECT_EQ(records::sweepDeletedClinicFiles(database_, service_.objectFiles()), 0);
}

TEST_F(StorageServiceTest, RemovesOnlyObjectsTheCallerMayWrite) {
    for (const auto* path : {"fotos/A/p1/a.jpg", "fotos/A/p1/b.jpg"}) ASSERT_EQ(upload("vetA", path, "a").status, 200);
    ASSERT_EQ(upload("adminB", "fotos/B/p9/c.jpg", "c").status, 200);
    ASSERT_EQ(upload("anon", "tutor/" + liveLink + "/aaaaaaaa-0000-4000-8000-000000000006.jpg", "d").status, 200);
    // Cases run in order on the same files. The first two callers may not delete A/p1/a.jpg, and
    // the fourth succeeds only because it is still there. Paths that are forbidden, missing or
    // malformed are skipped without failing the request, and an entry may be a plain string or an
    // object with a path.
    const struct {
        const char* who;
        const char* bucket;
        Json prefixes;
        std::vector<std::string> removed;
    } cases[] = {
        {"auxA", "fotos", {"A/p1/a.jpg"}, {}},
        {"adminB", "fotos", {"A/p1/a.jpg", "B/p9/c.jpg", "B/p9/nada.jpg", "../A/p1/b.jpg"}, {"B/p9/c.jpg"}},
        {"anon", "tutor", {liveLink + "/aaaaaaaa-0000-4000-8000-000000000006.jpg"}, {}},
        {"vetA", "fotos", {"A/p1/a.jpg", Json{{"path", "A/p1/b.jpg"}, {"versionId", "v"}}}, {"A/p1/a.jpg", "A/p1/b.jpg"}},
        {"vetA", "tutor", {liveLink + "/aaaaaaaa-0000-4000-8000-000000000006.jpg"}, {liveLink + "/aaaaaaaa-0000-4000-8000-000000000006.jpg"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.who) + " " + c.prefixes.dump());
        const auto reply = call(c.who, "DELETE", std::string("/object/") + c.bucket, Json{{"prefixes", c.prefixes}}.dump(),
                                {{"Content-Type", "application/json"}});
        ASSERT_EQ(reply.status, 200) << reply.text;
        std::vector<std::string> removed;
        for (const auto& object : reply.body) {
            removed.push_back(object["name"]);
            EXPECT_FALSE(std::filesystem::exists(dir_.path() / "storage" / c.bucket / removed.back()));
        }
        // Compares order as well as content, so the reply must list removed objects in the order
        // they were requested.
        EXPECT_EQ(removed, c.removed);
    }
    EXPECT_EQ(scalar("SELECT group_concat(path) FROM storage_objects"), "");
    // Emptied folders go with the last file; the bucket folder stays.
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "storage" / "fotos" / "A"));
    EXPECT_TRUE(std::filesystem::exists(dir_.path() / "storage" / "fotos"));
}

TEST_F(StorageServiceTest, SignedAddressesOpenOnlyTheirObjectUntilTheyExpire) {
    ASSERT_EQ(upload("vetA", "fotos/A/p1/s.jpg", "foto").status, 200);
    ASSERT_EQ(upload("vetA", "exames/A/p1/s.jpg", "exame").status, 200);
    // An assistant cannot upload but can read, and read access is enough to obtain a signed
    // address.
    const auto signedReply = call("auxA", "POST", "/object/sign/fotos/A/p1/s.jpg", R"({"expiresIn":60})");
    ASSERT_EQ(signedReply.status, 200) << signedReply.text;
    const std::string url = signedReply.body["signedURL"];
    // The address is relative to the service root, so it can go back through call(), which adds
    // the prefix.
    ASSERT_EQ(url.rfind("/object/sign/fotos/A/p1/s.jpg?token=", 0), 0u) << url;
    // Skips the six characters of "token=" to keep the bare token, which is then attached to other
    // paths below.
    const auto token = url.substr(url.find("token=") + 6);
    auto tampered = url;
    // Picks a replacement that is guaranteed to differ from the last character, whatever that is.
    tampered.back() = tampered.back() == 'A' ? 'B' : 'A';
    // Signed by the service's own signer with a time one second in the past, so the expiry is the
    // only thing wrong with it.
    const auto expired = service_.signer().signedUrl("fotos", "A/p1/s.jpg", auth::unixNow() - 1);

    // The exames object really exists at the same path, so its 400 comes from the token being
    // bound to another bucket and not from a missing file. Failures give 400, and a null body
    // marks the cases that expect an error reply.
    const struct {
        const char* name;
        std::string target;
        int status;
        const char* body;
    } cases[] = {
        {"as signed", url, 200, "foto"},
        {"tampered", tampered, 400, nullptr},
        {"expired", expired, 400, nullptr},
        {"no token", "/object/sign/fotos/A/p1/s.jpg", 400, nullptr},
        {"other bucket", "/object/sign/exames/A/p1/s.jpg?token=" + token, 400, nullptr},
        {"other object", "/object/sign/fotos/A/p1/t.jpg?token=" + token, 400, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply = fetchSigned(c.target);
        EXPECT_EQ(reply.status, c.status) << reply.text;
        EXPECT_EQ(reply.header("X-Content-Type-Options"), "nosniff");
        if (c.body) {
            EXPECT_EQ(reply.text, c.body);
            EXPECT_EQ(reply.header("Content-Type"), "image/jpeg");
        } else {
            EXPECT_EQ(reply.body["statusCode"], std::to_string(c.status));
        }
    }

    // Another clinic, a missing object or a bad lifetime get no address.
    EXPECT_EQ(call("adminB", "POST", "/object/sign/fotos/A/p1/s.jpg", R"({"expiresIn":60})").status, 404);
    EXPECT_EQ(call("vetA", "POST", "/object/sign/fotos/A/p1/nada.jpg", R"({"expiresIn":60})").status, 404);
    EXPECT_EQ(call("vetA", "POST", "/object/sign/fotos/A/p1/s.jpg", R"({"expiresIn":0})").status, 400);

    // A batch succeeds as a whole even when some paths fail. Each path gets an entry with either
    // an address or an error; of these four only the first is readable, and the others are another
    // clinic's, missing and malformed.
    const auto batch = call("vetA", "POST", "/object/sign/fotos",
                            R"({"expiresIn":120,"paths":["A/p1/s.jpg","B/p9/x.jpg","A/p1/nada.jpg","../A/p1/s.jpg"]})");
    ASSERT_EQ(batch.status, 200) << batch.text;
    ASSERT_EQ(batch.body.size(), 4u);
    EXPECT_EQ(batch.body[0]["path"], "A/p1/s.jpg");
    EXPECT_TRUE(batch.body[0]["error"].is_null());
    EXPECT_EQ(fetchSigned(batch.body[0]["signedURL"]).text, "foto");
    for (std::size_t i = 1; i < 4; ++i) {
        EXPECT_TRUE(batch.body[i]["signedURL"].is_null()) << i;
        EXPECT_TRUE(batch.body[i]["error"].is_string()) << i;
    }
}

TEST_F(StorageServiceTest, PublicBucketIsWrittenByOperatorsOnly) {
    // An operator with a verified factor must have an aal2 session, while one without a factor is
    // admitted as is. Two writers succeed on the same path, so the uploads ask for upsert;
    // otherwise the second would get 409.
    const struct {
        const char* who;
        int status;
    } writers[] = {{"vetA", 403}, {"anon", 403}, {"operator2fa", 403}, {"operator2fa+aal2", 200}, {"operator", 200}};
    for (const auto& w : writers) {
        SCOPED_TRACE(w.who);
        EXPECT_EQ(upload(w.who, "atualizacoes/latest.json", R"({"version":"0.1.95"})", "application/json", true).status,
                  w.status);
    }
    // Reading needs no identity at all, unlike the other buckets, where the public route answers
    // 404 for a clinic file.
    const auto manifest = call("anon", "GET", "/object/public/atualizacoes/latest.json");
    ASSERT_EQ(manifest.status, 200);
    EXPECT_EQ(manifest.body["version"], "0.1.95");
    EXPECT_EQ(manifest.header("Content-Type"), "application/json");
}

TEST_F(StorageServiceTest, DownloadsCarryASafeType) {
    ASSERT_EQ(upload("vetA", "fotos/A/p1/ok.png", "png", "image/png").status, 200);
    ASSERT_EQ(upload("vetA", "fotos/A/p1/old.jpg", "html", "image/jpeg").status, 200);
    // A row from a time when the bucket accepted another type.
    database_.execute("UPDATE storage_objects SET content_type = 'text/html' WHERE path = 'A/p1/old.jpg'");
    // An allowed image is shown inline unless the download parameter asks for an attachment. A
    // stored type the bucket does not accept is replaced by application/octet-stream and forced to
    // download, so a browser does not render it as a page.
    const struct {
        const char* target;
        const char* contentType;
        bool attachment;
    } cases[] = {
        {"/object/fotos/A/p1/ok.png", "image/png", false},
        {"/object/fotos/A/p1/ok.png?download=foto%22%0D%0A.png", "image/png", true},
        {"/object/fotos/A/p1/old.jpg", "application/octet-stream", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const auto reply = call("vetA", "GET", c.target);
        ASSERT_EQ(reply.status, 200);
        EXPECT_EQ(reply.header("Content-Type"), c.contentType);
        EXPECT_EQ(reply.header("X-Content-Type-Options"), "nosniff");
        EXPECT_EQ(reply.headers.count("Content-Disposition") > 0, c.attachment);
        // The second case decodes to a name containing a quote, a carriage return and a line feed.
        // Copied as they are, the line break would end the header early and let the rest be read
        // as another header.
        EXPECT_EQ(reply.header("Content-Disposition").find('\r'), std::string::npos);
    }
}

TEST_F(StorageServiceTest, OnlySignedAndPublicDownloadsGoWithoutKey) {
    // The verdict depends only on method and path: the token here is not a real one, and none of
    // these objects was uploaded. GET on a signed path passes without a key, whereas POST on the
    // same path creates an address and does not. Targets carry the full prefix because these
    // requests bypass call().
    const struct {
        const char* method;
        const char* target;
        bool anonymous;
    } cases[] = {
        {"GET", "/storage/v1/object/sign/fotos/A/x.jpg?token=1.a", true},
        {"GET", "/storage/v1/object/public/atualizacoes/latest.json", true},
        {"POST", "/storage/v1/object/sign/fotos/A/x.jpg", false},
        {"GET", "/storage/v1/object/authenticated/fotos/A/x.jpg", false},
        {"GET", "/storage/v1/object/fotos/A/x.jpg", false},
        {"DELETE", "/storage/v1/object/fotos", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const http::Request request(http::beast_http::string_to_verb(c.method), c.target, 11);
        EXPECT_EQ(storage::StorageService::isAnonymousPath(request), c.anonymous);
    }
}

TEST_F(StorageServiceTest, OnlyPostAndPutOfAnObjectAreUploads) {
    // Signing also uses POST below /object/, so the method alone is not enough: the sign routes
    // must be told apart from a bucket name, or signing requests would be handled as uploads.
    const struct {
        const char* method;
        const char* target;
        bool upload;
    } cases[] = {
        {"POST", "/storage/v1/object/fotos/A/x.jpg", true},
        {"PUT", "/storage/v1/object/fotos/A/x.jpg", true},
        {"GET", "/storage/v1/object/fotos/A/x.jpg", false},
        {"POST", "/storage/v1/object/sign/fotos/A/x.jpg", false},
        {"POST", "/storage/v1/object/sign/fotos", false},
        {"DELETE", "/storage/v1/object/fotos", false},
        {"POST", "/storage/v1/bucket", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.target);
        const http::Request request(http::beast_http::string_to_verb(c.method), c.target, 11);
        EXPECT_EQ(storage::StorageService::isUpload(request), c.upload);
    }
}

}  // namespace
