// libFuzzer target: the REST query-string grammar (select trees, filters, logic trees, order)
// must refuse any input with a RestError, never crash, hang or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "rest/query_parser.hpp"
#include "rest/rest_error.hpp"

using namespace pradelo::server::rest;

namespace {

template <typename Parse>
void tryParse(Parse parse) {
    try {
        parse();
    } catch (const ApiError&) {
        // refusing is the expected answer to most inputs
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    tryParse([&] { parseQueryString(text); });
    tryParse([&] { parseSelect(text); });
    tryParse([&] { parseOrder(text); });
    tryParse([&] { parseFilterValue("c", text); });
    tryParse([&] { parseLogicTree(true, false, text); });
    return 0;
}
