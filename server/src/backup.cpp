/*
 * Packs a data directory into one tar archive and rebuilds a data directory from such an archive.
 * For a backup, SQLite copies the database into a file beside the archive; that copy and the other
 * files are streamed through TarWriter, and the JSON manifest goes last because its digests are
 * known only once the contents have been written. A restore reads the entries in order into a
 * staging folder, hashes them on the way, and compares them with the manifest before the folder is
 * renamed. Both directions call sodium_init before any hashing and report failure by throwing,
 * which the command entry point turns into an exit status.
 */
#include "backup.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <sodium.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include "auth/crypto.hpp"
#include "data_dir.hpp"
#include "db/clock.hpp"
#include "db/migrations.hpp"

namespace pradelo::server {

namespace fs = std::filesystem;

namespace {

constexpr const char* databaseName = "pradelo.db";
constexpr const char* manifestName = "manifest.json";
constexpr const char* formatName = "pradelo-backup";
// restoreBackup accepts only this exact number, so raising it makes archives written with the old
// one unreadable unless that check changes too.
constexpr int formatVersion = 1;
// The tar record size: headers and padded contents fill whole records, and the writer and the
// reader both count on it.
constexpr std::size_t block = 512;

// The database files are copied through the snapshot; uploads still arriving are not objects yet.
bool skipped(const std::string& relative) {
    // The dash form matches SQLite's side files, such as pradelo.db-wal and pradelo.db-shm.
    // Committed rows still in the log are already in the snapshot.
    return relative == databaseName || relative.starts_with(std::string(databaseName) + "-") ||
           relative.starts_with("storage/.incoming/");
}

// Hashes in pieces, so a large file never has to fit in memory. hex() finalizes the state: call it
// once, after the last add().
class Sha256 {
public:
    Sha256() { crypto_hash_sha256_init(&state_); }
    void add(const char* data, std::size_t size) {
        crypto_hash_sha256_update(&state_, reinterpret_cast<const unsigned char*>(data), size);
    }
    std::string hex() {
        std::string digest(crypto_hash_sha256_BYTES, '\0');
        crypto_hash_sha256_final(&state_, reinterpret_cast<unsigned char*>(digest.data()));
        return auth::hexEncode(digest);
    }

private:
    crypto_hash_sha256_state state_{};
};

// ustar: a name of up to 100 bytes, or a prefix of up to 155 and a name of up to 100.
void splitName(const std::string& path, std::string& prefix, std::string& name) {
    if (path.size() <= 100) {
        prefix.clear();
        name = path;
        return;
    }
    // Takes the first slash that leaves at most 100 bytes after it. For a 120-byte path with
    // slashes at 10 and 30, the first leaves 109 and is passed over; the second leaves 89, so the
    // prefix has 30 bytes and the name 89. The slash itself is not stored; restoreBackup puts it
    // back.
    for (auto slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        if (slash <= 155 && path.size() - slash - 1 <= 100) {
            prefix = path.substr(0, slash);
            name = path.substr(slash + 1);
            return;
        }
    }
    // Reached when no slash fits, for example when the last component alone exceeds 100 bytes. The
    // whole backup stops rather than storing a shortened name.
    throw BackupError("caminho longo demais para a cópia de segurança: " + path);
}

// Writes width - 1 octal digits, padded with zeros on the left, and a closing NUL: 0600 in a field
// of 8 becomes "0000600".
void octal(char* field, std::size_t width, std::uint64_t value) {
    std::string text(width - 1, '0');
    for (std::size_t i = width - 1; i-- > 0 && value > 0; value >>= 3) text[i] = static_cast<char>('0' + (value & 7));
    // Whatever is left of the value after the last digit did not fit. The size field has 11
    // digits, or 33 bits, so a file of 8 GiB or more ends here.
    if (value != 0) throw BackupError("arquivo grande demais para a cópia de segurança");
    std::memcpy(field, text.data(), width - 1);
    field[width - 1] = '\0';
}

// Describes a regular file with mode 0600 and owner and group 0. The array starts zeroed, so short
// names end in NUL; a name of exactly 100 bytes has no terminator, which is why the reader limits
// its length with strnlen.
std::array<char, block> header(const std::string& path, std::uint64_t size) {
    std::array<char, block> h{};
    std::string prefix;
    std::string name;
    splitName(path, prefix, name);
    std::memcpy(h.data(), name.data(), name.size());
    octal(h.data() + 100, 8, 0600);
    octal(h.data() + 108, 8, 0);
    octal(h.data() + 116, 8, 0);
    octal(h.data() + 124, 12, size);
    octal(h.data() + 136, 12, static_cast<std::uint64_t>(std::time(nullptr)));
    // The checksum is defined with its own eight bytes counted as spaces, so they are filled first
    // and every other field must be set before the sum is taken.
    std::memset(h.data() + 148, ' ', 8);
    h[156] = '0';
    // The literal is split so that "\0" and the version digits "00" are not read as the single
    // escape "\000".
    std::memcpy(h.data() + 257, "ustar\0" "00", 8);
    std::memcpy(h.data() + 345, prefix.data(), prefix.size());
    unsigned sum = 0;
    for (const char c : h) sum += static_cast<unsigned char>(c);
    // Six digits, a NUL and a space, the customary layout. The largest possible sum, 512 × 255 =
    // 130560, fits in six octal digits.
    octal(h.data() + 148, 7, sum);
    h[155] = ' ';
    return h;
}

// Writes entries strictly one after another. A failed write leaves the stream in its failed state,
// and only finish() tests for that, so the archive counts as complete only after finish() returns.
class TarWriter {
public:
    explicit TarWriter(const fs::path& path) : out_(path, std::ios::binary | std::ios::trunc) {
        if (!out_) throw BackupError("não foi possível criar " + path.string());
    }

    // Copies exactly `size` bytes of `source`; answers their SHA-256.
    std::string addFile(const std::string& name, const fs::path& source, std::uint64_t size) {
        std::ifstream in(source, std::ios::binary);
        if (!in) throw BackupError("não foi possível ler " + source.string());
        const auto h = header(name, size);
        out_.write(h.data(), block);
        Sha256 digest;
        std::vector<char> buffer(1 << 16);
        std::uint64_t left = size;
        while (left > 0) {
            const auto want = static_cast<std::streamsize>(std::min<std::uint64_t>(left, buffer.size()));
            in.read(buffer.data(), want);
            // The header with the size is already written, so the content must match it. A file
            // that shrank gives a short read and stops the backup; bytes appended after the size
            // was taken are not copied.
            if (in.gcount() != want) throw BackupError("o arquivo " + source.string() + " mudou durante a cópia");
            digest.add(buffer.data(), static_cast<std::size_t>(want));
            out_.write(buffer.data(), want);
            left -= static_cast<std::uint64_t>(want);
        }
        pad(size);
        return digest.hex();
    }

    void addText(const std::string& name, const std::string& text) {
        const auto h = header(name, text.size());
        out_.write(h.data(), block);
        out_.write(text.data(), static_cast<std::streamsize>(text.size()));
        pad(text.size());
    }

    void finish() {
        // Two zero records mark the end of a tar archive.
        const std::array<char, 2 * block> end{};
        out_.write(end.data(), end.size());
        out_.flush();
        if (!out_) throw BackupError("não foi possível gravar a cópia de segurança (disco cheio?)");
        out_.close();
    }

private:
    // Fills the last record with zeros: 1300 bytes leave 276 in the third record, so 236 follow. A
    // multiple of 512, zero included, needs none.
    void pad(std::uint64_t size) {
        const std::array<char, block> zeros{};
        const auto rest = size % block;
        if (rest != 0) out_.write(zeros.data(), static_cast<std::streamsize>(block - rest));
    }

    std::ofstream out_;
};

void snapshotDatabase(const fs::path& source, const fs::path& target) {
    sqlite3* from = nullptr;
    sqlite3* to = nullptr;
    // sqlite3_close accepts null, so this also serves when the second open was never tried.
    const auto close = [&] {
        sqlite3_close(from);
        sqlite3_close(to);
    };
    if (sqlite3_open_v2(source.c_str(), &from, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
        sqlite3_open_v2(target.c_str(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        const std::string message = from ? sqlite3_errmsg(from) : "sem memória";
        close();
        throw BackupError("não foi possível abrir o banco de dados " + source.string() + ": " + message);
    }
    sqlite3_busy_timeout(from, 5000);
    sqlite3_backup* copy = sqlite3_backup_init(to, "main", from, "main");
    if (!copy) {
        const std::string message = sqlite3_errmsg(to);
        close();
        throw BackupError("não foi possível copiar o banco de dados: " + message);
    }
    // All pages in one step: one read transaction, so the copy is one moment of the database.
    int result = SQLITE_OK;
    // Busy and locked are passing states, so the step is tried again after 20 ms for as long as
    // they last. SQLITE_DONE means success; any other code leaves the loop as an error.
    do {
        result = sqlite3_backup_step(copy, -1);
        if (result == SQLITE_BUSY || result == SQLITE_LOCKED) sqlite3_sleep(20);
    } while (result == SQLITE_OK || result == SQLITE_BUSY || result == SQLITE_LOCKED);
    sqlite3_backup_finish(copy);
    // Read after sqlite3_backup_finish, which leaves the copy's error on the target connection,
    // and before close() makes that connection unusable.
    const std::string message = sqlite3_errmsg(to);
    close();
    if (result != SQLITE_DONE) throw BackupError("a cópia do banco de dados falhou: " + message);
}

// A failed open, a missing table and an empty table all leave version at 0 (max() over no rows is
// NULL, read as 0), so they share the one error below.
int schemaVersionOf(const fs::path& database) {
    sqlite3* connection = nullptr;
    int version = 0;
    if (sqlite3_open_v2(database.c_str(), &connection, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(connection, "SELECT max(version) FROM schema_migrations", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            version = sqlite3_column_int(statement, 0);
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(connection);
    if (version <= 0) throw BackupError("o banco de dados não tem versão de esquema: não é um banco do Pradelo");
    return version;
}

// Takes the maximum, so the result does not depend on the order of the list.
int newestKnownSchema() {
    int newest = 0;
    for (const auto& migration : db::embeddedMigrations()) newest = std::max(newest, migration.version);
    return newest;
}

// A name from the archive, taken only as a plain relative path inside the data directory.
bool safeName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string::npos || name.find('\\') != std::string::npos) return false;
    // Iterating a path yields an empty last part after a trailing slash, so "storage/" is refused
    // just like "a/../b".
    for (const auto& part : fs::path(name)) {
        if (part == ".." || part == "." || part.empty()) return false;
    }
    return true;
}

// Stops at a NUL or a space, so it reads both the size field and the checksum's digits, NUL, space
// layout. An empty field gives 0, and 12 digits are at most 36 bits, so the value cannot overflow.
std::uint64_t readOctal(const char* field, std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width && field[i] != '\0' && field[i] != ' '; ++i) {
        if (field[i] < '0' || field[i] > '7') throw BackupError("arquivo de cópia de segurança danificado (cabeçalho inválido)");
        value = (value << 3) | static_cast<std::uint64_t>(field[i] - '0');
    }
    return value;
}

// A regular file at this path is neither empty nor missing, so a restore onto it is refused.
bool emptyOrMissing(const fs::path& dir) {
    std::error_code error;
    if (!fs::exists(dir, error)) return true;
    return fs::is_directory(dir, error) && fs::is_empty(dir, error);
}

}  // namespace

BackupSummary makeBackup(const fs::path& dataDir, const fs::path& archive) {
    if (sodium_init() < 0) throw BackupError("libsodium não iniciou");
    const fs::path database = dataDir / databaseName;
    if (!fs::is_regular_file(database)) throw BackupError("não há banco de dados em " + dataDir.string());
    std::error_code error;
    const auto absoluteData = fs::weakly_canonical(dataDir, error);
    const auto absoluteArchive = fs::weakly_canonical(archive, error);
    // An archive inside the data directory would be picked up by the walk below and copied into
    // itself. Canonical paths see through relative names and links, and the added slash keeps
    // /data-old from matching /data.
    if (absoluteArchive.string().starts_with(absoluteData.string() + "/")) {
        throw BackupError("grave a cópia de segurança fora da pasta de dados");
    }
    // Both working files sit beside the archive, so the final rename stays within one folder.
    const fs::path partial = archive.string() + ".partial";
    const fs::path snapshot = archive.string() + ".db-partial";
    BackupSummary summary;
    try {
        // A snapshot left by an interrupted run would otherwise be opened as an existing database.
        fs::remove(snapshot);
        snapshotDatabase(database, snapshot);
        // Read from the snapshot, not the live database, so it describes the very bytes being
        // archived.
        summary.schemaVersion = schemaVersionOf(snapshot);
        nlohmann::json files = nlohmann::json::array();
        TarWriter tar(partial);
        const auto add = [&](const std::string& name, const fs::path& source) {
            std::error_code error;
            const auto size = fs::file_size(source, error);
            // Returning before addFile keeps the name out of both archive and manifest. A file
            // that vanishes after this point makes addFile throw, and the backup fails.
            if (error) return;  // gone meanwhile (a file deleted during the backup)
            const auto digest = tar.addFile(name, source, size);
            files.push_back({{"path", name}, {"size", size}, {"sha256", digest}});
            ++summary.files;
            // The manifest and the tar padding are not counted, so a restore of the same archive
            // reports the same totals.
            summary.bytes += size;
        };
        // Stored under the live name although the bytes come from the snapshot; restoreBackup
        // looks for that name.
        add(databaseName, snapshot);
        std::vector<std::string> names;
        for (auto it = fs::recursive_directory_iterator(dataDir); it != fs::recursive_directory_iterator(); ++it) {
            // is_regular_file follows links, hence the separate symlink test. Directories get no
            // entry, so an empty folder does not come back on restore.
            if (!it->is_regular_file() || it->is_symlink()) continue;
            const std::string relative = fs::relative(it->path(), dataDir).generic_string();
            if (!skipped(relative)) names.push_back(relative);
        }
        // Directory iteration has no defined order; sorting gives the archive a predictable one.
        std::sort(names.begin(), names.end());
        for (const auto& name : names) add(name, dataDir / name);
        const nlohmann::json manifest = {{"format", formatName},
                                         {"formatVersion", formatVersion},
                                         {"schemaVersion", summary.schemaVersion},
                                         {"createdAt", db::nowText()},
                                         {"files", files}};
        tar.addText(manifestName, manifest.dump(2) + "\n");
        // Must come before the rename: it flushes and reports earlier write errors, so a truncated
        // archive never takes the final name.
        tar.finish();
        fs::remove(snapshot);
        fs::rename(partial, archive);
        // A bare file name has an empty parent path, which stands for the current folder.
        syncDirectory(archive.has_parent_path() ? archive.parent_path() : fs::path("."));
    } catch (...) {
        // The error_code overloads do not throw, so cleaning up cannot replace the exception being
        // passed on.
        std::error_code ignored;
        fs::remove(snapshot, ignored);
        fs::remove(partial, ignored);
        throw;
    }
    return summary;
}

BackupSummary restoreBackup(const fs::path& archive, const fs::path& dataDir) {
    if (sodium_init() < 0) throw BackupError("libsodium não iniciou");
    if (!emptyOrMissing(dataDir)) {
        throw BackupError("a pasta " + dataDir.string() + " não está vazia: restaure numa pasta nova (nada foi alterado)");
    }
    std::ifstream in(archive, std::ios::binary);
    if (!in) throw BackupError("não foi possível abrir " + archive.string());
    const fs::path staging = dataDir.string() + ".restoring";
    std::error_code ignored;
    // Files left by an interrupted restore would otherwise mix with the ones from this archive.
    fs::remove_all(staging, ignored);
    BackupSummary summary;
    try {
        // Creates the folder with mode 0700 before any content arrives, so the secrets are closed
        // to others while they are still being written.
        prepareDataDir(staging);
        std::map<std::string, std::pair<std::uint64_t, std::string>> found;  // size and SHA-256 of each file read
        std::string manifestText;
        std::array<char, block> h{};
        std::vector<char> buffer(1 << 16);
        while (true) {
            in.read(h.data(), block);
            if (in.gcount() != static_cast<std::streamsize>(block)) throw BackupError("arquivo de cópia de segurança incompleto");
            // The first all-zero record ends the loop. An archive that stops earlier fails the
            // length check above, so truncation is not mistaken for the end.
            if (std::all_of(h.begin(), h.end(), [](char c) { return c == '\0'; })) break;
            unsigned sum = 0;
            // Repeats the sum made in header(), with bytes 148 to 155 counted as spaces whatever
            // they hold.
            for (std::size_t i = 0; i < block; ++i) sum += (i >= 148 && i < 156) ? ' ' : static_cast<unsigned char>(h[i]);
            if (sum != readOctal(h.data() + 148, 8)) throw BackupError("arquivo de cópia de segurança danificado (cabeçalho)");
            const std::string name = std::string(h.data(), strnlen(h.data(), 100));
            const std::string prefix = std::string(h.data() + 345, strnlen(h.data() + 345, 155));
            const std::string path = prefix.empty() ? name : prefix + "/" + name;
            const std::uint64_t size = readOctal(h.data() + 124, 12);
            // Both '0' and NUL mean a regular file in tar. Links, directories and other entry
            // types are refused.
            if (h[156] != '0' && h[156] != '\0') throw BackupError("entrada inesperada na cópia de segurança: " + path);
            // Checked before anything is opened. A repeated name would overwrite a file whose
            // digest is already recorded.
            if (!safeName(path) || found.contains(path)) throw BackupError("nome inválido na cópia de segurança: " + path);
            const bool manifest = path == manifestName;
            std::ofstream out;
            if (!manifest) {
                // The archive has no directory entries, so folders are made from each file's own
                // path.
                fs::create_directories((staging / path).parent_path());
                out.open(staging / path, std::ios::binary | std::ios::trunc);
                if (!out) throw BackupError("não foi possível gravar " + (staging / path).string());
            }
            Sha256 digest;
            std::uint64_t left = size;
            while (left > 0) {
                const auto want = static_cast<std::streamsize>(std::min<std::uint64_t>(left, buffer.size()));
                in.read(buffer.data(), want);
                if (in.gcount() != want) throw BackupError("arquivo de cópia de segurança incompleto");
                if (manifest) {
                    // The manifest is kept in memory, so it may have at most 16 MiB; the test
                    // comes before the text grows.
                    if (manifestText.size() + static_cast<std::size_t>(want) > (16u << 20)) throw BackupError("manifesto grande demais");
                    manifestText.append(buffer.data(), static_cast<std::size_t>(want));
                } else {
                    digest.add(buffer.data(), static_cast<std::size_t>(want));
                    out.write(buffer.data(), want);
                }
                left -= static_cast<std::uint64_t>(want);
            }
            // Skips the zeros written by pad(), so the next read starts on a header.
            if (const auto rest = size % block; rest != 0) in.ignore(static_cast<std::streamsize>(block - rest));
            if (!manifest) {
                // Closing first brings out buffered write errors. The digest is taken from the
                // bytes read, so it would not reveal a failed write.
                out.close();
                if (!out) throw BackupError("não foi possível gravar " + (staging / path).string() + " (disco cheio?)");
                found[path] = {size, digest.hex()};
            }
        }
        // With exceptions off, bad JSON gives a discarded value that is not an object. Empty text,
        // when the archive had no manifest entry, ends the same way.
        const auto manifest = nlohmann::json::parse(manifestText, nullptr, false);
        if (!manifest.is_object() || manifest.value("format", "") != formatName || !manifest["files"].is_array()) {
            throw BackupError("a cópia de segurança não tem um manifesto válido");
        }
        if (manifest.value("formatVersion", 0) != formatVersion) throw BackupError("formato de cópia de segurança desconhecido");
        std::size_t listed = 0;
        for (const auto& file : manifest["files"]) {
            const auto path = file.value("path", "");
            const auto at = found.find(path);
            if (at == found.end()) throw BackupError("a cópia de segurança não contém " + path);
            if (at->second.first != file.value("size", std::uint64_t{0}) || at->second.second != file.value("sha256", "")) {
                throw BackupError("soma de verificação errada em " + path + ": a cópia de segurança está danificada");
            }
            ++listed;
            summary.bytes += at->second.first;
        }
        // Each listed path was found above, so 3 listed against 4 read means the archive carries a
        // file the manifest does not name.
        if (listed != found.size()) throw BackupError("a cópia de segurança contém arquivos fora do manifesto");
        if (!found.contains(databaseName)) throw BackupError("a cópia de segurança não contém o banco de dados");
        summary.files = listed;
        summary.schemaVersion = schemaVersionOf(staging / databaseName);
        if (summary.schemaVersion != manifest.value("schemaVersion", 0)) throw BackupError("versão de esquema diferente do manifesto");
        // An older schema is accepted; only one beyond the newest embedded migration is refused.
        if (summary.schemaVersion > newestKnownSchema()) {
            throw BackupError("a cópia de segurança vem de uma versão mais nova do Pradelo (esquema " +
                              std::to_string(summary.schemaVersion) + "): atualize o programa antes de restaurar");
        }
        prepareDataDir(staging);  // closes every restored file to this user
        // prepareDataDir reaches only the top level, so this walk closes the subfolders as well.
        // Folders need 0700, since their owner cannot enter them without the execute bit.
        for (auto it = fs::recursive_directory_iterator(staging); it != fs::recursive_directory_iterator(); ++it) {
            ::chmod(it->path().c_str(), it->is_directory() ? 0700 : 0600);
        }
        // fs::remove refuses a folder that has content, so files that appeared since the check
        // make the restore fail instead of being lost.
        if (fs::exists(dataDir)) fs::remove(dataDir);  // empty, checked above
        fs::rename(staging, dataDir);
        syncDirectory(dataDir.has_parent_path() ? dataDir.parent_path() : fs::path("."));
    } catch (...) {
        fs::remove_all(staging, ignored);
        throw;
    }
    return summary;
}

// Returns 0 on success, 1 when the work failed and 2 for wrong usage. Any command other than
// "backup" is handled as a restore.
int runBackupCommand(const std::string& command, int argc, char** argv) {
    std::string dataDir;
    std::string file;
    const std::string fileFlag = command == "backup" ? "--to" : "--from";
    for (int i = 2; i < argc; ++i) {
        const std::string argument = argv[i];
        // Accepts "--to FILE" and "--to=FILE"; the first form also advances i past the value. A
        // flag at the very end with no value matches neither and is reported as unknown.
        const auto take = [&](const std::string& flag, std::string& target) {
            if (argument == flag && i + 1 < argc) {
                target = argv[++i];
                return true;
            }
            if (argument.starts_with(flag + "=")) {
                target = argument.substr(flag.size() + 1);
                return true;
            }
            return false;
        };
        if (!take("--data-dir", dataDir) && !take(fileFlag, file)) {
            std::cerr << "pradelo-server " << command << ": opção desconhecida " << argument << "\n";
            return 2;
        }
    }
    // An empty value, as in "--to=", counts as missing.
    if (dataDir.empty() || file.empty()) {
        std::cerr << "uso: pradelo-server backup --data-dir PASTA --to ARQUIVO\n"
                     "     pradelo-server restore --from ARQUIVO --data-dir PASTA\n";
        return 2;
    }
    try {
        const auto summary = command == "backup" ? makeBackup(dataDir, file) : restoreBackup(file, dataDir);
        std::cout << (command == "backup" ? "cópia de segurança gravada em " + file : "restaurado em " + dataDir) << ": "
                  << summary.files << " arquivo(s), " << summary.bytes << " bytes, esquema " << summary.schemaVersion << "\n";
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "pradelo-server " << command << ": " << error.what() << "\n";
        return 1;
    }
}

}  // namespace pradelo::server
