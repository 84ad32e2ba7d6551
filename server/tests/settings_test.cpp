/*
 * Checks how command-line flags and environment variables become server settings, without starting
 * a server. A helper feeds the parser a made-up environment, so variables set on the machine don't
 * matter. The tests cover the order of precedence, in which a flag beats a variable and a variable
 * beats the default, and the exact message for each refused value.
 */
#include <gtest/gtest.h>

#include "settings.hpp"

using namespace pradelo::server;
using Environment = std::map<std::string, std::string>;

namespace {

// The parser asks for variables through a callback, which here looks them up in the map. A missing
// name gives nullopt, which is different from a variable set to an empty text.
SettingsResult parse(const std::vector<std::string>& arguments, const Environment& environment = {}) {
    return parseSettings(arguments, [&](const std::string& name) -> std::optional<std::string> {
        const auto found = environment.find(name);
        return found == environment.end() ? std::nullopt : std::optional(found->second);
    });
}

}  // namespace

TEST(Settings, DefaultsThenEnvironmentThenFlags) {
    const auto defaults = parse({});
    ASSERT_TRUE(defaults.settings);
    EXPECT_EQ(defaults.settings->listenHost, "127.0.0.1");
    EXPECT_EQ(defaults.settings->listenPort, 8080);
    EXPECT_EQ(defaults.settings->dataDir, "./data");
    EXPECT_EQ(defaults.settings->timeZone, "America/Sao_Paulo");
    EXPECT_EQ(parse({"--time-zone=America/Manaus"}).settings->timeZone, "America/Manaus");
    EXPECT_EQ(defaults.settings->idleSeconds, 10);
    EXPECT_EQ(defaults.settings->transferSeconds, 30);
    EXPECT_EQ(defaults.settings->database.kind, db::Kind::sqlite);
    const auto postgres = parse({}, {{"PRADELO_DATABASE_URL", "postgres://app@db/pradelo"}, {"PRADELO_DATABASE_POOL_SIZE", "4"}});
    ASSERT_TRUE(postgres.settings);
    EXPECT_EQ(postgres.settings->database.postgresUrl, "postgres://app@db/pradelo");
    EXPECT_EQ(postgres.settings->databasePoolSize, 4);
    // The two limits come from different sources in one call: the flag sets idleSeconds to 3 and
    // the variable sets transferSeconds to 120.
    const auto limits = parse({"--idle-seconds=3"}, {{"PRADELO_TRANSFER_SECONDS", "120"}});
    ASSERT_TRUE(limits.settings);
    EXPECT_EQ(limits.settings->idleSeconds, 3);
    EXPECT_EQ(limits.settings->transferSeconds, 120);

    const Environment environment = {{"PRADELO_LISTEN", "0.0.0.0:9000"}, {"PRADELO_DATA_DIR", "/srv/pradelo"}};
    const auto fromEnvironment = parse({}, environment);
    ASSERT_TRUE(fromEnvironment.settings);
    EXPECT_EQ(fromEnvironment.settings->listenHost, "0.0.0.0");
    EXPECT_EQ(fromEnvironment.settings->listenPort, 9000);
    EXPECT_EQ(fromEnvironment.settings->dataDir, "/srv/pradelo");

    // Shows both ways to write a flag, with its value as the next argument and after "=". The
    // environment sets the same two options, so these results prove that flags win. The brackets
    // around the IPv6 address are removed, and port 0 is accepted.
    const auto flagsWin = parse({"--listen", "[::1]:0", "--data-dir=/tmp/x"}, environment);
    ASSERT_TRUE(flagsWin.settings);
    EXPECT_EQ(flagsWin.settings->listenHost, "::1");
    EXPECT_EQ(flagsWin.settings->listenPort, 0);
    EXPECT_EQ(flagsWin.settings->dataDir, "/tmp/x");
}

TEST(Settings, RefusesBadValuesWithAMessage) {
    struct Case { std::vector<std::string> arguments; Environment environment; const char* error; };
    // The address cases fail for different reasons: "8080" has no host part, 99999 exceeds the
    // highest port 65535, and "80x" has text after the number. "--data-dir" ends the arguments
    // without a value. The time zone with ".." must be refused like an unknown name, not followed
    // as a path.
    const Case cases[] = {
        {{"--listen=8080"}, {}, "endereço de escuta inválido (use host:porta): 8080"},
        {{"--listen=host:99999"}, {}, "endereço de escuta inválido (use host:porta): host:99999"},
        {{"--listen=host:80x"}, {}, "endereço de escuta inválido (use host:porta): host:80x"},
        {{"--data-dir"}, {}, "falta o valor de --data-dir"},
        {{"--porta=1"}, {}, "opção desconhecida: --porta=1 (veja --help)"},
        {{}, {{"PRADELO_THREADS", "-1"}}, "PRADELO_THREADS: número de threads inválido: -1"},
        {{"--time-zone=America/Atlantida"}, {}, "fuso horário desconhecido: America/Atlantida"},
        {{"--idle-seconds=0"}, {}, "prazo de conexão parada inválido: 0"},
        {{"--time-zone=../../etc/passwd"}, {}, "fuso horário desconhecido: ../../etc/passwd"},
        {{"--database=mysql://db"}, {}, "banco de dados inválido (use sqlite:ARQUIVO ou postgres://…)"},
        {{"--database-pool-size=0"}, {}, "tamanho do grupo de conexões inválido: 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        const auto result = parse(c.arguments, c.environment);
        EXPECT_FALSE(result.settings);
        // Messages are compared in full, so a change of wording must be repeated here.
        EXPECT_EQ(result.error, c.error);
    }
    EXPECT_TRUE(parse({"--help"}).help);
}
