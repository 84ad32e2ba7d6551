#pragma once
// One pending answer to the page: resolved with JSON or rejected with an error text, once.
#include <webkit2/webkit2.h>

#include <nlohmann/json.hpp>

#include <string>

namespace pradelo::host {

class BridgeReply {
public:
    BridgeReply(WebKitScriptMessageReply* reply, JSCContext* context);
    BridgeReply(const BridgeReply&) = delete;
    BridgeReply& operator=(const BridgeReply&) = delete;
    ~BridgeReply();

    void resolve(const nlohmann::json& value);
    void reject(const std::string& message);

private:
    WebKitScriptMessageReply* reply_;
    JSCContext* context_;
    bool answered_ = false;
};

}  // namespace pradelo::host
