#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/ui/ui_check_box.h"
#include "buildings/building.h"
#include "buildings/farming/building_cowshed.h"
#include "buildings/farming/building_grain_farm.h"
#include "buildings/farming/building_grain_field.h"
#include "buildings/farming/building_orchard.h"
#include "buildings/farming/building_pigsty.h"
#include "buildings/farming/building_sheep_farm.h"
#include "buildings/farming/building_slaughterhouse.h"
#include "buildings/logistics/building_carpenter.h"
#include "buildings/logistics/vehicle_slot.h"
#include "buildings/production/building_fishery.h"
#include "buildings/town/building_granary.h"
#include "buildings/town/building_shop.h"
#include "core/utf.h"
#include "ent/base_cart.h"
#include "ent/citizen.h"
#include "ent/family.h"
#include "ent/livestock_animal.h"
#include "ent/plough_wagon.h"
#include "ent/task.h"
#include "hud/hud_drawing.h"
#include "hud/ui_building_properties.h"
#include "hud/ui_field_list.h"
#include "hud/ui_state_bar.h"
#include "hud/ui_vehicle_slot_buttons.h"
#include "tests/support/field_drawing.h"
#include "tests/support/goods_chooser.h"
#include "tests/support/orchard_panel.h"
#include "tests/support/panel_hiring.h"
#include "tests/support/scenario_plans.h"
#include "tests/support/standing_watch.h"
#include "tests/support/town_run.h"
#include "tests/support/world_map_player.h"
#include "trade/ui_world_map.h"
#include "world/map_view.h"
#include "world/nav/plowed_links.h"
#include "world/road_link.h"
#include "world/tree_instance.h"
#include "world/vehicle_orders.h"

namespace {

// The game day of the town's clock, for the run's printed diary.
double dayOf(const uiMapView& w) { return w.getGameTime() / townRun::GAME_YEAR * 365.0; }

using ent::building_orchard;
using ent::resource;

constexpr double kStandingLimit = standingWatch::STANDING_LIMIT;
// How often the run looks at every agent, in frames.
constexpr int kLookEvery = 40;
constexpr int kOrchardWorkers = 2;
// How long an orchard's post that its worker left may wait for the next.
constexpr double kOrchardPostVacant = townRun::GAME_MONTH;
constexpr const char* kAppleTarget = "40";
// The state bar's fastest speed button: the years the trees take to bear
// pass at it.
constexpr int kFastestSpeedButton = 3;
constexpr int kNormalSpeedButton = 1;

// A line a month on how the town stands: when a check fails, the diary says
// where the year went wrong.
class townDiary {
public:
    void look(uiMapView& w, const townRun& run)
    {
        if (w.getGameTime() < m_dNextLine) return;
        m_dNextLine = w.getGameTime() + townRun::GAME_MONTH;
        int finished = 0, tents = 0;
        for (const townRun::placedBuilding& p : run.placed())
            finished += p.m_pBuilding->m_eState == ent::building::ACTIVE;
        for (ent::family* f : w.m_aFamilies) tents += f->m_bInTent;
        int idle = 0;
        for (ent::base* e : w.m_aCitizens)
            if (auto* c = dynamic_cast<ent::citizen*>(e); c && c->m_flAge > 18.0f && !c->getWorkplace()) ++idle;
        float food = 0.0f;
        for (int32_t type = 1; type < resource::COUNT; ++type)
            if (resource::isFood(static_cast<resource::type>(type)))
                food += w.getResourceTotal(static_cast<resource::type>(type), true);
        std::printf("[ town run ] day %5.0f: %3d citizens (%d idle), %2d families (%d in tents), %2d/%zu built, "
                    "food %.0f, water %.0f, firewood %.0f, charcoal %.0f, metal parts %.0f, stone %.0f, "
                    "families gone:",
                    dayOf(w), w.countCitizens(), idle, w.m_aFamilies.size(), tents, finished, run.placed().size(), food,
                    w.getResourceTotal(resource::DRINKING_WATER, true), w.getResourceTotal(resource::FIREWOOD, true),
                    w.getResourceTotal(resource::CHARCOAL, true), w.getResourceTotal(resource::METAL_PARTS, true),
                    w.getResourceTotal(resource::STONE, true));
        std::printf(" [fish %.0f, hay %.0f, wool %.0f, boat in on day %d]", w.getResourceTotal(resource::FISH, true),
                    w.getResourceTotal(resource::HAY, true), w.getResourceTotal(resource::WOOL, true),
                    run.boatInOnDay());
        for (const auto& [reason, count] : run.departures())
            std::printf(" %d (%s)", count, townRun::departureName(reason));
        std::printf("\n");
        for (const townRun::placedBuilding& p : run.placed())
            if (p.m_pBuilding->m_eState != ent::building::ACTIVE) {
                std::printf("[ town run ]     %s %.0f%%: %s\n", p.m_pBuilding->m_sTypeName.c_str(),
                            100.0f * p.m_pBuilding->getConstructionProgress(),
                            wideToUtf8(p.m_pBuilding->getStatusText()).c_str());
                break;
            }
        std::fflush(stdout);
    }

private:
    double m_dNextLine = 0.0;
};

// The buildings that wait for the mining camp's stone, as the run starts.
void printWhatNeedsStone(const townRun& run)
{
    for (const townRun::placedBuilding& p : run.placed()) {
        const auto materials = townRun::materialsOf(*p.m_pBuilding);
        const auto stone = materials.find(resource::STONE);
        if (stone != materials.end())
            std::printf("[ town run ] %s needs %.0f stone\n", p.m_pBuilding->m_sTypeName.c_str(), stone->second);
    }
}

bool isLivingCitizen(uiMapView& w, const ent::base* e)
{
    for (ent::base* c : w.m_aCitizens)
        if (c == e) return true;
    return false;
}

bool inTown(uiMapView& w, const ent::family* f)
{
    for (ent::family* g : w.m_aFamilies)
        if (g == f) return true;
    return false;
}

// Every building whose materials the town holds or makes stands finished.
bool weighedSitesStand(const townRun& run)
{
    for (const townRun::placedBuilding& p : run.placed())
        if (p.m_bMaterialsExist && p.m_pBuilding->m_eState != ent::building::ACTIVE) return false;
    return true;
}

class TownRunThreads : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const auto started = std::chrono::steady_clock::now();
        s_run = std::make_unique<townRun>();
        s_started = s_run->start();
        s_firstYear = s_run->world().getYear();
        std::printf("[ town run ] the level started in %.1f s\n",
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    }
    static void TearDownTestSuite()
    {
        s_orchard = nullptr;
        s_post = s_dryer = s_barrack = nullptr;
        s_cowshed = nullptr;
        s_sheepFarm = nullptr;
        s_farm = nullptr;
        s_field = nullptr;
        s_run.reset();
    }

    static townRun& run() { return *s_run; }

    static std::string stateOf(ent::building* b)
    {
        if (!b) return "not placed";
        std::ostringstream out;
        out << b->m_sTypeName.c_str() << " in state " << b->m_eState << ", workers " << b->m_aWorkers.size() << " of "
            << b->m_iWantedWorkers << ", status \"" << wideToUtf8(b->getStatusText()).c_str() << "\"";
        return out.str();
    }

    static inline std::unique_ptr<townRun> s_run;
    static inline bool s_started = false;
    static inline int s_firstYear = 0;
    static inline building_orchard* s_orchard = nullptr;
    static inline ent::building* s_post = nullptr;
    static inline ent::building* s_dryer = nullptr;
    static inline ent::building* s_barrack = nullptr;
    static inline ent::building_cowshed* s_cowshed = nullptr;
    static inline ent::building_sheep_farm* s_sheepFarm = nullptr;
    static inline ent::building_grain_farm* s_farm = nullptr;
    static inline ent::building_grain_field* s_field = nullptr;
};

// The first year of a town started as a player starts it: the camp through
// its ghost, the town through the build bar and its ghost, posts opened and
// stall goods chosen in the panels, the navigation threads finding the ways.
// Its wood and firewood come from its forestry, its thatch from its
// thatchery, its clay from its clay pit and the stone of the town hall and
// the chapel from its mining camp, whose carts the carpentry builds with the
// smithy's metal parts; the fishing dock's boats are ordered for the years
// after. The orchard, put down after the town, waits at the end of the build
// queue; once the houses stand the player drags it to the front, so that its
// trees go into the ground before the new year. Every building is finished
// (the last of the stone by the new year's second month), every camp family
// has left its tent for a house before the winter, and the families are
// still warm and in town after it.
TEST_F(TownRunThreads, TheTownLivesThroughItsFirstYear)
{
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(s_started) << run().failure();
    townRun& run = TownRunThreads::run();
    uiMapView& w = run.world();
    EXPECT_TRUE(run.unplaced().empty()) << "no valid place for " << run.unplaced().front();
    printWhatNeedsStone(run);
    s_orchard = dynamic_cast<building_orchard*>(run.placeThroughTheBuildGhost("building_orchard"));
    ASSERT_NE(s_orchard, nullptr) << "no valid place for an orchard: " << run.town().ghostProblems();
    bool orchardStaffed = false;
    bool orchardFirst = false;
    int plantedInYear = -1;

    standingWatch watch;
    townDiary diary;
    std::set<const ent::family*> housed;
    std::map<const ent::building*, bool> keeperAtWorkLastMonth;
    // A stall sells out between deliveries: what counts is that it was
    // stocked in the last month.
    std::map<const ent::building*, bool> stockedLastMonth;
    // A home burns its firewood between purchases: what counts is that it
    // held some in the last month, the depth of the winter.
    std::map<const ent::family*, bool> warmLastMonth;
    const double lastMonth = w.getGameTime() + townRun::GAME_YEAR - townRun::GAME_MONTH;
    int frames = 0;
    run.runFor(townRun::GAME_YEAR, [&] {
        if (++frames % kLookEvery != 0) return;
        if (!orchardFirst && s_orchard->m_eState != ent::building::ACTIVE && !run.housesWait()) {
            orchardFirst = true;
            EXPECT_TRUE(run.town().dragToTheFrontOfTheBuildQueue(*s_orchard)) << stateOf(s_orchard);
        }
        if (!orchardStaffed && s_orchard->m_eState == ent::building::ACTIVE) {
            orchardStaffed = true;
            EXPECT_EQ(openPostsAsThePanelDoes(*s_orchard, kOrchardWorkers), kOrchardWorkers);
            EXPECT_TRUE(chooseOrchardTreesAsThePanelDoes(run.town(), *s_orchard, resource::APPLES));
            w.selectBuilding(nullptr);
        }
        if (plantedInYear < 0 && orchardStaffed && s_orchard->m_aSeedlingSites.isEmpty() &&
            !s_orchard->m_aTreeIndexes.isEmpty())
            plantedInYear = w.getYear();
        watch.look(w);
        diary.look(w, run);
        for (ent::family* f : w.m_aFamilies)
            if (f->m_pDwelling && !f->m_bInTent) housed.insert(f);
        if (w.getGameTime() < lastMonth) return;
        for (ent::family* f : w.m_aFamilies)
            if (f->m_pDwelling && !f->m_bInTent)
                warmLastMonth[f] |= f->m_pDwelling->getResourceAmount(resource::FIREWOOD, false, false) > 0.0f;
        for (const townRun::placedBuilding& p : run.placed())
            if (p.m_pBuilding->isShop()) {
                for (ent::citizen* keeper : p.m_pBuilding->m_aWorkers)
                    keeperAtWorkLastMonth[p.m_pBuilding] |= keeper->m_bAtWork;
                stockedLastMonth[p.m_pBuilding] |=
                    p.m_pBuilding->getResourceAmount(resource::FIREWOOD, false, false) > 0.0f;
            }
    });
    // The stone of the town hall and the chapel comes last, from the mining
    // camp's carts, and one of them may still wait for it as the year ends:
    // the sites are given the new year's first two months.
    const double graceEnd = w.getGameTime() + 2.0 * townRun::GAME_MONTH;
    while (w.getGameTime() < graceEnd && !weighedSitesStand(run)) run.frame();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("[ town run ] the first year took %.1f s with %d citizens; the dock's boat in on day %d; every site "
                "stood by day %.0f\n",
                seconds, w.countCitizens(), run.boatInOnDay(), dayOf(w));

    for (const townRun::placedBuilding& p : run.placed()) {
        ent::building& b = *p.m_pBuilding;
        // The town holds or makes every material it builds with, so every
        // building is weighed and must stand by the new year's second month.
        EXPECT_TRUE(p.m_bMaterialsExist) << b.m_sTypeName.c_str()
                                         << " waits for a material the town neither holds nor makes";
        if (p.m_bMaterialsExist) {
            EXPECT_EQ(b.m_eState, ent::building::ACTIVE) << b.m_sTypeName.c_str() << " is not finished";
        }
        if (b.isType(str("building_smithy"))) {
            EXPECT_LE(b.getStockLimit(resource::NAIL), 200.0f) << "the smithy's nails limit was not lowered";
        }
        // The fish that feeds the town after its first year needs the boat
        // ordered in the dock's panel.
        if (auto* dock = dynamic_cast<ent::building_fishery*>(&b)) {
            EXPECT_TRUE(std::any_of(std::begin(dock->m_aVehicleSlots), std::end(dock->m_aVehicleSlots),
                                    [](const vehicleSlot& s) { return s.m_pOrder || s.m_pVehicle; }))
                << "the dock has no boat, nor one ordered";
        }
        if (!b.isShop()) continue;
        EXPECT_TRUE(stockedLastMonth[&b]) << "a stall held no firewood in the last month";
        EXPECT_FALSE(b.m_aWorkers.isEmpty()) << "a stall has no keeper";
        EXPECT_TRUE(keeperAtWorkLastMonth[&b]) << "a stall's keeper was never at work in the last month";
    }
    for (ent::base* e : w.m_aCarts) {
        auto* cart = dynamic_cast<ent::base_cart*>(e);
        if (!cart || cart->m_eState != ent::base_cart::IN_USE) continue;
        EXPECT_TRUE(isLivingCitizen(w, cart->m_pMaster)) << "a cart is in use without a living master";
    }
    EXPECT_FALSE(housed.empty()) << "no camp family moved into a house";
    for (const ent::family* f : housed) {
        EXPECT_TRUE(inTown(w, f)) << "a housed family left the town";
        if (inTown(w, f)) {
            EXPECT_TRUE(warmLastMonth[f]) << "a housed family had no firewood in the last month";
        }
    }
    // The camp's stores run out in the third year: the fish must come by then.
    EXPECT_GE(run.boatInOnDay(), 0) << "the boatyard built no boat for the dock";
    EXPECT_EQ(run.departures().count(ent::family::REASON_TENT_IN_WINTER), 0u)
        << "a camp family was still in its tent when winter came";
    EXPECT_EQ(run.departures().count(ent::family::REASON_FIREWOOD), 0u) << "families left for want of firewood";
    EXPECT_LT(watch.m_dLongest, kStandingLimit) << watch.m_sLongest;
    // Trees planted in the town's first year bear in the summer three years on.
    EXPECT_TRUE(orchardStaffed) << stateOf(s_orchard);
    EXPECT_EQ(plantedInYear, s_firstYear)
        << s_orchard->m_aSeedlingSites.size() << " sites wait; " << stateOf(s_orchard);
}

// The farmstead the player adds in the town's second spring.
const townRun::buildingRow kTradingPostRow{"building_trading_post", 1, 1, {}, false};
const townRun::buildingRow kHayDryerRow{"building_hay_dryer", 1, 0, {}, false};
const townRun::buildingRow kHayBarrackRow{"building_hay_barrack", 1, 0, {}, false};
const townRun::buildingRow kCowshedRow{"building_cowshed", 1, 0, {}, false};
const townRun::buildingRow kSheepFarmRow{"building_sheep_farm", 1, 1, {}, false};
// The farm's manager only turns crop rotations: the one wheat field needs none.
const townRun::buildingRow kGrainFarmRow{"building_grain_farm", 1, 1, {}, false, true};
constexpr int kFarmsteadBuilders = 2;
// The posts the town can do without for a while, when the trading post's
// manager must come from one, the likeliest to spare first.
const std::vector<std::string> kSpareWorkplaces = {"building_cart_shed", "building_warehouse", "building_tavern",
                                                   "building_construction_department"};
constexpr float kPastureSide = 160.0f;
constexpr float kFieldSide = 200.0f;
// The town of the map that sells cattle and sheep and is reached by land.
constexpr int kCattleTown = 2;
constexpr int kOxen = 2;
constexpr int kEwes = 6, kRams = 1;
constexpr int kPloughMetalParts = 20;
const townRun::buildingRow kPigstyRow{"building_pigsty", 1, 1, {}, false};
const townRun::buildingRow kSlaughterhouseRow{"building_slaughterhouse", 1, 1, {}, false};
// The town of the map that sells pigs.
const char* const kPigSeller = "Balakliya";
constexpr int kSows = 3, kBoars = 1;
// What four pigs eat in the year they take to grow old enough.
constexpr int kPigWheat = 800;
// One below the pigs bought: no litters come while the pen is over its
// limit, and the oldest sow is surplus once she is a year old.
constexpr int kPigLimit = kSows + kBoars - 1;

vec2 middleOf(const uiBox* b) { return b->m_vPosition + b->m_vSize * 0.5f; }

uiCheckBox* checkBoxOf(uiBuildingProperties& panel, const char* caption)
{
    for (uiBox* child : panel.m_aChildren)
        if (auto* box = dynamic_cast<uiCheckBox*>(child); box && box->m_bVisible && box->m_sText == hud::tr(caption))
            return box;
    return nullptr;
}

// The town let its builders go once its first sites stood: the builders'
// posts are opened again in the construction department's panel.
void openTheBuildersPosts(townRun& run)
{
    for (ent::building* department : run.town().buildingsOfKind("building_construction_department"))
        if (department->m_iWantedWorkers < kFarmsteadBuilders)
            openPostsAsThePanelDoes(*department, kFarmsteadBuilders - department->m_iWantedWorkers);
}

// Once no site waits, every builder is let go for the posts that wait.
void letTheBuildersGoOnceTheSitesStand(townRun& run, bool& gone)
{
    if (gone || run.town().sitesWait()) return;
    gone = true;
    while (run.town().letABuilderGo(0)) {
    }
}

// A town out of contact is reached by a messenger first, and a contact
// lasts a month: each town's deals are made in the deal dialog as soon as
// its contact is open. Whether every town's deals were taken within two
// months.
::testing::AssertionResult makeDealsAsContactsOpen(townRun& run, worldMapPlayer& player,
                                                   const std::map<int, std::function<bool()>>& deals)
{
    uiWorldMap& map = player.map();
    std::set<int> dealt;
    const double giveUpAt = run.world().getGameTime() + 2.0 * townRun::GAME_MONTH;
    while (run.world().getGameTime() < giveUpAt && dealt.size() < deals.size()) {
        for (const auto& [t, deal] : deals) {
            if (dealt.count(t)) continue;
            if (map.m_aTowns[t].m_iContactState == CONTACT_NONE && !(player.open() && player.sendMessenger(t)))
                return ::testing::AssertionFailure() << "no messenger could be sent to town " << t;
            if (map.m_aTowns[t].m_iContactState != CONTACT_OPEN) continue;
            if (!player.open() || !deal())
                return ::testing::AssertionFailure() << "town " << t << ": " << player.dealsOnTheMap();
            dealt.insert(t);
        }
        run.frame();
    }
    if (map.m_bVisible) run.world().toggleWorldMap();
    if (dealt.size() < deals.size()) return ::testing::AssertionFailure() << "a town's contact never opened";
    return ::testing::AssertionSuccess();
}

// Whether one of the building's workers is on a plan that takes the good out
// of the source.
bool fetchesFrom(const ent::building& fetcher, const ent::building& source, int good)
{
    for (ent::citizen* c : fetcher.m_aWorkers)
        if (c && c->m_pTask && planTakesAt(*c->m_pTask, &source, good)) return true;
    return false;
}

ent::building* firstPlacedOfKind(const townRun& run, const char* type)
{
    for (const townRun::placedBuilding& p : run.placed())
        if (p.m_pBuilding->isType(str(type))) return p.m_pBuilding;
    return nullptr;
}

// The second spring the town's stone and thatch are all in: the player lets
// the mining camp's man and the thatchers go, and the smithy's man, whose
// fire has had no charcoal since the carts were forged. The two men take the
// builders' posts opened again in the construction department's panel, and
// the player adds a farmstead from the build bar: a hay dryer first, to mow
// from May, a sheep farm, a hay barrack, a trading post, a cowshed for the
// oxen a plough wants and a grain farm. Once they stand the builders are let
// go, and the panels do the rest: the post's manager and porter, the fold's
// shepherd and the farm's worker are hired, "Add pasture" lays the flock's
// pasture, "Add field" the farm's wheat field, whose row in the farm's list
// is made active, "Supply for oxen" is ticked and a plough is ordered by its
// place.
TEST_F(TownRunThreads, TheSecondSpringsFarmsteadIsRaisedWithTheHandsTheStoneAndThatchFree)
{
    ASSERT_TRUE(s_started) << run().failure();
    townRun& run = TownRunThreads::run();
    uiMapView& w = run.world();
    for (const char* kind : {"building_stone_mining_camp", "building_thatchery", "building_smithy"})
        for (ent::building* b : run.town().buildingsOfKind(kind)) closePostsAsThePanelDoes(*b);
    // The freed men take the builders' posts opened again.
    openTheBuildersPosts(run);
    // The dryer first, to mow from May.
    s_dryer = run.placeLater(kHayDryerRow);
    s_sheepFarm = dynamic_cast<ent::building_sheep_farm*>(run.placeLater(kSheepFarmRow));
    s_barrack = run.placeLater(kHayBarrackRow);
    s_post = run.placeLater(kTradingPostRow);
    s_cowshed = dynamic_cast<ent::building_cowshed*>(run.placeLater(kCowshedRow));
    s_farm = dynamic_cast<ent::building_grain_farm*>(run.placeLater(kGrainFarmRow));
    ASSERT_TRUE(s_post && s_dryer && s_barrack && s_cowshed && s_sheepFarm && s_farm)
        << "a ghost found no place: " << run.town().ghostProblems();

    townDiary diary;
    std::string refusal;
    bool pasture = false, farmSet = false, buildersGone = false, managerSought = false;
    int frames = 0;
    const double giveUpAt = w.getGameTime() + 6.0 * townRun::GAME_MONTH;
    while (w.getGameTime() < giveUpAt) {
        run.frame();
        if (++frames % kLookEvery != 0) continue;
        diary.look(w, run);
        if (!pasture && s_sheepFarm->m_eState == ent::building::ACTIVE) {
            pasture = true;
            EXPECT_TRUE(
                drawSquareFieldAround(run.town(), *s_sheepFarm, "Add pasture", kPastureSide, 150.0f, 1200.0f, refusal))
                << refusal;
            w.selectBuilding(nullptr);
        }
        if (!farmSet && s_farm->m_eState == ent::building::ACTIVE) {
            farmSet = true;
            ASSERT_TRUE(drawSquareFieldAround(run.town(), *s_farm, "Add field", kFieldSide, 300.0f, 1500.0f, refusal))
                << refusal;
            s_field = fieldJustDrawn(w);
            uiBuildingProperties& panel = run.town().showPanel(*s_farm);
            uiCheckBox* oxen = checkBoxOf(panel, "Supply for oxen");
            ASSERT_NE(oxen, nullptr);
            run.town().click(middleOf(oxen));
            uiFarmInventoryButton* place = firstPloughPlaceOf(panel);
            ASSERT_NE(place, nullptr);
            run.town().click(middleOf(place));
            w.selectBuilding(nullptr);
        }
        if (farmSet && !s_field->m_bActive && s_field->m_eState == ent::building::ACTIVE) {
            uiFieldList* list = fieldListOf(run.town().showPanel(*s_farm));
            uiFieldItem* row = list ? rowOf(*list, s_field) : nullptr;
            if (row && row->m_pActive && row->m_pActive->m_bVisible) run.town().click(middleOf(row->m_pActive));
            w.selectBuilding(nullptr);
        }
        if (!managerSought && s_post->m_eState == ent::building::ACTIVE && !s_post->m_pManager) {
            managerSought = true;
            run.town().freeAnEducatedHand(kSpareWorkplaces);
        }
        letTheBuildersGoOnceTheSitesStand(run, buildersGone);
        const bool staffed = s_post->m_pManager && !s_post->m_aWorkers.isEmpty() &&
                             !s_sheepFarm->m_aWorkers.isEmpty() && !s_farm->m_aWorkers.isEmpty() &&
                             s_barrack->m_eState == ent::building::ACTIVE &&
                             s_cowshed->m_eState == ent::building::ACTIVE;
        if (staffed && pasture && s_field && s_field->m_bActive) break;
    }
    std::printf("[ town run ] day %.0f: the farmstead stands\n", dayOf(w));
    EXPECT_NE(s_post->m_pManager, nullptr) << stateOf(s_post);
    EXPECT_FALSE(s_post->m_aWorkers.isEmpty()) << stateOf(s_post);
    EXPECT_FALSE(s_sheepFarm->m_aWorkers.isEmpty()) << stateOf(s_sheepFarm);
    EXPECT_FALSE(s_farm->m_aWorkers.isEmpty()) << stateOf(s_farm);
    EXPECT_EQ(s_barrack->m_eState, ent::building::ACTIVE) << stateOf(s_barrack);
    EXPECT_EQ(s_cowshed->m_eState, ent::building::ACTIVE) << stateOf(s_cowshed);
    ASSERT_NE(s_sheepFarm->m_pPasture, nullptr) << "no pasture: " << refusal;
    ASSERT_NE(s_field, nullptr) << "no field: " << refusal;
    EXPECT_EQ(s_field->m_pFarm, s_farm);
    EXPECT_TRUE(s_field->m_bActive) << stateOf(s_field);
    EXPECT_TRUE(s_farm->m_bSupplyForOxen);
    EXPECT_NE(s_farm->m_aVehicleSlots[0].m_pOrder, nullptr) << "the plough is ordered";
}

// Once the dryer's hay is in the fold, the player buys the flock and two
// oxen from the cattle town and a plough's metal parts from a town that
// sells them, in the world map's deal dialog, each town as soon as its
// messenger has opened its contact. The drovers bring the animals, the
// trader the parts, which the post's porter unloads; the carpentry claims
// the oxen for the ordered plough, builds it with the bought parts and
// delivers it with the oxen to the farm. The porter is then let go.
TEST_F(TownRunThreads, TheFlockAndThePloughsOxenAreBoughtAndTheCarpentryDeliversThePlough)
{
    ASSERT_TRUE(s_sheepFarm && s_farm && s_post && s_post->m_pManager);
    townRun& run = TownRunThreads::run();
    uiMapView& w = run.world();
    townDiary diary;
    int frames = 0;
    const auto stocked = [&] {
        return s_sheepFarm->getResourceAmount(resource::HAY, false, false) > 0.0f &&
               s_sheepFarm->getResourceAmount(resource::WATER, false, false) > 0.0f;
    };
    double giveUpAt = w.getGameTime() + 4.0 * townRun::GAME_MONTH;
    while (w.getGameTime() < giveUpAt && !stocked()) {
        run.frame();
        if (++frames % kLookEvery == 0) diary.look(w, run);
    }
    std::printf("[ town run ] day %.0f: the fold holds hay and water\n", dayOf(w));
    ASSERT_TRUE(stocked()) << stateOf(s_sheepFarm) << "; " << stateOf(s_dryer) << "; " << stateOf(s_barrack);

    worldMapPlayer player(run.town());
    auto& map = player.map();
    ASSERT_TRUE(player.open());
    int partsTown = -1;
    for (const worldMapTown& t : map.m_aTowns)
        if (!t.m_bOurTown && !t.m_bRiver && worldMapPlayer::offered(t, resource::METAL_PARTS) >= kPloughMetalParts &&
            (partsTown < 0 || t.m_iContactState == CONTACT_OPEN))
            partsTown = t.m_iIndex;
    ASSERT_GE(partsTown, 0) << "no town by land sells metal parts";
    ASSERT_NE(partsTown, kCattleTown);
    const std::map<int, std::function<bool()>> deals = {
        {kCattleTown,
         [&] {
             return player.makeDeal(kCattleTown, resource::COW, true, {0, 0, kOxen}) &&
                    player.makeDeal(kCattleTown, resource::SHEEP, true, {kEwes, kRams});
         }},
        {partsTown, [&] { return player.makeDeal(partsTown, resource::METAL_PARTS, true, {kPloughMetalParts}); }},
    };
    ASSERT_TRUE(makeDealsAsContactsOpen(run, player, deals));
    if (map.m_bVisible) w.toggleWorldMap();

    const int flock = kEwes + kRams;
    const auto delivered = [&] {
        const ent::plough_wagon* plough = s_farm->ploughAt(0);
        return s_sheepFarm->m_aAnimals.size() >= flock && plough && s_farm->hasActiveWork(false);
    };
    giveUpAt = w.getGameTime() + 5.0 * townRun::GAME_MONTH;
    while (w.getGameTime() < giveUpAt && !delivered()) {
        run.frame();
        if (++frames % kLookEvery != 0) continue;
        diary.look(w, run);
    }
    std::printf("[ town run ] day %.0f: the flock is in and the plough delivered\n", dayOf(w));
    EXPECT_EQ(s_sheepFarm->m_aAnimals.size(), flock) << stateOf(s_sheepFarm);
    ASSERT_TRUE(delivered()) << stateOf(s_farm) << "; " << stateOf(firstPlacedOfKind(run, "building_carpenter"));
    // The parts are in: the post's porter is let go, for the dryer's mowing.
    closePostsAsThePanelDoes(*s_post);
}

// The furrows the plough has drawn on the field so far.
float furrowLength(uiMapView& w, const ent::building_grain_field& field)
{
    float length = 0.0f;
    for (int i = 0; i < field.m_iPlowedLinkCount; ++i)
        if (const RoadLink* l = plowedLinkAt(w, field.m_iFirstPlowedLink + i)) length += l->length;
    return length;
}

// The winter passes at the state bar's fastest speed: the fold's shepherd
// and the farm's worker fetch the dryer's hay for the flock and the plough's
// oxen, and both live through it. The spring finds the farm's plough with
// both oxen, so the wheat field is ploughed before it is sown, and the
// furrows follow the plough. The town saved mid-ploughing loads with its
// furrows and saves again the same, and the loaded plough ploughs on. The
// flock, shorn when it was bought in the summer, is shorn again from March:
// its wool is in the fold's stock and booked as made.
TEST_F(TownRunThreads, InTheThirdSpringTheFlockIsShornAndTheOxenPloughTheFieldThroughASave)
{
    ASSERT_TRUE(s_sheepFarm && s_farm && s_field && s_orchard);
    ASSERT_NE(s_farm->ploughAt(0), nullptr);
    townRun& run = TownRunThreads::run();
    uiMapView& w = run.world();
    const std::map<int32_t, int> departedBefore = run.departures();
    auto& stateBar = *static_cast<uiStateBar*>(w.m_pStateBar);
    const auto click = [&](const uiBox* b) { run.town().click(middleOf(b)); };
    click(stateBar.m_apSpeedButtons[kFastestSpeedButton]);
    townDiary diary;
    int frames = 0, fewestSheep = s_sheepFarm->m_aAnimals.size();
    // The fold's hay at the day the flock was fewest, for a failure's message.
    float foldHayAtFewest = s_sheepFarm->getResourceAmount(resource::HAY, false, false);
    const int year = w.getYear();
    const auto ploughing = [&] {
        return s_field->m_ePhase == ent::PHASE_PLOUGHING && s_field->m_flPloughProgress > 0.3f;
    };
    const auto shorn = [&] {
        return s_sheepFarm->getResourceAmount(resource::WOOL, false, false) > 0.0f &&
               run.town().producedThisYear(resource::WOOL) > 0.0f;
    };
    bool normalSpeed = false;
    const double giveUpAt = w.getGameTime() + 12.0 * townRun::GAME_MONTH;
    while (w.getGameTime() < giveUpAt && !ploughing()) {
        run.frame();
        if (!normalSpeed && w.getYear() > year) {
            normalSpeed = true;
            click(stateBar.m_apSpeedButtons[kNormalSpeedButton]);
        }
        if (++frames % kLookEvery != 0) continue;
        diary.look(w, run);
        if (s_sheepFarm->m_aAnimals.size() < fewestSheep) {
            fewestSheep = s_sheepFarm->m_aAnimals.size();
            foldHayAtFewest = s_sheepFarm->getResourceAmount(resource::HAY, false, false);
        }
    }
    if (!normalSpeed) click(stateBar.m_apSpeedButtons[kNormalSpeedButton]);
    std::printf("[ town run ] day %.0f: the field ploughed to %.2f\n", dayOf(w), s_field->m_flPloughProgress);
    const ent::plough_wagon* plough = s_farm->ploughAt(0);
    ASSERT_NE(plough, nullptr);
    EXPECT_TRUE(plough->m_aflHarnessedAge[0] >= 0.0f && plough->m_aflHarnessedAge[1] >= 0.0f)
        << "both oxen lived through the winter";
    EXPECT_GE(fewestSheep, kEwes + kRams)
        << "the flock lived through the winter; the fold held " << foldHayAtFewest << " hay when it was fewest; "
        << stateOf(s_sheepFarm) << "; " << stateOf(s_dryer);
    ASSERT_TRUE(ploughing()) << "phase " << s_field->m_ePhase << ", ploughed " << s_field->m_flPloughProgress << "; "
                             << stateOf(s_farm);
    const float furrows = furrowLength(w, *s_field);
    EXPECT_GT(furrows, 0.0f) << "the furrows follow the plough";

    const float progress = s_field->m_flPloughProgress;
    const vec3 orchardAt = s_orchard->m_vPos;
    EXPECT_TRUE(run.savesLoadsAndSavesAgainTheSame("ploughing"));
    s_orchard = nullptr;
    for (ent::base* e : w.m_aBuildings)
        if (auto* o = dynamic_cast<building_orchard*>(e); o && o->m_vPos.distance(orchardAt) < 0.01f) s_orchard = o;
    s_farm = dynamic_cast<ent::building_grain_farm*>(firstPlacedOfKind(run, "building_grain_farm"));
    s_sheepFarm = dynamic_cast<ent::building_sheep_farm*>(firstPlacedOfKind(run, "building_sheep_farm"));
    s_cowshed = dynamic_cast<ent::building_cowshed*>(firstPlacedOfKind(run, "building_cowshed"));
    s_post = firstPlacedOfKind(run, "building_trading_post");
    s_dryer = firstPlacedOfKind(run, "building_hay_dryer");
    s_barrack = firstPlacedOfKind(run, "building_hay_barrack");
    ASSERT_NE(s_orchard, nullptr) << "no orchard loaded where it stood";
    ASSERT_TRUE(s_farm && s_farm->m_aFields.size() == 1);
    s_field = s_farm->m_aFields[0];
    EXPECT_EQ(s_field->m_ePhase, ent::PHASE_PLOUGHING);
    EXPECT_FLOAT_EQ(s_field->m_flPloughProgress, progress);
    EXPECT_FLOAT_EQ(furrowLength(w, *s_field), furrows) << "the loaded field shows its furrows";
    const double ploughOnBy = w.getGameTime() + townRun::GAME_MONTH;
    while (w.getGameTime() < ploughOnBy && s_field->m_flPloughProgress <= progress) run.frame();
    EXPECT_GT(s_field->m_flPloughProgress, progress) << "the loaded plough ploughs on; " << stateOf(s_farm);

    const double shearBy = w.getGameTime() + 2.0 * townRun::GAME_MONTH;
    while (w.getGameTime() < shearBy && !shorn()) run.frame();
    EXPECT_TRUE(shorn()) << "wool held " << s_sheepFarm->getResourceAmount(resource::WOOL, false, false) << ", made "
                         << run.town().producedThisYear(resource::WOOL) << "; " << stateOf(s_sheepFarm);
    EXPECT_EQ(run.departures(), departedBefore) << "families left the town";
}

// The third spring the player adds a pigsty and a slaughterhouse from the
// build bar, for builders taken on again (the carpentry, with no order
// left, gives up its man); once they stand the builders are let go and the
// panels hire the pigsty's swineherd and the slaughterer. A deal for three
// sows and a boar brings them by ox wagon, and the wheat they eat is bought
// with them, for the trading post's porter, hired again, to unload. The
// pigsty's limit, slid down in its panel to one below the four, keeps
// litters away, and the year passes at the fastest speed: once the oldest
// sow is a year old she is over the limit (the only boar stays), and the
// slaughterhouse makes her pork and salo.
TEST_F(TownRunThreads, PigsOverThePigstysLimitBecomePorkOnceAYearOld)
{
    ASSERT_TRUE(s_post && s_post->m_pManager);
    townRun& run = TownRunThreads::run();
    uiMapView& w = run.world();
    // The carpentry has no order left: its man is let go for the builders'
    // posts, and then for the slaughterhouse's.
    ent::building* carpentry = firstPlacedOfKind(run, "building_carpenter");
    ASSERT_NE(carpentry, nullptr);
    closePostsAsThePanelDoes(*carpentry);
    openTheBuildersPosts(run);
    auto* pigsty = dynamic_cast<ent::building_pigsty*>(run.placeLater(kPigstyRow));
    auto* slaughterhouse = dynamic_cast<ent::building_slaughterhouse*>(run.placeLater(kSlaughterhouseRow));
    ASSERT_TRUE(pigsty && slaughterhouse) << run.town().ghostProblems();
    townDiary diary;
    int frames = 0;
    bool buildersGone = false;
    const auto staffed = [&] { return !pigsty->m_aWorkers.isEmpty() && !slaughterhouse->m_aWorkers.isEmpty(); };
    double giveUpAt = w.getGameTime() + 4.0 * townRun::GAME_MONTH;
    while (w.getGameTime() < giveUpAt && !staffed()) {
        run.frame();
        if (++frames % kLookEvery != 0) continue;
        diary.look(w, run);
        letTheBuildersGoOnceTheSitesStand(run, buildersGone);
    }
    std::printf("[ town run ] day %.0f: the pigsty and the slaughterhouse are staffed\n", dayOf(w));
    ASSERT_TRUE(staffed()) << stateOf(pigsty) << "; " << stateOf(slaughterhouse);

    ASSERT_TRUE(run.town().slideInPanel(*pigsty, hud::tr("Livestock limit:"),
                                        (kPigLimit + 0.25f) / ent::building_pigsty::LIMIT_MAX));
    w.selectBuilding(nullptr);
    ASSERT_EQ(pigsty->m_iLivestockLimit, kPigLimit);

    // The post's porter, let go once the plough's parts were in, is hired
    // again to unload the wheat.
    openPostsAsThePanelDoes(*s_post, 1);
    worldMapPlayer player(run.town());
    ASSERT_TRUE(player.open());
    const int pigTown = player.townNamed(kPigSeller);
    ASSERT_GE(pigTown, 0);
    int wheatTown = -1;
    for (const worldMapTown& t : player.map().m_aTowns)
        if (!t.m_bOurTown && !t.m_bRiver && worldMapPlayer::offered(t, resource::WHEAT) >= kPigWheat &&
            (wheatTown < 0 || t.m_iIndex == pigTown))
            wheatTown = t.m_iIndex;
    ASSERT_GE(wheatTown, 0) << "no town by land sells wheat";
    std::map<int, std::function<bool()>> deals;
    deals[pigTown] = [&] { return player.makeDeal(pigTown, resource::PIG, true, {kSows, kBoars}); };
    const auto buyWheat = [&] { return player.makeDeal(wheatTown, resource::WHEAT, true, {kPigWheat}); };
    if (wheatTown == pigTown)
        deals[pigTown] = [&, buyPigs = deals[pigTown]] { return buyPigs() && buyWheat(); };
    else
        deals[wheatTown] = buyWheat;
    ASSERT_TRUE(makeDealsAsContactsOpen(run, player, deals));
    giveUpAt = w.getGameTime() + 3.0 * townRun::GAME_MONTH;
    while (w.getGameTime() < giveUpAt && pigsty->m_aPigs.size() < kSows + kBoars) run.frame();
    std::printf("[ town run ] day %.0f: the pigs are in\n", dayOf(w));
    ASSERT_GE(pigsty->m_aPigs.size(), kSows + kBoars) << stateOf(pigsty);

    auto& stateBar = *static_cast<uiStateBar*>(w.m_pStateBar);
    run.town().click(middleOf(stateBar.m_apSpeedButtons[kFastestSpeedButton]));
    const auto pork = [&] { return slaughterhouse->getResourceAmount(resource::PORK, false, false) > 0.0f; };
    giveUpAt = w.getGameTime() + 12.0 * townRun::GAME_MONTH;
    float oldestAtFirst = -1.0f;
    while (w.getGameTime() < giveUpAt && !pork()) {
        run.frame();
        for (const ent::agent* a : pigsty->m_aPigs)
            if (auto* pig = dynamic_cast<const ent::livestock_animal*>(a);
                pig && pig->m_bTakenForSlaughter && oldestAtFirst < 0.0f)
                oldestAtFirst = a->m_flAge;
        if (++frames % kLookEvery == 0) diary.look(w, run);
    }
    run.town().click(middleOf(stateBar.m_apSpeedButtons[kNormalSpeedButton]));
    std::printf("[ town run ] day %.0f: a surplus pig is pork, %d pigs left\n", dayOf(w), pigsty->m_aPigs.size());
    ASSERT_TRUE(pork()) << stateOf(pigsty) << "; " << stateOf(slaughterhouse) << "; pigs " << pigsty->m_aPigs.size();
    EXPECT_GT(slaughterhouse->getResourceAmount(resource::SALO, false, false), 0.0f);
    EXPECT_GT(oldestAtFirst, ent::building_pigsty::SLAUGHTER_AGE) << "only a pig over a year old is surplus";
    int boars = 0;
    for (const ent::agent* a : pigsty->m_aPigs)
        if (auto* pig = dynamic_cast<const ent::livestock_animal*>(a); pig && pig->m_bMale) ++boars;
    EXPECT_GE(boars, 1) << "the only boar stays";
}

// The town's next years pass at the state bar's fastest speed, the player
// having given the granary an apples target in its panel. The change of year
// that finds the orchard's trees older than two years has them bear, and
// from July the workers pick the apples into the orchard's stock, where the
// granary's worker fetches them: the granary takes from producers. The town
// lives on through the faster frames: nobody leaves, nobody stands stuck and
// a post a worker of the orchard leaves is soon filled again. "Remove trees"
// ticked in the orchard's panel then has its workers fell the grown trees,
// each for firewood into the orchard's stock, and the orchard forgets its
// kind.
TEST_F(TownRunThreads, TheOrchardsTreesBearApplesForTheGranaryAndAreFelledForFirewood)
{
    const auto started = std::chrono::steady_clock::now();
    ASSERT_NE(s_orchard, nullptr);
    ASSERT_EQ(s_orchard->m_iTreeKind, building_orchard::APPLE);
    ASSERT_FALSE(s_orchard->m_aTreeIndexes.isEmpty());
    townRun& run = TownRunThreads::run();
    uiMapView& w = run.world();
    auto* granary = dynamic_cast<ent::building_granary*>(firstPlacedOfKind(run, "building_granary"));
    ASSERT_NE(granary, nullptr);
    ASSERT_TRUE(giveAStoreATargetAsThePanelDoes(run.town(), *granary, resource::APPLES, kAppleTarget));
    w.selectBuilding(nullptr);
    ASSERT_FALSE(granary->m_aTargets.isEmpty());
    EXPECT_EQ(granary->m_aTargets[granary->m_aTargets.size() - 1].m_iResource, resource::APPLES);
    const std::vector<int32_t> trees(s_orchard->m_aTreeIndexes.begin(), s_orchard->m_aTreeIndexes.end());
    const double plantedAt = w.m_aTrees[trees[0]]->m_flBirthTime;
    const std::map<int32_t, int> departedBefore = run.departures();

    auto& stateBar = *static_cast<uiStateBar*>(w.m_pStateBar);
    const auto click = [&](const uiBox* b) { run.town().click(b->m_vPosition + b->m_vSize * 0.5f); };
    click(stateBar.m_apSpeedButtons[kFastestSpeedButton]);
    ASSERT_GT(w.m_dTargetGameSpeed, 1.0) << "the speed button took";
    standingWatch watch;
    townDiary diary;
    int frames = 0;
    // A worker may leave for a better post or grow old: what matters is
    // that the post is filled again, not that the same hands keep it.
    double shortSince = -1.0, longestShort = 0.0;
    std::string shortWhy;
    float mostApples = 0.0f;
    bool fetched = false;
    const auto held = [&] { return granary->getResourceAmount(resource::APPLES, false, false); };
    const double giveUpAt = w.getGameTime() + 3.0 * townRun::GAME_YEAR;
    while (w.getGameTime() < giveUpAt && !(fetched && held() > 0.0f)) {
        run.frame();
        fetched = fetched || fetchesFrom(*granary, *s_orchard, resource::APPLES);
        mostApples = std::max(mostApples, s_orchard->getResourceAmount(resource::APPLES, true, false));
        if (++frames % kLookEvery != 0) continue;
        watch.look(w);
        diary.look(w, run);
        if (s_orchard->m_aWorkers.size() >= kOrchardWorkers) {
            shortSince = -1.0;
        } else if (shortSince < 0.0) {
            shortSince = w.getGameTime();
            std::printf("[ town run ] day %.0f: the orchard is short of a worker; %s\n", dayOf(w),
                        stateOf(s_orchard).c_str());
        } else if (w.getGameTime() - shortSince > longestShort) {
            longestShort = w.getGameTime() - shortSince;
            shortWhy = stateOf(s_orchard);
        }
    }
    click(stateBar.m_apSpeedButtons[kNormalSpeedButton]);
    std::printf("[ town run ] the orchard's years took %.1f s\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    EXPECT_TRUE(fetched && held() > 0.0f) << mostApples << " apples held at most, fetched: " << fetched << "; "
                                          << stateOf(s_orchard) << "; " << stateOf(granary);
    EXPECT_GT(mostApples, 0.0f) << "the picking went into the orchard's stock";
    EXPECT_GT(w.getGameTime() - plantedAt, building_orchard::FRUITING_AGE) << "the trees grew old enough";
    EXPECT_EQ(w.m_aTrees[trees[0]]->m_flBirthTime, plantedAt) << "a tree ages, it is not planted again";
    EXPECT_GE(building_orchard::month(), 6) << "fruit is picked from July";
    EXPECT_LE(building_orchard::month(), 8) << "to September";
    EXPECT_EQ(run.departures(), departedBefore) << "families left the town";
    EXPECT_LT(longestShort, kOrchardPostVacant) << "the orchard went short of a worker for "
                                                << longestShort / townRun::GAME_YEAR * 365.0 << " days: " << shortWhy;
    EXPECT_LT(watch.m_dLongest, kStandingLimit) << watch.m_sLongest;

    ASSERT_TRUE(removeOrchardTreesAsThePanelDoes(run.town(), *s_orchard));
    w.selectBuilding(nullptr);
    float mostFirewood = 0.0f;
    const double fellBy = w.getGameTime() + 3.0 * townRun::GAME_MONTH;
    while (w.getGameTime() < fellBy && s_orchard->m_iTreeKind != building_orchard::NO_KIND) {
        run.frame();
        mostFirewood = std::max(mostFirewood, s_orchard->getResourceAmount(resource::FIREWOOD, true, false));
    }
    EXPECT_EQ(s_orchard->m_iTreeKind, building_orchard::NO_KIND)
        << s_orchard->m_aTreeIndexes.size() << " trees left; " << stateOf(s_orchard);
    EXPECT_TRUE(s_orchard->m_aTreeIndexes.isEmpty());
    EXPECT_FALSE(s_orchard->m_bRemoveTrees);
    for (int32_t t : trees) EXPECT_EQ(w.m_aTrees[t]->m_iState, TreeInstance::CUT) << "tree " << t;
    EXPECT_GT(mostFirewood, 0.0f) << "the grown trees gave firewood";
    std::printf("[ town run ] the orchard's test took %.1f s\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
}

} // namespace
