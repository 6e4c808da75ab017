/*
 * Writes files into a scratch game folder and checks which paths are refused, what is left on disk
 * after success or failure, and which names are reported as written more than once. The fixture
 * gives each test an empty folder of its own and removes it afterwards. The list of repeated names
 * is asked for without naming a folder, so tests that use it need file names of their own.
 */
#include "tests/support/temp_path.h"
#include "tools/content_kit/output_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

class OutputFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test's name is part of the folder, so tests in this fixture don't share files.
        // Clearing it first removes what an interrupted run may have left.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_root = processTempPath(std::string("vadrel_output_file_") + info->name());
        fs::remove_all(m_root);
        // The game folder sits one level below the root, so a file that climbs out of it lands
        // where the test can see it and TearDown can delete it.
        m_game = m_root / "game";
        fs::create_directories(m_game);
    }
    void TearDown() override { fs::remove_all(m_root); }

    static std::string read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path m_root;
    fs::path m_game;
};

TEST_F(OutputFileTest, RefusesPathsThatLeaveTheGameFolder)
{
    for (const char* path : {"", "/tmp/evil.png", "../evil.png", "models/../../evil.png", "models/./a.png",
                             "models\\a.png", "models//a.png", "models/"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(content::isSafeRelativePath(path));
        EXPECT_FALSE(content::writeGameFile(m_game, path, std::string_view("x")));
    }
    // Both "../evil.png" and "models/../../evil.png" would end up here if they were followed from
    // the game folder.
    EXPECT_FALSE(fs::exists(m_root / "evil.png"));
    EXPECT_TRUE(content::isSafeRelativePath("models/faces/a-b-25-0.png"));
}

TEST_F(OutputFileTest, ReplacesAFileWholeAndLeavesNoTemporary)
{
    // The first text is longer on purpose: writing over it without cutting the file would leave
    // its tail after "second".
    ASSERT_TRUE(content::writeGameFile(m_game, "models/a.tst", std::string_view("first version, longer")));
    ASSERT_TRUE(content::writeGameFile(m_game, "models/a.tst", std::string_view("second")));
    EXPECT_EQ(read(m_game / "models/a.tst"), "second");
    // A count of 1 shows that no temporary file stayed beside the final one.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(m_game / "models")) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST_F(OutputFileTest, NamesTheFilesWrittenMoreThanOnce)
{
    // Counts how often a name is listed, not just whether it is, so a name added again on the
    // third write would show up as 2.
    const auto listed = [](const std::string& name) {
        int times = 0;
        for (const std::string& twice : content::filesWrittenTwice()) times += twice == name;
        return times;
    };
    ASSERT_TRUE(content::writeGameFile(m_game, "models/one_writer.tst", std::string_view("a")));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(content::writeGameFile(m_game, "models/two_writers.tst", std::string_view("b")));
    // A write that fails leaves nothing written.
    std::ofstream(m_game / "blocked") << "not a folder";
    // Two attempts would be enough for a listing if failed writes were counted.
    for (int i = 0; i < 2; ++i)
        EXPECT_FALSE(content::writeGameFile(m_game, "blocked/never.tst", std::string_view("c")));
    EXPECT_EQ(listed("models/one_writer.tst"), 0);
    EXPECT_EQ(listed("models/two_writers.tst"), 1) << "listed once, however often it is written";
    EXPECT_EQ(listed("blocked/never.tst"), 0);
}

TEST_F(OutputFileTest, FailureLeavesNoFileUnderTheFinalName)
{
    // A plain file where the folder should be makes the write impossible.
    std::ofstream(m_game / "models") << "not a folder";
    EXPECT_FALSE(content::writeGameFile(m_game, "models/a.tst", std::string_view("data")));
    EXPECT_FALSE(fs::exists(m_game / "models/a.tst.tmp"));
    EXPECT_FALSE(content::copyIntoGame(m_root / "missing.ttf", m_game, "fonts/a.ttf"));
    EXPECT_FALSE(fs::exists(m_game / "fonts/a.ttf"));
}

} // namespace
