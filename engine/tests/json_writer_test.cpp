/*
 * Holds JsonWriter to the bytes that nlohmann's dump gives for the same value: numbers, escaped
 * strings, then a nested document. The writer is driven call by call and its text is compared with
 * nlohmannText, the reference.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "json_writer.hpp"

namespace pradelo::engine::api {
namespace {

// An indent of -1 gives compact output. The replace handler turns invalid UTF-8 into U+FFFD, where
// the default handler would throw on the broken texts below.
std::string nlohmannText(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Answers must keep nlohmann's exact bytes: its number routine is not always the shortest text,
// and whole numbers keep their ".0".
TEST(JsonWriter, NumbersAreNlohmannsText) {
    const double infinity = std::numeric_limits<double>::infinity();
    const double values[] = {0.0, -0.0, 200.0, 1.0 / 3.0, 0.1 + 0.2, 1e15, 1e16, 99999999999999.9, 123456789012345680000.0,
                             1e-4, 1e-5, 5e-324, std::numeric_limits<double>::max(), -2.5e-8, 1.7e308, 393.6389276332444};
    for (const double value : values) {
        JsonWriter out;
        out.number(value);
        EXPECT_EQ(out.text(), nlohmannText(value)) << value;
    }
    for (const double value : {std::nan(""), infinity, -infinity}) {
        JsonWriter out;
        out.number(value);
        EXPECT_EQ(out.text(), "null");
    }
}

TEST(JsonWriter, TextsAreEscapedAsNlohmannDoes) {
    // The explicit length keeps the bytes after the embedded NUL. The last four texts are invalid
    // UTF-8: a cut sequence, a lone surrogate, a value above U+10FFFF and an overlong form.
    const std::string texts[] = {"", "Frango", "Cão \"adulto\"", "a\\b", "linha\nnova\ttab\r\b\f", std::string("nul\0x", 5),
                                 "\x01\x1f\x7f", "ç é ü 漢 😀", "quebrado \xC3", "\xED\xA0\x80 meio par", "\xF4\x90\x80\x80",
                                 "\xC0\xAF longo"};
    for (const auto& text : texts) {
        JsonWriter out;
        out.string(text);
        EXPECT_EQ(out.text(), nlohmannText(text)) << text;
    }
}

TEST(JsonWriter, NestsWithCommasWhereATreeWould) {
    JsonWriter out;
    out.beginObject();
    out.key("a");
    out.beginArray();
    out.number(1.5);
    // An empty container must still cause a comma before its next sibling.
    out.beginObject();
    out.endObject();
    out.textArray(std::vector<std::string>{"x", "y"});
    out.null();
    out.endArray();
    out.member("b", true);
    out.optionalMember("d", 2.0);
    out.key("e");
    out.beginArray();
    out.endArray();
    out.endObject();
    const Json tree = {{"a", {1.5, Json::object(), {"x", "y"}, nullptr}}, {"b", true}, {"d", 2.0}, {"e", Json::array()}};
    EXPECT_EQ(out.text(), nlohmannText(tree));
}

}  // namespace
}  // namespace pradelo::engine::api
