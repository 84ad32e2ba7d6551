#include "operator_commands.hpp"

#include <cstdlib>
#include <iostream>

#include "data_dir.hpp"
#include "db/database.hpp"
#include "db/migrations.hpp"
#include "settings.hpp"

namespace pradelo::server {

namespace {

constexpr const char* usage =
    "uso: pradelo-server food-editor|platform-admin add|remove <e-mail> [--data-dir <pasta>]\n";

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
    db::Database database((settings.dataDir / "pradelo.db").string());
    db::runMigrations(database, db::embeddedMigrations());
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

}  // namespace

std::optional<int> runOperatorCommand(const std::vector<std::string>& arguments) {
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
