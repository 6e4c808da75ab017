#include <gtest/gtest.h>

#include <filesystem>

// Tests find the generated game folder and the source tree through the build.
TEST(BuildEnvironment, TestsSeeTheGameFolderAndSources)
{
    EXPECT_TRUE(std::filesystem::is_directory(VADREL_GAME_DIR));
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(VADREL_SOURCE_DIR) / "CMakeLists.txt"));
}
