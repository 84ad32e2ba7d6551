#pragma once
// One libpq connection. Statements use the program's `?` marks (turned into $1, $2 …) with the
// values sent apart from the text, as with SQLite. Errors come back in the words the SQLite
// engine uses ("UNIQUE constraint failed: t.a"), so one mapping gives clients the same codes.
#include <chrono>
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
    // Parameters whose type the database cannot infer from the statement ("? IS NULL"): sent as
    // text from then on, per statement text.
    std::unordered_map<std::string, std::vector<bool>> textParameters_;
};

}  // namespace pradelo::server::db
