/*
 * Parses JSON text into a value while counting the open lists and objects, and gives up as soon as
 * the limit is passed. parseJson feeds the text to DepthLimitedBuilder, which forwards events to
 * the library's DOM builder and adjusts depth_ at each start and end; a false from an event ends
 * the parse. The builder writes into the caller's Json, which must outlive it.
 */
#include "common/json_text.hpp"

#include <string>

namespace pradelo::common {

namespace {

using Json = nlohmann::json;

// Builds the value as the library's own parser does, but stops at the first list or object
// that opens past the limit, before anything deep exists in memory.
class DepthLimitedBuilder {
public:
    DepthLimitedBuilder(Json& result, int maxDepth) : dom_(result, false), maxDepth_(maxDepth) {}

    bool null() { return dom_.null(); }
    bool boolean(bool value) { return dom_.boolean(value); }
    bool number_integer(Json::number_integer_t value) { return dom_.number_integer(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return dom_.number_unsigned(value); }
    bool number_float(Json::number_float_t value, const std::string& text) { return dom_.number_float(value, text); }
    bool string(Json::string_t& value) { return dom_.string(value); }
    bool binary(Json::binary_t& value) { return dom_.binary(value); }
    bool key(Json::string_t& value) { return dom_.key(value); }
    // The count rises before the test, so with a limit of 64 the 64th level opens and the 65th
    // returns false without reaching dom_.
    bool start_object(std::size_t size) { return ++depth_ <= maxDepth_ && dom_.start_object(size); }
    bool end_object() {
        // Closing gives the level back, so siblings do not add up: [[1],[2]] peaks at depth 2.
        --depth_;
        return dom_.end_object();
    }
    bool start_array(std::size_t size) { return ++depth_ <= maxDepth_ && dom_.start_array(size); }
    bool end_array() {
        --depth_;
        return dom_.end_array();
    }
    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& error) {
        return dom_.parse_error(position, token, error);
    }

private:
    nlohmann::detail::json_sax_dom_parser<Json> dom_;
    int maxDepth_;
    int depth_ = 0;
};

}  // namespace

nlohmann::json parseJson(std::string_view text, int maxDepth) {
    Json result;
    DepthLimitedBuilder builder(result, maxDepth);
    // The true makes text left over after the value an error, and the false makes comments an
    // error.
    const bool parsed = Json::sax_parse(text, &builder, nlohmann::detail::input_format_t::json, true, false);
    // A stopped parse can leave result half built, so a discarded value replaces it. Syntax errors
    // arrive here too instead of throwing, since dom_ was created with exceptions off.
    if (!parsed) return Json(Json::value_t::discarded);
    return result;
}

}  // namespace pradelo::common
