/*
 * Checks how a cart parking's slots take, hold and give up carts. A fixture builds a world with
 * one parking, and the tests drive it through its own calls: reserve a slot, arrive, remove,
 * relocate, plan a transport task. They then read the slot records and the cart's state back.
 * Orders and entities belong to the shared world, so saving and loading must number both the same
 * way before any pointer can be written or resolved. No citizen walks here; a planned move is
 * judged by its steps alone.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "app/localisation.h"
#include "buildings/logistics/building_cart_parking.h"
#include "ent/cart.h"
#include "ent/nav_node.h"
#include "ent/task.h"
#include "tests/buildings/town/town_kind_world.h"
#include "tests/support/captured_log.h"
#include "world/vehicle_orders.h"

namespace {

using ent::base_cart;
using ent::building_camp_parking;
using ent::building_cart_parking;

// The destructor releases the queued requests and the orders while the world still exists, because
// the member w is destroyed only after the destructor's body has run.
class ParkingTown : public ::testing::Test {
protected:
    ParkingTown() { parking = placeKind<building_cart_parking>(w.hw, "building_cart_parking", vec3(0, 0, 0)); }
    ~ParkingTown() override
    {
        releaseQueuedRequests(w.hw.world());
        freeOrders(w.hw.world());
    }

    // The cart goes in through arriveEnt, so the building itself fills the slot and sets the
    // cart's home node, state and shelter flag. Writing m_pVehicle by hand would leave those three
    // unset.
    ent::cart* parkedCart(building_cart_parking& b, int slot)
    {
        auto* c = w.hw.spawn(new ent::cart());
        b.arriveEnt(c, b.m_aVehicleNodes[slot]);
        return c;
    }

    // Numbers the world's orders too, which the slot records refer to.
    void numberAll(archive& ar)
    {
        numberForSave(w.hw.world(), ar);
        // An order's number is its position in the very list given to m_orderRefs, so a number
        // written by save leads back to the same order in load. Both directions call this, and the
        // order list must not change between them.
        for (int i = 0; i < w.hw.world().m_aOrders.size(); ++i) w.hw.world().m_aOrders[i]->m_iSaveIndex = i;
        ar.m_orderRefs.setList(&w.hw.world().m_aOrders);
    }
    std::vector<unsigned char> save(ent::building& b, const std::filesystem::path& p)
    {
        {
            // The archive lives in its own block, so it is closed and destroyed before the bytes
            // are read back from the file.
            archive out(kindSavePath(p), FILE_WRITE);
            numberAll(out);
            b.save(out);
            EXPECT_TRUE(out.close());
        }
        return readBytesFrom(p);
    }
    void load(ent::building& into, const std::filesystem::path& p)
    {
        archive in(kindSavePath(p), FILE_READ);
        numberAll(in);
        // References are read as numbers first and become pointers in resolveRefs; postLoad comes
        // last so that it works on resolved slots. The check for the end of the file in between
        // shows that load consumed exactly what save wrote.
        into.load(in);
        in.resolveRefs();
        EXPECT_TRUE(in.atEnd());
        into.postLoad();
    }

    constructionWorld w;
    building_cart_parking* parking = nullptr;
};

TEST_F(ParkingTown, MakesFourSlotNodesAndKeepsNoGoods)
{
    ASSERT_EQ(parking->m_aVehicleNodes.size(), 4);
    // The entrance is not a node of its own but that of slot 1, so whoever walks to the entrance
    // arrives at a cart place.
    EXPECT_EQ(parking->m_pEntrance, parking->m_aVehicleNodes[1]);
    EXPECT_FLOAT_EQ(parking->m_aVehicleNodes[0]->vPos.z, 30.0f);
    EXPECT_FLOAT_EQ(parking->m_aVehicleNodes[3]->vPos.z, -30.0f);
    EXPECT_TRUE(parking->m_bNoStorage);
    EXPECT_TRUE(parking->hasFreeVehicleSlot(VEHICLE_CART));
}

// Each row starts from one slot state and applies one event.
TEST_F(ParkingTown, SlotProtocolOverStatesAndEvents)
{
    // FREE leaves slot 0 untouched, ORDERED gives it an order for a cart, and OCCUPIED parks a
    // cart in it.
    enum start { FREE, ORDERED, OCCUPIED };
    enum event { RESERVE_NONE, RESERVE_ORDER, RESERVE_OTHER_ORDER, ARRIVE, ARRIVE_ELSEWHERE, REMOVE, CANCEL };
    struct row {
        const char* name;
        start from;
        event what;
        bool returnsNode, vehicle, hasOrder, awaiting, awaitingRelocation;
    };
    // The five flags at the end are the expected result: a node was returned, then the slot's
    // vehicle, order, awaiting and awaiting-relocation marks. Reserving without an order means a
    // relocated cart is coming, so both marks are set. Reserving with the slot's own order uses
    // that order up and sets only the awaiting mark. A foreign order, or none, gets nothing from
    // an ordered slot.
    const row rows[] = {
        {"free, reserved without order", FREE, RESERVE_NONE, true, false, false, true, true},
        {"ordered, reserved with its order", ORDERED, RESERVE_ORDER, true, false, false, true, false},
        {"ordered, another order", ORDERED, RESERVE_OTHER_ORDER, false, false, true, false, false},
        {"ordered slot is not free", ORDERED, RESERVE_NONE, false, false, true, false, false},
        {"ordered, the cart arrives", ORDERED, ARRIVE, false, true, false, false, false},
        {"arrival at an unknown node", FREE, ARRIVE_ELSEWHERE, false, false, false, false, false},
        {"occupied, taken away", OCCUPIED, REMOVE, false, false, false, false, false},
        {"ordered, cancelled", ORDERED, CANCEL, false, false, false, false, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        building_cart_parking* b = placeKind<building_cart_parking>(w.hw, "building_cart_parking", vec3(300, 0, 0));
        // Any non-null pointer makes a slot count as taken, so the fixture's parking serves as
        // filler. Without it a refused slot 0 would be answered with the node of slot 1.
        for (int i = 1; i < 4; ++i) b->m_aVehicleSlots[i].m_pVehicle = parking; // only slot 0 is in play
        vehicleSlot& s = b->m_aVehicleSlots[0];
        order* o = nullptr;
        if (r.from == ORDERED) s.m_pOrder = o = requestVehicleConstruction(b, VEHICLE_CART);
        if (r.from == OCCUPIED) parkedCart(*b, 0);
        NavNode* answer = nullptr;
        // A cart is made for every row but spawned in the two arrival rows only. There c is set to
        // null, which turns the delete below into a no-op; in the other rows the delete frees the
        // unused cart.
        auto* c = new ent::cart();
        switch (r.what) {
        case RESERVE_NONE: answer = b->reserveVehicleSlotFor(nullptr); break;
        case RESERVE_ORDER: answer = b->reserveVehicleSlotFor(o); break;
        // This order is requested for the fixture's parking, so it matches no slot of b.
        case RESERVE_OTHER_ORDER: answer = b->reserveVehicleSlotFor(requestVehicleConstruction(parking, 3)); break;
        case ARRIVE:
            b->arriveEnt(w.hw.spawn(c), b->m_aVehicleNodes[0]);
            c = nullptr;
            break;
        case ARRIVE_ELSEWHERE:
            b->arriveEnt(w.hw.spawn(c), w.hw.addNode(vec3(1, 0, 1)));
            c = nullptr;
            break;
        case REMOVE: b->removeEnt(s.m_pVehicle, b->m_aVehicleNodes[0]); break;
        case CANCEL:
            // The order is removed while the slot still points at it, and the slot's pointer is
            // then cleared by hand.
            removeOrder(s.m_pOrder);
            s.m_pOrder = nullptr;
            break;
        }
        delete c;
        EXPECT_EQ(answer != nullptr, r.returnsNode);
        if (answer) {
            EXPECT_EQ(answer, b->m_aVehicleNodes[0]);
        }
        EXPECT_EQ(s.m_pVehicle != nullptr, r.vehicle);
        EXPECT_EQ(s.m_pOrder != nullptr, r.hasOrder);
        EXPECT_EQ(s.m_bAwaitingVehicle, r.awaiting);
        EXPECT_EQ(s.m_bAwaitingRelocation, r.awaitingRelocation);
        // The fillers come out first, then a cart left by the row, so no slot keeps a pointer into
        // the next row. The orders themselves are left to the fixture's destructor.
        for (int i = 1; i < 4; ++i) b->m_aVehicleSlots[i].m_pVehicle = nullptr;
        if (s.m_pVehicle) b->removeEnt(s.m_pVehicle, b->m_aVehicleNodes[0]);
        s.m_pOrder = nullptr;
    }
}

TEST_F(ParkingTown, ArrivedCartsAreIdleHomeAndShelteredByKind)
{
    ent::cart* c = parkedCart(*parking, 2);
    EXPECT_EQ(c->m_pHomeNode, parking->m_aVehicleNodes[2]);
    EXPECT_EQ(c->m_eState, base_cart::IDLE);
    EXPECT_TRUE(c->m_bSheltered);

    auto* camp = placeKind<building_camp_parking>(w.hw, "building_camp_parking", vec3(400, 0, 0));
    // The camp parking starts with all its places taken, so slot 0 has to be emptied before the
    // cart can arrive there. The same cart is used for both parkings, which shows that each
    // arrival sets the shelter flag anew.
    camp->removeEnt(camp->m_aVehicleSlots[0].m_pVehicle, camp->m_aVehicleNodes[0]);
    parking->removeEnt(c, parking->m_aVehicleNodes[2]);
    camp->arriveEnt(c, camp->m_aVehicleNodes[0]);
    EXPECT_FALSE(c->m_bSheltered) << "the camp parking has no roof";
}

TEST_F(ParkingTown, CampParkingStartsWithThreeCartsInTheOpen)
{
    auto* camp = placeKind<building_camp_parking>(w.hw, "building_camp_parking", vec3(400, 0, 0));
    w.hw.world().mergeNewEntities();
    EXPECT_TRUE(camp->m_bNoConstruction);
    ASSERT_EQ(camp->m_aVehicleNodes.size(), 3);
    for (int i = 0; i < 3; ++i) {
        auto* c = dynamic_cast<ent::cart*>(camp->m_aVehicleSlots[i].m_pVehicle);
        ASSERT_TRUE(c) << i;
        EXPECT_EQ(c->m_pHomeNode, camp->m_aVehicleNodes[i]);
        EXPECT_FALSE(c->m_bSheltered);
        EXPECT_EQ(c->getTypeName(), "cart");
    }
    EXPECT_FALSE(camp->hasFreeVehicleSlot(VEHICLE_CART));
}

TEST_F(ParkingTown, DemolitionIsRefusedWhileCartsOrOrdersAreAttached)
{
    struct row {
        const char* name;
        void (*set)(vehicleSlot&, order*);
        const char* reason;
    };
    // An order nobody has taken can still be cancelled, so it has its own message; once m_bTaken
    // is set it blocks like a cart. The cart row stores the slot's own address as the vehicle,
    // which is no real entity. It works only as long as canDemolish compares the pointer with null
    // and does not follow it.
    const row rows[] = {
        {"empty", [](vehicleSlot&, order*) {}, ""},
        {"a cart", [](vehicleSlot& s, order*) { s.m_pVehicle = reinterpret_cast<ent::base*>(&s); },
         "Need to relocate all carts first"},
        {"awaiting", [](vehicleSlot& s, order*) { s.m_bAwaitingVehicle = true; }, "Need to relocate all carts first"},
        {"relocating", [](vehicleSlot& s, order*) { s.m_bRelocating = true; }, "Need to relocate all carts first"},
        {"open order", [](vehicleSlot& s, order* o) { s.m_pOrder = o; }, "Need to cancel orders first"},
        {"taken order",
         [](vehicleSlot& s, order* o) {
             o->m_bTaken = true;
             s.m_pOrder = o;
         },
         "Need to relocate all carts first"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        order o;
        vehicleSlot& s = parking->m_aVehicleSlots[3];
        r.set(s, &o);
        wstr reason;
        const bool allowed = parking->canDemolish(reason);
        EXPECT_EQ(allowed, *r.reason == 0);
        // The refusal arrives translated, so the expected text goes through translate as well
        // before the two are compared.
        wstr expected;
        translate(expected, str(r.reason), str(""));
        if (!allowed) {
            EXPECT_TRUE(reason == expected);
        }
        // The parking is shared by all rows and the order o dies with this one, so the slot is
        // reset before it could keep a dangling pointer.
        s = vehicleSlot{};
    }
}

TEST_F(ParkingTown, RelocationPlansTheMoveOnlyForAnIdleCart)
{
    auto* other = placeKind<building_cart_parking>(w.hw, "building_cart_parking", vec3(300, 0, 0));
    ent::cart* c = parkedCart(*parking, 0);
    // The move is booked on both sides: the target's first free slot awaits the cart, and the
    // source slot remembers that slot's node. update then turns the booking into one wanted
    // laborer.
    parking->relocateVehicle(&parking->m_aVehicleSlots[0], other);
    EXPECT_TRUE(other->m_aVehicleSlots[0].m_bAwaitingRelocation);
    EXPECT_EQ(parking->m_aVehicleSlots[0].m_pRelocationNode, other->m_aVehicleNodes[0]);
    parking->update();
    EXPECT_EQ(parking->m_iWantedLaborers, 1);

    c->m_eState = base_cart::IN_USE;
    auto plan = parking->getTransportTask(nullptr);
    // getTransportTask may answer with some other job, so the check rules out only the move, type
    // 23. The laborer stays wanted, since the cart can be moved once it is idle again.
    EXPECT_TRUE(!plan || plan->m_iType != 23) << "a cart in use waits";
    EXPECT_EQ(parking->m_iWantedLaborers, 1);

    c->m_eState = base_cart::IDLE;
    plan = parking->getTransportTask(nullptr);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->m_iType, 23);
    // Planning alone reserves the cart, before any step runs, so a second plan cannot claim it.
    EXPECT_EQ(c->m_eState, base_cart::RESERVED);
    const int kinds[] = {ai::action::LEAVE_BUILDING, ai::action::TAKE_CART, ai::action::RETURN_CART,
                         ai::action::ENTER_BUILDING};
    ASSERT_EQ(plan->m_aActions.size(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(plan->m_aActions[i]->m_iKind, kinds[i]) << i;
    EXPECT_EQ(plan->m_aActions[3]->m_pSecondEnt, other);
    EXPECT_EQ(plan->m_aActions[3]->m_pNode, other->m_aVehicleNodes[0]);

    // The target goes: the slot forgets it and the cart stays.
    other->m_aVehicleSlots[0] = vehicleSlot{};
    parking->forgetFreed(other);
    EXPECT_FALSE(parking->m_aVehicleSlots[0].m_bRelocating);
    EXPECT_EQ(parking->m_aVehicleSlots[0].m_pRelocationTarget, nullptr);
    EXPECT_EQ(parking->m_aVehicleSlots[0].m_pRelocationNode, nullptr);

    // A mark without a reserved place is dropped at planning.
    parking->m_aVehicleSlots[0].m_bRelocating = true;
    // The cart was last seen RESERVED by the first plan. Setting it idle leaves the missing place
    // as the only reason for planning no move.
    c->m_eState = base_cart::IDLE;
    plan = parking->getTransportTask(nullptr);
    EXPECT_TRUE(!plan || plan->m_iType != 23);
    EXPECT_FALSE(parking->m_aVehicleSlots[0].m_bRelocating);

    // The cart taken away takes its move along.
    parking->relocateVehicle(&parking->m_aVehicleSlots[0], other);
    parking->removeEnt(c, parking->m_aVehicleNodes[0]);
    EXPECT_FALSE(parking->m_aVehicleSlots[0].m_bRelocating);
    EXPECT_EQ(parking->m_aVehicleSlots[0].m_pRelocationTarget, nullptr);
    EXPECT_EQ(parking->m_aVehicleSlots[0].m_pRelocationNode, nullptr);
}

TEST_F(ParkingTown, RoundTripsByteForByteAndRepairsBadReferences)
{
    tempFolder folder;
    auto* other = placeKind<building_cart_parking>(w.hw, "building_cart_parking", vec3(300, 0, 0));
    parkedCart(*parking, 0);
    parking->relocateVehicle(&parking->m_aVehicleSlots[0], other);
    parking->m_aVehicleSlots[2].m_pOrder = requestVehicleConstruction(parking, VEHICLE_CART);
    const std::vector<unsigned char> first = save(*parking, folder / "a.save");

    // This parking is never spawned; its references are resolved against the same world, so they
    // must equal the original's pointers exactly.
    building_cart_parking loaded;
    load(loaded, folder / "a.save");
    EXPECT_EQ(loaded.m_aVehicleSlots[0].m_pVehicle, parking->m_aVehicleSlots[0].m_pVehicle);
    EXPECT_EQ(loaded.m_aVehicleSlots[0].m_pRelocationTarget, other);
    EXPECT_EQ(loaded.m_aVehicleSlots[2].m_pOrder, parking->m_aVehicleSlots[2].m_pOrder);
    EXPECT_EQ(save(loaded, folder / "b.save"), first);

    // The camp's record holds three slots, the parking's four.
    auto* camp = placeKind<building_camp_parking>(w.hw, "building_camp_parking", vec3(600, 0, 0));
    w.hw.world().mergeNewEntities();
    const std::vector<unsigned char> campBytes = save(*camp, folder / "c.save");
    building_camp_parking campLoaded;
    load(campLoaded, folder / "c.save");
    EXPECT_EQ(save(campLoaded, folder / "d.save"), campBytes);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(campLoaded.m_aVehicleSlots[i].m_pVehicle, camp->m_aVehicleSlots[i].m_pVehicle);

    // The four slot records close the file, 19 bytes each, so they start 76 bytes before its end.
    // Within a record the vehicle's number takes bytes 0 to 3 and the order's number bytes 4 to 7.
    // Slot 2's order therefore lies at 2 * 19 + 4 = 42 bytes past the start of the slots. A change
    // to the saved slot layout must be followed here.
    constexpr size_t kSlotBytes = 19;
    const size_t slots = first.size() - 4 * kSlotBytes;
    std::vector<unsigned char> damaged = first;
    // Slot 0's vehicle now names the other parking; slot 2's order one the
    // world does not have.
    const int32_t otherIndex = other->m_iSaveIndex;
    // The number belongs to an entity that exists but is no vehicle, so load has to check the kind
    // and not just whether the number can be found.
    std::memcpy(&damaged[slots], &otherIndex, 4);
    const int32_t gone = 7;
    std::memcpy(&damaged[slots + 2 * kSlotBytes + 4], &gone, 4);
    writeKindBytes(folder / "bad.save", damaged);
    building_cart_parking repaired;
    const std::string log = capturedLogOf([&] { load(repaired, folder / "bad.save"); });
    EXPECT_EQ(repaired.m_aVehicleSlots[0].m_pVehicle, nullptr);
    EXPECT_EQ(repaired.m_aVehicleSlots[2].m_pOrder, nullptr);
    EXPECT_NE(log.find("WARNING: building_cart_parking"), std::string::npos) << log;

    // A slot that both holds and awaits a cart loads as occupied.
    parking->m_aVehicleSlots[0].m_bAwaitingVehicle = true;
    save(*parking, folder / "e.save");
    building_cart_parking both;
    load(both, folder / "e.save");
    EXPECT_TRUE(both.m_aVehicleSlots[0].m_pVehicle);
    EXPECT_FALSE(both.m_aVehicleSlots[0].m_bAwaitingVehicle);

    // Each call of the lambda makes a fresh parking, so nothing from an earlier load can carry
    // over into the next.
    expectEveryCutRefused(first, folder / "cut.save", [] { return new building_cart_parking(); });
}

} // namespace
