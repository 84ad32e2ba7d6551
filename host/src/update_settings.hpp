#pragma once
// Where updates come from and the key they must be signed with. Fixed when the program is
// built; the test build of the program may take them from its environment instead.
#include <string>

namespace pradelo::host {

struct UpdateSettings {
    std::string endpoint;   // https URL of latest.json
    std::string publicKey;  // minisign public key (key line, file, or base64 of the file)
    std::string caFile;     // extra trusted certificate authority; empty outside tests
    std::string target = "linux-x86_64";
};

UpdateSettings updateSettings();

}  // namespace pradelo::host
