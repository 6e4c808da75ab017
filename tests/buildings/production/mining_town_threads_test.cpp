// The town's raw materials from its own pits and rock, in a town started as
// a player starts it: a clay pit and a stone mining camp put down through
// the build ghost and raised by the camp's builders, the pit's clay dug and
// taken by carts. The camp's mining carts are ordered through its slot
// buttons; the carpentry builds them once the smithy has forged metal parts
// from the camp storage's iron and the charcoal pile's charcoal. The camp's
// workers then take the carts to the deposits for stone and limestone until
// a finite deposit is used up and fades away, and the town's carts fetch the
// stone from the camp's pile for its sites. The limestone goes to a lime
// kiln the player adds from the build bar: once it stands, its supply
// options ask the carter for its inputs, and the cart shed, whose cart is
// ordered through its slot buttons and whose regular deliveries are ticked
// in its panel, fetches the limestone from the camp.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "buildings/entity_creators.h"
#include "buildings/logistics/building_carpenter.h"
#include "buildings/logistics/building_cart_shed.h"
#include "buildings/logistics/vehicle_slot.h"
#include "buildings/production/building_base_deposit.h"
#include "buildings/production/building_clay_pit.h"
#include "buildings/production/building_lime_kiln.h"
#include "buildings/production/building_limestone_quarry.h"
#include "buildings/production/building_smithy.h"
#include "buildings/production/building_stone_mining_camp.h"
#include "core/utf.h"
#include "ent/agent.h"
#include "ent/base_cart.h"
#include "ent/citizen.h"
#include "ent/plan_type.h"
#include "ent/task.h"
#include "tests/support/scenario_plans.h"
#include "tests/support/scenario_town.h"
#include "tests/support/town_run.h"
#include "world/map_view.h"
#include "world/searches.h"
#include "world/vehicle_orders.h"

namespace {

using ent::building;
using ent::resource;

constexpr int kMiningLookEvery = 10;

// What the run saw agents do at the clay pit and the mining camp, from the
// plans of the town's agents.
struct miningDiary {
    bool dugAtThePit = false;
    bool clayFromThePit = false;
    bool stoneFetchedByCart = false;
    // A cart of the shed on its way from the camp to the kiln with limestone.
    bool limestoneToTheKilnByCart = false;
    // The deposits the camp's miners went to, by their release step.
    std::set<const building*> minedDeposits;
    // The trips the shed's drivers were seen on, as "good: from -> to".
    std::set<std::string> shedTrips;
    // The day the kiln stood, or -1.
    int kilnStoodOn = -1;

    void look(uiMapView& w, const building* pit, const building* camp, const building* limeKiln, const building* shed)
    {
        for (ent::base* e : w.m_aAgents) {
            auto* a = dynamic_cast<ent::agent*>(e);
            const std::shared_ptr<ai::task> plan = a ? a->getTask() : nullptr;
            if (!plan) continue;
            lookAtThePit(*plan, pit);
            if (plan->m_iType == ai::PLAN_MINE_STONE || plan->m_iType == ai::PLAN_MINE_LIMESTONE) {
                lookAtTheMiner(*plan);
                continue;
            }
            auto* c = dynamic_cast<ent::citizen*>(a);
            if (c && c->getWorkplace() == shed) lookAtTheShedDriver(*plan);
            if (!c || !c->getCart()) continue;
            stoneFetchedByCart |= planTakesAt(*plan, camp, resource::STONE);
            limestoneToTheKilnByCart |= c->getWorkplace() == shed && planTakesAt(*plan, camp, resource::LIMESTONE) &&
                                        planPutsAt(*plan, limeKiln, resource::LIMESTONE);
        }
    }

    void lookAtTheShedDriver(const ai::task& plan)
    {
        const ai::action* from = nullptr;
        for (const ai::action* step : plan.m_aActions) {
            if (!step || step->m_iKind != ai::action::TRANSFER_RESOURCE || !step->_pEnt) continue;
            if (step->m_flAmount < 0.0f) from = step;
            if (step->m_flAmount > 0.0f && from && shedTrips.size() < 16)
                shedTrips.insert(
                    std::string(
                        wideToUtf8(resource::getNameByValue(static_cast<resource::type>(step->m_iResource))).c_str()) +
                    ": " + from->_pEnt->m_sTypeName.c_str() + " -> " + step->_pEnt->m_sTypeName.c_str());
        }
    }

    void lookAtTheMiner(const ai::task& plan)
    {
        for (const ai::action* step : plan.m_aActions)
            if (step && step->m_iKind == ai::action::DEPOSIT_STEP && step->_pEnt)
                minedDeposits.insert(static_cast<const building*>(step->_pEnt));
    }

    void lookAtThePit(const ai::task& plan, const building* pit)
    {
        const ai::action* step = plan.front();
        if (!step || step->_pEnt != pit) return;
        if (step->m_iKind == ai::action::DIG_CLAY) dugAtThePit = true;
        if (step->m_iKind == ai::action::TRANSFER_RESOURCE && step->m_flAmount < 0.0f) clayFromThePit = true;
    }
};

float yearStat(const chunk_array<resourceStat>& rows, resource::type type)
{
    for (const resourceStat& row : rows)
        if (row.m_eType == type) return row.m_flAmount;
    return 0.0f;
}

float minedThisYear(uiMapView& w, resource::type rock) { return yearStat(w.m_aProducedStats[0], rock); }

// Whether a finite deposit the miners went to has begun to fade out or has
// left the world already (its pointer is then only compared, never read).
bool minedDepositFaded(uiMapView& w, const std::set<building*>& finite, const std::set<const building*>& mined)
{
    for (building* d : finite) {
        if (!mined.count(d)) continue;
        bool standing = false;
        for (const chunk_array<ent::base*>* list : {&w.m_aBuildings, &w.m_aNewEnts})
            for (ent::base* e : *list) standing = standing || e == d;
        if (!standing || d->m_eState == building::FADE_OUT) return true;
    }
    return false;
}

int cartsInSlots(const ent::building_stone_mining_camp& camp)
{
    int carts = 0;
    for (int i = 0; i < camp.m_iVehicleSlots; ++i) carts += camp.m_aVehicleSlots[i].m_pVehicle ? 1 : 0;
    return carts;
}

// What the shed and the kiln hold when no shed cart brought limestone: the
// shed's carts and drivers, the kiln's want and the camp's free rock.
std::string limestoneByCartReport(uiMapView& w, ent::building_cart_shed& shed, ent::building_lime_kiln& lime,
                                  ent::building_stone_mining_camp& camp, const miningDiary& diary)
{
    std::string out = "; shed carts:";
    for (int i = 0; i < shed.m_iVehicleSlots; ++i) {
        const vehicleSlot& s = shed.m_aVehicleSlots[i];
        out += s.m_pVehicle ? " cart" : (s.m_pOrder ? " ordered" : " empty");
        if (s.m_pVehicle && s.m_pVehicle->isCart())
            out += "(state " + std::to_string(ent::asCart(s.m_pVehicle)->m_eState) + ")";
    }
    out += "; shed workers " + std::to_string(shed.m_aWorkers.size()) + " of " + std::to_string(shed.m_iWantedWorkers);
    for (ent::citizen* c : shed.m_aWorkers) {
        bool inTown = false;
        for (ent::base* e : w.m_aAgents) inTown = inTown || e == c;
        const std::shared_ptr<ai::task> plan = c->getTask();
        out += std::string(inTown ? " (in town" : " (gone") + ", plan " +
               (plan ? std::to_string(plan->m_iType) : "none") + ")";
    }
    out += "; regular " + std::to_string(shed.m_bRegularDeliveries) + " construction " +
           std::to_string(shed.m_bSupplyConstruction) + " special " + std::to_string(shed.m_bSpecialDeliveries);
    out += "; kiln stood on day " + std::to_string(diary.kilnStoodOn) + "; shed trips:";
    for (const std::string& t : diary.shedTrips) out += " [" + t + "]";
    for (const supply_request& r : lime.m_aSupplyRequests)
        out += "; kiln asks type " + std::to_string(r.m_eType) + " x " + std::to_string(r.m_flAmount) + " held " +
               std::to_string(lime.getResourceAmount(r.m_eType, false, false)) + " with incoming " +
               std::to_string(lime.getResourceAmount(r.m_eType, false, true));
    out += "; kiln charcoal held " + std::to_string(lime.getResourceAmount(resource::CHARCOAL, false, false)) +
           ", town's free charcoal " + std::to_string(w.getResourceTotal(resource::CHARCOAL, false)) +
           ", this year's charcoal made " + std::to_string(yearStat(w.m_aProducedStats[0], resource::CHARCOAL)) +
           " spent " + std::to_string(yearStat(w.m_aSpentStats[0], resource::CHARCOAL));
    const resource forCart = lime.chooseResourceForCart(shed.m_flMinCartFullness, false);
    out +=
        "; kiln asks a cart for type " + std::to_string(forCart.m_eType) + " x " + std::to_string(forCart.m_flAmount);
    out += "; byCarter " + std::to_string(lime.m_bByCarter) + " storage full " + std::to_string(lime.isStorageFull());
    out += "; camp limestone free " + std::to_string(unreservedStock(&camp, resource::LIMESTONE)) + " held " +
           std::to_string(camp.getResourceAmount(resource::LIMESTONE, true, false));
    const float half = resource::getCartCapacity(resource::LIMESTONE) * shed.m_flMinCartFullness;
    ent::building* supplier = lime.findSupplier(resource{resource::LIMESTONE, 0.0f, false, false}, half, true);
    out += "; kiln's supplier " + std::string(supplier ? supplier->m_sTypeName.c_str() : "none");
    // The carpentry builds one order at a time: a mining cart waiting for
    // metal parts holds the shed's cart back.
    for (ent::base* e : w.m_aBuildings)
        if (auto* c = dynamic_cast<ent::building_carpenter*>(e)) {
            out += "; carpentry on " + (c->m_pOrder ? "order of kind " + std::to_string(c->m_pOrder->m_iKind) + " at " +
                                                          std::to_string(c->m_pOrder->m_flProgress)
                                                    : std::string("no order"));
            out += ", metal parts held " + std::to_string(c->getResourceAmount(resource::METAL_PARTS, false, false)) +
                   ", workers " + std::to_string(c->m_aWorkers.size()) + " of " + std::to_string(c->m_iWantedWorkers);
        }
    for (ent::base* e : w.m_aBuildings)
        if (auto* smithy = dynamic_cast<ent::building_smithy*>(e))
            out += "; smithy holds iron " + std::to_string(smithy->getResourceAmount(resource::IRON, false, false)) +
                   " charcoal " + std::to_string(smithy->getResourceAmount(resource::CHARCOAL, false, false)) +
                   ", workers " + std::to_string(smithy->m_aWorkers.size()) + " of " +
                   std::to_string(smithy->m_iWantedWorkers);
    out += "; town's free iron " + std::to_string(w.getResourceTotal(resource::IRON, false));
    int byCarter = 0;
    for (ent::base* e : w.m_aBuildings)
        if (auto* b = dynamic_cast<ent::building*>(e); b && b->m_bByCarter && b->m_eState == building::ACTIVE)
            ++byCarter;
    out += "; active buildings by carter " + std::to_string(byCarter);
    // The drivers and builders are men: a town short of men leaves one of
    // those posts empty.
    int men = 0;
    int idle = 0;
    for (ent::base* e : w.m_aCitizens)
        if (auto* c = dynamic_cast<ent::citizen*>(e); c && c->m_flAge > 18.0f && c->m_bResident && c->isMale()) {
            ++men;
            idle += c->getWorkplace() ? 0 : 1;
        }
    out += "; grown men " + std::to_string(men) + ", " + std::to_string(idle) + " without a post";
    for (ent::base* e : w.m_aBuildings)
        if (auto* b = dynamic_cast<building*>(e); b && b->isType(str("building_construction_department")))
            out += "; builders " + std::to_string(b->m_aWorkers.size()) + " of " + std::to_string(b->m_iWantedWorkers);
    return out;
}

TEST(MiningTownThreads, PitsAndTheMiningCampSupplyTheTown)
{
    townRun run;
    ASSERT_TRUE(run.start()) << run.failure();
    uiMapView& w = run.world();

    std::set<building*> finiteDeposits;
    for (const chunk_array<ent::base*>* list : {&w.m_aBuildings, &w.m_aNewEnts})
        for (ent::base* e : *list)
            if (auto* d = dynamic_cast<ent::building_base_deposit*>(e))
                if (std::string(d->className()).rfind("building_finite", 0) == 0) finiteDeposits.insert(d);
    ASSERT_FALSE(finiteDeposits.empty()) << "level06 puts finite deposits on the town's land";
    for (building* d : finiteDeposits) {
        EXPECT_GT(d->getTotalResourceAmount(true, true, false), 0.0f) << d->m_sTypeName.c_str();
        EXPECT_TRUE(d->hasFreeDiggingSpot()) << d->m_sTypeName.c_str();
    }

    // The run's town has its clay pit and its mining camp from the build bar.
    ent::building_clay_pit* pit = nullptr;
    ent::building_stone_mining_camp* camp = nullptr;
    for (const townRun::placedBuilding& p : run.placed()) {
        if (!pit) pit = dynamic_cast<ent::building_clay_pit*>(p.m_pBuilding);
        if (!camp) camp = dynamic_cast<ent::building_stone_mining_camp*>(p.m_pBuilding);
    }
    ASSERT_TRUE(pit) << "the clay pit found no place";
    ASSERT_TRUE(camp) << "the mining camp found no place";
    ent::building_cart_shed* shed = nullptr;
    for (const townRun::placedBuilding& p : run.placed())
        if (!shed) shed = dynamic_cast<ent::building_cart_shed*>(p.m_pBuilding);
    ASSERT_TRUE(shed) << "the cart shed found no place";
    // The one building that asks for limestone, added by the player after
    // the run's town; it takes stone, so it stands once the camp brings it.
    auto* limeKiln = dynamic_cast<ent::building_lime_kiln*>(run.placeThroughTheBuildGhost("building_lime_kiln"));
    ASSERT_TRUE(limeKiln) << "the lime kiln found no place";
    // Not on the build bar: the ghost of its kind is started by name.
    building* sand = run.town().placeByName("building_sand_pit");
    EXPECT_TRUE(sand) << "the sand pit found no place";
    // No placement path makes a quarry; the catalogue does.
    auto* quarry = dynamic_cast<ent::building_limestone_quarry*>(createCatalogueEntity(str("building_ore_quarry")));
    ASSERT_TRUE(quarry);
    quarry->setPosition(vec3(camp->m_vPos.x + 400.0f, 0.0f, camp->m_vPos.z));
    quarry->setTypeName();
    quarry->init();
    w.m_aNewEnts.push(quarry);
    quarry->updateTransforms();
    quarry->startConstruction();

    // The run orders the camp's carts through its slot buttons as soon as it
    // stands; the town is watched until the carts have brought both rocks
    // home, the town's carts fetch the stone and a finite deposit the miners
    // worked is used up. The miners go to the nearest deposit by road, so
    // the nearer finite stone outcrop goes before the endless one is touched.
    miningDiary diary;
    bool cartsOrdered = false;
    bool shedCartOrdered = false;
    bool kilnByCarter = false;
    bool faded = false;
    // The year's statistics start afresh at the new year: what was mined is
    // kept as it is seen.
    bool stoneMined = false;
    bool limestoneMined = false;
    int frames = 0;
    const double end = w.getGameTime() + 1.5 * townRun::GAME_YEAR;
    while (w.getGameTime() < end) {
        run.frame();
        if (++frames % kMiningLookEvery != 0) continue;
        diary.look(w, pit, camp, limeKiln, shed);
        faded = faded || minedDepositFaded(w, finiteDeposits, diary.minedDeposits);
        stoneMined = stoneMined || minedThisYear(w, resource::STONE) > 0.0f;
        limestoneMined = limestoneMined || minedThisYear(w, resource::LIMESTONE) > 0.0f;
        if (!cartsOrdered && camp->m_eState == building::ACTIVE) {
            cartsOrdered = true;
            int ordered = 0;
            for (int i = 0; i < camp->m_iVehicleSlots; ++i) ordered += camp->m_aVehicleSlots[i].m_pOrder ? 1 : 0;
            EXPECT_EQ(ordered, camp->m_iVehicleSlots) << "each slot button ordered a mining cart";
        }
        // The shed's cart is ordered through its slot buttons once the camp
        // has its first mining cart (the carpentry builds hand carts before
        // mining carts), so that it is there when the kiln stands; the
        // shed's regular deliveries are ticked in its panel.
        if (!shedCartOrdered && shed->m_eState == building::ACTIVE && cartsInSlots(*camp) > 0) {
            shedCartOrdered = true;
            EXPECT_EQ(townRun::orderVehiclesAsThePanelDoes(*shed, 1), 1) << "the shed's panel has no slot button";
            EXPECT_TRUE(townRun::tickInPanelAsThePlayerDoes(*shed, "Regular deliveries"));
            EXPECT_TRUE(shed->m_bRegularDeliveries);
        }
        // Once the kiln stands, its supply options leave its inputs to the
        // carter: laborers would take the shed's idle cart or carry by hand.
        if (!kilnByCarter && limeKiln->m_eState == building::ACTIVE) {
            kilnByCarter = true;
            diary.kilnStoodOn = static_cast<int>(w.getGameTime() / townRun::GAME_YEAR * 365.0);
            EXPECT_TRUE(townRun::setCarryingModesAsThePanelDoes(*limeKiln, {"Carter"}, true));
            EXPECT_TRUE(
                townRun::setCarryingModesAsThePanelDoes(*limeKiln, {"Laborer by hands", "Laborer by cart"}, false));
            EXPECT_TRUE(limeKiln->m_bByCarter);
            EXPECT_FALSE(limeKiln->m_bLaborerByHands || limeKiln->m_bLaborerByCart);
        }
        if (diary.dugAtThePit && diary.clayFromThePit && stoneMined && limestoneMined && diary.stoneFetchedByCart &&
            diary.limestoneToTheKilnByCart && faded)
            break;
    }
    std::printf("[ mining town ] day %.0f: %d mining carts, stone mined %.0f, limestone mined %.0f, "
                "the dock's boat in on day %d\n",
                w.getGameTime() / townRun::GAME_YEAR * 365.0, cartsInSlots(*camp), minedThisYear(w, resource::STONE),
                minedThisYear(w, resource::LIMESTONE), run.boatInOnDay());

    EXPECT_EQ(pit->m_eState, building::ACTIVE);
    EXPECT_TRUE(diary.dugAtThePit) << "no cart or carrier dug at the clay pit";
    EXPECT_TRUE(diary.clayFromThePit) << "nobody took clay from the clay pit";
    ASSERT_EQ(camp->m_eState, building::ACTIVE);
    EXPECT_GT(cartsInSlots(*camp), 0) << "the carpentry built no mining cart";
    EXPECT_TRUE(stoneMined) << "no stone was mined";
    EXPECT_TRUE(limestoneMined) << "no limestone was mined";
    EXPECT_TRUE(diary.stoneFetchedByCart) << "no cart fetched stone from the camp";
    EXPECT_EQ(limeKiln->m_eState, building::ACTIVE) << "the lime kiln was not raised";
    EXPECT_TRUE(diary.limestoneToTheKilnByCart)
        << "no cart of the shed took limestone from the camp to the kiln; kiln phase " << limeKiln->m_ePhase
        << limestoneByCartReport(w, *shed, *limeKiln, *camp, diary);
    EXPECT_TRUE(faded) << "no finite deposit the miners worked was used up; they worked " << diary.minedDeposits.size();
    EXPECT_EQ(quarry->m_eState, building::ACTIVE);
    EXPECT_EQ(quarry->getResourceAmount(resource::IRON_ORE, true, true), 10000.0f);
}

} // namespace
