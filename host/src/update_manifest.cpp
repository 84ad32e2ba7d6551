#include "update_manifest.hpp"

#include <stdexcept>

namespace pradelo::host {

namespace {

std::string requiredText(const nlohmann::json& object, const char* field, const std::string& where) {
    const auto found = object.find(field);
    if (found == object.end() || !found->is_string() || found->get_ref<const std::string&>().empty()) {
        throw std::runtime_error("manifesto de atualização sem o campo " + where + field);
    }
    return found->get<std::string>();
}

std::string optionalText(const nlohmann::json& object, const char* field) {
    const auto found = object.find(field);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

}  // namespace

UpdateOffer parseUpdateManifest(std::string_view text, std::string_view target) {
    auto raw = nlohmann::json::parse(text, nullptr, false);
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
    offer.raw = std::move(raw);
    return offer;
}

}  // namespace pradelo::host
