#pragma once
// One libpq connection. Statements use the program's `?` marks (turned into $1, $2 …) with the
// values sent apart from the text, as with SQLite. Errors come back in the words the SQLite
// engine uses ("UNIQUE constraint failed: t.a"), so one mapping gives clients the same codes.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "db/record.hpp"

struct pg_conn;

namespace pradelo::server::db {

// "… ? …" → "… $1 …", leaving quoted texts, quoted names and comments alone.
std::string numberedPlaceholders(std::string_view sql);

class PostgresConnection {
public:
    explicit PostgresConnection(std::string url);
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;
    ~PostgresConnection();

    struct Result {
        std::shared_ptr<const std::vector<std::string>> names;
        std::vector<Row> rows;
    };
    // A lost connection is opened again (once) when no transaction was open on it.
    Result run(std::string_view sql, const std::vector<Value>& parameters);
    // Several statements without values (the program's own schema files and commands).
    void executeScript(const std::string& script);
    bool inTransaction() const;

private:
    void open();
    void reopenIfLost();

    std::string url_;
    pg_conn* connection_ = nullptr;
    // Statements kept prepared on the connection, by text (parsed and planned once), with the
    // parameters whose type the database cannot infer ("? IS NULL"), sent as text.
    struct Kept {
        std::string name;
        bool prepared = false;
        std::vector<bool> asText;
    };
    std::unordered_map<std::string, Kept> kept_;
    std::uint64_t nextName_ = 0;
};

}  // namespace pradelo::server::db
