#include "update_settings.hpp"

#include <cstdlib>

namespace pradelo::host {

namespace {

#ifdef PRADELO_HOST_TEST_HOOKS
// Only the test build of the program reads these, so tests can point it at a local server
// signed with a key made for the run. The shipped program has no such door.
std::string fromEnvironment(const char* name, std::string fallback) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : fallback;
}
#else
std::string fromEnvironment(const char*, std::string fallback) { return fallback; }
#endif

}  // namespace

UpdateSettings updateSettings() {
    UpdateSettings settings;
    settings.endpoint = fromEnvironment("PRADELO_TEST_UPDATE_ENDPOINT", PRADELO_UPDATE_ENDPOINT);
    settings.publicKey = fromEnvironment("PRADELO_TEST_UPDATE_PUBKEY", PRADELO_UPDATE_PUBKEY);
    settings.caFile = fromEnvironment("PRADELO_TEST_CA_FILE", "");
    return settings;
}

}  // namespace pradelo::host
