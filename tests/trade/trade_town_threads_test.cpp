// Trade in a town started as a player starts it (a level start is dear, so
// the parts of the game share one town).
//
// The player chooses a trading post and, on level06's river, a trading dock
// on the build bar, with a thatchery and a clay pit for their roofs and
// walls, a forestry and a charcoal pile for charcoal to sell, and a cowshed
// for bought cattle. The camp's builders raise them and the panels open the
// posts: the post gets its manager and workers, the dock a manager only.
// From the minimap's "World map" button messengers go to a land town and a
// river town; once they answer, deals made in the deal dialog send the
// towns' caravans: an ox wagon brings iron ore that the post's workers carry
// in and pay for, a drover brings cows to the cowshed, and a barge sails to
// the dock, where nobody unloads it, until the deal is terminated. The pile's
// charcoal fills the post's export list, a second messenger reopens the land
// town, and an ox wagon comes for the charcoal; the town is saved while it is
// on its way, loaded and saved again to the same bytes, and the trader is
// loaded and the town paid. Nothing is handed to this town.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/ui/ui_button.h"
#include "app/ui/ui_edit_box.h"
#include "app/ui/ui_scrollable_box.h"
#include "app/ui/ui_static.h"
#include "app/window_procedure.h"
#include "buildings/building.h"
#include "buildings/farming/building_cowshed.h"
#include "buildings/logistics/building_river_dock.h"
#include "buildings/logistics/building_trading_dock.h"
#include "buildings/production/building_charcoal_pile.h"
#include "core/utf.h"
#include "ent/chumak_wagon.h"
#include "ent/citizen.h"
#include "ent/nav_node.h"
#include "ent/task.h"
#include "ent/trading_boat.h"
#include "hud/hud_drawing.h"
#include "hud/ui_building_properties.h"
#include "hud/ui_message_queue.h"
#include "hud/ui_resource_button.h"
#include "hud/ui_resource_select.h"
#include "platform/virtual_keys.h"
#include "platform/window_messages.h"
#include "tests/support/manager_watch.h"
#include "tests/support/panel_hiring.h"
#include "tests/support/scenario_plans.h"
#include "tests/support/scenario_town.h"
#include "tests/support/town_run.h"
#include "tests/support/world_map_player.h"
#include "text/translated.h"
#include "trade/building_trading_post.h"
#include "trade/deal.h"
#include "trade/ui_deal_dialog.h"
#include "trade/ui_world_map.h"
#include "trade/world_map_town.h"
#include "world/economy_stats.h"
#include "world/map_view.h"

namespace {

using ent::building;
using ent::building_trading_dock;
using ent::building_trading_post;
using ent::resource;

constexpr int kTradeLookEvery = 20;
constexpr double kTradeMonth = scenarioTown::GAME_MONTH;
constexpr int kThatchers = 4;
constexpr int kWoodcutters = 2;
constexpr int kPostWorkers = 2;
constexpr int kBoatBuilders = 2;
// The land town that sells iron ore and cattle and buys charcoal, and the
// river town that sells iron ore by barge.
const char* const kLandTown = "Derkachi";
const char* const kRiverTown = "Paniutyne";
constexpr int kOreBought = 600;
constexpr int kCowsBought = 2;
// More than one barge carries: two trips, each turned away unserved.
constexpr int kOreByRiver = 3500;
constexpr int kCharcoalTarget = 600;
constexpr int kCharcoalSold = 400;
// The posts the town can do without for a while, when the trading post's
// manager must come from one, the likeliest to spare first.
const std::vector<std::string> kSpareWorkplaces = {"building_warehouse", "building_construction_department"};
// A trader counts as at a place within this of it.
constexpr float kTraderAtThePlace = 80.0f;

// What the town showed while it ran, gathered as it happened.
struct tradeSeen {
    // Where each trader was first seen, by kind.
    std::vector<vec3> wagonsFirstAt;
    std::vector<vec3> boatsFirstAt;
    std::set<const ent::base*> traders;
    int wagonsNow = 0;
    int boatsNow = 0;
    bool boatAtTheDock = false;
    bool exportOnFoot = false;
    bool exportByCart = false;
    std::set<std::string> messages;
};

class TradeTownThreads : public scenarioSuite {
protected:
    static bool runUntil(double most, const std::function<bool()>& done)
    {
        return town().runUntil(most, kTradeLookEvery, look, done);
    }
    static void printDay(const char* what) { scenarioSuite::printDay("trade", what); }
    static worldMapPlayer& player()
    {
        static worldMapPlayer p(town());
        return p;
    }
    static uiWorldMap& map() { return player().map(); }
    static vec2 middleOf(const uiBox* b) { return b->m_vPosition + b->m_vSize * 0.5f; }
    static void frames(int n)
    {
        for (int i = 0; i < n; ++i) town().frame();
    }

    static void look()
    {
        tradeSeen& seen = s_seen;
        seen.wagonsNow = seen.boatsNow = 0;
        // A freed trader's address may come back for the next one: only
        // the traders of the last look are known ones.
        std::set<const ent::base*> present;
        for (ent::base* e : world().m_aEnts) {
            const bool wagon = dynamic_cast<ent::chumak_wagon*>(e) != nullptr;
            const bool boat = dynamic_cast<ent::trading_boat*>(e) != nullptr;
            if (!wagon && !boat) continue;
            (wagon ? seen.wagonsNow : seen.boatsNow) += 1;
            present.insert(e);
            if (!seen.traders.count(e)) (wagon ? seen.wagonsFirstAt : seen.boatsFirstAt).push_back(e->m_vPos);
            if (boat && s_dock && s_dock->m_pWaterNode &&
                groundDistance(e->m_vPos, s_dock->m_pWaterNode->vPos) < kTraderAtThePlace)
                seen.boatAtTheDock = true;
        }
        seen.traders = present;
        if (s_post)
            for (ent::citizen* c : s_post->m_aWorkers) {
                if (!c || !c->m_pTask || !planPutsAt(*c->m_pTask, s_post, resource::CHARCOAL)) continue;
                (c->getCart() ? seen.exportByCart : seen.exportOnFoot) = true;
            }
        if (auto* queue = dynamic_cast<uiMessageQueue*>(world().m_pMessageQueue))
            for (int i = 0; i < queue->rowCount(); ++i)
                seen.messages.insert(wideToUtf8(queue->row(i)->m_sText).c_str());
    }

    static bool messageSeen(const char* text) { return s_seen.messages.count(wideToUtf8(translated(text)).c_str()); }

    // The post's panel, opened as a click on the post opens it, once it has
    // slid in.
    static uiBuildingProperties& panelOf(building& b)
    {
        world().selectBuilding(&b);
        frames(60);
        return *static_cast<uiBuildingProperties*>(world().m_pBuildingProperties);
    }

    // The panel's add button opens the chooser of the goods the town holds;
    // the good's button adds its row, and the row's box takes the target.
    // What went wrong on the way, empty when the row stands with its target.
    static std::string listForExportAsThePanelDoes(building_trading_post& post, resource::type good, int target)
    {
        uiBuildingProperties& panel = panelOf(post);
        uiBox* add = panel.childWithTooltip(hud::tr("Click to add resource for export"));
        if (!add) return "the panel shows no add button";
        town().click(middleOf(add));
        auto* chooser = dynamic_cast<uiResourceSelect*>(town().ui().m_pModalDialog);
        if (!chooser) return "the add button opened no chooser";
        uiResourceButton* offered = nullptr;
        int listed = 0;
        for (uiBox* child : chooser->m_pList->m_aChildren)
            if (auto* b = dynamic_cast<uiResourceButton*>(child)) {
                ++listed;
                if (b->m_eResource == good) offered = b;
            }
        if (!offered) return "the chooser does not offer the good among its " + std::to_string(listed);
        town().click(middleOf(offered));
        const int row = post.exportIndexOf(good);
        if (row < 0) return "the click on the good added no row";
        // The rebuilt panel shows a target box a row.
        std::vector<uiEditBox*> boxes;
        for (uiBox* child : static_cast<uiBuildingProperties*>(world().m_pBuildingProperties)->m_aChildren)
            if (auto* box = dynamic_cast<uiEditBox*>(child)) boxes.push_back(box);
        if (row >= static_cast<int>(boxes.size())) return "the panel shows no target box for the row";
        town().click(middleOf(boxes[row]));
        wndProc(nullptr, WM_KEYDOWN, VK_END, 0);
        for (int i = 0; i < 6; ++i) wndProc(nullptr, WM_KEYDOWN, VK_BACK, 0);
        for (const char c : std::to_string(target)) wndProc(nullptr, WM_CHAR, static_cast<uint64_t>(c), 0);
        // The box takes the target once Enter is pressed.
        wndProc(nullptr, WM_KEYDOWN, VK_RETURN, 0);
        world().selectBuilding(nullptr);
        const float set = post.m_aExportList[row].m_flAmount;
        if (std::lround(set) != target) return "the target typed stands at " + std::to_string(set);
        return "";
    }

    static int residents()
    {
        int count = 0;
        for (ent::base* e : world().m_aCitizens)
            if (auto* c = dynamic_cast<ent::citizen*>(e); c && c->m_bResident) ++count;
        return count;
    }
    static int residentsWithoutWork()
    {
        return town().grownUps([](const ent::citizen& c) { return !c.getWorkplace(); });
    }

    // The woodcutters are men, and a young town's men are the camp's
    // builders: while the forestry waits for one and no man is free, the
    // player lets a builder go in the construction department's panel,
    // keeping one for the sites still to raise.
    static void freeABuilderFor(building& works, int wanted)
    {
        if (works.m_eState != building::ACTIVE || works.m_aWorkers.size() >= wanted || idleMen() > 0) return;
        town().letABuilderGo(1);
    }

    // Tent families leave as the summer goes on, woodcutters with them: the
    // player keeps the forestry's posts open and lets a builder go for one.
    static void keepTheWoodcutters()
    {
        if (s_forestry->m_iWantedWorkers < kWoodcutters)
            openPostsAsThePanelDoes(*s_forestry, kWoodcutters - s_forestry->m_iWantedWorkers);
        freeABuilderFor(*s_forestry, kWoodcutters);
    }

    static std::string messengerRefused(int t)
    {
        return "contact state " + std::to_string(map().m_aTowns[t].m_iContactState) + ", selected town " +
               std::to_string(map().m_iSelectedTown) + ", treasury " + std::to_string(world().m_flTreasury);
    }

    // A land town that no messenger has reached yet: the named one, unless a
    // messenger of its own has come visiting and opened the contact first.
    static int landTownWithoutContact(const char* name)
    {
        const auto untouched = [](const worldMapTown& t) {
            return !t.m_bOurTown && !t.m_bRiver && t.m_iIndex != s_landTown && t.m_iContactState == CONTACT_NONE &&
                   t.m_flContactTimer == 0.0f;
        };
        const int named = player().townNamed(name);
        if (named >= 0 && untouched(map().m_aTowns[named])) return named;
        for (const worldMapTown& t : map().m_aTowns)
            if (untouched(t)) return t.m_iIndex;
        return -1;
    }

    static float moneyOf(moneyStats::field field) { return world().m_moneyThisYear[field]; }

    static deal* lastDeal() { return map().m_aDeals.isEmpty() ? nullptr : map().m_aDeals.last(); }

    static bool dealListed(const deal* d)
    {
        for (const deal* listed : map().m_aDeals)
            if (listed == d) return true;
        return false;
    }

    static bool nearLandEntry(const vec3& p)
    {
        return world().m_pLandEntryNode && groundDistance(p, world().m_pLandEntryNode->vPos) < kTraderAtThePlace;
    }
    static bool nearRiverEntry(const vec3& p)
    {
        return world().m_pRiverEntryNode && groundDistance(p, world().m_pRiverEntryNode->vPos) < kTraderAtThePlace;
    }

    static void findTheTradeBuildingsAgain()
    {
        const std::vector<building*> posts = town().buildingsOfKind("building_trading_post");
        const std::vector<building*> docks = town().buildingsOfKind("building_trading_dock");
        s_post = posts.empty() ? nullptr : dynamic_cast<building_trading_post*>(posts[0]);
        s_dock = docks.empty() ? nullptr : dynamic_cast<building_trading_dock*>(docks[0]);
        s_seen.traders.clear();
        s_thatchery = s_clayPit = s_forestry = nullptr;
        s_pile = nullptr;
        s_cowshed = nullptr;
    }

    static inline tradeSeen s_seen;
    static inline building* s_thatchery = nullptr;
    static inline building* s_clayPit = nullptr;
    static inline building* s_forestry = nullptr;
    static inline ent::building_charcoal_pile* s_pile = nullptr;
    static inline building_trading_post* s_post = nullptr;
    static inline building_trading_dock* s_dock = nullptr;
    static inline ent::building_cowshed* s_cowshed = nullptr;
    static inline int s_landTown = -1;
    static inline int s_riverTown = -1;
};

TEST_F(TradeTownThreads, ThePlayerPlacesTheTradingPostTheDockAndTheWorksFromTheBar)
{
    s_thatchery = town().placeFromBuildBar("building_thatchery");
    ASSERT_NE(s_thatchery, nullptr) << "no valid place for a thatchery: " << town().ghostProblems();
    s_clayPit = town().placeFromBuildBar("building_clay_pit");
    ASSERT_NE(s_clayPit, nullptr) << "no valid place for a clay pit: " << town().ghostProblems();
    const vec3 works = s_clayPit->m_vPos;
    s_forestry = town().placeFromBuildBar("building_forestry", works, 80.0f, scenarioTown::TOWN_FARTHEST);
    ASSERT_NE(s_forestry, nullptr) << "no valid place for a forestry: " << town().ghostProblems();
    s_pile = dynamic_cast<ent::building_charcoal_pile*>(
        town().placeFromBuildBar("building_charcoal_pile", works, 80.0f, scenarioTown::TOWN_FARTHEST));
    ASSERT_NE(s_pile, nullptr) << "no valid place for a charcoal pile: " << town().ghostProblems();
    s_post = dynamic_cast<building_trading_post*>(town().placeFromBuildBar("building_trading_post"));
    ASSERT_NE(s_post, nullptr) << "no valid place for a trading post: " << town().ghostProblems();
    s_dock = dynamic_cast<building_trading_dock*>(town().placeFromBuildBar("building_trading_dock"));
    ASSERT_NE(s_dock, nullptr) << "no valid place for a trading dock: " << town().ghostProblems();
    s_cowshed = dynamic_cast<ent::building_cowshed*>(town().placeFromBuildBar("building_cowshed"));
    ASSERT_NE(s_cowshed, nullptr) << "no valid place for a cowshed: " << town().ghostProblems();
    for (const building* b : {s_forestry, static_cast<building*>(s_pile), static_cast<building*>(s_post),
                              static_cast<building*>(s_dock), static_cast<building*>(s_cowshed)})
        EXPECT_NE(b->m_eState, building::PLACING) << stateOf(b);
    EXPECT_TRUE(s_dock->m_bSnappedToShore) << "the dock's ghost did not snap to the river's shore";
    EXPECT_TRUE(s_dock->isConnectedToTradeRoute()) << "the dock's water is cut off from the river entry";
}

TEST_F(TradeTownThreads, TheBuildersRaiseThemAndThePanelsHireAManagerAndWorkers)
{
    ASSERT_TRUE(s_post && s_dock && s_cowshed);
    bool thatchers = false, woodcutters = false, postOpened = false, dockOpened = false;
    managerWatch postManager(town(), kSpareWorkplaces), dockManager(town(), kSpareWorkplaces);
    const bool staffed = runUntil(1.5 * scenarioTown::GAME_YEAR, [&] {
        if (!thatchers && s_thatchery->m_eState == building::ACTIVE) {
            thatchers = openPostsAsThePanelDoes(*s_thatchery, kThatchers) == kThatchers;
            printDay("the thatchery's posts are open");
        }
        if (!woodcutters && s_forestry->m_eState == building::ACTIVE) {
            woodcutters = openPostsAsThePanelDoes(*s_forestry, kWoodcutters) == kWoodcutters;
            printDay("the forestry's posts are open");
        }
        if (!postOpened && s_post->m_eState == building::ACTIVE) {
            postOpened = openManagerPostAsThePanelDoes(*s_post) &&
                         openPostsAsThePanelDoes(*s_post, kPostWorkers) == kPostWorkers;
            printDay("the trading post's posts are open");
        }
        // The dock's manager alone: nobody unloads a barge there.
        if (!dockOpened && s_dock->m_eState == building::ACTIVE) {
            dockOpened = openManagerPostAsThePanelDoes(*s_dock);
            printDay("the trading dock's manager's post is open");
        }
        if (woodcutters) freeABuilderFor(*s_forestry, kWoodcutters);
        const bool postManaged = postOpened && postManager.managed(*s_post, "trade");
        const bool dockManaged = dockOpened && dockManager.managed(*s_dock, "trade");
        return postManaged && dockManaged && s_post->m_aWorkers.size() == kPostWorkers &&
               s_forestry->m_aWorkers.size() == kWoodcutters && s_cowshed->m_eState == building::ACTIVE &&
               s_pile->m_eState == building::ACTIVE;
    });
    ASSERT_TRUE(staffed) << stateOf(s_post) << "; " << stateOf(s_dock) << "; " << stateOf(s_cowshed) << "; "
                         << stateOf(s_pile) << "; " << stateOf(s_forestry) << "; " << stateOf(s_thatchery)
                         << "; residents " << residents() << ", of them without work " << residentsWithoutWork()
                         << "; educated grown-ups " << town().educatedAdults(false) << ", of them without work "
                         << town().educatedAdults(true);
    printDay("the post, the dock and the cowshed stand; the post is staffed");
    EXPECT_TRUE(s_dock->m_aWorkers.isEmpty());
}

// The minimap's button opens the map; the panel's "Send messenger" sends one
// to a land town and one to a river town, and both answer. A town whose own
// messenger came visiting while the town was being staffed is in contact
// already: the player sends none there.
TEST_F(TradeTownThreads, MessengersSentFromTheWorldMapBringTheTownsIntoContact)
{
    ASSERT_TRUE(s_post && s_post->m_pManager);
    ASSERT_TRUE(player().open()) << "the minimap's button did not open the world map";
    s_landTown = player().townNamed(kLandTown);
    s_riverTown = player().townNamed(kRiverTown);
    ASSERT_GE(s_landTown, 0);
    ASSERT_GE(s_riverTown, 0);
    int sent = 0;
    for (const int t : {s_landTown, s_riverTown}) {
        if (map().m_aTowns[t].m_iContactState == CONTACT_OPEN) {
            printDay("a town's own messenger opened its contact first");
            continue;
        }
        ASSERT_TRUE(player().sendMessenger(t)) << "contact state " << map().m_aTowns[t].m_iContactState;
        EXPECT_EQ(map().m_aTowns[t].m_iContactState, CONTACT_MESSENGER_SENT);
        ++sent;
    }
    EXPECT_EQ(map().m_aMessengers.size(), sent);
    map().setVisible(false);
    const bool answered = runUntil(2 * kTradeMonth, [] {
        return map().m_aTowns[s_landTown].m_iContactState == CONTACT_OPEN &&
               map().m_aTowns[s_riverTown].m_iContactState == CONTACT_OPEN;
    });
    ASSERT_TRUE(answered) << "contact states " << map().m_aTowns[s_landTown].m_iContactState << ", "
                          << map().m_aTowns[s_riverTown].m_iContactState;
    printDay("both towns are in contact");
}

// Iron ore bought in the deal dialog comes by ox wagon from the land entry;
// the post's workers carry it in, the town pays, and the wagon leaves.
TEST_F(TradeTownThreads, AnIronOreDealsOxWagonIsUnloadedPaidAndLeaves)
{
    ASSERT_GE(s_landTown, 0);
    ASSERT_EQ(map().m_aTowns[s_landTown].m_iContactState, CONTACT_OPEN);
    const float oreBefore = world().getResourceTotal(resource::IRON_ORE, true);
    const float paidBefore = moneyOf(moneyStats::IMPORT);
    const int year = world().m_moneyThisYear.m_iYear;
    ASSERT_TRUE(player().open());
    ASSERT_TRUE(player().makeDeal(s_landTown, resource::IRON_ORE, true, {kOreBought}));
    const deal* ore = lastDeal();
    ASSERT_NE(ore, nullptr);
    EXPECT_EQ(ore->m_iAmount, kOreBought);
    EXPECT_TRUE(ore->m_bImport && !ore->m_bRiver);
    const float price = ore->m_flPrice;
    map().setVisible(false);
    const size_t wagonsBefore = s_seen.wagonsFirstAt.size();
    const bool done = runUntil(2 * kTradeMonth, [&] {
        return !dealListed(ore) && s_seen.wagonsFirstAt.size() > wagonsBefore && s_seen.wagonsNow == 0;
    });
    ASSERT_TRUE(done) << player().dealsOnTheMap() << "wagons seen " << s_seen.wagonsFirstAt.size() - wagonsBefore
                      << ", now " << s_seen.wagonsNow << "; " << stateOf(s_post);
    printDay("the ore wagon came and went");
    EXPECT_TRUE(nearLandEntry(s_seen.wagonsFirstAt[wagonsBefore])) << "the wagon came from the land entry";
    EXPECT_NEAR(world().getResourceTotal(resource::IRON_ORE, true) - oreBefore, static_cast<float>(kOreBought), 1.0f)
        << "the ore joins the town's stock";
    if (world().m_moneyThisYear.m_iYear == year) {
        EXPECT_NEAR(moneyOf(moneyStats::IMPORT) - paidBefore, price * kOreBought, 0.5f)
            << "the town pays for what was carried in";
    }
}

// The cattle deal's drover drives the cows bought to the cowshed.
TEST_F(TradeTownThreads, ACattleDealsDroverBringsCowsToTheCowshed)
{
    ASSERT_TRUE(s_cowshed && s_landTown >= 0);
    if (map().m_aTowns[s_landTown].m_iContactState != CONTACT_OPEN) {
        ASSERT_TRUE(player().open());
        ASSERT_TRUE(player().sendMessenger(s_landTown));
        map().setVisible(false);
        ASSERT_TRUE(
            runUntil(2 * kTradeMonth, [] { return map().m_aTowns[s_landTown].m_iContactState == CONTACT_OPEN; }));
    }
    ASSERT_TRUE(player().open());
    ASSERT_TRUE(player().makeDeal(s_landTown, resource::COW, true, {kCowsBought, 0, 0}));
    const deal* cattle = lastDeal();
    ASSERT_NE(cattle, nullptr);
    map().setVisible(false);
    const bool delivered =
        runUntil(2 * kTradeMonth, [&] { return s_cowshed->m_aAnimals.size() >= kCowsBought && !dealListed(cattle); });
    EXPECT_TRUE(delivered) << s_cowshed->m_aAnimals.size() << " animals in the cowshed, "
                           << s_cowshed->m_aBoughtAnimals.size() << " bought on their way; "
                           << player().dealsOnTheMap();
    printDay("the cows stand in the cowshed");
}

// The barge of the river deal sails from the river entry to the dock; the
// dock has no worker to unload it, so it waits, leaves, and after its second
// barge the deal is terminated with its message.
TEST_F(TradeTownThreads, ARiverDealsBargeReachesTheDockAndTheUnservedDealIsTerminated)
{
    ASSERT_TRUE(s_dock && s_riverTown >= 0);
    if (map().m_aTowns[s_riverTown].m_iContactState != CONTACT_OPEN) {
        ASSERT_TRUE(player().open());
        ASSERT_TRUE(player().sendMessenger(s_riverTown));
        map().setVisible(false);
        ASSERT_TRUE(
            runUntil(2 * kTradeMonth, [] { return map().m_aTowns[s_riverTown].m_iContactState == CONTACT_OPEN; }));
    }
    const float paidBefore = moneyOf(moneyStats::IMPORT);
    ASSERT_TRUE(player().open());
    ASSERT_TRUE(player().makeDeal(s_riverTown, resource::IRON_ORE, true, {kOreByRiver}));
    const deal* river = lastDeal();
    ASSERT_NE(river, nullptr);
    EXPECT_TRUE(river->m_bRiver);
    EXPECT_EQ(river->m_iTrips, 2);
    map().setVisible(false);
    const size_t boatsBefore = s_seen.boatsFirstAt.size();
    const bool terminated = runUntil(3 * kTradeMonth, [&] { return !dealListed(river) && s_seen.boatsNow == 0; });
    ASSERT_TRUE(terminated) << player().dealsOnTheMap() << "boats seen " << s_seen.boatsFirstAt.size() - boatsBefore
                            << ", now " << s_seen.boatsNow << "; " << stateOf(s_dock);
    printDay("the river deal is terminated");
    ASSERT_GT(s_seen.boatsFirstAt.size(), boatsBefore) << "no barge came";
    EXPECT_TRUE(nearRiverEntry(s_seen.boatsFirstAt[boatsBefore])) << "the barge came from the river entry";
    EXPECT_TRUE(s_seen.boatAtTheDock) << "no barge reached the dock's mooring";
    EXPECT_TRUE(messageSeen("A trade deal is terminated"));
    EXPECT_FLOAT_EQ(moneyOf(moneyStats::IMPORT), paidBefore) << "nothing carried in, nothing paid";
}

// The forestry's firewood burns to charcoal; the player lists charcoal for
// export in the post's panel and the post's workers fetch it.
TEST_F(TradeTownThreads, ThePilesCharcoalFillsThePostsExportList)
{
    ASSERT_TRUE(s_pile && s_post);
    ASSERT_TRUE(runUntil(10 * kTradeMonth,
                         [] {
                             keepTheWoodcutters();
                             return s_pile->m_iPhase == ent::building_charcoal_pile::BURNT;
                         }))
        << stateOf(s_pile) << "; " << stateOf(s_forestry);
    printDay("charcoal burnt");
    ASSERT_EQ(listForExportAsThePanelDoes(*s_post, resource::CHARCOAL, kCharcoalTarget), "");
    const bool filled = runUntil(2 * kTradeMonth, [] {
        // Loads of a carrier's and a cart's size leave a crumb short of the target.
        return s_post->getResourceAmount(resource::CHARCOAL, false, false) >=
               static_cast<float>(kCharcoalTarget) - 1.0f;
    });
    EXPECT_TRUE(filled) << stateOf(s_post) << "; charcoal at the post "
                        << s_post->getResourceAmount(resource::CHARCOAL, false, false);
    printDay("the export stock is filled");
    EXPECT_TRUE(s_seen.exportOnFoot || s_seen.exportByCart);
    std::printf("[ trade ] charcoal fetched on foot %d, by cart %d\n", s_seen.exportOnFoot, s_seen.exportByCart);
}

// A charcoal sale: while its wagon is on the road (and a messenger on his
// way to a third town) the town saves, loads and saves again the same; the
// loaded wagon is loaded at the post and the town paid.
TEST_F(TradeTownThreads, ACharcoalSaleSavesMidDealAndIsLoadedAndPaid)
{
    ASSERT_TRUE(s_post && s_landTown >= 0);
    ASSERT_TRUE(player().open());
    if (map().m_aTowns[s_landTown].m_iContactState != CONTACT_OPEN) {
        const bool sent = player().sendMessenger(s_landTown);
        map().setVisible(false);
        ASSERT_TRUE(sent) << messengerRefused(s_landTown);
        ASSERT_TRUE(
            runUntil(2 * kTradeMonth, [] { return map().m_aTowns[s_landTown].m_iContactState == CONTACT_OPEN; }));
        ASSERT_TRUE(player().open());
    }
    const int third = landTownWithoutContact("Balakliya");
    ASSERT_GE(third, 0);
    const bool sent = player().sendMessenger(third);
    if (!sent) map().setVisible(false);
    ASSERT_TRUE(sent) << messengerRefused(third);
    const float earnedBefore = moneyOf(moneyStats::EXPORT);
    const int year = world().m_moneyThisYear.m_iYear;
    ASSERT_TRUE(player().makeDeal(s_landTown, resource::CHARCOAL, false, {kCharcoalSold}));
    const deal* sale = lastDeal();
    ASSERT_NE(sale, nullptr);
    EXPECT_FALSE(sale->m_bImport);
    const float price = sale->m_flPrice;
    map().setVisible(false);
    ASSERT_TRUE(runUntil(kTradeMonth, [] { return !map().m_aCaravans.isEmpty(); })) << player().dealsOnTheMap();
    const int deals = map().m_aDeals.size();
    const int caravans = map().m_aCaravans.size();
    const int messengers = map().m_aMessengers.size();
    ASSERT_GE(messengers, 1);

    const ::testing::AssertionResult same = savesLoadsAndSavesAgainTheSame("trade");
    findTheTradeBuildingsAgain();
    ASSERT_TRUE(same);
    EXPECT_EQ(map().m_aDeals.size(), deals);
    EXPECT_EQ(map().m_aCaravans.size(), caravans);
    EXPECT_EQ(map().m_aMessengers.size(), messengers);
    ASSERT_NE(s_post, nullptr);

    const deal* loadedSale = lastDeal();
    ASSERT_NE(loadedSale, nullptr);
    EXPECT_EQ(loadedSale->m_iResource, resource::CHARCOAL);
    const bool sold = runUntil(2 * kTradeMonth, [&] { return !dealListed(loadedSale) && s_seen.wagonsNow == 0; });
    ASSERT_TRUE(sold) << player().dealsOnTheMap() << stateOf(s_post);
    printDay("the charcoal is sold");
    if (world().m_moneyThisYear.m_iYear == year) {
        EXPECT_NEAR(moneyOf(moneyStats::EXPORT) - earnedBefore, price * kCharcoalSold, 0.5f) << "the town is paid";
    }
}

// The river dock is not on the build bar: its ghost is started by name. Its
// panel's "Order a boat" goes to a boatyard chosen on the bar, whose men (the
// forestry's, let go once the charcoal is burnt) build the boat and sail it
// to the dock, where the panel's status line shows it moored.
TEST_F(TradeTownThreads, ARiverDocksBoatIsBuiltAtTheBoatyardAndMoored)
{
    ASSERT_NE(s_dock, nullptr);
    ASSERT_FALSE(map().m_bVisible) << "the world map stays over the town";
    const vec3 bank = s_dock->m_vPos;
    building* yard = town().placeFromBuildBar("building_boatyard", bank, 150.0f, scenarioTown::TOWN_FARTHEST);
    ASSERT_NE(yard, nullptr) << "no valid place for a boatyard: " << town().ghostProblems();
    auto* riverDock = dynamic_cast<ent::building_river_dock*>(
        town().placeByName("building_river_dock", bank, 150.0f, scenarioTown::TOWN_FARTHEST));
    ASSERT_NE(riverDock, nullptr) << "no valid place for a river dock: " << town().ghostProblems();
    for (building* forestry : town().buildingsOfKind("building_forestry"))
        while (!forestry->m_aWorkers.isEmpty() && forestry->m_aWorkers[0] &&
               letGoAsThePanelDoes(*forestry, *forestry->m_aWorkers[0])) {
        }
    // A man takes the best-paid post open to him, and the freed woodcutters
    // may have found other posts, or left with their tent families, by the
    // time the yard stands: the player pays its men above the managers and,
    // while no man is free for it, lets a builder go.
    bool yardOpened = false;
    const bool built = runUntil(6 * kTradeMonth, [&] {
        if (!yardOpened && yard->m_eState == building::ACTIVE) {
            yardOpened = openPostsAsThePanelDoes(*yard, kBoatBuilders) == kBoatBuilders;
            townRun::raiseTheWageAsThePanelDoes(*yard, townRun::BOATYARD_WAGE_STEPS);
        }
        if (yardOpened && yard->m_aWorkers.isEmpty() && idleMen() == 0)
            town().letABuilderGo(town().sitesWait() ? 1 : 0);
        return yardOpened && !yard->m_aWorkers.isEmpty() && riverDock->m_eState == building::ACTIVE;
    });
    ASSERT_TRUE(built) << stateOf(yard) << "; " << stateOf(riverDock) << "; residents " << residents() << ", grown men "
                       << town().grownUps([](const ent::citizen& c) { return c.isMale(); }) << ", of them without work "
                       << idleMen();
    printDay("the boatyard and the river dock stand");

    panelOf(*riverDock);
    ASSERT_NE(riverDock->m_pOrderButton, nullptr) << "the dock's panel shows no order button";
    town().click(middleOf(riverDock->m_pOrderButton));
    EXPECT_TRUE(riverDock->hasBoatOnOrder()) << "the click ordered no boat";
    const bool moored = runUntil(5 * kTradeMonth, [&] { return !riverDock->m_aMooredBoats.isEmpty(); });
    EXPECT_TRUE(moored) << stateOf(yard) << "; " << stateOf(riverDock);
    printDay("the trade boat is moored");
    // The panel opened again shows the boat.
    world().selectBuilding(nullptr);
    panelOf(*riverDock);
    ASSERT_NE(riverDock->m_pBoatStatus, nullptr);
    EXPECT_EQ(riverDock->m_pBoatStatus->m_sText, hud::tr("Boat 1: present"));
    world().selectBuilding(nullptr);
}

} // namespace
