/*
 * Calls the mouse handlers of slot buttons directly and checks both what the buttons show and what
 * they change in the depot's slots, the world's orders and its drop targets. The fixture places a
 * cart parking in a small world and binds one inventory button to slot 0. The tests change that
 * slot or its cart and question the same button again without an update in between, so each answer
 * has to come from the slot's present state.
 */
#include <gtest/gtest.h>

#include <string>

#include "buildings/logistics/building_cart_parking.h"
#include "ent/cart.h"
#include "hud/ui_building_properties.h"
#include "hud/ui_vehicle_slot_buttons.h"
#include "tests/buildings/town/town_kind_world.h"
#include "tests/support/named_cursors.h"
#include "world/vehicle_orders.h"

namespace {

using ent::building_cart_parking;

class SlotButtons : public ::testing::Test {
protected:
    // The button receives a pointer into the parking's own slot array, so the parking has to be
    // placed first, and whatever a test does to slot 0 reaches the button without a copy.
    SlotButtons()
    {
        parking = placeKind<building_cart_parking>(w.hw, "building_cart_parking", vec3(0, 0, 0));
        panel.addChild(button =
                           new uiInventoryButton(vec2(10, 10), vec2(62, 62), parking, &parking->m_aVehicleSlots[0]));
    }
    ~SlotButtons() override
    {
        // The destructor body runs before the members are destroyed, so requests and orders are
        // released while the world that holds them still exists.
        releaseQueuedRequests(w.hw.world());
        freeOrders(w.hw.world());
    }

    // Lets the cart arrive through arriveEnt at the node with the slot's index instead of writing
    // the slot itself, so the depot's own arrival code fills it. Node i has to belong to slot i.
    ent::cart* park(building_cart_parking& b, int slot)
    {
        auto* c = w.hw.spawn(new ent::cart());
        b.arriveEnt(c, b.m_aVehicleNodes[slot]);
        return c;
    }
    // Joins title and second line with a bar, so that one comparison covers both and a text that
    // moves from one to the other is noticed.
    std::string tooltip(const uiVehicleSlotButton& b) const
    {
        const auto [title, line] = b.tooltipKeys();
        return std::string(title) + "|" + line;
    }

    constructionWorld w;
    uiBox panel{vec2(0, 0), vec2(400, 300)};
    building_cart_parking* parking = nullptr;
    uiInventoryButton* button = nullptr;
};

TEST_F(SlotButtons, ShowTheSlotStateAndOrderOrCancelByClicks)
{
    EXPECT_STREQ(button->iconName(), "ui_add_btn.png");
    EXPECT_EQ(tooltip(*button), "Click to order a cart|");

    button->onLeftUp();
    // The order is fetched from the slot and kept, because the later steps flip its taken flag by
    // hand. The assertion stops the test before a null order is read.
    order* o = parking->m_aVehicleSlots[0].m_pOrder;
    ASSERT_TRUE(o);
    EXPECT_EQ(o->m_iKind, VEHICLE_CART);
    EXPECT_STREQ(button->iconName(), "ui_cart.png");
    EXPECT_TRUE(button->showsWait());
    EXPECT_FALSE(button->showsRing());
    EXPECT_EQ(tooltip(*button), "Ordered|Right click to cancel");
    button->onLeftUp();
    EXPECT_EQ(w.hw.world().m_aOrders.size(), 1) << "an ordered slot orders nothing more";

    // Taking the order swaps the cancel hint for the ring, and from here a right click must leave
    // the order alone.
    o->m_bTaken = true;
    EXPECT_TRUE(button->showsRing());
    EXPECT_EQ(tooltip(*button), "Ordered|");
    button->onRightUp();
    EXPECT_EQ(parking->m_aVehicleSlots[0].m_pOrder, o) << "a taken order stays";

    // With the flag back the same right click cancels, which has to clear both the slot's pointer
    // and the world's list.
    o->m_bTaken = false;
    button->onRightUp();
    EXPECT_EQ(parking->m_aVehicleSlots[0].m_pOrder, nullptr);
    EXPECT_TRUE(w.hw.world().m_aOrders.isEmpty());
}

TEST_F(SlotButtons, ParkedCartsShowWearNeedsAndRelocationByOwnerKind)
{
    ent::cart* c = park(*parking, 0);
    // Both buttons look at the same slot, so each condition in the table is judged by the two
    // kinds side by side.
    uiCartButton shed(vec2(0, 0), vec2(50, 50), parking, &parking->m_aVehicleSlots[0]);
    struct row {
        float condition;
        const char* mark;
        bool parkingWarns;
        const char* tip;
    };
    // A condition of 0.05 already colours the parking's bar but asks for no repair; only 0 brings
    // the mark and the repair text.
    const row rows[] = {
        {1.0f, nullptr, false, "Drag and drop on another parking to relocate|Right click for menu"},
        {0.05f, nullptr, true, "Drag and drop on another parking to relocate|Right click for menu"},
        {0.0f, "ui_need_repair.png", true, "A cart needs repair|"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.condition);
        c->m_flCondition = r.condition;
        EXPECT_STREQ(button->iconName(), "ui_cart.png");
        // needMark returns null when nothing is needed, and building a std::string from null is
        // undefined, hence the test before the conversion.
        EXPECT_EQ(button->needMark() ? std::string(button->needMark()) : std::string(), r.mark ? r.mark : "");
        const vec3 fill = button->fillColour();
        EXPECT_EQ(fill.x < 0.6f, !r.parkingWarns);
        EXPECT_LT(shed.fillColour().x, 0.6f) << "the shed's bar never warns";
        EXPECT_EQ(tooltip(*button), r.tip);
    }
    // The cart still has the last row's condition of 0 here. Once it is whole again, the shed's
    // text speaks of another building where the parking's speaks of another parking.
    EXPECT_EQ(tooltip(shed), "A cart needs repair|");
    c->m_flCondition = 1.0f;
    EXPECT_EQ(tooltip(shed), "Drag and drop on another building to relocate|Right click for menu");
}

TEST_F(SlotButtons, DragOffersFreeDepotsAndTheDropRelocates)
{
    park(*parking, 0);
    auto* free = placeKind<building_cart_parking>(w.hw, "building_cart_parking", vec3(300, 0, 0));
    auto* full = placeKind<building_cart_parking>(w.hw, "building_cart_parking", vec3(600, 0, 0));
    // Awaiting a vehicle is enough to occupy a slot: with all four marked, the depot has no room
    // though no cart stands in it.
    for (int i = 0; i < 4; ++i) full->m_aVehicleSlots[i].m_bAwaitingVehicle = true;
    auto* building =
        placeKind<building_cart_parking>(w.hw, "building_cart_parking", vec3(900, 0, 0), ent::building::CONSTRUCTION);
    uiMapView& world = w.hw.world();
    morvena ui;
    namedCursors cursors(ui, {"arrow", "drag_cart"});

    // An empty slot starts no drag.
    uiInventoryButton empty(vec2(0, 0), vec2(62, 62), parking, &parking->m_aVehicleSlots[1]);
    empty.onLeftDragBegin(vec2());
    EXPECT_EQ(world.m_pDragSource, nullptr);

    button->onLeftDragBegin(vec2());
    EXPECT_EQ(world.m_pDragSource, parking);
    EXPECT_EQ(cursors.current(), "drag_cart");
    ASSERT_EQ(world.m_aDropTargets.size(), 1);
    EXPECT_EQ(world.m_aDropTargets[0], free) << "not itself, not a full one, not a site";
    (void)building;

    // Passing back over the panel keeps the target found outside it.
    world.m_pDropTarget = free;
    button->onLeftDragMove(vec2(), vec2(20, 20), vec2());
    EXPECT_EQ(world.m_pDropTarget, free);
    // The drop has to mark both ends, the source slot with its target and the receiving slot as
    // awaiting, and then clear the drag state and the cursor.
    button->onLeftDragEnd(vec2(20, 20));
    EXPECT_TRUE(parking->m_aVehicleSlots[0].m_bRelocating);
    EXPECT_EQ(parking->m_aVehicleSlots[0].m_pRelocationTarget, free);
    EXPECT_TRUE(free->m_aVehicleSlots[0].m_bAwaitingRelocation);
    EXPECT_EQ(world.m_pDragSource, nullptr);
    EXPECT_TRUE(world.m_aDropTargets.isEmpty());
    EXPECT_EQ(tooltip(*button), "Relocating to another parking|");
    uiInventoryButton incoming(vec2(0, 0), vec2(62, 62), free, &free->m_aVehicleSlots[0]);
    EXPECT_EQ(tooltip(incoming), "Relocating from another parking|");
    EXPECT_EQ(cursors.current(), "arrow");

    // A relocating cart is not dragged again.
    button->onLeftDragBegin(vec2());
    EXPECT_EQ(world.m_pDragSource, nullptr);
}

TEST_F(SlotButtons, TheParkingPanelHoldsOneButtonPerSlot)
{
    uiBuildingProperties p(vec2(100, 50), vec2(418, 781));
    // The panel may hold children of its own, so the slot buttons are counted and indexed from
    // this number on.
    const int before = p.m_aChildren.size();
    parking->fillInfoPanel(&p);
    ASSERT_EQ(p.m_aChildren.size(), before + 4);
    auto* first = dynamic_cast<uiInventoryButton*>(p.m_aChildren[before]);
    ASSERT_TRUE(first);
    // Four buttons 68 apart with a gap of 6 span 4 * 68 - 6 = 266. Centred on the panel's middle,
    // 100 + 209 = 309, the first starts at 309 - 133 = 176.
    EXPECT_FLOAT_EQ(first->m_vPosition.x, 100.0f + 209.0f - (68.0f * 4 - 6.0f) / 2.0f);
    EXPECT_FLOAT_EQ(first->m_vPosition.y, 190.0f);
    EXPECT_EQ(first->m_pSlot, &parking->m_aVehicleSlots[0]);
}

} // namespace
