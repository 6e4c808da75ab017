// The town's raw materials from its own pits and rock, in a town started as
// a player starts it: a clay pit and a stone mining camp put down through
// the build ghost and raised by the camp's builders, the pit's clay dug and
// taken by carts, and mining carts ordered through the camp's slot buttons
// from the carpentry.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "buildings/entity_creators.h"
#include "buildings/production/building_base_deposit.h"
#include "buildings/production/building_clay_pit.h"
#include "buildings/production/building_limestone_quarry.h"
#include "buildings/production/building_stone_mining_camp.h"
#include "ent/agent.h"
#include "ent/task.h"
#include "hud/ui_building_properties.h"
#include "hud/ui_vehicle_slot_buttons.h"
#include "tests/support/panel_hiring.h"
#include "tests/support/scenario_town.h"
#include "tests/support/town_run.h"
#include "world/map_view.h"

namespace {

using ent::building;
using ent::resource;

constexpr int kMiningLookEvery = 10;

// What the run saw agents do at the clay pit, from the front steps of their
// plans.
struct miningDiary {
    bool dugAtThePit = false;
    bool clayFromThePit = false;

    void look(uiMapView& w, const building* pit)
    {
        for (ent::base* e : w.m_aAgents) {
            auto* a = dynamic_cast<ent::agent*>(e);
            const std::shared_ptr<ai::task> plan = a ? a->getTask() : nullptr;
            const ai::action* step = plan ? plan->front() : nullptr;
            if (!step || step->_pEnt != pit) continue;
            if (step->m_iKind == ai::action::DIG_CLAY) dugAtThePit = true;
            if (step->m_iKind == ai::action::TRANSFER_RESOURCE && step->m_flAmount < 0.0f) clayFromThePit = true;
        }
    }
};

// The mining carts are ordered as the player orders them: a click on each
// slot button of the camp's panel.
void orderMiningCartsAsThePanelDoes(ent::building_stone_mining_camp& camp)
{
    uiBuildingProperties panel(vec2(1500, 0), vec2(418, 781));
    const int before = panel.m_aChildren.size();
    camp.fillInfoPanel(&panel);
    for (int i = before; i < panel.m_aChildren.size(); ++i)
        if (auto* button = dynamic_cast<uiInventoryButton*>(panel.m_aChildren[i])) button->onLeftUp();
    camp.onInfoPanelClosed(&panel, true);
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

    // The run's town has its clay pit from the build bar.
    ent::building_clay_pit* pit = nullptr;
    for (const townRun::placedBuilding& p : run.placed())
        if (!pit) pit = dynamic_cast<ent::building_clay_pit*>(p.m_pBuilding);
    ASSERT_TRUE(pit) << "the clay pit found no place";
    auto* camp =
        dynamic_cast<ent::building_stone_mining_camp*>(run.placeThroughTheBuildGhost("building_stone_mining_camp"));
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

    miningDiary diary;
    bool cartsOrdered = false;
    int frames = 0;
    const double end = w.getGameTime() + townRun::GAME_YEAR;
    while (w.getGameTime() < end) {
        run.frame();
        if (++frames % kMiningLookEvery != 0) continue;
        diary.look(w, pit);
        if (!cartsOrdered && camp->m_eState == building::ACTIVE) {
            cartsOrdered = true;
            orderMiningCartsAsThePanelDoes(*camp);
            openPostsAsThePanelDoes(*camp, ent::building_stone_mining_camp::WORKERS);
        }
        if (diary.dugAtThePit && diary.clayFromThePit && cartsOrdered) break;
    }

    EXPECT_EQ(pit->m_eState, building::ACTIVE);
    EXPECT_TRUE(diary.dugAtThePit) << "no cart or carrier dug at the clay pit";
    EXPECT_TRUE(diary.clayFromThePit) << "nobody took clay from the clay pit";
    EXPECT_EQ(camp->m_eState, building::ACTIVE);
    int ordered = 0;
    for (int i = 0; i < camp->m_iVehicleSlots; ++i) ordered += camp->m_aVehicleSlots[i].m_pOrder ? 1 : 0;
    EXPECT_EQ(ordered, camp->m_iVehicleSlots) << "each slot button ordered a mining cart";
    // A mining cart, like a hand cart, takes metal parts, which no building
    // the town can raise yet makes, and the carpentry serves hand carts
    // first: the carts, and the mining that needs them, wait for the smithy.
    EXPECT_EQ(quarry->m_eState, building::ACTIVE);
    EXPECT_EQ(quarry->getResourceAmount(resource::IRON_ORE, true, true), 10000.0f);
}

} // namespace
