/*
 * Checks how a cart shed plans trips for its drivers and keeps the books on the goods they are to
 * carry. Every test builds its own small town, calls the shed's planning methods directly and
 * compares the stock held at the source, the goods announced at the destination and what is left
 * of the move request. The rule behind most checks is that a hold passes from the request to a
 * planned trip without changing the total, and comes back when the trip is destroyed. Relocating
 * carts, demolition and the saved record are covered too.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "buildings/entity_creators.h"
#include "buildings/logistics/building_cart_shed.h"
#include "ent/plan_type.h"
#include "tests/buildings/construction_site.h"
#include "tests/support/town_record_fixture.h"
#include "world/occupied_space.h"
#include "world/searches.h"

namespace {

using ent::building;
using ent::resource;

// A staffed shed with one cart in its first slot, a project that needs wood,
// a woodpile, and two buildings between which the player moves wood.
struct shedTown {
    // cw must stay declared before world, because members are initialised in this order and world
    // refers into cw.
    constructionWorld cw;
    uiMapView& world = cw.hw.world();
    ent::building_cart_shed* shed = nullptr;
    testCart* cart = nullptr;
    testSite* site = nullptr;
    testSite* woodpile = nullptr;
    testSite* from = nullptr;
    testSite* to = nullptr;
    ent::citizen* driver = nullptr;
    // One cartload of wood. The tests state most amounts as multiples of it, so they hold whatever
    // the capacity is.
    float load = resource::getCartCapacity(resource::WOOD);

    // siteNeeds is counted in cartloads, so 0.3 makes a project that wants three tenths of a load.
    explicit shedTown(float siteNeeds = 1.0f)
    {
        shed = cw.building<ent::building_cart_shed>(building::ACTIVE);
        shed->m_pEntrance = cw.hw.addNode(vec3(-300, 0, 0));
        for (int i = 0; i < ent::building_cart_shed::SLOTS; ++i)
            shed->m_aVehicleNodes.push(cw.hw.addNode(vec3(-320, 0, float(i) * 20.0f)));
        cart = cw.cart(ent::base_cart::IDLE, vec3(-320, 0, 0));
        // Arrival binds the cart to slot 0 and its node; spawning it at that spot would not make
        // it the shed's cart.
        shed->arriveEnt(cart, shed->m_aVehicleNodes[0]);
        site = cw.site({{stageSpec{resource::WOOD, siteNeeds * load}}});
        site->rebuildNeededResources();
        woodpile = cw.supplier(resource::WOOD, 10.0f * load);
        from = cw.supplier(resource::WOOD, 10.0f * load, vec3(500, 0, 0));
        to = cw.building<testSite>(building::ACTIVE);
        to->m_pEntrance = cw.hw.addNode(vec3(600, 0, 0));
        driver = cw.hw.spawn(new ent::citizen());
        // Employment is recorded on both sides, in the citizen and in the shed's worker list, and
        // the two must agree.
        driver->m_pWorkplace = shed;
        shed->m_aWorkers.push(driver);
    }

    // The site is not a project until this is called, so a test can leave construction out of the
    // shed's choice.
    void project() { world.m_aProjects.push(site); }

    // Sets up a request as it stands once it has its goods: m_iReserved is 1, and the same amount
    // is held at the source and announced at the destination. Setting the flag without the two
    // reservations would make the shed pass on holds that do not exist.
    void move(float amount)
    {
        moveRequest r;
        r.m_iVehicle = moveRequest::BY_CART;
        r.m_iResource = resource::WOOD;
        r.m_flAmount = amount;
        r.m_pSource = from;
        r.m_pDestination = to;
        r.m_iReserved = 1;
        from->reserveResource(resource::WOOD, amount);
        to->reserveIncoming(resource::WOOD, amount);
        world.m_aMoveRequests.push(r);
    }
};

// Adds up the records flagged as reserved, whatever their resource, which is enough here because
// the tests use wood alone. The sign of the sum is dropped, so the result is the size of the hold
// either way.
float reserved(const ent::base& b)
{
    float sum = 0.0f;
    for (const resource& r : b.m_aResources)
        if (r.m_bReserved) sum += r.m_flAmount;
    return std::fabs(sum);
}

float incoming(const ent::base& b)
{
    float sum = 0.0f;
    for (const resource& r : b.m_aResources)
        if (r.m_bIncoming) sum += r.m_flAmount;
    return std::fabs(sum);
}

} // namespace

// Construction is tried first, and a move is planned only when construction is switched off or has
// no project waiting. A switch that is off wins over waiting work, as the fourth row shows.
TEST(CartShed, TheFirstDeliveryFollowsTheSwitchesInOrderOfPreference)
{
    const struct {
        const char* name;
        bool construction, special, projectWaiting, requestWaiting;
        int type; // 0: no trip
        const ent::base* destination;
    } rows[] = {
        {"construction before moves", true, true, true, true, ai::PLAN_CART_SHED_SUPPLY_CONSTRUCTION, nullptr},
        {"moves when construction is off", false, true, true, true, ai::PLAN_SUPPLY, nullptr},
        {"moves when no project waits", true, true, false, true, ai::PLAN_SUPPLY, nullptr},
        {"nothing with both off", false, false, true, true, 0, nullptr},
        {"nothing to do", true, true, false, false, 0, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A new town for every row, since a planned trip reserves the cart and takes its share of
        // the goods, which would spoil the next row.
        shedTown t;
        t.shed->m_bSupplyConstruction = row.construction;
        t.shed->m_bSpecialDeliveries = row.special;
        if (row.projectWaiting) t.project();
        if (row.requestWaiting) t.move(200.0f);
        std::shared_ptr<ai::task> trip = t.shed->getNextTask(t.driver);
        if (row.type == 0) {
            // The shed may still hand the driver some other task. The idle cart is the stronger
            // check, because a planned cart trip reserves its cart.
            EXPECT_TRUE(!trip || trip->m_iType != ai::PLAN_SUPPLY);
            EXPECT_EQ(t.cart->m_eState, ent::base_cart::IDLE);
            continue;
        }
        ASSERT_NE(trip, nullptr);
        EXPECT_EQ(trip->m_iType, row.type);
        const std::vector<int> k = kinds(*trip);
        // The steps in between differ with the kind of trip, so the last two are checked by
        // counting from the end.
        EXPECT_EQ(k.front(), ai::action::TAKE_CART);
        EXPECT_EQ(k[k.size() - 2], ai::action::NEXT_CART_TASK);
        EXPECT_EQ(k.back(), ai::action::RETURN_CART);
        EXPECT_EQ(t.cart->m_eState, ent::base_cart::RESERVED);
    }
}

TEST(CartShed, AMoveIsCarriedInCartLoadsWithTheRequestHoldingWhatIsLeft)
{
    shedTown t;
    // Two and a half loads take three trips of 1, 1 and 0.5 loads, leaving 1.5, then 0.5, then
    // nothing in the request.
    const float whole = 2.5f * t.load;
    t.move(whole);
    float left = whole;
    int trips = 0;
    // A planned trip holds its share until it is done or dropped.
    std::vector<std::shared_ptr<ai::task>> planned;
    while (!t.world.m_aMoveRequests.isEmpty()) {
        // Ends the loop with a failure if planning ever stops using up the request, which would
        // otherwise run forever.
        ASSERT_LT(trips, 5);
        // A chained trip goes on with the driver's cart.
        std::shared_ptr<ai::task> trip = t.shed->planCartTask(t.driver, trips == 0 ? nullptr : t.cart);
        ASSERT_NE(trip, nullptr);
        planned.push_back(trip);
        ++trips;
        const float amount = std::min(left, t.load);
        left -= amount;
        // A chained trip is given the cart the driver already has, so only the first trip contains
        // the step that takes it.
        EXPECT_EQ(steps(*trip, ai::action::TAKE_CART), trips == 1 ? 1 : 0);
        // The request disappears together with its last share, so its amount can be read only
        // while the list is not empty.
        if (!t.world.m_aMoveRequests.isEmpty()) {
            EXPECT_FLOAT_EQ(t.world.m_aMoveRequests[0].m_flAmount, left);
        }
        // What is left stays held by the request, the rest by the trips
        // planned so far: the whole move, never more.
        EXPECT_FLOAT_EQ(reserved(*t.from), whole) << "trip " << trips;
        EXPECT_FLOAT_EQ(incoming(*t.to), whole) << "trip " << trips;
        // Free stock stays at 10 - 2.5 = 7.5 loads through all three trips. A trip that reserved
        // its share afresh, instead of taking it over from the request, would lower this number.
        EXPECT_FLOAT_EQ(unreservedStock(t.from, resource::WOOD), 10.0f * t.load - whole) << "trip " << trips;
    }
    EXPECT_EQ(trips, 3);
    EXPECT_FLOAT_EQ(left, 0.0f);
    // The vector holds the last references to the tasks, so clearing it destroys them, and their
    // destruction is what releases the goods.
    planned.clear();
    EXPECT_FLOAT_EQ(reserved(*t.from), 0.0f) << "dropped trips give back what they held";
    EXPECT_FLOAT_EQ(incoming(*t.to), 0.0f);

    // A small move still gets its trip; a used-up request is dropped.
    shedTown small;
    small.move(200.0f);
    moveRequest spent;
    spent.m_iResource = resource::WOOD;
    // The used-up request goes to the front, so the shed meets it before the real one and has to
    // get past it. The list is empty afterwards because one request was dropped and the other
    // fitted into a single trip.
    small.world.m_aMoveRequests.insert(0, spent);
    ASSERT_NE(small.shed->planCartTask(small.driver, nullptr), nullptr);
    EXPECT_TRUE(small.world.m_aMoveRequests.isEmpty());
}

TEST(CartShed, ConstructionSupplyWantsAWorthwhileLoadAndUnloadsWhatTheCartHolds)
{
    // With a minimum fullness of 0.5, a need of 0.3 loads is refused, and with a minimum of 0 the
    // same need gets its trip. Wood already on the cart counts as well: 0.4 loads aboard suit a
    // need of 0.6, but not one of 0.3.
    const struct {
        const char* name;
        float needed;  // share of a load the project still needs
        float carried; // share of a load already on the cart
        float fullness;
        bool trip;
    } rows[] = {
        {"a full load", 1.0f, 0.0f, 0.5f, true},
        {"too little for the minimum", 0.3f, 0.0f, 0.5f, false},
        {"slider at the left end", 0.3f, 0.0f, 0.0f, true},
        {"the cart's load fits the need", 0.6f, 0.4f, 0.5f, true},
        {"the cart holds more than needed", 0.3f, 0.4f, 0.5f, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        shedTown t(row.needed);
        t.project();
        t.shed->m_flMinCartFullness = row.fullness;
        // The qualified call runs the base class's addResource even if the cart's own class
        // overrides it.
        if (row.carried > 0.0f) t.cart->ent::base::addResource(resource::WOOD, row.carried * t.load);
        std::shared_ptr<ai::task> trip = t.shed->planConstructionSupply(t.cart);
        EXPECT_EQ(trip != nullptr, row.trip);
        if (!trip) continue;
        EXPECT_EQ(trip->m_iType, ai::PLAN_CART_SHED_SUPPLY_CONSTRUCTION);
        EXPECT_EQ(kinds(*trip).back(), ai::action::RETURN_CART);
    }
}

TEST(CartShed, ItsCartsAreItsOwnAndItComesBackByteForByte)
{
    shedTown t;
    EXPECT_TRUE(t.cart->m_bInShed);
    EXPECT_EQ(t.cart->m_pHomeNode, t.shed->m_aVehicleNodes[0]);
    EXPECT_EQ(findNearestIdleCart(t.site, 0.0f), nullptr) << "the town's search passes the shed's cart";
    wstr reason;
    EXPECT_FALSE(t.shed->canDemolish(reason));
    // Leaving undoes both sides of the arrival: the cart loses its shed mark and the slot its
    // cart.
    t.shed->removeEnt(t.cart, t.shed->m_aVehicleNodes[0]);
    EXPECT_FALSE(t.cart->m_bInShed);
    EXPECT_EQ(t.shed->m_aVehicleSlots[0].m_pVehicle, nullptr);

    ASSERT_NE(findEntityCreator("building_cart_shed"), nullptr);
    townRecordRoom room;
    auto* shed = room.hw.spawn(new ent::building_cart_shed());
    auto* cart = room.hw.spawn(new ent::cart());
    room.hw.world().mergeNewEntities();
    // The slot is filled directly and is not the first one, so a record that lost a slot's
    // position would show up after loading.
    shed->m_aVehicleSlots[2].m_pVehicle = cart;
    shed->m_aVehicleSlots[2].m_bRelocating = true;
    // The two switches get opposite values, so reading them back in the wrong order would be
    // noticed.
    shed->m_bSupplyConstruction = true;
    shed->m_bSpecialDeliveries = false;
    shed->m_flMinCartFullness = 0.25f;
    const std::vector<char> bytes = room.save(*shed);
    auto* back = room.load<ent::building_cart_shed>(bytes);
    EXPECT_EQ(back->m_aVehicleSlots[2].m_pVehicle, cart);
    EXPECT_TRUE(back->m_aVehicleSlots[2].m_bRelocating);
    EXPECT_TRUE(back->m_bSupplyConstruction);
    EXPECT_FALSE(back->m_bSpecialDeliveries);
    EXPECT_FLOAT_EQ(back->m_flMinCartFullness, 0.25f);
    EXPECT_EQ(room.save(*back), bytes);
    // The loaded shed has a cart marked to move, yet it asks for no laborers as long as it is not
    // active.
    back->update();
    EXPECT_EQ(back->m_iWantedLaborers, 0) << "not working yet";

    // A fullness beyond 0..1 is clamped.
    std::vector<char> wrong = bytes;
    const float big = 7.0f;
    // The minimum fullness is the last float of the record, so the final four bytes are
    // overwritten: 7.0 has to come back as 1.0. A field saved after it would shift this position.
    std::memcpy(wrong.data() + wrong.size() - 4, &big, 4);
    EXPECT_FLOAT_EQ(room.load<ent::building_cart_shed>(wrong)->m_flMinCartFullness, 1.0f);
    // Cuts between 40 bytes and 1 byte off the end; each shortened record must throw instead of
    // loading half a shed.
    for (size_t cut = bytes.size() - 40; cut < bytes.size(); ++cut)
        EXPECT_ANY_THROW(room.load<ent::building_cart_shed>(
            std::vector<char>(bytes.begin(), bytes.begin() + static_cast<long>(cut))));
}

TEST(CartShed, CartsSentElsewhereAreMovedByDriversOrByLaborersWithoutThem)
{
    for (const bool staffed : {true, false}) {
        SCOPED_TRACE(staffed ? "drivers" : "laborers");
        shedTown t;
        t.shed->m_bSpecialDeliveries = true;
        t.move(200.0f);
        auto* other = t.cw.building<ent::building_cart_shed>(building::ACTIVE);
        for (int i = 0; i < ent::building_cart_shed::SLOTS; ++i)
            other->m_aVehicleNodes.push(t.cw.hw.addNode(vec3(-320, 0, 200.0f + float(i) * 20.0f)));
        // The target needs a free slot with a node, or the relocation below would find no place to
        // reserve.
        ASSERT_TRUE(other->hasFreeVehicleSlot(0));
        t.shed->relocateVehicle(&t.shed->m_aVehicleSlots[0], other);
        EXPECT_TRUE(t.shed->m_aVehicleSlots[0].m_bRelocating);
        EXPECT_EQ(t.shed->m_aVehicleSlots[0].m_pRelocationNode, other->m_aVehicleNodes[0]);
        EXPECT_TRUE(other->m_aVehicleSlots[0].m_bAwaitingRelocation);
        EXPECT_EQ(t.shed->planCartTask(t.driver, nullptr), nullptr) << "a cart marked to leave makes no trips";
        if (!staffed) {
            // Both sides of the employment are undone, which leaves the shed with no driver of its
            // own. The same citizen then acts as the laborer.
            t.shed->m_aWorkers.clear();
            t.driver->m_pWorkplace = nullptr;
        }
        t.shed->update();
        // Drivers move the cart themselves, so laborers are asked for only when the shed has none.
        EXPECT_EQ(t.shed->m_iWantedLaborers, staffed ? 0 : 1);
        // A driver gets the move from getNextTask and a laborer from getTransportTask, but the
        // plan has the same type and the same four steps.
        std::shared_ptr<ai::task> move = staffed ? t.shed->getNextTask(t.driver) : t.shed->getTransportTask(t.driver);
        ASSERT_NE(move, nullptr);
        EXPECT_EQ(move->m_iType, 23);
        EXPECT_EQ(kinds(*move), (std::vector<int>{ai::action::LEAVE_BUILDING, ai::action::TAKE_CART,
                                                  ai::action::RETURN_CART, ai::action::ENTER_BUILDING}));
        EXPECT_EQ(t.cart->m_eState, ent::base_cart::RESERVED);
        // The steps' own effect: out of this shed, into the other.
        t.shed->removeEnt(t.cart, t.shed->m_aVehicleNodes[0]);
        other->arriveEnt(t.cart, other->m_aVehicleNodes[0]);
        EXPECT_EQ(other->m_aVehicleSlots[0].m_pVehicle, t.cart);
        EXPECT_TRUE(t.cart->m_bInShed);
        EXPECT_FALSE(t.shed->m_aVehicleSlots[0].m_bRelocating);
        wstr reason;
        // The question goes to the slots alone and not to the shed as a whole, so the answer
        // depends on nothing but what the cart left behind.
        EXPECT_TRUE(t.shed->slots().canDemolish(reason)) << "nothing of the cart is left here";
    }
}

TEST(CartShed, DroppedTripsGiveBackExactlyWhatTheyHeldHoweverTheStockIsSplit)
{
    // The source's wood lies in several records, one of them set aside for
    // another taker who must keep it.
    const struct {
        const char* name;
        std::vector<float> pieces; // shares of a load, each its own record
    } rows[] = {
        {"one record", {4.0f}},
        {"many small records", {0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f}},
        {"uneven records", {0.7f, 2.2f, 0.05f, 1.0f}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        shedTown t;
        testSite* split = t.cw.building<testSite>(building::ACTIVE);
        split->m_pEntrance = t.cw.hw.addNode(vec3(700, 0, 0));
        float whole = 0.0f;
        for (float piece : row.pieces) {
            // The pieces are pushed straight into the list so that each stays a separate record,
            // and a hold may have to be put together from several of them.
            split->m_aResources.push(resource{resource::WOOD, piece * t.load, false, false});
            whole += piece * t.load;
        }
        split->reserveResource(resource::WOOD, 0.1f * t.load);
        // The other taker's hold is measured before the move adds its own. The move then claims
        // all the rest: with one record of 4 loads that is 4 - 0.1 = 3.9 loads.
        const float others = reserved(*split);
        const float move = whole - others;
        moveRequest r;
        r.m_iVehicle = moveRequest::BY_CART;
        r.m_iResource = resource::WOOD;
        r.m_flAmount = move;
        r.m_pSource = split;
        r.m_pDestination = t.to;
        r.m_iReserved = 1;
        split->reserveResource(resource::WOOD, move);
        t.to->reserveIncoming(resource::WOOD, move);
        t.world.m_aMoveRequests.push(r);

        std::vector<std::shared_ptr<ai::task>> planned;
        // The limit of ten trips stops a request that never shrinks; the check after the loop
        // tells that case from a finished one.
        while (!t.world.m_aMoveRequests.isEmpty() && planned.size() < 10) {
            planned.push_back(t.shed->planCartTask(t.driver, planned.empty() ? nullptr : t.cart));
            ASSERT_NE(planned.back(), nullptr);
            EXPECT_FLOAT_EQ(reserved(*split), others + move) << "trip " << planned.size();
            EXPECT_FLOAT_EQ(incoming(*t.to), move) << "trip " << planned.size();
        }
        EXPECT_TRUE(t.world.m_aMoveRequests.isEmpty());
        // The driver gives up every trip: the other taker's share alone stays.
        planned.clear();
        // The releases must add up to the move exactly. Giving back too much would eat into the
        // other taker's share, and too little would leave stock held for nobody.
        EXPECT_FLOAT_EQ(reserved(*split), others);
        EXPECT_FLOAT_EQ(incoming(*t.to), 0.0f);
        EXPECT_FLOAT_EQ(unreservedStock(split, resource::WOOD), whole - others);
    }
}

TEST(CartShed, AMoveHoldingNothingAtItsSourceIsCutToTheFreeStockAndSparesOthersHolds)
{
    // As read back from a saved game: the request asks for three loads but
    // holds nothing at its source, which has one and a half loads free and
    // another taker's three loads set aside.
    shedTown t;
    testSite* source = t.cw.building<testSite>(building::ACTIVE);
    source->m_pEntrance = t.cw.hw.addNode(vec3(700, 0, 0));
    // Of 4.5 loads the other taker holds 3, which leaves 1.5 free for a request that asks for 3.
    source->addResource(resource::WOOD, 4.5f * t.load);
    source->reserveResource(resource::WOOD, 3.0f * t.load);
    moveRequest r;
    r.m_iVehicle = moveRequest::BY_CART;
    r.m_iResource = resource::WOOD;
    r.m_flAmount = 3.0f * t.load;
    // Zero says that the request has no hold at its source yet, so the shed must first reserve
    // what it can before it hands out shares.
    r.m_iReserved = 0;
    r.m_pSource = source;
    r.m_pDestination = t.to;
    t.to->reserveIncoming(resource::WOOD, r.m_flAmount);
    t.world.m_aMoveRequests.push(r);

    std::vector<std::shared_ptr<ai::task>> planned;
    planned.push_back(t.shed->planCartTask(t.driver, nullptr));
    ASSERT_NE(planned.back(), nullptr);
    ASSERT_EQ(t.world.m_aMoveRequests.size(), 1);
    // The request is cut from 3 loads to the 1.5 that are free and the first trip takes 1 of them,
    // so 0.5 remain. The cut also lowers the announcement at the destination from 3 loads to 1.5,
    // and the flag now marks the hold as made.
    EXPECT_FLOAT_EQ(t.world.m_aMoveRequests[0].m_flAmount, 0.5f * t.load) << "cut to what was free";
    EXPECT_EQ(t.world.m_aMoveRequests[0].m_iReserved, 1);
    EXPECT_FLOAT_EQ(reserved(*source), 4.5f * t.load);
    EXPECT_FLOAT_EQ(incoming(*t.to), 1.5f * t.load);
    planned.push_back(t.shed->planCartTask(t.driver, t.cart));
    ASSERT_NE(planned.back(), nullptr);
    EXPECT_TRUE(t.world.m_aMoveRequests.isEmpty());

    // Only the 1.5 loads reserved for this move come free again. Releasing the 3 loads first asked
    // for would have taken half of the other taker's hold.
    planned.clear();
    EXPECT_FLOAT_EQ(reserved(*source), 3.0f * t.load) << "the other taker keeps his hold";
    EXPECT_FLOAT_EQ(unreservedStock(source, resource::WOOD), 1.5f * t.load);
    EXPECT_FLOAT_EQ(incoming(*t.to), 0.0f);

    // With nothing free the request is dropped and its announcement goes.
    t.world.m_aMoveRequests.push(r);
    t.to->reserveIncoming(resource::WOOD, r.m_flAmount);
    // Takes the last free 1.5 loads, so all 4.5 are held by others and the same request finds
    // nothing to reserve.
    source->reserveResource(resource::WOOD, 1.5f * t.load);
    EXPECT_EQ(t.shed->planCartTask(t.driver, t.cart), nullptr);
    EXPECT_TRUE(t.world.m_aMoveRequests.isEmpty());
    EXPECT_FLOAT_EQ(reserved(*source), 4.5f * t.load);
    EXPECT_FLOAT_EQ(incoming(*t.to), 0.0f);
}
