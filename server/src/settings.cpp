#include "settings.hpp"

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
    if (colon == std::string::npos || colon == 0) return "endereço de escuta inválido (use host:porta): " + value;
    std::string host = value.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    const std::string portText = value.substr(colon + 1);
    unsigned port = 0;
    const auto [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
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

std::string applyThreads(Settings& settings, const std::string& value) {
    int threads = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), threads);
    if (error != std::errc{} || end != value.data() + value.size() || threads < 0 || threads > 256) {
        return "número de threads inválido: " + value;
    }
    settings.threads = threads;
    return {};
}

const Option options[] = {
    {"--listen", "PRADELO_LISTEN", "endereço e porta de escuta (padrão 127.0.0.1:8080; porta 0 escolhe uma livre)", applyListen},
    {"--data-dir", "PRADELO_DATA_DIR", "pasta de dados, criada com permissão 0700 (padrão ./data)", applyDataDir},
    {"--client-dir", "PRADELO_CLIENT_DIR", "pasta do cliente construído (padrão client/dist)", applyClientDir},
    {"--threads", "PRADELO_THREADS", "threads de atendimento (padrão: uma por núcleo, no mínimo 2)", applyThreads},
};

}  // namespace

std::string settingsHelp() {
    std::string text = "uso: pradelo-server [opções]\n\nCada opção também pode vir da variável de ambiente indicada; a opção vence.\n\n";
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
        if (auto error = option.apply(settings, *value); !error.empty()) return {std::nullopt, option.variable + (": " + error)};
    }
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h") return {std::nullopt, {}, true};
        const auto equals = argument.find('=');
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
            value = arguments[++i];
        } else {
            return {std::nullopt, "falta o valor de " + flag};
        }
        if (auto error = match->apply(settings, value); !error.empty()) return {std::nullopt, error};
    }
    return {settings, {}, false};
}

}  // namespace pradelo::server
