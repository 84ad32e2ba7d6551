#include "seed/seed_loader.hpp"

#include <algorithm>
#include <optional>
#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace pradelo::server::seed {

namespace {

using nlohmann::json;

struct SeedFile {
    std::filesystem::path path;
    std::string table;
};

struct TableShape {
    std::set<std::string> columns;
    std::vector<std::string> key;  // primary key columns, in key order
    bool hasClinic = false;
    bool hasUpdatedAt = false;
    bool hasUpdatedBy = false;
};

// Tables no shipped file may write: accounts (no built-in login) and the bookkeeping itself.
bool reservedTable(const std::string& table) {
    return table.rfind("auth_", 0) == 0 || table.rfind("sqlite_", 0) == 0 || table == "seed_rows" ||
           table == "schema_migrations";
}

// "NNN_table.jsonl" names the table; anything else in the folder is not a seed file.
std::optional<std::string> tableOfFileName(const std::string& fileName) {
    const std::string suffix = ".jsonl";
    if (fileName.size() <= 4 + suffix.size() || !fileName.ends_with(suffix) || fileName[3] != '_') return std::nullopt;
    if (!std::all_of(fileName.begin(), fileName.begin() + 3, [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    std::string table = fileName.substr(4, fileName.size() - 4 - suffix.size());
    const bool plain = std::all_of(table.begin(), table.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; });
    return plain ? std::optional<std::string>(std::move(table)) : std::nullopt;
}

std::vector<SeedFile> seedFiles(const std::filesystem::path& directory) {
    std::vector<SeedFile> files;
    if (!std::filesystem::is_directory(directory)) return files;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        if (!entry.is_regular_file()) continue;
        if (auto table = tableOfFileName(entry.path().filename().string())) files.push_back({entry.path(), std::move(*table)});
    }
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.path.filename() < b.path.filename(); });
    return files;
}

std::string quoted(const std::string& identifier) { return '"' + identifier + '"'; }

TableShape tableShape(db::Database& database, const std::string& table, const std::string& file) {
    if (reservedTable(table) ||
        database.query("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?", {table}).empty()) {
        throw SeedError("dados de referência: o arquivo " + file + " aponta a tabela '" + table + "', que não existe ou não recebe dados de referência");
    }
    TableShape shape;
    std::vector<std::pair<std::int64_t, std::string>> keyParts;
    for (const auto& row : database.query("SELECT name, pk FROM pragma_table_info(?)", {table})) {
        const auto& column = std::get<std::string>(row[0]);
        shape.columns.insert(column);
        if (const auto position = std::get<std::int64_t>(row[1]); position > 0) keyParts.emplace_back(position, column);
    }
    std::sort(keyParts.begin(), keyParts.end());
    for (const auto& part : keyParts) shape.key.push_back(part.second);
    shape.hasClinic = shape.columns.count("clinic_id") > 0;
    shape.hasUpdatedAt = shape.columns.count("updated_at") > 0;
    shape.hasUpdatedBy = shape.columns.count("updated_by") > 0;
    if (shape.key.empty()) throw SeedError("dados de referência: a tabela '" + table + "' não tem chave primária");
    return shape;
}

db::Value boundValue(const json& value) {
    if (value.is_null()) return nullptr;
    if (value.is_boolean()) return std::int64_t{value.get<bool>() ? 1 : 0};
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (value.is_number_unsigned()) return static_cast<std::int64_t>(value.get<std::uint64_t>());
    if (value.is_number_float()) return value.get<double>();
    if (value.is_string()) return value.get<std::string>();
    return value.dump();  // lists and objects are stored as JSON text
}

// FNV-1a over the canonical text (keys sorted): stable across builds, enough to see a change.
std::string contentHash(const json& row) {
    std::uint64_t hash = 1469598103934665603ULL;
    for (const unsigned char c : row.dump()) {
        hash ^= c;
        hash *= 1099511628211ULL;
    }
    static const char digits[] = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i, hash >>= 4) text[static_cast<std::size_t>(i)] = digits[hash & 0xf];
    return text;
}

std::string upsertSql(const std::string& table, const TableShape& shape, const std::vector<std::string>& columns) {
    std::string names;
    std::string marks;
    std::string updates;
    for (const auto& column : columns) {
        names += (names.empty() ? "" : ", ") + quoted(column);
        marks += marks.empty() ? "?" : ", ?";
        if (std::find(shape.key.begin(), shape.key.end(), column) != shape.key.end()) continue;
        updates += (updates.empty() ? "" : ", ") + quoted(column) + " = excluded." + quoted(column);
    }
    const bool setsUpdatedAt = std::find(columns.begin(), columns.end(), "updated_at") != columns.end();
    const bool setsUpdatedBy = std::find(columns.begin(), columns.end(), "updated_by") != columns.end();
    if (!updates.empty() && shape.hasUpdatedAt && !setsUpdatedAt) {
        updates += ", \"updated_at\" = strftime('%Y-%m-%dT%H:%M:%fZ','now')";
    }
    if (!updates.empty() && shape.hasUpdatedBy && !setsUpdatedBy) updates += ", \"updated_by\" = NULL";
    std::string keyList;
    for (const auto& column : shape.key) keyList += (keyList.empty() ? "" : ", ") + quoted(column);
    std::string sql = "INSERT INTO " + quoted(table) + " (" + names + ") VALUES (" + marks + ") ON CONFLICT (" + keyList + ") ";
    if (updates.empty()) return sql + "DO NOTHING";
    sql += "DO UPDATE SET " + updates;
    // A key already held by a clinic's own row is left alone.
    if (shape.hasClinic) sql += " WHERE " + quoted(table) + ".\"clinic_id\" IS NULL";
    return sql;
}

std::string existsSql(const std::string& table, const TableShape& shape) {
    std::string sql = "SELECT 1 FROM " + quoted(table) + " WHERE ";
    for (std::size_t i = 0; i < shape.key.size(); ++i) sql += (i ? " AND " : "") + quoted(shape.key[i]) + " = ?";
    return sql;
}

class FileLoader {
public:
    FileLoader(db::Database& database, const SeedFile& file, SeedReport& report)
        : database_(database), file_(file), fileName_(file.path.filename().string()), report_(report),
          shape_(tableShape(database, file.table, fileName_)) {}

    void load() {
        std::ifstream input(file_.path);
        if (!input) throw SeedError("dados de referência: não foi possível ler " + fileName_);
        std::string line;
        for (int number = 1; std::getline(input, line); ++number) {
            if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
            try {
                loadRow(line);
            } catch (const json::exception& error) {
                fail(number, std::string("JSON inválido (") + error.what() + ")");
            } catch (const db::DatabaseError& error) {
                fail(number, error.what());
            } catch (const SeedError& error) {
                fail(number, error.what());
            }
        }
    }

private:
    [[noreturn]] void fail(int line, const std::string& message) const {
        throw SeedError("dados de referência: " + fileName_ + ", linha " + std::to_string(line) + ": " + message);
    }

    void loadRow(const std::string& line) {
        const json row = json::parse(line);
        if (!row.is_object()) throw SeedError("cada linha precisa ser um objeto JSON");
        std::vector<std::string> columns;
        std::vector<db::Value> values;
        for (const auto& [column, value] : row.items()) {
            if (!shape_.columns.count(column)) throw SeedError("a tabela " + file_.table + " não tem a coluna '" + column + "'");
            columns.push_back(column);
            values.push_back(boundValue(value));
        }
        if (shape_.hasClinic && row.contains("clinic_id") && !row["clinic_id"].is_null()) {
            throw SeedError("dados de referência são da base: clinic_id precisa ficar vazio");
        }
        json keyValues = json::array();
        std::vector<db::Value> keyBound;
        for (const auto& column : shape_.key) {
            if (!row.contains(column) || row[column].is_null()) throw SeedError("falta a chave '" + column + "'");
            keyValues.push_back(row[column]);
            keyBound.push_back(boundValue(row[column]));
        }
        const std::string rowKey = keyValues.dump();
        const std::string hash = contentHash(row);
        const auto previous = database_.query("SELECT content_hash FROM seed_rows WHERE table_name = ? AND row_key = ?",
                                              {file_.table, rowKey});
        if (!previous.empty() && std::get<std::string>(previous.front().front()) == hash) {
            ++report_.unchanged;
            return;
        }
        const bool existed = !database_.query(existsSql(file_.table, shape_), keyBound).empty();
        database_.execute(upsertSql(file_.table, shape_, columns), values);
        const auto changed = std::get<std::int64_t>(database_.query("SELECT changes()").front().front());
        // Nothing written although the key exists: the row is a clinic's own and stays as it is.
        if (changed == 0 && shape_.hasClinic) {
            ++report_.skipped;
            return;
        }
        ++(changed == 0 ? report_.unchanged : existed ? report_.updated : report_.inserted);
        database_.execute(
            "INSERT INTO seed_rows (table_name, row_key, content_hash) VALUES (?, ?, ?) "
            "ON CONFLICT (table_name, row_key) DO UPDATE SET content_hash = excluded.content_hash, "
            "loaded_at = strftime('%Y-%m-%dT%H:%M:%fZ','now')",
            {file_.table, rowKey, hash});
    }

    db::Database& database_;
    const SeedFile& file_;
    const std::string fileName_;
    SeedReport& report_;
    const TableShape shape_;
};

}  // namespace

SeedReport loadSeedData(db::Database& database, const std::filesystem::path& directory) {
    SeedReport report;
    const auto files = seedFiles(directory);
    if (files.empty()) return report;
    db::Transaction transaction(database);
    for (const auto& file : files) {
        FileLoader(database, file, report).load();
        ++report.files;
    }
    transaction.commit();
    return report;
}

}  // namespace pradelo::server::seed
