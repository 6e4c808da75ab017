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
// the same. The loaded town goes on: the player buys the second wagon's
// metal parts and has a wagon move them from the post to the carpentry in
// the move dialog, has the carpentry supplied by wagon, and makes the spare
// stallion a draft horse in the stable's list, with the gear its keepers
// fetch from a new warehouse, to pull a second wagon ordered at the shed.
// The other stallion and the mares have a foal. Last, a slaughterhouse put
// down after the warehouse takes a grown mare, marked "Slaughter" in the
// stable's list, for horse meat and hides.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/ui/ui_button.h"
#include "app/ui/ui_check_box.h"
#include "app/ui/ui_edit_box.h"
#include "app/ui/ui_text_link.h"
#include "app/window_procedure.h"
#include "buildings/farming/building_slaughterhouse.h"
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
#include "hud/ui_move_resource_options.h"
#include "hud/ui_resource_button.h"
#include "hud/ui_supply_options.h"
#include "hud/ui_vehicle_slot_buttons.h"
#include "platform/virtual_keys.h"
#include "platform/window_messages.h"
#include "tests/core/temp_folder.h"
#include "tests/support/manager_watch.h"
#include "tests/support/panel_hiring.h"
#include "tests/support/scenario_town.h"
#include "tests/support/town_run.h"
#include "tests/support/world_map_player.h"
#include "trade/deal.h"
#include "trade/ui_deal_dialog.h"
#include "trade/ui_world_map.h"
#include "world/economy_stats.h"
#include "world/map_view.h"
#include "world/occupied_space.h"
#include "world/vehicle_orders.h"

namespace {

using ent::building;
using ent::building_saltworks;
using ent::building_slaughterhouse;
using ent::building_stable;
using ent::building_wagon_shed;

constexpr int kStableLookEvery = 20;
constexpr int kStablePosts = 2;
constexpr int kThatchers = 4;
// The saltworks' wheel takes two draft horses; the third pulls a wagon.
constexpr int kWheelHorses = 2;
constexpr int kDraftHorsesBought = kWheelHorses + 1;
// A stable's countdown to a foal runs as fast as it keeps grown mares: five
// with a grown stallion have one about three months after they come. A
// bought horse may be under two years old, not yet grown: with two
// stallions one is grown all the sooner, and the other is spared later for
// the second wagon.
constexpr int kStallionsBought = 2;
constexpr int kMaresBought = 5;
// Younger than any horse a drover brings: born in the stable.
constexpr float kFoalAge = 1.0f;
constexpr int kSaltworksPosts = 2;
constexpr int kWoodcutters = 2;
// Fodder for the stable and the saltworks until the salt is boiled, with
// their first stock: the town grows none.
constexpr int kWheatBought = 1000;
// The two horses at the saltworks' wheel eat this much in two months.
constexpr const char* kWheelWheat = "100";
// A wagon is built with 30 metal parts, which the town does not forge yet.
constexpr int kMetalPartsBought = 30;
// A horse is made a draft horse from two years on, with four horseshoes and
// one tack from its stable's stock.
constexpr float kDraftHorseAge = 2.0f;
constexpr float kShoesPerDraftHorse = 4.0f;
constexpr float kTackPerDraftHorse = 1.0f;
// The warehouse's first gear: the stable's and the shed's stock of each.
constexpr float kHorseshoesStocked = 16.0f;
constexpr float kTackStocked = 4.0f;

class HorsesAndWagonsThreads : public scenarioSuite {
protected:
    static uiWorldMap& map() { return *dynamic_cast<uiWorldMap*>(world().m_pWorldMap); }
    static vec2 centreOf(const uiBox* b) { return b->m_vPosition + b->m_vSize * 0.5f; }
    static float offered(const worldMapTown& t, ent::resource::type kind) { return worldMapPlayer::offered(t, kind); }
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

    // A horse younger than any a drover brings: born in the stable.
    static const ent::horse* foalIn(const building_stable& stable)
    {
        for (const ent::agent* a : stable.m_aHorses)
            if (const auto* horse = dynamic_cast<const ent::horse*>(a); horse && horse->m_flAge < kFoalAge)
                return horse;
        return nullptr;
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

    // The stable's list as its panel shows it, turned by the wheel until the
    // row the finder picks lies whole inside it, as the player scrolls to a
    // row below the list's edge; that row, or null.
    static uiLivestockItem* rowInView(building& stable, uiLivestockItem* (*find)(uiHorseList&))
    {
        uiBox* panel = &town().showPanel(stable);
        for (int notch = 0; notch < 20; ++notch, panel = world().m_pBuildingProperties) {
            uiHorseList* list = horseListIn(panel);
            uiLivestockItem* row = list ? find(*list) : nullptr;
            if (!row || row->m_vPosition.y + row->m_vSize.y <= list->m_vPosition.y + list->m_vSize.y) return row;
            town().moveTo(centreOf(list));
            wndProc(nullptr, WM_MOUSEWHEEL, static_cast<uint64_t>(packWords(0, -WHEEL_DELTA)), 0);
            town().frame();
        }
        return nullptr;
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

    // In the slaughterhouse's panel, ticks "Horses" and clears the other
    // kinds' boxes by clicking those that differ; whether each reads so.
    static bool takeOnlyHorsesAsThePanelDoes()
    {
        uiBuildingProperties& panel = town().showPanel(*s_slaughterhouse);
        const std::pair<wstr, bool> wanted[] = {{hud::tr("Cows"), false},
                                                {hud::tr("Sheep", "plural@"), false},
                                                {hud::tr("Pigs"), false},
                                                {hud::tr("Horses"), true}};
        int set = 0;
        for (uiCheckBox* box : childrenOfKind<uiCheckBox>(panel))
            for (const auto& [caption, on] : wanted)
                if (box->m_sText == caption) {
                    if (box->isChecked() != on) town().click(centreOf(box));
                    set += box->isChecked() == on ? 1 : 0;
                }
        world().selectBuilding(nullptr);
        return set == 4;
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
            out += " " + std::to_string(horse->m_flAge).substr(0, 4);
            out += horse->m_pDestination ? " (sent) " : " ";
        }
        return out;
    }

    // What the building holds of the good, set aside for a taker or not.
    static float heldBy(const building& b, ent::resource::type type) { return b.getResourceAmount(type, true, false); }

    // What is reserved there for a taker or announced as coming.
    static float setAsideAt(const building& b, ent::resource::type type)
    {
        return b.getResourceAmount(type, true, true) - b.getResourceAmount(type, false, false);
    }

    static std::string narrowText(const wstr& text) { return wideToUtf8(text).c_str(); }

    template <class Widget>
    static std::vector<Widget*> childrenOfKind(uiBox& box)
    {
        std::vector<Widget*> found;
        for (uiBox* child : box.m_aChildren)
            if (auto* w = dynamic_cast<Widget*>(child)) found.push_back(w);
        return found;
    }

    // The player clicks the building's ground where the camera shows it.
    static void clickOnTheMap(const building& b)
    {
        const vec3 ground = middleOfGround(b);
        town().lookAt(ground);
        town().click(town().screenPointOf(ground));
    }

    // Sets the check boxes of these captions in the building's supply
    // options, opened with the panel's button, by clicking those that
    // differ; whether each now reads `on`.
    static bool setSupplyChecksAsThePanelDoes(building& b, const std::vector<const char*>& captions, bool on)
    {
        uiSupplyOptions* dialog = town().supplyOptionsOpenedOn(b);
        int set = 0;
        if (dialog)
            for (uiCheckBox* box : childrenOfKind<uiCheckBox>(*dialog))
                for (const char* caption : captions)
                    if (box->m_sText == hud::tr(caption)) {
                        if (box->isChecked() != on) town().click(centreOf(box));
                        set += box->isChecked() == on ? 1 : 0;
                    }
        world().selectBuilding(nullptr);
        return set == static_cast<int>(captions.size());
    }

    // The row of the move dialog that lists the good, counted among the
    // rows it lists; -1 for none.
    static int moveRowOf(const uiMoveResourceOptions& dialog, ent::resource::type type)
    {
        int row = 0;
        for (const ent::resource& r : dialog.m_aResources) {
            if (!uiMoveResourceOptions::listed(r.m_eType)) continue;
            if (r.m_eType == type) return row;
            ++row;
        }
        return -1;
    }

    // A wagon of the suite's shed is out with the good for the building.
    static bool aWagonCarriesTo(const building& to, ent::resource::type type)
    {
        for (int slot = 0; slot < building_wagon_shed::SLOTS; ++slot) {
            const ent::horse_wagon* w = s_shed->wagonAt(slot);
            if (w && w->m_pLinkBuilding == &to && w->getResourceAmount(type, true, false) > 0.0f) return true;
        }
        return false;
    }

    // Every wagon of the shed stands at home with nothing on it.
    static bool wagonsIdleAndEmpty()
    {
        for (int slot = 0; slot < building_wagon_shed::SLOTS; ++slot)
            if (const ent::horse_wagon* w = s_shed->wagonAt(slot);
                w && (w->m_eMode != ent::agent::MODE_IDLE || holdsAnything(*w)))
                return false;
        return true;
    }

    // A horse of that sex, not a draft horse nor sent away, old enough to
    // breed or to be made a draft horse.
    static bool isGrown(const ent::livestock_animal* a, bool male)
    {
        const auto* horse = dynamic_cast<const ent::horse*>(a);
        return horse && horse->m_bMale == male && !horse->m_bDraft && !horse->m_pDestination &&
               horse->m_flAge >= kDraftHorseAge;
    }

    // The first row of the stable's list with a grown mare.
    static uiLivestockItem* grownMareRow(uiHorseList& list)
    {
        for (int i = 0; i < list.itemCount(); ++i)
            if (isGrown(list.item(i)->m_pAnimal, false)) return list.item(i);
        return nullptr;
    }

    // The first row of a grown stallion the stable can spare, as another
    // grown one stays with the mares for the foals.
    static uiLivestockItem* spareStallionRow(uiHorseList& list)
    {
        uiLivestockItem* first = nullptr;
        for (int i = 0; i < list.itemCount(); ++i) {
            if (!isGrown(list.item(i)->m_pAnimal, true)) continue;
            if (first) return first;
            first = list.item(i);
        }
        return nullptr;
    }

    // The horse town sells metal parts: while its contact is open the
    // player buys a wagon's worth, and the wheat the town has again for the
    // herd, which the trader unloads at the post; a lapsed contact is opened
    // again with a messenger first.
    static void buyMetalPartsFromTheHorseTown()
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
        ASSERT_TRUE(dealt) << "the deal dialog did not take the metal parts";
        // The town sells no more wheat than it has grown again since the
        // last deal: the player takes all of it for the herd.
        const int wheat = static_cast<int>(offered(map().m_aTowns[s_horseTown], ent::resource::WHEAT));
        const bool fed = wheat < 1 || player.makeDeal(s_horseTown, ent::resource::WHEAT, true, {wheat});
        if (map().m_bVisible) world().toggleWorldMap();
        ASSERT_TRUE(fed) << "the deal dialog did not take " << wheat << " wheat";
        std::printf("[ HorsesAndWagons ] %d wheat bought with the metal parts\n", wheat);
        printDay("HorsesAndWagons", "metal parts bought");
    }

    // The warehouse for the second draft horse's gear: the town has let its
    // builders go for the posts that wanted men, so the player opens a
    // builder's post and frees a man for it while the site waits. The one
    // supply step of the gear follows: the town makes neither horseshoes nor
    // tack, so its first ones lie in the warehouse as soon as it stands, for
    // the stable's keepers to fetch. Whether it is stocked.
    static bool raiseAndStockTheWarehouse()
    {
        if (s_warehouseStocked || !s_warehouse) return s_warehouseStocked;
        if (s_warehouse->m_eState != building::ACTIVE) {
            for (building* department : town().buildingsOfKind("building_construction_department")) {
                if (department->m_aWorkers.isEmpty() && department->m_iWantedWorkers == 0)
                    openPostsAsThePanelDoes(*department, 1);
                freeAManFor(*department);
            }
            return false;
        }
        s_warehouse->addResource(ent::resource::HORSESHOE, kHorseshoesStocked);
        s_warehouse->addResource(ent::resource::HORSE_TACK, kTackStocked);
        s_warehouseStocked = true;
        printDay("HorsesAndWagons", "the warehouse stands with horseshoes and tack");
        return true;
    }

    // The loaded town's buildings of the suite, found again by kind;
    // whether each is there once.
    static bool findTheTownAgain()
    {
        const auto one = [](const char* kind) {
            const std::vector<building*> found = town().buildingsOfKind(kind);
            return found.size() == 1 ? found[0] : nullptr;
        };
        s_stable = dynamic_cast<building_stable*>(one("building_stable"));
        s_shed = dynamic_cast<building_wagon_shed*>(one("building_wagon_shed"));
        s_carpentry = one("building_carpenter");
        s_post = one("building_trading_post");
        return s_stable && s_shed && s_carpentry && s_post;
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
    static inline building* s_warehouse = nullptr;
    static inline building_slaughterhouse* s_slaughterhouse = nullptr;
    static inline bool s_warehouseStocked = false;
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
    // The town's wheat is what one trading town sells a year: the player
    // keeps the wheel's stock of it to a few months' worth in the
    // saltworks' supply table, so that the stable's herd gets the rest.
    EXPECT_TRUE(town().typeSupplyStockAsThePanelDoes(*s_saltworks, ent::resource::WHEAT, kWheelWheat))
        << "the saltworks' supply table took no wheat stock";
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
    managerWatch manager(town());
    const bool managed = town().runUntil(
        scenarioTown::GAME_YEAR / 2, kStableLookEvery, [] {},
        [&] {
            if (!opened && post->m_eState == building::ACTIVE) {
                opened = openManagerPostAsThePanelDoes(*post) && openPostsAsThePanelDoes(*post, 1) == 1;
                printDay("HorsesAndWagons", "the trading post stands");
            }
            return opened && manager.managed(*post, "HorsesAndWagons") && !post->m_aWorkers.isEmpty();
        });
    ASSERT_TRUE(managed) << stateOf(post) << (opened ? ", manager's and carrier's posts open" : "")
                         << "; educated grown-ups " << town().educatedAdults(false) << ", of them without work "
                         << town().educatedAdults(true);
    printDay("HorsesAndWagons", "the trading post is staffed");
    s_post = post;
    world().toggleWorldMap();
    ASSERT_TRUE(map().m_bVisible);
    // The saltworks' wheel wants draft horses: the town that sells them too.
    s_horseTown = -1;
    for (const worldMapTown& t : map().m_aTowns)
        if (!t.m_bOurTown && !t.m_bRiver && t.m_iContactState == CONTACT_NONE &&
            offered(t, ent::resource::HORSE) >= kStallionsBought &&
            offered(t, ent::resource::HORSE_FEMALE) >= kMaresBought &&
            offered(t, ent::resource::DRAFT_HORSE) >= kDraftHorsesBought)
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
// player buys two stallions, five mares and three draft horses; the drover brings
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
    // The dialog's rows: stallions, mares, draft horses.
    const int wanted[] = {kStallionsBought, kMaresBought, kDraftHorsesBought};
    for (int row = 0; row < uiDealDialog::MAX_ROWS; ++row) {
        ASSERT_NE(dialog.amountEdit(row), nullptr);
        town().click(centreOf(dialog.amountEdit(row)));
        wndProc(nullptr, WM_KEYDOWN, VK_END, 0);
        for (int i = 0; i < 4; ++i) wndProc(nullptr, WM_KEYDOWN, VK_BACK, 0);
        for (const char c : std::to_string(wanted[row])) wndProc(nullptr, WM_CHAR, static_cast<uint64_t>(c), 0);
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
TEST_F(HorsesAndWagonsThreads, ThePlayerBuysAWagonsMetalPartsFromTheHorseTown) { buyMetalPartsFromTheHorseTown(); }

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
        uiLivestockItem* row = rowInView(*s_stable, draftHorseRow);
        ASSERT_NE(row, nullptr) << "no draft horse left in the list: " << herdOf(*s_stable);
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
    // A new saltworks holds no brine and only its wheel pumps any, so brine
    // in the collector shows the horses turned it, even when the turning fell
    // between two looks: a turner who comes to the wheel at his shift's end
    // pumps the shift's brine at once, maybe before this step began.
    bool turned = s_saltworks->m_flBrine > 0.0f;
    const bool salted = town().runUntil(
        scenarioTown::GAME_MONTH * 2, kStableLookEvery,
        [&] { turned = turned || s_saltworks->m_bTurning || s_saltworks->m_flBrine > 0.0f; },
        [] { return producedThisYear(ent::resource::SALT) > 0.0f; });
    // Salt is boiled only from pumped brine.
    EXPECT_TRUE(turned || salted) << "the horses never turned the wheel";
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
    std::vector<uiWagonButton*> buttons = wagonButtonsIn(town().showPanel(*s_shed));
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
    EXPECT_EQ(wagonButtonsIn(town().showPanel(*s_shed))[0]->harnessed(), 1) << "the shed's button shows the horse";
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

// After the load the suite's buildings are found again by kind; the horse
// town keeps its place on the map.
TEST_F(HorsesAndWagonsThreads, ThePlayerMovesTheSecondWagonsPartsByWagonFromThePostToTheCarpentry)
{
    ASSERT_TRUE(findTheTownAgain());
    ASSERT_NE(s_shed->wagonAt(0), nullptr);
    // The warehouse the second draft horse's gear will come from is put
    // down now, so that the builders raise it meanwhile.
    s_warehouse = town().placeFromBuildBar("building_warehouse");
    ASSERT_NE(s_warehouse, nullptr) << "no valid place for a warehouse: " << town().ghostProblems();
    // The slaughterhouse is wanted only once the stable has a horse to
    // spare: it waits behind the warehouse for the builder.
    s_slaughterhouse = dynamic_cast<building_slaughterhouse*>(town().placeFromBuildBar("building_slaughterhouse"));
    ASSERT_NE(s_slaughterhouse, nullptr) << "no valid place for a slaughterhouse: " << town().ghostProblems();
    // The carpentry's men would fetch the parts themselves: the player
    // leaves its supply to the wagons.
    ASSERT_TRUE(setSupplyChecksAsThePanelDoes(*s_carpentry, {"Worker by hands", "Worker by cart"}, false));
    EXPECT_FALSE(s_carpentry->m_bWorkerByHands || s_carpentry->m_bWorkerByCart);
    const float postBefore = heldBy(*s_post, ent::resource::METAL_PARTS);
    buyMetalPartsFromTheHorseTown();
    const bool landed = town().runUntil(
        scenarioTown::GAME_YEAR / 4, kStableLookEvery, [] { raiseAndStockTheWarehouse(); },
        [&] { return heldBy(*s_post, ent::resource::METAL_PARTS) >= postBefore + kMetalPartsBought; });
    ASSERT_TRUE(landed) << "the post holds " << heldBy(*s_post, ent::resource::METAL_PARTS) << " metal parts; "
                        << stateOf(s_post);
    printDay("HorsesAndWagons", "the second wagon's metal parts lie at the post");

    const float post0 = heldBy(*s_post, ent::resource::METAL_PARTS);
    const float carpentry0 = heldBy(*s_carpentry, ent::resource::METAL_PARTS);
    uiBuildingProperties& panel = town().showPanel(*s_post);
    uiBox* byWagon = panel.childWithTooltip(hud::tr("Move resources by wagon"));
    ASSERT_NE(byWagon, nullptr) << "the post's panel offers no move by wagon";
    town().click(centreOf(byWagon));
    auto* dialog = dynamic_cast<uiMoveResourceOptions*>(panel.m_pOptionDialog);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->failure().isEmpty()) << "the dialog says: " << narrowText(dialog->failure());
    const int row = moveRowOf(*dialog, ent::resource::METAL_PARTS);
    ASSERT_GE(row, 0) << "the dialog lists no metal parts";
    // The amount link copies what is free to move; the row's arrow hands it
    // to destination picking.
    town().click(centreOf(childrenOfKind<uiTextLink>(*dialog)[row]));
    town().click(centreOf(childrenOfKind<uiButton40>(*dialog)[row]));
    ASSERT_EQ(world().m_pDestinationSource, s_post) << "the arrow armed no destination pick";
    const float moved = world().m_flMoveAmount;
    EXPECT_NEAR(moved, post0, 0.5f) << "the link copied the post's free parts";
    clickOnTheMap(*s_carpentry);
    EXPECT_EQ(world().m_pDestinationSource, nullptr) << "the click on the carpentry ended the pick";
    world().selectBuilding(nullptr);
    ASSERT_EQ(world().m_aMoveRequests.size(), 1);
    EXPECT_EQ(world().m_aMoveRequests[0].m_iVehicle, moveRequest::BY_WAGON);
    EXPECT_EQ(world().m_aMoveRequests[0].m_pDestination, s_carpentry);
    EXPECT_NEAR(setAsideAt(*s_carpentry, ent::resource::METAL_PARTS), moved, 0.01f) << "announced at the carpentry";

    bool byAWagon = false;
    const bool carried = town().runUntil(
        scenarioTown::GAME_MONTH, kStableLookEvery,
        [&] {
            byAWagon = byAWagon || aWagonCarriesTo(*s_carpentry, ent::resource::METAL_PARTS);
            raiseAndStockTheWarehouse();
        },
        [&] {
            return world().m_aMoveRequests.isEmpty() && wagonsIdleAndEmpty() &&
                   heldBy(*s_carpentry, ent::resource::METAL_PARTS) >= carpentry0 + moved - 0.01f;
        });
    ASSERT_TRUE(carried) << world().m_aMoveRequests.size() << " moves left; the carpentry holds "
                         << heldBy(*s_carpentry, ent::resource::METAL_PARTS) << " metal parts; " << stateOf(s_shed)
                         << "; " << stateOf(s_warehouse);
    printDay("HorsesAndWagons", "the wagon carried the parts to the carpentry");
    EXPECT_TRUE(byAWagon) << "a wagon carried the parts";
    EXPECT_NEAR(post0 - heldBy(*s_post, ent::resource::METAL_PARTS), moved, 0.01f) << "the post lost the move";
    EXPECT_NEAR(heldBy(*s_carpentry, ent::resource::METAL_PARTS) - carpentry0, moved, 0.01f)
        << "the carpentry gained what the post lost";
    EXPECT_NEAR(setAsideAt(*s_post, ent::resource::METAL_PARTS), 0.0f, 0.01f) << "reserved at the post";
    EXPECT_NEAR(setAsideAt(*s_carpentry, ent::resource::METAL_PARTS), 0.0f, 0.01f) << "announced at the carpentry";
}

// The carpentry may hold all the wood it keeps by now: the player raises
// its wood stock in the supply options' table and ticks "By wagon" there.
// The driver's daily work brings the missing wood a wagon load at a time.
TEST_F(HorsesAndWagonsThreads, TheCarpentrySuppliedByWagonGetsItsWoodFromTheDrivers)
{
    ASSERT_TRUE(s_carpentry && s_shed);
    ASSERT_EQ(s_carpentry->m_aSupplyRequests[0].m_eType, ent::resource::WOOD);
    const float kept = s_carpentry->m_aSupplyRequests[0].m_flAmount;
    ASSERT_TRUE(town().typeSupplyStockAsThePanelDoes(*s_carpentry, ent::resource::WOOD, "4000"));
    EXPECT_FLOAT_EQ(s_carpentry->m_aSupplyRequests[0].m_flAmount, 4000.0f) << "kept " << kept << " before";
    ASSERT_TRUE(setSupplyChecksAsThePanelDoes(*s_carpentry, {"By wagon"}, true));
    EXPECT_TRUE(s_carpentry->m_bByWagon);
    const ent::horse_wagon* wagon = s_shed->wagonAt(0);
    ASSERT_NE(wagon, nullptr);
    float load = 0.0f;
    float woodAtLoad = 0.0f;
    const bool delivered = town().runUntil(
        scenarioTown::GAME_MONTH, kStableLookEvery,
        [&] {
            raiseAndStockTheWarehouse();
            if (load == 0.0f && aWagonCarriesTo(*s_carpentry, ent::resource::WOOD)) {
                load = carriedBy(*wagon);
                woodAtLoad = heldBy(*s_carpentry, ent::resource::WOOD);
            }
        },
        [&] { return load > 0.0f && wagonsIdleAndEmpty(); });
    ASSERT_TRUE(delivered) << "the wagon's load " << load << "; " << stateOf(s_shed) << "; the wagon's mode "
                           << wagon->m_eMode << ", ready " << (s_shed->findReadyWagon() != nullptr)
                           << "; the carpentry full " << s_carpentry->isStorageFull() << ", wood "
                           << heldBy(*s_carpentry, ent::resource::WOOD) << ", wants "
                           << s_carpentry->chooseResourceForCart(s_shed->m_flMinWagonFullness, true).m_eType;
    printDay("HorsesAndWagons", "the wagon brought the carpentry's wood");
    EXPECT_GE(heldBy(*s_carpentry, ent::resource::WOOD), woodAtLoad + load - 0.01f)
        << "the carpentry took the wagon's load";
    EXPECT_NEAR(setAsideAt(*s_carpentry, ent::resource::WOOD), 0.0f, 0.01f) << "announced at the carpentry";
}

// Once the warehouse stands (it may have stood since the parts were moved),
// the town's first horseshoes and tack lie in it. The stable's keepers fetch
// them; the player makes the spare stallion a draft horse in the stable's
// list and orders a second wagon with the shed's second button, which the
// carpentry builds with the parts the wagon brought and the horse pulls.
TEST_F(HorsesAndWagonsThreads, ASecondDraftHorseMadeInTheListPullsASecondWagon)
{
    ASSERT_TRUE(s_stable && s_shed && s_carpentry && s_warehouse);
    // The one builder left raises the house first, and the wagon steps
    // before may end early: the warehouse is given a season.
    const bool stocked = town().runUntil(
        scenarioTown::GAME_YEAR / 4, kStableLookEvery, [] {}, [] { return raiseAndStockTheWarehouse(); });
    ASSERT_TRUE(stocked) << stateOf(s_warehouse) << "; idle men " << idleMen() << "; men at " << menAtWork();
    const bool geared = town().runUntil(
        scenarioTown::GAME_MONTH, kStableLookEvery, [] {},
        [] {
            return heldBy(*s_stable, ent::resource::HORSESHOE) >= kShoesPerDraftHorse &&
                   heldBy(*s_stable, ent::resource::HORSE_TACK) >= kTackPerDraftHorse;
        });
    ASSERT_TRUE(geared) << "the stable holds " << heldBy(*s_stable, ent::resource::HORSESHOE) << " horseshoes, "
                        << heldBy(*s_stable, ent::resource::HORSE_TACK) << " tack; " << stateOf(s_stable);
    printDay("HorsesAndWagons", "the stable's keepers fetched horseshoes and tack");

    uiLivestockItem* row = rowInView(*s_stable, spareStallionRow);
    ASSERT_NE(row, nullptr) << "no stallion to spare for a draft horse: " << herdOf(*s_stable);
    ASSERT_NE(row->m_pAction, nullptr) << "the row offers no draft button";
    const auto* horse = dynamic_cast<const ent::horse*>(row->m_pAnimal);
    ASSERT_NE(horse, nullptr);
    town().click(centreOf(row->m_pAction));
    EXPECT_TRUE(horse->m_bDraft) << "the list's button made no draft horse";
    EXPECT_EQ(draftHorsesIn(*s_stable), 1) << herdOf(*s_stable);

    std::vector<uiWagonButton*> buttons = wagonButtonsIn(town().showPanel(*s_shed));
    ASSERT_EQ(buttons.size(), static_cast<size_t>(building_wagon_shed::SLOTS));
    town().click(centreOf(buttons[1]));
    world().selectBuilding(nullptr);
    ASSERT_NE(s_shed->m_aVehicleSlots[1].m_pOrder, nullptr) << "the click ordered no second wagon";
    const bool brought = town().runUntil(
        scenarioTown::GAME_YEAR / 4, kStableLookEvery, [] {},
        [] {
            return s_shed->wagonAt(1) && !s_shed->m_aVehicleSlots[1].m_pOrder &&
                   !s_shed->m_aVehicleSlots[1].m_bAwaitingVehicle;
        });
    ASSERT_TRUE(brought) << stateOf(s_carpentry) << "; carpentry holds wood "
                         << heldBy(*s_carpentry, ent::resource::WOOD) << ", metal parts "
                         << heldBy(*s_carpentry, ent::resource::METAL_PARTS) << "; the order's progress "
                         << (s_shed->m_aVehicleSlots[1].m_pOrder ? s_shed->m_aVehicleSlots[1].m_pOrder->m_flProgress
                                                                 : -1.0f)
                         << "; " << herdOf(*s_stable);
    printDay("HorsesAndWagons", "the second wagon stands harnessed in the shed");
    EXPECT_EQ(draftHorsesIn(*s_stable), 0) << "the draft horse went into the harness: " << herdOf(*s_stable);
    EXPECT_EQ(s_shed->wagonAt(1)->countHarnessedAnimals(), 1);
    EXPECT_EQ(s_shed->harnessedHorses(), 2);
    EXPECT_EQ(s_shed->wagonAt(0)->countHarnessedAnimals(), 1) << "the first wagon kept its horse";
}

// The stallion the player kept and the bought mares have a foal in the
// stable: it stands in the stable's list, at home there.
TEST_F(HorsesAndWagonsThreads, TheStallionAndTheMaresHaveAFoalInTheStable)
{
    ASSERT_NE(s_stable, nullptr);
    const bool foaled = town().runUntil(
        scenarioTown::GAME_YEAR / 3, kStableLookEvery, [] {}, [] { return foalIn(*s_stable) != nullptr; });
    ASSERT_TRUE(foaled) << "breeding countdown " << s_stable->m_flBreedingCountdown << "; " << herdOf(*s_stable) << "; "
                        << wheatAndWaterOf(*s_stable);
    printDay("HorsesAndWagons", "a foal is born in the stable");
    const ent::horse* foal = foalIn(*s_stable);
    EXPECT_EQ(foal->m_pHome, s_stable);
    EXPECT_FALSE(foal->m_bDraft);
    EXPECT_GT(s_stable->m_flBreedingCountdown, 0.5f) << "the countdown started again after the birth";
    uiHorseList* list = horseListIn(&town().showPanel(*s_stable));
    ASSERT_NE(list, nullptr);
    bool listed = false;
    for (int i = 0; i < list->itemCount(); ++i) listed = listed || list->item(i)->m_pAnimal == foal;
    world().selectBuilding(nullptr);
    EXPECT_TRUE(listed) << "the foal has a row in the stable's list";
}

// The player thins the herd. He opens the slaughterhouse's post, leaves
// only its "Horses" box ticked and marks a grown mare "Slaughter" in the
// stable's list; a slaughterer leads her over, and she becomes horse meat
// and hides, as much of each as a horse of her age gives.
TEST_F(HorsesAndWagonsThreads, AMareMarkedForSlaughterBecomesHorseMeatAndHides)
{
    ASSERT_TRUE(s_stable && s_slaughterhouse);
    const bool raised = town().runUntil(
        scenarioTown::GAME_MONTH, kStableLookEvery, [] {},
        [] { return s_slaughterhouse->m_eState == building::ACTIVE; });
    ASSERT_TRUE(raised) << stateOf(s_slaughterhouse);
    ASSERT_EQ(openPostsAsThePanelDoes(*s_slaughterhouse, 1), 1) << "the slaughterhouse's panel opened no post";
    ASSERT_TRUE(takeOnlyHorsesAsThePanelDoes());
    EXPECT_TRUE(s_slaughterhouse->m_bTakeHorses);
    EXPECT_FALSE(s_slaughterhouse->m_bTakeCows || s_slaughterhouse->m_bTakeSheep || s_slaughterhouse->m_bTakePigs);

    uiLivestockItem* row = rowInView(*s_stable, grownMareRow);
    ASSERT_NE(row, nullptr) << "no grown mare in the list: " << herdOf(*s_stable);
    ASSERT_NE(row->m_pSlaughter, nullptr) << "the row offers no slaughter box";
    const int kept = s_stable->m_aHorses.size();
    const ent::livestock_animal* horse = row->m_pAnimal;
    town().click(centreOf(row->m_pSlaughter));
    world().selectBuilding(nullptr);
    EXPECT_TRUE(horse->m_bMarkedForSlaughter) << "the list's box marked the horse";

    const float age = horse->m_flAge;
    const float meat0 = heldBy(*s_slaughterhouse, ent::resource::HORSE_MEAT);
    const float hides0 = heldBy(*s_slaughterhouse, ent::resource::COW_HIDES);
    const bool slaughtered = town().runUntil(
        scenarioTown::GAME_MONTH, kStableLookEvery, [] { freeAManFor(*s_slaughterhouse); },
        [&] {
            return heldBy(*s_slaughterhouse, ent::resource::HORSE_MEAT) > meat0 &&
                   heldBy(*s_slaughterhouse, ent::resource::COW_HIDES) > hides0;
        });
    ASSERT_TRUE(slaughtered) << stateOf(s_slaughterhouse) << "; " << herdOf(*s_stable) << "; idle men " << idleMen()
                             << "; men at " << menAtWork();
    printDay("HorsesAndWagons", "the horse became horse meat and hides");
    const float yield = std::min(100.0f, 100.0f * age);
    EXPECT_NEAR(heldBy(*s_slaughterhouse, ent::resource::HORSE_MEAT) - meat0, yield, 1.0f);
    EXPECT_NEAR(heldBy(*s_slaughterhouse, ent::resource::COW_HIDES) - hides0, yield, 1.0f);
    EXPECT_EQ(s_stable->m_aHorses.size(), kept - 1) << herdOf(*s_stable);
    for (const ent::agent* a : s_stable->m_aHorses) EXPECT_NE(a, horse) << "the mare left the stable's list";
}

} // namespace
