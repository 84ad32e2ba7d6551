/*
 * Applies numbered JSON Lines files to the database, one row per line. For each file a FileLoader
 * reads the table's shape, then passes each non-blank line to loadRow, which weighs three versions
 * of the row: the new line, the copy of the last shipment in seed_rows, and the row now stored.
 * From these it inserts, updates single columns or leaves the row alone, and counts the outcome in
 * a SeedReport shared by all files. One transaction spans the whole run, so an exception from any
 * line ends it before the commit.
 */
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

#include "db/clock.hpp"
#include "db/dialect.hpp"

namespace pradelo::server::seed {

namespace {

using nlohmann::json;

// `table` is the part of the file name that passed tableOfFileName, so it holds only lowercase
// letters, digits and underscores.
struct SeedFile {
    std::filesystem::path path;
    std::string table;
};

// `columns` doubles as the list of names a line may use, since those names are joined into SQL
// text. After tableShape returns, `key` is not empty.
struct TableShape {
    std::set<std::string> columns;
    std::vector<std::string> key;  // primary key columns, in key order
    bool hasClinic = false;
    bool hasUpdatedAt = false;
    bool hasUpdatedBy = false;
};

// Tables no shipped file may write: accounts (no built-in login) and the bookkeeping itself.
bool reservedTable(const std::string& table) {
    // Searching from position 0 makes rfind a prefix test: `auth_users` is reserved, `my_auth_x`
    // is not.
    return table.rfind("auth_", 0) == 0 || db::dialect::isEngineTable(table) || table == "seed_rows" || table == "schema_migrations";
}

// "NNN_table.jsonl" names the table; anything else in the folder is not a seed file.
std::optional<std::string> tableOfFileName(const std::string& fileName) {
    const std::string suffix = ".jsonl";
    // The 4 covers three digits and the underscore. "010_breeds.jsonl" has 16 characters, more
    // than 10, and gives "breeds"; "010_.jsonl" has exactly 10 and is no seed file. The length is
    // tested first, which keeps the read of fileName[3] in range.
    if (fileName.size() <= 4 + suffix.size() || !fileName.ends_with(suffix) || fileName[3] != '_') return std::nullopt;
    if (!std::all_of(fileName.begin(), fileName.begin() + 3, [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    std::string table = fileName.substr(4, fileName.size() - 4 - suffix.size());
    // A name such as "010_Breeds.jsonl" fails here and is passed over without an error.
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
    // The directory iterator gives no fixed order. Names compare as text, so 010 loads before 020,
    // and a file whose rows others depend on needs the lower number.
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.path.filename() < b.path.filename(); });
    return files;
}

// Does not double quotes inside the name, so it may only be given names already checked: the table
// from the file name and columns found in the TableShape.
std::string quoted(const std::string& identifier) { return '"' + identifier + '"'; }

// Runs when a FileLoader is built, so a wrong table fails before the first line is read. A table
// without a primary key is refused because rows are found and remembered by key.
TableShape tableShape(db::Database& database, const std::string& table, const std::string& file) {
    if (reservedTable(table) || !db::dialect::tableExists(database, table)) {
        throw SeedError("dados de referência: o arquivo " + file + " aponta a tabela '" + table + "', que não existe ou não recebe dados de referência");
    }
    TableShape shape;
    std::vector<std::pair<std::int64_t, std::string>> keyParts;
    for (const auto& row : database.records(db::dialect::tableColumnsQuery(), {table})) {
        const std::string column = row.text("name");
        shape.columns.insert(column);
        // Columns outside the key have position 0. Sorting by position gives key order and not
        // column order: with `a` at 2 and `b` at 1 the key is b, a. The row key text kept in
        // seed_rows depends on this order.
        if (const auto position = row.integer("key_position").value_or(0); position > 0) keyParts.emplace_back(position, column);
    }
    std::sort(keyParts.begin(), keyParts.end());
    for (const auto& part : keyParts) shape.key.push_back(part.second);
    shape.hasClinic = shape.columns.count("clinic_id") > 0;
    shape.hasUpdatedAt = shape.columns.count("updated_at") > 0;
    shape.hasUpdatedBy = shape.columns.count("updated_by") > 0;
    if (shape.key.empty()) throw SeedError("dados de referência: a tabela '" + table + "' não tem chave primária");
    return shape;
}

// New values, keys and the remembered shipment all pass through here, so sameValue compares like
// with like. True becomes 1, and the list ["a"] becomes the text `["a"]`.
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
    // Hashing the parsed row and not the raw line means that moving columns or spaces in a file
    // does not count as a change.
    std::uint64_t hash = 1469598103934665603ULL;
    // The byte must be unsigned: a signed char above 127 would be sign-extended in the XOR and
    // give another hash on another platform.
    for (const unsigned char c : row.dump()) {
        hash ^= c;
        hash *= 1099511628211ULL;
    }
    static const char digits[] = "0123456789abcdef";
    std::string text(16, '0');
    // Fills from the right, lowest four bits first, and keeps leading zeros, so the text is 16
    // characters long for any hash; 0x2a ends in "2a" after fourteen zeros.
    for (int i = 15; i >= 0; --i, hash >>= 4) text[static_cast<std::size_t>(i)] = digits[hash & 0xf];
    return text;
}

// Numbers compare by value: SQLite keeps 2.0 in a NUMERIC column as the integer 2.
bool sameValue(const db::Value& a, const db::Value& b) {
    const auto number = [](const db::Value& value) -> std::optional<double> {
        if (const auto* i = std::get_if<std::int64_t>(&value)) return static_cast<double>(*i);
        if (const auto* d = std::get_if<double>(&value)) return *d;
        return std::nullopt;
    };
    const auto x = number(a);
    const auto y = number(b);
    // Integer 2 equals 2.0 here. Other pairs need the same type as well, so the text "2" differs
    // from the number 2, while two nulls are equal.
    if (x && y) return *x == *y;
    return a == b;
}

// Gives a stored value the JSON form used for shipped ones, so both sides of a conflict read
// alike.
json valueJson(const db::Value& value) {
    if (const auto* i = std::get_if<std::int64_t>(&value)) return *i;
    if (const auto* d = std::get_if<double>(&value)) return *d;
    if (const auto* t = std::get_if<std::string>(&value)) return *t;
    return nullptr;
}

// One placeholder per key column; the values must be bound in the same key order.
std::string keyCondition(const TableShape& shape) {
    std::string sql;
    for (std::size_t i = 0; i < shape.key.size(); ++i) sql += (i ? " AND " : "") + quoted(shape.key[i]) + " = ?";
    return sql;
}

// Loads one file. It keeps references to the database, the file entry and the report, so all three
// must outlive it.
class FileLoader {
public:
    FileLoader(db::Database& database, const SeedFile& file, SeedReport& report)
        : database_(database), file_(file), fileName_(file.path.filename().string()), report_(report),
          shape_(tableShape(database, file.table, fileName_)) {}

    void load() {
        std::ifstream input(file_.path);
        if (!input) throw SeedError("dados de referência: não foi possível ler " + fileName_);
        std::string line;
        // The number also advances over blank lines, so an error names the line as an editor shows
        // it.
        for (int number = 1; std::getline(input, line); ++number) {
            if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
            // Whatever goes wrong in a row leaves as a SeedError with file and line. The throw
            // from one handler is not caught by the handlers beside it, so the message is wrapped
            // once.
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

    bool isKey(const std::string& column) const { return std::find(shape_.key.begin(), shape_.key.end(), column) != shape_.key.end(); }

    // The row as the database holds it now, column by column; nothing when it is absent.
    std::optional<std::map<std::string, db::Value>> currentRow(const std::vector<std::string>& columns, const std::vector<db::Value>& key) {
        std::vector<std::string> read = columns;
        // Both are read even when the line does not name them, because loadRow decides by them. If
        // the line names one too, it is read twice with the same value.
        if (shape_.hasClinic) read.push_back("clinic_id");
        if (shape_.hasUpdatedBy) read.push_back("updated_by");
        std::string list;
        for (const auto& column : read) list += (list.empty() ? "" : ", ") + quoted(column);
        const auto rows = database_.query("SELECT " + list + " FROM " + quoted(file_.table) + " WHERE " + keyCondition(shape_), key);
        if (rows.empty()) return std::nullopt;
        std::map<std::string, db::Value> row;
        for (std::size_t i = 0; i < read.size(); ++i) row[read[i]] = rows.front()[i];
        return row;
    }

    // Columns the line leaves out are not named, so they take the table's defaults.
    void insert(const std::vector<std::string>& columns, const std::vector<db::Value>& values) {
        std::string names;
        std::string marks;
        for (const auto& column : columns) {
            names += (names.empty() ? "" : ", ") + quoted(column);
            marks += marks.empty() ? "?" : ", ?";
        }
        database_.execute("INSERT INTO " + quoted(file_.table) + " (" + names + ") VALUES (" + marks + ")", values);
    }

    // `writes` must not be empty, or the SET list would start with a comma or hold nothing;
    // loadRow calls this only when there is something to write.
    void update(const std::vector<std::pair<std::string, db::Value>>& writes, const std::vector<db::Value>& key) {
        std::string assignments;
        std::vector<db::Value> values;
        for (const auto& [column, value] : writes) {
            assignments += (assignments.empty() ? "" : ", ") + quoted(column) + " = ?";
            values.push_back(value);
        }
        if (shape_.hasUpdatedAt) {
            assignments += ", \"updated_at\" = ?";
            values.push_back(db::nowText());
        }
        // Key values go last because the WHERE placeholders follow those of SET and updated_at.
        values.insert(values.end(), key.begin(), key.end());
        database_.execute("UPDATE " + quoted(file_.table) + " SET " + assignments + " WHERE " + keyCondition(shape_), values);
    }

    // Keeps one entry per table, row and column, so a later conflict on the same column replaces
    // the earlier one. Both values are stored as JSON text, with null as `null`.
    void conflict(const std::string& rowKey, const std::string& column, const json& shipped, const db::Value& kept) {
        database_.execute(
            "INSERT INTO seed_conflicts (table_name, row_key, column_name, shipped_value, kept_value, seen_at) "
            "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (table_name, row_key, column_name) DO UPDATE SET "
            "shipped_value = excluded.shipped_value, kept_value = excluded.kept_value, seen_at = excluded.seen_at",
            {file_.table, rowKey, column, shipped.dump(), valueJson(kept).dump(), db::nowText()});
        report_.conflicts.push_back(file_.table + " " + rowKey + ", coluna " + column + ": enviado " + shipped.dump() + ", mantido " +
                                    valueJson(kept).dump());
    }

    // Clears the entries of columns where row and shipment now agree. That happens only when a
    // changed line is merged, since an unchanged one returns before this point.
    void settleConflicts(const std::string& rowKey, const json& columns) {
        if (columns.empty()) return;
        db::SqlText sql;
        sql << "DELETE FROM seed_conflicts WHERE table_name = ";
        sql.bind(file_.table) << " AND row_key = ";
        sql.bind(rowKey) << " AND ";
        db::dialect::inJsonList(sql, "column_name", columns.dump());
        database_.execute(sql.text, sql.parameters);
    }

    // The stored copy is the base of the next merge, and the hash lets an unchanged line be
    // skipped. loaded_at is set only when an entry is replaced; a first entry leaves it to the
    // table.
    void remember(const std::string& rowKey, const std::string& hash, const json& row) {
        database_.execute(
            "INSERT INTO seed_rows (table_name, row_key, content_hash, shipped) VALUES (?, ?, ?, ?) "
            "ON CONFLICT (table_name, row_key) DO UPDATE SET content_hash = excluded.content_hash, shipped = excluded.shipped, "
            "loaded_at = ?",
            {file_.table, rowKey, hash, row.dump(), db::nowText()});
    }

    // Checks the whole line first, then compares hashes, then inserts or merges. Nothing is
    // written for a line that fails the checks.
    void loadRow(const std::string& line) {
        const json row = json::parse(line);
        if (!row.is_object()) throw SeedError("cada linha precisa ser um objeto JSON");
        std::vector<std::string> columns;
        std::vector<db::Value> values;
        for (const auto& [column, value] : row.items()) {
            // This test is also what allows the name to be joined into SQL text later.
            if (!shape_.columns.count(column)) throw SeedError("a tabela " + file_.table + " não tem a coluna '" + column + "'");
            columns.push_back(column);
            values.push_back(boundValue(value));
        }
        // An explicit null is accepted; any other value would make shipped data a clinic's own.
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
        // The key as a JSON list: columns `species` and `code` with "dog" and 7 give `["dog",7]`.
        // Types count, so "7" and 7 are two different row keys in seed_rows.
        const std::string rowKey = keyValues.dump();
        const std::string hash = contentHash(row);
        const auto previous = database_.query("SELECT content_hash, shipped FROM seed_rows WHERE table_name = ? AND row_key = ?",
                                              {file_.table, rowKey});
        const auto* previousText = previous.empty() ? nullptr : std::get_if<std::string>(&previous.front()[1]);
        // An equal hash ends the work without reading the row itself, so edits and deletions made
        // since the last load stay as they are.
        if (!previous.empty() && std::get<std::string>(previous.front().front()) == hash) {
            // Loaded before this version kept copies: the database got exactly this row then.
            if (!previousText) remember(rowKey, hash, row);
            ++report_.unchanged;
            return;
        }

        const auto current = currentRow(columns, keyBound);
        if (!current) {
            // Shipped before and no longer here: an editor deleted it, and it stays deleted.
            if (!previous.empty()) {
                // The new copy is remembered although no row exists, so the next run with the same
                // line stops at the hash test.
                ++report_.keptDeleted;
                remember(rowKey, hash, row);
                return;
            }
            insert(columns, values);
            ++report_.inserted;
            remember(rowKey, hash, row);
            return;
        }
        // A key already held by a clinic's own row is left alone.
        if (shape_.hasClinic && !std::holds_alternative<std::nullptr_t>(current->at("clinic_id"))) {
            // Nothing is remembered here, so the next run looks at the key again.
            ++report_.skipped;
            return;
        }

        // Three-way: a column changes only while it still holds what was shipped last time. Without
        // that copy (rows loaded by an older version), a row nobody edited (no updated_by) is the
        // shipment's own.
        const std::optional<json> shippedBefore = previousText ? std::optional<json>(json::parse(*previousText)) : std::nullopt;
        // Matters only when no earlier copy exists. A table without updated_by cannot show an
        // edit, so its rows count as never edited and take the shipped values.
        const bool neverEdited = !shape_.hasUpdatedBy || std::holds_alternative<std::nullptr_t>(current->at("updated_by"));
        std::vector<std::pair<std::string, db::Value>> writes;
        json agreed = json::array();  // columns where the row and the shipment agree: no conflict left
        // Walks only the columns in the line; a column dropped from the file keeps its stored
        // value.
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const auto& column = columns[i];
            // The key found the row and is not part of the merge.
            if (isKey(column)) continue;
            const db::Value& now = current->at(column);
            // Also covers an editor who had already entered the new value: nothing is written and
            // no conflict arises.
            if (sameValue(now, values[i])) {
                agreed.push_back(column);
                continue;
            }
            // A column shipped for the first time has null as its earlier value: it is filled
            // while the row still holds null, and kept when an editor has put something there.
            const bool hadBefore = shippedBefore && shippedBefore->contains(column);
            const db::Value before = hadBefore ? boundValue((*shippedBefore)[column]) : db::Value(nullptr);
            // Say 10 was shipped before and 12 is shipped now. A row holding 10 gets 12; a row
            // holding 11 was edited, keeps 11 and is a conflict. If 10 is shipped again because
            // only another column changed, 11 is kept without a conflict.
            const bool stillShipped = shippedBefore ? sameValue(now, before) : neverEdited;
            if (stillShipped) {
                writes.emplace_back(column, values[i]);
                continue;
            }
            // An edit: kept. It conflicts when this shipment brings a new value for the column too.
            if (!shippedBefore || !sameValue(before, values[i])) conflict(rowKey, column, row[column], now);
        }
        settleConflicts(rowKey, agreed);
        // A row whose edits were all kept also counts as unchanged, even when conflicts were
        // recorded for it.
        if (writes.empty()) {
            ++report_.unchanged;
        } else {
            update(writes, keyBound);
            ++report_.updated;
        }
        // Runs even when edits were kept: this shipment is the base from now on, so the same
        // conflict is not reported again on the next start.
        remember(rowKey, hash, row);
    }

    db::Database& database_;
    const SeedFile& file_;
    // Must stay declared before shape_: members are built in this order, and tableShape is given
    // fileName_ for its error messages.
    const std::string fileName_;
    SeedReport& report_;
    const TableShape shape_;
};

}  // namespace

SeedReport loadSeedData(db::Database& database, const std::filesystem::path& directory) {
    SeedReport report;
    const auto files = seedFiles(directory);
    // With no seed file no transaction is opened.
    if (files.empty()) return report;
    // Covers all files, so a failure in the last one also undoes the rows of the first; commit is
    // reached only when each file has loaded.
    db::Transaction transaction(database);
    for (const auto& file : files) {
        // A new loader per file reads the table's shape afresh, and the count below rises only
        // after the whole file went through.
        FileLoader(database, file, report).load();
        ++report.files;
    }
    transaction.commit();
    return report;
}

}  // namespace pradelo::server::seed
