// The farming kinds in one town started as a player starts it (a level
// start is dear, so they share it).
//
// The orchard and the hopyard: an orchard chosen on the build bar and a
// hopyard whose ghost is started by name (the bar does not offer it), with a
// clay pit and a thatchery chosen on the bar for their clay and thatch. The
// camp's builders raise them, the orchard's panel opens its posts and
// chooses apple trees in its chooser, and the workers plant the seedling
// sites. The hopyard lays its plants when it is finished. The town is saved,
// loaded and saved again, and "Remove trees" in the loaded orchard's panel
// has its workers fell the trees.
//
// The pigsty, the chicken coop and the slaughterhouse: each chosen on the
// build bar and put down where its ghost fits, raised by the camp's builders
// from the town's own materials, and its posts opened through its panel; the
// pens' posts are taken, while the slaughterhouse's, men's only, waits in a
// town whose men all work. The coop's loop is heard once it stands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/ui/ui_check_box.h"
#include "app/ui/ui_scrollable_box.h"
#include "buildings/farming/building_chick_farm.h"
#include "buildings/farming/building_hopyard.h"
#include "buildings/farming/building_orchard.h"
#include "buildings/farming/building_pigsty.h"
#include "buildings/farming/building_slaughterhouse.h"
#include "core/globals.h"
#include "core/utf.h"
#include "hud/list_panel_rows.h"
#include "hud/ui_building_properties.h"
#include "hud/ui_resource_button.h"
#include "hud/ui_resource_select.h"
#include "tests/core/temp_folder.h"
#include "tests/support/panel_hiring.h"
#include "tests/support/recording_seams.h"
#include "tests/support/scenario_town.h"
#include "world/map_view.h"

namespace {

using ent::building;
using ent::building_hopyard;
using ent::building_orchard;

constexpr int kYardLookEvery = 20;
constexpr double kYardMonth = scenarioTown::GAME_MONTH;
constexpr int kOrchardWorkers = 2;
constexpr int kThatchers = 4;

class FarmingTownThreads : public scenarioSuite {
protected:
    static bool runUntil(double most, const std::function<bool()>& done)
    {
        return town().runUntil(
            most, kYardLookEvery, [] {}, done);
    }
    static vec2 centreOf(const uiBox* b) { return b->m_vPosition + b->m_vSize * 0.5f; }

    static inline building_orchard* s_orchard = nullptr;
    static inline building_hopyard* s_hopyard = nullptr;
    static inline building* s_thatchery = nullptr;
};

TEST_F(FarmingTownThreads, ThePlayerPlacesAnOrchardFromTheBarAndAHopyardByName)
{
    s_thatchery = town().placeFromBuildBar("building_thatchery");
    ASSERT_NE(s_thatchery, nullptr) << town().ghostProblems();
    ASSERT_NE(town().placeFromBuildBar("building_clay_pit"), nullptr) << town().ghostProblems();
    s_orchard = dynamic_cast<building_orchard*>(town().placeFromBuildBar("building_orchard"));
    ASSERT_NE(s_orchard, nullptr) << "no valid place for an orchard: " << town().ghostProblems();
    s_hopyard = dynamic_cast<building_hopyard*>(town().placeByName("building_hopyard"));
    ASSERT_NE(s_hopyard, nullptr) << "no valid place for a hopyard: " << town().ghostProblems();
    for (ent::building_fenced_yard* yard :
         {static_cast<ent::building_fenced_yard*>(s_orchard), static_cast<ent::building_fenced_yard*>(s_hopyard)}) {
        EXPECT_NE(yard->m_eState, building::PLACING);
        EXPECT_EQ(yard->m_aCornerPoints.size(), 4);
    }
}

TEST_F(FarmingTownThreads, TheBuildersRaiseThemAndTheOrchardsPanelHiresWorkers)
{
    ASSERT_NE(s_hopyard, nullptr);
    bool thatchers = false, orchardStaffed = false;
    const bool built = runUntil(8 * kYardMonth, [&] {
        if (!thatchers && s_thatchery->m_eState == building::ACTIVE)
            thatchers = openPostsAsThePanelDoes(*s_thatchery, kThatchers) == kThatchers;
        if (!orchardStaffed && s_orchard->m_eState == building::ACTIVE)
            orchardStaffed = openPostsAsThePanelDoes(*s_orchard, kOrchardWorkers) == kOrchardWorkers;
        return orchardStaffed && s_hopyard->m_eState == building::ACTIVE;
    });
    ASSERT_TRUE(built) << stateOf(s_orchard) << "; " << stateOf(s_hopyard) << "; " << stateOf(s_thatchery);
    EXPECT_FALSE(s_hopyard->m_aPlants.isEmpty()) << "a finished hopyard stands its plants";
    EXPECT_GE(s_hopyard->m_iFirstPlantSlot, 0);
    EXPECT_TRUE(s_orchard->m_aSeedlingSites.isEmpty()) << "no kind chosen yet";
}

TEST_F(FarmingTownThreads, AppleTreesChosenInThePanelArePlantedByTheWorkers)
{
    ASSERT_NE(s_orchard, nullptr);
    ASSERT_EQ(s_orchard->m_eState, building::ACTIVE);
    world().selectBuilding(s_orchard);
    // The panel slides in frame by frame.
    for (int i = 0; i < 60; ++i) town().frame();
    auto& panel = *static_cast<uiBuildingProperties*>(world().m_pBuildingProperties);
    uiResourceButton* kind = nullptr;
    for (uiBox* child : panel.m_aChildren)
        if (auto* b = dynamic_cast<uiResourceButton*>(child)) kind = b;
    ASSERT_NE(kind, nullptr);
    town().click(centreOf(kind));
    for (int i = 0; i < 10; ++i) town().frame();
    uiResourceSelect* chooser = nullptr;
    for (uiBox* child : listPanel::topBox(&panel)->m_aChildren)
        if (auto* s = dynamic_cast<uiResourceSelect*>(child); s && s->m_bVisible) chooser = s;
    ASSERT_NE(chooser, nullptr) << "kind button at " << kind->m_vPosition.x << ", " << kind->m_vPosition.y
                                << ", panel at " << panel.m_vPosition.x << ", " << panel.m_vPosition.y
                                << (panel.m_bVisible ? " shown" : " hidden");
    uiResourceButton* apple = nullptr;
    for (uiBox* b : chooser->m_pList->m_aChildren)
        if (auto* r = dynamic_cast<uiResourceButton*>(b); r && r->m_eResource == ent::resource::APPLES) apple = r;
    ASSERT_NE(apple, nullptr);
    town().click(centreOf(apple));
    for (int i = 0; i < 10; ++i) town().frame();
    EXPECT_EQ(s_orchard->m_iTreeKind, building_orchard::APPLE);
    ASSERT_FALSE(s_orchard->m_aSeedlingSites.isEmpty());
    const int sites = s_orchard->m_aSeedlingSites.size();
    EXPECT_TRUE(runUntil(3 * kYardMonth, [] { return s_orchard->m_aSeedlingSites.isEmpty(); }))
        << s_orchard->m_aSeedlingSites.size() << " sites of " << sites << " left; " << stateOf(s_orchard);
    EXPECT_EQ(s_orchard->m_aTreeIndexes.size(), sites);
}

TEST_F(FarmingTownThreads, TheTownWithItsYoungTreesAndHopyardSavesLoadsAndSavesAgainTheSame)
{
    ASSERT_NE(s_orchard, nullptr);
    const ::testing::AssertionResult same = savesLoadsAndSavesAgainTheSame("yards");
    ASSERT_TRUE(same);
}

// After the load the orchard is the loaded one: "Remove trees" ticked in its
// panel has the workers fell every young tree, and the orchard forgets its kind.
TEST_F(FarmingTownThreads, RemoveTreesInTheLoadedOrchardsPanelFellsThemAll)
{
    const std::vector<building*> orchards = town().buildingsOfKind("building_orchard");
    ASSERT_EQ(orchards.size(), 1u);
    auto* orchard = dynamic_cast<building_orchard*>(orchards[0]);
    ASSERT_NE(orchard, nullptr);
    ASSERT_FALSE(orchard->m_aTreeIndexes.isEmpty());
    world().selectBuilding(orchard);
    for (int i = 0; i < 60; ++i) town().frame();
    auto& panel = *static_cast<uiBuildingProperties*>(world().m_pBuildingProperties);
    uiCheckBox* remove = nullptr;
    for (uiBox* child : panel.m_aChildren)
        if (auto* b = dynamic_cast<uiCheckBox*>(child)) remove = b;
    ASSERT_NE(remove, nullptr);
    town().click(centreOf(remove));
    EXPECT_TRUE(orchard->m_bRemoveTrees);
    EXPECT_TRUE(runUntil(3 * kYardMonth, [&] { return orchard->m_iTreeKind == building_orchard::NO_KIND; }))
        << orchard->m_aTreeIndexes.size() << " trees left; " << stateOf(orchard);
    EXPECT_TRUE(orchard->m_aTreeIndexes.isEmpty());
    EXPECT_FALSE(orchard->m_bRemoveTrees);
}

TEST_F(FarmingTownThreads, ThePensAndTheSlaughterhouseAreBuiltStaffedAndHeard)
{
    uiMapView& w = world();
    recordingAudio audio;
    scopedSeam<audioSeam> useAudio(w.m_seams, audio);

    auto* pigsty = dynamic_cast<ent::building_pigsty*>(town().placeFromBuildBar("building_pigsty"));
    auto* coop = dynamic_cast<ent::building_chick_farm*>(town().placeFromBuildBar("building_chick_farm"));
    auto* slaughterhouse =
        dynamic_cast<ent::building_slaughterhouse*>(town().placeFromBuildBar("building_slaughterhouse"));
    ASSERT_TRUE(pigsty && coop && slaughterhouse) << "a ghost found no place: " << town().ghostProblems();

    building* const pens[] = {pigsty, coop, slaughterhouse};
    bool staffed[3] = {false, false, false};
    runUntil(scenarioTown::GAME_YEAR, [&] {
        bool all = true;
        for (int i = 0; i < 3; ++i) {
            if (!staffed[i] && pens[i]->m_eState == building::ACTIVE) {
                staffed[i] = true;
                openPostsAsThePanelDoes(*pens[i], 1);
            }
            // The slaughterhouse's posts are men's, and the young town's
            // men all work: its post stays open.
            all = all && staffed[i] && (i == 2 || !pens[i]->m_aWorkers.isEmpty());
        }
        return all;
    });
    for (building* b : pens) {
        SCOPED_TRACE(b->m_sTypeName.c_str());
        EXPECT_EQ(b->m_eState, building::ACTIVE) << stateOf(b);
        EXPECT_EQ(b->m_iWantedWorkers, 1) << "the panel opened a post";
        if (b != slaughterhouse) {
            EXPECT_FALSE(b->m_aWorkers.isEmpty()) << "the post was taken";
        }
    }
    EXPECT_TRUE(coop->loopStarted());
    bool loopHeard = false;
    for (const recordingAudio::loop& l : audio.m_aLoops)
        loopHeard = loopHeard || l.m_sFile == "sounds/chicken_loop.wav";
    EXPECT_TRUE(loopHeard) << "the coop's loop started through the audio seam";
}

} // namespace
