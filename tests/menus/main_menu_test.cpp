/*
 * Drives the main menu the way a player does, by clicks and keys, and checks the page shown, the
 * pause flag, the buttons' states and the files left on disk. The MainMenu fixture turns page and
 * action names into clicks, and its table test runs each transition from a freshly reset menu.
 * MainMenuWithSaves adds three save files for the tests of continuing, loading, deleting and
 * saving. The remaining tests cover refusals: missing maps, bad save names and an unlistable save
 * folder. World, menu and save folder come from menuTest, and a test that swaps a seam, folder or
 * command puts it back through a scope object.
 */
#include "menu_fixture.h"

#include "app/ui/ui_button.h"
#include "app/ui/ui_check_box.h"
#include "app/ui/ui_edit_box.h"
#include "app/ui/ui_radio.h"
#include "app/ui/ui_text_link.h"
#include "app/ui/ui_tree_item.h"
#include "hud/hud_drawing.h"
#include "hud/ui_message_queue.h"
#include "menus/menu_lists.h"
#include "menus/save_folder.h"
#include "menus/ui_select.h"
#include "platform/message_box.h"
#include "platform/virtual_keys.h"
#include "tests/support/recording_seams.h"

#include <SDL.h>

#include <algorithm>
#include <fstream>
#include <functional>

namespace {

// Turns the game's wide strings into UTF-8 so that they compare with plain literals and print
// readably when a check fails.
std::string narrow(const wstr& text) { return std::string(wideToUtf8(text).c_str()); }

// Helpers that reach widgets by their index in the page lists, so a change in the order of a
// page's widgets has to be followed here.
class MainMenu : public menuTest {
protected:
    // The cast is unchecked: the world's message queue has to be a uiMessageQueue.
    uiMessageQueue& messages() { return *static_cast<uiMessageQueue*>(world().m_pMessageQueue); }
    // Indexes follow the title page: 0 Continue, 1 New game, 2 Load, 3 Save, 4 Options, 5 Exit.
    uiBox& titleButton(int index) { return *menu().m_aTitlePage[index]; }
    // Taken as the last widget of the new game page, but act() clicks it for Back on the load,
    // save and options pages too.
    uiBox& backButton() { return *menu().m_aNewGamePage[menu().m_aNewGamePage.size() - 1]; }

    // Opens a page from the title page the way the player does.
    void openPage(const std::string& name)
    {
        // Nothing is clicked or checked here, so the caller must already be on the title page.
        if (name == "title") return;
        if (name == "new game")
            click(titleButton(1));
        else if (name == "load")
            click(titleButton(2));
        else if (name == "save")
            click(titleButton(3));
        else {
            // The key bindings and audio pages are reached through the first two widgets of the
            // options page, so Options is clicked first. A name that matches none of the others
            // stops at the options page.
            click(titleButton(4));
            if (name == "key bindings")
                click(*menu().m_aOptionsPage[0]);
            else if (name == "audio")
                click(*menu().m_aOptionsPage[1]);
        }
    }
    // Performs one action of the table: Escape, Back or the caption of a title button. Any other
    // text clicks nothing, so a misspelt action shows up only as an unexpected page.
    void act(const std::string& action)
    {
        if (action == "Escape") {
            key(VK_ESCAPE);
        } else if (action == "Back") {
            // Key bindings and audio end with Back buttons of their own, which lead to the options
            // page, so the open page decides which button is meant.
            uiMainMenu& m = menu();
            if (m.isKeyBindingsPageOpen())
                click(*m.m_aKeyBindingsPage[m.m_aKeyBindingsPage.size() - 1]);
            else if (m.isAudioPageOpen())
                click(*m.m_aAudioPage[m.m_aAudioPage.size() - 1]);
            else
                click(backButton());
        } else {
            // The order must match the title page's widgets, since the position found here is
            // passed to titleButton: "Load" is at 2 and clicks widget 2.
            const char* const titles[] = {"Continue", "New game", "Load", "Save", "Options"};
            for (int i = 0; i < 5; ++i)
                if (action == titles[i]) click(titleButton(i));
        }
    }
};

// Every button and Escape from every page, with no level, in a running game
// and in a paused one: the page afterwards, whether the menu shows, the
// pause flag, and whether the settings file was written.
TEST_F(MainMenu, StatesAndTransitionsFollowTheTable)
{
    // The state of the game before the menu is opened. RUNNING and PAUSED differ in what closing
    // the menu must bring back.
    enum levelState { NONE, RUNNING, PAUSED };
    struct row {
        levelState level;
        const char* from;
        const char* action;
        const char* to;
        bool paused;
        bool written;
    };
    // Opening the menu pauses a running game, and closing it restores the earlier state: RUNNING,
    // title, Escape ends hidden and unpaused, while the same row with PAUSED ends hidden and still
    // paused. The settings file is expected only on leaving the key bindings or audio page.
    const row rows[] = {
        {NONE, "title", "Escape", "title", false, false},
        {NONE, "title", "Continue", "title", false, false},
        {NONE, "title", "Save", "title", false, false},
        {NONE, "title", "New game", "new game", false, false},
        {NONE, "title", "Load", "load", false, false},
        {NONE, "title", "Options", "options", false, false},
        {NONE, "new game", "Back", "title", false, false},
        {NONE, "new game", "Escape", "title", false, false},
        {NONE, "load", "Back", "title", false, false},
        {NONE, "load", "Escape", "title", false, false},
        {NONE, "options", "Back", "title", false, false},
        {NONE, "options", "Escape", "title", false, false},
        {NONE, "key bindings", "Back", "options", false, true},
        {NONE, "key bindings", "Escape", "options", false, true},
        {NONE, "audio", "Back", "options", false, true},
        {NONE, "audio", "Escape", "options", false, true},
        {RUNNING, "hidden", "Escape", "title", true, false},
        {RUNNING, "title", "Escape", "hidden", false, false},
        {RUNNING, "title", "Continue", "hidden", false, false},
        {RUNNING, "title", "Save", "save", true, false},
        {RUNNING, "title", "New game", "new game", true, false},
        {RUNNING, "save", "Back", "title", true, false},
        {RUNNING, "save", "Escape", "title", true, false},
        {RUNNING, "load", "Escape", "title", true, false},
        {RUNNING, "key bindings", "Escape", "options", true, true},
        {RUNNING, "audio", "Back", "options", true, true},
        {PAUSED, "hidden", "Escape", "title", true, false},
        {PAUSED, "title", "Escape", "hidden", true, false},
        {PAUSED, "title", "Continue", "hidden", true, false},
        {PAUSED, "options", "Escape", "title", true, false},
    };
    for (const row& r : rows) {
        // Names the row in a failure message, for example "title + Escape, running".
        const std::string what = std::string(r.from) + " + " + r.action +
                                 (r.level == NONE      ? ", no level"
                                  : r.level == RUNNING ? ", running"
                                                       : ", paused");
        SCOPED_TRACE(what);
        // The rows share one menu and world, so each begins by undoing the last: no level, no
        // pause, menu visible on its title page. A row that ended "hidden" needs the menu shown
        // again first.
        world().m_bLevelStarted = false;
        world().m_bPaused = false;
        if (!menu().m_bVisible) menu().setVisible(true);
        menu().showTitlePage();
        if (r.level != NONE) {
            // The menu is hidden after this, which is the start a "hidden" row wants. The other
            // rows press Escape to open the menu over the game and click on from its title page.
            pretendLevelRuns(r.level == PAUSED);
            if (std::string(r.from) != "hidden") {
                key(VK_ESCAPE);
                openPage(r.from);
            }
        } else {
            openPage(r.from);
        }
        // A wrong starting page would make the checks below meaningless, so the test stops here
        // instead of going on to the next row.
        ASSERT_EQ(page(), r.from);
        // Removed after the way to the page and just before the action, so a file found afterwards
        // was written by the action itself.
        std::filesystem::remove(settingsFile());

        act(r.action);
        EXPECT_EQ(page(), r.to);
        EXPECT_EQ(world().m_bPaused, r.paused);
        EXPECT_EQ(std::filesystem::exists(settingsFile()), r.written);

        // The title buttons' states follow the level, whatever the page; the
        // save folder is empty, so Continue only goes back to a level.
        const bool level = r.level != NONE;
        EXPECT_EQ(menu().m_pContinueButton->m_bEnabled, level);
        EXPECT_EQ(narrow(menu().m_pContinueButton->m_sTooltip), level ? "Get back to game" : "No saved games found");
        EXPECT_EQ(menu().m_pSaveButton->m_bEnabled, level);
        EXPECT_EQ(narrow(menu().m_pSaveButton->m_sTooltip), level ? "" : "Not in game");
    }
}

// Leaves key bindings for options, then options for the title page, and expects only the first
// step to write the file.
TEST_F(MainMenu, SettingsAreWrittenOnceOnTheWayBackFromKeyBindings)
{
    openPage("key bindings");
    std::filesystem::remove(settingsFile());
    key(VK_ESCAPE);
    ASSERT_TRUE(std::filesystem::exists(settingsFile()));
    const auto written = std::filesystem::last_write_time(settingsFile());
    // Moving the file's time back an hour makes a second write visible even if both would fall
    // within the clock's resolution.
    std::filesystem::last_write_time(settingsFile(), written - std::chrono::hours(1));
    key(VK_ESCAPE);
    EXPECT_EQ(page(), "title");
    EXPECT_EQ(std::filesystem::last_write_time(settingsFile()), written - std::chrono::hours(1));
}

TEST_F(MainMenu, TheMenuStartsShownAndPausedBeforeStartsFalse)
{
    EXPECT_EQ(page(), "title");
    EXPECT_EQ(m_ui.m_pModalDialog, &menu());
    EXPECT_FALSE(menu().m_bPausedBefore);
    EXPECT_EQ(menu().m_pParent, &world());
    // The left edge lies 252 to the left of the screen's middle; with a screen width of 1280 that
    // would be 640 - 252 = 388.
    EXPECT_EQ(menu().getPosition().x, kScreenWidth * 0.5f - 252.0f);
    EXPECT_EQ(menu().getSize().y, 715.0f);
    // The credits' link stands outside every page.
    for (const auto* pageList : {&menu().m_aTitlePage, &menu().m_aNewGamePage, &menu().m_aLoadPage, &menu().m_aSavePage,
                                 &menu().m_aOptionsPage})
        EXPECT_EQ(std::count(pageList->begin(), pageList->end(), static_cast<uiBox*>(menu().m_pBugReportLink)), 0);
}

TEST_F(MainMenu, ExitPostsTheQuitEvent)
{
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    // Drops events queued earlier, so that a quit event found below can only come from the click.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    click(titleButton(5));
    SDL_PumpEvents();
    SDL_Event event;
    // Takes at most one event of the quit type off the queue and returns how many it got, so 1
    // means the event was posted.
    EXPECT_EQ(SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_QUIT, SDL_QUIT), 1);
    // Balances the SDL_Init above, as SDL counts the starts of each subsystem.
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

TEST_F(MainMenu, StatesSurviveShowingAndHidingWithNoLevel)
{
    // The second round repeats the checks after the menu was hidden and shown, which must not
    // change the buttons while there is neither a level nor a save.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_FALSE(menu().m_pContinueButton->m_bEnabled);
        EXPECT_EQ(narrow(menu().m_pContinueButton->m_sTooltip), "No saved games found");
        EXPECT_FALSE(menu().m_pSaveButton->m_bEnabled);
        EXPECT_EQ(narrow(menu().m_pSaveButton->m_sTooltip), "Not in game");
        key(VK_ESCAPE);
        EXPECT_EQ(page(), "title") << "Escape does nothing before the first level";
        menu().setVisible(false);
        menu().setVisible(true);
    }
    // A save written since, an autosave of this session, is one to continue from.
    writeSave("autosave.save");
    // The new file is expected to count once the menu has been hidden and shown again.
    menu().setVisible(false);
    menu().setVisible(true);
    EXPECT_TRUE(menu().m_pContinueButton->m_bEnabled);
    EXPECT_EQ(narrow(menu().m_pContinueButton->m_sTooltip), "Load last saved game");
}

// The same menu over a save folder with three files of different ages. Their contents are not
// saves the world can read, so these tests cover listing and choosing, and loading only as a
// failure.
class MainMenuWithSaves : public MainMenu {
protected:
    void prepareSaveFolder() override
    {
        // The larger the number, the newer the file: the load page is expected to list a (30), b
        // (20), c (10).
        writeSave("b.save", 20);
        writeSave("a.save", 30);
        writeSave("c.save", 10);
    }
    // Returns the captions in the list's child order, so comparing the result checks the sorting
    // too. Children that are not tree items are left out.
    std::vector<std::string> rows()
    {
        std::vector<std::string> names;
        for (uiBox* row : menu().m_pSaveList->m_aChildren)
            if (dynamic_cast<uiTreeItem*>(row)) names.push_back(narrow(row->m_sText));
        return names;
    }
    // Gives null when no row has the caption. The tests hand the result straight to select(), so
    // they name only files that are listed.
    uiTreeItem* rowNamed(const char* name)
    {
        for (uiBox* row : menu().m_pSaveList->m_aChildren)
            if (narrow(row->m_sText) == name) return dynamic_cast<uiTreeItem*>(row);
        return nullptr;
    }
};

TEST_F(MainMenuWithSaves, ContinueIsEnabledAndLoadsWhileNoLevelRuns)
{
    EXPECT_TRUE(menu().m_pContinueButton->m_bEnabled);
    EXPECT_EQ(narrow(menu().m_pContinueButton->m_sTooltip), "Load last saved game");
    menu().setVisible(false);
    menu().setVisible(true);
    EXPECT_TRUE(menu().m_pContinueButton->m_bEnabled);
    // The newest file is not a save the world can read: the menu stays.
    click(titleButton(0));
    EXPECT_EQ(page(), "title");

    // During a level it goes back to the game and its pause state.
    pretendLevelRuns(false);
    // Escape pauses the running game as it opens the menu, so Continue has a pause to undo. With a
    // level running, the same button that failed to load above just closes the menu.
    key(VK_ESCAPE);
    EXPECT_TRUE(world().m_bPaused);
    click(titleButton(0));
    EXPECT_EQ(page(), "hidden");
    EXPECT_FALSE(world().m_bPaused);
}

TEST_F(MainMenuWithSaves, TheLoadPageListsNewestFirstAndSelectingFillsTheNameBox)
{
    openPage("load");
    EXPECT_EQ(rows(), (std::vector<std::string>{"a", "b", "c"}));
    // Opening the page already selects the newest save, which is why the name box holds "a" before
    // any row is chosen.
    ASSERT_NE(menu().m_pSaveList->m_pSelected, nullptr);
    EXPECT_EQ(narrow(menu().m_pSaveNameBox->m_sEditText), "a");
    menu().m_pSaveList->select(rowNamed("c"));
    EXPECT_EQ(narrow(menu().m_pSaveNameBox->m_sEditText), "c");

    // Loading a file the world refuses keeps the page; with no row nothing happens.
    click(*menu().m_pLoadButton);
    EXPECT_EQ(page(), "load");
    menu().m_pSaveList->m_pSelected = nullptr;
    click(*menu().m_pLoadButton);
    EXPECT_EQ(page(), "load");
}

TEST_F(MainMenuWithSaves, DeleteAsksOverItsButtonAndRemovesTheSelectedSave)
{
    openPage("load");
    menu().m_pSaveList->select(rowNamed("b"));
    // The first round only cancels; the second confirms and then cancels.
    for (bool confirm : {false, true}) {
        SCOPED_TRACE(confirm);
        click(*menu().m_pDeleteButton);
        auto* dialog = dynamic_cast<uiSelect*>(m_ui.m_pModalDialog);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->m_pParent, m_pRoot);
        EXPECT_EQ(dialog->getPosition().x, menu().m_pDeleteButton->m_vPosition.x);
        EXPECT_EQ(dialog->getPosition().y, menu().m_pDeleteButton->m_vPosition.y);
        EXPECT_EQ(dialog->getSize().x, menu().m_pDeleteButton->m_vSize.x);
        bool destroyed = false;
        // The flag is a local, so the dialog's end can be seen without touching the freed dialog.
        // Later the pointer is only compared, not followed.
        dialog->setOnDestroy([&destroyed](uiBox*) { destroyed = true; });
        uiBox& really = *dialog->m_aChildren[0];
        uiBox& cancel = *dialog->m_aChildren[1];
        // Confirming must leave the dialog open, because Cancel is clicked next through a
        // reference to the dialog's child.
        if (confirm) click(really);
        click(cancel);
        EXPECT_TRUE(destroyed) << "Cancel closes and frees the dialog";
        EXPECT_EQ(m_ui.m_pModalDialog, &menu());
        EXPECT_EQ(std::count(m_pRoot->m_aChildren.begin(), m_pRoot->m_aChildren.end(), dialog), 0);
    }
    EXPECT_FALSE(std::filesystem::exists(saveFolder() / "b.save"));
    EXPECT_EQ(rows(), (std::vector<std::string>{"a", "c"}));
}

TEST_F(MainMenuWithSaves, TheSavePageProposesANewNameAndSavesUnderTheTypedOne)
{
    pretendLevelRuns(false);
    key(VK_ESCAPE);
    openPage("save");
    const std::vector<std::string> listed = rows();
    // Three files plus the proposed name, which stands first and begins with "game-".
    ASSERT_EQ(listed.size(), 4u);
    EXPECT_EQ(listed[0].rfind("game-", 0), 0u) << listed[0];
    EXPECT_EQ(narrow(menu().m_pSaveNameBox->m_sEditText), listed[0]);
    menu().m_pSaveList->select(rowNamed("b"));
    EXPECT_EQ(narrow(menu().m_pSaveNameBox->m_sEditText), "b");

    // Declared before the seam that uses it, so the world's own front end is put back before the
    // recorder is destroyed.
    recordingFrontEnd front;
    scopedSeam<frontEndSeam> useFront(world().m_seams, front);
    // The click gives the name box the focus, so that Return reaches it and starts the save.
    click(*menu().m_pSaveNameBox);
    menu().m_pSaveNameBox->setEditText(wstr(u"my town"));
    key(VK_RETURN);
    EXPECT_EQ(page(), "title") << "Enter saves and goes back to the title page";
    EXPECT_TRUE(menu().m_bVisible);
    EXPECT_TRUE(std::filesystem::exists(saveFolder() / "my town.save"));
    EXPECT_EQ(front.m_aCalls, (std::vector<std::string>{"setCursor wait", "setCursor arrow", "postMessage 1"}))
        << "the save shows the wait cursor and tells the player it is saved";
}

// A level chosen on the new-game page whose maps are gone is refused: the
// menu comes back and a message box names the missing file.
TEST_F(MainMenu, ALevelWithoutItsMapsIsToldInABoxAndTheMenuComesBack)
{
    // The box's program writes down the text it was given.
    const std::filesystem::path told = saveFolder().parent_path() / "box.txt";
    struct boxRecorder {
        explicit boxRecorder(const std::string& file)
        {
            // With sh -c the first argument after the script is $0, here the output file, and $2
            // is the second argument added when the box is shown. printf '%s' writes that text
            // unchanged, with no newline.
            setErrorBoxCommand({"/bin/sh", "-c", "printf '%s' \"$2\" > \"$0\"", file});
        }
        // Runs at the end of the scope, also when an ASSERT leaves the test early, so later tests
        // do not start the recorder.
        ~boxRecorder() { setErrorBoxCommand({}); }
    } recorder(told.string());
    struct mapFolderSwap {
        uiMapView& world;
        // Copied when the object is built, so swap has to exist before the folder is changed
        // below. The reference is declared first because this initialiser reads through it.
        str saved = world.m_sMapFolder;
        ~mapFolderSwap() { world.m_sMapFolder = saved; }
    } swap{world()};
    // The save folder is empty in this fixture, so the level's heightmap cannot be found there.
    world().m_sMapFolder = (saveFolder().string() + "/").c_str();
    openPage("new game");
    uiBox* firstLevel = nullptr;
    for (uiBox* row : menu().m_pMapList->m_aChildren)
        if (!firstLevel && dynamic_cast<uiTreeItem*>(row)) firstLevel = row;
    ASSERT_NE(firstLevel, nullptr);
    click(*firstLevel);
    EXPECT_TRUE(menu().m_bVisible);
    EXPECT_EQ(page(), "title");
    EXPECT_FALSE(world().m_bLevelStarted);
    std::string text;
    // Reading up to a zero byte takes in the whole text, line breaks included. If no box was shown
    // the file is missing, text stays empty and both searches below fail.
    std::getline(std::ifstream(told), text, '\0');
    EXPECT_NE(text.find("could not load the level's maps"), std::string::npos) << text;
    EXPECT_NE(text.find("_heightmap.png"), std::string::npos) << text;
}

TEST_F(MainMenu, NewGameNamesEveryLevelAndTheForestChoiceStartsAtPines)
{
    std::vector<std::string> captions;
    for (uiBox* row : menu().m_pMapList->m_aChildren)
        if (dynamic_cast<uiTreeItem*>(row)) captions.push_back(narrow(row->m_sText));
    // The captions skip numbers, so row and map number differ: the second row is "Map 4". A new or
    // moved map changes this list.
    EXPECT_EQ(captions, (std::vector<std::string>{"Map 1", "Map 4", "Map 6", "Map 7", "Map 8", "Map 9"}));
    EXPECT_EQ(menu().m_pForestTypeRadio->getSelected(), 0);
}

// A typed name that is no plain file name of the save folder is refused
// with a message, and the page stays; nothing is written anywhere.
TEST_F(MainMenu, SaveNamesThatAreNoPlainFileNamesAreRefused)
{
    pretendLevelRuns(false);
    key(VK_ESCAPE);
    openPage("save");
    const std::u16string tooLong(300, u'x');
    // The first half of a surrogate pair without its second half, which is not valid UTF-16.
    const std::u16string loneSurrogate = u"town\xD800";
    // Covers an empty name, the two special folder names, both kinds of path separator, control
    // characters, excessive length and broken UTF-16.
    const std::u16string cases[] = {u"",     u".",         u"..",     u"../escape", u"a/b",
                                    u"a\\b", u"tab\tname", u"bell\a", tooLong,      loneSurrogate};
    for (const std::u16string& name : cases) {
        SCOPED_TRACE(narrow(wstr(name.c_str())));
        while (messages().rowCount() > 0) hud::deleteBox(messages().row(0));
        menu().m_pSaveNameBox->setEditText(wstr::fromUnits(name.data(), static_cast<int32_t>(name.size())));
        click(*menu().m_pSaveGameButton);
        EXPECT_EQ(page(), "save");
        // The queue was emptied at the start of the round, so a count of one means this name
        // caused exactly one message. Stopping here also keeps row(0) below from being read on an
        // empty queue.
        ASSERT_EQ(messages().rowCount(), 1);
        // Both sides go through narrow(), so the lone surrogate is converted alike in each. For
        // the empty name the message starts with the colon.
        EXPECT_EQ(narrow(messages().row(0)->m_sText),
                  narrow(wstr::fromUnits(name.data(), static_cast<int32_t>(name.size()))) +
                      ": failed to open file for writing");
    }
    EXPECT_TRUE(std::filesystem::is_empty(saveFolder()));
    // "../escape" with the extension added would have landed outside the save folder, where the
    // emptiness check above does not look.
    EXPECT_FALSE(std::filesystem::exists(m_Folder / "escape.save"));

    // Spaces, Cyrillic letters and dots within a longer name are allowed; only the names "." and
    // ".." as a whole are refused.
    for (const char16_t* fine : {u"my town", u"Село 1", u"..hidden", u"a.b"})
        EXPECT_TRUE(isPlainSaveName(wstr(fine))) << narrow(wstr(fine));
    // The limit leaves room for the extension: 250 + 5 for ".save" makes 255, the usual longest
    // file name, while 251 would make 256.
    EXPECT_TRUE(isPlainSaveName(wstr(std::u16string(250, u'x').c_str())));
    EXPECT_FALSE(isPlainSaveName(wstr(std::u16string(251, u'x').c_str())));
}

TEST_F(MainMenu, AnUnreadableSaveFolderCountsAsEmptyWithALogLine)
{
    // A file where the folder should be cannot be listed, whoever runs the test.
    std::filesystem::remove_all(saveFolder());
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // folder is listed.
    std::ofstream(saveFolder()) << "not a folder";
    // Has to exist before the listing, so that the warning is caught.
    logCapture log;
    EXPECT_TRUE(listSaveFiles().empty());
    openPage("load");
    EXPECT_EQ(page(), "load");
    EXPECT_EQ(menu().m_pSaveList->m_pSelected, nullptr);
    EXPECT_TRUE(log.holds("WARNING: cannot list the save folder"));
}

} // namespace
