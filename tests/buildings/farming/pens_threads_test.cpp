// Pigs and chickens in one town started as a player starts it (a level start
// is dear, so the suite's tests play successive parts of one game).
//
// A clay pit, two pigsties, two chicken coops, a slaughterhouse, a trading
// post and a water platform are chosen on the build bar and raised by the
// camp's builders (the town store holds their grain, the one supply step); the posts are
// opened through their panels, the slaughterhouse's first, while the town
// still has a man without work. From the world map (the minimap's button) a
// messenger goes to the towns that sell pigs and chickens, and once they
// answer, deals made in the deal dialog bring traders by ox wagon to the
// pens. The chickens lay: a granary given a target for eggs in its panel
// fetches them and a market stall sells them. The player relocates chickens
// with "Relocate" and a click on the other coop; the town is saved while they
// are under way, loaded and saved again to the same bytes. A young sow
// dragged out of the pig list onto the other pigsty is carried there, and a
// pig marked for slaughter in the list becomes pork and salo in the
// slaughterhouse. Then a coop's chickens are relocated, the coop is emptied
// and demolished through its panel, and its loop falls silent. The first sow
// to grow up is dragged onto the other pigsty and goes by hand cart, and
// last, the game sped up on the state bar, the boar's pen has a litter.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/morvena.h"
#include "app/ui/ui_button.h"
#include "app/ui/ui_check_box.h"
#include "app/ui/ui_edit_box.h"
#include "app/window_procedure.h"
#include "buildings/farming/building_chick_farm.h"
#include "buildings/farming/building_pigsty.h"
#include "buildings/farming/building_slaughterhouse.h"
#include "buildings/town/building_granary.h"
#include "buildings/town/building_shop.h"
#include "core/globals.h"
#include "core/utf.h"
#include "ent/base_cart.h"
#include "ent/citizen.h"
#include "ent/livestock_animal.h"
#include "ent/livestock_chick.h"
#include "ent/plan_type.h"
#include "ent/task.h"
#include "hud/hud_drawing.h"
#include "hud/ui_animal_list.h"
#include "hud/ui_building_properties.h"
#include "hud/ui_confirmation.h"
#include "hud/ui_resource_button.h"
#include "hud/ui_resource_select.h"
#include "hud/ui_state_bar.h"
#include "platform/virtual_keys.h"
#include "platform/window_messages.h"
#include "tests/core/temp_folder.h"
#include "tests/support/goods_chooser.h"
#include "tests/support/manager_watch.h"
#include "tests/support/panel_hiring.h"
#include "tests/support/recording_seams.h"
#include "tests/support/scenario_town.h"
#include "tests/support/town_run.h"
#include "tests/support/world_map_player.h"
#include "text/translated.h"
#include "trade/deal.h"
#include "trade/ui_world_map.h"
#include "trade/world_map_town.h"
#include "world/map_view.h"
#include "world/placement_state.h"

namespace {

using ent::building;
using ent::building_chick_farm;
using ent::building_pigsty;
using ent::building_slaughterhouse;
using res = ent::resource;

constexpr int kPenLookEvery = 20;
constexpr double kPenMonth = scenarioTown::GAME_MONTH;
// The towns of the world map that sell pigs and live chickens.
const char* const kPigSeller = "Balakliya";
const char* const kChickenSeller = "Merefa";
// The granary keeps this many eggs once its row's target is typed in.
const char* const kEggTarget = "40";

template <class T>
T* firstBoxOf(uiBox* root)
{
    if (!root) return nullptr;
    if (auto* found = dynamic_cast<T*>(root)) return found;
    for (uiBox* child : root->m_aChildren)
        if (T* found = firstBoxOf<T>(child)) return found;
    return nullptr;
}

template <class T>
void boxesOf(uiBox* root, std::vector<T*>& out)
{
    if (!root) return;
    if (auto* found = dynamic_cast<T*>(root)) out.push_back(found);
    for (uiBox* child : root->m_aChildren) boxesOf<T>(child, out);
}

class PensThreads : public scenarioSuite {
protected:
    static bool runUntil(double most, const std::function<bool()>& done)
    {
        return town().runUntil(
            most, kPenLookEvery, [] {}, done);
    }
    static vec2 centreOf(const uiBox* b) { return b->m_vPosition + b->m_vSize * 0.5f; }
    static void frames(int n)
    {
        for (int i = 0; i < n; ++i) town().frame();
    }
    static void send(unsigned message, uint64_t wParam = 0) { wndProc(nullptr, message, wParam, 0); }
    // The player's click on a building where the camera shows it.
    static void clickOn(const building& b)
    {
        town().lookAt(b.m_vPos);
        town().click(town().screenPointOf(b.m_vPos));
    }
    // The building's panel, opened as a click on it opens it, once it has
    // slid in.
    static uiBuildingProperties& panelOf(building& b)
    {
        world().selectBuilding(&b);
        frames(60);
        return *static_cast<uiBuildingProperties*>(world().m_pBuildingProperties);
    }
    static uiButton* buttonCaptioned(uiBox* root, const char* caption)
    {
        std::vector<uiButton*> buttons;
        boxesOf<uiButton>(root, buttons);
        for (uiButton* b : buttons)
            if (b->m_bVisible && b->m_sText == translated(caption) && !dynamic_cast<uiCheckBox*>(b)) return b;
        return nullptr;
    }

    static worldMapPlayer& player()
    {
        static worldMapPlayer p(town());
        return p;
    }
    static uiWorldMap& map() { return player().map(); }
    // The minimap's "World map" button, as the player presses it.
    static bool openTheWorldMap() { return player().open(); }
    static int townNamed(const char* name) { return player().townNamed(name); }
    static void selectTownOnTheMap(int t) { player().selectTown(t); }
    // Buys through the town's offer button of the kind: the dialog opens, the
    // rows are typed, "Deal!" is pressed. Whether the dialog took the deal.
    static bool buy(int t, res::type kind, const std::vector<int>& rows)
    {
        return player().makeDeal(t, kind, true, rows);
    }
    static std::string dealsOnTheMap() { return player().dealsOnTheMap(); }
    static std::string feedOf(building* b)
    {
        return "wheat " + std::to_string(b->getResourceAmount(res::WHEAT, false, false)) + ", water " +
               std::to_string(b->getResourceAmount(res::WATER, false, false));
    }
    // Drags the first pig of the list that fits out of the pigsty's panel and
    // lets it go over the other pigsty; the pig dragged.
    static ent::livestock_animal* dragAPigOnto(building_pigsty& from, building_pigsty& to,
                                               const std::function<bool(const ent::livestock_animal&)>& fits)
    {
        uiBuildingProperties& panel = panelOf(from);
        auto* list = firstBoxOf<uiPigList>(&panel);
        if (!list) return nullptr;
        uiLivestockItem* item = nullptr;
        for (int i = 0; i < list->itemCount() && !item; ++i) {
            ent::livestock_animal* a = list->item(i)->m_pAnimal;
            if (a && !a->m_pDestination && fits(*a)) item = list->item(i);
        }
        if (!item) return nullptr;
        ent::livestock_animal* pig = item->m_pAnimal;
        town().moveTo(item->m_vPosition + vec2(10, 10));
        send(WM_LBUTTONDOWN);
        town().moveTo(vec2(scenarioTown::SCREEN_WIDTH * 0.5f, scenarioTown::SCREEN_HEIGHT * 0.5f));
        town().lookAt(to.m_vPos);
        frames(2);
        town().moveTo(town().screenPointOf(to.m_vPos));
        send(WM_LBUTTONUP);
        world().selectBuilding(nullptr);
        return pig;
    }
    // A long wait, as the player waits: five times the game's speed on the
    // state bar, and back to its own speed after.
    static bool runSpedUpUntil(double most, const std::function<bool()>& done)
    {
        auto* bar = dynamic_cast<uiStateBar*>(world().m_pStateBar);
        if (!bar || !bar->m_bVisible) return false;
        town().click(centreOf(bar->m_apSpeedButtons[2]));
        if (world().m_dTargetGameSpeed != 5.0) return false;
        const bool reached = runUntil(most, done);
        town().click(centreOf(bar->m_apSpeedButtons[1]));
        return reached && world().m_dTargetGameSpeed == 1.0;
    }
    static int chickensIn(const building_chick_farm* c) { return c ? c->m_aChickens.size() : 0; }
    static void findThePensAgain()
    {
        const std::vector<building*> pigsties = town().buildingsOfKind("building_pigsty");
        const std::vector<building*> coops = town().buildingsOfKind("building_chick_farm");
        const std::vector<building*> slaughterhouses = town().buildingsOfKind("building_slaughterhouse");
        for (int i = 0; i < 2; ++i) {
            s_pigsties[i] =
                i < static_cast<int>(pigsties.size()) ? dynamic_cast<building_pigsty*>(pigsties[i]) : nullptr;
            s_coops[i] = i < static_cast<int>(coops.size()) ? dynamic_cast<building_chick_farm*>(coops[i]) : nullptr;
        }
        s_slaughterhouse =
            slaughterhouses.empty() ? nullptr : dynamic_cast<building_slaughterhouse*>(slaughterhouses[0]);
    }

    static inline building_pigsty* s_pigsties[2] = {};
    static inline building_chick_farm* s_coops[2] = {};
    static inline building_slaughterhouse* s_slaughterhouse = nullptr;
    static inline building* s_post = nullptr;
    static inline building* s_platform = nullptr;
    static inline ent::building_granary* s_granary = nullptr;
    // What the town plays, heard from the first building on: the calls go
    // by the player's clock and the loops start once, so a recorder put in
    // place later would miss them.
    static inline std::unique_ptr<recordingAudio> s_audio;
    static inline std::unique_ptr<scopedSeam<audioSeam>> s_hearing;

public:
    static void TearDownTestSuite()
    {
        s_hearing.reset();
        s_audio.reset();
        scenarioSuite::TearDownTestSuite();
    }
    static inline ent::building_shop* s_stall = nullptr;
};

TEST_F(PensThreads, TheBuildersRaiseThePensTheSlaughterhouseAndATradingPost)
{
    s_audio = std::make_unique<recordingAudio>();
    s_hearing = std::make_unique<scopedSeam<audioSeam>>(world().m_seams, *s_audio);
    // The clay of their walls is dug at the town's clay pit.
    ASSERT_NE(town().placeFromBuildBar("building_clay_pit"), nullptr) << town().ghostProblems();
    s_slaughterhouse = dynamic_cast<building_slaughterhouse*>(town().placeFromBuildBar("building_slaughterhouse"));
    ASSERT_NE(s_slaughterhouse, nullptr) << town().ghostProblems();
    for (int i = 0; i < 2; ++i) {
        s_pigsties[i] = dynamic_cast<building_pigsty*>(town().placeFromBuildBar("building_pigsty"));
        ASSERT_NE(s_pigsties[i], nullptr) << town().ghostProblems();
        s_coops[i] = dynamic_cast<building_chick_farm*>(town().placeFromBuildBar("building_chick_farm"));
        ASSERT_NE(s_coops[i], nullptr) << town().ghostProblems();
    }
    s_post = town().placeFromBuildBar("building_trading_post");
    ASSERT_NE(s_post, nullptr) << town().ghostProblems();
    // The pens' water is drawn at a platform on the shore.
    s_platform = town().placeFromBuildBar("building_platform");
    ASSERT_NE(s_platform, nullptr) << town().ghostProblems();

    building* const all[] = {s_slaughterhouse, s_post, s_pigsties[0], s_pigsties[1], s_coops[0], s_coops[1]};
    bool opened[6] = {};
    managerWatch postManager(town());
    const bool staffed = runUntil(1.5 * scenarioTown::GAME_YEAR, [&] {
        bool done = true;
        for (int i = 0; i < 6; ++i) {
            building& b = *all[i];
            if (!opened[i] && b.m_eState == building::ACTIVE)
                opened[i] = b.getTypeName() == "building_trading_post" ? openManagerPostAsThePanelDoes(b)
                                                                       : openPostsAsThePanelDoes(b, 1) == 1;
            const bool taken =
                &b == s_post ? opened[i] && postManager.managed(b, "PensThreads") : !b.m_aWorkers.isEmpty();
            done = done && opened[i] && taken;
        }
        return done;
    });
    EXPECT_TRUE(staffed);
    for (building* b : all) EXPECT_EQ(b->m_eState, building::ACTIVE) << stateOf(b);
    EXPECT_TRUE(runUntil(2 * kPenMonth, [] { return s_platform->m_eState == building::ACTIVE; }))
        << stateOf(s_platform);
    EXPECT_NE(s_post->m_pManager, nullptr) << "the trading post's manager";
    EXPECT_FALSE(s_slaughterhouse->m_aWorkers.isEmpty()) << "a man free of work took the slaughterhouse's post";
}

TEST_F(PensThreads, DealsOnTheWorldMapBringPigsAndChickensByOxWagon)
{
    ASSERT_TRUE(s_post && s_post->m_pManager) << stateOf(s_post);
    world().m_flTreasury = std::max(world().m_flTreasury, 1000.0f);
    // The supply step of this part: the town store holds grain from the
    // start, as a warehouse stocked for the pens would; the pens' workers
    // fetch it (and water) as their supply requests say.
    town().topUpTownStore(res::WHEAT, 3000.0f);
    ASSERT_TRUE(openTheWorldMap());
    const int pigTown = townNamed(kPigSeller);
    const int chickenTown = townNamed(kChickenSeller);
    ASSERT_GE(pigTown, 0);
    ASSERT_GE(chickenTown, 0);
    for (const int t : {pigTown, chickenTown}) {
        selectTownOnTheMap(t);
        ASSERT_TRUE(map().m_pSendMessengerButton->m_bVisible) << map().m_aTowns[t].m_iContactState;
        town().click(centreOf(map().m_pSendMessengerButton));
        EXPECT_EQ(map().m_aTowns[t].m_iContactState, CONTACT_MESSENGER_SENT);
    }
    const bool answered = runUntil(2 * kPenMonth, [&] {
        return map().m_aTowns[pigTown].m_iContactState == CONTACT_OPEN &&
               map().m_aTowns[chickenTown].m_iContactState == CONTACT_OPEN;
    });
    ASSERT_TRUE(answered) << "contact states " << map().m_aTowns[pigTown].m_iContactState << ", "
                          << map().m_aTowns[chickenTown].m_iContactState;

    ASSERT_TRUE(openTheWorldMap());
    // Three sows and a boar; six chickens.
    EXPECT_TRUE(buy(pigTown, res::PIG, {3, 1}));
    EXPECT_TRUE(buy(chickenTown, res::LIVE_CHICKEN, {6}));
    map().setVisible(false);

    const bool arrived = runUntil(3 * kPenMonth, [] {
        return s_pigsties[0]->m_aPigs.size() + s_pigsties[1]->m_aPigs.size() >= 4 &&
               chickensIn(s_coops[0]) + chickensIn(s_coops[1]) >= 6;
    });
    EXPECT_TRUE(arrived) << "pigs " << s_pigsties[0]->m_aPigs.size() << " + " << s_pigsties[1]->m_aPigs.size()
                         << ", chickens " << chickensIn(s_coops[0]) << " + " << chickensIn(s_coops[1]) << "; "
                         << dealsOnTheMap();
    // Each lot goes to one pen, the roomiest when the trader came.
    if (s_pigsties[1]->m_aPigs.size() > s_pigsties[0]->m_aPigs.size()) std::swap(s_pigsties[0], s_pigsties[1]);
    if (chickensIn(s_coops[1]) > chickensIn(s_coops[0])) std::swap(s_coops[0], s_coops[1]);
    EXPECT_TRUE(s_pigsties[1]->m_aPigs.isEmpty());
    EXPECT_EQ(s_coops[1]->m_aChickens.size(), 0);
}

// The bought chickens are adults and lay from the first month; a granary
// given a target for eggs in its panel fetches them, and a market stall with
// eggs chosen on one of its cards sells them.
TEST_F(PensThreads, ChickensLayEggsThatAGranaryFetchesAndAStallSells)
{
    building_chick_farm* coop = s_coops[0];
    ASSERT_TRUE(coop && coop->countAdults() >= 2) << stateOf(coop);
    s_granary = dynamic_cast<ent::building_granary*>(town().placeFromBuildBar("building_granary"));
    ASSERT_NE(s_granary, nullptr) << town().ghostProblems();
    s_stall = dynamic_cast<ent::building_shop*>(town().placeFromBuildBar("building_shop"));
    ASSERT_NE(s_stall, nullptr) << town().ghostProblems();
    bool granaryOpen = false;
    bool stallOpen = false;
    const bool staffed = runUntil(4 * kPenMonth, [&] {
        if (!granaryOpen && s_granary->m_eState == building::ACTIVE)
            granaryOpen = openPostsAsThePanelDoes(*s_granary, 1) == 1;
        if (!stallOpen && s_stall->m_eState == building::ACTIVE) stallOpen = openPostsAsThePanelDoes(*s_stall, 1) == 1;
        return !s_granary->m_aWorkers.isEmpty() && !s_stall->m_aWorkers.isEmpty();
    });
    ASSERT_TRUE(staffed) << stateOf(s_granary) << "; " << stateOf(s_stall);
    ASSERT_TRUE(giveAStoreATargetAsThePanelDoes(town(), *s_granary, res::CHICKEN_EGG, kEggTarget));
    world().selectBuilding(nullptr);
    ASSERT_EQ(s_granary->m_aTargets.size(), 1);
    EXPECT_EQ(s_granary->m_aTargets[0].m_iResource, res::CHICKEN_EGG);
    EXPECT_FLOAT_EQ(s_granary->m_aTargets[0].m_flTarget, std::stof(kEggTarget));

    // A clutch shows in the coop's stock, whether or not a carrier has
    // claimed it yet.
    const auto eggsIn = [](building* b) { return b->getResourceAmount(res::CHICKEN_EGG, true, false); };
    const auto laid = [&] { return eggsIn(coop) + eggsIn(s_coops[1]) + eggsIn(s_granary) > 0.0f; };
    EXPECT_TRUE(runUntil(3 * kPenMonth, laid)) << stateOf(coop) << feedOf(coop);
    EXPECT_TRUE(runUntil(2 * kPenMonth, [&] { return eggsIn(s_granary) > 0.0f; })) << stateOf(s_granary);
    // Eggs go on sale once the granary has them, so that the stall's own
    // carrier does not empty the coops first.
    townRun::chooseStallGoodsAsThePanelDoes(*s_stall, {res::CHICKEN_EGG});
    float mostOnTheStall = 0.0f;
    const bool sold = runUntil(2 * kPenMonth, [&] {
        mostOnTheStall = std::max(mostOnTheStall, eggsIn(s_stall));
        return mostOnTheStall > 0.0f && eggsIn(s_stall) < mostOnTheStall;
    });
    EXPECT_GT(mostOnTheStall, 0.0f) << "the stall fetched eggs; " << stateOf(s_stall) << "; "
                                    << s_stall->goodsOnSale().size() << " goods on sale, the granary holds "
                                    << eggsIn(s_granary) << ", the coops " << eggsIn(coop) << " and "
                                    << eggsIn(s_coops[1]);
    EXPECT_TRUE(sold) << "an egg was bought; " << stateOf(s_stall);
}

// The coop's loop is heard at the level of its adults, the rooster crows
// among more than three, and the pigs call: all through the audio seam.
TEST_F(PensThreads, TheCoopsLoopTheRoosterAndThePigsAreHeard)
{
    ASSERT_TRUE(s_audio && s_coops[0]);
    const recordingAudio& audio = *s_audio;
    const auto heard = [&](const char* prefix) {
        for (const recordingAudio::sound& s : audio.m_aSounds)
            if (s.m_sFile.rfind(prefix, 0) == 0) return true;
        return false;
    };
    const auto loops = std::count_if(audio.m_aLoops.begin(), audio.m_aLoops.end(), [](const recordingAudio::loop& l) {
        return l.m_sFile == "sounds/chicken_loop.wav";
    });
    EXPECT_EQ(loops, 2) << "each coop started its loop once";
    const float fullLevel = std::min(1.0f, 0.1f * static_cast<float>(s_coops[0]->countAdults())) * 0.8f;
    EXPECT_NE(std::find(audio.m_aLoopLevels.begin(), audio.m_aLoopLevels.end(), fullLevel), audio.m_aLoopLevels.end())
        << "the loop's level follows the adults";
    EXPECT_TRUE(heard("sounds/rooster_"));
    EXPECT_TRUE(heard("sounds/pigs_"));
}

// "Relocate" with three adults chosen and a click on the other coop; the town
// is saved while they are under way, and the loaded game saves the same.
TEST_F(PensThreads, ChickensRelocatedThroughThePanelSaveMidWayAndArrive)
{
    building_chick_farm* from = s_coops[0];
    building_chick_farm* to = s_coops[1];
    ASSERT_TRUE(from && to);
    ASSERT_GE(from->countAdults(), 3) << "the bought chickens are adults";
    uiBuildingProperties& panel = panelOf(*from);
    std::vector<uiButton40*> steps;
    boxesOf<uiButton40>(&panel, steps);
    ASSERT_EQ(steps.size(), 4u);
    for (int i = 0; i < 3; ++i) town().click(centreOf(steps[1]));
    EXPECT_EQ(from->m_iRelocateAdults, 3);
    uiButton* relocate = buttonCaptioned(&panel, "Relocate");
    ASSERT_NE(relocate, nullptr);
    town().click(centreOf(relocate));
    ASSERT_EQ(gpPlacement->m_pDestinationSource, from);
    clickOn(*to);
    EXPECT_EQ(from->m_pRelocationTarget, to);
    EXPECT_EQ(to->m_iExpectedChickens, 3);

    ASSERT_TRUE(runUntil(kPenMonth, [&] { return from->m_aChickens.size() < 6 || chickensIn(to) > 0; }))
        << stateOf(from);
    const ::testing::AssertionResult same = savesLoadsAndSavesAgainTheSame("pens");
    ASSERT_TRUE(same);

    // The loaded pens are new objects; the coop that gave is the fuller one
    // unless all three have arrived.
    findThePensAgain();
    ASSERT_TRUE(s_coops[0] && s_coops[1]);
    const bool moved = runUntil(kPenMonth, [] {
        return (chickensIn(s_coops[0]) == 3 && chickensIn(s_coops[1]) == 3 && s_coops[0]->m_iExpectedChickens == 0 &&
                s_coops[1]->m_iExpectedChickens == 0);
    });
    EXPECT_TRUE(moved) << chickensIn(s_coops[0]) << " and " << chickensIn(s_coops[1]) << " chickens, "
                       << s_coops[0]->m_iExpectedChickens << " and " << s_coops[1]->m_iExpectedChickens << " expected";
    if (s_pigsties[1] && s_pigsties[1]->m_aPigs.size() > s_pigsties[0]->m_aPigs.size())
        std::swap(s_pigsties[0], s_pigsties[1]);
}

// Bought pigs are young: a piglet dragged out of the pig list onto the other
// pigsty is carried there in the arms, no cart taken.
TEST_F(PensThreads, APigletDraggedOntoTheOtherPigstyIsCarriedThere)
{
    building_pigsty* from = s_pigsties[0];
    building_pigsty* to = s_pigsties[1];
    ASSERT_TRUE(from && to);
    ent::livestock_animal* moved = dragAPigOnto(
        *from, *to, [](const ent::livestock_animal& a) { return !a.m_bMale && !building_pigsty::isAdultPig(&a); });
    ASSERT_NE(moved, nullptr) << "a young sow is in the list";
    EXPECT_EQ(moved->m_pDestination, to);
    bool carted = false;
    EXPECT_TRUE(runUntil(kPenMonth,
                         [&] {
                             for (ent::base* cart : world().m_aCarts)
                                 carted = carted || (cart && cart->getResourceAmount(res::PIG, true, true) > 0.0f);
                             return to->m_aPigs.contains(moved);
                         }))
        << stateOf(from) << "; on the way " << moved->m_bOnTheWay;
    EXPECT_FALSE(carted) << "no cart took the piglet";
    EXPECT_FALSE(from->m_aPigs.contains(moved));
}

TEST_F(PensThreads, APigMarkedInTheListBecomesPorkAndSaloInTheSlaughterhouse)
{
    building_pigsty* pen = s_pigsties[0];
    ASSERT_TRUE(pen && s_slaughterhouse);
    // The man hired at the start may have left the post since (one run in
    // several lost him): the post stays open, and while nobody takes it the
    // player lets a builder go.
    const bool staffed = runUntil(kPenMonth, [&] {
        if (s_slaughterhouse->m_aWorkers.isEmpty() && idleMen() == 0) town().letABuilderGo(0);
        return !s_slaughterhouse->m_aWorkers.isEmpty();
    });
    ASSERT_TRUE(staffed) << stateOf(s_slaughterhouse) << "; idle men " << idleMen();
    uiBuildingProperties& panel = panelOf(*pen);
    auto* list = firstBoxOf<uiPigList>(&panel);
    ASSERT_NE(list, nullptr);
    uiLivestockItem* marked = nullptr;
    for (int i = 0; i < list->itemCount() && !marked; ++i)
        if (list->item(i)->m_pSlaughter && !list->item(i)->m_pAnimal->m_bMale) marked = list->item(i);
    ASSERT_NE(marked, nullptr);
    ent::livestock_animal* pig = marked->m_pAnimal;
    const float porkBefore = s_slaughterhouse->getResourceAmount(res::PORK, false, false);
    const float saloBefore = s_slaughterhouse->getResourceAmount(res::SALO, false, false);
    town().click(centreOf(marked->m_pSlaughter));
    EXPECT_TRUE(pig->m_bMarkedForSlaughter);
    world().selectBuilding(nullptr);

    const bool meat = runUntil(kPenMonth, [&] {
        return s_slaughterhouse->getResourceAmount(res::PORK, false, false) > porkBefore &&
               s_slaughterhouse->getResourceAmount(res::SALO, false, false) > saloBefore;
    });
    EXPECT_TRUE(meat) << stateOf(s_slaughterhouse) << "; pork " << porkBefore << ", salo " << saloBefore << " before";
    EXPECT_FALSE(pen->m_aPigs.contains(pig));
}

// The player clears a coop through its panel: its chickens go to the other
// coop, "Make empty" carries its grain and eggs out (its water is poured
// away), and "Demolish" silences its loop at once.
TEST_F(PensThreads, ACoopClearedAndDemolishedThroughItsPanelFallsSilent)
{
    ASSERT_TRUE(s_audio && s_coops[0] && s_coops[1]);
    building_chick_farm* coop = s_coops[1];
    building_chick_farm* keeper = s_coops[0];
    ASSERT_EQ(coop->m_eState, building::ACTIVE) << stateOf(coop);
    const int adults = coop->countAdults();
    const int hatchlings = chickensIn(coop) - adults;
    if (adults + hatchlings > 0) {
        uiBuildingProperties& panel = panelOf(*coop);
        std::vector<uiButton40*> steps;
        boxesOf<uiButton40>(&panel, steps);
        ASSERT_EQ(steps.size(), 4u);
        for (int i = 0; i < adults; ++i) town().click(centreOf(steps[1]));
        for (int i = 0; i < hatchlings; ++i) town().click(centreOf(steps[3]));
        uiButton* relocate = buttonCaptioned(&panel, "Relocate");
        ASSERT_NE(relocate, nullptr);
        town().click(centreOf(relocate));
        clickOn(*keeper);
        ASSERT_EQ(coop->m_pRelocationTarget, keeper);
        EXPECT_TRUE(runUntil(kPenMonth, [&] { return chickensIn(coop) == 0 && keeper->m_iExpectedChickens == 0; }))
            << chickensIn(coop) << " chickens left, " << keeper->m_iExpectedChickens << " expected";
    }
    // What demolition asks: every record, reserved and incoming ones too.
    const auto held = [&] {
        double all = 0.0;
        for (const res& r : coop->m_aResources) all += r.m_flAmount;
        return all;
    };
    {
        uiBuildingProperties& panel = panelOf(*coop);
        uiBox* makeEmpty = panel.childWithTooltip(hud::tr("Make empty"));
        ASSERT_NE(makeEmpty, nullptr) << "the coop holds " << held();
        town().click(centreOf(makeEmpty));
        auto* really = dynamic_cast<uiConfirmation*>(panel.m_pOptionDialog);
        ASSERT_NE(really, nullptr);
        town().click(centreOf(really->confirmButton()));
        ASSERT_TRUE(coop->m_bEmptying);
        world().selectBuilding(nullptr);
    }
    EXPECT_TRUE(runUntil(kPenMonth, [&] { return held() <= 0.0; }))
        << feedOf(coop) << ", eggs " << coop->getResourceAmount(res::CHICKEN_EGG, true, true) << "; " << stateOf(coop);

    const int stoppedBefore = s_audio->m_iLoopsStopped;
    uiBuildingProperties& panel = panelOf(*coop);
    uiBox* demolish = panel.childWithTooltip(hud::tr("Demolish"));
    ASSERT_NE(demolish, nullptr);
    town().click(centreOf(demolish));
    world().selectBuilding(nullptr);
    EXPECT_TRUE(coop->m_bDemolishing) << stateOf(coop);
    frames(2);
    EXPECT_EQ(s_audio->m_iLoopsStopped, stoppedBefore + 1) << "the demolished coop's loop stopped";
    const size_t levelsBefore = s_audio->m_aLoopLevels.size();
    frames(2);
    EXPECT_GT(s_audio->m_aLoopLevels.size(), levelsBefore) << "the other coop's loop still plays";
}

// The first sow to grow up (the one carried over as a piglet was the oldest)
// is dragged onto the other pigsty: a grown pig is too heavy to carry, so a
// worker of her pen takes a hand cart, and she rides it to the other herd.
TEST_F(PensThreads, AGrownSowDraggedOntoTheOtherPigstyGoesByHandCart)
{
    ASSERT_TRUE(s_pigsties[0] && s_pigsties[1]);
    const auto isGrownSow = [](const ent::livestock_animal& a) {
        return !a.m_bMale && building_pigsty::isAdultPig(&a);
    };
    // The first sow to grow up, and the pen she grew up in.
    const auto grownSowIn = [&](const building_pigsty* pen) {
        for (ent::agent* a : pen->m_aPigs)
            if (auto* pig = dynamic_cast<ent::livestock_animal*>(a); pig && isGrownSow(*pig)) return true;
        return false;
    };
    ASSERT_TRUE(runSpedUpUntil(4 * kPenMonth, [&] { return grownSowIn(s_pigsties[0]) || grownSowIn(s_pigsties[1]); }))
        << "a bought sow grows up within four months";
    const int fromIndex = grownSowIn(s_pigsties[1]) ? 1 : 0;
    building_pigsty* from = s_pigsties[fromIndex];
    building_pigsty* to = s_pigsties[1 - fromIndex];
    ASSERT_FALSE(from->m_aWorkers.isEmpty()) << stateOf(from);
    ent::livestock_animal* sow = dragAPigOnto(*from, *to, isGrownSow);
    ASSERT_NE(sow, nullptr) << "the grown sow is in the list";
    EXPECT_EQ(sow->m_pDestination, to);
    EXPECT_TRUE(to->m_aIncomingAnimals.contains(sow));

    // The worker's plan for her, looked at each frame from the drop on, as
    // the cart is taken at once when it stands by the pen.
    const auto planFor = [&]() -> std::shared_ptr<ai::task> {
        for (ent::citizen* worker : from->m_aWorkers) {
            std::shared_ptr<ai::task> plan = worker ? worker->getTask() : nullptr;
            if (!plan || plan->m_iType != ai::PLAN_RELOCATE_PIG) continue;
            for (const ai::action* step : plan->m_aActions)
                if (step && step->_pEnt == sow) return plan;
        }
        return nullptr;
    };
    std::shared_ptr<ai::task> plan;
    const bool planSeen = town().runUntil(
        kPenMonth, 1, [] {}, [&] { return (plan = planFor()) != nullptr; });
    bool planTakesACart = false;
    if (plan) {
        for (const ai::action* step : plan->m_aActions)
            planTakesACart = planTakesACart || (step && step->m_iKind == ai::action::TAKE_CART &&
                                                dynamic_cast<ent::base_cart*>(step->_pEnt));
    }
    plan.reset();
    bool carted = false;
    const bool arrived = runUntil(kPenMonth, [&] {
        for (ent::base* cart : world().m_aCarts)
            carted = carted || (cart && cart->getResourceAmount(res::PIG, true, true) > 0.0f);
        return to->m_aPigs.contains(sow);
    });
    EXPECT_TRUE(planSeen) << "a worker of her pen planned her move";
    EXPECT_TRUE(planTakesACart) << "the plan takes a hand cart";
    EXPECT_TRUE(carted) << "a cart carried her";
    EXPECT_TRUE(arrived) << stateOf(from) << "; on the way " << sow->m_bOnTheWay;
    EXPECT_FALSE(from->m_aPigs.contains(sow));
    EXPECT_FALSE(to->m_aIncomingAnimals.contains(sow));
    EXPECT_EQ(sow->m_pHome, to);
    EXPECT_EQ(sow->m_pDestination, nullptr);
}

// The pen of the boar now holds grown sows: the player, the game sped up,
// waits for the first litter, which the breeding countdown brings half a
// year after the boar and both sows are grown.
TEST_F(PensThreads, ThePenOfTheGrownBoarAndSowsHasALitter)
{
    building_pigsty* pen = nullptr;
    for (building_pigsty* p : s_pigsties) {
        if (!p) continue;
        for (ent::agent* a : p->m_aPigs)
            if (auto* pig = dynamic_cast<ent::livestock_animal*>(a); pig && pig->m_bMale) pen = p;
    }
    ASSERT_NE(pen, nullptr) << "the boar lives in a pigsty";
    const int before = pen->m_aPigs.size();
    const double start = world().getGameTime();
    const bool born = runSpedUpUntil(9 * kPenMonth, [&] { return pen->m_aPigs.size() > before; });
    EXPECT_EQ(world().m_dTargetGameSpeed, 1.0);
    ASSERT_TRUE(born) << "no litter in " << (world().getGameTime() - start) / kPenMonth << " months; " << stateOf(pen);
    int piglets = 0;
    for (ent::agent* a : pen->m_aPigs) {
        const auto* pig = dynamic_cast<ent::livestock_animal*>(a);
        if (!pig || building_pigsty::isAdultPig(a)) continue;
        ++piglets;
        EXPECT_EQ(pig->m_pHome, pen);
    }
    EXPECT_GE(piglets, 5);
    EXPECT_LE(piglets, 10);
    EXPECT_EQ(pen->m_aPigs.size() - before, piglets) << "only the newborn are young";
    // Run from the full year again, so no second litter follows at once.
    EXPECT_GT(pen->m_flBreedingCountdown, 0.9f);
}

} // namespace
