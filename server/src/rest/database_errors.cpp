/*
 * Turns a failed database statement into the ApiError the client receives, recognizing the failure
 * by its exception type first and by SQLite's message text after that. restErrorFrom settles on a
 * table name, then tests one marker after another and returns at the first that fits, so the order
 * of the tests decides the answer. Constraint failures have their column list cut up by columnsOf
 * and put together again by joined into a constraint name in PostgreSQL's style. A failure that no
 * test recognizes ends as a plain internal error.
 */
#include "rest/database_errors.hpp"

#include <optional>
#include <string_view>
#include <vector>

namespace pradelo::server::rest {

namespace {

// "t.a, t.b" → {"a", "b"}
std::vector<std::string> columnsOf(std::string_view list) {
    // An empty list gives an empty vector. Only the text after the last dot of an item is kept, so
    // an item without a dot stays whole.
    std::vector<std::string> columns;
    while (!list.empty()) {
        const auto comma = list.find(", ");
        std::string_view item = list.substr(0, comma);
        if (const auto dot = item.rfind('.'); dot != std::string_view::npos) item.remove_prefix(dot + 1);
        columns.emplace_back(item);
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 2);
    }
    return columns;
}

std::string joined(const std::vector<std::string>& items, std::string_view separator) {
    std::string out;
    for (const auto& item : items) out += (out.empty() ? "" : std::string(separator)) + item;
    return out;
}

}  // namespace

ApiError restErrorFrom(const db::DatabaseError& error, const Table* table) {
    // The kinds known by exception type go first, since their answers need neither a table name
    // nor the message text. The pointer form of dynamic_cast gives null on another type instead of
    // throwing.
    if (dynamic_cast<const db::BusyError*>(&error)) return http::databaseBusy();
    if (const auto* storage = dynamic_cast<const db::StorageError*>(&error)) return http::storageRefused(*storage);
    const std::string_view message = error.what();
    // Without a table, SQLite's own text names it: "… failed: patients.name".
    const auto named = [&] {
        // For "UNIQUE constraint failed: patients.name" the last ": " marks where the table starts
        // and the next dot where it ends, which gives "patients". If either mark is absent the
        // name becomes "?".
        const auto colon = message.rfind(": ");
        const auto dot = message.find('.', colon == std::string_view::npos ? 0 : colon);
        if (colon == std::string_view::npos || dot == std::string_view::npos) return std::string("?");
        return std::string(message.substr(colon + 2, dot - colon - 2));
    };
    const std::string tableName = table ? table->name : named();
    if (db::isTimeLimit(error)) {
        return ApiError(http::Status::internal_server_error, "57014", "canceling statement due to statement timeout",
                         "A consulta demorou demais e foi interrompida: peça menos linhas ou menos tabelas ligadas.");
    }
    if (db::isTooLarge(error)) {
        return ApiError(http::Status::bad_request, "54000", "the answer is larger than the server sends at once",
                         "A resposta passaria de " + std::to_string(db::Database::maxValueBytes / (1024 * 1024)) +
                             " MB: peça menos linhas (limit) ou menos colunas e tabelas ligadas (select).");
    }
    const std::string_view text = error.what();
    const auto after = [&](std::string_view marker) -> std::optional<std::string_view> {
        const auto at = text.find(marker);
        if (at == std::string_view::npos) return std::nullopt;
        return text.substr(at + marker.size());
    };
    if (const auto columns = after("UNIQUE constraint failed: ")) {
        const auto names = columnsOf(*columns);
        // The comparison with the primary key depends on column order as well as names. A clash on
        // (clinic_id, name) in patients gives "patients_clinic_id_name_key", one on its primary
        // key "patients_pkey".
        const std::string constraint =
            table && names == table->primaryKey ? tableName + "_pkey" : tableName + "_" + joined(names, "_") + "_key";
        return ApiError(http::Status::conflict, "23505",
                         "duplicate key value violates unique constraint \"" + constraint + "\"",
                         "Key (" + joined(names, ", ") + ") already exists.");
    }
    if (after("FOREIGN KEY constraint failed")) {
        return ApiError(http::Status::conflict, "23503",
                         "insert, update or delete on table \"" + tableName + "\" violates a foreign key constraint",
                         "A referenced row is missing or another row still refers to this one.");
    }
    if (const auto name = after("CHECK constraint failed: ")) {
        return ApiError(http::Status::bad_request, "23514",
                         "new row for relation \"" + tableName + "\" violates check constraint \"" + std::string(*name) +
                             "\"");
    }
    if (const auto columns = after("NOT NULL constraint failed: ")) {
        const auto names = columnsOf(*columns);
        // Only the first column is named, and the guard keeps front() from being called on an
        // empty list.
        return ApiError(http::Status::bad_request, "23502",
                         "null value in column \"" + (names.empty() ? std::string() : names.front()) +
                             "\" of relation \"" + tableName + "\" violates not-null constraint");
    }
    if (after("ON CONFLICT clause does not match")) {
        return ApiError(http::Status::bad_request, "42P10",
                         "there is no unique or exclusion constraint matching the on_conflict columns");
    }
    if (after("malformed JSON") || after("datatype mismatch") || after("JSON path")) {
        return ApiError(http::Status::bad_request, "22P02", "invalid input syntax", std::string(text));
    }
    // The last resort keeps SQLite's message out of the answer, unlike the syntax case above,
    // which passes it on as details.
    return ApiError(http::Status::internal_server_error, "XX000", "Erro interno ao acessar o banco de dados.");
}

}  // namespace pradelo::server::rest
