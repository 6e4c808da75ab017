#include <gtest/gtest.h>

#include "tests/support/test_paths.h"
#include <filesystem>

// Tests find the generated game folder and the source tree through the build.
TEST(BuildEnvironment, TestsSeeTheGameFolderAndSources)
{
    EXPECT_TRUE(std::filesystem::is_directory(testGameDir()));
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(testSourceDir()) / "CMakeLists.txt"));
}
