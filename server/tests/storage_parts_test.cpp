/*
 * Tests the building blocks of file storage one at a time, without a server or database: object
 * paths, signed URL tokens, multipart bodies, files on disk and the names allowed for an owner's
 * files. Most tests are tables of named cases run through one function. The disk test is a
 * sequence in which each step depends on the files left by the previous one.
 */
#include <gtest/gtest.h>

#include <string>

#include <fstream>

#include "storage/multipart_body.hpp"
#include "storage/object_files.hpp"
#include "storage/object_path.hpp"
#include "storage/storage_access.hpp"
#include "storage/url_signer.hpp"
#include "test_support.hpp"

using namespace pradelo::server::storage;
using namespace std::string_literals;

TEST(StorageObjectPath, AcceptsOnlyTheNormalForm) {
    // The NUL case needs the s suffix, because a plain literal would end at the NUL and look like
    // a valid path. In the broken UTF-8 case, \xC3 calls for a continuation byte and \x28 isn't
    // one. \xC0\xAF is "/" encoded in two bytes, which strict UTF-8 forbids. The last path has
    // four segments of 200 bytes, one of 221 and four slashes, 1025 in all.
    const struct {
        const char* name;
        std::string text;
        bool valid;
    } cases[] = {
        {"clinic photo", "c1/p1/foto-1.jpg", true},
        {"blanks and accents", "c1/p1/laudo ção.pdf", true},
        {"leading slash", "/c1/p1.jpg", false},
        {"trailing slash", "c1/p1/", false},
        {"empty segment", "c1//p1.jpg", false},
        {"empty", "", false},
        {"dot segment", "c1/./p1.jpg", false},
        {"parent segment", "c1/../c2/p1.jpg", false},
        {"only parent", "..", false},
        {"backslash", "c1\\..\\c2", false},
        {"NUL", "c1/p1\0.jpg"s, false},
        {"newline", "c1/p1\n.jpg", false},
        {"question mark", "c1/p1?.jpg", false},
        {"broken UTF-8", "c1/\xC3\x28.jpg", false},
        {"overlong UTF-8 slash", "c1/\xC0\xAF.jpg", false},
        {"segment at the limit", "c1/" + std::string(maxSegmentBytes, 'a'), true},
        {"segment over the limit", "c1/" + std::string(maxSegmentBytes + 1, 'a'), false},
        {"path over the limit", std::string(200, 'a') + "/" + std::string(200, 'b') + "/" + std::string(200, 'c') + "/" +
                                    std::string(200, 'd') + "/" + std::string(221, 'e'),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = parseObjectPath(c.text);
        ASSERT_EQ(path.has_value(), c.valid);
        if (path) {
            // An accepted path comes back unchanged: odd forms are refused, never rewritten, so
            // one object can't be reached under two spellings.
            EXPECT_EQ(path->text, c.text);
        }
    }
}

TEST(StorageUrlSigner, BindsBucketPathAndExpiry) {
    const UrlSigner signer("chave-de-teste");
    const auto token = signer.token("fotos", "c1/p1/a.jpg", 1000);
    auto otherExpiry = token;
    // A token is the expiry, a dot and the signature. Only the part before the dot changes here,
    // so "1000." plus the signature becomes "2000." plus the same signature.
    otherExpiry.replace(0, otherExpiry.find('.'), "2000");
    auto flipped = token;
    // Picks a letter that differs from the present one, so the signature is sure to change.
    flipped.back() = flipped.back() == 'A' ? 'B' : 'A';
    // Validity ends at the expiry itself: 999 passes and 1000 is expired. The other cases use 999,
    // when the original token is still good, so their refusal comes from the token, bucket, path
    // or key and not from the time.
    const struct {
        const char* name;
        std::string token;
        const char* bucket;
        const char* path;
        std::int64_t now;
        TokenCheck expected;
    } cases[] = {
        {"before expiry", token, "fotos", "c1/p1/a.jpg", 999, TokenCheck::valid},
        {"at expiry", token, "fotos", "c1/p1/a.jpg", 1000, TokenCheck::expired},
        {"other path", token, "fotos", "c1/p1/b.jpg", 999, TokenCheck::invalid},
        {"other bucket", token, "exames", "c1/p1/a.jpg", 999, TokenCheck::invalid},
        {"expiry moved", otherExpiry, "fotos", "c1/p1/a.jpg", 999, TokenCheck::invalid},
        {"signature changed", flipped, "fotos", "c1/p1/a.jpg", 999, TokenCheck::invalid},
        {"other key", UrlSigner("outra").token("fotos", "c1/p1/a.jpg", 1000), "fotos", "c1/p1/a.jpg", 999,
         TokenCheck::invalid},
        {"no signature", "1000.", "fotos", "c1/p1/a.jpg", 999, TokenCheck::invalid},
        {"no expiry", token.substr(token.find('.')), "fotos", "c1/p1/a.jpg", 999, TokenCheck::invalid},
        {"garbage", "abc", "fotos", "c1/p1/a.jpg", 999, TokenCheck::invalid},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(signer.check(c.token, c.bucket, c.path, c.now), c.expected);
    }
    // An empty key is refused at construction, before any token can be signed with it.
    EXPECT_THROW(UrlSigner(""), std::invalid_argument);
}

TEST(StorageMultipart, FindsTheFilePart) {
    // As the client library sends a Blob: a cacheControl field, then the file under an empty name.
    const std::string bytes = "\x89PNG\r\n--not-the-boundary\r\n\0end"s;
    const std::string body = "--XyZ\r\nContent-Disposition: form-data; name=\"cacheControl\"\r\n\r\n3600\r\n"
                             "--XyZ\r\nContent-Disposition: form-data; name=\"\"; filename=\"blob\"\r\n"
                             "Content-Type: image/png\r\n\r\n" +
                             bytes + "\r\n--XyZ--\r\n";
    // A file part is one with a filename, even if its field name is empty, so a form of plain
    // fields gives no result. A part without a type gets application/octet-stream. The
    // unterminated body has a file part but no closing boundary, and gives nothing rather than a
    // truncated file.
    const struct {
        const char* name;
        std::string body;
        const char* header;
        bool found;
        std::string content;
        const char* contentType;
    } cases[] = {
        {"library form", body, "multipart/form-data; boundary=XyZ", true, bytes, "image/png"},
        {"quoted boundary", body, "multipart/form-data; boundary=\"XyZ\"", true, bytes, "image/png"},
        {"part without type",
         "--b\r\nContent-Disposition: form-data; name=\"file\"; filename=\"x\"\r\n\r\nabc\r\n--b--\r\n",
         "multipart/form-data; boundary=b", true, "abc", "application/octet-stream"},
        {"fields only", "--b\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n--b--\r\n",
         "multipart/form-data; boundary=b", false, "", ""},
        {"unterminated", "--b\r\nContent-Disposition: form-data; name=\"f\"; filename=\"x\"\r\n\r\nabc",
         "multipart/form-data; boundary=b", false, "", ""},
        {"no boundary", body, "multipart/form-data", false, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = multipartFile(c.body, c.header);
        ASSERT_EQ(file.has_value(), c.found);
        if (!file) continue;
        EXPECT_EQ(std::string(file->content), c.content);
        EXPECT_EQ(file->contentType, c.contentType);
    }
}

TEST(StorageObjectFiles, AReplacementBecomesFinalOnlyWithTheCommit) {
    pradelo::server::testing::TemporaryDir dir;
    const auto root = dir.path() / "storage";
    const ObjectFiles files(root);
    const auto photo = *parseObjectPath("A/p1/foto.jpg");
    // Stages the content, then places it under its final name. Without confirm(), the placement
    // undoes the change when it is destroyed at the end of the lambda, as happens when a
    // transaction fails.
    const auto put = [&](const std::string& content, bool committed) {
        auto staged = files.stage(content);
        auto placement = files.place(staged, "fotos", photo);
        ASSERT_TRUE(placement.has_value());
        if (committed) placement->confirm();
    };
    put("um", true);
    EXPECT_EQ(files.read("fotos", photo), "um");
    put("dois", false);  // the commit failed: the stored row still describes "um"
    EXPECT_EQ(files.read("fotos", photo), "um");
    put("tres", true);
    EXPECT_EQ(files.read("fotos", photo), "tres");

    const auto fresh = *parseObjectPath("A/p1/novo.jpg");
    {
        // The inner block destroys the unconfirmed placement before the checks below. There was no
        // earlier file to bring back, so the name must be absent again, and nothing may stay in
        // the temporary folder.
        auto staged = files.stage("quatro");
        auto placement = files.place(staged, "fotos", fresh);
    }
    EXPECT_FALSE(files.read("fotos", fresh).has_value());
    EXPECT_TRUE(std::filesystem::is_empty(root / ".incoming"));

    // What a crash left in the temporary folder goes at the next start.
    std::ofstream(root / ".incoming" / "abandonado.tmp") << "meio";
    // Constructing a second ObjectFiles on the same root stands for a restart: it clears the
    // temporary folder and leaves confirmed files alone.
    const ObjectFiles restarted(root);
    EXPECT_FALSE(std::filesystem::exists(root / ".incoming" / "abandonado.tmp"));
    EXPECT_EQ(restarted.read("fotos", photo), "tres");
}

// The name must be a lower-case UUID followed by exactly one known lower-case extension.
// imagesOnly also excludes PDF, so the same .pdf name passes with false and fails with true. The
// substr case keeps 35 of the 36 characters and puts "x", which is no hex digit, in the last
// place.
TEST(StorageOwnerFiles, OnlyARandomNameWithAKnownExtension) {
    const std::string uuid = "0f8b2c1e-7a4d-4c2b-9e1f-3a5b6c7d8e9f";
    const struct {
        std::string name;
        bool imagesOnly;
        bool allowed;
    } cases[] = {
        {uuid + ".jpg", true, true},     {uuid + ".jpeg", true, true}, {uuid + ".png", true, true},
        {uuid + ".webp", true, true},    {uuid + ".pdf", false, true}, {uuid + ".pdf", true, false},
        {uuid + ".zip", false, false},   {uuid + ".JPG", false, false}, {"foto.jpg", false, false},
        {uuid + ".jpg.pdf", false, false}, {uuid.substr(0, 35) + "x.jpg", false, false},
        {"0F8B2C1E-7A4D-4C2B-9E1F-3A5B6C7D8E9F.jpg", false, false}, {uuid, false, false},
    };
    for (const auto& c : cases) EXPECT_EQ(ownerFileName(c.name, c.imagesOnly), c.allowed) << c.name;
}
