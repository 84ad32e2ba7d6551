/*
 * Hashing and checking share one gate: enter() grants a running slot, queues the caller or refuses
 * it, and a Ticket hands the slot back on return or exception. The slow Argon2id work runs outside
 * the mutex, which guards only the two counters. The decoy hash is made without passing the gate.
 */
#include "auth/password_hash.hpp"

#include <sodium.h>

#include <stdexcept>

#include "auth/crypto.hpp"

namespace pradelo::server::auth {

namespace {

std::string argon2idHash(std::string_view password) {
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0) {
        throw std::runtime_error("sem memória para calcular o hash da senha");
    }
    return out;
}

bool argon2idVerify(std::string_view storedHash, std::string_view password) {
    const std::string stored(storedHash);  // libsodium wants it NUL-terminated
    return crypto_pwhash_str_verify(stored.c_str(), password.data(), password.size()) == 0;
}

}  // namespace

bool HashGate::enter() {
    std::unique_lock lock(mutex_);
    if (running_ >= maxRunning_) {
        // With maxRunning_ 2 and maxWaiting_ 1, two callers run, a third waits and a fourth is
        // refused at once.
        if (waiting_ >= maxWaiting_) return false;
        ++waiting_;
        // The condition is tested again on waking, because a newcomer may have taken the freed
        // slot first.
        turn_.wait(lock, [&] { return running_ < maxRunning_; });
        --waiting_;
    }
    ++running_;
    return true;
}

void HashGate::leave() {
    {
        const std::lock_guard lock(mutex_);
        --running_;
    }
    turn_.notify_one();
}

// Leaves the gate however the work ends.
struct HashGate::Ticket {
    HashGate& gate;
    ~Ticket() { gate.leave(); }
};

std::optional<std::string> HashGate::hash(std::string_view password) {
    randomBytes(0);  // libsodium ready before the first hash
    if (!enter()) return std::nullopt;
    // Built only after enter() succeeded; a refused caller holds no slot and must not decrement
    // running_.
    const Ticket ticket{*this};
    return argon2idHash(password);
}

std::optional<bool> HashGate::verify(std::string_view storedHash, std::string_view password) {
    randomBytes(0);
    if (!enter()) return std::nullopt;
    const Ticket ticket{*this};
    return argon2idVerify(storedHash, password);
}

const std::string& decoyHash() {
    // Computed once, on the first call, which therefore pays for a full hash.
    static const std::string hash = argon2idHash(randomToken(24));
    return hash;
}

}  // namespace pradelo::server::auth
