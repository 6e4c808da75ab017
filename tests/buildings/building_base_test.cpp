/*
 * Checks a building's starting values and the accessors that pick the node where visitors,
 * material and agents stop. The buildings are made on the stack, and state and nodes are assigned
 * to their fields directly, so no placing or construction has to run first. The headless view is
 * declared first in the tests and so outlives the buildings made after it. The last test turns to
 * the loose pile and its rule for what it supplies.
 */
#include <gtest/gtest.h>

#include "buildings/building.h"
#include "buildings/building_resource.h"
#include "tests/support/headless_map_view.h"

namespace {

TEST(BuildingBase, NewBuildingStartsAsAPlacingGhostWithTheKindDefaults)
{
    headlessMapView hw;
    ent::building b;
    EXPECT_EQ(b.m_eState, ent::building::PLACING);
    EXPECT_EQ(b.m_iBuilders, 4);
    EXPECT_EQ(b.m_iMaxLaborers, 20);
    EXPECT_EQ(b.m_iMaxWorkers, 0);
    EXPECT_FLOAT_EQ(b.m_flStorageCapacity, 5000.0f);
    for (bool month : b.m_abSeasonMonths) EXPECT_TRUE(month);
    EXPECT_TRUE(b.m_bHireMen && b.m_bHireWomen && b.m_bHireMenLaborers && b.m_bHireWomenLaborers);
    EXPECT_FLOAT_EQ(b.m_flWorkerWageFactor, 1.0f);
    EXPECT_FLOAT_EQ(b.m_flLaborerWageFactor, 1.0f);
    EXPECT_FLOAT_EQ(b.m_flNextAmbientTime, -1.0f);
    EXPECT_FLOAT_EQ(b.m_flActivity, 1.0f);
    EXPECT_EQ(b.m_iKindCounter, 0);
    // The variant is drawn at random, so the test can pin down just its range, 0 to 7.
    EXPECT_GE(b.m_iRandomVariant, 0);
    EXPECT_LT(b.m_iRandomVariant, 8);
    EXPECT_TRUE(b.isBuilding());
    EXPECT_TRUE(b.m_aWorkers.isEmpty() && b.m_aLaborers.isEmpty() && b.m_aSupplyRequests.isEmpty());
}

// Bare nodes that are told apart by address alone. The buildings hold plain pointers to them, so a
// nodeSet has to be declared before the building that uses it.
struct nodeSet {
    NavNode entrance, wood, clay, cart, wagon, visitor;
};

TEST(BuildingBase, NodeAccessorsFollowTheStateAndTheNodesThatExist)
{
    headlessMapView hw;
    nodeSet n;
    ent::building b;
    b.m_pEntrance = &n.entrance;

    // A site without a wood stack sends visitors and every material to the entrance.
    b.m_eState = ent::building::CONSTRUCTION;
    EXPECT_EQ(b.getEntranceNode(), &n.entrance);
    EXPECT_EQ(b.getResourceNode(ent::resource::LIMESTONE), &n.entrance);

    b.m_pWoodNode = &n.wood;
    b.m_pClayNode = &n.clay;
    EXPECT_EQ(b.getEntranceNode(), &n.wood);
    EXPECT_EQ(b.getResourceNode(ent::resource::LIMESTONE), &n.wood);
    EXPECT_EQ(b.getResourceNode(ent::resource::CLAY), &n.clay);
    // Clay has a stack node of its own here and brick has none, so brick falls back to the wood
    // stack and not to the entrance.
    EXPECT_EQ(b.getResourceNode(ent::resource::BRICK), &n.wood) << "a material without its stack node";

    // The stack nodes are still set at this point. The change of state alone sends visitors and
    // material back to the entrance.
    b.m_eState = ent::building::ACTIVE;
    EXPECT_EQ(b.getEntranceNode(), &n.entrance);
    EXPECT_EQ(b.getResourceNode(ent::resource::LIMESTONE), &n.entrance);
    EXPECT_EQ(b.getVisitorNode(), &n.entrance);
    b.m_pVisitorNode = &n.visitor;
    EXPECT_EQ(b.getVisitorNode(), &n.visitor);
}

TEST(BuildingBase, EntranceForAnAgentDependsOnItsKindAndTheStopNodes)
{
    headlessMapView hw;
    nodeSet n;
    auto agentOf = [](const char* type) {
        auto* e = new testEntity(testEntity::AGENT);
        e->m_sTypeName = type;
        return std::unique_ptr<testEntity>(e);
    };
    auto wagon = agentOf("horse_wagon");
    auto chumak = agentOf("chumak_wagon");
    auto cow = agentOf("cow");
    auto sheep = agentOf("sheep");
    auto person = agentOf("citizen");

    struct row {
        const char* what;
        ent::base* agent;
        bool cartNode, wagonNode;
        NavNode* expected;
    };
    // Wagons try the wagon stop, then the cart stop, then the entrance. Cows and sheep go straight
    // to the entrance, and others, a null agent included, try the cart stop before it.
    const row rows[] = {
        {"wagon at a wagon stop", wagon.get(), true, true, &n.wagon},
        {"chumak wagon at a wagon stop", chumak.get(), false, true, &n.wagon},
        {"wagon without a wagon stop uses the cart stop", wagon.get(), true, false, &n.cart},
        {"wagon without any stop", wagon.get(), false, false, &n.entrance},
        {"cow ignores the cart stop", cow.get(), true, true, &n.entrance},
        {"sheep ignores the cart stop", sheep.get(), true, false, &n.entrance},
        {"anyone else at the cart stop", person.get(), true, true, &n.cart},
        {"no agent at the cart stop", nullptr, true, true, &n.cart},
        {"no agent and no stop", nullptr, false, false, &n.entrance},
    };
    for (const row& r : rows) {
        // A new building for each row keeps the stops of one row from reaching the next.
        ent::building b;
        b.m_eState = ent::building::ACTIVE;
        b.m_pEntrance = &n.entrance;
        b.m_pCartNode = r.cartNode ? &n.cart : nullptr;
        b.m_pWagonNode = r.wagonNode ? &n.wagon : nullptr;
        EXPECT_EQ(b.getEntranceNodeFor(r.agent, false), r.expected) << r.what;
    }
}

TEST(BuildingBase, APileSuppliesOnlyWhatItHoldsFirst)
{
    headlessMapView hw;
    ent::building_resource pile;
    EXPECT_FALSE(pile.isSourceOf(ent::resource::CLAY));
    // The qualified call runs ent::base's own addResource and bypasses an override. Clay goes in
    // before wood, and that order decides what the pile supplies, as the amounts are equal.
    pile.ent::base::addResource(ent::resource::CLAY, 10.0f);
    pile.ent::base::addResource(ent::resource::WOOD, 10.0f);
    EXPECT_TRUE(pile.isSourceOf(ent::resource::CLAY));
    EXPECT_FALSE(pile.isSourceOf(ent::resource::WOOD));
    EXPECT_TRUE(pile.isResourceStack());
}

} // namespace
