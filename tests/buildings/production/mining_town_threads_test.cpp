// The town's raw materials from its own pits and rock, in a town started as
// a player starts it: a clay pit and a stone mining camp put down through
// the build ghost, raised by the camp's builders, mining carts ordered
// through the camp's slot buttons and built by the carpentry, and the
// miners sent by the camp's own planning to the level's deposits.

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
#include "tests/support/town_run.h"
#include "world/map_view.h"

namespace {

using ent::building;
using ent::resource;

constexpr int kLookEvery = 10;

// What the run saw agents do, from the front steps of their plans.
struct miningDiary {
    bool dugAtThePit = false;
    bool clayFromThePit = false;
    bool stoneMined = false;
    bool limestoneMined = false;
    bool stoneFetchedFromTheCamp = false;

    void look(uiMapView& w, const building* pit, const building* camp)
    {
        for (ent::base* e : w.m_aAgents) {
            auto* a = dynamic_cast<ent::agent*>(e);
            const std::shared_ptr<ai::task> plan = a ? a->getTask() : nullptr;
            const ai::action* step = plan ? plan->front() : nullptr;
            if (!step) continue;
            if (step->m_iKind == ai::action::DIG_CLAY && step->_pEnt == pit) dugAtThePit = true;
            if (step->m_iKind == ai::action::TRANSFER_RESOURCE && step->_pEnt == pit && step->m_flAmount < 0.0f)
                clayFromThePit = true;
            if (plan->m_iType == ai::PLAN_MINE_STONE) stoneMined = true;
            if (plan->m_iType == ai::PLAN_MINE_LIMESTONE) limestoneMined = true;
            if (step->m_iKind == ai::action::TRANSFER_RESOURCE && step->_pEnt == camp && step->m_flAmount < 0.0f &&
                plan->m_iType != ai::PLAN_MINE_STONE && plan->m_iType != ai::PLAN_MINE_LIMESTONE)
                stoneFetchedFromTheCamp = true;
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

    auto* pit = dynamic_cast<ent::building_clay_pit*>(run.placeThroughTheBuildGhost("building_clay_pit"));
    ASSERT_TRUE(pit) << "the clay pit found no place";
    auto* camp =
        dynamic_cast<ent::building_stone_mining_camp*>(run.placeThroughTheBuildGhost("building_stone_mining_camp"));
    ASSERT_TRUE(camp) << "the mining camp found no place";
    // Not on the build bar: the ghost of its kind is started by name.
    building* sand = run.placeThroughTheBuildGhost("building_sand_pit");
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
    const auto fadedDeposit = [&] {
        for (building* d : finiteDeposits)
            if (!w.m_aBuildings.contains(d) || d->m_eState == building::FADE_OUT) return true;
        return false;
    };
    const double end = w.getGameTime() + 1.5 * townRun::GAME_YEAR;
    while (w.getGameTime() < end) {
        run.frame();
        if (++frames % kLookEvery != 0) continue;
        diary.look(w, pit, camp);
        if (!cartsOrdered && camp->m_eState == building::ACTIVE) {
            cartsOrdered = true;
            orderMiningCartsAsThePanelDoes(*camp);
            openPostsAsThePanelDoes(*camp, ent::building_stone_mining_camp::WORKERS);
        }
        if (diary.dugAtThePit && diary.clayFromThePit && diary.stoneMined && diary.limestoneMined &&
            diary.stoneFetchedFromTheCamp && fadedDeposit())
            break;
    }

    EXPECT_EQ(pit->m_eState, building::ACTIVE);
    EXPECT_TRUE(diary.dugAtThePit) << "no cart or carrier dug at the clay pit";
    EXPECT_TRUE(diary.clayFromThePit) << "nobody took clay from the clay pit";
    EXPECT_EQ(camp->m_eState, building::ACTIVE);
    int carts = 0;
    for (int i = 0; i < camp->m_iVehicleSlots; ++i) carts += camp->m_aVehicleSlots[i].m_pVehicle ? 1 : 0;
    EXPECT_GT(carts, 0) << "the carpentry brought no mining cart";
    EXPECT_TRUE(diary.stoneMined) << "nobody mined stone";
    EXPECT_TRUE(diary.limestoneMined) << "nobody mined limestone";
    EXPECT_TRUE(diary.stoneFetchedFromTheCamp) << "no carrier fetched from the camp";
    EXPECT_TRUE(fadedDeposit()) << "no finite deposit was mined out";
    EXPECT_EQ(quarry->m_eState, building::ACTIVE);
    EXPECT_EQ(quarry->getResourceAmount(resource::IRON_ORE, true, true), 10000.0f);
}

} // namespace
