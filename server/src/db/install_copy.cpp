#include "db/install_copy.hpp"

#include <map>
#include <set>

#include "db/dialect.hpp"
#include "db/sql_text.hpp"

namespace pradelo::server::db {

namespace {

// The SQLite catalog of the source, read with its own words whatever the process's dialect.
std::vector<std::string> sourceTables(Database& from) {
    std::vector<std::string> names;
    for (const auto& row : from.records("SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid")) {
        names.push_back(row.text("name"));
    }
    return names;
}

std::vector<std::string> sourceColumns(Database& from, const std::string& table) {
    std::vector<std::string> columns;
    for (const auto& row : from.records("SELECT name FROM pragma_table_info(?) ORDER BY cid", {table})) columns.push_back(row.text("name"));
    return columns;
}

// Referenced tables before the tables that refer to them (a table referring to itself is fine).
std::vector<std::string> dependencyOrder(Database& from, const std::vector<std::string>& tables) {
    const std::set<std::string> copied(tables.begin(), tables.end());
    std::map<std::string, std::set<std::string>> needs;
    for (const auto& table : tables) {
        for (const auto& row : from.records("SELECT \"table\" AS target FROM pragma_foreign_key_list(?)", {table})) {
            if (row.text("target") != table) needs[table].insert(row.text("target"));
        }
    }
    std::vector<std::string> ordered;
    std::set<std::string> placed;
    while (ordered.size() < tables.size()) {
        bool progress = false;
        for (const auto& table : tables) {
            if (placed.contains(table)) continue;
            bool ready = true;
            for (const auto& needed : needs[table]) ready = ready && (placed.contains(needed) || !copied.contains(needed));
            if (!ready) continue;
            ordered.push_back(table);
            placed.insert(table);
            progress = true;
        }
        if (!progress) throw DatabaseError("as chaves estrangeiras do banco de origem formam um ciclo");
    }
    return ordered;
}

std::int64_t countOf(Database& database, const std::string& table) {
    const auto rows = database.query("SELECT count(*) FROM " + quotedName(table));
    return std::get<std::int64_t>(rows.front().front());
}

void copyTable(Database& from, Database& to, const std::string& table) {
    const auto columns = sourceColumns(from, table);
    std::string list = "rowid";
    for (const auto& column : columns) list += ", " + quotedName(column);
    const std::string insert = "INSERT INTO " + quotedName(table) + " (" + list + ") VALUES ";
    std::string marks = "(?";
    for (std::size_t i = 0; i < columns.size(); ++i) marks += ", ?";
    marks += ")";
    constexpr std::size_t perStatement = 200;
    std::string sql;
    std::vector<Value> values;
    std::size_t pending = 0;
    const auto flush = [&] {
        if (pending == 0) return;
        to.execute(insert + sql, values);
        sql.clear();
        values.clear();
        pending = 0;
    };
    for (auto& row : from.query("SELECT rowid, " + list.substr(7) + " FROM " + quotedName(table) + " ORDER BY rowid")) {
        sql += (pending ? ", " : "") + marks;
        for (auto& value : row) values.push_back(std::move(value));
        if (++pending == perStatement) flush();
    }
    flush();
    // New rows continue after the copied keys.
    to.query("SELECT setval(pg_get_serial_sequence(?, 'rowid'), GREATEST(COALESCE(max(rowid), 0), 1), max(rowid) IS NOT NULL) FROM " +
                 quotedName(table),
             {table});
}

}  // namespace

std::vector<CopiedTable> copyInstall(Database& from, Database& to) {
    if (from.kind() != Kind::sqlite || to.kind() != Kind::postgres) throw DatabaseError("a cópia vai de um banco SQLite para um PostgreSQL");
    for (const char* table : {"auth_users", "clinics"}) {
        if (countOf(to, table) > 0) {
            throw DatabaseError(std::string("o banco de destino já tem dados (tabela ") + table + "): escolha um banco novo e vazio");
        }
    }
    std::vector<std::string> tables;
    for (const auto& table : sourceTables(from)) {
        if (table != "schema_migrations") tables.push_back(table);
    }
    const auto ordered = dependencyOrder(from, tables);
    std::vector<CopiedTable> copied;
    Transaction transaction(to);
    // The target's own rows of these tables (written by its start-up) give way to the source's.
    for (auto table = ordered.rbegin(); table != ordered.rend(); ++table) to.execute("DELETE FROM " + quotedName(*table));
    for (const auto& table : ordered) {
        try {
            copyTable(from, to, table);
        } catch (const DatabaseError& error) {
            throw DatabaseError("a cópia falhou na tabela " + table + " (nada foi gravado no destino): " + error.what());
        }
    }
    for (const auto& table : ordered) {
        const auto source = countOf(from, table);
        const auto target = countOf(to, table);
        if (source != target) {
            throw DatabaseError("a tabela " + table + " tem " + std::to_string(source) + " linha(s) na origem e " + std::to_string(target) +
                                " no destino (nada foi gravado)");
        }
        copied.push_back({table, target});
    }
    transaction.commit();
    return copied;
}

}  // namespace pradelo::server::db
