#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "assets/model.h"
#include "buildings/building.h"
#include "buildings/logistics/building_cart_parking.h"
#include "buildings/logistics/building_cart_shed.h"
#include "buildings/logistics/building_construction_department.h"
#include "buildings/logistics/building_warehouse.h"
#include "buildings/town/town_parts.h"
#include "core/random.h"
#include "ent/building_part.h"
#include "ent/cart.h"
#include "ent/citizen.h"
#include "ent/nav_node.h"
#include "ent/plan_type.h"
#include "ent/task.h"
#include "hud/ui_vacancy_list.h"
#include "hud/ui_vehicle_slot_buttons.h"
#include "tests/buildings/logistics/wired_camp.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/panel_hiring.h"
#include "world/nav/nav_thread.h"
#include "world/occupied_space.h"
#include "world/placement/ghost.h"
#include "world/placement/world_input.h"

namespace {

using ent::building;
using ent::resource;

// A plain store the player moves goods to, and a workshop whose carter
// fetches its wood: kinds of their own so the town's searches treat them
// as buildings of the town.
struct wiredStore : building {
    const char* className() const override { return "wired_store"; }
};

float heldMarks(const ent::base& b, bool incoming)
{
    float sum = 0.0f;
    for (const resource& r : b.m_aResources)
        if (incoming ? r.m_bIncoming : r.m_bReserved) sum += r.m_flAmount;
    return sum;
}

// Dismisses the building's staff in its panel as the player does, a right
// click on each portrait; they look for work again.
void dismissStaffAsThePanelDoes(building& workplace)
{
    while (!workplace.m_aWorkers.isEmpty()) {
        uiWorkerIcon portrait(vec2(), vec2(42.0f, 42.0f), &workplace, workplace.m_aWorkers.size() - 1);
        portrait.update();
        ASSERT_TRUE(portrait.m_pCitizen);
        portrait.onRightDown();
    }
}

// Drags a cart from its button in a parking's panel onto another building
// as the player does; the release is over the panel.
void dragCartAsThePlayerDoes(uiMapView& w, building& from, vehicleSlot& slot, building& to)
{
    uiBox panel{vec2(0, 0), vec2(400, 300)};
    auto* button = new uiInventoryButton(vec2(10, 10), vec2(62, 62), &from, &slot);
    panel.addChild(button);
    button->onLeftDragBegin(vec2());
    ASSERT_EQ(w.m_pDragSource, &from);
    w.m_pDropTarget = &to;
    button->onLeftDragMove(vec2(), vec2(20, 20), vec2());
    button->onLeftDragEnd(vec2(20, 20));
    ASSERT_TRUE(slot.m_bRelocating);
}

} // namespace

// A founded camp with its department raises a cart shed and a warehouse
// from the camp's stock; the player drags two of the camp's carts into the
// shed, the camp's men take the shed's posts the player opens and their
// daily plan sends them to work; the shed supplies a new
// site, carries a move the player ordered and keeps a workshop in wood; the
// warehouse, staffed the same way, fills up to its target; nothing stays
// set aside at the end.
TEST(CartShedWiredThreads, TheCampRaisesTheShedWhoseCartsServeTheTown)
{
    wired_test::wiredCampBase t(59);
    uiMapView& w = t.w;
    ent::building_construction_department* department = nullptr;
    ASSERT_TRUE(t.runUntil(
        [&] {
            department = t.ofKind<ent::building_construction_department>("building_construction_department");
            return department != nullptr;
        },
        600))
        << "the camp centre makes its department once it stands";
    EXPECT_EQ(department->m_pParentBuilding, t.ofKind<building>("building_camp_center"));
    building* storage = t.ofKind<building>("building_camp_storage");
    building* woodpile = t.ofKind<building>("building_resource");
    ASSERT_TRUE(storage && woodpile);

    auto* shed = t.place<ent::building_cart_shed>("building_cart_shed", vec3(-400, 20, 300),
                                                  {{resource::WOOD, 200.0f}, {resource::THATCH, 100.0f}});
    auto* store =
        t.place<ent::building_warehouse>("building_warehouse", vec3(400, 20, 300), {{resource::WOOD, 150.0f}});
    const float woodBefore = woodpile->getResourceAmount(resource::WOOD, true, true);
    ASSERT_TRUE(
        t.runUntil([&] { return shed->m_eState == building::ACTIVE && store->m_eState == building::ACTIVE; }, 40000))
        << "shed " << shed->m_eState << ", warehouse " << store->m_eState;
    EXPECT_FLOAT_EQ(woodpile->getResourceAmount(resource::WOOD, true, true), woodBefore - 350.0f);
    ASSERT_EQ(shed->m_aVehicleNodes.size(), ent::building_cart_shed::SLOTS);

    const float thatchBefore = storage->getResourceAmount(resource::THATCH, true, true);

    // The player drags two of the camp's carts onto the shed; a man looking
    // for work takes the camp parking's laborer post and moves them.
    auto* campParking = t.ofKind<ent::building_cart_parking>("building_camp_parking");
    ASSERT_TRUE(campParking);
    for (int i = 0; i < 2; ++i) dragCartAsThePlayerDoes(w, *campParking, campParking->m_aVehicleSlots[i], *shed);
    const auto cartsInShed = [&] {
        int carts = 0;
        for (const vehicleSlot& s : shed->m_aVehicleSlots)
            carts += s.m_pVehicle && !s.m_bAwaitingRelocation && !s.m_bAwaitingVehicle;
        return carts;
    };
    ASSERT_TRUE(t.runUntil([&] { return cartsInShed() == 2; }, 6000)) << cartsInShed() << " carts in the shed";
    EXPECT_TRUE(campParking->m_aVehicleSlots[0].isFree() && campParking->m_aVehicleSlots[1].isFree());
    const std::vector<ent::citizen*> drivers = t.hire(*shed, 2);
    ASSERT_EQ(drivers.size(), 2u);
    ASSERT_TRUE(t.runUntil(
        [&] {
            return std::all_of(drivers.begin(), drivers.end(),
                               [&](ent::citizen* c) { return wired_test::onShiftAt(*c, *shed); });
        },
        3000))
        << "the daily plan sends the drivers to the shed";
    shed->m_bSupplyConstruction = true;
    shed->m_bRegularDeliveries = true;

    // A new site that wants more thatch than a cart load; the player lets
    // the builders go, so the shed's carts bring it, and hires them again
    // once it is there.
    const int builders = department->m_aWorkers.size();
    dismissStaffAsThePanelDoes(*department);
    const float load = resource::getCartCapacity(resource::WOOD);
    const float thatchLoad = resource::getCartCapacity(resource::THATCH);
    auto* site = t.place<building>("building_cart_parking", vec3(0, 20, 500), {{resource::THATCH, 1.5f * thatchLoad}});
    // The player moves thatch from the camp's storage to a store by cart.
    auto* target = t.h.spawn(new wiredStore());
    target->m_eState = building::ACTIVE;
    target->m_pEntrance = t.road(vec3(300, 20, -300));
    target->setPosition(target->m_pEntrance->vPos);
    moveChoice choice{resource::THATCH, 1.5f * resource::getCartCapacity(resource::THATCH), 0};
    bool byWagon = false;
    w.startChooseDestination(storage, choice, byWagon);
    w.m_pSelected = target;
    pickDestination(w);
    w.m_pSelected = nullptr;
    ASSERT_EQ(w.m_aMoveRequests.size(), 1);
    // A workshop whose carter fetches its wood.
    auto* workshop = t.h.spawn(new wiredStore());
    workshop->m_eState = building::ACTIVE;
    workshop->m_pEntrance = t.road(vec3(-300, 20, -300));
    workshop->setPosition(workshop->m_pEntrance->vPos);
    workshop->m_bByCarter = true;
    workshop->m_aSupplyRequests.push(supply_request{resource::WOOD, load, 0.0f, 0.0f});

    bool suppliedByCart = false, buildersBack = false;
    const bool served = t.runUntil(
        [&] {
            for (ent::citizen* c : drivers)
                if (c->m_pWorkplace == shed && c->m_pTask &&
                    c->m_pTask->m_iType == ai::PLAN_CART_SHED_SUPPLY_CONSTRUCTION)
                    suppliedByCart = true;
            if (!buildersBack && site->getResourceAmount(resource::THATCH, true, true) >= 1.5f * thatchLoad - 0.5f)
                buildersBack = openPostsAsThePanelDoes(*department, builders) == builders;
            return site->m_eState == building::ACTIVE && w.m_aMoveRequests.isEmpty() &&
                   target->getResourceAmount(resource::THATCH, true, true) >= choice.m_flAmount - 0.5f &&
                   workshop->getResourceAmount(resource::WOOD, true, true) > 0.0f;
        },
        6000);
    EXPECT_TRUE(served) << "site " << site->m_eState << ", moves left " << w.m_aMoveRequests.size() << ", thatch "
                        << target->getResourceAmount(resource::THATCH, true, true) << ", workshop wood "
                        << workshop->getResourceAmount(resource::WOOD, true, true) << ", builders "
                        << department->m_aWorkers.size();
    EXPECT_TRUE(suppliedByCart);
    EXPECT_NEAR(storage->getResourceAmount(resource::THATCH, true, true),
                thatchBefore - choice.m_flAmount - 1.5f * thatchLoad, 0.5f)
        << "the move and the site took what they were given, no more";

    // The warehouse, given a target, is filled by the worker hired for it.
    store->m_aTargets.push(ent::warehouseTarget{resource::NAIL, 300.0f});
    const std::vector<ent::citizen*> keepers = t.hire(*store, 1);
    ASSERT_EQ(keepers.size(), 1u);
    bool keeperOnShift = false;
    EXPECT_TRUE(t.runUntil(
        [&] {
            keeperOnShift = keeperOnShift || wired_test::onShiftAt(*keepers[0], *store);
            return store->heldStock(resource::NAIL) >= 300.0f - 0.5f;
        },
        40000))
        << store->heldStock(resource::NAIL);
    EXPECT_TRUE(keeperOnShift) << "the daily plan sends the warehouse's worker to work";

    // Everyone finishes what he is doing; then nothing is held anywhere. The
    // camp's families keep fetching water and food between their own
    // buildings; only what the shed, the warehouse and their clients held
    // must be settled.
    workshop->m_bByCarter = false;
    shed->m_bSupplyConstruction = shed->m_bRegularDeliveries = false;
    store->m_aTargets.clear();
    const std::vector<building*> held = {storage, shed, store, site, target, workshop};
    EXPECT_TRUE(t.runUntil(
        [&] {
            return std::all_of(held.begin(), held.end(), [](const building* e) {
                return heldMarks(*e, false) < 0.01f && heldMarks(*e, true) < 0.01f;
            });
        },
        40000));
    for (building* e : held) {
        SCOPED_TRACE(e->m_sTypeName.c_str());
        EXPECT_NEAR(heldMarks(*e, false), 0.0f, 0.01f) << "reserved";
        EXPECT_NEAR(heldMarks(*e, true), 0.0f, 0.01f) << "announced";
    }
}
