#pragma once
// Who is asking: the identity carried by a verified access token, or an anonymous caller.
#include <string>

namespace pradelo::server::auth {

struct Caller {
    std::string userId;     // empty for an anonymous caller
    std::string email;
    std::string sessionId;
    std::string aal = "aal1";  // "aal2" once a second factor was verified in this session

    bool signedIn() const { return !userId.empty(); }
    bool secondFactor() const { return aal == "aal2"; }
};

}  // namespace pradelo::server::auth
