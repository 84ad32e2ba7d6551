/*
 * Exercises replaceFileAtomically on real files: a successful swap, then failures that must leave
 * things as they were. Each test works in its own TemporaryFolder.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "atomic_replace.hpp"
#include "host_test_support.hpp"

using namespace pradelo::host;
using namespace pradelo::host::testing;

namespace {
// The result only borrows the text. A temporary string is fine within the same call expression,
// but keeping the span longer would leave it dangling.
std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}
}  // namespace

TEST(AtomicReplace, SwapsContentKeepsModeAndLeavesNothingBehind) {
    const TemporaryFolder folder;
    const auto program = folder.path() / "pradelo-desktop";
    writeText(program, "versão antiga");
    // Set explicitly so that the later comparison shows the mode was carried over to the new
    // content.
    std::filesystem::permissions(program, std::filesystem::perms(0750));
    replaceFileAtomically(program, bytesOf("versão nova"));
    EXPECT_EQ(readText(program), "versão nova");
    EXPECT_EQ(std::filesystem::status(program).permissions(), std::filesystem::perms(0750));
    // Counts the folder's entries: a leftover working file would make it more than 1.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST(AtomicReplace, FailuresChangeNothing) {
    const TemporaryFolder folder;
    struct Case { const char* name; std::filesystem::path target; const char* mentions; };
    const Case cases[] = {
        {"missing program", folder.path() / "nao-existe", "No such file or directory"},
        // /proc refuses new files even to root, like a read-only install location.
        {"unwritable location", "/proc/version", "não foi possível gravar em /proc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = readText(c.target);
        try {
            replaceFileAtomically(c.target, bytesOf("nova"));
            // Reached only when no exception came; it records the failure and lets the remaining
            // cases run.
            ADD_FAILURE() << "replaced";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(c.mentions), std::string::npos) << error.what();
        }
        EXPECT_EQ(readText(c.target), before);
        // A failed replacement must not create the missing program either.
        EXPECT_FALSE(std::filesystem::exists(folder.path() / "nao-existe"));
    }
}
