/*
 * Checks that an install secret is created once, read back unchanged, and never accepted when its
 * file is empty.
 */
#include <fstream>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "data_dir.hpp"
#include "test_support.hpp"

using pradelo::server::installSecret;
using pradelo::server::testing::TemporaryDir;

namespace {

TEST(DataDir, SecretsAreWholeOrRefusedByName) {
    TemporaryDir dir;
    // What a crash while writing could have left: a partial file beside the real name.
    std::ofstream(dir.path() / "jwt_secret.part") << "meio";
    const auto made = installSecret(dir.path(), "jwt_secret", 32);
    EXPECT_GE(made.size(), 32u);
    EXPECT_EQ(installSecret(dir.path(), "jwt_secret", 32), made);
    // The leftover must neither block creation nor survive it.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "jwt_secret.part"));
    struct stat info {};
    ASSERT_EQ(::stat((dir.path() / "jwt_secret").c_str(), &info), 0);
    // Only the owner may read or write the key file.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // Opening and closing the stream at once leaves a file of zero bytes.
    std::ofstream(dir.path() / "vazio", std::ios::trunc);
    try {
        installSecret(dir.path(), "vazio", 32);
        FAIL() << "an empty secret was accepted";
    } catch (const std::runtime_error& error) {
        // The full path in the message tells the operator which file to look at.
        EXPECT_NE(std::string(error.what()).find((dir.path() / "vazio").string()), std::string::npos) << error.what();
    }
}

}  // namespace
