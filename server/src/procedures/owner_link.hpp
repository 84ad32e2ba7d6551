#pragma once
// The link behind an owner's call. The owner never signs in: the token is the only credential,
// so every owner procedure resolves it first and acts on that link's clinic and patient alone.
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "auth/rate_limiter.hpp"
#include "procedures/procedure_registry.hpp"

namespace pradelo::server::procedures {

struct OwnerLink {
    std::string id;
    std::string token;
    std::string clinicId;
    std::string patientId;
    std::string kind;
    std::optional<std::string> sourceId;
    std::string species;
    bool preview = false;  // a member of the link's clinic is looking: nothing may be stored
};

bool ownerTokenShaped(const std::string& token);

// The live link of p_token; refuses (404 "Link não encontrado ou expirado.") when the token is
// unknown, expired or revoked.
OwnerLink liveOwnerLink(ProcedureContext& context);

// Refuses every write of the clinic's own preview.
void refusePreview(const OwnerLink& link);

// Calls per address and per token, counted apart so that one busy link does not lock out an
// address shared by many owners, nor many addresses one link.
class OwnerLimits {
public:
    OwnerLimits(int perAddress, int perToken, std::chrono::seconds window)
        : byAddress_(perAddress, window), byToken_(perToken, window) {}
    void check(ProcedureContext& context, const std::string& token);

private:
    auth::RateLimiter byAddress_;
    auth::RateLimiter byToken_;
};

}  // namespace pradelo::server::procedures
