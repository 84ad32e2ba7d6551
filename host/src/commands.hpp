#pragma once
// The commands the page may run, each answering through its reply.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "bridge_reply.hpp"
#include "host_context.hpp"

namespace pradelo::host {

// The command has already passed the key, origin and permission checks.
void runCommand(HostContext& host, const std::string& command, const nlohmann::json& args,
                std::shared_ptr<BridgeReply> reply);

}  // namespace pradelo::host
