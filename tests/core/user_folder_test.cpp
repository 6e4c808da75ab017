/*
 * Checks how the documents folder is read from the XDG user-dirs file and how the game's folders
 * are created. The first test hands text straight to the parser, where an empty result means no
 * usable entry. The fixture's tests go through real files under a temporary home, where the
 * resolver answers a missing or refused file with the Documents folder in that home.
 */
#include "core/user_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

TEST(UserFolder, DocumentsEntryOfTheUserDirsFile)
{
    const std::string home = "/home/olena";
    struct {
        const char* what;
        // A std::string because one case starts with a zero byte, which would end a C string at
        // once, and another is built at run time.
        std::string text;
        std::string documents;
    } cases[] = {
        {"home-relative", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n", home + "/Docs"},
        {"absolute", "XDG_DOCUMENTS_DIR=\"/data/papers\"", "/data/papers"},
        {"non-ASCII",
         "XDG_DOCUMENTS_DIR=\"$HOME/\xD0\x94\xD0\xBE\xD0\xBA\xD1\x83\xD0\xBC\xD0\xB5\xD0\xBD\xD1\x82\xD0\xB8\"",
         home + "/\xD0\x94\xD0\xBE\xD0\xBA\xD1\x83\xD0\xBC\xD0\xB5\xD0\xBD\xD1\x82\xD0\xB8"},
        {"escaped quote", "XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\"\"", home + "/My \"Docs\""},
        {"indented, windows line end", "  XDG_DOCUMENTS_DIR=\"$HOME/D\"\r\n", home + "/D"},
        {"later entry wins", "XDG_DOCUMENTS_DIR=\"$HOME/A\"\nXDG_DOCUMENTS_DIR=\"$HOME/B\"", home + "/B"},
        {"comment", "# XDG_DOCUMENTS_DIR=\"$HOME/Docs\"", ""},
        {"missing", "", ""},
        {"no quotes", "XDG_DOCUMENTS_DIR=$HOME/Docs", ""},
        {"unclosed quote", "XDG_DOCUMENTS_DIR=\"$HOME/Docs", ""},
        {"text after the quote", "XDG_DOCUMENTS_DIR=\"$HOME/Docs\" extra", ""},
        {"relative path", "XDG_DOCUMENTS_DIR=\"Docs\"", ""},
        {"switched off ($HOME alone)", "XDG_DOCUMENTS_DIR=\"$HOME\"", ""},
        {"$HOME glued to a name", "XDG_DOCUMENTS_DIR=\"$HOMEX/Docs\"", ""},
        {"root", "XDG_DOCUMENTS_DIR=\"/\"", ""},
        {"similar key", "XDG_DOCUMENTS_DIRS=\"$HOME/Docs\"", ""},
        {"overlong line", "XDG_DOCUMENTS_DIR=\"$HOME/" + std::string(5000, 'x') + "\"", ""},
        {"binary junk", std::string("\0\xFF\xFE=\"", 5), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(documentsFolderFromUserDirs(home, c.text), c.documents) << c.what;
}

class UserDirsFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test's name is part of the folder's name, so the tests of this fixture do not share
        // a home.
        m_home = std::filesystem::temp_directory_path() /
                 ("vadrel_user_folder_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_home / ".config");
    }
    void TearDown() override { std::filesystem::remove_all(m_home); }

    void writeUserDirs(const std::filesystem::path& folder, const std::string& text)
    {
        std::filesystem::create_directories(folder);
        // Opening truncates, so a second call replaces the earlier file. The temporary stream
        // closes at the end of the statement, so the text is on disk before the resolver reads it.
        std::ofstream(folder / "user-dirs.dirs", std::ios::binary) << text;
    }

    std::filesystem::path m_home;
};

TEST_F(UserDirsFile, ConfigFolderIsHonouredAndEverythingElseFallsBack)
{
    const std::string home = m_home.string();
    EXPECT_EQ(resolveDocumentsFolder(home, ""), home + "/Documents");

    writeUserDirs(m_home / ".config", "XDG_DOCUMENTS_DIR=\"$HOME/Papers/\"\n");
    // The slash at the end of the entry is dropped.
    EXPECT_EQ(resolveDocumentsFolder(home, ""), home + "/Papers");
    // A relative XDG_CONFIG_HOME is ignored, as the XDG rules say.
    EXPECT_EQ(resolveDocumentsFolder(home, "relative/config"), home + "/Papers");

    writeUserDirs(m_home / "elsewhere", "XDG_DOCUMENTS_DIR=\"$HOME/Other\"\n");
    // An absolute config folder wins over .config, whose file still says Papers. $HOME in it still
    // stands for the home folder, not for the config folder.
    EXPECT_EQ(resolveDocumentsFolder(home, (m_home / "elsewhere").string()), home + "/Other");

    // A file too long to be a user-dirs file is not read at all.
    std::string oversized(70 * 1024, '#');
    // The entry sits on a line of its own after 71680 filler characters and would be valid in a
    // shorter file, so falling back to Documents shows that the size was refused.
    oversized.append("\nXDG_DOCUMENTS_DIR=\"$HOME/Big\"\n");
    writeUserDirs(m_home / ".config", oversized);
    EXPECT_EQ(resolveDocumentsFolder(home, ""), home + "/Documents");

    // Without a home there is nothing to build a default on, so the result is empty and not
    // "/Documents".
    EXPECT_EQ(resolveDocumentsFolder("", ""), "");
}

TEST_F(UserDirsFile, UserFoldersAreCreatedOnceAndAFileInTheWayFails)
{
    // Neither level exists yet, so the parents have to be created too, and the non-ASCII name must
    // survive.
    const std::string folder = (m_home / "Документи" / "Vadrel").string();
    EXPECT_TRUE(createUserFolders(folder));
    EXPECT_TRUE(std::filesystem::is_directory(folder + "/save"));
    EXPECT_TRUE(createUserFolders(folder)) << "existing folders are no error";

    std::ofstream(m_home / "taken", std::ios::binary) << "x";
    // A regular file already has this name, so no folder can be made there and the call has to
    // report failure.
    EXPECT_FALSE(createUserFolders((m_home / "taken").string()));
    EXPECT_FALSE(createUserFolders(""));
}

} // namespace
