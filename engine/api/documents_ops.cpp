// JSON edge of the documents unit: parsing and nothing else.
#include "input.hpp"
#include "operation_table.hpp"
#include "pradelo/engine/documents.hpp"

namespace pradelo::engine::api {

void addDocumentsOperations(std::vector<Operation>& table) {
    table.push_back({"documentCheck", {"document"}, [](const Json& in) {
                         // A missing document is checked as an empty text, so the caller still
                         // gets an answer with the usual three keys.
                         const auto check = documentCheck(textOrEmpty(in, "document"));
                         // Kind is null when the check finds none; the key itself stays present.
                         return Json{{"valid", check.valid()},
                                     {"kind", check.kind ? Json(std::string(documentKindCode(*check.kind))) : Json(nullptr)},
                                     {"digits", check.digits}};
                     }});
}

}  // namespace pradelo::engine::api
