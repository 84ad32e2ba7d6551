/*
 * Checks z85Encode on fixed byte groups, then the size, alphabet and freshness of the keys from
 * makeInvokeKey.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "invoke_key.hpp"
#include "z85.hpp"

using namespace pradelo::host;

TEST(Z85, EncodesGroupsOfFourBytes) {
    struct Case { std::vector<std::uint8_t> bytes; std::optional<std::string> text; };
    // Four 0xFF bytes are 4294967295, whose base-85 digits 82, 23, 54, 12 and 0 give "%nSc0".
    // Three bytes fill no group and are refused, while no bytes give empty text.
    const Case cases[] = {
        {{0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B}, "HelloWorld"},
        {{0, 0, 0, 0}, "00000"},
        {{0xFF, 0xFF, 0xFF, 0xFF}, "%nSc0"},
        {{}, ""},
        {{1, 2, 3}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.size());
        EXPECT_EQ(z85Encode(c.bytes), c.text);
    }
}

TEST(InvokeKey, IsTwentyZ85CharactersFreshEachRun) {
    const auto first = makeInvokeKey();
    const auto second = makeInvokeKey();
    // Z85 writes five characters for four bytes, so 20 characters stand for 16 bytes.
    EXPECT_EQ(first.size(), 20u);
    EXPECT_EQ(first.find_first_not_of(
                  "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#"),
              std::string::npos);
    EXPECT_NE(first, second);
}
