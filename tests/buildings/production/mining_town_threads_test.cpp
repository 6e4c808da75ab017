// The town's raw materials from its own pits and rock, in a town started as
// a player starts it: a clay pit and a stone mining camp put down through
// the build ghost and raised by the camp's builders, the pit's clay dug and
// taken by carts. The camp's mining carts are ordered through its slot
// buttons; the carpentry builds them once the smithy has forged metal parts
// from the camp storage's iron and the charcoal pile's charcoal. The camp's
// workers then take the carts to the deposits for stone and limestone until
// a finite deposit is used up and fades away, and the town's carts fetch the
// stone from the camp's pile for its sites (no building of this town asks
// for limestone).

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "buildings/entity_creators.h"
#include "buildings/production/building_base_deposit.h"
#include "buildings/production/building_clay_pit.h"
#include "buildings/production/building_limestone_quarry.h"
#include "buildings/production/building_stone_mining_camp.h"
#include "ent/agent.h"
#include "ent/citizen.h"
#include "ent/plan_type.h"
#include "ent/task.h"
#include "tests/support/scenario_plans.h"
#include "tests/support/scenario_town.h"
#include "tests/support/town_run.h"
#include "world/map_view.h"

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
    // The deposits the camp's miners went to, by their release step.
    std::set<const building*> minedDeposits;

    void look(uiMapView& w, const building* pit, const building* camp)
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
            if (!c || !c->getCart()) continue;
            stoneFetchedByCart |= planTakesAt(*plan, camp, resource::STONE);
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

float minedThisYear(uiMapView& w, resource::type rock)
{
    for (const resourceStat& row : w.m_aProducedStats[0])
        if (row.m_eType == rock) return row.m_flAmount;
    return 0.0f;
}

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
        diary.look(w, pit, camp);
        faded = faded || minedDepositFaded(w, finiteDeposits, diary.minedDeposits);
        stoneMined = stoneMined || minedThisYear(w, resource::STONE) > 0.0f;
        limestoneMined = limestoneMined || minedThisYear(w, resource::LIMESTONE) > 0.0f;
        if (!cartsOrdered && camp->m_eState == building::ACTIVE) {
            cartsOrdered = true;
            int ordered = 0;
            for (int i = 0; i < camp->m_iVehicleSlots; ++i) ordered += camp->m_aVehicleSlots[i].m_pOrder ? 1 : 0;
            EXPECT_EQ(ordered, camp->m_iVehicleSlots) << "each slot button ordered a mining cart";
        }
        if (diary.dugAtThePit && diary.clayFromThePit && stoneMined && limestoneMined && diary.stoneFetchedByCart &&
            faded)
            break;
    }
    std::printf("[ mining town ] day %.0f: %d mining carts, stone mined %.0f, limestone mined %.0f\n",
                w.getGameTime() / townRun::GAME_YEAR * 365.0, cartsInSlots(*camp), minedThisYear(w, resource::STONE),
                minedThisYear(w, resource::LIMESTONE));

    EXPECT_EQ(pit->m_eState, building::ACTIVE);
    EXPECT_TRUE(diary.dugAtThePit) << "no cart or carrier dug at the clay pit";
    EXPECT_TRUE(diary.clayFromThePit) << "nobody took clay from the clay pit";
    ASSERT_EQ(camp->m_eState, building::ACTIVE);
    EXPECT_GT(cartsInSlots(*camp), 0) << "the carpentry built no mining cart";
    EXPECT_TRUE(stoneMined) << "no stone was mined";
    EXPECT_TRUE(limestoneMined) << "no limestone was mined";
    EXPECT_TRUE(diary.stoneFetchedByCart) << "no cart fetched stone from the camp";
    EXPECT_TRUE(faded) << "no finite deposit the miners worked was used up; they worked " << diary.minedDeposits.size();
    EXPECT_EQ(quarry->m_eState, building::ACTIVE);
    EXPECT_EQ(quarry->getResourceAmount(resource::IRON_ORE, true, true), 10000.0f);
}

} // namespace
