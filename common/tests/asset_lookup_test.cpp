/*
 * Checks the asset lookup with two tables of cases: one compares the complete candidate list for a
 * URL target, the other the content type for a key and its first bytes. Both tests call pure
 * functions, so no files are needed and the order of the cases does not matter.
 */
#include <gtest/gtest.h>

#include "common/asset_lookup.hpp"

using pradelo::common::assetCandidates;
using pradelo::common::contentTypeFor;
using Candidates = std::vector<std::string>;

TEST(AssetLookup, TriesPathThenHtmlThenFolderIndexThenEntryPage) {
    struct Case { const char* target; Candidates expected; };
    // The lists are compared whole, so a changed order fails as surely as a missing key. In
    // "/a%5c..%5cb" the decoded text is a single segment, not "..", so it is the backslash that
    // gets it refused; "/a%00b" covers the NUL in the same way.
    const Case cases[] = {
        {"/", {"/index.html"}},
        {"", {"/index.html"}},
        {"/pacientes", {"/pacientes", "/pacientes.html", "/pacientes/index.html", "/index.html"}},
        {"//baixar?x=1#y", {"/baixar", "/baixar.html", "/baixar/index.html", "/index.html"}},
        {"/assets/app-1a2b.js", {"/assets/app-1a2b.js", "/assets/app-1a2b.js.html", "/assets/app-1a2b.js/index.html", "/index.html"}},
        {"/avaliacao/c%C3%A3o.jpg", {"/avaliacao/cão.jpg", "/avaliacao/cão.jpg.html", "/avaliacao/cão.jpg/index.html", "/index.html"}},
        // anything that could climb out of the folder only gets the entry page
        {"/../etc/passwd", {"/index.html"}},
        {"/assets/%2e%2e/%2e%2e/secret", {"/index.html"}},
        {"/a/./b", {"/index.html"}},
        {"/a%5c..%5cb", {"/index.html"}},
        {"/a%00b", {"/index.html"}},
        {"/bad%zz", {"/index.html"}},
        {"/truncated%4", {"/index.html"}},
    };
    for (const auto& c : cases) {
        // The trace adds the target to a failure message, which otherwise would not tell which row
        // of the table failed.
        SCOPED_TRACE(c.target);
        EXPECT_EQ(assetCandidates(c.target), c.expected);
    }
}

TEST(AssetLookup, ContentTypeByExtensionElseByLeadingBytes) {
    struct Case { const char* key; std::string content; const char* type; };
    // Empty contents show that a listed extension decides without looking at the bytes. The .jpg,
    // .pdf and .png rows are not in the extension table and so exercise the signatures, and the
    // last row has a dot only in its folder name.
    const Case cases[] = {
        {"/index.html", "<!doctype html>", "text/html; charset=utf-8"},
        {"/assets/main.js", "", "text/javascript; charset=utf-8"},
        {"/assets/main.css", "", "text/css; charset=utf-8"},
        {"/dados/medicamentos.json", "{}", "application/json"},
        {"/assets/logo.svg", "<svg>", "image/svg+xml"},
        {"/video.mp4", "", "video/mp4"},
        {"/modelo.csv", "a;b", "text/csv; charset=utf-8"},
        {"/favicon.ico", "", "image/vnd.microsoft.icon"},
        {"/avaliacao/cao-ecc-1.jpg", std::string("\xFF\xD8\xFF\xE0", 4), "image/jpeg"},
        {"/tabela.pdf", "%PDF-1.7", "application/pdf"},
        {"/foto.png", std::string("\x89PNG\r\n\x1A\n", 8), "image/png"},
        {"/dir.v2/arquivo", "?", "application/octet-stream"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(contentTypeFor(c.key, c.content), c.type);
    }
}
