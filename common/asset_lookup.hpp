#pragma once
// How a URL path finds a file of the built client: the path itself, path + ".html",
// path + "/index.html", and finally the entry page, because the client routes by the
// URL fragment and any screen reloaded must still get the client.
#include <string>
#include <string_view>
#include <vector>

namespace pradelo::common {

// Keys to try, in order, each in "/"-prefixed form. Query and fragment are ignored,
// %XX escapes are decoded; a path that tries to leave the folder ("..", ".", empty
// segments with a backslash or NUL) only gets the entry page.
std::vector<std::string> assetCandidates(std::string_view target);

// Content type by extension, else recognised from the leading bytes.
std::string contentTypeFor(std::string_view key, std::string_view content);

}  // namespace pradelo::common
