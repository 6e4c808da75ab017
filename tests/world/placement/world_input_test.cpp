/*
 * Calls the world's key, wheel and mouse button handlers directly and checks what they change:
 * pause, speed, zoom, open pages, the building ghost and its yard. The fixture puts plain boxes
 * where the world expects its pages and a logging front end behind the seam, so a test reads
 * effects from the map's fields, from the shownPages string and from m_aLog. Keys are mostly
 * pressed by action name, looked up in gHotkeys, or by a code the test has just bound. The last
 * test goes one layer further out and pushes real SDL events, so key translation and dispatch take
 * part as well.
 */
#include "tests/world/placement/placement_fixture.h"
#include <cstring>

#include "buildings/catalogue.h"
#include "buildings/town/building_shop.h"
#include "platform/virtual_keys.h"
#include "world/hover_type.h"
#include "world/placement/world_input.h"

namespace {

using Strings = std::vector<std::string>;

// The member initialisers already call map(), so the base class must have its world ready when it
// is constructed, before SetUp runs. m_input has to be declared ahead of the seam and the
// reference below it, because both are bound to it.
class WorldInput : public placement_test::world {
protected:
    void SetUp() override
    {
        placement_test::world::SetUp();
        // The loop variable is a reference to the pointer, so this fills m_apPages itself. The
        // order of the array fixes the digits of shownPages: 0 to 2 control panels, 3 world map, 4
        // help dialog, 5 main menu.
        for (uiBox*& page : m_apPages) page = new uiBox(vec2(0, 0), vec2(10, 10));
        map().aControlPanels[0] = m_apPages[0];
        map().aControlPanels[1] = m_apPages[1];
        map().aControlPanels[2] = m_apPages[2];
        map().m_pWorldMap = m_apPages[3];
        map().m_pHelpDialog = m_apPages[4];
        map().m_pMainMenu = m_apPages[5];
        // Tests start from "000000" and show by hand the pages they need.
        for (uiBox* page : m_apPages) page->m_bVisible = false;
    }
    void TearDown() override
    {
        // The world's pointers are cleared before the boxes are deleted, so the base tear-down
        // that follows finds null there and no freed page.
        map().aControlPanels[0] = map().aControlPanels[1] = map().aControlPanels[2] = nullptr;
        map().m_pWorldMap = map().m_pHelpDialog = map().m_pMainMenu = nullptr;
        for (uiBox* page : m_apPages) delete page;
        placement_test::world::TearDown();
    }
    // The result is dereferenced at once, so the action must be a name that gHotkeys holds.
    // Reading the key from the table keeps the tests independent of the default bindings.
    int code(const char* action) { return findHotkey(gHotkeys, action, static_cast<int>(std::strlen(action)))->m_iKey; }
    // One digit for each page in array order, so "000100" means that the world map alone is open.
    std::string shownPages()
    {
        std::string s;
        for (int i = 0; i < 6; ++i) s += m_apPages[i]->m_bVisible ? '1' : '0';
        return s;
    }

    uiBox* m_apPages[6] = {};
    // Saves, loads and the menu's escape go into the log; with m_bLogPanels
    // the cursor and the panels do too.
    class inputFrontEnd : public placement_test::loggedFrontEnd {
    public:
        explicit inputFrontEnd(std::vector<std::string>& log) : loggedFrontEnd(log), m_log(log) {}
        void mainMenuEscape() override { m_log.push_back("menu escape"); }
        void setCursor(const char* name) override
        {
            if (m_bLogPanels) m_log.push_back(std::string("cursor ") + name);
        }
        void hidePanels() override
        {
            if (m_bLogPanels) m_log.push_back("panels hidden");
        }
        // Off by default, because some tests compare the whole log, such as the one that expects
        // nothing but "menu escape".
        bool m_bLogPanels = false;

    private:
        std::vector<std::string>& m_log;
    };
    inputFrontEnd m_input{m_aLog};
    // Members are destroyed in reverse order, so this seam ends before the front end it refers to.
    scopedSeam<frontEndSeam> m_useInput{map().m_seams, m_input};
    bool& m_bCategoryOpen = m_input.m_bBuildBarCategoryOpen;
};

// The dispatcher should ignore these actions without a running level or under the menu.
TEST_F(WorldInput, TheDispatcherActsOnlyWhileALevelRunsAndTheMenuIsHidden)
{
    struct state {
        bool paused;
        double speed;
        float zoom;
        std::vector<std::string> log;
    };
    // Resets the state, presses one key and returns what is left. The game starts paused, so a
    // pause key that is obeyed gives false and one that is ignored leaves true.
    const auto run = [&](const char* action, bool level, bool menu) {
        map().m_bLevelStarted = level;
        m_apPages[5]->m_bVisible = menu;
        map().m_bPaused = true;
        map().m_dTargetGameSpeed = 1.0;
        map().m_flZoomGoal = 100.0f;
        m_aLog.clear();
        map().onKeyDown(code(action));
        return state{map().m_bPaused, map().m_dTargetGameSpeed, map().m_flZoomGoal, m_aLog};
    };
    // The speed rows expect paused to be false because choosing a speed also resumes the game. A
    // zoom step is 24 units: from 100 in to 76, out to 124.
    const struct {
        const char* action;
        bool level, menu;
        bool paused;
        double speed;
        float zoom;
        Strings log;
    } cases[] = {
        {"Pause game", true, false, false, 1.0, 100.0f, {}},
        {"Pause game", false, false, true, 1.0, 100.0f, {}},
        {"Pause game", true, true, true, 1.0, 100.0f, {}},
        {"Game speed x5", true, false, false, 5.0, 100.0f, {}},
        {"Game speed x12", true, false, false, 12.0, 100.0f, {}},
        {"Game speed x1", true, true, true, 1.0, 100.0f, {}},
        {"Step zoom in", true, false, true, 1.0, 76.0f, {}},
        {"Step zoom out", true, false, true, 1.0, 124.0f, {}},
    };
    for (const auto& c : cases) {
        const state s = run(c.action, c.level, c.menu);
        const std::string what = std::string(c.action) + (c.level ? " level" : "") + (c.menu ? " menu" : "");
        EXPECT_EQ(s.paused, c.paused) << what;
        EXPECT_EQ(s.speed, c.speed) << what;
        EXPECT_EQ(s.zoom, c.zoom) << what;
        EXPECT_EQ(s.log, c.log) << what;
    }
    // A quick load of a game that was never saved keeps the menu and the pause.
    const state failed = run("Quick load", true, true);
    EXPECT_TRUE(failed.paused);
    EXPECT_TRUE(m_apPages[5]->m_bVisible);
}

TEST_F(WorldInput, GhostKeysTurnTheGhostAndStepShopVariantsFromAnyStart)
{
    map().startHoverBuilding(str("building_test"));
    const float angle = map().m_flHoverAngle;
    map().onKeyDown(code("Rotate building 90 degrees"));
    EXPECT_EQ(map().m_flHoverAngle, angle - 90.0f);
    m_apPages[5]->m_bVisible = true;
    map().onKeyDown(code("Rotate building 90 degrees"));
    EXPECT_EQ(map().m_flHoverAngle, angle - 90.0f) << "not while the menu is shown";
    m_apPages[5]->m_bVisible = false;
    map().onKeyDown(code("Rotate building 180 degrees"));
    EXPECT_EQ(map().m_flHoverAngle, angle - 90.0f);
    // The first ghost has to go before the catalogue entry is changed and a ghost of another kind
    // is started.
    map().cancelPlacement();

    // The stall's own class this time: it takes the look the keys choose.
    for (catalogue_entry& entry : gaCatalogue)
        if (entry.m_sName == "building_shop") entry.m_fnCreator = findEntityCreator(str("building_shop"));
    map().startHoverBuilding(str("building_shop"));
    // The cast gives null if the catalogue still creates some other class for the shop, and the
    // assertion stops the test before the pointer is used.
    auto* stall = dynamic_cast<ent::building_shop*>(map().m_pHover);
    ASSERT_NE(stall, nullptr);
    // Numbers from the settings file outside the range begin the round at 0.
    giShopModel = 7;
    giShopOverlay = -3;
    std::vector<int> variants;
    for (int i = 0; i < 4; ++i) {
        map().onKeyDown(code("Customize group 1"));
        variants.push_back(stall->m_iStallVariant);
    }
    for (int i = 0; i < 6; ++i) {
        map().onKeyDown(code("Customize group 2"));
        variants.push_back(stall->m_iOverlay);
    }
    // The first four numbers are the stall's looks, the other six its overlays. The model goes
    // from 7 to 0, then 1, 2 and round to 0, so there are three; the overlay goes from -3 to 0, up
    // to 4 and round to 0, so there are five.
    EXPECT_EQ(variants, (std::vector<int>{0, 1, 2, 0, 0, 1, 2, 3, 4, 0}));
    EXPECT_EQ(giShopModel, 0);
    EXPECT_EQ(giShopOverlay, 0);
    // The same key opens yard editing for a house, as a later test shows; for the shop it must
    // only step the look.
    EXPECT_FALSE(map().m_bEditingYard);
}

// A wheel unit is worth 24: three take 100 to 28, and three more would give -44, which is held at
// 0.8. One unit back gives 24.8, and two from 790 would give 838, held at 800.
TEST_F(WorldInput, WheelStepsZoomByTheirSizeWithinLimits)
{
    map().m_bLevelStarted = true;
    map().m_flZoomGoal = 100.0f;
    map().onWheel(3.0f);
    EXPECT_FLOAT_EQ(map().m_flZoomGoal, 28.0f);
    map().onWheel(3.0f);
    EXPECT_FLOAT_EQ(map().m_flZoomGoal, 0.8f);
    map().onWheel(-1.0f);
    EXPECT_FLOAT_EQ(map().m_flZoomGoal, 24.8f);
    map().m_flZoomGoal = 790.0f;
    map().onWheel(-2.0f);
    EXPECT_FLOAT_EQ(map().m_flZoomGoal, 800.0f);
}

TEST_F(WorldInput, PagesOpenInPlaceOfEachOtherAndToggle)
{
    // The two bindings are set here so that the test knows their codes: entry 27 toggles the first
    // control panel and entry 26 the world map.
    gHotkeys.at(27)->m_iKey = 'E';
    gHotkeys.at(26)->m_iKey = 'M';
    map().onKeyDown('E');
    EXPECT_EQ(shownPages(), "100000");
    // The refused map must also leave the open panel alone, so the string stays the same.
    map().onKeyDown('M');
    EXPECT_EQ(shownPages(), "100000") << "a world map without towns does not open";
    m_input.m_aContactStates = {0}; // one town on the map
    map().onKeyDown('M');
    EXPECT_EQ(shownPages(), "000100");
    map().onKeyDown('M');
    EXPECT_EQ(shownPages(), "000000");
    gHotkeys.at(27)->m_iKey = 9999;
    map().onKeyDown(9999);
    EXPECT_EQ(shownPages(), "000000") << "a code that names no key never matches";
}

TEST_F(WorldInput, EscapeClosesOneThingAtATime)
{
    m_apPages[1]->m_bVisible = true;
    m_apPages[4]->m_bVisible = true;
    m_apPages[3]->m_bVisible = true;
    m_bCategoryOpen = true;
    map().startHoverBuilding(str("building_test"));
    // One press closes one thing: the control panel, then the help dialog, then the build bar
    // category, which has no digit and so repeats "000100", then the world map. The fifth press
    // cancels the ghost, and only the sixth reaches the menu.
    const char* expected[] = {"000110", "000100", "000100", "000000"};
    for (const char* pages : expected) {
        map().onKeyDown(VK_ESCAPE);
        EXPECT_EQ(shownPages(), pages);
    }
    EXPECT_FALSE(m_bCategoryOpen);
    EXPECT_NE(map().m_pHover, nullptr);
    map().onKeyDown(VK_ESCAPE);
    EXPECT_EQ(map().m_pHover, nullptr);
    EXPECT_TRUE(m_aLog.empty());
    map().onKeyDown(VK_ESCAPE);
    EXPECT_EQ(m_aLog, Strings{"menu escape"});
}

TEST_F(WorldInput, LeftReleaseEndingAPanOrIgnoredDoesNothing)
{
    map().startHoverBuilding(str("building_test"));
    pointAt(vec3(7, 0, 7));
    map().onLeftDown();
    // The drag flag is set by hand, in place of mouse movement between press and release.
    map().m_bLeftDragged = true;
    gHotkeys.at(23)->m_iKey = 1;
    map().onLeftUp();
    EXPECT_NE(map().m_pHover, nullptr) << "a pan with the left button places nothing";
    map().onLeftDown();
    map().m_bIgnoreNextLeftUp = true;
    map().onLeftUp();
    EXPECT_NE(map().m_pHover, nullptr);
    // The flag covers a single release and is used up by it.
    EXPECT_FALSE(map().m_bIgnoreNextLeftUp);
    // A plain click at the same point does place the ghost, which shows that the two releases
    // before it were held back by their flags and not by a bad position.
    map().onLeftDown();
    map().onLeftUp();
    EXPECT_EQ(map().m_pHover, nullptr);
}

TEST_F(WorldInput, RightReleaseEndsARotationOrStepsEverythingBack)
{
    m_input.m_bLogPanels = true;
    auto* chosen = hw.spawn(new placement_test::ghostKind);
    map().startHoverBuilding(str("building_test"));
    map().m_pSelected = chosen;
    map().m_bCopyTool = true;
    m_bCategoryOpen = true;
    // Starting the ghost may already have logged something, and the checks below need only what
    // the releases add.
    m_aLog.clear();

    map().onRightDown();
    // Set after the press, because a press clears the flag.
    map().m_bRightDragged = true;
    map().onRightUp();
    EXPECT_FALSE(map().m_bRightDown);
    EXPECT_NE(map().m_pHover, nullptr) << "the release of a view rotation changes nothing else";
    EXPECT_EQ(map().m_pSelected, chosen);
    EXPECT_TRUE(map().m_bCopyTool);
    EXPECT_TRUE(m_bCategoryOpen);
    EXPECT_TRUE(m_aLog.empty());

    map().onRightDown();
    EXPECT_FALSE(map().m_bRightDragged) << "a press starts a new drag";
    // Unlike Escape, one plain right release drops the copy tool, the category, the ghost and the
    // selection together.
    map().onRightUp();
    EXPECT_FALSE(map().m_bCopyTool);
    EXPECT_FALSE(m_bCategoryOpen);
    EXPECT_EQ(map().m_pHover, nullptr);
    EXPECT_EQ(map().m_pSelected, nullptr);
    EXPECT_FALSE(map().m_bRightDown);
    // Only the first two entries and their order are fixed; more may follow.
    ASSERT_GE(m_aLog.size(), 2u);
    EXPECT_EQ(m_aLog[0], "cursor arrow");
    EXPECT_EQ(m_aLog[1], "panels hidden");
}

TEST_F(WorldInput, YardEditingTakesEscapeAndEnter)
{
    // The house's yard: 30 units every way around it.
    class yardKinds : public recordingKinds {
    public:
        // Corners are pushed in world coordinates around the building, so for a house at (100,
        // 100) the first is (70, 70).
        bool yardCorners(ent::base* g, chunk_array<vec2>& corners) override
        {
            for (const vec2& c : {vec2(-30, -30), vec2(30, -30), vec2(30, 30), vec2(-30, 30)})
                corners.push(c + vec2(g->m_vPos.x, g->m_vPos.z));
            return true;
        }
    } yards;
    scopedSeam<kindSeam> useYards(map().m_seams, yards);
    map().startHoverBuilding(str("building_house"));
    pointAt(vec3(100, 0, 100));
    map().onKeyDown(VK_RETURN);
    EXPECT_NE(map().m_pHover, nullptr) << "Enter outside yard editing places nothing";
    map().onKeyDown(code("Customize group 1"));
    ASSERT_TRUE(map().m_bEditingYard);
    // Four corners and a fifth point, which sits at the house's own place.
    ASSERT_EQ(map().m_aYardPoints.size(), 5);
    EXPECT_NEAR(map().m_aYardPoints[4].distance(vec2(100, 100)), 0.0f, 0.01f);

    // Drag the first corner 5 units out, then drop it.
    clickAt(vec3(72, 0, 72));
    // The click at (72, 72) is about 2.8 units from the corner at (70, 70), near enough to pick it
    // up as point 0.
    EXPECT_EQ(map().m_iDraggedYardPoint, 0);
    pointAt(vec3(65, 0, 65));
    EXPECT_NEAR(map().m_aYardPoints[0].distance(vec2(65, 65)), 0.0f, 0.01f);
    clickAt(vec3(65, 0, 65));
    // -1 means that no point is being dragged. The first click picks a point up and the second
    // drops it.
    EXPECT_EQ(map().m_iDraggedYardPoint, -1);
    EXPECT_NE(map().m_pHover, nullptr) << "releases in yard editing place nothing";

    map().onKeyDown(VK_ESCAPE);
    EXPECT_FALSE(map().m_bEditingYard);
    EXPECT_NE(map().m_pHover, nullptr) << "Escape ends the editing and keeps the ghost";
    // Editing is opened again because Enter places the house only from there.
    map().onKeyDown(code("Customize group 1"));
    map().onKeyDown(VK_RETURN);
    EXPECT_EQ(map().m_pHover, nullptr);
    EXPECT_EQ(m_aLog.back(), "queued building_house");
}

} // namespace

#include <SDL.h>

#include "app/morvena.h"
#include "app/window_procedure.h"

namespace {

// Real SDL events through the platform layer's translation and the window
// procedure's dispatch: the codes reaching the world are the virtual-key
// codes the bindings name.
TEST_F(WorldInput, SdlKeysAndWheelReachTheWorldAsBoundCodes)
{
    // SDL picks its video driver during SDL_Init, so the variable must be set first. The offscreen
    // driver needs no display.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    morvena ui;
    gpMorvena = &ui;
    // The map is made both the focused and the hovered element, so that key and wheel events have
    // it as their target.
    ui.m_pFocused = &map();
    ui.m_pHovered = &map();
    // Only the scancode is filled in and keysym.sym stays 0, so the translation has to work from
    // the scancode.
    const auto key = [](SDL_Scancode code, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = code;
        SDL_PushEvent(&e);
    };
    const auto press = [&](SDL_Scancode code) {
        key(code, true);
        key(code, false);
        EXPECT_TRUE(pumpMessages());
    };
    map().m_bPaused = false;
    map().m_flZoomGoal = 100.0f;
    press(SDL_SCANCODE_SPACE);
    EXPECT_TRUE(map().m_bPaused) << "Space pauses";
    // The game is paused at this point, so the speed key has to resume it as well.
    press(SDL_SCANCODE_3);
    EXPECT_FALSE(map().m_bPaused);
    EXPECT_EQ(map().m_dTargetGameSpeed, 12.0) << "3 is the fastest speed";
    // Without a user folder the quick save and load are refused, each with a message.
    m_input.m_aMessages.clear();
    press(SDL_SCANCODE_F5);
    press(SDL_SCANCODE_F9);
    EXPECT_EQ(m_input.m_aMessages.size(), 2u) << "F5 saves, F9 loads";
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 2;
    wheel.wheel.preciseY = 2.0f;
    SDL_PushEvent(&wheel);
    EXPECT_TRUE(pumpMessages());
    // Two steps of 24 take the goal from 100 to 52, the same scale as direct onWheel calls.
    EXPECT_FLOAT_EQ(map().m_flZoomGoal, 52.0f) << "two wheel steps up zoom in twice";
    map().startHoverBuilding(str("building_test"));
    press(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(map().m_pHover, nullptr) << "Escape cancels the ghost";
    // ui is a local object, so the global pointer to it is cleared before it goes out of scope.
    ui.m_pFocused = nullptr;
    ui.m_pHovered = nullptr;
    gpMorvena = nullptr;
    SDL_Quit();
}

} // namespace
