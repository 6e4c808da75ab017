// The stable, the wagon shed and the carpentry in a town started as a player
// starts it (a level start is dear, so the parts of the game share it).
//
// The player chooses the three on the build bar and puts them down where
// their ghosts fit, with a clay pit and a thatchery for their clay and
// thatch; the camp's builders raise them from the town's own materials, and
// their panels open the posts. The stable's posts, open to
// men and women, are taken; the shed's drivers and the carpenters are men,
// and a young town's men all work, so those posts wait. The town with the
// empty stable and shed saves, loads and saves again the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/ui/ui_button.h"
#include "app/ui/ui_edit_box.h"
#include "app/window_procedure.h"
#include "buildings/logistics/building_stable.h"
#include "buildings/logistics/building_wagon_shed.h"
#include "core/globals.h"
#include "core/utf.h"
#include "ent/livestock_animal.h"
#include "hud/ui_resource_button.h"
#include "platform/virtual_keys.h"
#include "tests/core/temp_folder.h"
#include "tests/support/panel_hiring.h"
#include "tests/support/scenario_town.h"
#include "trade/deal.h"
#include "trade/ui_deal_dialog.h"
#include "trade/ui_world_map.h"
#include "world/economy_stats.h"
#include "world/map_view.h"

namespace {

using ent::building;
using ent::building_stable;
using ent::building_wagon_shed;

constexpr int kStableLookEvery = 20;
constexpr int kStablePosts = 2;
constexpr int kThatchers = 4;

class HorsesAndWagonsThreads : public scenarioSuite {
protected:
    static uiWorldMap& map() { return *dynamic_cast<uiWorldMap*>(world().m_pWorldMap); }
    static vec2 centreOf(const uiBox* b) { return b->m_vPosition + b->m_vSize * 0.5f; }
    static float offered(const worldMapTown& t, ent::resource::type kind)
    {
        for (const ent::resource& r : t.m_aOffers)
            if (r.m_eType == kind) return r.m_flAmount;
        return 0.0f;
    }
    static float storeHolds(ent::resource::type type)
    {
        const building* store = town().townStore();
        return store ? store->getResourceAmount(type, false, false) : -1.0f;
    }

    static inline building_stable* s_stable = nullptr;
    static inline building_wagon_shed* s_shed = nullptr;
    static inline building* s_carpentry = nullptr;
    static inline building* s_thatchery = nullptr;
    static inline int s_horseTown = -1;
};

TEST_F(HorsesAndWagonsThreads, ThePlayerPlacesAStableAWagonShedAndACarpentryFromTheBar)
{
    s_thatchery = town().placeFromBuildBar("building_thatchery");
    ASSERT_NE(s_thatchery, nullptr) << town().ghostProblems();
    ASSERT_NE(town().placeFromBuildBar("building_clay_pit"), nullptr) << town().ghostProblems();
    s_stable = dynamic_cast<building_stable*>(town().placeFromBuildBar("building_stable"));
    ASSERT_NE(s_stable, nullptr) << "no valid place for a stable: " << town().ghostProblems();
    s_shed = dynamic_cast<building_wagon_shed*>(town().placeFromBuildBar("building_wagon_shed"));
    ASSERT_NE(s_shed, nullptr) << "no valid place for a wagon shed: " << town().ghostProblems();
    s_carpentry = town().placeFromBuildBar("building_carpenter");
    ASSERT_NE(s_carpentry, nullptr) << "no valid place for a carpentry: " << town().ghostProblems();
    for (const building* b : {static_cast<const building*>(s_stable), static_cast<const building*>(s_shed),
                              static_cast<const building*>(s_carpentry)})
        EXPECT_NE(b->m_eState, building::PLACING) << stateOf(b);
}

TEST_F(HorsesAndWagonsThreads, TheBuildersRaiseThemAndTheStablesPanelHiresItsKeepers)
{
    ASSERT_TRUE(s_stable && s_shed && s_carpentry);
    building* const kinds[] = {s_stable, s_shed, s_carpentry};
    bool opened[3] = {false, false, false};
    bool thatchers = false;
    const bool done = town().runUntil(
        scenarioTown::GAME_YEAR, kStableLookEvery, [] {},
        [&] {
            if (!thatchers && s_thatchery->m_eState == building::ACTIVE)
                thatchers = openPostsAsThePanelDoes(*s_thatchery, kThatchers) == kThatchers;
            bool all = true;
            for (int i = 0; i < 3; ++i) {
                if (!opened[i] && kinds[i]->m_eState == building::ACTIVE)
                    opened[i] = openPostsAsThePanelDoes(*kinds[i], i == 0 ? kStablePosts : 1) > 0;
                all = all && opened[i];
            }
            return all && s_stable->m_aWorkers.size() == kStablePosts;
        });
    ASSERT_TRUE(done) << stateOf(s_stable) << "; " << stateOf(s_shed) << "; " << stateOf(s_carpentry) << "; "
                      << stateOf(s_thatchery) << "; store holds wood, clay, thatch " << storeHolds(ent::resource::WOOD)
                      << ", " << storeHolds(ent::resource::CLAY) << ", " << storeHolds(ent::resource::THATCH);
    printDay("HorsesAndWagons", "the stable, the shed and the carpentry stand; the stable's keepers came");
    EXPECT_EQ(s_shed->m_iWantedWorkers, 1) << "the panel opened a driver's post";
    EXPECT_EQ(s_carpentry->m_iWantedWorkers, 1) << "the panel opened a carpenter's post";
    for (int slot = 0; slot < building_wagon_shed::SLOTS; ++slot) EXPECT_EQ(s_shed->wagonAt(slot), nullptr);
    EXPECT_FALSE(s_shed->needsDraftHorses()) << "no wagon waits for a horse";
    EXPECT_TRUE(s_stable->m_aHorses.isEmpty());
}

// The world map opens contact with a land town that offers horses: the
// trading post is built and its manager's post opened in its panel, and the
// map's "Send messenger" sends one.
TEST_F(HorsesAndWagonsThreads, ATradingPostsManagerSendsAMessengerFromTheWorldMap)
{
    ASSERT_NE(s_stable, nullptr);
    building* post = town().placeFromBuildBar("building_trading_post");
    ASSERT_NE(post, nullptr) << "no valid place for a trading post: " << town().ghostProblems();
    bool opened = false;
    const bool managed = town().runUntil(
        scenarioTown::GAME_YEAR / 2, kStableLookEvery, [] {},
        [&] {
            if (!opened && post->m_eState == building::ACTIVE) opened = openManagerPostAsThePanelDoes(*post);
            return post->m_pManager != nullptr;
        });
    ASSERT_TRUE(managed) << stateOf(post) << (opened ? ", manager's post open" : "");
    world().toggleWorldMap();
    ASSERT_TRUE(map().m_bVisible);
    s_horseTown = -1;
    for (const worldMapTown& t : map().m_aTowns)
        if (!t.m_bOurTown && !t.m_bRiver && t.m_iContactState == CONTACT_NONE && offered(t, ent::resource::HORSE) >= 1)
            s_horseTown = t.m_iIndex;
    ASSERT_GE(s_horseTown, 0) << "no land town offers horses";
    town().click(map().m_vFramePosition + map().m_aTowns[s_horseTown].m_vPosition);
    ASSERT_EQ(map().m_iSelectedTown, s_horseTown);
    ASSERT_TRUE(map().m_pSendMessengerButton->m_bVisible);
    town().click(centreOf(map().m_pSendMessengerButton));
    EXPECT_EQ(map().m_aTowns[s_horseTown].m_iContactState, CONTACT_MESSENGER_SENT);
    world().toggleWorldMap();
    EXPECT_TRUE(town().runUntil(
        scenarioTown::GAME_YEAR / 2, kStableLookEvery, [] {},
        [] { return map().m_aTowns[s_horseTown].m_iContactState == CONTACT_OPEN; }));
    printDay("HorsesAndWagons", "the horse town's contact is open");
}

// In the deal dialog the player buys a stallion, two mares and a draft
// horse; the drover brings them to the stable, which pays once all stand in.
TEST_F(HorsesAndWagonsThreads, TheHorseDealBringsHorsesPaidForOnceAllStandInTheStable)
{
    ASSERT_GE(s_horseTown, 0);
    ASSERT_EQ(map().m_aTowns[s_horseTown].m_iContactState, CONTACT_OPEN);
    world().toggleWorldMap();
    town().click(map().m_vFramePosition + map().m_aTowns[s_horseTown].m_vPosition);
    uiResourceButton* horses = nullptr;
    for (uiResourceButton* b : map().m_aOfferButtons)
        if (b->m_eResource == ent::resource::HORSE) horses = b;
    ASSERT_NE(horses, nullptr);
    town().click(centreOf(horses));
    uiDealDialog& dialog = *map().m_pDealDialog;
    ASSERT_TRUE(dialog.m_bVisible);
    const char* wanted[] = {"1", "2", "1"};
    for (int row = 0; row < uiDealDialog::MAX_ROWS; ++row) {
        ASSERT_NE(dialog.amountEdit(row), nullptr);
        town().click(centreOf(dialog.amountEdit(row)));
        wndProc(nullptr, WM_KEYDOWN, VK_END, 0);
        for (int i = 0; i < 4; ++i) wndProc(nullptr, WM_KEYDOWN, VK_BACK, 0);
        wndProc(nullptr, WM_CHAR, static_cast<uint64_t>(wanted[row][0]), 0);
    }
    const int bought = static_cast<int>(dialog.amount(0) + dialog.amount(1) + dialog.amount(2));
    ASSERT_GE(bought, 1);
    const float price = dialog.m_flPrice;
    const int year = world().m_moneyThisYear.m_iYear;
    const float spentBefore = world().m_moneyThisYear[moneyStats::IMPORT];
    town().click(centreOf(dialog.m_pDealButton));
    EXPECT_FALSE(dialog.m_bVisible);
    ASSERT_EQ(map().m_aDeals.size(), 1);
    world().toggleWorldMap();

    bool onTheirWay = false;
    const bool arrived = town().runUntil(
        scenarioTown::GAME_YEAR / 2, kStableLookEvery,
        [&] { onTheirWay = onTheirWay || !s_stable->m_aBoughtHorses.isEmpty(); },
        [&] { return s_stable->m_aHorses.size() == bought; });
    ASSERT_TRUE(arrived) << s_stable->m_aHorses.size() << " of " << bought << " horses stand in the stable, "
                         << s_stable->m_aBoughtHorses.size() << " bought on their way";
    printDay("HorsesAndWagons", "the bought horses stand in the stable");
    EXPECT_TRUE(onTheirWay) << "the drover's horses were the stable's bought ones on their way";
    EXPECT_TRUE(s_stable->m_aBoughtHorses.isEmpty());
    // The map lets the paid deal go in its next update.
    town().frame();
    EXPECT_TRUE(map().m_aDeals.isEmpty()) << "the paid deal leaves the map";
    if (world().m_moneyThisYear.m_iYear == year) {
        EXPECT_FLOAT_EQ(world().m_moneyThisYear[moneyStats::IMPORT] - spentBefore, price * static_cast<float>(bought))
            << "paid once, in full";
    }
    for (ent::agent* h : s_stable->m_aHorses) {
        auto* horse = dynamic_cast<ent::horse*>(h);
        ASSERT_NE(horse, nullptr);
        EXPECT_EQ(horse->m_pHome, s_stable);
    }
}

// The horses, paid for at the stable's door, stroll from there into its
// yard and stay about it.
TEST_F(HorsesAndWagonsThreads, TheBoughtHorsesStrollIntoTheStablesYard)
{
    ASSERT_NE(s_stable, nullptr);
    ASSERT_FALSE(s_stable->m_aHorses.isEmpty());
    mat4 toLocal = s_stable->m_matWorld;
    ASSERT_TRUE(toLocal.invert());
    const auto inYard = [&] {
        for (ent::agent* h : s_stable->m_aHorses) {
            const vec3 p = toLocal.transformPoint(h->m_vPos);
            if (p.x < -40.0f || p.x > 85.0f || p.z < -40.0f || p.z > 90.0f) return false;
        }
        return true;
    };
    // A stroll comes every 20 to 50 and steps up to 30 back toward the yard.
    EXPECT_TRUE(town().runUntil(
        scenarioTown::GAME_MONTH, kStableLookEvery, [] {}, inYard));
    town().runFor(200.0);
    EXPECT_TRUE(inYard()) << "the horses stay about the yard";
}

TEST_F(HorsesAndWagonsThreads, TheTownWithItsStableAndShedSavesLoadsAndSavesAgainTheSame)
{
    ASSERT_TRUE(s_stable && s_shed);
    const ::testing::AssertionResult same = savesLoadsAndSavesAgainTheSame("horses");
    s_stable = nullptr;
    s_shed = nullptr;
    s_carpentry = nullptr;
    s_thatchery = nullptr;
    ASSERT_TRUE(same);
    EXPECT_EQ(town().buildingsOfKind("building_stable").size(), 1u);
    EXPECT_EQ(town().buildingsOfKind("building_wagon_shed").size(), 1u);
}

} // namespace
