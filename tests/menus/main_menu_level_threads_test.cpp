#include "menu_fixture.h"

#include "app/ui/ui_radio.h"
#include "app/ui/ui_tree_item.h"
#include "menus/menu_lists.h"
#include "platform/virtual_keys.h"
#include "save/level_settings.h"

#include "tests/support/test_paths.h"
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Level starts on the real world over the generated maps, with the
// navigation threads of the world running.
class MainMenuLevelThreads : public menuTest {
protected:
    void SetUp() override
    {
        menuTest::SetUp();
        world().m_sMapFolder = testMapFolder();
        // The seeding of a level start happens while the level is set up,
        // between the menu's two cursor changes.
        world().m_fnLevelSeed = [this] {
            m_aCursorsDuringStart.push_back(m_ui.m_pCursor ? m_ui.m_pCursor->m_sName.c_str() : "none");
            return 4242u;
        };
    }
    uiTreeItem& levelRow(int index) { return *dynamic_cast<uiTreeItem*>(menu().m_pMapList->m_aChildren[index]); }
    void clickRow(uiTreeItem& row)
    {
        morvena::dispatchScope dispatch(m_ui);
        row.onLeftUp();
    }

    std::vector<std::string> m_aCursorsDuringStart;
};

TEST_F(MainMenuLevelThreads, ALevelRowStartsItsLevelWithTheChosenForestAlsoDuringAGame)
{
    click(*menu().m_aTitlePage[1]);
    menu().m_pForestTypeRadio->setSelected(1);
    world().m_bPaused = true;
    clickRow(levelRow(1));
    EXPECT_EQ(page(), "hidden");
    EXPECT_TRUE(menu().isTitlePageOpen()) << "the menu opens on its title page next time";
    EXPECT_EQ(m_aCursorsDuringStart, std::vector<std::string>{"wait"});
    EXPECT_EQ(std::string(m_ui.m_pCursor->m_sName.c_str()), "arrow");
    ASSERT_TRUE(world().m_bLevelStarted);
    EXPECT_FALSE(world().m_bPaused);
    EXPECT_EQ(world().m_pLevel->m_sName, "level04");
    EXPECT_EQ(world().m_pLevel->m_iOption, 1);
    EXPECT_EQ(m_ui.m_pFocused, &world()) << "the camera keys answer at once";

    // During the game the menu comes back by Escape and starts another level at once.
    key(VK_ESCAPE);
    EXPECT_TRUE(world().m_bPaused);
    click(*menu().m_aTitlePage[1]);
    menu().m_pForestTypeRadio->setSelected(0);
    clickRow(levelRow(2));
    EXPECT_EQ(page(), "hidden");
    EXPECT_FALSE(world().m_bPaused);
    EXPECT_EQ(world().m_pLevel->m_sName, "level06");
    EXPECT_EQ(world().m_pLevel->m_iOption, 0);
    EXPECT_EQ(m_aCursorsDuringStart, (std::vector<std::string>{"wait", "wait"}));
}

// "Continue" without a running level: the newest save is loaded and the menu
// closes; with no save, or when the newest one fails, the menu stays.
TEST_F(MainMenuLevelThreads, LoadLastSaveTakesTheNewestFileAndClosesOnlyOnSuccess)
{
    loadLastSave(menu());
    EXPECT_EQ(page(), "title") << "an empty save folder loads nothing";
    EXPECT_FALSE(world().m_bLevelStarted);

    click(*menu().m_aTitlePage[1]);
    clickRow(levelRow(1));
    ASSERT_TRUE(world().m_bLevelStarted);
    world().saveGame(wstr(u"town.save"));
    ASSERT_TRUE(std::filesystem::exists(saveFolder() / "town.save"));
    const auto saved = std::filesystem::last_write_time(saveFolder() / "town.save");
    key(VK_ESCAPE);
    click(*menu().m_aTitlePage[1]);
    clickRow(levelRow(2));
    ASSERT_EQ(world().m_pLevel->m_sName, "level06");

    std::ofstream(saveFolder() / "older.save", std::ios::binary) << "not a save";
    std::filesystem::last_write_time(saveFolder() / "older.save", saved - std::chrono::hours(1));
    key(VK_ESCAPE);
    loadLastSave(menu());
    EXPECT_EQ(page(), "hidden");
    EXPECT_EQ(world().m_pLevel->m_sName, "level04") << "the newest save came back";

    std::ofstream(saveFolder() / "newest.save", std::ios::binary) << "not a save";
    std::filesystem::last_write_time(saveFolder() / "newest.save", saved + std::chrono::hours(1));
    key(VK_ESCAPE);
    loadLastSave(menu());
    EXPECT_NE(page(), "hidden") << "a failed load keeps the menu open";
    EXPECT_EQ(world().m_pLevel->m_sName, "level04");
}

} // namespace
