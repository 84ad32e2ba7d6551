#include "db/postgres.hpp"

#include <charconv>
#include <cstdlib>
#include <cstring>

#include <libpq-fe.h>

#include "db/database.hpp"

namespace pradelo::server::db {

namespace {

// Type numbers of the PostgreSQL catalog (pg_type.oid) the rows are read by.
constexpr Oid boolType = 16, int8Type = 20, int2Type = 21, int4Type = 23, textType = 25, float4Type = 700,
              float8Type = 701, numericType = 1700;

std::string field(const PGresult* result, int code) {
    const char* value = PQresultErrorField(result, code);
    return value ? value : "";
}

// "Key (a, b)=(1, 2) already exists." → "t.a, t.b"
std::string keyColumns(const std::string& detail, const std::string& table) {
    const auto open = detail.find("Key (");
    const auto close = detail.find(")=", open);
    if (open == std::string::npos || close == std::string::npos) return table + ".?";
    const std::string list = detail.substr(open + 5, close - open - 5);
    std::string out;
    std::size_t start = 0;
    while (start <= list.size()) {
        const auto comma = list.find(", ", start);
        std::string column = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (column.size() >= 2 && column.front() == '"') column = column.substr(1, column.size() - 2);
        out += (out.empty() ? "" : ", ") + table + "." + column;
        if (comma == std::string::npos) break;
        start = comma + 2;
    }
    return out;
}

[[noreturn]] void fail(const PGresult* result, pg_conn* connection) {
    const std::string state = result ? field(result, PG_DIAG_SQLSTATE) : "";
    std::string message = result ? field(result, PG_DIAG_MESSAGE_PRIMARY) : "";
    if (message.empty()) message = connection ? PQerrorMessage(connection) : "sem conexão";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    const std::string table = result ? field(result, PG_DIAG_TABLE_NAME) : "";
    const std::string prefix = "erro ao executar consulta: ";
    if (state == "23505") throw DatabaseError(prefix + "UNIQUE constraint failed: " + keyColumns(field(result, PG_DIAG_MESSAGE_DETAIL), table));
    if (state == "23503") throw DatabaseError(prefix + "FOREIGN KEY constraint failed");
    if (state == "23514") throw DatabaseError(prefix + "CHECK constraint failed: " + field(result, PG_DIAG_CONSTRAINT_NAME));
    if (state == "23502") throw DatabaseError(prefix + "NOT NULL constraint failed: " + table + "." + field(result, PG_DIAG_COLUMN_NAME));
    if (state == "57014") throw DatabaseError(prefix + "interrupted");
    if (state == "40001" || state == "40P01" || state == "55P03") throw BusyError(prefix + message);
    throw DatabaseError(prefix + message + (state.empty() ? "" : " (" + state + ")"));
}

Value cell(const PGresult* result, int row, int column) {
    if (PQgetisnull(result, row, column)) return nullptr;
    const char* text = PQgetvalue(result, row, column);
    const auto length = static_cast<std::size_t>(PQgetlength(result, row, column));
    switch (PQftype(result, column)) {
        case boolType: return static_cast<std::int64_t>(text[0] == 't' ? 1 : 0);
        case int2Type:
        case int4Type:
        case int8Type: {
            std::int64_t number = 0;
            std::from_chars(text, text + length, number);
            return number;
        }
        case numericType: {
            // Whole numbers as integers (sums of integer columns are numeric here), as SQLite keeps them.
            std::int64_t number = 0;
            const auto [end, error] = std::from_chars(text, text + length, number);
            if (error == std::errc() && end == text + length) return number;
            return std::strtod(text, nullptr);
        }
        case float4Type:
        case float8Type: return std::strtod(text, nullptr);
        default: return std::string(text, length);
    }
}

// Numbers as text the database reads back exactly (shortest form that round-trips).
std::string parameterText(const Value& value) {
    if (const auto* integer = std::get_if<std::int64_t>(&value)) return std::to_string(*integer);
    if (const auto* real = std::get_if<double>(&value)) {
        char buffer[32];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, *real).ptr;
        return std::string(buffer, end);
    }
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    return {};
}

// "could not determine data type of parameter $3" → 2
int undeterminedParameter(const PGresult* result) {
    if (!result || field(result, PG_DIAG_SQLSTATE) != "42P18") return -1;
    const std::string message = field(result, PG_DIAG_MESSAGE_PRIMARY);
    const auto dollar = message.rfind('$');
    if (dollar == std::string::npos) return -1;
    return std::atoi(message.c_str() + dollar + 1) - 1;
}

struct ResultHolder {
    PGresult* result;
    ~ResultHolder() { PQclear(result); }
};

}  // namespace

std::string numberedPlaceholders(std::string_view sql) {
    std::string out;
    out.reserve(sql.size() + 16);
    int number = 0;
    for (std::size_t i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        if (c == '\'' || c == '"') {
            const auto end = sql.find(c, i + 1);
            const auto stop = end == std::string_view::npos ? sql.size() : end + 1;
            out += sql.substr(i, stop - i);
            i = stop - 1;
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            const auto end = sql.find('\n', i);
            const auto stop = end == std::string_view::npos ? sql.size() : end;
            out += sql.substr(i, stop - i);
            i = stop - 1;
        } else if (c == '?') {
            out += '$' + std::to_string(++number);
        } else {
            out += c;
        }
    }
    return out;
}

PostgresConnection::PostgresConnection(std::string url) : url_(std::move(url)) { open(); }

PostgresConnection::~PostgresConnection() { PQfinish(connection_); }

void PostgresConnection::open() {
    PQfinish(connection_);
    kept_.clear();  // a new connection holds no prepared statements
    connection_ = PQconnectdb(url_.c_str());
    if (PQstatus(connection_) != CONNECTION_OK) {
        std::string message = PQerrorMessage(connection_);
        while (!message.empty() && message.back() == '\n') message.pop_back();
        PQfinish(connection_);
        connection_ = nullptr;
        throw DatabaseError("não foi possível conectar ao PostgreSQL: " + message);
    }
    // Quiet notices (IF NOT EXISTS …); UTC and the client encoding fixed whatever the server's defaults.
    PQsetNoticeProcessor(connection_, [](void*, const char*) {}, nullptr);
    ResultHolder settings{PQexec(connection_, "SET client_encoding = 'UTF8'; SET TIME ZONE 'UTC'; SET extra_float_digits = 1")};
    if (PQresultStatus(settings.result) != PGRES_COMMAND_OK) fail(settings.result, connection_);
}

void PostgresConnection::reopenIfLost() {
    if (!connection_ || PQstatus(connection_) == CONNECTION_BAD) open();
}

bool PostgresConnection::inTransaction() const {
    return connection_ && PQtransactionStatus(connection_) != PQTRANS_IDLE;
}

PostgresConnection::Result PostgresConnection::run(std::string_view sql, const std::vector<Value>& parameters) {
    reopenIfLost();
    const std::string text = numberedPlaceholders(sql);
    std::vector<std::string> texts;
    texts.reserve(parameters.size());
    std::vector<const char*> values;
    for (const auto& parameter : parameters) {
        texts.push_back(parameterText(parameter));
        values.push_back(std::holds_alternative<std::nullptr_t>(parameter) ? nullptr : texts.back().c_str());
    }
    // Values go as untyped text: the statement gives each its type, as SQLite's columns do.
    // Statement texts vary with each request's filters: past a bound they run unprepared.
    constexpr std::size_t keptLimit = 512;
    Kept unkept;
    const bool keep = kept_.size() < keptLimit || kept_.contains(text);
    Kept* entry = keep ? &kept_[text] : &unkept;
    if (entry->name.empty() && keep) entry->name = "s" + std::to_string(++nextName_);
    entry->asText.resize(parameters.size());
    const bool wasInTransaction = inTransaction();
    for (int attempt = 0;; ++attempt) {
        std::vector<Oid> types(parameters.size(), 0);
        for (std::size_t i = 0; i < types.size(); ++i) types[i] = entry->asText[i] ? textType : 0;
        const int count = static_cast<int>(values.size());
        ResultHolder holder{nullptr};
        if (keep && !entry->prepared) {
            holder.result = PQprepare(connection_, entry->name.c_str(), text.c_str(), count, types.data());
            if (PQresultStatus(holder.result) == PGRES_COMMAND_OK) {
                entry->prepared = true;
                PQclear(holder.result);
                holder.result = nullptr;
            }
        }
        if (!holder.result) {
            holder.result = keep ? PQexecPrepared(connection_, entry->name.c_str(), count, values.data(), nullptr, nullptr, 0)
                                 : PQexecParams(connection_, text.c_str(), count, types.data(), values.data(), nullptr, nullptr, 0);
        }
        const auto status = PQresultStatus(holder.result);
        if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK) {
            Result result;
            std::vector<std::string> names;
            const int columns = PQnfields(holder.result);
            for (int column = 0; column < columns; ++column) names.emplace_back(PQfname(holder.result, column));
            result.names = std::make_shared<const std::vector<std::string>>(std::move(names));
            const int rows = PQntuples(holder.result);
            // The same bound SQLite's length limit sets: an answer built past it is refused.
            for (int row = 0; row < rows; ++row) {
                for (int column = 0; column < columns; ++column) {
                    if (PQgetlength(holder.result, row, column) > Database::maxValueBytes) {
                        throw DatabaseError("erro ao executar consulta: string or blob too big");
                    }
                }
            }
            result.rows.reserve(static_cast<std::size_t>(rows));
            for (int row = 0; row < rows; ++row) {
                Row values(static_cast<std::size_t>(columns));
                for (int column = 0; column < columns; ++column) values[static_cast<std::size_t>(column)] = cell(holder.result, row, column);
                result.rows.push_back(std::move(values));
            }
            return result;
        }
        const int undetermined = undeterminedParameter(holder.result);
        auto& asText = entry->asText;
        if (undetermined >= 0 && undetermined < static_cast<int>(asText.size()) && !asText[static_cast<std::size_t>(undetermined)]) {
            asText[static_cast<std::size_t>(undetermined)] = true;
            continue;
        }
        if (PQstatus(connection_) == CONNECTION_BAD && !wasInTransaction && attempt == 0) {
            open();
            entry = keep ? &kept_[text] : &unkept;
            if (entry->name.empty() && keep) entry->name = "s" + std::to_string(++nextName_);
            entry->asText.resize(parameters.size());
            continue;
        }
        if (PQstatus(connection_) == CONNECTION_BAD) throw DatabaseError("conexão com o PostgreSQL perdida no meio de uma transação");
        fail(holder.result, connection_);
    }
}

void PostgresConnection::executeScript(const std::string& script) {
    if (!inTransaction()) reopenIfLost();
    ResultHolder holder{PQexec(connection_, script.c_str())};
    const auto status = PQresultStatus(holder.result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_EMPTY_QUERY) fail(holder.result, connection_);
}

}  // namespace pradelo::server::db
