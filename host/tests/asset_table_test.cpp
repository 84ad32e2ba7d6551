/*
 * Checks the embedded asset table against the client build on disk: first that both hold the same
 * paths, then that lookups give the expected key, type and content. The build folder is fixed at
 * compile time, so table and folder must come from the same client build.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "asset_table.hpp"
#include "host_test_support.hpp"

using namespace pradelo::host;
using pradelo::host::testing::readText;

namespace {

const std::filesystem::path dist = PRADELO_CLIENT_DIST;

// The main bundle is the script the entry page loads.
std::string mainBundleKey() {
    const auto page = readText(dist / "index.html");
    const auto start = page.find("src=\"/assets/");
    if (start == std::string::npos) return "";
    const auto end = page.find('"', start + 5);
    // Skips the 5 characters of src=" so that the key starts at its slash and ends before the
    // closing quote.
    return page.substr(start + 5, end - start - 5);
}

}  // namespace

TEST(AssetTable, HoldsEveryFileOfTheClientBuild) {
    std::vector<std::string> onDisk;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dist)) {
        if (entry.is_regular_file()) onDisk.push_back("/" + std::filesystem::relative(entry.path(), dist).generic_string());
    }
    // Directory order is unspecified, so this side is sorted. The embedded list is not, which
    // means the test also requires the table to be in path order.
    std::ranges::sort(onDisk);
    std::vector<std::string> embedded;
    for (const auto& entry : embeddedAssets()) embedded.emplace_back(entry.path);
    EXPECT_EQ(embedded, onDisk);
}

TEST(AssetTable, AnswersWithTheClientLookup) {
    const auto bundle = mainBundleKey();
    // Stops here because an empty key would make substr(1) below throw.
    ASSERT_FALSE(bundle.empty());
    struct Case { std::string target; std::string key; std::string type; };
    const Case cases[] = {
        {"/", "/index.html", "text/html; charset=utf-8"},
        {"/index.html", "/index.html", "text/html; charset=utf-8"},
        {"/pacientes", "/index.html", "text/html; charset=utf-8"},
        {"/pacientes?aba=pesos#/x", "/index.html", "text/html; charset=utf-8"},
        {"/assets/nao-existe-1a2b3c.js", "/index.html", "text/html; charset=utf-8"},
        {bundle, bundle, "text/javascript; charset=utf-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const auto asset = lookupAsset(c.target);
        EXPECT_EQ(asset.key, c.key);
        EXPECT_EQ(asset.contentType, c.type);
        // The leading slash is dropped because joining an absolute path to dist would discard
        // dist.
        EXPECT_EQ(asset.body, readText(dist / c.key.substr(1)));  // decompressed byte for byte
    }
}
