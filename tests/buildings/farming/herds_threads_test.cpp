// Hay, cattle and sheep in one town started as a player starts it (a level
// start is dear, so the parts of the game share it).
//
// A trading post, a hay dryer, a hay barrack, two cowsheds, a sheep farm, a
// water platform and a carpentry are chosen on the build bar and put down
// where their ghosts fit; the camp's builders raise them and their panels
// open the posts, the carpenter's with a builder let go. "Add pasture" in
// each herd's panel lays a pasture corner by corner. No town sells hay and
// nothing is mown before May, and a herd that waits in an empty shed for a
// worker's shift may starve: so the dryer mows and dries, the barrack and
// the sheds' own workers fetch its hay (the sheds' by cart from the camp's
// parking) and the platform's water, and only then does the player buy. A messenger sent from the world map opens
// contact with a cattle town, and in the one visit the deal dialog buys
// cows, a bull and oxen and a flock, shorn as it is bought after April; the
// drovers bring them, they are paid for once they are in, and they go
// straight out to graze and are heard over their fields. Calves and lambs
// are born at pasture and the cows give milk. A cow dragged from the list
// onto the second cowshed walks there. A slaughterhouse, raised with the
// rest and told in its panel to take cows only, has a cow marked "Slaughter"
// in the shed's list led in, and it becomes beef and hides; a sheep marked
// too stays in its flock. In November the herds come home and eat their
// hay. The town is saved, loaded and saved again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/ui/ui_button.h"
#include "app/ui/ui_check_box.h"
#include "app/ui/ui_edit_box.h"
#include "app/window_procedure.h"
#include "buildings/farming/building_cowshed.h"
#include "buildings/farming/building_grain_field.h"
#include "buildings/farming/building_hay_barrack.h"
#include "buildings/farming/building_hay_dryer.h"
#include "buildings/farming/building_sheep_farm.h"
#include "buildings/farming/building_slaughterhouse.h"
#include "buildings/resource_stat.h"
#include "core/globals.h"
#include "core/utf.h"
#include "ent/citizen.h"
#include "ent/livestock_animal.h"
#include "ent/plan_type.h"
#include "ent/task.h"
#include "hud/hud_drawing.h"
#include "hud/ui_animal_list.h"
#include "hud/ui_building_properties.h"
#include "hud/ui_mini_map.h"
#include "hud/ui_resource_button.h"
#include "platform/virtual_keys.h"
#include "platform/window_messages.h"
#include "tests/core/temp_folder.h"
#include "tests/support/field_drawing.h"
#include "tests/support/manager_watch.h"
#include "tests/support/panel_hiring.h"
#include "tests/support/recording_seams.h"
#include "tests/support/scenario_plans.h"
#include "tests/support/scenario_town.h"
#include "tests/support/world_map_player.h"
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
// Six cows or ewes breed in six weeks: young are born in the season of a
// herd bought as late as July.
constexpr int kCows = 6, kBulls = 1, kOxen = 2;
constexpr int kHerd = kCows + kBulls + kOxen;
constexpr int kEwes = 6, kRams = 1;
constexpr float kYoungAge = 0.5f;
constexpr int kHerdWorkers = 2;
constexpr int kHerdTownThatchers = 4;

vec2 middleOf(const uiBox* b) { return b->m_vPosition + b->m_vSize * 0.5f; }

class HerdsThreads : public scenarioSuite {
protected:
    static bool runUntil(double most, const std::function<bool()>& done)
    {
        return town().runUntil(most, kHerdLookEvery, watch, done);
    }
    // What the suite watches for over the whole game, between its parts.
    static void watch()
    {
        if (s_dryer && !s_dryer->m_aLaborers.isEmpty()) s_dryerMowed = true;
        if (s_shed) s_cattleHayByCart = s_cattleHayByCart || fetchesHayByCart(*s_shed);
        if (s_sheepFarm) s_sheepHayByCart = s_sheepHayByCart || fetchesHayByCart(*s_sheepFarm);
    }
    // A worker of the herd pulls a cart to the barrack or the dryer for hay
    // and brings it home.
    static bool fetchesHayByCart(const ent::animal_herd& herd)
    {
        for (const ent::citizen* c : herd.m_aWorkers) {
            const std::shared_ptr<ai::task> plan = c ? c->getTask() : nullptr;
            if (!plan || !(planTakesCart(*plan) || c->getCart())) continue;
            const bool fromTheHayMakers =
                planTakesAt(*plan, s_barrack, res::HAY) || planTakesAt(*plan, s_dryer, res::HAY);
            if (fromTheHayMakers && planPutsAt(*plan, &herd, res::HAY)) return true;
        }
        return false;
    }
    // The herd's breeding and grazing state, for a failure's message.
    static std::string herdText(const ent::animal_herd& h)
    {
        std::string out = std::string(h.className()) + ": breeding " + std::to_string(h.m_flBreedingCountdown) +
                          (h.m_pGrazingField ? ", grazing" : ", no grazing field") + ", month " +
                          std::to_string(h.currentMonth()) + ", animals";
        for (const ent::agent* a : h.m_aAnimals) {
            const auto* b = dynamic_cast<const ent::livestock_animal*>(a);
            out += " " + std::to_string(a->m_flAge).substr(0, 4) + (b && b->m_bMale ? "m" : "f") + "/" +
                   std::to_string(a->m_eMode);
        }
        return out;
    }
    // The hay and water a herd building holds, for a failure's message.
    static std::string stocksText(const ent::animal_herd& h)
    {
        return std::string(h.className()) + ": hay " + std::to_string(h.getResourceAmount(res::HAY, false, false)) +
               ", water " + std::to_string(h.getResourceAmount(res::WATER, false, false)) + ", workers " +
               std::to_string(h.m_aWorkers.size());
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

    static uiBuildingProperties& showPanel(building* b) { return town().showPanel(*b); }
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
    // "Add pasture" in the herd's panel, a square laid on the first ground
    // around the building that takes it; the field, or null (the last
    // refusal in s_refusal).
    static ent::building_grain_field* layPastureNear(ent::animal_herd& herd)
    {
        constexpr float side = 160.0f;
        if (!drawSquareFieldAround(town(), herd, "Add pasture", side, 150.0f, 1200.0f, s_refusal)) return nullptr;
        return dynamic_cast<ent::building_grain_field*>(herd.m_pPasture);
    }
    // Every call of the kind came from the middle of the field.
    static bool heardOver(const recordingAudio& audio, const char* prefix, const building& field)
    {
        for (const recordingAudio::sound& s : audio.m_aSounds)
            if (s.m_sFile.rfind(prefix, 0) == 0 && (s.m_vAt.x != field.m_vPos.x || s.m_vAt.z != field.m_vPos.z))
                return false;
        return true;
    }
    static bool heard(const recordingAudio& audio, const char* prefix)
    {
        for (const recordingAudio::sound& s : audio.m_aSounds)
            if (s.m_sFile.rfind(prefix, 0) == 0) return true;
        return false;
    }
    // Born here this year: younger than any animal a drover brings.
    static int youngOf(const ent::animal_herd& herd)
    {
        int young = 0;
        for (const ent::agent* a : herd.m_aAnimals) young += a->m_flAge < kYoungAge;
        return young;
    }
    static inline bool s_dryerMowed = false;
    static inline bool s_cattleHayByCart = false;
    static inline bool s_sheepHayByCart = false;
    static inline float s_imports = 0.0f;
    static inline float s_cattlePrice = 0.0f;
    static inline float s_sheepPrice = 0.0f;
    static inline std::string s_refusal;
    static inline building* s_thatchery = nullptr;
    static inline building* s_post = nullptr;
    static inline building* s_platform = nullptr;
    static inline building* s_carpentry = nullptr;
    static inline ent::building_hay_dryer* s_dryer = nullptr;
    static inline ent::building_hay_barrack* s_barrack = nullptr;
    static inline building_cowshed* s_shed = nullptr;
    static inline building_cowshed* s_otherShed = nullptr;
    static inline ent::building_sheep_farm* s_sheepFarm = nullptr;
    static inline ent::building_slaughterhouse* s_slaughterhouse = nullptr;
    static inline ent::building_grain_field* s_pasture = nullptr;
    static inline ent::building_grain_field* s_sheepPasture = nullptr;

    // A load replaces every building with a new object: what the suite held
    // of the saved town is dropped, and the parts after the load look up the
    // loaded buildings they need (the watch, which runs in every part, skips
    // what is dropped).
    static void forgetTheBuildingsOfTheSavedTown()
    {
        s_thatchery = s_post = s_platform = s_carpentry = nullptr;
        s_dryer = nullptr;
        s_barrack = nullptr;
        s_shed = s_otherShed = nullptr;
        s_sheepFarm = nullptr;
        s_slaughterhouse = nullptr;
        s_pasture = s_sheepPasture = nullptr;
    }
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
    // The herds' water is drawn at a platform on the shore; the carpentry
    // builds the plough the oxen draw.
    s_platform = town().placeFromBuildBar("building_platform");
    ASSERT_NE(s_platform, nullptr) << town().ghostProblems();
    s_carpentry = town().placeFromBuildBar("building_carpenter");
    ASSERT_NE(s_carpentry, nullptr) << town().ghostProblems();
    // The last site the camp's wood raises: the herds' surplus goes there.
    s_slaughterhouse = dynamic_cast<ent::building_slaughterhouse*>(town().placeFromBuildBar("building_slaughterhouse"));
    ASSERT_NE(s_slaughterhouse, nullptr) << town().ghostProblems();
    for (const building* b :
         {s_post, static_cast<building*>(s_dryer), static_cast<building*>(s_barrack), static_cast<building*>(s_shed),
          static_cast<building*>(s_otherShed), static_cast<building*>(s_sheepFarm), s_platform, s_carpentry,
          static_cast<building*>(s_slaughterhouse)})
        EXPECT_NE(b->m_eState, building::PLACING) << b->m_sTypeName.c_str();
}

TEST_F(HerdsThreads, TheBuildersRaiseThemAndThePanelsHire)
{
    ASSERT_NE(s_sheepFarm, nullptr);
    building* const staffed[] = {s_shed, s_sheepFarm};
    bool opened[2] = {false, false};
    bool manager = false, thatchers = false;
    managerWatch postManager(town());
    const bool built = runUntil(8 * kHerdMonth, [&] {
        if (!thatchers && s_thatchery->m_eState == building::ACTIVE)
            thatchers = openPostsAsThePanelDoes(*s_thatchery, kHerdTownThatchers) == kHerdTownThatchers;
        for (int i = 0; i < 2; ++i)
            if (!opened[i] && staffed[i]->m_eState == building::ACTIVE)
                opened[i] = openPostsAsThePanelDoes(*staffed[i], i == 0 ? kHerdWorkers : 1) > 0;
        if (!manager && s_post->m_eState == building::ACTIVE) manager = openManagerPostAsThePanelDoes(*s_post);
        return opened[0] && opened[1] && manager && postManager.managed(*s_post, "HerdsThreads") &&
               s_barrack->m_eState == building::ACTIVE && s_otherShed->m_eState == building::ACTIVE &&
               !s_shed->m_aWorkers.isEmpty();
    });
    printDay("HerdsThreads", "raised and staffed");
    ASSERT_TRUE(built) << stateOf(s_post) << (s_post->m_pManager ? " managed" : " without manager") << "; "
                       << stateOf(s_shed) << "; " << stateOf(s_otherShed) << "; " << stateOf(s_sheepFarm) << "; "
                       << stateOf(s_barrack) << "; " << storeText();
    EXPECT_EQ(s_dryer->m_eState, building::ACTIVE);
}

// Each herd's pasture is laid before the herd is bought, so that a herd
// that comes in the season goes straight out to graze.
TEST_F(HerdsThreads, AddPastureLaysEachHerdsPastureBeforeItIsBought)
{
    ASSERT_TRUE(s_shed && s_sheepFarm);
    ASSERT_TRUE(s_shed->m_aAnimals.isEmpty());
    s_pasture = layPastureNear(*s_shed);
    ASSERT_NE(s_pasture, nullptr) << "no pasture could be laid near the cowshed; the last refusal at " << s_refusal;
    EXPECT_EQ(s_pasture->m_pCowshed, s_shed) << "the field laid from the panel is the shed's pasture";
    EXPECT_EQ(s_pasture->m_sTypeName, str("building_grain_field-toloka"));
    s_sheepPasture = layPastureNear(*s_sheepFarm);
    ASSERT_NE(s_sheepPasture, nullptr) << "no pasture near the sheep farm; the last refusal at " << s_refusal;
    EXPECT_EQ(s_sheepPasture->m_pSheepFarm, s_sheepFarm);
}

// The carpenter's post takes men only, and the young town's men all work:
// while it waits, the player lets a builder go in the construction
// department's panel, keeping one for later sites.
TEST_F(HerdsThreads, ThePlatformAndTheCarpentryRiseAndABuilderLetGoTakesTheCarpentersPost)
{
    ASSERT_TRUE(s_platform && s_carpentry);
    bool opened = false;
    const bool done = runUntil(4 * kHerdMonth, [&] {
        if (!opened && s_carpentry->m_eState == building::ACTIVE) opened = openPostsAsThePanelDoes(*s_carpentry, 1) > 0;
        if (opened && s_carpentry->m_aWorkers.isEmpty() && idleMen() == 0) town().letABuilderGo(1);
        return s_platform->m_eState == building::ACTIVE && !s_carpentry->m_aWorkers.isEmpty();
    });
    printDay("HerdsThreads", "the platform and the carpentry stand");
    ASSERT_TRUE(done) << stateOf(s_platform) << "; " << stateOf(s_carpentry) << "; " << storeText();
    EXPECT_TRUE(s_carpentry->m_aWorkers[0]->isMale());
}

// The slaughterhouse takes men only, and the young town's men all work: a
// builder is let go for it too. Its panel's boxes are left with cows alone,
// so that the flock keeps its wool.
TEST_F(HerdsThreads, TheSlaughterhouseRisesAndItsPanelLeavesOnlyCowsTicked)
{
    ASSERT_NE(s_slaughterhouse, nullptr);
    bool opened = false;
    const bool staffed = runUntil(2 * kHerdMonth, [&] {
        if (!opened && s_slaughterhouse->m_eState == building::ACTIVE)
            opened = openPostsAsThePanelDoes(*s_slaughterhouse, 1) > 0;
        if (opened && s_slaughterhouse->m_aWorkers.isEmpty() && idleMen() == 0) town().letABuilderGo(1);
        return !s_slaughterhouse->m_aWorkers.isEmpty();
    });
    printDay("HerdsThreads", "the slaughterhouse is staffed");
    ASSERT_TRUE(staffed) << stateOf(s_slaughterhouse) << "; " << storeText();

    uiBuildingProperties& panel = showPanel(s_slaughterhouse);
    for (const wstr& caption : {hud::tr("Sheep", "plural@"), hud::tr("Pigs")}) {
        auto* box = childOf<uiCheckBox>(panel, [&](uiCheckBox* b) { return b->m_sText == caption; });
        ASSERT_NE(box, nullptr) << wideToUtf8(caption).c_str();
        town().click(middleOf(box));
    }
    w().selectBuilding(nullptr);
    EXPECT_TRUE(s_slaughterhouse->m_bTakeCows);
    EXPECT_FALSE(s_slaughterhouse->m_bTakeSheep);
    EXPECT_FALSE(s_slaughterhouse->m_bTakePigs);
    EXPECT_FALSE(s_slaughterhouse->m_bTakeHorses);
}

// No town of the map sells hay and nothing is mown before May: the first
// hay of the year is the dryer's own. The dryer's mower is a laborer, and
// the young town's grown-ups may all hold posts for a month of the mowing.
TEST_F(HerdsThreads, TheDryerMowsAndDriesAndTheBarrackFillsFromIt)
{
    ASSERT_NE(s_barrack, nullptr);
    const bool filled = runUntil(5 * kHerdMonth, [&] { return s_barrack->hayStock() > 0.0f; });
    printDay("HerdsThreads", "the barrack holds hay");
    ASSERT_TRUE(filled) << stateOf(s_dryer) << "; " << stateOf(s_barrack);
    EXPECT_TRUE(s_dryerMowed) << "a laborer mowed";
    EXPECT_GT(producedThisYear(res::HAY), 0.0f) << "the dried hay counts as made";
}

// A herd waits in its shed until a worker's shift leads it out, and a herd
// without hay or water lasts only a day or three: the player buys the herds
// once the sheds' own workers have stocked both.
TEST_F(HerdsThreads, TheShedsWorkersStockHayAndWaterBeforeAnyHerdIsBought)
{
    ASSERT_TRUE(s_shed && s_sheepFarm);
    const auto stocked = [](const ent::animal_herd& h) {
        return h.getResourceAmount(res::HAY, false, false) > 0.0f &&
               h.getResourceAmount(res::WATER, false, false) > 0.0f;
    };
    // The dryer's first batch may go to the barrack and the cowshed: the sheep
    // farm's hay may be the second.
    const bool done = runUntil(2 * kHerdMonth, [&] { return stocked(*s_shed) && stocked(*s_sheepFarm); });
    printDay("HerdsThreads", "the sheds hold hay and water");
    ASSERT_TRUE(done) << stocksText(*s_shed) << "; " << stocksText(*s_sheepFarm) << "; " << stateOf(s_dryer) << "; "
                      << stateOf(s_barrack);
}

// The world map opens from the minimap's button; the messenger opens the
// cattle town's contact, and in the one visit the deal dialog buys cattle
// and a flock. From May a flock comes shorn and may graze at once.
TEST_F(HerdsThreads, BothHerdsAreBoughtInOneVisitToTheWorldMap)
{
    ASSERT_NE(s_post, nullptr);
    ASSERT_NE(s_post->m_pManager, nullptr);
    ASSERT_GE(s_sheepFarm->currentMonth(), ent::building_sheep_farm::SHORN_PURCHASE_MONTH);
    auto& miniMap = *static_cast<uiMiniMap*>(w().m_pMiniMap);
    town().click(middleOf(miniMap.m_apButtons[2]));
    ASSERT_TRUE(map().m_bVisible);
    town().click(map().m_vFramePosition + map().m_aTowns[kCattleTown].m_vPosition);
    ASSERT_EQ(map().m_iSelectedTown, kCattleTown);
    for (int i = 0; i < 3; ++i) town().frame();
    // The town's own messenger may be visiting already.
    if (map().m_aTowns[kCattleTown].m_iContactState != CONTACT_OPEN) {
        ASSERT_TRUE(map().m_pSendMessengerButton->m_bVisible) << wideToUtf8(map().statusLine()).c_str();
        town().click(middleOf(map().m_pSendMessengerButton));
        ASSERT_EQ(map().m_aTowns[kCattleTown].m_iContactState, CONTACT_MESSENGER_SENT);
        ASSERT_TRUE(runUntil(kHerdMonth, [&] { return map().m_aTowns[kCattleTown].m_iContactState == CONTACT_OPEN; }));
        ASSERT_TRUE(map().m_bVisible) << "the map stays up while the messenger goes";
        // Another town's lapsing contact may have taken the selection meanwhile.
        town().click(map().m_vFramePosition + map().m_aTowns[kCattleTown].m_vPosition);
        ASSERT_EQ(map().m_iSelectedTown, kCattleTown);
    }

    uiResourceButton* cows = nullptr;
    for (uiResourceButton* b : map().m_aOfferButtons)
        if (b->m_eResource == res::COW) cows = b;
    ASSERT_NE(cows, nullptr) << "the cattle town offers cows; " << map().m_aOfferButtons.size() << " offers shown";
    town().click(middleOf(cows));
    ASSERT_TRUE(dealDialog().m_bVisible);
    ASSERT_EQ(dealDialog().rowCount(), 3);
    const int counts[] = {kCows, kBulls, kOxen};
    for (int row = 0; row < 3; ++row) typeAmount(row, counts[row]);
    s_imports = w().m_moneyThisYear[moneyStats::IMPORT];
    town().click(middleOf(dealDialog().m_pDealButton));
    ASSERT_FALSE(dealDialog().m_bVisible);
    ASSERT_EQ(map().m_aDeals.size(), 1);
    s_cattlePrice = map().m_aDeals[0]->m_flPrice;

    worldMapPlayer player(town());
    ASSERT_TRUE(player.makeDeal(kCattleTown, res::SHEEP, true, {kEwes, kRams})) << player.dealsOnTheMap();
    ASSERT_EQ(map().m_aDeals.size(), 2) << player.dealsOnTheMap();
    s_sheepPrice = map().m_aDeals.last()->m_flPrice;
    wndProc(nullptr, WM_RBUTTONDOWN, 0, 0);
    wndProc(nullptr, WM_RBUTTONUP, 0, 0);
    EXPECT_FALSE(map().m_bVisible) << "a right click closes the map";
}

// The drovers bring the herd to the shed with workers and the flock to the
// farm; each is paid for once, in full, once in, and goes out to its own
// pasture, where the first animal on the field is heard over it.
TEST_F(HerdsThreads, TheDroversBringTheHerdsWhichArePaidOnceAndGoStraightToTheirPastures)
{
    ASSERT_NE(s_cattlePrice, 0.0f);
    constexpr int flock = kEwes + kRams;
    recordingAudio audio;
    scopedSeam<audioSeam> useAudio(w().m_seams, audio);
    const auto in = [](const ent::animal_herd& h, int n) {
        return h.m_aAnimals.size() == n && h.m_aBoughtAnimals.isEmpty();
    };
    const bool arrived = runUntil(2 * kHerdMonth, [&] { return in(*s_shed, kHerd) && in(*s_sheepFarm, flock); });
    printDay("HerdsThreads", "the herd and the flock are in");
    ASSERT_TRUE(arrived) << s_shed->m_aAnimals.size() << " cattle in, " << s_shed->m_aBoughtAnimals.size()
                         << " on the way, " << s_otherShed->m_aAnimals.size() << " in the other shed; "
                         << s_sheepFarm->m_aAnimals.size() << " sheep in, " << s_sheepFarm->m_aBoughtAnimals.size()
                         << " on the way";
    int bulls = 0, oxen = 0;
    for (ent::agent* a : s_shed->m_aAnimals) {
        auto* c = dynamic_cast<ent::cow*>(a);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->m_pHome, s_shed);
        bulls += c->m_bMale && !c->m_bDraft;
        oxen += c->m_bDraft;
    }
    EXPECT_EQ(bulls, kBulls);
    EXPECT_EQ(oxen, kOxen);
    int rams = 0;
    for (ent::agent* a : s_sheepFarm->m_aAnimals) {
        auto* s = dynamic_cast<ent::sheep*>(a);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->m_pHome, s_sheepFarm);
        rams += s->m_bMale;
    }
    EXPECT_EQ(rams, kRams);
    const float paid = kHerd * s_cattlePrice + flock * s_sheepPrice;
    EXPECT_FLOAT_EQ(w().m_moneyThisYear[moneyStats::IMPORT] - s_imports, paid) << "paid once, in full";

    const bool grazing = runUntil(kHerdMonth, [&] {
        return !s_pasture->m_aPastureAnimals.isEmpty() && !s_sheepPasture->m_aPastureAnimals.isEmpty() &&
               heard(audio, "sounds/cow_") && heard(audio, "sounds/sheep_");
    });
    printDay("HerdsThreads", "the herds graze");
    ASSERT_TRUE(grazing) << stateOf(s_pasture) << "; " << herdText(*s_shed) << "; " << stateOf(s_sheepPasture) << "; "
                         << herdText(*s_sheepFarm) << "; cow heard " << heard(audio, "sounds/cow_") << ", sheep heard "
                         << heard(audio, "sounds/sheep_");
    EXPECT_TRUE(heardOver(audio, "sounds/cow_", *s_pasture));
    EXPECT_TRUE(heardOver(audio, "sounds/sheep_", *s_sheepPasture));
    EXPECT_EQ(w().m_moneyThisYear[moneyStats::IMPORT] - s_imports, paid) << "and never again";
    EXPECT_EQ(s_shed->m_aAnimals.size(), kHerd) << "none was lost waiting in the shed";
    EXPECT_EQ(s_sheepFarm->m_aAnimals.size(), flock) << "none was lost waiting in the fold";
}

// At pasture the herds breed: calves and lambs join the herds, and the
// cows' milk is booked as made.
TEST_F(HerdsThreads, CalvesAndLambsAreBornAtPastureAndMilkEntersTheStock)
{
    ASSERT_TRUE(s_shed && s_sheepFarm);
    const float milkBefore = producedThisYear(res::MILK);
    const bool yielded = runUntil(4 * kHerdMonth, [&] {
        return youngOf(*s_shed) > 0 && youngOf(*s_sheepFarm) > 0 && producedThisYear(res::MILK) > milkBefore;
    });
    printDay("HerdsThreads", "calves, lambs and milk");
    ASSERT_TRUE(yielded) << "calves " << youngOf(*s_shed) << ", lambs " << youngOf(*s_sheepFarm) << ", milk made "
                         << producedThisYear(res::MILK) << "; " << herdText(*s_shed) << "; " << herdText(*s_sheepFarm);
    EXPECT_GT(s_shed->getResourceAmount(res::MILK, false, false), 0.0f) << "the milk is in the shed's stock";
    for (const ent::animal_herd* herd :
         {static_cast<ent::animal_herd*>(s_shed), static_cast<ent::animal_herd*>(s_sheepFarm)})
        for (ent::agent* a : herd->m_aAnimals)
            if (a->m_flAge < kYoungAge) {
                EXPECT_EQ(dynamic_cast<ent::livestock_animal*>(a)->m_pHome, herd);
            }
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
        if (c && !c->m_bMale && !c->m_bDraft && c->m_flAge >= kYoungAge && list->item(i)->canDrag())
            row = list->item(i);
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

    // A cow that dies on the way leaves every list; it is not read after.
    const auto listed = [&] {
        return s_shed->m_aAnimals.contains(cow) || s_otherShed->m_aAnimals.contains(cow) ||
               s_otherShed->m_aIncomingAnimals.contains(cow);
    };
    bool walked = false;
    const double setOut = w().getGameTime();
    const bool arrived = runUntil(2 * kHerdMonth, [&] {
        if (!listed()) return true;
        walked = walked || cow->m_bOnTheWay;
        return s_otherShed->m_aAnimals.contains(cow);
    });
    std::printf("[ HerdsThreads ] the cow arrived after %.0f game seconds\n", w().getGameTime() - setOut);
    ASSERT_TRUE(listed()) << "the cow died on the way";
    ASSERT_TRUE(arrived) << (cow->m_bOnTheWay ? "on the way" : "not set out");
    EXPECT_TRUE(walked) << "a worker led it over";
    EXPECT_EQ(cow->m_pHome, s_otherShed);
    EXPECT_FALSE(s_shed->m_aAnimals.contains(cow));
    EXPECT_TRUE(s_otherShed->m_aIncomingAnimals.isEmpty());
}

// A cow marked "Slaughter" in the shed's list is led out of the herd to the
// slaughterhouse, where it becomes beef and hides; the herd loses that cow
// and no other. A ewe marked at the same time stays in its flock, since the
// slaughterhouse's sheep box is off.
TEST_F(HerdsThreads, ACowMarkedInTheListBecomesBeefAndHidesAndAMarkedEweStays)
{
    ASSERT_TRUE(s_shed && s_sheepFarm && s_slaughterhouse);
    ASSERT_FALSE(s_slaughterhouse->m_aWorkers.isEmpty()) << stateOf(s_slaughterhouse);
    // Marks the first grown female of the herd's list that shows the box.
    const auto markInList = [](ent::animal_herd& herd) -> ent::livestock_animal* {
        auto* list = childOf<uiLivestockList>(showPanel(&herd));
        if (!list) return nullptr;
        for (int i = 0; i < list->itemCount(); ++i) {
            uiLivestockItem* row = list->item(i);
            const auto* c = dynamic_cast<const ent::cow*>(row->m_pAnimal);
            if (!row->m_pSlaughter || row->m_pAnimal->m_bMale || (c && c->m_bDraft) ||
                row->m_pAnimal->m_flAge < kYoungAge)
                continue;
            town().click(middleOf(row->m_pSlaughter));
            return row->m_pAnimal;
        }
        return nullptr;
    };
    const std::vector<ent::agent*> herdBefore(s_shed->m_aAnimals.begin(), s_shed->m_aAnimals.end());
    const float beef = s_slaughterhouse->getResourceAmount(res::BEEF, false, false);
    const float hides = s_slaughterhouse->getResourceAmount(res::COW_HIDES, false, false);
    const float beefMade = producedThisYear(res::BEEF);
    ent::livestock_animal* cow = markInList(*s_shed);
    ASSERT_NE(cow, nullptr) << "the list shows a cow to mark";
    EXPECT_TRUE(cow->m_bMarkedForSlaughter);
    ent::livestock_animal* ewe = markInList(*s_sheepFarm);
    ASSERT_NE(ewe, nullptr) << "the list shows a ewe to mark";
    EXPECT_TRUE(ewe->m_bMarkedForSlaughter);
    w().selectBuilding(nullptr);

    // The cow is deleted at the slaughterhouse: only its address is compared
    // from here on.
    bool led = false;
    const bool slaughtered = runUntil(kHerdMonth, [&] {
        for (const ent::citizen* c : s_slaughterhouse->m_aWorkers)
            led = led || (c->getTask() && c->getTask()->m_iType == ai::PLAN_SLAUGHTER_COW);
        return s_slaughterhouse->getResourceAmount(res::BEEF, false, false) > beef &&
               s_slaughterhouse->getResourceAmount(res::COW_HIDES, false, false) > hides;
    });
    printDay("HerdsThreads", "the marked cow is beef and hides");
    ASSERT_TRUE(slaughtered) << stateOf(s_slaughterhouse) << "; " << herdText(*s_shed);
    EXPECT_TRUE(led) << "a slaughterhouse worker led the cow in";
    EXPECT_GT(producedThisYear(res::BEEF), beefMade) << "the beef counts as made";
    EXPECT_FALSE(s_shed->m_aAnimals.contains(cow));
    for (ent::agent* a : herdBefore)
        if (a != cow) {
            EXPECT_TRUE(s_shed->m_aAnimals.contains(a)) << "only the marked cow left the herd";
        }
    EXPECT_TRUE(s_sheepFarm->m_aAnimals.contains(ewe)) << "no sheep is taken with the sheep box off";
}

// In November a worker lets each herd off its field and it comes home,
// where it stands and eats the hay its workers fetched in the summer. A
// shed that wants more than an armful sends a worker with a cart, when the
// hay makers hold more than an armful free: a dryer whose mower was often
// called away dries batches no bigger, and a shed topped up once the herd
// eats at home wants less. So one of the two sheds' workers, not each, must
// have taken a cart for their hay.
TEST_F(HerdsThreads, InNovemberTheHerdsComeHomeAndEatTheirHay)
{
    ASSERT_TRUE(s_pasture && s_sheepPasture);
    const auto home = [](const ent::animal_herd& h, const ent::building_grain_field& field) {
        return h.m_bHerdBroughtHome && field.m_aPastureAnimals.isEmpty();
    };
    const bool cameHome =
        runUntil(4 * kHerdMonth, [&] { return home(*s_shed, *s_pasture) && home(*s_sheepFarm, *s_sheepPasture); });
    printDay("HerdsThreads", "the herds are home");
    ASSERT_TRUE(cameHome) << herdText(*s_shed) << "; " << herdText(*s_sheepFarm);
    EXPECT_GE(s_shed->currentMonth(), ent::animal_herd::FIRST_HOMECOMING_MONTH);
    EXPECT_TRUE(s_cattleHayByCart || s_sheepHayByCart) << "a shed's hay came by cart";
    std::printf("[ HerdsThreads ] hay came by cart to the cowshed: %s, to the sheep farm: %s\n",
                s_cattleHayByCart ? "yes" : "no", s_sheepHayByCart ? "yes" : "no");

    // Fetches may come between the meals: eating is a stock that falls.
    const auto hay = [](const ent::animal_herd& h) { return h.getResourceAmount(res::HAY, false, false); };
    float cattleHay = hay(*s_shed), sheepHay = hay(*s_sheepFarm);
    bool cattleAte = false, sheepAte = false;
    const bool eating = runUntil(kHerdMonth / 10, [&] {
        cattleAte = cattleAte || hay(*s_shed) < cattleHay;
        sheepAte = sheepAte || hay(*s_sheepFarm) < sheepHay;
        cattleHay = hay(*s_shed);
        sheepHay = hay(*s_sheepFarm);
        return cattleAte && sheepAte;
    });
    ASSERT_TRUE(eating) << stocksText(*s_shed) << "; " << stocksText(*s_sheepFarm) << "; " << herdText(*s_shed);
    EXPECT_GE(s_shed->m_aAnimals.size(), kHerd - 1)
        << "the herd, less the cow led away and the cow slaughtered, with its calves";
}

TEST_F(HerdsThreads, TheTownWithItsHerdsSavesLoadsAndSavesAgainTheSame)
{
    ASSERT_NE(s_pasture, nullptr);
    const ::testing::AssertionResult same = savesLoadsAndSavesAgainTheSame("herds");
    forgetTheBuildingsOfTheSavedTown();
    ASSERT_TRUE(same);
}

// The loaded town's herd, home for the winter, is two over the limit the
// player slides down in the cowshed's panel: the slaughterhouse leads two
// cattle in by the herd's rules (never an ox, never a calf of weeks, the
// only bull kept for the cows) and they become beef and hides; the herd
// then stays at its limit, as no calves come out of season.
TEST_F(HerdsThreads, CattleOverTheLimitSlidDownInThePanelBecomeBeefAndHidesUntilTheHerdIsAtIt)
{
    // The loaded buildings are new objects: the herd's shed is the one with
    // the pasture.
    const auto loaded = [](const char* kind) {
        const std::vector<building*> all = town().buildingsOfKind(kind);
        return all.empty() ? nullptr : all[0];
    };
    s_dryer = dynamic_cast<ent::building_hay_dryer*>(loaded("building_hay_dryer"));
    s_slaughterhouse = dynamic_cast<ent::building_slaughterhouse*>(loaded("building_slaughterhouse"));
    s_shed = nullptr;
    for (building* b : town().buildingsOfKind("building_cowshed"))
        if (auto* s = dynamic_cast<building_cowshed*>(b); s && s->m_pPasture) s_shed = s;
    building_cowshed* shed = s_shed;
    ent::building_slaughterhouse* slaughterhouse = s_slaughterhouse;
    ASSERT_TRUE(shed && slaughterhouse);
    ASSERT_FALSE(slaughterhouse->m_aWorkers.isEmpty()) << stateOf(slaughterhouse);
    ASSERT_TRUE(slaughterhouse->m_bTakeCows);
    ASSERT_FALSE(ent::animal_herd::isGrazingMonth(shed->currentMonth())) << "no calf is born while the step runs";

    struct beastBefore {
        const ent::agent* m_pBeast;
        bool m_bOx;
        bool m_bMale;
        bool m_bNewborn;
    };
    std::vector<beastBefore> before;
    int bulls = 0, cows = 0;
    for (ent::agent* a : shed->m_aAnimals) {
        const auto* c = dynamic_cast<const ent::cow*>(a);
        ASSERT_NE(c, nullptr);
        before.push_back({a, c->m_bDraft, c->m_bMale, a->m_flAge < ent::animal_herd::CALF_AGE_SPARED});
        if (!c->m_bDraft) (c->m_bMale ? bulls : cows)++;
    }
    constexpr int surplus = 2;
    const int limit = static_cast<int>(before.size()) - surplus;
    ASSERT_GT(limit, 0) << herdText(*shed);
    // Enough cows that an only bull is spared at every visit (a bull calf
    // counts as a bull).
    ASSERT_GE(cows, 2 + surplus) << herdText(*shed);
    // A quarter step past the mark, so that the pixel the pointer lands on
    // rounds to the limit; the slider spans 0 to the herd's largest limit.
    const float span = static_cast<float>(shed->rules().m_iLimitMax);
    ASSERT_TRUE(town().slideInPanel(*shed, hud::tr("Livestock limit:"), (limit + 0.25f) / span));
    ASSERT_EQ(shed->m_iLivestockLimit, limit);

    const float beef = slaughterhouse->getResourceAmount(res::BEEF, false, false);
    const float hides = slaughterhouse->getResourceAmount(res::COW_HIDES, false, false);
    const auto slaughteringACow = [&] {
        for (const ent::citizen* c : slaughterhouse->m_aWorkers)
            if (c->getTask() && c->getTask()->m_iType == ai::PLAN_SLAUGHTER_COW) return true;
        return false;
    };
    // The cattle are deleted at the slaughterhouse: only their addresses are
    // compared.
    const bool settled = runUntil(kHerdMonth, [&] { return shed->m_aAnimals.size() <= limit && !slaughteringACow(); });
    printDay("HerdsThreads", "the herd is at its limit");
    ASSERT_TRUE(settled) << shed->m_aAnimals.size() << " for a limit of " << limit << "; " << stateOf(slaughterhouse)
                         << "; " << herdText(*shed);
    int taken = 0;
    for (const beastBefore& b : before) {
        if (shed->m_aAnimals.contains(const_cast<ent::agent*>(b.m_pBeast))) continue;
        ++taken;
        EXPECT_FALSE(b.m_bOx) << "an ox was taken";
        EXPECT_FALSE(b.m_bNewborn) << "a calf of weeks was taken";
        EXPECT_FALSE(!b.m_bOx && b.m_bMale && bulls == 1) << "the only bull was taken";
    }
    EXPECT_EQ(taken, surplus);
    EXPECT_GT(slaughterhouse->getResourceAmount(res::BEEF, false, false), beef);
    EXPECT_GT(slaughterhouse->getResourceAmount(res::COW_HIDES, false, false), hides);

    // At the limit the slaughterhouse's workers find nothing more to lead in.
    bool ledMore = false;
    runUntil(kHerdMonth / 6, [&] {
        ledMore = ledMore || slaughteringACow();
        return false;
    });
    EXPECT_FALSE(ledMore) << "a beast was led from a herd at its limit";
    EXPECT_EQ(shed->m_aAnimals.size(), limit);
}

} // namespace
