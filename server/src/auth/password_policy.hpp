#pragma once
// The password rule the sign-in screen announces: at least 8 characters with a lower-case
// letter, an upper-case letter and a digit, and not one of the commonly used passwords.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pradelo::server::auth {

struct PasswordRefusal {
    std::string message;               // the text the client recognises
    std::vector<std::string> reasons;  // "length", "characters", "pwned"
};

std::optional<PasswordRefusal> checkPassword(std::string_view password);

// Whether the password (ignoring case, and ignoring digits added at its end) is on the
// shipped list of common passwords.
bool isCommonPassword(std::string_view password);

}  // namespace pradelo::server::auth
