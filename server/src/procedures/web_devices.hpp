#pragma once
// Confirming a computer of the browser version: codes made, mailed and checked here, and the
// authenticator path. Codes are 6 digits from the system's random source; only their HMAC
// under the install's key is kept, beside a sealed copy that lives until the code is mailed.
#include <string>
#include <string_view>

#include "auth/mailer.hpp"
#include "functions/function_registry.hpp"
#include "procedures/procedure_registry.hpp"

namespace pradelo::server::procedures {

struct WebDeviceSettings {
    bool confirm = true;   // false: every computer counts as confirmed ("livre")
    std::string codeKey;   // the install's key for the code HMACs and sealed copies
};

void addWebDeviceProcedures(ProcedureRegistry& registry, const WebDeviceSettings& settings);

// The server function `web-device-code`: mails the caller's newest unsent code to the
// account's own address, then forgets the sealed copy.
functions::Function webDeviceCodeFunction(const WebDeviceSettings& settings, const auth::Mailer& mailer);

// "w-" and 32 lower-case hexadecimal digits; ids of 16 to 100 characters from older clients
// (letters, digits, "-" and "_") are accepted too.
bool isDeviceId(std::string_view device);

}  // namespace pradelo::server::procedures
