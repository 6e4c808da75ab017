#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "assets/model.h"
#include "buildings/logistics/building_carpenter.h"
#include "buildings/logistics/building_cart_parking.h"
#include "buildings/logistics/building_construction_department.h"
#include "buildings/logistics/building_warehouse.h"
#include "buildings/town/town_parts.h"
#include "core/random.h"
#include "ent/building_part.h"
#include "ent/cart.h"
#include "ent/task.h"
#include "hud/ui_vehicle_slot_buttons.h"
#include "tests/buildings/logistics/wired_camp.h"
#include "tests/buildings/town/town_kind_world.h"
#include "tests/support/panel_hiring.h"
#include "world/nav/nav_thread.h"
#include "world/placement/ghost.h"
#include "world/vehicle_orders.h"

namespace {

// Every node of the building in a row, so its places reach one another.
void linkOwnNodes(ent::building& b)
{
    for (int i = 1; i < b.m_aNodes.size(); ++i) linkNavNodes(b.m_aNodes[i - 1], b.m_aNodes[i]);
}

// A workshop next to the parking whose worker fetches its wood by cart.
struct carpentryNeighbour : ent::building {
    carpentryNeighbour() { m_iMaxWorkers = 1; }
    const char* className() const override { return "carpentry_neighbour"; }
};

// Frames of a tenth of a second on the world's tick; the town's people
// find their work and go to it on their own.
bool runCarpentryTown(headlessMapView& hw, const std::function<bool()>& done, int frames)
{
    uiMapView& world = hw.world();
    for (int frame = 0; frame < frames && !done(); ++frame) {
        hw.tick(1, 0.1);
        if (world.m_iPathRequests.load() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

// A grown man of the town without a post, standing at a node.
ent::citizen* manLookingForWork(headlessMapView& hw, NavNode* at)
{
    auto* c = hw.spawn(new ent::citizen());
    c->m_iSex = ent::citizen::MALE;
    c->m_flAge = 30.0f;
    c->placeOnNode(at);
    return c;
}

} // namespace

// The player orders a cart at an empty place of a parking; the carpentry
// takes the order, its worker takes the Wood and Metal parts, builds the cart
// over game time and pulls it into the place. A workshop's worker then takes
// the cart for a load of wood and brings it back; the player drags it to a
// second parking and a laborer moves it there. All on the world's own tick
// and its navigation threads.
TEST(CarpentryWiredThreads, AClickOrdersACartThatIsBuiltDeliveredUsedAndRelocated)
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
    w.layRoad(carpentry->m_pEntrance, parking->m_pEntrance);
    auto* store = placeKind<ent::building_warehouse>(w.hw, "building_warehouse", vec3(400, 0, 400));
    auto* second = placeKind<ent::building_cart_parking>(w.hw, "building_cart_parking", vec3(400, 0, -400));
    linkOwnNodes(*second);
    w.layRoad(parking->m_pEntrance, store->m_pEntrance);
    w.layRoad(parking->m_pEntrance, second->m_pEntrance);
    auto* workshop = w.hw.spawn(new carpentryNeighbour());
    workshop->m_eState = ent::building::ACTIVE;
    workshop->m_pEntrance = w.hw.addNode(vec3(700, 0, 0));
    workshop->setPosition(workshop->m_pEntrance->vPos);
    w.layRoad(parking->m_pEntrance, workshop->m_pEntrance);
    carpentry->ent::base::addResource(ent::resource::WOOD, 3000.0f);
    carpentry->ent::base::addResource(ent::resource::METAL_PARTS, 30.0f);
    // A man of the town looks for work; the player opens the carpentry's
    // post in its panel.
    ent::citizen* carpenter = manLookingForWork(w.hw, parking->m_pEntrance);
    world.init();
    ASSERT_TRUE(gbThreadsRunning.load());
    ASSERT_EQ(openPostsAsThePanelDoes(*carpentry, 1), 1);

    uiInventoryButton button(vec2(0, 0), vec2(62, 62), parking, &parking->m_aVehicleSlots[0]);
    button.onLeftUp();
    order* o = parking->m_aVehicleSlots[0].m_pOrder;
    ASSERT_TRUE(o);

    bool taken = false, materialsTaken = false, carpenterOnShift = false;
    float progressSeen = 0.0f;
    const auto delivered = [&] {
        carpenterOnShift = carpenterOnShift || wired_test::onShiftAt(*carpenter, *carpentry);
        taken = taken || carpentry->m_pOrder == o;
        if (carpentry->m_pOrder) progressSeen = std::max(progressSeen, carpentry->m_pOrder->m_flProgress);
        materialsTaken = materialsTaken || carpentry->getResourceAmount(ent::resource::WOOD, true, true) < 3000.0f;
        return parking->m_aVehicleSlots[0].m_pVehicle != nullptr;
    };
    ASSERT_TRUE(runCarpentryTown(w.hw, delivered, 60000))
        << "carpenter at " << (carpenter->m_pWorkplace ? carpenter->m_pWorkplace->className() : "none");
    EXPECT_EQ(carpenter->m_pWorkplace, carpentry);
    EXPECT_TRUE(carpenterOnShift) << "the daily plan sent the carpenter to his shift";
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

    // A worker of the workshop nearby takes the cart for a load of wood from
    // the warehouse and pulls it back into its place.
    const float load = ent::resource::getCartCapacity(ent::resource::WOOD);
    store->ent::base::addResource(ent::resource::WOOD, 2.0f * load);
    workshop->m_bWorkerByCart = true;
    workshop->m_aSupplyRequests.push(supply_request{ent::resource::WOOD, load, 0.0f, 0.0f});
    ent::citizen* carter = manLookingForWork(w.hw, workshop->m_pEntrance);
    ASSERT_EQ(openPostsAsThePanelDoes(*workshop, 1), 1);
    bool pulled = false, carterOnShift = false;
    const bool broughtBack = runCarpentryTown(
        w.hw,
        [&] {
            carterOnShift = carterOnShift || wired_test::onShiftAt(*carter, *workshop);
            pulled = pulled || cart->m_pMaster == carter;
            return pulled && !cart->m_pMaster && cart->m_eState == ent::base_cart::IDLE &&
                   workshop->getResourceAmount(ent::resource::WOOD, true, true) >= load - 0.5f;
        },
        20000);
    ASSERT_TRUE(broughtBack) << "pulled " << pulled << ", cart state " << cart->m_eState << ", wood "
                             << workshop->getResourceAmount(ent::resource::WOOD, true, true);
    EXPECT_TRUE(carterOnShift) << "the daily plan sent the workshop's worker to his shift";
    EXPECT_NEAR(store->getResourceAmount(ent::resource::WOOD, true, true), load, 0.5f);
    EXPECT_EQ(parking->m_aVehicleSlots[0].m_pVehicle, cart);
    EXPECT_EQ(cart->m_pHomeNode, parking->m_aVehicleNodes[0]);
    EXPECT_LT(cart->m_vPos.distance(parking->m_aVehicleNodes[0]->vPos), 20.0f) << "back in its place";
    EXPECT_EQ(cart->m_pMaster, nullptr);

    // The player drags the cart from its button onto the second parking; a
    // laborer looking for work takes the move. The release is over the
    // panel, after the pointer found the parking outside it.
    uiBox panel{vec2(0, 0), vec2(400, 300)};
    auto* cartButton = new uiInventoryButton(vec2(10, 10), vec2(62, 62), parking, &parking->m_aVehicleSlots[0]);
    panel.addChild(cartButton);
    cartButton->onLeftDragBegin(vec2());
    ASSERT_EQ(world.m_pDragSource, parking);
    ASSERT_TRUE(std::find(world.m_aDropTargets.begin(), world.m_aDropTargets.end(), second) !=
                world.m_aDropTargets.end());
    world.m_pDropTarget = second;
    cartButton->onLeftDragMove(vec2(), vec2(20, 20), vec2());
    cartButton->onLeftDragEnd(vec2(20, 20));
    ASSERT_TRUE(parking->m_aVehicleSlots[0].m_bRelocating);
    ASSERT_EQ(parking->m_aVehicleSlots[0].m_pRelocationTarget, second);

    // A man looking for work takes the parking's laborer post and the move.
    ent::citizen* laborer = manLookingForWork(w.hw, workshop->m_pEntrance);
    bool movedByLaborer = false;
    const bool moved = runCarpentryTown(
        w.hw,
        [&] {
            movedByLaborer = movedByLaborer || (cart->m_pMaster == laborer && laborer->m_pWorkplace == parking);
            return second->m_aVehicleSlots[0].m_pVehicle == cart && !parking->m_aVehicleSlots[0].m_pVehicle &&
                   cart->m_eState == ent::base_cart::IDLE;
        },
        20000);
    ASSERT_TRUE(moved) << "relocating " << parking->m_aVehicleSlots[0].m_bRelocating << ", laborer at "
                       << (laborer->m_pWorkplace ? laborer->m_pWorkplace->className() : "none");
    EXPECT_TRUE(movedByLaborer) << "the laborer took the parking's post and pulled the cart";
    EXPECT_EQ(cart->m_pHomeNode, second->m_aVehicleNodes[0]);
    EXPECT_TRUE(cart->m_bSheltered);
    EXPECT_FALSE(second->m_aVehicleSlots[0].m_bAwaitingVehicle);
    EXPECT_FALSE(second->m_aVehicleSlots[0].m_bAwaitingRelocation);
    EXPECT_TRUE(parking->m_aVehicleSlots[0].isFree());
    EXPECT_FALSE(parking->m_aVehicleSlots[0].m_bRelocating);
    EXPECT_EQ(parking->m_aVehicleSlots[0].m_pRelocationTarget, nullptr);
}

// The camp's builders raise a carpentry and a cart parking placed by the
// player; the carpentry, once a man of the camp has taken the post the
// player opened, builds the cart ordered at the parking's empty place and
// its worker pulls it in.
TEST(CarpentryWiredThreads, TheCampRaisesTheCarpentryAndTheParkingThatGetsItsCart)
{
    wired_test::wiredCampBase t(61);
    ASSERT_TRUE(t.runUntil([&] { return t.ofKind<ent::building>("building_construction_department") != nullptr; }, 600))
        << "the camp centre makes its department once it stands";

    ent::building* woodpile = t.ofKind<ent::building>("building_resource");
    ASSERT_TRUE(woodpile);
    const float woodBefore = woodpile->getResourceAmount(ent::resource::WOOD, true, true);
    auto* carpentry =
        t.place<ent::building_carpenter>("building_carpenter", vec3(-400, 20, 300), {{ent::resource::WOOD, 150.0f}});
    auto* parking = t.place<ent::building_cart_parking>("building_cart_parking", vec3(400, 20, 300),
                                                        {{ent::resource::WOOD, 100.0f}});
    ASSERT_TRUE(t.runUntil(
        [&] { return carpentry->m_eState == ent::building::ACTIVE && parking->m_eState == ent::building::ACTIVE; },
        30000))
        << "carpentry " << carpentry->m_eState << ", parking " << parking->m_eState;
    EXPECT_FLOAT_EQ(woodpile->getResourceAmount(ent::resource::WOOD, true, true), woodBefore - 250.0f)
        << "both sites were raised from the camp's wood";
    ASSERT_EQ(parking->m_aVehicleNodes.size(), ent::building_cart_parking::MAX_SLOTS);

    carpentry->ent::base::addResource(ent::resource::WOOD, 1500.0f);
    carpentry->ent::base::addResource(ent::resource::METAL_PARTS, 15.0f);
    const std::vector<ent::citizen*> staff = t.hire(*carpentry, 1);
    ASSERT_EQ(staff.size(), 1u);
    ent::citizen* carpenter = staff[0];
    uiInventoryButton button(vec2(0, 0), vec2(62, 62), parking, &parking->m_aVehicleSlots[0]);
    button.onLeftUp();
    ASSERT_TRUE(parking->m_aVehicleSlots[0].m_pOrder);
    bool onShift = false;
    ASSERT_TRUE(t.runUntil(
        [&] {
            onShift = onShift || wired_test::onShiftAt(*carpenter, *carpentry);
            return parking->m_aVehicleSlots[0].m_pVehicle != nullptr;
        },
        30000))
        << "order taken " << (carpentry->m_pOrder != nullptr);
    EXPECT_TRUE(onShift) << "the daily plan sent the camp's man to his shift";
    auto* cart = dynamic_cast<ent::cart*>(parking->m_aVehicleSlots[0].m_pVehicle);
    ASSERT_TRUE(cart);
    EXPECT_EQ(cart->m_pHomeNode, parking->m_aVehicleNodes[0]);
    EXPECT_TRUE(cart->m_bSheltered);
    EXPECT_FLOAT_EQ(carpentry->getResourceAmount(ent::resource::WOOD, true, true), 0.0f);
    EXPECT_FLOAT_EQ(carpentry->getResourceAmount(ent::resource::METAL_PARTS, true, true), 0.0f);
    EXPECT_TRUE(t.w.m_aOrders.isEmpty());
}
