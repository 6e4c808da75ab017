#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "buildings/logistics/building_carpenter.h"
#include "buildings/logistics/building_cart_parking.h"
#include "buildings/logistics/ui_vehicle_slot_buttons.h"
#include "ent/cart.h"
#include "tests/buildings/town/town_kind_world.h"
#include "world/nav/nav_thread.h"
#include "world/vehicle_orders.h"

namespace {

// Every node of the building in a row, so its places reach one another.
void linkOwnNodes(ent::building& b)
{
    for (int i = 1; i < b.m_aNodes.size(); ++i) linkNavNodes(b.m_aNodes[i - 1], b.m_aNodes[i]);
}

// Nodes every 100 units between two places, linked in a row.
void layCarpentryRoad(constructionWorld& w, NavNode* a, NavNode* b)
{
    const vec3 step = b->vPos - a->vPos;
    const int pieces = std::max(1, static_cast<int>(step.length() / 100.0f));
    NavNode* last = a;
    for (int i = 1; i < pieces; ++i) {
        NavNode* next = w.hw.addNode(a->vPos + step * (float(i) / float(pieces)));
        linkNavNodes(last, next);
        last = next;
    }
    linkNavNodes(last, b);
}

} // namespace

// The player orders a cart at an empty place of a parking; the carpentry
// takes the order, its worker takes the Wood and Metal parts, builds the cart
// over game time and pulls it into the place, all on the world's own tick and
// its navigation threads.
TEST(CarpentryWiredThreads, AClickOrdersACartThatIsBuiltAndDeliveredIntoTheSlot)
{
    constructionWorld w;
    uiMapView& world = w.hw.world();
    w.hw.buildGround([](float, float) { return 20.0f; });
    world.m_fnProcessorCount = [] { return 4; };
    installNavThreads(world);

    auto* carpentry = placeKind<ent::building_carpenter>(w.hw, "building_carpenter", vec3(0, 0, 0));
    auto* parking = placeKind<ent::building_cart_parking>(w.hw, "building_cart_parking", vec3(400, 0, 0));
    linkOwnNodes(*carpentry);
    linkOwnNodes(*parking);
    layCarpentryRoad(w, carpentry->m_pEntrance, parking->m_pEntrance);
    carpentry->ent::base::addResource(ent::resource::WOOD, 3000.0f);
    carpentry->ent::base::addResource(ent::resource::METAL_PARTS, 30.0f);
    ent::citizen* carpenter = hireWorker(w.hw, *carpentry);
    carpenter->m_pWorkplace = carpentry;
    carpenter->placeOnNode(carpentry->m_pEntrance);
    world.init();
    ASSERT_TRUE(gbThreadsRunning.load());

    uiInventoryButton button(vec2(0, 0), vec2(62, 62), parking, &parking->m_aVehicleSlots[0]);
    button.onLeftUp();
    order* o = parking->m_aVehicleSlots[0].m_pOrder;
    ASSERT_TRUE(o);

    bool taken = false, materialsTaken = false;
    float progressSeen = 0.0f;
    const auto delivered = [&] { return parking->m_aVehicleSlots[0].m_pVehicle != nullptr; };
    for (int frame = 0; frame < 60000 && !delivered(); ++frame) {
        if (!carpenter->m_pTask && !carpenter->m_bPathRequested && carpenter->m_aTaskQueue.isEmpty()) {
            carpenter->m_flTiredness = 0.0f;
            carpenter->m_bAtWork = true;
            carpenter->setTask(carpentry->getNextTask(carpenter), true);
        }
        taken = taken || carpentry->m_pOrder == o;
        if (carpentry->m_pOrder) progressSeen = std::max(progressSeen, carpentry->m_pOrder->m_flProgress);
        materialsTaken = materialsTaken || carpentry->getResourceAmount(ent::resource::WOOD, true, true) < 3000.0f;
        w.hw.tick(1, 0.1);
        if (world.m_iPathRequests.load() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    ASSERT_TRUE(delivered());
    EXPECT_TRUE(taken);
    EXPECT_TRUE(materialsTaken);
    EXPECT_GT(progressSeen, 0.5f);
    EXPECT_FLOAT_EQ(carpentry->getResourceAmount(ent::resource::WOOD, true, true), 1500.0f);
    EXPECT_FLOAT_EQ(carpentry->getResourceAmount(ent::resource::METAL_PARTS, true, true), 15.0f);
    EXPECT_TRUE(world.m_aOrders.isEmpty());
    EXPECT_EQ(carpentry->m_pOrder, nullptr);
    auto* cart = dynamic_cast<ent::cart*>(parking->m_aVehicleSlots[0].m_pVehicle);
    ASSERT_TRUE(cart);
    EXPECT_EQ(cart->m_pHomeNode, parking->m_aVehicleNodes[0]);
    EXPECT_EQ(cart->m_eState, ent::base_cart::IDLE);
    EXPECT_FALSE(parking->m_aVehicleSlots[0].m_bAwaitingVehicle);
}
