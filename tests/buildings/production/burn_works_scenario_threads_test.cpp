// The works that burn, in a town started as a player starts it: a charcoal
// pile and a lime kiln chosen on the build bar, a brickworks and a sand pit
// whose ghosts are started by name (the bar does not offer them), a clay pit,
// a forestry for the firewood, a warehouse that stores the quicklime and a
// trading post for the tannery's salt. The camp's builders raise them, the
// panels open the posts, the town's laborers and its carts bring the
// inputs, and the works burn on the game clock. The only goods handed to the town are named below: the limestone and
// stone of a mining camp that cannot mine yet, and hides for the tannery and wheat for the distillery, which only
// farms, pastures and traders bring. A tannery chosen on the build bar and a distillery started by name join the works,
// and the player buys salt from a land town on the world map (only traders and a saltworks turned by horses bring
// salt). Then a smithy, a limeworks, a weaver and a tailor are chosen on the bar and a brewery, a dairy and a pottery
// started by name; the builders the player lets go staff the posts only men take. The smithy forges the camp's iron
// with the pile's charcoal and the limeworks slakes the kiln's quicklime with well water. The player raises the
// forestry's bark limit and sizes the tannery's batch down; the tannery's man gathers the hides, the forestry's bark,
// the limeworks' lime, the traders' salt and well water, and the batch tans. The weaver weaves hemp that traders would
// bring (laid in the warehouse), the tailor sews its textile into clothes, and the distillery mashes. The town with
// them is saved, loaded and saved again, and in the loaded town the player puts down the wind and water mills. The town
// has no houses: its families leave in the winter, so the run stays within the first summer. A batch tans for six
// months, longer than this town lives: its leather is not awaited here.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/ui/ui_button.h"
#include "app/ui/ui_edit_box.h"
#include "app/ui/ui_main_frame.h"
#include "app/ui/ui_radio.h"
#include "app/ui/ui_scrollable_box.h"
#include "app/ui/ui_static.h"
#include "app/window_procedure.h"
#include "buildings/building.h"
#include "buildings/logistics/building_warehouse.h"
#include "buildings/production/building_brickworks.h"
#include "buildings/production/building_charcoal_pile.h"
#include "buildings/production/building_distillery.h"
#include "buildings/production/building_fulling_mill.h"
#include "buildings/production/building_lime_kiln.h"
#include "buildings/production/building_limeworks.h"
#include "buildings/production/building_smeltery.h"
#include "buildings/production/building_smithy.h"
#include "buildings/production/building_tailor.h"
#include "buildings/production/building_tannery.h"
#include "buildings/production/building_watermill.h"
#include "buildings/production/building_weaver.h"
#include "buildings/production/building_windmill.h"
#include "core/archive.h"
#include "core/globals.h"
#include "core/utf.h"
#include "ent/citizen.h"
#include "ent/task.h"
#include "hud/hud_drawing.h"
#include "hud/ui_building_properties.h"
#include "hud/ui_resource_button.h"
#include "hud/ui_resource_select.h"
#include "hud/ui_supply_options.h"
#include "platform/window_messages.h"
#include "tests/core/temp_folder.h"
#include "tests/support/hud_rig.h"
#include "tests/support/panel_hiring.h"
#include "tests/support/scenario_plans.h"
#include "tests/support/scenario_town.h"
#include "tests/support/traded_goods.h"
#include "tests/support/world_map_player.h"
#include "world/camp.h"
#include "world/map_view.h"

namespace {

using ent::building;
using ent::resource;

constexpr int kBurnLookEvery = 20;
constexpr double kBurnMonth = scenarioTown::GAME_MONTH;
// What the warehouse keeps of the kiln's quicklime.
constexpr int kQuicklimeTarget = 5000;
// The camp's men are its builders, its mayor and three more: a pair of
// woodcutters fells the forestry's trees and one man works the brickworks,
// whose posts are men's. A second post there would lure a woodcutter away
// and leave the forestry without its pair.
constexpr int kWoodcutters = 2;
constexpr int kBrickmakers = 1;
// The limestone of one of the kiln's layers.
constexpr float kLimestoneInStore = 5000.0f;
// What the mining camp would keep in store a month of its stone.
constexpr float kStoneInStore = 600.0f;
// A batch of the tannery's and of the distillery's, as their sliders start.
constexpr float kHidesInStore = 500.0f;
constexpr float kWheatInStore = 500.0f;
// What a trader would sell of hemp: ten of the weaver's steps.
constexpr float kHempInStore = 500.0f;
// The tannery's batch the player sizes on its slider, 20 of the slider's
// 500 hides: its bark is less than a peeled log, its lime less than one of
// the limeworks' steps, and the water a few trips from the well.
constexpr float kTanneryBatchOnTheSlider = 0.04f;
constexpr float kTanneryBatch = 20.0f;
constexpr int kTannerySaltBought = 50;
// The forestry's bark limit, raised to a quarter of its slider: enough for
// the batch, while most logs still become firewood.
constexpr float kBarkLimitOnTheSlider = 0.25f;

// A trip of a citizen's current plan: what it takes where and puts where.
struct trip {
    const ent::base* m_pFrom = nullptr;
    const ent::base* m_pTo = nullptr;
    bool m_bByCart = false;
    bool m_bDrawsWater = false;
};

bool drawsWaterAt(const ai::task& plan, const ent::base* well)
{
    for (const ai::action* step : plan.m_aActions)
        if (step && step->_pEnt == well && step->m_iKind == ai::action::DRAW_WATER) return true;
    return false;
}

// What the town showed while it ran, gathered as it happened.
struct burnWorksSeen {
    bool firewoodByHand = false, firewoodByCart = false;
    bool clayFromThePit = false, clayToTheBrickworks = false, clayByCart = false;
    bool limestoneFromTheStore = false;
    bool sandToTheBrickworks = false, wellWaterToTheBrickworks = false;
    bool charcoalToTheKiln = false, charcoalToTheBrickworks = false;
    bool limestoneToTheKiln = false, quicklimeFetched = false;
    int pilePhases = 0, kilnPhases = 0, batchStates = 0;
    bool charcoalToTheSmithy = false;
    bool quicklimeToTheLimeworks = false, wellWaterToTheLimeworks = false;
    bool hempToTheWeaver = false, textileToTheTailor = false;
    // A worker of a workshop fetching its input with a cart.
    bool workshopInputByCart = false;
    bool hidesToTheTannery = false, barkToTheTannery = false, limeToTheTannery = false;
    bool saltToTheTannery = false, wellWaterToTheTannery = false;
};

// The town of the burn works, started once for the suite: every test plays
// the next part of the same game.
class BurnWorksScenarioThreads : public scenarioSuite {
protected:
    static bool runUntil(double most, const std::function<bool()>& done)
    {
        return town().runUntil(most, kBurnLookEvery, look, done);
    }

    static void printDay(const char* what) { scenarioSuite::printDay("burn works", what); }

    // The one step that hands the town goods: the stone mining camp's
    // workers need mining carts, and a mining cart takes metal parts that no
    // building of the town makes before a smithy stands. The town store is
    // kept at a layer's worth of the limestone those carts would bring, and
    // at the stone the kiln's walls take.
    static void supplyWhatTheMiningCampWouldBring()
    {
        town().topUpTownStore(resource::LIMESTONE, kLimestoneInStore);
        town().topUpTownStore(resource::STONE, kStoneInStore);
    }

    static void look()
    {
        supplyWhatTheMiningCampWouldBring();
        burnWorksSeen& seen = s_seen;
        if (s_pile) seen.pilePhases |= 1 << s_pile->m_iPhase;
        if (s_kiln) seen.kilnPhases |= 1 << s_kiln->m_ePhase;
        if (s_brickworks)
            for (const ent::batch& b : s_brickworks->m_aBatches) seen.batchStates |= 1 << b.m_eState;
        for (ent::base* e : world().m_aCitizens) {
            auto* c = dynamic_cast<ent::citizen*>(e);
            if (!c || !c->m_pTask) continue;
            const ai::task& plan = *c->m_pTask;
            const bool cart = c->getCart() != nullptr;
            if (planTakesAt(plan, s_forestry, resource::FIREWOOD) && planPutsAt(plan, s_pile, resource::FIREWOOD))
                (cart ? seen.firewoodByCart : seen.firewoodByHand) = true;
            if (planTakesAt(plan, s_clayPit, resource::CLAY)) seen.clayFromThePit = true;
            if (planTakesAt(plan, s_clayPit, resource::CLAY) && planPutsAt(plan, s_brickworks, resource::CLAY))
                seen.clayToTheBrickworks = true;
            if (planTakesAt(plan, s_clayPit, resource::CLAY) && cart) seen.clayByCart = true;
            if (planTakesAt(plan, town().townStore(), resource::LIMESTONE)) seen.limestoneFromTheStore = true;
            if (planTakesAt(plan, s_sandPit, resource::SAND) && planPutsAt(plan, s_brickworks, resource::SAND))
                seen.sandToTheBrickworks = true;
            for (building* well : town().buildingsOfKind("building_well"))
                if (drawsWaterAt(plan, well) && planPutsAt(plan, s_brickworks, resource::WATER))
                    seen.wellWaterToTheBrickworks = true;
            if (planTakesAt(plan, s_pile, resource::CHARCOAL)) {
                seen.charcoalToTheKiln |= planPutsAt(plan, s_kiln, resource::CHARCOAL);
                seen.charcoalToTheBrickworks |= planPutsAt(plan, s_brickworks, resource::CHARCOAL);
            }
            if (planPutsAt(plan, s_kiln, resource::LIMESTONE)) seen.limestoneToTheKiln = true;
            if (planTakesAt(plan, s_kiln, resource::QUICKLIME) && planPutsAt(plan, s_warehouse, resource::QUICKLIME))
                seen.quicklimeFetched = true;
            lookAtTheWorkshops(*c, plan, seen);
            lookAtTheTannery(plan, seen);
        }
    }

    // A trip is seen once it carries its load: the steps it has done are
    // gone from its plan, the step that puts the load down stays.
    static void lookAtTheTannery(const ai::task& plan, burnWorksSeen& seen)
    {
        if (!s_tannery) return;
        seen.hidesToTheTannery |= planPutsAt(plan, s_tannery, resource::COW_HIDES);
        seen.barkToTheTannery |= planPutsAt(plan, s_tannery, resource::BARK);
        seen.limeToTheTannery |= planPutsAt(plan, s_tannery, resource::LIME);
        seen.saltToTheTannery |= planPutsAt(plan, s_tannery, resource::SALT);
        for (building* well : town().buildingsOfKind("building_well"))
            if (drawsWaterAt(plan, well) && planPutsAt(plan, s_tannery, resource::WATER))
                seen.wellWaterToTheTannery = true;
    }

    static void lookAtTheWorkshops(ent::citizen& c, const ai::task& plan, burnWorksSeen& seen)
    {
        if (!s_smithy) return;
        if (planTakesAt(plan, s_pile, resource::CHARCOAL) && planPutsAt(plan, s_smithy, resource::CHARCOAL))
            seen.charcoalToTheSmithy = true;
        if (planPutsAt(plan, s_limeworks, resource::QUICKLIME) &&
            (planTakesAt(plan, s_kiln, resource::QUICKLIME) || planTakesAt(plan, s_warehouse, resource::QUICKLIME)))
            seen.quicklimeToTheLimeworks = true;
        for (building* well : town().buildingsOfKind("building_well"))
            if (drawsWaterAt(plan, well) && planPutsAt(plan, s_limeworks, resource::WATER))
                seen.wellWaterToTheLimeworks = true;
        if (planTakesAt(plan, s_warehouse, resource::HEMP) && planPutsAt(plan, s_weaver, resource::HEMP))
            seen.hempToTheWeaver = true;
        if (planTakesAt(plan, s_weaver, resource::TEXTILE) && planPutsAt(plan, s_tailor, resource::TEXTILE))
            seen.textileToTheTailor = true;
        building* work = c.getWorkplace();
        const bool workshop = work && (work == s_smithy || work == s_limeworks || work == s_weaver || work == s_tailor);
        if (workshop && c.getCart() && work->m_aWorkers.contains(&c)) {
            for (const resource::type input : {resource::IRON, resource::CHARCOAL, resource::QUICKLIME, resource::WATER,
                                               resource::HEMP, resource::TEXTILE})
                if (planPutsAt(plan, work, input)) seen.workshopInputByCart = true;
        }
    }

    // The grown residents, those without a post, and where every man works:
    // what a failure message needs to tell why a post stays open.
    static std::string idleAdults()
    {
        int men = 0, women = 0, all = 0;
        for (ent::base* e : world().m_aCitizens) {
            auto* c = dynamic_cast<ent::citizen*>(e);
            if (!c || c->m_flAge <= 18.0f || !c->m_bResident) continue;
            ++all;
            if (c->getWorkplace()) continue;
            ++(c->isMale() ? men : women);
        }
        std::string posts;
        for (ent::base* e : world().m_aCitizens) {
            auto* c = dynamic_cast<ent::citizen*>(e);
            if (!c || c->m_flAge <= 18.0f || !c->isMale()) continue;
            building* w = c->getWorkplace();
            posts += std::string(" ") + (w ? w->m_sTypeName.c_str() : "-") +
                     (w && w->m_aLaborers.contains(c) ? "(laborer)" : "") + (c->m_bResident ? "" : "(leaving)");
        }
        return std::to_string(all) + " adults, without a post " + std::to_string(men) + " men and " +
               std::to_string(women) + " women; men at" + posts;
    }

    // The trading post's manager, once the traders' salt lies unloaded at
    // the post: he has nothing more to take in.
    static bool letThePostsManagerGo()
    {
        building* post = s_salt ? s_salt->post() : nullptr;
        if (!post || !post->m_pManager || !post->m_pManager->isMale()) return false;
        const bool saltIn =
            s_seen.saltToTheTannery || post->getResourceAmount(resource::SALT, false, false) >= kTannerySaltBought;
        if (!saltIn) return false;
        return letTheManagerGoAsThePanelDoes(*post);
    }

    // A man the player frees as the panels do when a post only men take
    // waits: a builder first, else the brickmaker, whose bricks are fired,
    // else the trading post's manager once the salt is in. When the tent
    // families that left took the town's spare men, a second woodcutter
    // goes, and the last builder once no site waits.
    static bool freeAManAsThePanelDoes()
    {
        // A builder goes first, while another stays for the sites to raise.
        if (town().letABuilderGo(1)) return true;
        if (letAManGoAsThePanelDoes(*s_brickworks, 0)) return true;
        if (letThePostsManagerGo()) return true;
        if (letAManGoAsThePanelDoes(*s_forestry, 1)) return true;
        return !town().sitesWait() && town().letABuilderGo(0);
    }

    // Families leave the tents as the first summer ends, and a works whose
    // man left with them waits for another.
    static void keepAManAt(building* works)
    {
        if (works->m_eState == building::ACTIVE && works->m_aWorkers.isEmpty() && idleMen() == 0)
            freeAManAsThePanelDoes();
    }

    static std::string stockOf(building* b)
    {
        std::string text = "stock:";
        for (const resource& r : b->m_aResources)
            text += " " + std::to_string(r.m_eType) + "=" + std::to_string(r.m_flAmount) + (r.m_bReserved ? "r" : "") +
                    (r.m_bIncoming ? "i" : "");
        text += "; requests:";
        for (const supply_request& r : b->m_aSupplyRequests)
            text += " " + std::to_string(r.m_eType) + "=" + std::to_string(r.m_flAmount);
        for (ent::citizen* c : b->m_aWorkers) {
            text += "; worker plan ";
            const ai::action* step = c->m_pTask ? c->m_pTask->front() : nullptr;
            text += c->m_pTask ? std::to_string(c->m_pTask->m_iType) : "none";
            if (step)
                text += " step " + std::to_string(step->m_iKind) + " at " +
                        (step->_pEnt ? step->_pEnt->m_sTypeName.c_str() : "-");
            text += " queued " + std::to_string(c->m_aTaskQueue.size());
        }
        return text;
    }

    // The warehouse's list gets a Quicklime row through its panel: the add
    // button, the good in the choice it opens, then the row's target typed.
    static bool listQuicklimeAsThePanelDoes(ent::building_warehouse& store)
    {
        hudRig ui;
        auto* panel = new uiBuildingProperties(vec2(1500, 0), vec2(420, 1080));
        ui.ui.m_pRoot->addChild(panel);
        const int before = panel->m_aChildren.size();
        store.fillInfoPanel(panel);
        // The first button the warehouse adds is the add button of its
        // first empty row.
        if (before >= panel->m_aChildren.size()) return false;
        if (auto* add = dynamic_cast<uiButton*>(panel->m_aChildren[before])) {
            morvena::dispatchScope scope(ui.ui);
            add->onLeftDown();
            add->onLeftUp();
        }
        uiResourceSelect* choice = nullptr;
        for (uiBox* child : ui.ui.m_pRoot->m_aChildren)
            if (auto* c = dynamic_cast<uiResourceSelect*>(child)) choice = c;
        if (!choice) return false;
        for (uiBox* child : choice->m_pList->m_aChildren)
            if (auto* button = dynamic_cast<uiResourceButton*>(child);
                button && button->m_eResource == resource::QUICKLIME) {
                morvena::dispatchScope scope(ui.ui);
                button->onLeftDown();
                button->onLeftUp();
                break;
            }
        store.onInfoPanelClosed(panel, true);
        auto* again = new uiBuildingProperties(vec2(1500, 0), vec2(420, 1080));
        ui.ui.m_pRoot->addChild(again);
        store.fillInfoPanel(again);
        bool typed = false;
        for (uiBox* child : again->m_aChildren)
            if (auto* edit = dynamic_cast<uiEditBox*>(child)) {
                for (char digit : std::to_string(kQuicklimeTarget)) edit->onChar(digit);
                // Enter confirms the typed target.
                edit->onKeyDown(13);
                typed = true;
            }
        store.onInfoPanelClosed(again, true);
        return typed;
    }

    // The supply step of the tannery: cow hides come from pastures and
    // traders, neither of which this town has. They lie in the warehouse
    // from the start of the tannery's part.
    static void supplyTheHidesTradersWouldBring() { s_warehouse->addResource(resource::COW_HIDES, kHidesInStore); }

    // The supply step of the distillery: wheat comes only from farms and
    // traders, neither of which this town has.
    static void supplyTheWheatFarmsWouldBring() { s_warehouse->addResource(resource::WHEAT, kWheatInStore); }

    // The supply step of the weaver: hemp comes only from farms and traders.
    static void supplyTheHempTradersWouldBring() { s_warehouse->addResource(resource::HEMP, kHempInStore); }

    // The fuel is switched as the player switches it: the building's panel,
    // its "Resource supply" button, then the pointer over the fuel's option
    // in the dialog and a click.
    static bool switchFuelAsThePanelDoes(building& b, int option)
    {
        hudRig ui;
        auto* panel = new uiBuildingProperties(vec2(1500, 0), vec2(420, 1080));
        ui.ui.m_pRoot->addChild(panel);
        panel->setBuilding(&b, true);
        auto* supply = dynamic_cast<uiButton*>(panel->childWithTooltip(hud::tr("Resource supply")));
        if (!supply) return false;
        {
            morvena::dispatchScope scope(ui.ui);
            supply->onLeftDown();
            supply->onLeftUp();
        }
        auto* dialog = dynamic_cast<uiSupplyOptions*>(panel->m_pOptionDialog);
        if (!dialog || !dialog->m_pFuelChoice) return false;
        uiRadio& choice = *dialog->m_pFuelChoice;
        const vec2 corner = choice.m_vPosition;
        for (float y = 0.0f; y < choice.m_vSize.y && choice.m_iHovered != option; y += 1.0f)
            choice.onMouseMove(corner + vec2(choice.m_vSize.x * 0.25f, y));
        if (choice.m_iHovered != option) return false;
        {
            morvena::dispatchScope scope(ui.ui);
            choice.onLeftDown();
        }
        const bool chosen = choice.getSelected() == option;
        // Closing the panel closes the dialog with its choice.
        panel->setBuilding(nullptr, true);
        return chosen;
    }

    // The tannery's man, as keepAManAt finds one; once the tannery holds
    // its lime, the limeworks' man may go too.
    static void keepTheTanner()
    {
        keepAManAt(s_tannery);
        const float lime = s_tannery->getResourceAmount(resource::LIME, false, false);
        if (s_tannery->m_aWorkers.isEmpty() && idleMen() == 0 && lime >= s_tannery->m_iBatchSize * 0.4f)
            letAManGoAsThePanelDoes(*s_limeworks, 0);
    }

    // A batch gains progress only while a hired man tends it.
    static bool tanneryBatchTans()
    {
        for (const ent::tanneryBatch& b : s_tannery->m_aBatches)
            if (b.m_flProgress > 0.0f) return true;
        return false;
    }

    static std::string tanneryState()
    {
        std::string text = stateOf(s_tannery) + " with " + std::to_string(s_tannery->m_aWorkers.size()) + " workers; " +
                           stockOf(s_tannery) + "; batches:";
        for (const ent::tanneryBatch& b : s_tannery->m_aBatches)
            text += " " + std::to_string(b.m_eProduct) + " of " + std::to_string(b.m_flAmount) + " at " +
                    std::to_string(b.m_flProgress) + " neglect " + std::to_string(b.m_flNeglect);
        return text + "; forestry " + stockOf(s_forestry) + "; limeworks " + stockOf(s_limeworks) + "; " + idleAdults();
    }

    // The first entity whose own record differs between two lists of
    // records, each entity's as the saved game writes it.
    static std::vector<std::vector<unsigned char>> entityRecords(const std::filesystem::path& scratch)
    {
        std::vector<int64_t> ends;
        {
            archive ar(utf8ToWide(str(scratch.string().c_str())), FILE_WRITE);
            for (ent::base* e : world().m_aEnts) {
                ar.writeString(e->getTypeName());
                e->save(ar);
                ends.push_back(ar.position());
            }
            ar.close();
        }
        const std::vector<unsigned char> bytes = readBytesFrom(scratch);
        std::vector<std::vector<unsigned char>> out;
        int64_t start = 0;
        for (int64_t end : ends) {
            out.emplace_back(bytes.begin() + start, bytes.begin() + end);
            start = end;
        }
        return out;
    }

    static std::string firstDifferingEntity(const std::vector<std::vector<unsigned char>>& a,
                                            const std::vector<std::vector<unsigned char>>& b)
    {
        if (a.size() != b.size())
            return "entity counts " + std::to_string(a.size()) + " and " + std::to_string(b.size());
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i])
                return "entity " + std::to_string(i) + " (" +
                       world().m_aEnts[static_cast<int>(i)]->m_sTypeName.c_str() + ") with sizes " +
                       std::to_string(a[i].size()) + " and " + std::to_string(b[i].size()) +
                       ", first difference at byte " +
                       std::to_string(std::mismatch(a[i].begin(), a[i].end(), b[i].begin(), b[i].end()).first -
                                      a[i].begin());
        return "";
    }

    static inline burnWorksSeen s_seen;
    static inline building* s_forestry = nullptr;
    static inline building* s_clayPit = nullptr;
    static inline building* s_sandPit = nullptr;
    static inline ent::building_warehouse* s_warehouse = nullptr;
    static inline ent::building_charcoal_pile* s_pile = nullptr;
    static inline ent::building_lime_kiln* s_kiln = nullptr;
    static inline ent::building_brickworks* s_brickworks = nullptr;
    static inline ent::building_tannery* s_tannery = nullptr;
    static inline ent::building_distillery* s_distillery = nullptr;
    static inline ent::building_smithy* s_smithy = nullptr;
    static inline ent::building_limeworks* s_limeworks = nullptr;
    static inline ent::building_weaver* s_weaver = nullptr;
    static inline ent::building_tailor* s_tailor = nullptr;
    static inline std::vector<building*> s_unmaking;
    static inline std::unique_ptr<tradedGoods> s_salt;
};

// The camp's builders raise one site at a time, in the order of the build
// queue: the player puts down first what the later sites take their
// materials from, the clay pit, then the works in the order of the chain.
TEST_F(BurnWorksScenarioThreads, ThePlayerPlacesTheWorksFromTheBuildBarAndByName)
{
    s_clayPit = town().placeFromBuildBar("building_clay_pit");
    ASSERT_NE(s_clayPit, nullptr) << "no valid place for a clay pit: " << town().ghostProblems();
    const vec3 works = s_clayPit->m_vPos;
    const float farthest = scenarioTown::TOWN_FARTHEST;
    s_forestry = town().placeFromBuildBar("building_forestry", works, 80.0f, farthest);
    ASSERT_NE(s_forestry, nullptr) << "no valid place for a forestry: " << town().ghostProblems();
    s_pile = dynamic_cast<ent::building_charcoal_pile*>(
        town().placeFromBuildBar("building_charcoal_pile", works, 80.0f, farthest));
    ASSERT_NE(s_pile, nullptr) << "no valid place for a charcoal pile: " << town().ghostProblems();
    // Not on the build bar: their ghosts are started by name, as the bar's
    // buttons start theirs.
    s_sandPit = town().placeByName("building_sand_pit", works, 60.0f, farthest);
    ASSERT_NE(s_sandPit, nullptr) << "no valid place for a sand pit: " << town().ghostProblems();
    s_brickworks =
        dynamic_cast<ent::building_brickworks*>(town().placeByName("building_brickworks", works, 80.0f, farthest));
    ASSERT_NE(s_brickworks, nullptr) << "no valid place for a brickworks: " << town().ghostProblems();
    s_kiln =
        dynamic_cast<ent::building_lime_kiln*>(town().placeFromBuildBar("building_lime_kiln", works, 80.0f, farthest));
    ASSERT_NE(s_kiln, nullptr) << "no valid place for a lime kiln: " << town().ghostProblems();
    s_warehouse =
        dynamic_cast<ent::building_warehouse*>(town().placeFromBuildBar("building_warehouse", works, 80.0f, farthest));
    ASSERT_NE(s_warehouse, nullptr) << "no valid place for a warehouse: " << town().ghostProblems();
    // Salt comes only from traders and from a saltworks turned by horses:
    // the player who means to tan puts a trading post down with the works.
    s_salt = std::make_unique<tradedGoods>(town());
    ASSERT_TRUE(s_salt->placePost()) << s_salt->problem();
    for (building* b : {s_forestry, static_cast<building*>(s_pile), static_cast<building*>(s_kiln), s_clayPit,
                        static_cast<building*>(s_warehouse), static_cast<building*>(s_brickworks), s_sandPit})
        EXPECT_NE(b->m_eState, building::PLACING) << b->m_sTypeName.c_str() << " is still a ghost";
}

TEST_F(BurnWorksScenarioThreads, TheBuildersRaiseThemAndThePanelsHireWorkers)
{
    ASSERT_NE(s_sandPit, nullptr);
    bool forestryStaffed = false, brickworksStaffed = false, warehouseStaffed = false;
    const bool built = runUntil(12 * kBurnMonth, [&] {
        if (!forestryStaffed && s_forestry->m_eState == building::ACTIVE)
            forestryStaffed = openPostsAsThePanelDoes(*s_forestry, kWoodcutters) == kWoodcutters;
        if (!brickworksStaffed && s_brickworks->m_eState == building::ACTIVE)
            brickworksStaffed = openPostsAsThePanelDoes(*s_brickworks, kBrickmakers) == kBrickmakers;
        if (!warehouseStaffed && s_warehouse->m_eState == building::ACTIVE)
            warehouseStaffed = openPostsAsThePanelDoes(*s_warehouse, 1) == 1;
        return forestryStaffed && brickworksStaffed && warehouseStaffed && s_clayPit->m_eState == building::ACTIVE &&
               s_sandPit->m_eState == building::ACTIVE && s_kiln->m_eState == building::ACTIVE &&
               s_pile->m_eState == building::ACTIVE;
    });
    EXPECT_TRUE(built) << stateOf(s_forestry) << "; " << stateOf(s_brickworks) << "; " << stateOf(s_warehouse) << "; "
                       << stateOf(s_clayPit) << "; " << stateOf(s_sandPit) << "; " << stateOf(s_kiln) << "; "
                       << stateOf(s_pile);
    printDay("built");
    EXPECT_TRUE(s_seen.clayFromThePit) << "nobody took clay from the clay pit";
    EXPECT_TRUE(s_seen.clayByCart) << "no cart of the camp's parking took clay from the clay pit";
}

TEST_F(BurnWorksScenarioThreads, LaborersBringTheForestrysFirewoodAndThePileBurnsCharcoal)
{
    ASSERT_NE(s_pile, nullptr);
    ASSERT_EQ(s_pile->m_eState, building::ACTIVE);
    EXPECT_TRUE(runUntil(8 * kBurnMonth, [] { return s_pile->m_iPhase == ent::building_charcoal_pile::BURNT; }))
        << stateOf(s_pile) << "; firewood held " << s_pile->getResourceAmount(resource::FIREWOOD, false, true) << "; "
        << stateOf(s_forestry) << " with " << s_forestry->m_aWorkers.size() << " workers; " << stockOf(s_forestry);
    printDay("charcoal burnt");
    EXPECT_TRUE(s_seen.firewoodByHand || s_seen.firewoodByCart) << "no laborer brought the forestry's firewood";
    // Laborers take carts only when they are men, and the camp's men are
    // builders, woodcutters and brickmakers here: the firewood goes by hand.
    std::printf("[ burn works ] firewood by hand %d, by cart %d\n", s_seen.firewoodByHand, s_seen.firewoodByCart);
    EXPECT_TRUE(s_seen.pilePhases & (1 << ent::building_charcoal_pile::BURNING)) << "the pile never burnt";
    EXPECT_GE(s_pile->getResourceAmount(resource::CHARCOAL, true, false), 8000.0f) << "a burn gives 8000 and more";
}

TEST_F(BurnWorksScenarioThreads, TheBrickworksFormsDriesAndFiresBricks)
{
    ASSERT_NE(s_brickworks, nullptr);
    ASSERT_EQ(s_brickworks->m_eState, building::ACTIVE);
    // A batch may be prepared for burning in fewer frames than the look
    // skips: the batches are looked at every frame.
    int frames = 0;
    const auto lookEveryFrame = [&] {
        for (const ent::batch& b : s_brickworks->m_aBatches) s_seen.batchStates |= 1 << b.m_eState;
        if (++frames % kBurnLookEvery == 0) look();
    };
    EXPECT_TRUE(town().runUntil(6 * kBurnMonth, 1, lookEveryFrame,
                                [] { return s_brickworks->getResourceAmount(resource::BRICK, true, false) > 0.0f; }))
        << stateOf(s_brickworks) << "; batch states seen " << s_seen.batchStates << "; workers "
        << s_brickworks->m_aWorkers.size() << " of " << s_brickworks->m_iWantedWorkers << ", batches "
        << s_brickworks->m_aBatches.size() << ", citizens " << world().countCitizens() << "; " << stockOf(s_brickworks);
    printDay("bricks fired");
    for (int state = ent::batch::QUEUED; state <= ent::batch::BURNING; ++state)
        EXPECT_TRUE(s_seen.batchStates & (1 << state)) << "no batch was seen in state " << state;
    EXPECT_TRUE(s_seen.clayToTheBrickworks) << "no clay came from the clay pit";
    EXPECT_TRUE(s_seen.sandToTheBrickworks) << "no sand came from the sand pit";
    EXPECT_TRUE(s_seen.wellWaterToTheBrickworks) << "no water came from a well";
    EXPECT_TRUE(s_seen.charcoalToTheBrickworks) << "no charcoal came from the pile";
}

TEST_F(BurnWorksScenarioThreads, TheKilnLaysItsLayersAndBurnsQuicklimeThatCarriersFetch)
{
    ASSERT_NE(s_kiln, nullptr);
    ASSERT_EQ(s_kiln->m_eState, building::ACTIVE);
    EXPECT_TRUE(runUntil(10 * kBurnMonth, [] { return s_kiln->m_ePhase == ent::building_lime_kiln::BURNT; }))
        << stateOf(s_kiln) << "; phases seen " << s_seen.kilnPhases << "; " << stateOf(s_pile) << "; "
        << stateOf(s_forestry) << " with " << s_forestry->m_aWorkers.size() << " workers, " << world().countCitizens()
        << " citizens; " << stockOf(s_forestry);
    printDay("quicklime burnt");
    EXPECT_TRUE(s_seen.charcoalToTheKiln) << "no charcoal came from the pile";
    EXPECT_TRUE(s_seen.limestoneToTheKiln) << "no limestone came to the kiln";
    EXPECT_TRUE(s_seen.limestoneFromTheStore) << "the kiln's laborers took no limestone from the town store";
    for (int phase = ent::building_lime_kiln::GATHER_CHARCOAL_1; phase <= ent::building_lime_kiln::BURNT; ++phase)
        EXPECT_TRUE(s_seen.kilnPhases & (1 << phase)) << "the kiln was never seen in phase " << phase;
    ASSERT_TRUE(listQuicklimeAsThePanelDoes(*s_warehouse)) << "the warehouse's panel listed no quicklime";
    EXPECT_TRUE(runUntil(2 * kBurnMonth,
                         [] {
                             return s_seen.quicklimeFetched &&
                                    s_warehouse->getResourceAmount(resource::QUICKLIME, true, false) > 0.0f;
                         }))
        << "the warehouse's carriers fetched no quicklime; " << stateOf(s_warehouse);
    printDay("quicklime fetched");
}

// The tannery is on the build bar, the distillery is not: its ghost is
// started by name.
TEST_F(BurnWorksScenarioThreads, ThePlayerAddsATanneryFromTheBuildBarAndADistilleryByName)
{
    ASSERT_NE(s_warehouse, nullptr);
    const vec3 works = s_clayPit->m_vPos;
    const float farthest = scenarioTown::TOWN_FARTHEST;
    s_tannery =
        dynamic_cast<ent::building_tannery*>(town().placeFromBuildBar("building_tannery", works, 80.0f, farthest));
    ASSERT_NE(s_tannery, nullptr) << "no valid place for a tannery: " << town().ghostProblems();
    s_distillery =
        dynamic_cast<ent::building_distillery*>(town().placeByName("building_distillery", works, 80.0f, farthest));
    ASSERT_NE(s_distillery, nullptr) << "no valid place for a distillery: " << town().ghostProblems();
    supplyTheHidesTradersWouldBring();
    supplyTheWheatFarmsWouldBring();
    // Both take men; every man of the camp has a post here, so the posts
    // opened stay open in this run.
    bool tanneryPost = false, distilleryPost = false;
    EXPECT_TRUE(runUntil(4 * kBurnMonth,
                         [&] {
                             if (!tanneryPost && s_tannery->m_eState == building::ACTIVE)
                                 tanneryPost = openPostsAsThePanelDoes(*s_tannery, 1) == 1;
                             if (!distilleryPost && s_distillery->m_eState == building::ACTIVE)
                                 distilleryPost = openPostsAsThePanelDoes(*s_distillery, 1) == 1;
                             return tanneryPost && distilleryPost;
                         }))
        << stateOf(s_tannery) << "; " << stateOf(s_distillery);
    printDay("tannery and distillery built");
}

TEST_F(BurnWorksScenarioThreads, TheDistillerysFuelIsSwitchedInItsSupplyOptions)
{
    ASSERT_NE(s_distillery, nullptr);
    ASSERT_EQ(s_distillery->m_eState, building::ACTIVE);
    EXPECT_EQ(s_distillery->m_iFuelType, resource::FIREWOOD) << "a new distillery burns firewood";
    constexpr int kCharcoalOption = 1;
    ASSERT_TRUE(switchFuelAsThePanelDoes(*s_distillery, kCharcoalOption)) << "the supply dialog offered no fuel";
    EXPECT_EQ(s_distillery->m_iFuelType, resource::CHARCOAL);
}

// The player buys salt for the tannery from a land town on the world map,
// early, for a trader's wagon takes weeks to come. The trading post's
// manager is a man: the brickmaker, whose bricks are fired, is let go for
// him, and the builders stay for the workshops to come.
TEST_F(BurnWorksScenarioThreads, ThePlayerBuysTheTannerysSaltFromALandTown)
{
    ASSERT_NE(s_salt, nullptr);
    ASSERT_NE(s_tannery, nullptr);
    const auto lookAndManThePost = [] {
        look();
        building& post = *s_salt->post();
        if (post.m_eState == building::ACTIVE && !post.m_pManager && idleMen() == 0 &&
            !letAManGoAsThePanelDoes(*s_brickworks, 0))
            freeAManAsThePanelDoes();
    };
    ASSERT_TRUE(s_salt->buy(resource::SALT, kTannerySaltBought, 3 * kBurnMonth, kBurnLookEvery, lookAndManThePost))
        << s_salt->problem() << "; " << stateOf(s_salt->post()) << "; " << idleAdults();
    printDay("salt bought");
}

// The smithy, the limeworks and the two workshops are on the build bar; the
// brewery, the dairy and the pottery are not: their ghosts are started by
// name. They are put down after what feeds them, nearest the works.
TEST_F(BurnWorksScenarioThreads, ThePlayerPlacesTheSmithyLimeworksAndWorkshops)
{
    ASSERT_NE(s_warehouse, nullptr);
    const vec3 works = s_clayPit->m_vPos;
    const float farthest = scenarioTown::TOWN_FARTHEST;
    s_smithy = dynamic_cast<ent::building_smithy*>(town().placeFromBuildBar("building_smithy", works, 80.0f, farthest));
    ASSERT_NE(s_smithy, nullptr) << "no valid place for a smithy: " << town().ghostProblems();
    s_limeworks =
        dynamic_cast<ent::building_limeworks*>(town().placeFromBuildBar("building_limeworks", works, 80.0f, farthest));
    ASSERT_NE(s_limeworks, nullptr) << "no valid place for a limeworks: " << town().ghostProblems();
    s_weaver = dynamic_cast<ent::building_weaver*>(town().placeFromBuildBar("building_weaver", works, 80.0f, farthest));
    ASSERT_NE(s_weaver, nullptr) << "no valid place for a weaver: " << town().ghostProblems();
    s_tailor = dynamic_cast<ent::building_tailor*>(town().placeFromBuildBar("building_tailor", works, 80.0f, farthest));
    ASSERT_NE(s_tailor, nullptr) << "no valid place for a tailor: " << town().ghostProblems();
    for (const char* kind : {"building_brewery", "building_dairy", "building_pottery"}) {
        building* b = town().placeByName(kind, works, 80.0f, farthest);
        ASSERT_NE(b, nullptr) << "no valid place for " << kind << ": " << town().ghostProblems();
        EXPECT_NE(b->m_eState, building::PLACING) << kind << " is still a ghost";
        s_unmaking.push_back(b);
    }
    supplyTheHempTradersWouldBring();
    for (building* b : {static_cast<building*>(s_smithy), static_cast<building*>(s_limeworks),
                        static_cast<building*>(s_weaver), static_cast<building*>(s_tailor)})
        EXPECT_TRUE(b->m_bWorkerByCart) << b->m_sTypeName.c_str() << "'s workers fetch without carts";
}

// Every man of the camp holds a post by now: the builders, the mayor, the
// woodcutters and the trading post's manager, once the brickmaker (a
// brickmaker still at his post goes after the builders). The tannery,
// without lime yet, would only keep a man idle: the player closes its post
// until the lime is slaked. The posts that only men take (the smithy's, the
// limeworks' and the distillery's) stay open until
// the player lets builders go in the construction department's panel, one
// at a time while such a post waits and no man is free (one builder stays
// for the last sites), and then the brickmaker.
TEST_F(BurnWorksScenarioThreads, TheBuildersRaiseTheWorkshopsAndThePanelsHire)
{
    ASSERT_NE(s_tailor, nullptr);
    EXPECT_GE(closePostsAsThePanelDoes(*s_tannery), 1) << "the tannery's post was never opened";
    EXPECT_EQ(s_tannery->m_iWantedWorkers, 0);
    std::vector<std::pair<building*, bool>> posts = {
        {s_smithy, false}, {s_limeworks, false}, {s_weaver, false}, {s_tailor, false}};
    int letGo = 0;
    const bool staffed = runUntil(2 * kBurnMonth, [&] {
        bool opened = true;
        for (auto& [b, open] : posts) {
            if (!open && b->m_eState == building::ACTIVE) open = openPostsAsThePanelDoes(*b, 1) == 1;
            opened = opened && open;
        }
        bool menWanted = false;
        for (building* b : {static_cast<building*>(s_smithy), static_cast<building*>(s_limeworks),
                            static_cast<building*>(s_distillery)})
            menWanted = menWanted || (b->m_eState == building::ACTIVE && b->m_aWorkers.isEmpty());
        if (menWanted && idleMen() == 0 && freeAManAsThePanelDoes()) ++letGo;
        return opened && !menWanted;
    });
    printDay("workshops built and staffed");
    EXPECT_TRUE(staffed) << stateOf(s_smithy) << "; " << stateOf(s_limeworks) << "; " << stateOf(s_weaver) << "; "
                         << stateOf(s_tailor) << "; " << stateOf(s_distillery) << "; " << idleAdults();
    std::printf("[ burn works ] %d men let go: %s\n", letGo, idleAdults().c_str());
}

TEST_F(BurnWorksScenarioThreads, TheSmithyForgesTheCampsIronWithThePilesCharcoal)
{
    ASSERT_NE(s_smithy, nullptr);
    ASSERT_EQ(s_smithy->m_eState, building::ACTIVE);
    EXPECT_TRUE(runUntil(3 * kBurnMonth,
                         [] {
                             keepAManAt(s_smithy);
                             return producedThisYear(resource::NAIL) > 0.0f &&
                                    producedThisYear(resource::METAL_PARTS) > 0.0f;
                         }))
        << stateOf(s_smithy) << " with " << s_smithy->m_aWorkers.size() << " workers; " << stockOf(s_smithy) << "; "
        << idleAdults();
    printDay("nails and metal parts forged");
    // Plans are looked at every few seconds, and a trip that starts beside
    // the store takes its iron between two looks: the stores themselves tell
    // where the smithy's iron came from. The camp brought the town's only
    // iron, nobody here makes any, and no building but the camp storage and
    // the smithy holds any.
    building* camp = town().campStorage();
    ASSERT_NE(camp, nullptr);
    EXPECT_LT(camp->getResourceAmount(resource::IRON, true, false), settlers::CAMP_STORAGE_IRON)
        << "no iron came from the camp storage";
    EXPECT_EQ(producedThisYear(resource::IRON), 0.0f);
    for (ent::base* e : world().m_aBuildings) {
        if (!e || e == camp || e == s_smithy) continue;
        EXPECT_EQ(e->getResourceAmount(resource::IRON, true, true), 0.0f)
            << static_cast<building*>(e)->m_sTypeName.c_str() << " holds iron";
    }
    EXPECT_TRUE(s_seen.charcoalToTheSmithy) << "no charcoal came from the pile";
}

TEST_F(BurnWorksScenarioThreads, TheLimeworksSlakesTheKilnsQuicklimeWithWellWater)
{
    ASSERT_NE(s_limeworks, nullptr);
    ASSERT_EQ(s_limeworks->m_eState, building::ACTIVE);
    EXPECT_TRUE(runUntil(3 * kBurnMonth,
                         [] {
                             keepAManAt(s_limeworks);
                             return producedThisYear(resource::LIME) > 0.0f;
                         }))
        << stateOf(s_limeworks) << " with " << s_limeworks->m_aWorkers.size() << " workers; " << stockOf(s_limeworks)
        << "; " << idleAdults();
    printDay("lime slaked");
    EXPECT_TRUE(s_seen.quicklimeToTheLimeworks) << "no quicklime came from the kiln or the warehouse";
    EXPECT_TRUE(s_seen.wellWaterToTheLimeworks) << "no water came from a well";
}

// The forestry peels no bark until the player raises its limit in the
// panel's "Production limits:", and the tannery's first batch is sized down
// on its slider to what the town gathers soon. The tannery's post, closed
// while the town had no lime, opens again; its man is let go elsewhere as
// the panels do.
TEST_F(BurnWorksScenarioThreads, ThePlayerRaisesTheBarkLimitAndSizesTheTanneryBatch)
{
    ASSERT_NE(s_tannery, nullptr);
    ASSERT_EQ(s_tannery->m_eState, building::ACTIVE);
    EXPECT_EQ(s_forestry->getStockLimit(resource::BARK), 0.0f) << "a new forestry peels no bark";
    const wstr bark = resource::getNameByValue(resource::BARK);
    ASSERT_TRUE(town().slideInPanel(*s_forestry, bark, kBarkLimitOnTheSlider))
        << "the forestry's panel shows no bark limit";
    EXPECT_GE(s_forestry->getStockLimit(resource::BARK), kTanneryBatch * 10.0f);
    const wstr batchSize = hud::tr("Batch size: ");
    ASSERT_TRUE(town().slideInPanel(*s_tannery, batchSize, kTanneryBatchOnTheSlider))
        << "the tannery's panel shows no batch size";
    // The pointer lands on a whole pixel of the slider.
    EXPECT_NEAR(s_tannery->m_iBatchSize, kTanneryBatch, 2.0f);
    ASSERT_EQ(openPostsAsThePanelDoes(*s_tannery, 1), 1);
    // The smithy has forged what this town needs of it: its man is the
    // first the player lets go, for the tannery.
    letAManGoAsThePanelDoes(*s_smithy, 0);
}

TEST_F(BurnWorksScenarioThreads, TheTanneryGathersHidesBarkLimeSaltAndWaterAndTans)
{
    ASSERT_NE(s_salt, nullptr);
    EXPECT_TRUE(runUntil(3 * kBurnMonth,
                         [] {
                             keepTheTanner();
                             return tanneryBatchTans();
                         }))
        << tanneryState() << "; " << stateOf(s_salt->post()) << " " << stockOf(s_salt->post()) << "; "
        << worldMapPlayer(town()).dealsOnTheMap() << "; salt in town "
        << world().getResourceTotal(resource::SALT, false);
    printDay("tanning");
    EXPECT_TRUE(s_seen.hidesToTheTannery) << "no hides came from the warehouse";
    EXPECT_TRUE(s_seen.barkToTheTannery) << "no bark came from the forestry";
    EXPECT_TRUE(s_seen.limeToTheTannery) << "no lime came from the limeworks";
    EXPECT_TRUE(s_seen.saltToTheTannery) << "no salt came from the trading post";
    EXPECT_TRUE(s_seen.wellWaterToTheTannery) << "no water came from a well";
    EXPECT_GT(producedThisYear(resource::BARK), 0.0f);
}

TEST_F(BurnWorksScenarioThreads, TheWeaversHempBecomesTextileThenTheTailorsClothes)
{
    ASSERT_NE(s_tailor, nullptr);
    ASSERT_EQ(s_tailor->m_eState, building::ACTIVE);
    EXPECT_TRUE(runUntil(3 * kBurnMonth, [] { return producedThisYear(resource::CLOTHES) > 0.0f; }))
        << stateOf(s_weaver) << "; " << stockOf(s_weaver) << "; " << stateOf(s_tailor) << "; " << stockOf(s_tailor)
        << "; " << idleAdults();
    printDay("clothes sewn");
    EXPECT_TRUE(s_seen.hempToTheWeaver) << "no hemp came from the warehouse";
    EXPECT_TRUE(s_seen.textileToTheTailor) << "no textile came from the weaver";
    EXPECT_GT(producedThisYear(resource::TEXTILE), 0.0f);
    EXPECT_TRUE(s_seen.workshopInputByCart) << "no worker of the workshops fetched an input by cart";
}

TEST_F(BurnWorksScenarioThreads, TheDistilleryMashesTheWarehousesWheat)
{
    ASSERT_NE(s_distillery, nullptr);
    EXPECT_TRUE(runUntil(2 * kBurnMonth,
                         [] {
                             keepAManAt(s_distillery);
                             // A slow run may find the first batch distilled
                             // already, and the next one waiting for wheat.
                             if (producedThisYear(resource::HORILKA) > 0.0f) return true;
                             for (const ent::distilleryBatch& b : s_distillery->m_aBatches)
                                 if (b.m_flProgress > 0.0f) return true;
                             return false;
                         }))
        << stateOf(s_distillery) << " with " << s_distillery->m_aWorkers.size() << " workers of "
        << s_distillery->m_iWantedWorkers << "; " << stockOf(s_distillery) << "; " << idleAdults();
    printDay("mashing");
    for (building* b : s_unmaking) std::printf("[ burn works ] %s\n", stateOf(b).c_str());
}

// The town with all of its works is saved, loaded and saved again: the two
// files are the same byte for byte.
TEST_F(BurnWorksScenarioThreads, TheTownSavesLoadsAndSavesAgainTheSame)
{
    ASSERT_NE(s_distillery, nullptr);
    tempFolder user;
    const wstr previousUser = gUserDirectory;
    gUserDirectory = utf8ToWide(str(user.path().string().c_str()));
    std::filesystem::create_directories(user / "save");
    world().saveGame(wstr(u"works.save"));
    const std::vector<unsigned char> first = readBytesFrom(user / "save" / "works.save");
    const auto records = entityRecords(user / "records1.bin");
    // The load replaces every entity: the works held above are gone, and the
    // parts after this one hold none of them.
    const bool loaded = world().loadGame(wstr(u"works.save"));
    if (loaded) world().saveGame(wstr(u"again.save"));
    const std::string changedEntity = loaded ? firstDifferingEntity(records, entityRecords(user / "records2.bin")) : "";
    const std::vector<unsigned char> second = readBytesFrom(user / "save" / "again.save");
    gUserDirectory = previousUser;
    ASSERT_TRUE(loaded);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(changedEntity, "");
    EXPECT_EQ(first.size(), second.size());
    EXPECT_TRUE(first == second) << "the second save differs from the first at byte "
                                 << (std::mismatch(first.begin(), first.end(), second.begin(), second.end()).first -
                                     first.begin());
}

// ---- The mills ----------------------------------------------------------------
// In the loaded town the player puts down a windmill, a fulling mill and a
// smeltery from the build bar, the two river mills snapping to the river's
// bank, and a watermill, which the bar does not offer, started by name: it
// stands at once, without a site. The sites stay in the queue: by now the
// town has let its builders go.
TEST_F(BurnWorksScenarioThreads, ThePlayerPlacesTheMillsTheRiverOnesOnTheBank)
{
    building* windmill = town().placeFromBuildBar("building_windmill");
    ASSERT_NE(dynamic_cast<ent::building_windmill*>(windmill), nullptr)
        << "no valid place for a windmill: " << town().ghostProblems();
    EXPECT_EQ(windmill->m_eState, building::CONSTRUCTION);
    auto* fullingMill = dynamic_cast<ent::building_fulling_mill*>(town().placeFromBuildBar("building_fulling_mill"));
    ASSERT_NE(fullingMill, nullptr) << "no valid place for a fulling mill: " << town().ghostProblems();
    EXPECT_TRUE(fullingMill->m_bOnWater) << "the fulling mill did not snap to the bank";
    EXPECT_TRUE(fullingMill->m_bHasCurrent) << "the fulling mill found no current";
    auto* smeltery = dynamic_cast<ent::building_smeltery*>(town().placeFromBuildBar("building_smeltery"));
    ASSERT_NE(smeltery, nullptr) << "no valid place for a smeltery: " << town().ghostProblems();
    EXPECT_TRUE(smeltery->m_bOnWater) << "the smeltery did not snap to the bank";
    EXPECT_GE(smeltery->m_iDamSegments, 1) << "the smeltery's dam reaches into no water";
    // The watermill keeps the common placement rules: it snaps to a shore
    // near the pointer but may stand inland too.
    auto* watermill = dynamic_cast<ent::building_watermill*>(
        town().placeByName("building_watermill", fullingMill->m_vPos, 150.0f, scenarioTown::TOWN_FARTHEST));
    ASSERT_NE(watermill, nullptr) << "no valid place for a watermill: " << town().ghostProblems();
    EXPECT_NE(watermill->m_eState, building::PLACING);
    EXPECT_NE(watermill->m_eState, building::CONSTRUCTION) << "a watermill stands without a site";
}

} // namespace
