#pragma once
// Argon2id password hashes, computed behind a gate: a few at a time and a short queue,
// so a flood of sign-ins gets "busy" answers instead of starving every other request.
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace pradelo::server::auth {

class HashGate {
public:
    HashGate(int running, int waiting) : maxRunning_(running), maxWaiting_(waiting) {}

    // Nothing when the queue is full: the caller answers "try later".
    std::optional<std::string> hash(std::string_view password);
    // Nothing when the queue is full; otherwise whether the password matches.
    std::optional<bool> verify(std::string_view storedHash, std::string_view password);

private:
    struct Ticket;
    bool enter();
    void leave();

    std::mutex mutex_;
    std::condition_variable turn_;
    int running_ = 0;
    int waiting_ = 0;
    const int maxRunning_;
    const int maxWaiting_;
};

// A hash of a random password: sign-in for an unknown e-mail checks against it, so the
// answer takes as long as for a real account.
const std::string& decoyHash();

}  // namespace pradelo::server::auth
