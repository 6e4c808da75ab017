// The stable, the wagon shed and the carpentry in a town started as a player
// starts it (a level start is dear, so the parts of the game share it).
//
// The player chooses the three on the build bar and puts them down where
// their ghosts fit, with a clay pit and a thatchery for their clay and
// thatch and a well by the stable for its horses; the camp's builders raise them from the town's own materials, and
// their panels open the posts. The stable's posts, open to
// men and women, are taken; the shed's drivers and the carpenters are men,
// and a young town's men all work, so those posts wait. A town has no
// fodder of its own yet: wheat bought from a trading town comes first, and
// horses bought there after it stand in the stable; once a saltworks stands
// with water and wheat of its own, the player drags two of the draft horses
// onto its wheel, and the saltworks boils salt. With metal parts bought from
// the horse town, a wagon ordered at the shed is built at the carpentry and
// pulled into its slot by the third draft horse.
// The town with its stable, shed and saltworks saves, loads and saves again
// the same.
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
#include "buildings/production/building_saltworks.h"
#include "core/globals.h"
#include "core/utf.h"
#include "ent/citizen.h"
#include "ent/horse_wagon.h"
#include "ent/livestock_animal.h"
#include "ent/plan_type.h"
#include "hud/hud_drawing.h"
#include "hud/ui_animal_list.h"
#include "hud/ui_building_properties.h"
#include "hud/ui_resource_button.h"
#include "hud/ui_vehicle_slot_buttons.h"
#include "platform/virtual_keys.h"
#include "platform/window_messages.h"
#include "tests/core/temp_folder.h"
#include "tests/support/panel_hiring.h"
#include "tests/support/scenario_town.h"
#include "tests/support/town_run.h"
#include "tests/support/world_map_player.h"
#include "trade/deal.h"
#include "trade/ui_deal_dialog.h"
#include "trade/ui_world_map.h"
#include "world/economy_stats.h"
#include "world/map_view.h"
#include "world/placement/occupied_space.h"
#include "world/vehicle_orders.h"

namespace {

using ent::building;
using ent::building_saltworks;
using ent::building_stable;
using ent::building_wagon_shed;

constexpr int kStableLookEvery = 20;
constexpr int kStablePosts = 2;
constexpr int kThatchers = 4;
// The saltworks' wheel takes two draft horses; the third pulls a wagon.
constexpr int kWheelHorses = 2;
constexpr int kDraftHorsesBought = kWheelHorses + 1;
constexpr int kSaltworksPosts = 2;
constexpr int kWoodcutters = 2;
// Fodder for the stable and the saltworks until the salt is boiled, with
// their first stock: the town grows none.
constexpr int kWheatBought = 1000;
// A wagon is built with 30 metal parts, which the town does not forge yet.
constexpr int kMetalPartsBought = 30;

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

    // The saltworks' posts take men only, and a young town's men all work:
    // while one waits and no man is free, the player lets a builder go in
    // the construction department's panel, keeping one for later sites.
    static void freeABuilderFor(building& works)
    {
        if (works.m_eState != building::ACTIVE || works.m_aWorkers.size() >= works.m_iWantedWorkers || idleMen() > 0)
            return;
        town().letABuilderGo(1);
    }

    // The carpentry's and the shed's posts, too, take men only. A freed man
    // takes whichever post open to men he finds first, so the player goes
    // on freeing men while one of them waits: a builder, else, once the salt
    // is boiled, a man of the saltworks, then a woodcutter, then the last
    // builder once no site waits.
    static void freeAManFor(building& works)
    {
        if (works.m_eState != building::ACTIVE || works.m_aWorkers.size() >= works.m_iWantedWorkers || idleMen() > 0)
            return;
        if (town().letABuilderGo(1) || (s_saltworks && letAManGoAsThePanelDoes(*s_saltworks, 0))) return;
        for (building* forestry : town().buildingsOfKind("building_forestry"))
            if (letAManGoAsThePanelDoes(*forestry, 0)) return;
        if (!town().sitesWait()) town().letABuilderGo(0);
    }

    static float postHolds(ent::resource::type type)
    {
        return s_post ? s_post->getResourceAmount(type, false, false) : -1.0f;
    }

    // Where the town's grown men work, for a failure's message.
    static std::string menAtWork()
    {
        std::string out;
        for (ent::base* e : world().m_aCitizens)
            if (auto* c = dynamic_cast<ent::citizen*>(e); c && c->m_flAge > 18.0f && c->isMale()) {
                const building* work = c->getWorkplace();
                out += std::string(work ? work->className() : "none") + (c->m_bResident ? " " : " (not resident) ");
            }
        return out;
    }

    static std::vector<uiWagonButton*> wagonButtonsIn(uiBox& panel)
    {
        std::vector<uiWagonButton*> buttons;
        for (uiBox* child : panel.m_aChildren)
            if (auto* b = dynamic_cast<uiWagonButton*>(child)) buttons.push_back(b);
        return buttons;
    }

    static int draftHorsesIn(const building_stable& stable)
    {
        int n = 0;
        for (const ent::agent* a : stable.m_aHorses)
            if (const auto* horse = dynamic_cast<const ent::horse*>(a); horse && horse->m_bDraft) ++n;
        return n;
    }

    // What a vehicle holds of its own, not promised to it.
    static float carriedBy(const ent::base& vehicle)
    {
        float carried = 0.0f;
        for (const ent::resource& r : vehicle.m_aResources)
            if (!r.m_bIncoming) carried += r.m_flAmount;
        return carried;
    }

    // Any entry of the vehicle's stock with an amount, reserved or promised.
    static bool holdsAnything(const ent::base& vehicle)
    {
        for (const ent::resource& r : vehicle.m_aResources)
            if (r.m_flAmount > 0.0f) return true;
        return false;
    }

    static bool aDriverSuppliesTheSite(const building_wagon_shed& shed)
    {
        for (const ent::citizen* c : shed.m_aWorkers)
            if (const std::shared_ptr<ai::task> t = c->getTask(); t && t->m_iType == ai::PLAN_WAGON_SUPPLY_CONSTRUCTION)
                return true;
        return false;
    }

    // Horses kept here would neither starve nor thirst.
    static bool holdsWheatAndWater(const building& b)
    {
        return b.getResourceAmount(ent::resource::WHEAT, false, false) > 0.0f &&
               b.getResourceAmount(ent::resource::WATER, false, false) > 0.0f;
    }

    static std::string wheatAndWaterOf(const building& b)
    {
        return std::string(b.className()) + " holds wheat " +
               std::to_string(b.getResourceAmount(ent::resource::WHEAT, false, false)) + ", water " +
               std::to_string(b.getResourceAmount(ent::resource::WATER, false, false));
    }

    // The building's panel as a click on it opens it, once it has slid in.
    static uiBuildingProperties& panelOpenedOn(building& b)
    {
        world().selectBuilding(&b);
        for (int i = 0; i < 60; ++i) town().frame();
        return *static_cast<uiBuildingProperties*>(world().m_pBuildingProperties);
    }

    static uiHorseList* horseListIn(uiBox* panel)
    {
        for (uiBox* child : panel->m_aChildren)
            if (auto* list = dynamic_cast<uiHorseList*>(child)) return list;
        return nullptr;
    }

    // The first row of the stable's list that shows a draft horse still in
    // the stable.
    static uiLivestockItem* draftHorseRow(uiHorseList& list)
    {
        for (int i = 0; i < list.itemCount(); ++i) {
            const auto* horse = dynamic_cast<const ent::horse*>(list.item(i)->m_pAnimal);
            if (horse && horse->m_bDraft && !horse->m_pDestination) return list.item(i);
        }
        return nullptr;
    }

    // The middle of the ground the building stands on, on the terrain, where
    // the player points at it.
    static vec3 middleOfGround(const building& b)
    {
        const vec3 middle = groundMiddleOf(b);
        return vec3(middle.x, world().getTerrainHeight(middle, false), middle.z);
    }

    // The player presses on the row, drags the pointer out of the panel and
    // lets go over the building where the camera shows it.
    static void dragRowOnto(const uiLivestockItem& row, const building& target)
    {
        const vec3 ground = middleOfGround(target);
        town().moveTo(row.m_vPosition + vec2(10, 10));
        wndProc(nullptr, WM_LBUTTONDOWN, 0, 0);
        town().moveTo(vec2(scenarioTown::SCREEN_WIDTH * 0.5f, scenarioTown::SCREEN_HEIGHT * 0.5f));
        town().lookAt(ground);
        for (int i = 0; i < 2; ++i) town().frame();
        town().moveTo(town().screenPointOf(ground));
        wndProc(nullptr, WM_LBUTTONUP, 0, 0);
    }

    // The stable's horses for a failure's message: draft or not, and where
    // each is sent.
    static std::string herdOf(const building_stable& stable)
    {
        std::string out;
        for (const ent::agent* a : stable.m_aHorses) {
            const auto* horse = dynamic_cast<const ent::horse*>(a);
            if (!horse) continue;
            out += horse->m_bDraft ? "draft" : horse->m_bMale ? "stallion" : "mare";
            out += horse->m_pDestination ? " (sent) " : " ";
        }
        return out;
    }

    static inline building_stable* s_stable = nullptr;
    static inline building_wagon_shed* s_shed = nullptr;
    static inline building* s_carpentry = nullptr;
    static inline building* s_thatchery = nullptr;
    static inline int s_horseTown = -1;
    static inline building_saltworks* s_saltworks = nullptr;
    static inline building* s_well = nullptr;
    static inline building* s_post = nullptr;
    static inline building* s_site = nullptr;
    // The load the wagon was carrying to the site when the town was saved.
    static inline int s_carriedType = ent::resource::NONE;
    static inline float s_siteHeldAtSave = 0.0f;
};

// The house the wagon supplies; the scenario puts down no other.
constexpr const char* kSiteKind = "building_hata";

TEST_F(HorsesAndWagonsThreads, ThePlayerPlacesAStableAWagonShedAndACarpentryFromTheBar)
{
    s_thatchery = town().placeFromBuildBar("building_thatchery");
    ASSERT_NE(s_thatchery, nullptr) << town().ghostProblems();
    ASSERT_NE(town().placeFromBuildBar("building_clay_pit"), nullptr) << town().ghostProblems();
    s_stable = dynamic_cast<building_stable*>(town().placeFromBuildBar("building_stable"));
    ASSERT_NE(s_stable, nullptr) << "no valid place for a stable: " << town().ghostProblems();
    s_well = town().placeFromBuildBar("building_well", s_stable->m_vPos, 150.0f, 800.0f);
    ASSERT_NE(s_well, nullptr) << "no valid place for a well by the stable: " << town().ghostProblems();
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
            return all && s_stable->m_aWorkers.size() == kStablePosts && s_well->m_eState == building::ACTIVE;
        });
    ASSERT_TRUE(done) << stateOf(s_stable) << "; " << stateOf(s_shed) << "; " << stateOf(s_carpentry) << "; "
                      << stateOf(s_thatchery) << "; " << stateOf(s_well) << "; store holds wood, clay, thatch "
                      << storeHolds(ent::resource::WOOD) << ", " << storeHolds(ent::resource::CLAY) << ", "
                      << storeHolds(ent::resource::THATCH);
    printDay("HorsesAndWagons", "the stable, the shed and the carpentry stand; the stable's keepers came");
    EXPECT_EQ(s_shed->m_iWantedWorkers, 1) << "the panel opened a driver's post";
    EXPECT_EQ(s_carpentry->m_iWantedWorkers, 1) << "the panel opened a carpenter's post";
    for (int slot = 0; slot < building_wagon_shed::SLOTS; ++slot) EXPECT_EQ(s_shed->wagonAt(slot), nullptr);
    EXPECT_FALSE(s_shed->needsDraftHorses()) << "no wagon waits for a horse";
    EXPECT_TRUE(s_stable->m_aHorses.isEmpty());
}

// The saltworks is chosen on the build bar once the stable stands, after
// a forestry for the firewood it boils with; the builders raise both and
// their panels open the posts. Woodcutters fell in pairs, so the forestry's
// pair is hired before the saltworks' posts open to the next freed men.
TEST_F(HorsesAndWagonsThreads, ThePlayerPlacesASaltworksThatTheBuildersRaise)
{
    ASSERT_NE(s_stable, nullptr);
    building* forestry = town().placeFromBuildBar("building_forestry");
    ASSERT_NE(forestry, nullptr) << "no valid place for a forestry: " << town().ghostProblems();
    s_saltworks = dynamic_cast<building_saltworks*>(town().placeFromBuildBar("building_saltworks"));
    ASSERT_NE(s_saltworks, nullptr) << "no valid place for a saltworks: " << town().ghostProblems();
    // The carpentry and the shed have no work before a wagon is ordered:
    // the player closes their waiting posts so that the freed men go to the
    // forestry and the saltworks.
    closePostsAsThePanelDoes(*s_carpentry);
    closePostsAsThePanelDoes(*s_shed);
    bool opened = false, woodcutters = false;
    const bool staffed = town().runUntil(
        scenarioTown::GAME_YEAR / 2, kStableLookEvery, [] {},
        [&] {
            if (!woodcutters && forestry->m_eState == building::ACTIVE)
                woodcutters = openPostsAsThePanelDoes(*forestry, kWoodcutters) == kWoodcutters;
            freeABuilderFor(*forestry);
            const bool pair = forestry->m_aWorkers.size() >= kWoodcutters;
            if (pair && !opened && s_saltworks->m_eState == building::ACTIVE)
                opened = openPostsAsThePanelDoes(*s_saltworks, kSaltworksPosts) == kSaltworksPosts;
            if (opened) freeABuilderFor(*s_saltworks);
            return opened && pair && !s_saltworks->m_aWorkers.isEmpty();
        });
    ASSERT_TRUE(staffed) << stateOf(s_saltworks) << "; " << stateOf(forestry) << "; idle men: " << idleMen()
                         << "; men at " << menAtWork();
    printDay("HorsesAndWagons", "the saltworks stands with a worker");
    EXPECT_FALSE(s_saltworks->hasAnimals());
}

// The world map opens contact with a land town that offers horses: the
// trading post is built, its manager's post and a carrier's post for the
// traders' loads opened in its panel, and the map's "Send messenger" sends
// one.
TEST_F(HorsesAndWagonsThreads, ATradingPostsManagerSendsAMessengerFromTheWorldMap)
{
    ASSERT_NE(s_stable, nullptr);
    building* post = town().placeFromBuildBar("building_trading_post");
    ASSERT_NE(post, nullptr) << "no valid place for a trading post: " << town().ghostProblems();
    bool opened = false;
    const bool managed = town().runUntil(
        scenarioTown::GAME_YEAR / 2, kStableLookEvery, [] {},
        [&] {
            if (!opened && post->m_eState == building::ACTIVE)
                opened = openManagerPostAsThePanelDoes(*post) && openPostsAsThePanelDoes(*post, 1) == 1;
            return post->m_pManager != nullptr && !post->m_aWorkers.isEmpty();
        });
    ASSERT_TRUE(managed) << stateOf(post) << (opened ? ", manager's and carrier's posts open" : "");
    s_post = post;
    world().toggleWorldMap();
    ASSERT_TRUE(map().m_bVisible);
    // The saltworks' wheel wants draft horses: the town that sells them too.
    s_horseTown = -1;
    for (const worldMapTown& t : map().m_aTowns)
        if (!t.m_bOurTown && !t.m_bRiver && t.m_iContactState == CONTACT_NONE &&
            offered(t, ent::resource::HORSE) >= 1 && offered(t, ent::resource::DRAFT_HORSE) >= kDraftHorsesBought)
            s_horseTown = t.m_iIndex;
    ASSERT_GE(s_horseTown, 0) << "no land town offers horses and draft horses";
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

// Horses starve within days without fodder: the player first buys wheat
// from the horse town, which the trader unloads at the post and the
// stable's keepers fetch along with water from the well, until the
// messenger's contact lapses.
TEST_F(HorsesAndWagonsThreads, WheatBoughtFromTheHorseTownReachesTheStableBeforeAnyHorse)
{
    ASSERT_GE(s_horseTown, 0);
    ASSERT_NE(s_post, nullptr);
    ASSERT_EQ(map().m_aTowns[s_horseTown].m_iContactState, CONTACT_OPEN);
    worldMapPlayer player(town());
    ASSERT_TRUE(player.open());
    const bool dealt = player.makeDeal(s_horseTown, ent::resource::WHEAT, true, {kWheatBought});
    if (map().m_bVisible) world().toggleWorldMap();
    ASSERT_TRUE(dealt) << "the deal dialog did not take the wheat deal";
    ASSERT_EQ(map().m_aDeals.size(), 1);
    // The wheat comes near the end of the month a messenger's contact lasts:
    // the horses are bought through a contact of their own.
    const bool stocked = town().runUntil(
        scenarioTown::GAME_YEAR / 2, kStableLookEvery, [] {},
        [] {
            return map().m_aDeals.isEmpty() && holdsWheatAndWater(*s_stable) &&
                   map().m_aTowns[s_horseTown].m_iContactState == CONTACT_NONE;
        });
    ASSERT_TRUE(stocked) << wheatAndWaterOf(*s_stable) << "; " << stateOf(s_post) << "; contact "
                         << map().m_aTowns[s_horseTown].m_iContactState << "; " << player.dealsOnTheMap();
    printDay("HorsesAndWagons", "the stable holds wheat and water");
}

// A second messenger opens the horse town again; in the deal dialog the
// player buys a stallion, a mare and three draft horses; the drover brings
// them to the stable, which pays once all stand in.
TEST_F(HorsesAndWagonsThreads, TheHorseDealBringsHorsesPaidForOnceAllStandInTheStable)
{
    ASSERT_GE(s_horseTown, 0);
    ASSERT_TRUE(holdsWheatAndWater(*s_stable));
    worldMapPlayer player(town());
    ASSERT_TRUE(player.open());
    ASSERT_TRUE(player.sendMessenger(s_horseTown)) << "the lapsed town's panel offered no messenger";
    world().toggleWorldMap();
    ASSERT_TRUE(town().runUntil(
        scenarioTown::GAME_YEAR / 2, kStableLookEvery, [] {},
        [] { return map().m_aTowns[s_horseTown].m_iContactState == CONTACT_OPEN; }));
    printDay("HorsesAndWagons", "the horse town's contact is open again");
    world().toggleWorldMap();
    town().click(map().m_vFramePosition + map().m_aTowns[s_horseTown].m_vPosition);
    uiResourceButton* horses = nullptr;
    for (uiResourceButton* b : map().m_aOfferButtons)
        if (b->m_eResource == ent::resource::HORSE) horses = b;
    ASSERT_NE(horses, nullptr);
    town().click(centreOf(horses));
    uiDealDialog& dialog = *map().m_pDealDialog;
    ASSERT_TRUE(dialog.m_bVisible);
    const char* wanted[] = {"1", "1", "3"};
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

// The horse town sells metal parts too: while its contact is still open
// the player buys a wagon's worth, which the trader unloads at the post.
TEST_F(HorsesAndWagonsThreads, ThePlayerBuysAWagonsMetalPartsFromTheHorseTown)
{
    ASSERT_GE(s_horseTown, 0);
    worldMapPlayer player(town());
    ASSERT_TRUE(player.open());
    if (map().m_aTowns[s_horseTown].m_iContactState != CONTACT_OPEN) {
        ASSERT_TRUE(player.sendMessenger(s_horseTown)) << "the lapsed town's panel offered no messenger";
        world().toggleWorldMap();
        ASSERT_TRUE(town().runUntil(
            scenarioTown::GAME_YEAR / 2, kStableLookEvery, [] {},
            [] { return map().m_aTowns[s_horseTown].m_iContactState == CONTACT_OPEN; }));
        ASSERT_TRUE(player.open());
    }
    const bool dealt = player.makeDeal(s_horseTown, ent::resource::METAL_PARTS, true, {kMetalPartsBought});
    if (map().m_bVisible) world().toggleWorldMap();
    ASSERT_TRUE(dealt) << "the deal dialog did not take the metal parts";
    printDay("HorsesAndWagons", "metal parts bought");
}

// Once the saltworks' men have fetched water and wheat for the wheel's
// horses, the player drags two draft horses, one at a time, out of the
// stable's list onto it; the keepers lead them over.
TEST_F(HorsesAndWagonsThreads, TwoDraftHorsesAreDraggedFromTheStableOntoTheSaltworksWheel)
{
    ASSERT_NE(s_saltworks, nullptr);
    ASSERT_EQ(s_saltworks->m_eState, building::ACTIVE);
    const bool stocked = town().runUntil(
        scenarioTown::GAME_MONTH, kStableLookEvery, [] {}, [] { return holdsWheatAndWater(*s_saltworks); });
    ASSERT_TRUE(stocked) << wheatAndWaterOf(*s_saltworks) << "; " << stateOf(s_saltworks);
    std::vector<ent::livestock_animal*> sent;
    for (int i = 0; i < kWheelHorses; ++i) {
        uiHorseList* list = horseListIn(&panelOpenedOn(*s_stable));
        ASSERT_NE(list, nullptr) << "the stable's panel shows no horse list";
        uiLivestockItem* row = draftHorseRow(*list);
        ASSERT_NE(row, nullptr) << "no draft horse left in the list of " << list->itemCount() << " rows; "
                                << herdOf(*s_stable);
        ent::livestock_animal* horse = row->m_pAnimal;
        dragRowOnto(*row, *s_saltworks);
        EXPECT_EQ(horse->m_pDestination, s_saltworks) << "the drop sent draft horse " << i << " nowhere";
        sent.push_back(horse);
    }
    world().selectBuilding(nullptr);
    EXPECT_FALSE(s_saltworks->isHorseDriven()) << "the wheel takes no third horse";
    const bool arrived = town().runUntil(
        scenarioTown::GAME_MONTH, kStableLookEvery, [] {},
        [] { return s_saltworks->m_aWorkingAnimals.size() == kWheelHorses; });
    ASSERT_TRUE(arrived) << s_saltworks->m_aWorkingAnimals.size() << " horses at the wheel, "
                         << s_saltworks->m_aAnimalsOnTheWay.size() << " on their way; " << stateOf(s_stable);
    printDay("HorsesAndWagons", "the draft horses stand at the saltworks' wheel");
    for (ent::livestock_animal* horse : sent) {
        EXPECT_FALSE(s_stable->m_aHorses.contains(horse));
        EXPECT_EQ(horse->m_pDestination, nullptr);
    }
}

// A worker walks the horses round the wheel for a shift, pumping brine;
// the others boil it over the fire into salt, which is made of nothing else.
TEST_F(HorsesAndWagonsThreads, TheHorsesTurnTheWheelAndTheSaltworksBoilsSalt)
{
    ASSERT_NE(s_saltworks, nullptr);
    ASSERT_TRUE(s_saltworks->hasAnimals());
    bool turned = false;
    const bool salted = town().runUntil(
        scenarioTown::GAME_MONTH * 2, kStableLookEvery, [&] { turned = turned || s_saltworks->m_bTurning; },
        [] { return producedThisYear(ent::resource::SALT) > 0.0f; });
    EXPECT_TRUE(turned) << "the horses never turned the wheel";
    ASSERT_TRUE(salted) << stateOf(s_saltworks) << "; brine " << s_saltworks->m_flBrine << ", firewood "
                        << s_saltworks->getResourceAmount(ent::resource::FIREWOOD, false, false) << ", charcoal "
                        << s_saltworks->getResourceAmount(ent::resource::CHARCOAL, false, false);
    printDay("HorsesAndWagons", "the saltworks boiled salt");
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

// The carpentry's men fetch the wood and the bought parts once its supply
// options say how, and a man the player frees takes its post. A click on
// the shed's first wagon place orders a wagon; the carpentry claims the
// stable's draft horse, builds the wagon and drives it harnessed into the
// slot.
TEST_F(HorsesAndWagonsThreads, AWagonOrderedWithTheShedsButtonComesHarnessedIntoItsSlot)
{
    ASSERT_TRUE(s_stable && s_shed && s_carpentry);
    ASSERT_EQ(draftHorsesIn(*s_stable), 1) << herdOf(*s_stable);
    ASSERT_TRUE(townRun::tickCarryingModesAsThePanelDoes(*s_carpentry, {"Worker by hands", "Worker by cart"}));
    // The shed's post stays closed until the carpentry has its man, whose
    // post the player opens again; then the player opens the driver's post,
    // so that the driver has wheat and water in the shed for the horse that
    // comes harnessed.
    ASSERT_EQ(openPostsAsThePanelDoes(*s_carpentry, 1), 1) << "the carpentry's panel opened no post";
    bool driverPost = false;
    std::vector<uiWagonButton*> buttons = wagonButtonsIn(panelOpenedOn(*s_shed));
    ASSERT_EQ(buttons.size(), static_cast<size_t>(building_wagon_shed::SLOTS));
    town().click(centreOf(buttons[0]));
    world().selectBuilding(nullptr);
    ASSERT_NE(s_shed->m_aVehicleSlots[0].m_pOrder, nullptr) << "the click ordered no wagon";
    EXPECT_EQ(s_shed->m_aVehicleSlots[0].m_pOrder->m_iKind, VEHICLE_WAGON);
    bool claimed = false;
    const bool brought = town().runUntil(
        scenarioTown::GAME_YEAR / 2, kStableLookEvery,
        [&] {
            freeAManFor(*s_carpentry);
            if (!driverPost && !s_carpentry->m_aWorkers.isEmpty())
                driverPost = openPostsAsThePanelDoes(*s_shed, 1) == 1;
            if (driverPost) freeAManFor(*s_shed);
            const order* o = s_shed->m_aVehicleSlots[0].m_pOrder;
            claimed = claimed || (o && !o->m_aAnimals.isEmpty());
        },
        [] {
            const ent::horse_wagon* w = s_shed->wagonAt(0);
            return w && !s_shed->m_aVehicleSlots[0].m_pOrder && !s_shed->m_aVehicleSlots[0].m_bAwaitingVehicle;
        });
    ASSERT_TRUE(brought) << stateOf(s_carpentry) << "; carpentry holds wood "
                         << s_carpentry->getResourceAmount(ent::resource::WOOD, false, false) << ", metal parts "
                         << s_carpentry->getResourceAmount(ent::resource::METAL_PARTS, false, false)
                         << "; the post holds metal parts " << postHolds(ent::resource::METAL_PARTS)
                         << "; the order's horse claimed: " << claimed << "; idle men " << idleMen() << "; "
                         << stateOf(s_shed) << "; " << stateOf(s_saltworks) << "; posts wanted "
                         << s_carpentry->m_iWantedWorkers << "; men at " << menAtWork() << "; the order's progress "
                         << (s_shed->m_aVehicleSlots[0].m_pOrder ? s_shed->m_aVehicleSlots[0].m_pOrder->m_flProgress
                                                                 : -1.0f)
                         << "; " << herdOf(*s_stable);
    printDay("HorsesAndWagons", "the wagon stands harnessed in the shed");
    EXPECT_TRUE(claimed) << "the carpentry claimed the stable's draft horse";
    EXPECT_EQ(draftHorsesIn(*s_stable), 0) << "the draft horse went into the harness: " << herdOf(*s_stable);
    const ent::horse_wagon& wagon = *s_shed->wagonAt(0);
    EXPECT_EQ(wagon.countHarnessedAnimals(), 1);
    EXPECT_GT(wagon.m_flHorseshoesCondition, 0.0f);
    EXPECT_GT(wagon.m_flTackCondition, 0.0f);
    EXPECT_EQ(wagonButtonsIn(panelOpenedOn(*s_shed))[0]->harnessed(), 1) << "the shed's button shows the horse";
    world().selectBuilding(nullptr);
    for (int slot = 1; slot < building_wagon_shed::SLOTS; ++slot) EXPECT_EQ(s_shed->wagonAt(slot), nullptr);
}

// The driver's post opened while the wagon was built; a freed man takes it.
// The player slides the shed's minimum fullness down so that a house's small
// needs are worth a trip. Once the driver has stocked the shed with wheat
// and water for the harnessed horse, the player puts a house down from the
// bar. The driver takes the wagon out with a load from the store for its
// site; the town is saved while the load is on its way.
TEST_F(HorsesAndWagonsThreads, TheDriverTakesTheWagonOutWithALoadForANewSite)
{
    ASSERT_TRUE(s_shed && s_shed->wagonAt(0));
    ASSERT_TRUE(town().slideInPanel(*s_shed, hud::tr("Minimum wagon fullness:"), 0.0f));
    EXPECT_LT(s_shed->m_flMinWagonFullness, 0.05f);
    const bool stocked = town().runUntil(
        scenarioTown::GAME_MONTH, kStableLookEvery, [] { freeAManFor(*s_shed); },
        [] { return !s_shed->m_aWorkers.isEmpty() && holdsWheatAndWater(*s_shed); });
    ASSERT_TRUE(stocked) << stateOf(s_shed) << "; " << wheatAndWaterOf(*s_shed) << "; idle men " << idleMen()
                         << "; men at " << menAtWork();
    ASSERT_NE(s_shed->findReadyWagon(), nullptr) << "the wagon's horse lived on in the shed";
    s_site = town().placeFromBuildBar(kSiteKind);
    ASSERT_NE(s_site, nullptr) << "no valid place for a house: " << town().ghostProblems();
    const ent::horse_wagon* wagon = s_shed->wagonAt(0);
    const bool out = town().runUntil(
        scenarioTown::GAME_YEAR / 4, kStableLookEvery, [] {},
        [&] {
            return wagon->m_eMode != ent::agent::MODE_IDLE && carriedBy(*wagon) > 0.0f &&
                   aDriverSuppliesTheSite(*s_shed);
        });
    ASSERT_TRUE(out) << stateOf(s_shed) << "; " << stateOf(s_site) << "; " << wheatAndWaterOf(*s_shed)
                     << "; the wagon's mode " << wagon->m_eMode << ", carrying " << carriedBy(*wagon)
                     << "; the driver's task "
                     << (s_shed->m_aWorkers.isEmpty() || !s_shed->m_aWorkers[0]->getTask()
                             ? -1
                             : s_shed->m_aWorkers[0]->getTask()->m_iType);
    printDay("HorsesAndWagons", "the wagon is out with a load for the site");
    for (const ent::resource& r : wagon->m_aResources)
        if (!r.m_bIncoming && r.m_flAmount > 0.0f) s_carriedType = r.m_eType;
    ASSERT_NE(s_carriedType, ent::resource::NONE);
    s_siteHeldAtSave = s_site->getResourceAmount(static_cast<ent::resource::type>(s_carriedType), false, false);
}

TEST_F(HorsesAndWagonsThreads, TheTownWithItsStableAndShedSavesLoadsAndSavesAgainTheSame)
{
    ASSERT_TRUE(s_stable && s_shed);
    const ::testing::AssertionResult same = savesLoadsAndSavesAgainTheSame("horses");
    s_stable = nullptr;
    s_shed = nullptr;
    s_carpentry = nullptr;
    s_thatchery = nullptr;
    s_saltworks = nullptr;
    s_well = nullptr;
    s_post = nullptr;
    s_site = nullptr;
    ASSERT_TRUE(same);
    EXPECT_EQ(town().buildingsOfKind("building_stable").size(), 1u);
    EXPECT_EQ(town().buildingsOfKind("building_wagon_shed").size(), 1u);
}

// The loaded town carries on: the wagon saved on its way unloads at the
// site and comes home with nothing left on it, reserved or promised.
TEST_F(HorsesAndWagonsThreads, TheLoadedWagonUnloadsAtTheSiteAndComesHomeEmpty)
{
    ASSERT_NE(s_carriedType, ent::resource::NONE);
    const std::vector<building*> sheds = town().buildingsOfKind("building_wagon_shed");
    const std::vector<building*> houses = town().buildingsOfKind(kSiteKind);
    ASSERT_EQ(sheds.size(), 1u);
    ASSERT_EQ(houses.size(), 1u);
    auto* shed = dynamic_cast<building_wagon_shed*>(sheds[0]);
    building* site = houses[0];
    ASSERT_NE(shed, nullptr);
    const ent::horse_wagon* wagon = shed->wagonAt(0);
    ASSERT_NE(wagon, nullptr) << "the wagon out on its trip kept its slot";
    EXPECT_GT(carriedBy(*wagon), 0.0f) << "the load came back with the wagon";
    const auto type = static_cast<ent::resource::type>(s_carriedType);
    bool unloaded = false;
    const bool home = town().runUntil(
        scenarioTown::GAME_MONTH, kStableLookEvery,
        [&] {
            unloaded = unloaded || site->m_eState == building::ACTIVE ||
                       site->getResourceAmount(type, false, false) > s_siteHeldAtSave;
        },
        [&] { return unloaded && wagon->m_eMode == ent::agent::MODE_IDLE && !holdsAnything(*wagon); });
    ASSERT_TRUE(home) << stateOf(site) << "; the wagon's mode " << wagon->m_eMode << ", carrying " << carriedBy(*wagon)
                      << "; unloaded " << unloaded;
    printDay("HorsesAndWagons", "the wagon unloaded at the site and stands at home");
    EXPECT_EQ(wagon->countHarnessedAnimals(), 1);
}

} // namespace
