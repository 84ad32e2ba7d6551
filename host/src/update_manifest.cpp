/*
 * Turns the manifest text into an offer for one target, and converts release stamps to and from
 * their one-line text. Missing required fields throw with the name of the field, while a malformed
 * stamp only gives an empty result, leaving the caller to decide what that means.
 */
#include "update_manifest.hpp"

#include <algorithm>
#include <stdexcept>

#include "common/json_text.hpp"
#include "version.hpp"

namespace pradelo::host {

namespace {

// A missing field, a value that is not a string and an empty string are all refused alike, so
// callers can rely on non-empty text. `where` only serves the message, as in
// "platforms.linux-x86_64.url".
std::string requiredText(const nlohmann::json& object, const char* field, const std::string& where) {
    const auto found = object.find(field);
    if (found == object.end() || !found->is_string() || found->get_ref<const std::string&>().empty()) {
        throw std::runtime_error("manifesto de atualização sem o campo " + where + field);
    }
    return found->get<std::string>();
}

// A value of the wrong type counts as absent, so bad notes or dates do not block an update.
std::string optionalText(const nlohmann::json& object, const char* field) {
    const auto found = object.find(field);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

}  // namespace

UpdateOffer parseUpdateManifest(std::string_view text, std::string_view target) {
    // Depth-limited: a manifest nested a few hundred thousand levels deep would otherwise
    // exhaust the worker thread's stack when the value is copied or freed.
    const auto raw = common::parseJson(text);
    if (raw.is_discarded() || !raw.is_object()) throw std::runtime_error("manifesto de atualização inválido");
    UpdateOffer offer;
    offer.version = requiredText(raw, "version", "");
    offer.notes = optionalText(raw, "notes");
    offer.pubDate = optionalText(raw, "pub_date");
    const auto platforms = raw.find("platforms");
    if (platforms == raw.end() || !platforms->is_object()) throw std::runtime_error("manifesto de atualização sem plataformas");
    const auto entry = platforms->find(std::string(target));
    if (entry == platforms->end() || !entry->is_object()) {
        throw std::runtime_error("o manifesto de atualização não tem versão para " + std::string(target));
    }
    const auto where = "platforms." + std::string(target) + ".";
    offer.url = requiredText(*entry, "url", where);
    offer.signature = requiredText(*entry, "signature", where);
    return offer;
}

// "pradelo 0.1.100 linux-x86_64" loses its first 8 characters and is split at the next space into
// "0.1.100" and "linux-x86_64".
std::optional<ReleaseStamp> parseReleaseStamp(std::string_view trustedComment) {
    constexpr std::string_view product = "pradelo ";
    if (!trustedComment.starts_with(product)) return std::nullopt;
    const auto rest = trustedComment.substr(product.size());
    const auto space = rest.find(' ');
    if (space == std::string_view::npos) return std::nullopt;
    const auto version = rest.substr(0, space);
    const auto target = rest.substr(space + 1);
    const auto targetCharacter = [](unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_'; };
    // Comparing the version with itself tests only whether it parses; equality gives 0 inside a
    // filled optional, which still counts as true. A further space or other trailing text lands in
    // the target, where the character set refuses it.
    if (!compareVersions(version, version) || target.empty() || !std::ranges::all_of(target, targetCharacter)) return std::nullopt;
    return ReleaseStamp{std::string(version), std::string(target)};
}

// Must stay the inverse of parseReleaseStamp; the fields are joined without being checked.
std::string releaseStampText(const ReleaseStamp& stamp) { return "pradelo " + stamp.version + " " + stamp.target; }

}  // namespace pradelo::host
