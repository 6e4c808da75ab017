// Hay, cattle and sheep in one town started as a player starts it (a level
// start is dear, so the parts of the game share it).
//
// A trading post, a hay dryer, a hay barrack, two cowsheds and a sheep farm
// are chosen on the build bar and put down where their ghosts fit; the camp's
// builders raise them and their panels open the posts. A messenger sent from
// the world map opens contact with a cattle town, and a deal made in the map's
// deal dialog brings cows, a bull and oxen by drover, paid for once they are
// in. "Add pasture" in the cowshed's panel lays a pasture corner by corner,
// and the herd grazes it in the season. A cow dragged from the list onto the
// second cowshed walks there. The dryer mows and dries from May and the
// barrack fills from it. The town is saved, loaded and saved again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/ui/ui_button.h"
#include "app/ui/ui_edit_box.h"
#include "app/window_procedure.h"
#include "buildings/farming/building_cowshed.h"
#include "buildings/farming/building_grain_field.h"
#include "buildings/farming/building_hay_barrack.h"
#include "buildings/farming/building_hay_dryer.h"
#include "buildings/farming/building_sheep_farm.h"
#include "buildings/resource_stat.h"
#include "core/globals.h"
#include "core/utf.h"
#include "ent/livestock_animal.h"
#include "hud/hud_drawing.h"
#include "hud/ui_animal_list.h"
#include "hud/ui_building_properties.h"
#include "hud/ui_mini_map.h"
#include "hud/ui_resource_button.h"
#include "platform/virtual_keys.h"
#include "platform/window_messages.h"
#include "tests/core/temp_folder.h"
#include "tests/support/field_drawing.h"
#include "tests/support/panel_hiring.h"
#include "tests/support/scenario_town.h"
#include "trade/ui_deal_dialog.h"
#include "trade/ui_world_map.h"
#include "world/economy_stats.h"
#include "world/map_view.h"

namespace {

using ent::building;
using ent::building_cowshed;
using res = ent::resource;

constexpr int kHerdLookEvery = 20;
constexpr double kHerdMonth = scenarioTown::GAME_MONTH;
// The town of the map that sells cattle and is reached by land.
constexpr int kCattleTown = 2;
constexpr int kCows = 3, kBulls = 1, kOxen = 2;
constexpr int kHerdWorkers = 2;
constexpr int kHerdTownThatchers = 4;

vec2 middleOf(const uiBox* b) { return b->m_vPosition + b->m_vSize * 0.5f; }

class HerdsThreads : public scenarioSuite {
protected:
    static bool runUntil(double most, const std::function<bool()>& done)
    {
        return town().runUntil(
            most, kHerdLookEvery, [] {}, done);
    }
    // What the builders draw on, for a stalled site's message.
    static std::string storeText()
    {
        building* store = town().townStore();
        if (!store) return "no town store";
        std::string out = "store:";
        for (const res::type t : {res::WOOD, res::CLAY, res::THATCH})
            out += " " + std::to_string(store->getResourceAmount(t, false, false));
        return out;
    }
    static uiMapView& w() { return world(); }
    static uiWorldMap& map() { return *dynamic_cast<uiWorldMap*>(w().m_pWorldMap); }
    static uiDealDialog& dealDialog() { return *map().m_pDealDialog; }
    static void press() { wndProc(nullptr, WM_LBUTTONDOWN, 0, 0); }
    static void release() { wndProc(nullptr, WM_LBUTTONUP, 0, 0); }
    static void key(uint64_t code) { wndProc(nullptr, WM_KEYDOWN, code, 0); }

    // Selects the building and lets its panel slide in.
    static uiBuildingProperties& showPanel(building* b)
    {
        w().selectBuilding(b);
        for (int i = 0; i < 60; ++i) town().frame();
        return *static_cast<uiBuildingProperties*>(w().m_pBuildingProperties);
    }
    template <class T>
    static T* childOf(uiBox& box, const std::function<bool(T*)>& fits = nullptr)
    {
        for (uiBox* child : box.m_aChildren)
            if (auto* t = dynamic_cast<T*>(child); t && t->m_bVisible && (!fits || fits(t))) return t;
        return nullptr;
    }
    // Replaces the text of a row's amount box as the player types it.
    static void typeAmount(int row, int amount)
    {
        uiEditBox* box = dealDialog().amountEdit(row);
        town().click(middleOf(box));
        key(VK_END);
        for (int i = box->m_sEditText.length(); i > 0; --i) key(VK_BACK);
        for (const char c : std::to_string(amount)) wndProc(nullptr, WM_CHAR, static_cast<uint64_t>(c), 0);
    }
    static inline std::string s_refusal;
    static inline building* s_thatchery = nullptr;
    static inline building* s_post = nullptr;
    static inline ent::building_hay_dryer* s_dryer = nullptr;
    static inline ent::building_hay_barrack* s_barrack = nullptr;
    static inline building_cowshed* s_shed = nullptr;
    static inline building_cowshed* s_otherShed = nullptr;
    static inline ent::building_sheep_farm* s_sheepFarm = nullptr;
    static inline ent::building_grain_field* s_pasture = nullptr;
};

TEST_F(HerdsThreads, ThePlayerPlacesTheHayAndHerdBuildingsFromTheBar)
{
    // The town's own clay and thatch for the sheds' walls and roofs.
    s_thatchery = town().placeFromBuildBar("building_thatchery");
    ASSERT_NE(s_thatchery, nullptr) << town().ghostProblems();
    ASSERT_NE(town().placeFromBuildBar("building_clay_pit"), nullptr) << town().ghostProblems();
    s_post = town().placeFromBuildBar("building_trading_post");
    ASSERT_NE(s_post, nullptr) << town().ghostProblems();
    s_dryer = dynamic_cast<ent::building_hay_dryer*>(town().placeFromBuildBar("building_hay_dryer"));
    s_barrack = dynamic_cast<ent::building_hay_barrack*>(town().placeFromBuildBar("building_hay_barrack"));
    s_shed = dynamic_cast<building_cowshed*>(town().placeFromBuildBar("building_cowshed"));
    s_otherShed = dynamic_cast<building_cowshed*>(town().placeFromBuildBar("building_cowshed"));
    s_sheepFarm = dynamic_cast<ent::building_sheep_farm*>(town().placeFromBuildBar("building_sheep_farm"));
    ASSERT_TRUE(s_dryer && s_barrack && s_shed && s_otherShed && s_sheepFarm)
        << "a ghost found no place: " << town().ghostProblems();
    for (const building* b :
         {s_post, static_cast<building*>(s_dryer), static_cast<building*>(s_barrack), static_cast<building*>(s_shed),
          static_cast<building*>(s_otherShed), static_cast<building*>(s_sheepFarm)})
        EXPECT_NE(b->m_eState, building::PLACING) << b->m_sTypeName.c_str();
}

TEST_F(HerdsThreads, TheBuildersRaiseThemAndThePanelsHire)
{
    ASSERT_NE(s_sheepFarm, nullptr);
    building* const staffed[] = {s_shed, s_sheepFarm};
    bool opened[2] = {false, false};
    bool manager = false, thatchers = false;
    const bool built = runUntil(8 * kHerdMonth, [&] {
        if (!thatchers && s_thatchery->m_eState == building::ACTIVE)
            thatchers = openPostsAsThePanelDoes(*s_thatchery, kHerdTownThatchers) == kHerdTownThatchers;
        for (int i = 0; i < 2; ++i)
            if (!opened[i] && staffed[i]->m_eState == building::ACTIVE)
                opened[i] = openPostsAsThePanelDoes(*staffed[i], i == 0 ? kHerdWorkers : 1) > 0;
        if (!manager && s_post->m_eState == building::ACTIVE) manager = openManagerPostAsThePanelDoes(*s_post);
        return opened[0] && opened[1] && manager && s_post->m_pManager && s_barrack->m_eState == building::ACTIVE &&
               s_otherShed->m_eState == building::ACTIVE && !s_shed->m_aWorkers.isEmpty();
    });
    printDay("HerdsThreads", "raised and staffed");
    ASSERT_TRUE(built) << stateOf(s_post) << (s_post->m_pManager ? " managed" : " without manager") << "; "
                       << stateOf(s_shed) << "; " << stateOf(s_otherShed) << "; " << stateOf(s_sheepFarm) << "; "
                       << stateOf(s_barrack) << "; " << storeText();
    EXPECT_EQ(s_dryer->m_eState, building::ACTIVE);
}

// The world map opens from the minimap's button; the messenger opens the
// cattle town's contact and the deal dialog makes the deal.
TEST_F(HerdsThreads, ACattleDealFromTheWorldMapBringsTheHerdByDroverPaidOnceIn)
{
    ASSERT_NE(s_post, nullptr);
    ASSERT_NE(s_post->m_pManager, nullptr);
    auto& miniMap = *static_cast<uiMiniMap*>(w().m_pMiniMap);
    town().click(middleOf(miniMap.m_apButtons[2]));
    ASSERT_TRUE(map().m_bVisible);
    town().click(map().m_vFramePosition + map().m_aTowns[kCattleTown].m_vPosition);
    ASSERT_EQ(map().m_iSelectedTown, kCattleTown);
    for (int i = 0; i < 3; ++i) town().frame();
    ASSERT_TRUE(map().m_pSendMessengerButton->m_bVisible) << wideToUtf8(map().statusLine()).c_str();
    town().click(middleOf(map().m_pSendMessengerButton));
    ASSERT_EQ(map().m_aTowns[kCattleTown].m_iContactState, CONTACT_MESSENGER_SENT);
    ASSERT_TRUE(runUntil(kHerdMonth, [&] { return map().m_aTowns[kCattleTown].m_iContactState == CONTACT_OPEN; }));

    uiResourceButton* cows = nullptr;
    for (uiResourceButton* b : map().m_aOfferButtons)
        if (b->m_eResource == res::COW) cows = b;
    ASSERT_NE(cows, nullptr) << "the cattle town offers cows";
    town().click(middleOf(cows));
    ASSERT_TRUE(dealDialog().m_bVisible);
    ASSERT_EQ(dealDialog().rowCount(), 3);
    const int counts[] = {kCows, kBulls, kOxen};
    for (int row = 0; row < 3; ++row) typeAmount(row, counts[row]);
    const float imports = w().m_moneyThisYear[moneyStats::IMPORT];
    town().click(middleOf(dealDialog().m_pDealButton));
    ASSERT_FALSE(dealDialog().m_bVisible);
    ASSERT_EQ(map().m_aDeals.size(), 1);
    const float price = map().m_aDeals[0]->m_flPrice;
    wndProc(nullptr, WM_RBUTTONDOWN, 0, 0);
    wndProc(nullptr, WM_RBUTTONUP, 0, 0);
    EXPECT_FALSE(map().m_bVisible) << "a right click closes the map";

    constexpr int herd = kCows + kBulls + kOxen;
    const bool in = runUntil(2 * kHerdMonth, [&] {
        return s_shed->m_aAnimals.size() + s_otherShed->m_aAnimals.size() == herd &&
               s_shed->m_aBoughtAnimals.isEmpty() && s_otherShed->m_aBoughtAnimals.isEmpty();
    });
    printDay("HerdsThreads", "the herd is in");
    ASSERT_TRUE(in) << s_shed->m_aAnimals.size() << " in, " << s_shed->m_aBoughtAnimals.size() << " on the way";
    building_cowshed* home = s_shed->m_aAnimals.size() == herd ? s_shed : s_otherShed;
    int bulls = 0, oxen = 0;
    for (ent::agent* a : home->m_aAnimals) {
        auto* c = dynamic_cast<ent::cow*>(a);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->m_pHome, home);
        bulls += c->m_bMale && !c->m_bDraft;
        oxen += c->m_bDraft;
    }
    EXPECT_EQ(bulls, kBulls);
    EXPECT_EQ(oxen, kOxen);
    EXPECT_FLOAT_EQ(w().m_moneyThisYear[moneyStats::IMPORT] - imports, herd * price) << "paid once, in full";
    runUntil(kHerdMonth / 10, [] { return false; });
    EXPECT_FLOAT_EQ(w().m_moneyThisYear[moneyStats::IMPORT] - imports, herd * price) << "and never again";
    // The herd lives in the first shed from here on.
    if (home != s_shed) std::swap(s_shed, s_otherShed);
}

TEST_F(HerdsThreads, AddPastureLaysAPastureTheHerdGrazesInTheSeason)
{
    ASSERT_NE(s_shed, nullptr);
    ASSERT_FALSE(s_shed->m_aAnimals.isEmpty());
    bool laid = false;
    constexpr float side = 160.0f;
    for (float r = 150.0f; r < 1200.0f && !laid; r += 90.0f)
        for (int k = 0; k < 8 && !laid; ++k) {
            const float a = static_cast<float>(k) * 0.785398f;
            const vec3 at = s_shed->m_vPos + vec3(r * std::cos(a), 0, r * std::sin(a));
            laid = drawSquareFieldFromPanel(town(), *s_shed, "Add pasture", at, side, s_refusal);
        }
    ASSERT_TRUE(laid) << "no pasture could be laid near the cowshed; the last refusal at " << s_refusal;
    s_pasture = dynamic_cast<ent::building_grain_field*>(s_shed->m_pPasture);
    ASSERT_NE(s_pasture, nullptr) << "the field laid from the panel is the shed's pasture";
    EXPECT_EQ(s_pasture->m_pCowshed, s_shed);
    EXPECT_EQ(s_pasture->m_sTypeName, str("building_grain_field-toloka"));

    const bool grazing = runUntil(12 * kHerdMonth, [] { return s_pasture->m_aPastureAnimals.size() > 0; });
    printDay("HerdsThreads", "the herd grazes");
    ASSERT_TRUE(grazing) << stateOf(s_pasture) << "; " << stateOf(s_shed);
    EXPECT_TRUE(ent::animal_herd::isGrazingMonth(s_shed->currentMonth()));
}

TEST_F(HerdsThreads, ACowDraggedOntoTheSecondCowshedWalksThere)
{
    ASSERT_NE(s_shed, nullptr);
    uiBuildingProperties& panel = showPanel(s_shed);
    auto* list = childOf<uiLivestockList>(panel);
    ASSERT_NE(list, nullptr);
    uiLivestockItem* row = nullptr;
    for (int i = 0; i < list->itemCount() && !row; ++i) {
        auto* c = dynamic_cast<ent::cow*>(list->item(i)->m_pAnimal);
        if (c && !c->m_bMale && !c->m_bDraft && list->item(i)->canDrag()) row = list->item(i);
    }
    ASSERT_NE(row, nullptr) << "the list shows a cow to drag";
    ent::livestock_animal* cow = row->m_pAnimal;
    town().lookAt(s_otherShed->m_vPos);
    town().moveTo(row->m_vPosition + vec2(10, 10));
    press();
    town().moveTo(vec2(400, 500));
    town().moveTo(town().screenPointOf(s_otherShed->m_vPos));
    EXPECT_EQ(w().m_pDropTarget, s_otherShed);
    release();
    ASSERT_EQ(cow->m_pDestination, s_otherShed);
    EXPECT_TRUE(s_otherShed->m_aIncomingAnimals.contains(cow));

    bool walked = false;
    const double setOut = w().getGameTime();
    const bool arrived = runUntil(2 * kHerdMonth, [&] {
        walked = walked || cow->m_bOnTheWay;
        return s_otherShed->m_aAnimals.contains(cow);
    });
    std::printf("[ HerdsThreads ] the cow arrived after %.0f game seconds\n", w().getGameTime() - setOut);
    ASSERT_TRUE(arrived) << (cow->m_bOnTheWay ? "on the way" : "not set out");
    EXPECT_TRUE(walked) << "a worker led it over";
    EXPECT_EQ(cow->m_pHome, s_otherShed);
    EXPECT_FALSE(s_shed->m_aAnimals.contains(cow));
    EXPECT_TRUE(s_otherShed->m_aIncomingAnimals.isEmpty());
}

TEST_F(HerdsThreads, TheDryerMowsAndDriesAndTheBarrackFillsFromIt)
{
    ASSERT_NE(s_barrack, nullptr);
    bool mowing = false;
    const bool filled = runUntil(8 * kHerdMonth, [&] {
        mowing = mowing || !s_dryer->m_aLaborers.isEmpty();
        return s_barrack->hayStock() > 0.0f;
    });
    printDay("HerdsThreads", "the barrack holds hay");
    ASSERT_TRUE(filled) << stateOf(s_dryer) << "; " << stateOf(s_barrack);
    EXPECT_TRUE(mowing) << "a laborer mowed";
    float made = 0.0f;
    for (const resourceStat& s : w().m_aProducedStats[0])
        if (s.m_eType == res::HAY) made += s.m_flAmount;
    EXPECT_GT(made, 0.0f) << "the dried hay counts as made";
}

TEST_F(HerdsThreads, TheTownWithItsHerdsSavesLoadsAndSavesAgainTheSame)
{
    ASSERT_NE(s_pasture, nullptr);
    const ::testing::AssertionResult same = savesLoadsAndSavesAgainTheSame("herds");
    ASSERT_TRUE(same);
}

} // namespace
