/*
 * Checks that parseJson accepts nesting up to the limit, refuses anything deeper or malformed, and
 * otherwise gives the same value as the library's own parser. The nested helper builds the deep
 * texts by repeating brackets around a small value.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/json_text.hpp"

using pradelo::common::maxJsonDepth;
using pradelo::common::parseJson;

namespace {

std::string nested(int depth, char open, char close, const std::string& inside = "1") {
    return std::string(static_cast<std::size_t>(depth), open) + inside + std::string(static_cast<std::size_t>(depth), close);
}

TEST(JsonText, NestingPastTheLimitIsRefusedWhileParsing) {
    struct Case {
        std::string text;
        bool accepted;
    };
    // The object around 64 lists makes 65 levels, which shows that objects and lists share one
    // count.
    const Case cases[] = {
        {nested(maxJsonDepth, '[', ']'), true},
        {nested(maxJsonDepth + 1, '[', ']'), false},
        {nested(300000, '[', ']'), false},
        {"{\"p\":" + nested(maxJsonDepth, '[', ']') + "}", false},
        {R"({"a":[1,{"b":null}],"c":"texto"})", true},
        {R"({"a":)", false},
        {"", false},
    };
    for (const auto& c : cases) {
        // One text is 600,001 characters long, so only its first 40 go into the failure message.
        SCOPED_TRACE(c.text.substr(0, 40));
        const auto value = parseJson(c.text);
        EXPECT_EQ(!value.is_discarded(), c.accepted);
        if (c.accepted) {
            // Comparing with the plain parser proves that the depth counting does not alter an
            // accepted value.
            EXPECT_EQ(value, nlohmann::json::parse(c.text));
        }
    }
}

}  // namespace
