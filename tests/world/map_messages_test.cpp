/*
 * Tests how the world passes messages to the front end, keeps a row of messenger buttons, switches
 * its panels, steps through buildings of one type and skins its standard buttons. The fixture
 * builds a headless world and puts a recording front end into its seams; a test sets the contact
 * state of each town, calls the world and then looks at the recorded messages and at the world's
 * own widgets. Panels do not exist until a test calls makePanels, and some tests depend on their
 * absence. Tests that check texture ids also put a recording GPU seam in place before the buttons
 * are made.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/morvena.h"
#include "buildings/building.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/recording_seams.h"
#include "world/gpu_seam.h"
#include "world/map_messages.h"
#include "world/terrain/texture_cache.h"

namespace {

// The world map asked only about towns it has.
class worldMapFrontEnd : public recordingFrontEnd {
public:
    // Turns a question about a town outside the list into a test failure, so every test on this
    // fixture also checks that the world compares a town with townCount() first. The 0 returned
    // lets the test run on to its other checks.
    int contactState(int town) override
    {
        if (town < 0 || town >= townCount()) {
            ADD_FAILURE() << "contact state asked for town " << town;
            return 0;
        }
        return recordingFrontEnd::contactState(town);
    }
};

// A headless world with its HUD frames in a widget tree of a UI system that
// has no window, and a recording front end for the message queue and world map.
class mapMessagesTest : public ::testing::Test {
protected:
    // A recorded message with its text narrowed to std::string, so that it can be compared with a
    // literal and printed on failure.
    struct message {
        int kind;
        std::string text;
        ent::base* target;
        int town;
    };

    // gpMorvena points at this object from SetUp until TearDown, unless a test clears the pointer
    // itself.
    morvena m_ui;
    std::unique_ptr<headlessMapView> m_pHw;
    worldMapFrontEnd m_frontEnd;
    std::unique_ptr<scopedSeam<frontEndSeam>> m_pUseFrontEnd;
    // A reference into the front end, so assigning to it in a test changes what the world is told
    // at its next question. Its length is also the number of towns: {0} is a map with one town,
    // and an empty list is a map with none.
    std::vector<int>& m_aContact = m_frontEnd.m_aContactStates; // contact state per town of the world map

    void SetUp() override
    {
        // The global is set before the world is built, so the world finds a UI system from its
        // construction on.
        gpMorvena = &m_ui;
        m_pHw = std::make_unique<headlessMapView>();
        m_pUseFrontEnd = std::make_unique<scopedSeam<frontEndSeam>>(world().m_seams, m_frontEnd);
        // The buttons' images, as the world's texture cache holds them once loaded.
        for (const char* name : {"ui_btn_messenger.png", "ui_btn_messenger_hover.png", "ui_button_280_60.png",
                                 "ui_button_280_60_hover.png", "ui_button_280_60_pressed.png"}) {
            auto* cached = new texture();
            cached->m_sName = str(name);
            // The id grows with the cache, so each image gets its own and a mix-up of normal,
            // hover and pressed shows. In a cache that starts empty the five get 101 to 105.
            cached->m_iId = 101 + world().m_aTextures.size();
            world().m_aTextures.push(cached);
        }
    }

    void TearDown() override
    {
        // Taken down in reverse order of SetUp: the scoped seam refers to the world's m_seams and
        // must go while the world still exists, and the global is cleared last.
        m_pUseFrontEnd.reset();
        m_pHw.reset();
        gpMorvena = nullptr;
    }

    // Keeps only the low byte of each character, which is enough for the ASCII texts used here.
    static std::string narrow(const wstr& text)
    {
        std::string out;
        for (int i = 0; i < text.length(); ++i) out += static_cast<char>(text[i]);
        return out;
    }

    // Builds a new list from the recording on every call, so a result kept from earlier does not
    // show messages posted later.
    std::vector<message> messages() const
    {
        std::vector<message> out;
        for (const recordingFrontEnd::message& m : m_frontEnd.m_aMessages)
            out.push_back({m.m_iKind, narrow(m.m_sText), m.m_pTarget, m.m_iTown});
        return out;
    }

    // Valid only between SetUp and TearDown, while m_pHw holds a world.
    uiMapView& world() { return m_pHw->world(); }

    // The id the world's texture cache holds for a file name.
    int textureId(const std::string& name)
    {
        // The first entry of that name wins. A missing name has to fail the test itself, since -1
        // is also what a button without a skin holds, and comparing the two would pass.
        for (const texture* t : world().m_aTextures)
            if (name == t->m_sName.c_str()) return t->m_iId;
        ADD_FAILURE() << name << " is not cached";
        return -1;
    }

    // The scale has to be set before the panels are created, because the minimap's place and the
    // button row above it are expected to follow it.
    void makePanels(float scale)
    {
        m_pHw->input().m_flScale = scale;
        world().createPanels();
    }
};

// --- messages -----------------------------------------------------------------

TEST_F(mapMessagesTest, MessageKindsFollowTheFlagAndPlainMessagesAreInformation)
{
    makePanels(1.0f);
    testEntity target;
    struct post {
        const char* text;
        ent::base* target;
        int town;
        bool flag;
        int kind;
    };
    // The flag alone decides between good and warning, with or without a target. Town -1 stands
    // for no town, which is why no messenger button may appear.
    const std::vector<post> posts = {
        {"good news", &target, -1, true, MESSAGE_GOOD},
        {"bad news", &target, -1, false, MESSAGE_WARNING},
        {"no target", nullptr, -1, false, MESSAGE_WARNING},
    };
    for (const post& p : posts) world().postMessage(wstr(p.text), p.target, p.town, p.flag);
    world().postPlainMessage(wstr("plain"));

    ASSERT_EQ(messages().size(), posts.size() + 1);
    for (size_t i = 0; i < posts.size(); ++i) {
        SCOPED_TRACE(posts[i].text);
        EXPECT_EQ(messages()[i].kind, posts[i].kind);
        EXPECT_EQ(messages()[i].text, posts[i].text);
        EXPECT_EQ(messages()[i].target, posts[i].target);
        EXPECT_EQ(messages()[i].town, -1);
    }
    EXPECT_EQ(messages().back().kind, MESSAGE_INFO);
    EXPECT_EQ(messages().back().target, nullptr);
    EXPECT_EQ(messages().back().town, -1);
    EXPECT_TRUE(world().m_aMessengerButtons.isEmpty()) << "no town, no messenger button";
}

TEST_F(mapMessagesTest, WithoutAQueueOrUiSystemMessagesAreDroppedQuietly)
{
    // Posting for town 1 would normally add a button as well as a message. With a silent front end
    // and no UI system both must be left out, with no widget remaining among the world's children.
    silentFrontEnd noQueue;
    scopedSeam<frontEndSeam> useNoQueue(world().m_seams, noQueue);
    gpMorvena = nullptr;
    world().postMessage(wstr("visit"), nullptr, 1, true);
    world().postPlainMessage(wstr("plain"));
    EXPECT_TRUE(world().m_aMessengerButtons.isEmpty());
    EXPECT_TRUE(world().m_aChildren.isEmpty());
}

// --- messenger buttons ---------------------------------------------------------

TEST_F(mapMessagesTest, MessengerButtonsStandInARowAboveTheMinimap)
{
    // At scale 1.5 the step is 111, the margin 6 and the button size 105. The buttons therefore
    // stand at x = 6, 117 and 228, with their tops 111 above the minimap's.
    const float s = 1.5f;
    makePanels(s);
    recordingGpuSeam gpu;
    scopedSeam<gpuSeam> seam(world().m_seams, gpu);
    // All three towns must count as visiting, or an update would take their buttons away again.
    m_aContact = {CONTACT_VISITING, CONTACT_VISITING, CONTACT_VISITING};
    for (int town = 0; town < 3; ++town) world().postMessage(wstr("Messenger arrived"), nullptr, town, true);

    ASSERT_EQ(world().m_aMessengerButtons.size(), 3);
    ASSERT_EQ(messages().size(), 3u);
    EXPECT_EQ(messages()[2].town, 2) << "the message keeps its town";
    const float top = world().m_pMiniMap->m_vPosition.y;
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        uiMessengerButton* b = world().m_aMessengerButtons[n];
        EXPECT_EQ(b->m_iTown, n);
        EXPECT_EQ(b->m_vPosition, vec2(n * std::round(74 * s) + std::round(4 * s), top - std::round(74 * s)));
        EXPECT_EQ(b->m_vSize, vec2(std::round(70 * s), std::round(70 * s)));
        EXPECT_TRUE(b->m_sText.isEmpty());
        EXPECT_EQ(narrow(b->m_sTooltip), "Messenger arrived");
        EXPECT_TRUE(b->m_sTooltip2.isEmpty());
        EXPECT_EQ(b->m_pParent, &world());
        EXPECT_EQ(b->m_iNormalTexture, textureId("ui_btn_messenger.png"));
        EXPECT_EQ(b->m_iHoverTexture, textureId("ui_btn_messenger_hover.png"));
    }
}

TEST_F(mapMessagesTest, ButtonsCloseUpWhenAVisitEndsAndNewOnesJoinTheEnd)
{
    // At this scale 74 * 1.25 = 92.5 is rounded to a step of 93, and the margin is 5, so the
    // buttons start at 5, 98 and 191. Moving them by the unrounded 92.5 would miss the expected
    // places.
    const float s = 1.25f;
    makePanels(s);
    m_aContact = {CONTACT_VISITING, CONTACT_VISITING, CONTACT_VISITING, CONTACT_VISITING};
    for (int town = 0; town < 3; ++town) world().postMessage(wstr("visit"), nullptr, town, false);
    const vec2 second = world().m_aMessengerButtons[1]->m_vPosition;
    const vec2 third = world().m_aMessengerButtons[2]->m_vPosition;
    // Kept to show that closing the gap moves the existing button and does not replace it with a
    // new one.
    uiMessengerButton* survivor = world().m_aMessengerButtons[2];

    // Any state other than CONTACT_VISITING ends a visit; the test uses 1 here and 0 further down.
    m_aContact[0] = 1;
    m_pHw->tick(); // the tick runs the update

    ASSERT_EQ(world().m_aMessengerButtons.size(), 2);
    EXPECT_EQ(world().m_aMessengerButtons[0]->m_iTown, 1);
    EXPECT_EQ(world().m_aMessengerButtons[1], survivor);
    const float step = std::round(74 * s);
    // Town 1 moves from 98 to 5 and town 2 from 191 to 98, each by one step of 93 and at the same
    // height.
    EXPECT_EQ(world().m_aMessengerButtons[0]->m_vPosition, vec2(second.x - step, second.y));
    EXPECT_EQ(world().m_aMessengerButtons[1]->m_vPosition, vec2(third.x - step, third.y));
    EXPECT_EQ(world().m_aChildren.indexOf(survivor) >= 0, true);

    // A new button's place is the count standing before it, not its age.
    world().postMessage(wstr("visit"), nullptr, 3, false);
    // Two buttons stand before it, so it gets 2 * 93 + 5 = 191, the place town 2 has just left.
    EXPECT_EQ(world().m_aMessengerButtons[2]->m_vPosition, third);

    // Two visits ending together close the gap of both.
    m_aContact[1] = 0;
    m_aContact[2] = 0;
    world().updateMessengerButtons();
    ASSERT_EQ(world().m_aMessengerButtons.size(), 1);
    // Town 3 has two gaps to close in one update, from 191 by 186 down to 5.
    EXPECT_EQ(world().m_aMessengerButtons[0]->m_vPosition, vec2(std::round(4 * s), third.y));
}

TEST_F(mapMessagesTest, ButtonsOfTownsTheMapDoesNotHaveGoLikeFinishedVisits)
{
    makePanels(1.0f);
    // With two towns the valid numbers are 0 and 1, so 2 is the first one past the end. The
    // fixture's front end fails the test if the world asks for the state of any of the others.
    m_aContact = {CONTACT_VISITING, CONTACT_VISITING};
    // As a saved game may restore them: towns past the map's end and below 0.
    createMessengerButton(wstr("lost"), 7);
    createMessengerButton(wstr("kept"), 1);
    createMessengerButton(wstr("lost"), -3);
    createMessengerButton(wstr("lost"), 2);
    world().updateMessengerButtons();
    ASSERT_EQ(world().m_aMessengerButtons.size(), 1);
    EXPECT_EQ(world().m_aMessengerButtons[0]->m_iTown, 1);
    // The kept button was made second and stood one step in, at 78. With the lost one before it
    // gone it moves to the margin of 4.
    EXPECT_EQ(world().m_aMessengerButtons[0]->m_vPosition.x, 4.0f);

    // Without a world map there are no visits at all.
    silentFrontEnd noWorldMap;
    scopedSeam<frontEndSeam> useNoWorldMap(world().m_seams, noWorldMap);
    world().updateMessengerButtons();
    EXPECT_TRUE(world().m_aMessengerButtons.isEmpty());
    // The buttons must leave the widget tree as well as the messenger list, or the world would
    // keep them as children.
    for (uiBox* child : world().m_aChildren) EXPECT_EQ(dynamic_cast<uiMessengerButton*>(child), nullptr);
}

TEST_F(mapMessagesTest, ClickingAMessengerOpensTheWorldMapAtItsTown)
{
    makePanels(1.0f);
    m_aContact = {0, 0, CONTACT_VISITING};
    uiMessengerButton* button = createMessengerButton(wstr("visit"), 2);
    ASSERT_NE(button, nullptr);
    ASSERT_FALSE(world().m_pWorldMap->m_bVisible);
    // A click is a press followed by a release, so both are sent before anything is checked.
    button->onLeftDown();
    button->onLeftUp();
    // The whole call list is compared, so selecting a second town or selecting the same one twice
    // would fail as well.
    EXPECT_EQ(m_frontEnd.m_aCalls, std::vector<std::string>({"selectTown 2"}));
    EXPECT_TRUE(world().m_pWorldMap->m_bVisible);
}

// --- panel toggles ---------------------------------------------------------------

TEST_F(mapMessagesTest, TogglesShowOnePageAtATime)
{
    makePanels(1.0f);
    uiMapView& w = world();
    m_aContact = {0}; // one town on the world map
    // The order matches the lists of flags below: the three control panels first, then the world
    // map at index 3.
    enum page { ECONOMY, POPULATION, THIRD, MAP };
    // Reads the visibility of all four pages in the order of the enum, so one comparison also
    // catches a page that should have stayed hidden.
    const auto shown = [&] {
        std::vector<bool> v;
        for (uiBox* p : w.aControlPanels) v.push_back(p->m_bVisible);
        v.push_back(w.m_pWorldMap->m_bVisible);
        return v;
    };
    struct toggleCase {
        const char* what;
        void (uiMapView::*toggle)();
        std::vector<bool> before;
        std::vector<bool> after;
    };
    // Each row lists the pages visible before and after the call. A toggle hides its own page if
    // that is showing; otherwise it shows the page and hides the others.
    const std::vector<toggleCase> cases = {
        {"economy from nothing", &uiMapView::toggleEconomyPanel, {0, 0, 0, 0}, {1, 0, 0, 0}},
        {"economy over population", &uiMapView::toggleEconomyPanel, {0, 1, 0, 0}, {1, 0, 0, 0}},
        {"economy again hides it", &uiMapView::toggleEconomyPanel, {1, 0, 0, 0}, {0, 0, 0, 0}},
        {"population over the map", &uiMapView::togglePopulationPanel, {0, 0, 0, 1}, {0, 1, 0, 0}},
        {"population again", &uiMapView::togglePopulationPanel, {0, 1, 0, 0}, {0, 0, 0, 0}},
        {"map over the third page", &uiMapView::toggleWorldMap, {0, 0, 1, 0}, {0, 0, 0, 1}},
        {"map again", &uiMapView::toggleWorldMap, {0, 0, 0, 1}, {0, 0, 0, 0}},
        {"close all", &uiMapView::closePanels, {1, 1, 1, 1}, {0, 0, 0, 0}},
    };
    for (const toggleCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Visibility is set directly and not through the toggles, so no case depends on the one
        // before it.
        for (int i = 0; i < 3; ++i) w.aControlPanels[i]->setVisible(c.before[static_cast<size_t>(i)]);
        w.m_pWorldMap->setVisible(c.before[MAP]);
        (w.*c.toggle)();
        EXPECT_EQ(shown(), c.after);
    }
}

// Without a town the world map has nothing on it: opening it does nothing,
// leaves the open page as it is and keeps the camera keys free.
TEST_F(mapMessagesTest, AWorldMapWithoutTownsDoesNotOpen)
{
    makePanels(1.0f);
    uiMapView& w = world();
    w.aControlPanels[0]->setVisible(true);
    // No contact states were set, so the map has no towns. A page is open at this point because a
    // toggle that hid the other pages before noticing would close it.
    w.toggleWorldMap();
    EXPECT_FALSE(w.m_pWorldMap->m_bVisible);
    EXPECT_TRUE(w.aControlPanels[0]->m_bVisible);
    // The second try starts with nothing open, so the refusal is shown not to depend on an open
    // page.
    w.aControlPanels[0]->setVisible(false);
    w.toggleWorldMap();
    EXPECT_FALSE(w.m_pWorldMap->m_bVisible);
}

TEST_F(mapMessagesTest, TogglesWithoutPanelsDoNothing)
{
    // makePanels is not called, so there is no world map to show and the toggles have to cope with
    // the null pointer.
    uiMapView& w = world();
    w.toggleEconomyPanel();
    w.togglePopulationPanel();
    w.toggleWorldMap();
    w.closePanels();
    EXPECT_EQ(w.m_pWorldMap, nullptr);
}

// --- stepping through buildings of a type ------------------------------------------

TEST_F(mapMessagesTest, BuildingCyclingWrapsAtBothEnds)
{
    uiMapView& w = world();
    // Spawns a building with just the two properties the search looks at, its type name and its
    // state.
    const auto building = [&](const char* type, int state) {
        auto* b = m_pHw->spawn(new ent::building());
        b->m_sTypeName = str(type);
        b->m_eState = state;
        return b;
    };
    ent::building* first = building("building_well", ent::building::ACTIVE);
    building("building_well", ent::building::CONSTRUCTION); // not counted
    ent::building* other = building("building_smithy", ent::building::ACTIVE);
    ent::building* second = building("building_well", ent::building::ACTIVE);
    building("building_well-2", ent::building::ACTIVE); // the name must match exactly
    ent::building* last = building("building_well", ent::building::ACTIVE);

    struct cycleCase {
        const char* what;
        ent::base* selected;
        int step;
        ent::base* expected;
    };
    // The wells that count are first, second and last, at positions 0, 1 and 2. Without a well
    // selected the results are those of a start at position 0: a step of -1 wraps to 2, and a step
    // of +1 gives position 1, so the smithy leads to second and not to first.
    const std::vector<cycleCase> cases = {
        {"back from nothing selected", nullptr, -1, last},
        {"on from the last wraps to the first", last, +1, first},
        {"back from the first wraps to the last", first, -1, last},
        {"on from the first", first, +1, second},
        {"back from the middle", second, -1, first},
        {"another type counts as nothing selected", other, +1, second},
    };
    for (const cycleCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The selection is set anew for every case, since the call before has moved it.
        w.m_pSelected = c.selected;
        w.selectNextBuildingOfType(c.step, str("building_well"));
        EXPECT_EQ(w.m_pSelected, c.expected);
    }

    // With no match there is no position to wrap to, in either direction. The earlier selection
    // stays as it is and is not cleared.
    w.m_pSelected = other;
    w.selectNextBuildingOfType(+1, str("building_pottery"));
    EXPECT_EQ(w.m_pSelected, other) << "with no building of the type nothing is selected";
    w.selectNextBuildingOfType(-1, str("building_pottery"));
    EXPECT_EQ(w.m_pSelected, other);
}

// --- the standard button ----------------------------------------------------------

TEST_F(mapMessagesTest, StandardSkinIsLoadedOnceAndSharedByEveryButton)
{
    // This first try must leave the loaded flag unset. Were it set without a GPU, the button could
    // not get its skin when it is tried again below.
    uiButton early(vec2(0, 0), vec2(280, 60), wstr());
    makeStandardButton(early); // no GPU yet: nothing to load on
    EXPECT_FALSE(world().m_bStandardSkinLoaded);
    EXPECT_EQ(early.m_iNormalTexture, -1);

    recordingGpuSeam gpu;
    scopedSeam<gpuSeam> seam(world().m_seams, gpu);
    uiButton a(vec2(0, 0), vec2(280, 60), wstr());
    // Half the size of the skin's images, to show that the same three textures serve a button of
    // any size.
    uiButton b(vec2(0, 70), vec2(140, 30), wstr());
    makeStandardButton(a);
    // The ids are noted before the cache entries are changed, so they are the ones the first
    // button was given.
    const int normal = textureId("ui_button_280_60.png");
    const int hover = textureId("ui_button_280_60_hover.png");
    const int pressed = textureId("ui_button_280_60_pressed.png");
    // Were the skin asked of the cache again, these would show.
    for (texture* t : world().m_aTextures) t->m_iId += 1000;
    makeStandardButton(b);
    // The button that came too early is skinned now, from the ids kept by the first load and not
    // from the changed cache.
    makeStandardButton(early);

    EXPECT_TRUE(world().m_bStandardSkinLoaded);
    for (const uiButton* button : {&a, &b, &early}) {
        EXPECT_EQ(button->m_iNormalTexture, normal);
        EXPECT_EQ(button->m_iHoverTexture, hover);
        EXPECT_EQ(button->m_iPressedTexture, pressed);
    }
}

} // namespace
