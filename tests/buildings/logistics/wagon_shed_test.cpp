/*
 * Checks a wagon shed from its set-up to its saved record: gear, feeding and death of harnessed
 * horses, arrivals, demolition and wagon trips. Most tests put wagons into slots, set harness
 * ages, conditions and modes by hand, then drive the shed through frame() or getNextTask() and
 * read the outcome from the wagon, the plan or the recorded messages. A harness age of -1 stands
 * for an empty place. Trips are planned in a separate small town with its own project, suppliers
 * and move requests. The record tests patch saved bytes at offsets counted from the end, so they
 * depend on the exact contents that full() sets up.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "buildings/logistics/building_wagon_shed.h"
#include "ent/horse_wagon.h"
#include "ent/livestock_kit.h"
#include "ent/plan_type.h"
#include "tests/buildings/construction_site.h"
#include "tests/buildings/logistics/horse_world.h"
#include "tests/support/captured_log.h"
#include "tests/support/record_patch.h"
#include "tests/support/recording_seams.h"
#include "world/occupied_space.h"
#include "world/searches.h"
#include "world/vehicle_orders.h"

namespace {

using ent::building;
using ent::building_wagon_shed;
using ent::horse_wagon;
using ent::resource;

// Adds nothing to HorseTown; it gives the tests below a suite name of their own.
class WagonShed : public HorseTown {};

TEST_F(WagonShed, ItIsSetUpWithItsNodesRequestsAndDrivers)
{
    // Placed at the origin, so the node positions below read directly as offsets from the shed.
    building_wagon_shed* s = shed(vec3());
    expectNodeAt(s->m_pCartNode, -60.0f, 110.0f);
    expectNodeAt(s->m_pEntrance, -60.0f, 40.0f);
    ASSERT_EQ(s->m_aVehicleNodes.size(), 6);
    // Two rows of three: a slot's own node at 30 and its exit at 90, three places further on. Slot
    // 0 therefore leaves over node 3, which the construction trips below check.
    const float points[6][2] = {{0, 30}, {30, 30}, {60, 30}, {0, 90}, {30, 90}, {60, 90}};
    for (int i = 0; i < 6; ++i) expectNodeAt(s->m_aVehicleNodes[i], points[i][0], points[i][1]);
    EXPECT_EQ(s->m_iMaxWorkers, 5);
    EXPECT_EQ(s->m_iVacancySex, ent::citizen::MALE);
    EXPECT_TRUE(s->m_bSupplyConstruction && s->m_bRegularDeliveries && s->m_bSpecialDeliveries);
    EXPECT_FLOAT_EQ(s->m_flMinWagonFullness, 0.5f);
    const resource::type order[] = {resource::WATER,   resource::WHEAT,     resource::BARLEY,    resource::HAY,
                                    resource::LINSEED, resource::HORSESHOE, resource::HORSE_TACK};
    // Order counts as well as number: the loop compares the requests place by place.
    ASSERT_EQ(s->m_aSupplyRequests.size(), 7);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(s->m_aSupplyRequests[i].m_eType, order[i]) << i;
}

// The rows after the first change one thing from the ready wagon, so a failure names the condition
// that is no longer checked. A second horse also makes the wagon unready, and so does a
// relocation, which is noted on the slot and not on the wagon.
TEST_F(WagonShed, OnlyAnIdleWagonWithOneShodHorseAndWholeTackIsReady)
{
    const struct {
        const char* name;
        float first, second, shoes, tack;
        int32_t mode;
        bool relocating, ready;
    } rows[] = {
        {"ready", 5, -1, 1, 1, ent::agent::MODE_IDLE, false, true},
        {"no horse", -1, -1, 1, 1, ent::agent::MODE_IDLE, false, false},
        {"two horses", 5, 6, 1, 1, ent::agent::MODE_IDLE, false, false},
        {"worn shoes", 5, -1, 0, 1, ent::agent::MODE_IDLE, false, false},
        {"worn tack", 5, -1, 1, 0, ent::agent::MODE_IDLE, false, false},
        {"on the road", 5, -1, 1, 1, ent::transport::MODE_PARKED_AWAY, false, false},
        {"being moved", 5, -1, 1, 1, ent::agent::MODE_IDLE, true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        building_wagon_shed* s = shed();
        horse_wagon* w = wagon(*s, 1, row.first);
        w->m_aflHarnessedAge[1] = row.second;
        w->m_flHorseshoesCondition = row.shoes;
        w->m_flTackCondition = row.tack;
        w->m_eMode = row.mode;
        s->m_aVehicleSlots[1].m_bRelocating = row.relocating;
        EXPECT_EQ(s->findReadyWagon(), row.ready ? w : nullptr);
    }
}

// One set of tack or four horseshoes renew a horse's gear. Three shoes in stock give no plan, four
// do. Tack at 0.5 is left alone although two sets are there, and with both kinds at 0 the tack is
// planned first.
TEST_F(WagonShed, WornGearIsRenewedFromStockOnlyWhenEnoughIsThere)
{
    const struct {
        const char* name;
        float tackStock, shoeStock, tack, shoes;
        int plan; // 0: none
    } rows[] = {
        {"tack worn, one in stock", 1, 0, 0, 1, ai::PLAN_REPLACE_HORSE_TACK},
        {"tack worn, none in stock", 0, 8, 0, 1, 0},
        {"shoes worn, three in stock", 0, 3, 1, 0, 0},
        {"shoes worn, four in stock", 0, 4, 1, 0, ai::PLAN_RESHOE_HORSE},
        {"tack half worn", 2, 8, 0.5f, 1, 0},
        {"both worn: tack first", 2, 8, 0, 0, ai::PLAN_REPLACE_HORSE_TACK},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        building_wagon_shed* s = shed();
        // Without supply requests and deliveries the worker has no such errands to be given ahead
        // of the gear.
        s->m_aSupplyRequests.clear();
        s->m_bSupplyConstruction = s->m_bRegularDeliveries = s->m_bSpecialDeliveries = false;
        horse_wagon* w = wagon(*s, 2);
        w->m_flTackCondition = row.tack;
        w->m_flHorseshoesCondition = row.shoes;
        if (row.tackStock > 0) s->addResource(resource::HORSE_TACK, row.tackStock);
        if (row.shoeStock > 0) s->addResource(resource::HORSESHOE, row.shoeStock);
        std::shared_ptr<ai::task> plan = s->getNextTask(worker(*s));
        if (row.plan == 0) {
            // Some other task is allowed here; just the two gear plans are ruled out.
            EXPECT_TRUE(!plan ||
                        (plan->m_iType != ai::PLAN_REPLACE_HORSE_TACK && plan->m_iType != ai::PLAN_RESHOE_HORSE));
            continue;
        }
        ASSERT_TRUE(plan);
        EXPECT_EQ(plan->m_iType, row.plan);
        const bool tack = row.plan == ai::PLAN_REPLACE_HORSE_TACK;
        ASSERT_EQ(plan->m_aActions.size(), 2);
        const ai::action& take = *plan->m_aActions[0];
        EXPECT_EQ(take.m_iResource, tack ? resource::HORSE_TACK : resource::HORSESHOE);
        // The first step takes goods out of stock, hence the negative amount: one set of tack or
        // four shoes. The second step brings them to the wagon.
        EXPECT_FLOAT_EQ(take.m_flAmount, tack ? -1.0f : -4.0f);
        const ai::action& fit = *plan->m_aActions[1];
        EXPECT_EQ(fit.m_iKind, tack ? ai::action::REPLACE_TACK : ai::action::RESHOE_HORSE);
        EXPECT_EQ(fit._pEnt, w);
        EXPECT_FLOAT_EQ(fit.m_flWait, tack ? 5.0f : 0.0f);
    }
}

// Workers asking in the same moment share the worn wagons out: the wagon one
// is on the way to fit is not planned again while his plan holds it, so the
// stock pays for each horse's gear once.
TEST_F(WagonShed, AWagonWhoseGearIsOnTheWayIsNotPlannedTwice)
{
    for (const bool tack : {true, false}) {
        SCOPED_TRACE(tack ? "tack" : "shoes");
        building_wagon_shed* s = shed();
        s->m_aSupplyRequests.clear();
        s->m_bSupplyConstruction = s->m_bRegularDeliveries = s->m_bSpecialDeliveries = false;
        const resource::type good = tack ? resource::HORSE_TACK : resource::HORSESHOE;
        const int32_t fit = tack ? ai::action::REPLACE_TACK : ai::action::RESHOE_HORSE;
        // Enough for three horses (3 sets, or 12 / 4), so a refusal below cannot come from a lack
        // of stock.
        s->addResource(good, tack ? 3.0f : 12.0f);
        horse_wagon* first = wagon(*s, 0);
        (tack ? first->m_flTackCondition : first->m_flHorseshoesCondition) = 0.0f;

        ent::citizen* one = worker(*s);
        std::shared_ptr<ai::task> plan = s->getNextTask(one);
        ASSERT_TRUE(plan);
        ASSERT_EQ(plan->m_aActions.size(), 2);
        EXPECT_EQ(plan->m_aActions[1]->m_iKind, fit);
        // The citizen now holds the plan, and the plan holds the wagon. The second worker has to
        // be turned away on that ground, as the stock still suffices.
        one->queueTask(plan);

        ent::citizen* two = worker(*s);
        std::shared_ptr<ai::task> again = s->getNextTask(two);
        EXPECT_TRUE(!again || again->m_iType != plan->m_iType) << "the same wagon planned twice";
        // Let go before the next request, so that a plan of some other kind does not linger while
        // the second wagon is planned.
        again.reset();

        horse_wagon* second = wagon(*s, 2);
        (tack ? second->m_flTackCondition : second->m_flHorseshoesCondition) = 0.0f;
        std::shared_ptr<ai::task> other = s->getNextTask(two);
        ASSERT_TRUE(other);
        ASSERT_EQ(other->m_aActions.size(), 2);
        EXPECT_EQ(other->m_aActions[1]->_pEnt, second);
        other.reset();

        // A plan given up lets the next worker take the wagon again.
        one->setTask(nullptr, false);
        // The test's own pointer would keep the plan alive after the citizen has dropped it, and
        // with it the hold on the wagon.
        plan.reset();
        // Both worn wagons are free by now, since the plan for the second was let go as well; the
        // one in slot 0 is chosen before the one in slot 2.
        std::shared_ptr<ai::task> retaken = s->getNextTask(two);
        ASSERT_TRUE(retaken);
        ASSERT_EQ(retaken->m_aActions.size(), 2);
        EXPECT_EQ(retaken->m_aActions[1]->_pEnt, first);
    }
}

// Two of the three wagons have a horse, and the one on the road counts like the one at home. Over
// 10 units of time they drink 0.3, that is 0.015 per horse and unit. They eat as much again,
// shared equally between wheat and hay: 0.15 of each, which leaves 99.85.
TEST_F(WagonShed, HarnessedHorsesEatAndDrinkAtTheShedWhateverTheirWagonsDo)
{
    building_wagon_shed* s = shed();
    s->addResource(resource::WATER, 100.0f);
    s->addResource(resource::WHEAT, 100.0f);
    s->addResource(resource::HAY, 100.0f);
    frame(*s, 10.0);
    EXPECT_FLOAT_EQ(stock(*s, resource::WATER), 100.0f) << "no horse, nothing eaten";
    // -1 means that no deadline is running.
    EXPECT_FLOAT_EQ(s->m_flShortageDeadline, -1.0f);
    wagon(*s, 0);
    wagon(*s, 1)->m_eMode = ent::transport::MODE_PARKED_AWAY;
    wagon(*s, 2, -1.0f);
    frame(*s, 10.0);
    EXPECT_NEAR(stock(*s, resource::WATER), 99.7f, 1e-4f);
    EXPECT_NEAR(stock(*s, resource::WHEAT), 99.85f, 1e-4f);
    EXPECT_NEAR(stock(*s, resource::HAY), 99.85f, 1e-4f);
}

// The age limit lies between 18, which survives, and 18.5, which does not. An old horse on the
// road or in a slot being relocated is spared for now, whatever its age.
TEST_F(WagonShed, AnOldHarnessedHorseDiesOnlyWithItsWagonIdleAtHome)
{
    const struct {
        const char* name;
        float age;
        int32_t mode;
        bool relocating, dies;
    } rows[] = {
        {"18.5 idle", 18.5f, ent::agent::MODE_IDLE, false, true},
        {"18 idle", 18.0f, ent::agent::MODE_IDLE, false, false},
        {"18.5 on the road", 18.5f, ent::transport::MODE_PARKED_AWAY, false, false},
        {"18.5 being moved", 18.5f, ent::agent::MODE_IDLE, true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A new recorder for each row, so the message count starts at zero. The seam is declared
        // after it and is therefore taken out before the recorder is destroyed.
        recordingFrontEnd frontEnd;
        scopedSeam<frontEndSeam> useFrontEnd(world().m_seams, frontEnd);
        building_wagon_shed* s = shed();
        // Water and hay are in stock so that a death can be put down to age and not to want.
        s->addResource(resource::WATER, 100.0f);
        s->addResource(resource::HAY, 100.0f);
        horse_wagon* w = wagon(*s, 0, row.age);
        w->m_eMode = row.mode;
        s->m_aVehicleSlots[0].m_bRelocating = row.relocating;
        frame(*s, 0.01);
        EXPECT_EQ(w->countHarnessedAnimals() == 0, row.dies);
        EXPECT_EQ(frontEnd.m_aMessages.size(), row.dies ? 1u : 0u);
        if (row.dies) {
            EXPECT_EQ(frontEnd.m_aMessages[0].m_sText, wstr(u"A horse died of old age"));
        }
    }
}

// Lack of either feed or water starts a deadline in m_flShortageDeadline; when it passes, one
// horse dies and the deadline is cleared. Slot 0 is on the road and passed over, slot 1 holds the
// first idle wagon and loses its horse, slot 2 keeps its own until another grace has run out.
TEST_F(WagonShed, WantKillsTheHorseOfTheFirstIdleWagonAfterEachGrace)
{
    const struct {
        const char* name;
        float feed, water;
        const char16_t* message;
    } rows[] = {
        {"no feed", 0, 1000, u"A horse died of starvation"},
        {"no water", 1000, 0, u"A horse died of thirst"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        recordingFrontEnd frontEnd;
        scopedSeam<frontEndSeam> useFrontEnd(world().m_seams, frontEnd);
        building_wagon_shed* s = shed();
        if (row.feed > 0) s->addResource(resource::HAY, row.feed);
        if (row.water > 0) s->addResource(resource::WATER, row.water);
        horse_wagon* away = wagon(*s, 0);
        away->m_eMode = ent::transport::MODE_PARKED_AWAY;
        horse_wagon* home = wagon(*s, 1);
        horse_wagon* other = wagon(*s, 2);
        world().m_dYearTime = 1000.0;
        const float now = static_cast<float>(world().getGameTime());
        // This short frame notices the shortage and sets the deadline; no horse is due to die yet.
        frame(*s, 0.001);
        const float due = s->m_flShortageDeadline;
        // The grace may be anything from about 55.5 to 222.3, so the test reads the deadline back
        // instead of counting on one value.
        EXPECT_GE(due, now + 55.5f);
        EXPECT_LE(due, now + 222.3f);
        if (row.water > 0) {
            EXPECT_LT(stock(*s, resource::WATER), row.water) << "water still drunk";
        }
        // Moves the clock to one unit past the deadline, whatever length the grace had: now + (due
        // - now) + 1 = due + 1.
        world().m_dYearTime += due - now + 1.0f;
        frame(*s, 0.001);
        EXPECT_EQ(home->countHarnessedAnimals(), 0);
        EXPECT_EQ(away->countHarnessedAnimals(), 1) << "a wagon on the road keeps its horse";
        EXPECT_EQ(other->countHarnessedAnimals(), 1) << "one death per grace";
        // Cleared along with the death, though the want goes on: the next horse gets a grace of
        // its own.
        EXPECT_FLOAT_EQ(s->m_flShortageDeadline, -1.0f);
        ASSERT_EQ(frontEnd.m_aMessages.size(), 1u);
        EXPECT_EQ(frontEnd.m_aMessages[0].m_sText, wstr(row.message));
    }
}

// Horses on their way are set against wagons without a horse: one bare wagon and none coming gives
// a need, one bare wagon and one coming gives none. The wagon in slot 2 has its horse and does not
// count.
TEST_F(WagonShed, DraftHorsesAreWantedForHorselessWagonsAndHarnessedOnArrival)
{
    building_wagon_shed* s = shed();
    EXPECT_FALSE(s->needsDraftHorses()) << "no wagon";
    horse_wagon* w = wagon(*s, 1, -1.0f);
    // Worn out beforehand, so that the value of 1 after the arrival can only come from the new
    // horse's harnessing.
    w->m_flHorseshoesCondition = 0.0f;
    wagon(*s, 2);
    EXPECT_TRUE(s->needsDraftHorses());
    ent::horse* h = horse(6.0f, true, true);
    h->m_pDestination = s;
    s->m_aIncomingAnimals.push(h);
    EXPECT_FALSE(s->needsDraftHorses()) << "one on its way for the one horseless wagon";
    // Arrival takes the horse off the incoming list, writes its age into the harness and marks the
    // entity as trash, so that from then on the horse exists as a number on the wagon.
    s->addHorse(h);
    EXPECT_TRUE(s->m_aIncomingAnimals.isEmpty());
    EXPECT_FLOAT_EQ(w->m_aflHarnessedAge[0], 6.0f);
    EXPECT_FLOAT_EQ(w->m_flHorseshoesCondition, 1.0f);
    EXPECT_FLOAT_EQ(w->m_flTackCondition, 1.0f);
    EXPECT_TRUE(h->m_bTrash) << "it lives on in the harness";
}

// Follows two horses that find no bare wagon. The first waits at the shed until a stable with room
// appears and is then sent there by the shed's next frame. The second finds the stables full,
// waits too, and is harnessed by the next frame once a bare wagon stands in a slot.
TEST_F(WagonShed, AHorseForAWagonThatHasOneGoesToAStableWithRoomOrWaitsHere)
{
    building_wagon_shed* s = shed();
    wagon(*s, 0);
    ent::horse* h = horse(6.0f, true, true);
    h->m_pDestination = s;
    s->m_aIncomingAnimals.push(h);
    std::string log = capturedLogOf([&] { s->addHorse(h); });
    EXPECT_FALSE(h->m_bTrash);
    EXPECT_EQ(h->m_pHome, s) << "no stable: the shed keeps it";
    // A waiting horse stays on the incoming list with the shed as its home; that list is what
    // later frames go through.
    ASSERT_EQ(s->m_aIncomingAnimals.size(), 1);
    EXPECT_FALSE(s->needsDraftHorses());

    ent::building_stable* full = stable(vec3(-300.0f, 0.0f, 0.0f));
    // The nearer stable has no room, so choosing by distance alone would send the horse 300 away
    // instead of 900.
    full->m_iCapacity = 0;
    ent::building_stable* roomy = stable(vec3(900.0f, 0.0f, 0.0f));
    log = capturedLogOf([&] { frame(*s, 0.001); });
    EXPECT_TRUE(s->m_aIncomingAnimals.isEmpty());
    EXPECT_EQ(h->m_pDestination, roomy);
    ASSERT_EQ(roomy->m_aIncomingAnimals.size(), 1);
    ASSERT_TRUE(h->getTask());
    EXPECT_EQ(h->getTask()->m_aActions[0]->_pEnt, roomy);
    // Stands in for the end of the walk, which the test does not play out.
    roomy->addHorse(h);
    EXPECT_EQ(h->m_pHome, roomy);

    // A wagon left without its horse takes a horse that waits here.
    roomy->m_iCapacity = 1;
    // The roomy stable now has a capacity of 1 and holds the first horse, so there is no place
    // left for this one.
    ent::horse* spare = horse(4.0f, false, true);
    capturedLogOf([&] { s->addHorse(spare); });
    EXPECT_EQ(spare->m_pHome, s) << "every stable is full";
    horse_wagon* bare = wagon(*s, 1, -1.0f);
    capturedLogOf([&] { frame(*s, 0.001); });
    EXPECT_FLOAT_EQ(bare->m_aflHarnessedAge[0], 4.0f);
    EXPECT_TRUE(spare->m_bTrash);
}

// Wagons are looked at before orders: a harnessed, awaited or relocating wagon and a taken order
// give the first refusal, an open order the second. A wagon without a horse is no obstacle and is
// trashed with the shed.
TEST_F(WagonShed, DemolitionWaitsForHarnessedWagonsAndOrdersButTakesHorselessOnes)
{
    order taken;
    taken.m_bTaken = true;
    order open;
    const struct {
        const char* name;
        float harness; // below -1: no wagon
        bool awaiting, relocating;
        order* o;
        // Null where demolition is allowed.
        const char16_t* refusal;
    } rows[] = {
        {"a harnessed wagon", 5, false, false, nullptr, u"Need to relocate wagons first"},
        {"awaiting a wagon", -2, true, false, nullptr, u"Need to relocate wagons first"},
        {"a wagon being moved", -1, false, true, nullptr, u"Need to relocate wagons first"},
        {"a taken order", -2, false, false, &taken, u"Need to relocate wagons first"},
        {"an open order", -2, false, false, &open, u"Need to cancel orders first"},
        {"a horseless wagon", -1, false, false, nullptr, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        building_wagon_shed* s = shed();
        // Ages from -1 upwards put a wagon in slot 0, with -1 leaving its harness empty; the rows
        // with -2 have no wagon, and w stays null.
        horse_wagon* w = row.harness >= -1.0f ? wagon(*s, 0, row.harness) : nullptr;
        vehicleSlot& slot = s->m_aVehicleSlots[0];
        slot.m_bAwaitingVehicle = row.awaiting;
        slot.m_bRelocating = row.relocating;
        slot.m_pOrder = row.o;
        wstr reason;
        EXPECT_EQ(s->canDemolish(reason), row.refusal == nullptr);
        if (row.refusal) {
            EXPECT_EQ(reason, wstr(row.refusal));
            continue;
        }
        // Reached by the row of the horseless wagon alone, so w is set here.
        s->startDemolish();
        EXPECT_TRUE(w->m_bTrash) << "the horseless wagon goes with the shed";
        EXPECT_EQ(s->m_aVehicleSlots[0].m_pVehicle, nullptr);
    }
}

// ---- Deliveries ------------------------------------------------------------

// A staffed shed with one ready wagon, a project needing wood, woodpiles and
// two buildings between which the player moves wood by wagon.
struct wagonTown {
    // Has to stay ahead of world, which is a reference into it and is bound as the members are
    // initialised in this order.
    constructionWorld cw;
    uiMapView& world = cw.hw.world();
    building_wagon_shed* shed = nullptr;
    horse_wagon* wagon = nullptr;
    testSite* from = nullptr;
    testSite* to = nullptr;
    ent::citizen* driver = nullptr;

    wagonTown()
    {
        shed = cw.building<building_wagon_shed>(building::ACTIVE);
        shed->setPosition(vec3(-300, 0, 0));
        shed->createNodes();
        // Clears what setting up the shed has queued, so that the tests start without leftover
        // requests.
        releaseQueuedRequests(world);
        wagon = cw.hw.spawn(new horse_wagon());
        wagon->m_aflHarnessedAge[0] = 5.0f;
        // Arriving at the first node puts the wagon into slot 0.
        shed->arriveEnt(wagon, shed->m_aVehicleNodes[0]);
        driver = cw.hw.spawn(new ent::citizen());
        // The link is made from both sides: the driver knows his workplace and the shed lists him
        // among its workers.
        driver->m_pWorkplace = shed;
        shed->m_aWorkers.push(driver);
    }

    // Adds a site with a single stage that needs the given amount of wood. Its needs are worked
    // out before it joins the world's projects, where the shed looks for work.
    testSite* project(float wood)
    {
        testSite* site = cw.site({{stageSpec{resource::WOOD, wood}}});
        site->rebuildNeededResources();
        world.m_aProjects.push(site);
        return site;
    }

    // Leaves the world as a player's order to move wood by wagon would: a request in the list,
    // with the amount reserved at the source and announced at the destination. The source has
    // 10000 in stock, so amounts up to that can be reserved in full.
    void move(float amount)
    {
        from = cw.supplier(resource::WOOD, 10000.0f, vec3(500, 0, 0));
        to = cw.building<testSite>(building::ACTIVE);
        to->m_pEntrance = cw.hw.addNode(vec3(600, 0, 0));
        moveRequest r;
        r.m_iVehicle = moveRequest::BY_WAGON;
        r.m_iResource = resource::WOOD;
        r.m_flAmount = amount;
        r.m_pSource = from;
        r.m_pDestination = to;
        // Marks the request as reserved already, which the two calls below make true.
        r.m_iReserved = 1;
        from->reserveResource(resource::WOOD, amount);
        to->reserveIncoming(resource::WOOD, amount);
        world.m_aMoveRequests.push(r);
    }
};

// Adds up the goods a plan loads into a vehicle. Positive transfers whose entity is an agent
// count; transfers at buildings and negative amounts do not. A load brought in several steps is
// summed, and a plan without such steps gives 0.
float fetched(const ai::task& plan)
{
    float amount = 0.0f;
    for (const ai::action* step : plan.m_aActions)
        if (step->m_iKind == ai::action::TRANSFER_RESOURCE && step->m_flAmount > 0.0f && step->_pEnt &&
            step->_pEnt->isAgent())
            amount += step->m_flAmount;
    return amount;
}

// A trip has to fill at least half the wagon, the shed's starting value for m_flMinWagonFullness.
// A need of 0.45 loads gives no trip, 0.55 is carried as it is, and 2.0 is cut to one full load.
// With 0.4 loads in the pile there is no trip either, however much the site needs.
TEST(WagonShedDeliveries, ConstructionSupplyTakesAWagonLoadWorthTheTripByTheFullness)
{
    const float wagonLoad = resource::getWagonCapacity(resource::WOOD);
    ASSERT_FLOAT_EQ(wagonLoad, 3.0f * resource::getCartCapacity(resource::WOOD));
    const struct {
        const char* name;
        float need, stock;
        bool trip;
        float load;
    } rows[] = {
        {"needs less than half a load", 0.45f, 10.0f, false, 0.0f},
        {"needs more than half a load", 0.55f, 10.0f, true, 0.55f},
        {"needs more than a load", 2.0f, 10.0f, true, 1.0f},
        {"the pile holds too little", 2.0f, 0.4f, false, 0.0f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        wagonTown t;
        t.project(row.need * wagonLoad);
        t.cw.supplier(resource::WOOD, row.stock * wagonLoad);
        std::shared_ptr<ai::task> trip = t.shed->getNextTask(t.driver);
        // The driver may be given some other task, so the type is checked as well as the pointer.
        const bool supplies = trip && trip->m_iType == ai::PLAN_WAGON_SUPPLY_CONSTRUCTION;
        EXPECT_EQ(supplies, row.trip);
        if (!supplies) continue;
        const std::vector<int> k = kinds(*trip);
        EXPECT_EQ(k[0], ai::action::WALK_AND_WAIT);
        EXPECT_EQ(k[1], ai::action::JUMP_TO_NODE);
        EXPECT_EQ(k[2], ai::action::BOARD_TRANSPORT);
        EXPECT_EQ(trip->m_aActions[3]->m_pNode, t.shed->m_aVehicleNodes[3]) << "out over the slot's exit";
        EXPECT_EQ(k.back(), ai::action::TRANSPORT_HOME);
        // Planning alone already marks the wagon as away, before the driver has taken a step,
        // which keeps it from being planned a second time.
        EXPECT_EQ(t.wagon->m_eMode, ent::transport::MODE_PARKED_AWAY);
        EXPECT_NEAR(fetched(*trip), row.load * wagonLoad, 1e-2f);
        EXPECT_EQ(t.wagon->m_pLinkBuilding, t.world.m_aProjects[0]);
        // The builders' next plan for the wagon, chained on with its load.
        const float load = fetched(*trip);
        trip.reset();
        // The qualified name calls the version in ent::base directly, past any override in the
        // wagon.
        t.wagon->ent::base::addResource(resource::WOOD, load);
        // With the load aboard the wagon gets a follow-up plan that starts where it is: no step
        // out of the slot, but still the way home at its end.
        std::shared_ptr<ai::task> next = t.shed->planDelivery(t.wagon);
        ASSERT_TRUE(next);
        EXPECT_EQ(next->m_iType, ai::PLAN_WAGON_SUPPLY_CONSTRUCTION);
        EXPECT_EQ(steps(*next, ai::action::JUMP_TO_NODE), 0) << "no taking out again";
        EXPECT_EQ(kinds(*next).back(), ai::action::TRANSPORT_HOME);
    }
}

// 5000 is more than one load and is carried in two trips: a full wagon, then the rest. The request
// leaves the list as soon as its last part is planned, not when it is delivered.
TEST(WagonShedDeliveries, AMoveByWagonIsCarriedInWagonLoadsAndDroppedWithItsLast)
{
    wagonTown t;
    t.shed->m_bSupplyConstruction = false;
    const float wagonLoad = resource::getWagonCapacity(resource::WOOD);
    const float whole = 5000.0f;
    ASSERT_GT(whole, wagonLoad);
    t.move(whole);
    moveRequest byCart;
    byCart.m_iVehicle = moveRequest::BY_CART;
    byCart.m_iResource = resource::WOOD;
    byCart.m_flAmount = 100.0f;
    byCart.m_pSource = t.from;
    byCart.m_pDestination = t.to;
    // Put at the head of the list, so the shed has to look past a request that is not for wagons
    // instead of stopping at it.
    t.world.m_aMoveRequests.insert(0, byCart);
    std::vector<std::shared_ptr<ai::task>> planned;
    std::vector<float> loads;
    // Ends when the cart's request is the last one left; the limit of 5 stops the loop if the
    // amount does not go down.
    for (int i = 0; i < 5 && t.world.m_aMoveRequests.size() > 1; ++i) {
        // The plan before has left the wagon marked as away, and with one wagon in the shed no
        // further trip could be planned.
        t.wagon->m_eMode = ent::agent::MODE_IDLE;
        std::shared_ptr<ai::task> trip = t.shed->getNextTask(t.driver);
        ASSERT_TRUE(trip);
        ASSERT_EQ(trip->m_iType, ai::PLAN_WAGON_MOVE);
        loads.push_back(fetched(*trip));
        // Kept until the test ends, so that no plan is given up, and its share perhaps handed
        // back, between two trips.
        planned.push_back(trip);
    }
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_FLOAT_EQ(loads[0], wagonLoad);
    EXPECT_FLOAT_EQ(loads[1], whole - wagonLoad);
    ASSERT_EQ(t.world.m_aMoveRequests.size(), 1) << "the move by cart is left to the carts";
    EXPECT_EQ(t.world.m_aMoveRequests[0].m_iVehicle, moveRequest::BY_CART);
}

// The same need and the same stock in both passes; worn shoes on the one wagon are enough to stop
// the delivery.
TEST(WagonShedDeliveries, RegularDeliveriesServeBuildingsSuppliedByWagonWithReadyWagons)
{
    for (const bool ready : {true, false}) {
        SCOPED_TRACE(ready);
        wagonTown t;
        // Construction supply and special deliveries are off, so a trip can come from the regular
        // deliveries alone.
        t.shed->m_bSupplyConstruction = false;
        t.shed->m_bSpecialDeliveries = false;
        t.wagon->m_flHorseshoesCondition = ready ? 1.0f : 0.0f;
        testSite* taker = t.cw.building<testSite>(building::ACTIVE);
        taker->m_pEntrance = t.cw.hw.addNode(vec3(700, 0, 0));
        taker->m_bByWagon = true;
        taker->m_aSupplyRequests.push(supply_request{resource::WOOD, 3000.0f, 0.0f, 0.0f});
        t.cw.supplier(resource::WOOD, 5000.0f);
        std::shared_ptr<ai::task> trip = t.shed->getNextTask(t.driver);
        const bool delivers = trip && trip->m_iType == ai::PLAN_WAGON_MOVE;
        EXPECT_EQ(delivers, ready);
        if (delivers) {
            EXPECT_EQ(t.wagon->m_pLinkBuilding, taker);
        }
    }
}

// ---- Record ----------------------------------------------------------------

class WagonShedRecord : public HorseTown {
protected:
    // Gives the fields values that differ from those of a new shed, so that one lost in saving
    // shows up after loading. Regular deliveries stay on as a contrast to the two switches turned
    // off. The single incoming horse also fixes the offsets used below.
    building_wagon_shed* full()
    {
        building_wagon_shed* s = shed();
        wagon(*s, 0);
        s->m_aVehicleSlots[1].m_bAwaitingVehicle = true;
        s->m_aVehicleSlots[1].m_bAwaitingRelocation = true;
        s->m_flShortageDeadline = 1234.5f;
        ent::horse* h = horse(4.0f, true, true);
        h->m_pDestination = s;
        s->m_aIncomingAnimals.push(h);
        s->m_bSupplyConstruction = false;
        s->m_bSpecialDeliveries = false;
        s->m_flMinWagonFullness = 0.25f;
        return s;
    }
};

// Compares the loaded shed field by field, then saves it again: equal bytes also cover what the
// single checks leave out.
TEST_F(WagonShedRecord, ItRoundTripsByteForByteWithSlotsHorsesAndSwitches)
{
    building_wagon_shed* s = full();
    const std::vector<char> bytes = room.save(*s);
    auto* back = room.load<building_wagon_shed>(bytes);
    back->postLoad();
    // The slot refers to the wagon by its index, so both sheds end up pointing at the same entity.
    EXPECT_EQ(back->m_aVehicleSlots[0].m_pVehicle, s->m_aVehicleSlots[0].m_pVehicle);
    EXPECT_TRUE(back->m_aVehicleSlots[1].m_bAwaitingVehicle && back->m_aVehicleSlots[1].m_bAwaitingRelocation);
    EXPECT_FLOAT_EQ(back->m_flShortageDeadline, 1234.5f);
    EXPECT_EQ(back->m_aIncomingAnimals.size(), 1);
    EXPECT_FALSE(back->m_bSupplyConstruction || back->m_bSpecialDeliveries);
    EXPECT_TRUE(back->m_bRegularDeliveries);
    EXPECT_FLOAT_EQ(back->m_flMinWagonFullness, 0.25f);
    EXPECT_EQ(back->m_aSupplyRequests.size(), 7) << "the saved requests are kept";
    EXPECT_EQ(room.save(*back), bytes);
}

TEST_F(WagonShedRecord, EveryCutOfTheRecordIsRefused)
{
    const std::vector<char> bytes = room.save(*full());
    room.expectEveryCutRefused<building_wagon_shed>(bytes);
}

TEST_F(WagonShedRecord, BadValuesAreRepairedOrRefusedNamingTheKind)
{
    building_wagon_shed* s = full();
    const std::vector<char> bytes = room.save(*s);
    // From the end: fullness, three flags, one horse, its count, the deadline.
    const size_t fullnessAt = bytes.size() - 4;
    // Counted back from the end: 4 bytes of fullness, 3 flags, 4 for the horse and 4 for the count
    // itself, so the count starts 15 bytes before the end and the deadline 19.
    const size_t countAt = bytes.size() - 4 - 3 - 4 - 4;
    const size_t deadlineAt = countAt - 4;
    // Three slots of 19 bytes lie before the deadline, so the first starts 19 + 57 = 76 bytes
    // before the end. Its first 4 bytes are the index of its vehicle. A change to a slot's size or
    // to the fields after it moves these offsets.
    const size_t firstSlotAt = deadlineAt - 3 * 19;
    const struct {
        float value, expected;
    } fullness[] = {{7.0f, 1.0f}, {-1.0f, 0.0f}, {std::nanf(""), 0.5f}};
    // Values outside 0 to 1 are brought to the nearer end. NaN has no nearer end and falls back to
    // 0.5, the value of a new shed.
    for (const auto& row : fullness) {
        std::string log = capturedLogOf([&] {
            EXPECT_FLOAT_EQ(
                room.load<building_wagon_shed>(patchedRecord(bytes, fullnessAt, &row.value, 4))->m_flMinWagonFullness,
                row.expected);
        });
        EXPECT_NE(log.find("WARNING: building_wagon_shed"), std::string::npos) << log;
    }
    // An infinite deadline would never come due; it is read as -1, no deadline running.
    const float infinite = INFINITY;
    capturedLogOf([&] {
        EXPECT_FLOAT_EQ(
            room.load<building_wagon_shed>(patchedRecord(bytes, deadlineAt, &infinite, 4))->m_flShortageDeadline,
            -1.0f);
    });
    // A wrong count cannot be repaired like a wrong value, because it decides how many of the
    // following bytes belong to the list. Loading gives up by throwing an int.
    for (const int32_t count : {-1, 1000000}) {
        SCOPED_TRACE(count);
        std::string log = capturedLogOf(
            [&] { EXPECT_THROW(room.load<building_wagon_shed>(patchedRecord(bytes, countAt, &count, 4)), int); });
        EXPECT_NE(log.find("ERROR: building_wagon_shed"), std::string::npos) << log;
    }
    // A horse named as the slot's wagon leaves the slot empty.
    room.number();
    // Read after the numbering, so that it is the index by which a record refers to this horse.
    const int32_t horseIndex = s->m_aIncomingAnimals[0]->m_iSaveIndex;
    std::string log = capturedLogOf([&] {
        auto* back = room.load<building_wagon_shed>(patchedRecord(bytes, firstSlotAt, &horseIndex, 4));
        back->postLoad();
        EXPECT_EQ(back->m_aVehicleSlots[0].m_pVehicle, nullptr);
    });
    EXPECT_NE(log.find("WARNING: building_wagon_shed: slot 0"), std::string::npos) << log;
}

} // namespace
