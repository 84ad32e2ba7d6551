#pragma once
// The program's identity and the origin the client is served from.
#include <string_view>

namespace pradelo::host {

inline constexpr std::string_view productName = "Pradelo";
inline constexpr std::string_view productVersion = PRADELO_VERSION;
inline constexpr std::string_view applicationId = PRADELO_APPLICATION_ID;

// The page's origin: a secure custom scheme with a fixed host name.
inline constexpr std::string_view appScheme = "pradelo";
inline constexpr std::string_view appOrigin = "pradelo://app";
inline constexpr std::string_view entryUrl = "pradelo://app/index.html";

}  // namespace pradelo::host
