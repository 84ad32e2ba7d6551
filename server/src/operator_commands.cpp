#include "operator_commands.hpp"

#include <cstdlib>
#include <fstream>
#include <iostream>

#include "data_dir.hpp"
#include "db/database.hpp"
#include "db/install_copy.hpp"
#include "db/location.hpp"
#include "db/migrations.hpp"
#include "db/shared_secret.hpp"
#include "settings.hpp"

namespace pradelo::server {

namespace {

constexpr const char* usage =
    "uso: pradelo-server food-editor|platform-admin add|remove <e-mail> [--data-dir <pasta>] [--database <sqlite:… | postgres://…>]\n";

// The lists the operator keeps: who edits the base foods, who administers the platform.
struct Role {
    const char* command;
    const char* insert;  // binds the user id twice
    const char* remove;
    const char* added;
    const char* removed;
};
constexpr Role roles[] = {
    {"food-editor", "INSERT INTO food_editors (user_id) SELECT ? WHERE NOT EXISTS (SELECT 1 FROM food_editors WHERE user_id = ?)",
     "DELETE FROM food_editors WHERE user_id = ?", " edita os alimentos da base.\n", " não edita mais os alimentos da base.\n"},
    {"platform-admin",
     "INSERT INTO platform_admins (user_id) SELECT ? WHERE NOT EXISTS (SELECT 1 FROM platform_admins WHERE user_id = ?)",
     "DELETE FROM platform_admins WHERE user_id = ?", " administra a plataforma.\n", " não administra mais a plataforma.\n"},
};

const Role* findRole(const std::string& command) {
    for (const auto& role : roles) {
        if (command == role.command) return &role;
    }
    return nullptr;
}

std::string lowerCase(std::string text) {
    for (auto& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

int setRole(const Role& role, const std::string& action, const std::string& email, const Settings& settings) {
    prepareDataDir(settings.dataDir);
    db::Database database(settings.database, db::sqliteFile(settings.database, settings.dataDir));
    db::runMigrations(database, db::embeddedMigrations(database.kind()));
    const auto users = database.records("SELECT id FROM auth_users WHERE email = ?", {lowerCase(email)});
    if (users.empty()) {
        std::cerr << "pradelo-server: nenhuma conta com o e-mail " << email << ".\n";
        return 1;
    }
    const std::string userId = users.front().text("id");
    if (action == "add") {
        database.execute(role.insert, {userId, userId});
        std::cout << email << role.added;
    } else {
        database.execute(role.remove, {userId});
        std::cout << email << role.removed;
    }
    return 0;
}

constexpr const char* migrateUsage = "uso: pradelo-server migrate-data --from sqlite:ARQUIVO --to postgres://usuário:senha@host:porta/banco\n";

// --name=value or --name value
std::optional<std::string> option(const std::vector<std::string>& arguments, const std::string& name) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == name && i + 1 < arguments.size()) return arguments[i + 1];
        if (arguments[i].starts_with(name + "=")) return arguments[i].substr(name.size() + 1);
    }
    return std::nullopt;
}

int migrateData(const std::vector<std::string>& arguments) {
    const auto from = db::parseLocation(option(arguments, "--from").value_or(""));
    const auto to = db::parseLocation(option(arguments, "--to").value_or(""));
    if (!from || !to || from->kind != db::Kind::sqlite || from->sqlitePath.empty() || to->kind != db::Kind::postgres) {
        std::cerr << migrateUsage;
        return 2;
    }
    if (!std::filesystem::exists(from->sqlitePath)) {
        std::cerr << "pradelo-server: o arquivo " << from->sqlitePath << " não existe\n";
        return 1;
    }
    db::Database source(from->sqlitePath);
    db::runMigrations(source, db::embeddedMigrations());
    db::Database target(*to, {});
    db::runMigrations(target, db::embeddedPostgresMigrations());
    const auto copied = db::copyInstall(source, target);
    std::int64_t rows = 0;
    for (const auto& table : copied) {
        std::cout << table.name << ": " << table.rows << "\n";
        rows += table.rows;
    }
    // The install's secrets lie beside its database file; in the database they serve every process.
    const auto folder = std::filesystem::path(from->sqlitePath).parent_path();
    for (const char* name : {"jwt_secret", "web_device_code_key", "storage_signing_key"}) {
        std::ifstream file(folder / name, std::ios::binary);
        if (!file) continue;
        std::string secret((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        while (!secret.empty() && (secret.back() == '\n' || secret.back() == '\r')) secret.pop_back();
        if (secret.size() >= 32) db::sharedSecret(target, name, [&] { return secret; });
    }
    std::cout << copied.size() << " tabela(s), " << rows << " linha(s) copiadas para " << db::shownLocation(*to)
              << "; os arquivos ficam em " << (folder / "storage").string() << "\n";
    return 0;
}

}  // namespace

std::optional<int> runOperatorCommand(const std::vector<std::string>& arguments) {
    if (!arguments.empty() && arguments.front() == "migrate-data") {
        try {
            return migrateData(arguments);
        } catch (const std::exception& error) {
            std::cerr << "pradelo-server: " << error.what() << "\n";
            return 1;
        }
    }
    const Role* role = arguments.empty() ? nullptr : findRole(arguments.front());
    if (!role) return std::nullopt;
    if (arguments.size() < 3 || (arguments[1] != "add" && arguments[1] != "remove")) {
        std::cerr << usage;
        return 2;
    }
    const std::vector<std::string> rest(arguments.begin() + 3, arguments.end());
    const auto parsed = parseSettings(rest, [](const std::string& name) -> std::optional<std::string> {
        const char* value = std::getenv(name.c_str());
        return value ? std::optional<std::string>(value) : std::nullopt;
    });
    if (!parsed.settings) {
        std::cerr << "pradelo-server: " << parsed.error << "\n" << usage;
        return 2;
    }
    try {
        return setRole(*role, arguments[1], arguments[2], *parsed.settings);
    } catch (const std::exception& error) {
        std::cerr << "pradelo-server: " << error.what() << "\n";
        return 1;
    }
}

}  // namespace pradelo::server
