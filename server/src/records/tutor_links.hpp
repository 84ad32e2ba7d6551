#pragma once
// Links that share a printout with a patient's owner, as the table service writes them. The
// server makes the token (160 random bits), cleans the shared sheets, and after the insert lets
// only the revocation change: stamped with the server's time, never undone, so a link shown
// "desativado" stays off and the owner never sees other sheets under a token already sent.
// A signature image is kept to what printouts can safely put in an image source.
#include "rest/write_hooks.hpp"

namespace pradelo::server::records {

// The most sheet markup a link may carry, before cleaning.
constexpr std::size_t maxLinkHtmlBytes = 10 * 1024 * 1024;
// The most a signature's data URL may hold.
constexpr std::size_t maxSignatureBytes = 1024 * 1024;

void addTutorLinkHooks(rest::WriteHooks& hooks);

}  // namespace pradelo::server::records
