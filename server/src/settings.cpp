#include "settings.hpp"

#include "db/time_zone.hpp"

#include <charconv>

namespace pradelo::server {

namespace {

struct Option {
    const char* flag;
    const char* variable;
    const char* help;
    std::string (*apply)(Settings&, const std::string&);  // answers an error text, empty when fine
};

std::string applyListen(Settings& settings, const std::string& value) {
    // host:port, with IPv6 hosts in brackets: [::1]:8080
    const auto colon = value.rfind(':');
    // The last colon splits host from port because an IPv6 host has colons of its own: [::1]:8080
    // gives host ::1 and port 8080. A text without a colon, or with nothing before it, is refused.
    if (colon == std::string::npos || colon == 0) return "endereço de escuta inválido (use host:porta): " + value;
    std::string host = value.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    const std::string portText = value.substr(colon + 1);
    unsigned port = 0;
    const auto [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    // from_chars must consume the whole text, so 80x fails, as do an empty port and a number too
    // large for unsigned. The 65535 check has to come before the narrowing cast below, where 65536
    // would wrap to 0. host is empty here for []:80.
    if (error != std::errc{} || end != portText.data() + portText.size() || port > 65535 || host.empty()) {
        return "endereço de escuta inválido (use host:porta): " + value;
    }
    settings.listenHost = host;
    settings.listenPort = static_cast<unsigned short>(port);
    return {};
}

std::string applyDataDir(Settings& settings, const std::string& value) {
    if (value.empty()) return "a pasta de dados não pode ser vazia";
    settings.dataDir = value;
    return {};
}

std::string applyClientDir(Settings& settings, const std::string& value) {
    if (value.empty()) return "a pasta do cliente não pode ser vazia";
    settings.clientDir = value;
    return {};
}

// 0 is accepted and keeps the meaning of the default. A negative number parses, since the type is
// signed, and is then stopped by the range check.
std::string applyThreads(Settings& settings, const std::string& value) {
    int threads = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), threads);
    if (error != std::errc{} || end != value.data() + value.size() || threads < 0 || threads > 256) {
        return "número de threads inválido: " + value;
    }
    settings.threads = threads;
    return {};
}

// Shared by the options counted in seconds. maximum is inclusive, so with 86400 the value 86400
// passes and 86401 fails. target is written only after the checks pass, and what opens the error
// text.
std::string applyPositive(int& target, const std::string& value, int maximum, const char* what) {
    int number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (error != std::errc{} || end != value.data() + value.size() || number < 1 || number > maximum) {
        return std::string(what) + " inválido: " + value;
    }
    target = number;
    return {};
}

// Splits at commas and drops empty items but keeps spaces: a,,b gives a and b. The options that
// use it assign the result, so the given list replaces the default one and an empty value clears
// it.
std::vector<std::string> splitList(const std::string& value) {
    std::vector<std::string> items;
    std::size_t start = 0;
    while (start <= value.size()) {
        const auto comma = value.find(',', start);
        const auto item = value.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!item.empty()) items.push_back(item);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return items;
}

bool isHttpUrl(const std::string& value) {
    return value.starts_with("http://") || value.starts_with("https://");
}

std::string applyPublicKey(Settings& settings, const std::string& value) {
    if (value.size() < 20) return "a chave pública precisa ter pelo menos 20 caracteres";
    settings.publicKey = value;
    return {};
}

std::string applyPublicUrl(Settings& settings, const std::string& value) {
    if (!isHttpUrl(value)) return "o endereço público precisa começar com http:// ou https://: " + value;
    settings.publicUrl = value.ends_with('/') ? value.substr(0, value.size() - 1) : value;
    return {};
}

// Like applyPublicKey, counts bytes and leaves the value out of the error text, so a rejected
// secret is not repeated in the message.
std::string applyJwtSecret(Settings& settings, const std::string& value) {
    if (value.size() < 32) return "o segredo dos tokens precisa ter pelo menos 32 caracteres";
    settings.jwtSecret = value;
    return {};
}

const Option options[] = {
    {"--listen", "PRADELO_LISTEN", "endereço e porta de escuta (padrão 127.0.0.1:8080; porta 0 escolhe uma livre)", applyListen},
    {"--data-dir", "PRADELO_DATA_DIR", "pasta de dados, criada com permissão 0700 (padrão ./data)", applyDataDir},
    {"--client-dir", "PRADELO_CLIENT_DIR", "pasta do cliente construído (padrão client/dist)", applyClientDir},
    {"--seed-dir", "PRADELO_SEED_DIR", "pasta dos dados de referência carregados ao iniciar (padrão server/seed)",
     [](Settings& s, const std::string& v) { s.seedDir = v; return std::string(); }},
    {"--database", "PRADELO_DATABASE_URL",
     "sqlite: (padrão: pradelo.db na pasta de dados), sqlite:ARQUIVO ou postgres://usuário:senha@host:porta/banco",
     [](Settings& s, const std::string& v) {
         const auto location = db::parseLocation(v);
         if (!location) return std::string("banco de dados inválido (use sqlite:ARQUIVO ou postgres://…)");
         s.database = *location;
         return std::string();
     }},
    {"--database-pool-size", "PRADELO_DATABASE_POOL_SIZE", "conexões ao PostgreSQL por processo (padrão 10)",
     [](Settings& s, const std::string& v) { return applyPositive(s.databasePoolSize, v, 1000, "tamanho do grupo de conexões"); }},
    {"--db-sync", "PRADELO_DB_SYNC",
     "full (padrão): cada gravação confirmada resiste a uma queda de energia; normal: mais rápido em discos lentos, "
     "mas uma queda pode perder as últimas gravações",
     [](Settings& s, const std::string& v) {
         if (v != "full" && v != "normal") return std::string("--db-sync aceita full ou normal");
         s.durableCommits = v == "full";
         return std::string();
     }},
    {"--time-zone", "PRADELO_TIME_ZONE",
     "fuso horário (nome IANA) das clínicas que não escolheram o seu: o \"hoje\" dos retornos (padrão America/Sao_Paulo)",
     [](Settings& s, const std::string& v) {
         if (!db::TimeZone::find(v)) return "fuso horário desconhecido: " + v;
         s.timeZone = v;
         return std::string();
     }},
    {"--log-file", "PRADELO_LOG_FILE", "arquivo de registro (acrescentado; reaberto ao receber SIGHUP, para rodízio); padrão: a saída padrão",
     [](Settings& s, const std::string& v) {
         if (v.empty()) return std::string("o arquivo de registro não pode ser vazio");
         s.logFile = v;
         return std::string();
     }},
    {"--threads", "PRADELO_THREADS", "threads de atendimento (padrão 4)", applyThreads},
    {"--idle-seconds", "PRADELO_IDLE_SECONDS", "fecha a conexão cujo cabeçalho não chegou inteiro, ou parada entre pedidos, após tantos segundos (padrão 10)",
     [](Settings& s, const std::string& v) { return applyPositive(s.idleSeconds, v, 3600, "prazo de conexão parada"); }},
    {"--transfer-seconds", "PRADELO_TRANSFER_SECONDS", "fecha a conexão cujo corpo ou resposta para de andar após tantos segundos (padrão 30)",
     [](Settings& s, const std::string& v) { return applyPositive(s.transferSeconds, v, 3600, "prazo de transferência"); }},
    {"--public-key", "PRADELO_PUBLIC_KEY", "chave pública do cliente (cabeçalho apikey)", applyPublicKey},
    {"--public-url", "PRADELO_PUBLIC_URL", "endereço pelo qual os navegadores chegam a este servidor (links dos e-mails)", applyPublicUrl},
    {"--jwt-secret", "PRADELO_JWT_SECRET", "segredo HS256 dos tokens de acesso (padrão: gerado na pasta de dados)", applyJwtSecret},
    {"--access-token-seconds", "PRADELO_ACCESS_TOKEN_SECONDS", "validade do token de acesso em segundos (padrão 3600)",
     [](Settings& s, const std::string& v) { return applyPositive(s.accessTokenSeconds, v, 86400, "validade do token"); }},
    {"--rate-window-seconds", "PRADELO_RATE_WINDOW_SECONDS", "janela dos limites de tentativas em segundos (padrão 300)",
     [](Settings& s, const std::string& v) { return applyPositive(s.rateWindowSeconds, v, 86400, "janela de tentativas"); }},
    {"--refresh-grace-seconds", "PRADELO_REFRESH_GRACE_SECONDS", "por quantos segundos um token de renovação já trocado ainda vale (padrão 10)",
     [](Settings& s, const std::string& v) { return applyPositive(s.refreshGraceSeconds, v, 600, "prazo de renovação"); }},
    {"--allowed-origins", "PRADELO_ALLOWED_ORIGINS", "outras origens aceitas por CORS, separadas por vírgula (padrão pradelo://app)",
     [](Settings& s, const std::string& v) { s.allowedOrigins = splitList(v); return std::string(); }},
    {"--redirect-allow", "PRADELO_REDIRECT_ALLOW", "outros endereços de retorno aceitos nos links de e-mail (prefixos, separados por vírgula)",
     [](Settings& s, const std::string& v) { s.redirectAllow = splitList(v); return std::string(); }},
    {"--smtp-url", "PRADELO_SMTP_URL", "servidor SMTP (smtp://host:587 ou smtps://host:465); sem ele, e-mails vão para data/outbox",
     [](Settings& s, const std::string& v) { s.smtpUrl = v; return std::string(); }},
    {"--smtp-user", "PRADELO_SMTP_USER", "usuário do SMTP", [](Settings& s, const std::string& v) { s.smtpUser = v; return std::string(); }},
    {"--smtp-password", "PRADELO_SMTP_PASSWORD", "senha do SMTP (prefira a variável de ambiente)",
     [](Settings& s, const std::string& v) { s.smtpPassword = v; return std::string(); }},
    {"--web-device-confirm", "PRADELO_WEB_DEVICE_CONFIRM",
     "on (padrão): no navegador, computador novo pede código do e-mail ou do app autenticador; off: só para instalações de teste",
     [](Settings& s, const std::string& v) {
         if (v != "on" && v != "off") return std::string("--web-device-confirm aceita on ou off");
         s.webDeviceConfirm = v == "on";
         return std::string();
     }},
    {"--mail-from", "PRADELO_MAIL_FROM", "remetente dos e-mails", [](Settings& s, const std::string& v) { s.mailFrom = v; return std::string(); }},
};

}  // namespace

std::string Settings::publicOrigin() const {
    if (!publicUrl.empty()) {
        const auto schemeEnd = publicUrl.find("://");
        const auto pathStart = publicUrl.find('/', schemeEnd + 3);
        return publicUrl.substr(0, pathStart);
    }
    const bool v6 = listenHost.find(':') != std::string::npos;
    return "http://" + (v6 ? "[" + listenHost + "]" : listenHost) + ":" + std::to_string(listenPort);
}

std::string settingsHelp() {
    std::string text = "uso: pradelo-server [opções]\n"
                       "     pradelo-server backup --data-dir PASTA --to ARQUIVO      (cópia de segurança, com o servidor rodando)\n"
                       "     pradelo-server restore --from ARQUIVO --data-dir PASTA   (numa pasta nova ou vazia)\n"
                       "     pradelo-server migrate-data --from sqlite:ARQUIVO --to postgres://…   (a instalação inteira, num banco vazio)\n\nCada opção também pode vir da variável de ambiente indicada; a opção vence.\n\n";
    for (const auto& option : options) {
        text += "  " + std::string(option.flag) + "=VALOR  (" + option.variable + ")\n      " + option.help + "\n";
    }
    text += "  --help\n      mostra esta ajuda\n";
    return text;
}

SettingsResult parseSettings(const std::vector<std::string>& arguments,
                             const std::function<std::optional<std::string>(const std::string&)>& getEnvironment) {
    Settings settings;
    for (const auto& option : options) {
        const auto value = getEnvironment(option.variable);
        if (!value) continue;
        // A bad variable ends the parse before the arguments are read, even if a flag would have
        // replaced its value. The message names the variable, while a flag's error below carries
        // the apply text alone.
        if (auto error = option.apply(settings, *value); !error.empty()) return {std::nullopt, option.variable + (": " + error)};
    }
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Arguments are handled left to right, so this is reached only if the earlier ones were
        // valid. The result has both settings and error empty.
        if (argument == "--help" || argument == "-h") return {std::nullopt, {}, true};
        const auto equals = argument.find('=');
        // Only the first equals sign splits, so a value may contain more of them. Without one,
        // find gives npos and substr returns the whole argument as the flag.
        const std::string flag = argument.substr(0, equals);
        const Option* match = nullptr;
        for (const auto& option : options) {
            if (flag == option.flag) match = &option;
        }
        if (!match) return {std::nullopt, "opção desconhecida: " + argument + " (veja --help)"};
        std::string value;
        if (equals != std::string::npos) {
            value = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            // The next argument becomes the value whatever it looks like, and ++i keeps the loop
            // from reading it again as a flag: --threads 4 uses up both.
            value = arguments[++i];
        } else {
            return {std::nullopt, "falta o valor de " + flag};
        }
        if (auto error = match->apply(settings, value); !error.empty()) return {std::nullopt, error};
    }
    return {settings, {}, false};
}

}  // namespace pradelo::server
