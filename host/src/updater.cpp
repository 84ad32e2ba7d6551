#include "updater.hpp"

#include <stdexcept>

#include "atomic_replace.hpp"
#include "minisign.hpp"
#include "version.hpp"

namespace pradelo::host {

namespace {
constexpr std::size_t manifestLimit = 1 << 20;
constexpr std::size_t archiveLimit = std::size_t{512} << 20;
}  // namespace

std::optional<UpdateOffer> checkForUpdate(const UpdateSettings& settings, std::string_view runningVersion) {
    if (settings.endpoint.empty()) throw std::runtime_error("endereço de atualização não configurado");
    const auto body = httpsGet(settings.endpoint, {settings.caFile, manifestLimit});
    auto offer = parseUpdateManifest(std::string_view(reinterpret_cast<const char*>(body.data()), body.size()), settings.target);
    if (!compareVersions(offer.version, runningVersion)) {
        throw std::runtime_error("versão inválida no manifesto de atualização: " + offer.version);
    }
    if (!isNewerVersion(offer.version, runningVersion)) return std::nullopt;
    return offer;
}

void downloadAndInstall(const UpdateOffer& offer, const UpdateSettings& settings,
                        const std::filesystem::path& installed, const FetchObserver& observer) {
    if (settings.publicKey.empty()) throw std::runtime_error("chave pública de atualização não configurada");
    const auto key = parseMinisignPublicKey(settings.publicKey);
    const auto archive = httpsGet(offer.url, {settings.caFile, archiveLimit}, observer);
    verifyMinisign(archive, offer.signature, key);
    replaceFileAtomically(installed, archive);
}

}  // namespace pradelo::host
