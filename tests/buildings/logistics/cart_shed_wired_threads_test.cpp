#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "assets/model.h"
#include "buildings/building.h"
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
#include "tests/buildings/logistics/wired_camp.h"
#include "tests/support/headless_world.h"
#include "world/nav/nav_thread.h"
#include "world/placement/ghost.h"
#include "world/placement/occupied_space.h"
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

// The camp on a road grid with the navigation thread and path workers.
class wiredCamp : public wired_test::wiredCampBase {
public:
    std::vector<ent::citizen*> m_aStaff;
    // Workplaces whose idle workers are not sent out again for now.
    std::vector<const building*> m_aResting;

    wiredCamp() : wiredCampBase(59) {}

    ent::citizen* hire(building& workplace, const vec3& at)
    {
        ent::citizen* c = spawnWorker(workplace, at);
        m_aStaff.push_back(c);
        return c;
    }

    // Frames of a tenth of a second; an idle worker asks his workplace for
    // work as his shift would have him do.
    bool runUntil(const std::function<bool()>& done, int frames = 40000)
    {
        for (int frame = 0; frame < frames && !done(); ++frame) {
            for (ent::citizen* c : m_aStaff) {
                if (c->m_pTask || c->m_bPathRequested || !c->m_aTaskQueue.isEmpty() || !c->m_pWorkplace) continue;
                if (std::find(m_aResting.begin(), m_aResting.end(), c->m_pWorkplace) != m_aResting.end()) continue;
                if (!c->m_pCurrentNode) c->placeOnNode(road(c->m_vPos));
                c->m_flTiredness = 0.0f;
                c->m_bAtWork = true;
                c->setTask(c->m_pWorkplace->getNextTask(c), true);
            }
            h.tick(1, 0.1);
            if (w.m_iPathRequests.load() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
};

} // namespace

// A founded camp with its department raises a cart shed and a warehouse
// from the camp's stock; the staffed shed supplies a new site, carries a
// move the player ordered and keeps a workshop in wood; the warehouse
// fills up to its target; nothing stays set aside at the end.
TEST(CartShedWiredThreads, TheCampRaisesTheShedWhoseCartsServeTheTown)
{
    wiredCamp t;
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
    for (int i = 0; i < 3; ++i) t.hire(*department, vec3(-30.0f + 10.0f * i, 20.0f, -60.0f));

    auto* shed = t.place<ent::building_cart_shed>("building_cart_shed", vec3(-400, 20, 300),
                                                  {{resource::WOOD, 200.0f}, {resource::THATCH, 100.0f}});
    auto* store =
        t.place<ent::building_warehouse>("building_warehouse", vec3(400, 20, 300), {{resource::WOOD, 150.0f}});
    const float woodBefore = woodpile->getResourceAmount(resource::WOOD, true, true);
    ASSERT_TRUE(t.runUntil([&] { return shed->m_eState == building::ACTIVE && store->m_eState == building::ACTIVE; }))
        << "shed " << shed->m_eState << ", warehouse " << store->m_eState;
    EXPECT_FLOAT_EQ(woodpile->getResourceAmount(resource::WOOD, true, true), woodBefore - 350.0f);
    ASSERT_EQ(shed->m_aVehicleNodes.size(), ent::building_cart_shed::SLOTS);

    const float thatchBefore = storage->getResourceAmount(resource::THATCH, true, true);

    // Two drivers, two carts in the shed's slots, every delivery on.
    for (int i = 0; i < 2; ++i) {
        auto* cart = t.h.spawn(new ent::cart());
        cart->setTypeName();
        cart->setPosition(shed->m_aVehicleNodes[i]->vPos);
        shed->arriveEnt(cart, shed->m_aVehicleNodes[i]);
        t.hire(*shed, shed->m_aVehicleNodes[i]->vPos);
    }
    shed->m_bSupplyConstruction = true;
    shed->m_bRegularDeliveries = true;

    // A new site that wants more thatch than a cart load; its builders wait
    // until the shed's carts have brought it.
    const float load = resource::getCartCapacity(resource::WOOD);
    const float thatchLoad = resource::getCartCapacity(resource::THATCH);
    auto* site = t.place<building>("building_cart_parking", vec3(0, 20, 500), {{resource::THATCH, 1.5f * thatchLoad}});
    t.m_aResting.push_back(department);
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

    bool suppliedByCart = false;
    const bool served = t.runUntil(
        [&] {
            for (ent::citizen* c : t.m_aStaff)
                if (c->m_pWorkplace == shed && c->m_pTask &&
                    c->m_pTask->m_iType == ai::PLAN_CART_SHED_SUPPLY_CONSTRUCTION)
                    suppliedByCart = true;
            if (site->getResourceAmount(resource::THATCH, true, true) >= 1.5f * thatchLoad - 0.5f) t.m_aResting.clear();
            return site->m_eState == building::ACTIVE && w.m_aMoveRequests.isEmpty() &&
                   target->getResourceAmount(resource::THATCH, true, true) >= choice.m_flAmount - 0.5f &&
                   workshop->getResourceAmount(resource::WOOD, true, true) > 0.0f;
        },
        6000);
    EXPECT_TRUE(served) << "site " << site->m_eState << ", moves left " << w.m_aMoveRequests.size() << ", thatch "
                        << target->getResourceAmount(resource::THATCH, true, true) << ", workshop wood "
                        << workshop->getResourceAmount(resource::WOOD, true, true);
    EXPECT_TRUE(suppliedByCart);
    EXPECT_NEAR(storage->getResourceAmount(resource::THATCH, true, true),
                thatchBefore - choice.m_flAmount - 1.5f * thatchLoad, 0.5f)
        << "the move and the site took what they were given, no more";

    // The warehouse, given a target, is filled by its worker.
    store->m_aTargets.push(ent::warehouseTarget{resource::NAIL, 300.0f});
    t.hire(*store, store->getEntranceNode() ? store->getEntranceNode()->vPos : store->m_vPos);
    EXPECT_TRUE(t.runUntil([&] { return store->heldStock(resource::NAIL) >= 300.0f - 0.5f; }))
        << store->heldStock(resource::NAIL);

    // Everyone finishes what he is doing; then nothing is held anywhere.
    workshop->m_bByCarter = false;
    shed->m_bSupplyConstruction = shed->m_bRegularDeliveries = false;
    store->m_aTargets.clear();
    EXPECT_TRUE(t.runUntil([&] {
        for (ent::citizen* c : t.m_aStaff)
            if (c->m_pTask) return false;
        return true;
    }));
    // The camp's families keep fetching water and food between their own
    // buildings; only what the shed, the warehouse and their clients held
    // must be settled.
    for (building* e : {storage, static_cast<building*>(shed), static_cast<building*>(store), site,
                        static_cast<building*>(target), static_cast<building*>(workshop)}) {
        SCOPED_TRACE(e->m_sTypeName.c_str());
        EXPECT_NEAR(heldMarks(*e, false), 0.0f, 0.01f) << "reserved";
        EXPECT_NEAR(heldMarks(*e, true), 0.0f, 0.01f) << "announced";
    }
}
