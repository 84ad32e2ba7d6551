/*
 * Checks isNewerVersion against one table of offered and running versions, where malformed text
 * counts as not newer instead of raising an error.
 */
#include <gtest/gtest.h>

#include "version.hpp"

using namespace pradelo::host;

TEST(Version, OnlyAStrictlyHigherNumberIsAnUpdate) {
    struct Case { const char* offered; const char* running; bool newer; };
    const Case cases[] = {
        {"0.1.100", "0.1.95", true},
        {"0.1.96", "0.1.95", true},
        {"0.2.0", "0.1.95", true},
        {"1.0", "0.1.95", true},
        {"0.1.95", "0.1.95", false},
        {"0.1.95.0", "0.1.95", false},
        {"0.1.9", "0.1.95", false},
        {"0.1.94", "0.1.95", false},
        {"v0.1.100", "0.1.95", false},
        {"0.1.100-beta", "0.1.95", false},
        {"", "0.1.95", false},
        {"0..1", "0.1.95", false},
        {"0.1.x", "0.1.95", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.offered) + " vs " + c.running);
        EXPECT_EQ(isNewerVersion(c.offered, c.running), c.newer);
    }
}
