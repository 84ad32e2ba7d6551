/*
 * A password is tested for length, then for character kinds, then against the common list, and the
 * first failure decides the refusal. The list is parsed once, on first use, into a lower-cased set
 * kept for the life of the process. Lookups lower-case the candidate the same way, so both sides
 * must keep using lowerAscii.
 */
#include "auth/password_policy.hpp"

#include <algorithm>
#include <cctype>
#include <string>
#include <unordered_set>

namespace pradelo::server::auth {

// The list compiled into the program (common_passwords.cpp, made from server/data).
extern const char commonPasswordsText[];

namespace {

std::string lowerAscii(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

const std::unordered_set<std::string>& commonPasswords() {
    static const std::unordered_set<std::string> words = [] {
        std::unordered_set<std::string> set;
        std::string_view text(commonPasswordsText);
        while (!text.empty()) {
            const auto end = text.find('\n');
            const auto line = text.substr(0, end);
            if (!line.empty() && !line.starts_with("#!comment:")) set.insert(lowerAscii(line));
            // The last line may lack a newline; without this exit, npos + 1 would wrap to 0 and
            // the loop would never advance.
            if (end == std::string_view::npos) break;
            text.remove_prefix(end + 1);
        }
        return set;
    }();
    return words;
}

}  // namespace

bool isCommonPassword(std::string_view password) {
    const std::string lower = lowerAscii(password);
    const auto& words = commonPasswords();
    if (words.contains(lower)) return true;
    const auto lastLetter = lower.find_last_not_of("0123456789");
    // An all-digit password has no stem, and one without trailing digits was already looked up
    // whole.
    if (lastLetter == std::string::npos || lastLetter + 1 == lower.size()) return false;
    // "Summer2024" becomes "summer2024"; its last non-digit is at index 5, so "summer" is looked
    // up.
    return words.contains(lower.substr(0, lastLetter + 1));
}

std::optional<PasswordRefusal> checkPassword(std::string_view password) {
    // Counts bytes, not characters: an accented letter in UTF-8 counts as two.
    if (password.size() < 8) return PasswordRefusal{"Password should be at least 8 characters.", {"length"}};
    const auto has = [&](int (*kind)(int)) {
        // Taken as unsigned char because the cctype functions are undefined for negative values
        // other than EOF.
        return std::any_of(password.begin(), password.end(), [&](unsigned char c) { return kind(c) != 0; });
    };
    if (!has(std::islower) || !has(std::isupper) || !has(std::isdigit)) {
        return PasswordRefusal{
            "Password should contain at least one character of each: abcdefghijklmnopqrstuvwxyz, "
            "ABCDEFGHIJKLMNOPQRSTUVWXYZ, 0123456789.",
            {"characters"}};
    }
    if (isCommonPassword(password)) {
        return PasswordRefusal{"Password is known to be weak and easy to guess, please choose a different one.", {"pwned"}};
    }
    return std::nullopt;
}

}  // namespace pradelo::server::auth
