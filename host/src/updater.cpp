/*
 * Fetches the manifest to see whether a newer version is offered, and installs an offer in place
 * of the running program. checkForUpdate yields the offer that downloadAndInstall takes, together
 * with the same settings. During the download each chunk feeds the hash, the header sample and the
 * new file, so the checks afterwards concern the very bytes that were written. Nothing touches the
 * installed name until those checks have passed.
 */
#include "updater.hpp"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "atomic_replace.hpp"
#include "minisign.hpp"
#include "update_confirmation.hpp"
#include "version.hpp"

namespace pradelo::host {

namespace {

// 1 MiB for the manifest and 512 MiB for the program.
constexpr std::size_t manifestLimit = 1 << 20;
constexpr long manifestSeconds = 60;
constexpr std::size_t archiveLimit = std::size_t{512} << 20;
constexpr std::size_t elfHeaderBytes = 64;

using Digest = std::array<std::uint8_t, minisignDigestBytes>;

// Incremental unkeyed BLAKE2b, so a download can be hashed without holding it in memory. finish
// ends the computation: add must not be called after it.
class Blake2b {
public:
    Blake2b() { crypto_generichash_init(&state_, nullptr, 0, minisignDigestBytes); }
    void add(std::span<const std::uint8_t> chunk) { crypto_generichash_update(&state_, chunk.data(), chunk.size()); }
    Digest finish() {
        Digest digest{};
        crypto_generichash_final(&state_, digest.data(), digest.size());
        return digest;
    }

private:
    crypto_generichash_state state_{};
};

Digest hashOfFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("não foi possível ler o programa em execução");
    Blake2b hash;
    std::vector<char> buffer(1 << 16);
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        // The last read is usually short and sets the failure state, yet its bytes still count,
        // hence gcount. A file of 100000 bytes is hashed as 65536 and then 34464.
        hash.add(std::span(reinterpret_cast<const std::uint8_t*>(buffer.data()), static_cast<std::size_t>(in.gcount())));
    }
    return hash.finish();
}

// A 64-bit little-endian ELF executable (fixed-address or position-independent) for x86-64.
bool isLinuxX86_64Program(std::span<const std::uint8_t> header) {
    constexpr std::uint16_t executable = 2;
    constexpr std::uint16_t positionIndependent = 3;
    constexpr std::uint16_t x86_64 = 62;
    // Guards the fixed offsets read below; a download shorter than an ELF header is simply not a
    // program.
    if (header.size() < elfHeaderBytes) return false;
    // Low byte first: 3E 00 at offset 18 gives 62, the x86-64 machine number.
    const auto half = [&](std::size_t at) { return static_cast<std::uint16_t>(header[at] | (header[at + 1] << 8)); };
    const bool elf = header[0] == 0x7F && header[1] == 'E' && header[2] == 'L' && header[3] == 'F';
    const bool bits64LittleEndian = header[4] == 2 && header[5] == 1 && header[6] == 1;
    const auto type = half(16);
    return elf && bits64LittleEndian && (type == executable || type == positionIndependent) && half(18) == x86_64;
}

void requireNewer(std::string_view offered, std::string_view running) {
    // isNewerVersion is false for unreadable versions too, so this test comes first to give them
    // their own message.
    if (!compareVersions(offered, running)) throw std::runtime_error("versão inválida no manifesto de atualização: " + std::string(offered));
    if (!isNewerVersion(offered, running)) {
        throw std::runtime_error("a versão oferecida (" + std::string(offered) + ") não é mais nova que a instalada (" +
                                 std::string(running) + ")");
    }
}

// Ties the signed comment to the offer, whose version comes from the manifest. Versions are
// compared as text, so "1.0" does not match "1.0.0" although compareVersions treats them as equal.
void requireStamp(const std::string& trustedComment, const UpdateOffer& offer, const std::string& target) {
    const auto stamp = parseReleaseStamp(trustedComment);
    if (!stamp) throw std::runtime_error("a assinatura não diz a versão e a plataforma do arquivo");
    if (stamp->version != offer.version) {
        throw std::runtime_error("o arquivo assinado é da versão " + stamp->version + ", não da " + offer.version + " anunciada");
    }
    if (stamp->target != target) throw std::runtime_error("o arquivo assinado é para " + stamp->target + ", não para " + target);
}

}  // namespace

std::optional<UpdateOffer> checkForUpdate(const UpdateSettings& settings, std::string_view runningVersion) {
    if (settings.endpoint.empty()) throw std::runtime_error("endereço de atualização não configurado");
    FetchLimits limits{settings.caFile, manifestLimit};
    limits.totalSeconds = manifestSeconds;
    const auto body = httpsGet(settings.endpoint, limits);
    auto offer = parseUpdateManifest(std::string_view(reinterpret_cast<const char*>(body.data()), body.size()), settings.target);
    // An unreadable version must throw here; otherwise it would pass for "no update" below.
    if (!compareVersions(offer.version, runningVersion)) {
        throw std::runtime_error("versão inválida no manifesto de atualização: " + offer.version);
    }
    if (!isNewerVersion(offer.version, runningVersion)) return std::nullopt;
    return offer;
}

void downloadAndInstall(const UpdateOffer& offer, const UpdateSettings& settings, const RunningProgram& running,
                        const FetchObserver& observer) {
    if (settings.publicKey.empty()) throw std::runtime_error("chave pública de atualização não configurada");
    const auto key = parseMinisignPublicKey(settings.publicKey);
    const auto signature = parseMinisignSignature(offer.signature);
    // The key, signature and version are checked before the download, so a bad offer costs no
    // transfer. The version is compared again because the offer arrives as an argument.
    requireNewer(offer.version, running.version);

    FileBeside file(running.installed);
    Blake2b hash;
    std::vector<std::uint8_t> header;
    httpsStream(
        offer.url, {settings.caFile, archiveLimit},
        [&](std::span<const std::uint8_t> chunk) {
            hash.add(chunk);
            if (header.size() < elfHeaderBytes) {
                // Chunks can be of any size: after one of 40 bytes, a chunk of 1000 adds only the
                // 24 still needed.
                const auto take = std::min(chunk.size(), elfHeaderBytes - header.size());
                header.insert(header.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(take));
            }
            file.write(chunk);
        },
        observer);
    const auto digest = hash.finish();
    // The comment that requireStamp reads is the one verifyMinisignDigest returns, not text taken
    // straight from the offer.
    requireStamp(verifyMinisignDigest(digest, signature, key), offer, settings.target);
    if (!isLinuxX86_64Program(header)) throw std::runtime_error("o arquivo da atualização não é um programa x86-64 para Linux");
    // Installing the running program again would restart into the same version for ever.
    if (digest == hashOfFile(running.image)) throw std::runtime_error("a atualização é idêntica ao programa em execução");

    // Has to come before commit: it links whatever file the installed name points to, which
    // afterwards would be the new version.
    keepPreviousProgram(running.installed);
    file.commit();
}

}  // namespace pradelo::host
