/*
 * Drives a dock's vehicle slot button by click, right click and drag, and checks both the slot
 * behind it and what the button shows. The button holds a pointer to the slot, so a test can
 * change the slot through the building and read the new tooltip or icon straight away. An order, a
 * moored boat and a relocation are the states that pass through it. Queued requests and orders are
 * released while the world still exists.
 */
#include <gtest/gtest.h>

#include <string>

#include "buildings/production/building_fishery.h"
#include "ent/fishing_boat.h"
#include "hud/ui_vehicle_slot_buttons.h"
#include "tests/buildings/town/town_kind_world.h"
#include "tests/support/named_cursors.h"
#include "tests/support/recording_seams.h"
#include "world/vehicle_orders.h"

namespace {

using ent::building_fishery;

class FisheryButtons : public ::testing::Test {
protected:
    FisheryButtons()
    {
        dock = placeKind<building_fishery>(w.hw, "building_fishery", vec3(0, 0, 0));
        panel.addChild(button =
                           new uiFisheryInventoryButton(vec2(10, 10), vec2(50, 50), dock, &dock->m_aVehicleSlots[0]));
    }
    // The body runs before the members are destroyed, so the world can still be reached here.
    ~FisheryButtons() override
    {
        releaseQueuedRequests(w.hw.world());
        freeOrders(w.hw.world());
    }
    // The slot is marked as waiting before the boat arrives at the node of the same index, so the
    // arrival finds a slot that expects it.
    ent::fishing_boat* moor(building_fishery& b, int slot)
    {
        auto* boat = w.hw.spawn(new ent::fishing_boat());
        b.m_aVehicleSlots[slot].m_bAwaitingVehicle = true;
        b.arriveEnt(boat, b.m_aVehicleNodes[slot]);
        return boat;
    }
    // Joins title and second line with a bar, so a tooltip without a second line ends in "|".
    static std::string tooltip(const uiVehicleSlotButton& b)
    {
        const auto [title, line] = b.tooltipKeys();
        return std::string(title) + "|" + line;
    }

    // Declared first and so destroyed last: the panel goes before the world that holds the dock.
    constructionWorld w;
    uiBox panel{vec2(0, 0), vec2(400, 300)};
    building_fishery* dock = nullptr;
    uiFisheryInventoryButton* button = nullptr;
};

TEST_F(FisheryButtons, AClickOrdersABoatWithAWarningAndARightClickCancelsIt)
{
    recordingFrontEnd recorder;
    // The recorder is declared before the scope that installs it, so it outlives its use as the
    // front end.
    scopedSeam<frontEndSeam> use(w.hw.world().m_seams, recorder);
    EXPECT_EQ(tooltip(*button), "Click to order a boat|");
    EXPECT_STREQ(button->iconName(), "ui_add_btn.png");
    button->onLeftUp();
    order* o = dock->m_aVehicleSlots[0].m_pOrder;
    ASSERT_TRUE(o);
    EXPECT_EQ(o->m_iKind, VEHICLE_FISHING_BOAT);
    EXPECT_STREQ(button->iconName(), "ui_fishing_boat.png");
    EXPECT_EQ(tooltip(*button), "Ordered|Right click to cancel");
    ASSERT_FALSE(recorder.m_aMessages.empty());
    // This world has no boatyard, yet the order is placed all the same and the player gets a
    // warning.
    EXPECT_EQ(recorder.m_aMessages[0].m_sText, wstr(u"No boatyard to build a boat"));

    o->m_bTaken = true;
    EXPECT_TRUE(button->showsRing());
    button->onRightUp();
    EXPECT_EQ(dock->m_aVehicleSlots[0].m_pOrder, o) << "a boat being built is not cancelled";
    o->m_bTaken = false;
    button->onRightUp();
    EXPECT_EQ(dock->m_aVehicleSlots[0].m_pOrder, nullptr);
}

TEST_F(FisheryButtons, TooltipsFollowTheSlot)
{
    auto* other = placeKind<building_fishery>(w.hw, "building_fishery", vec3(600, 0, 0));
    ent::fishing_boat* boat = moor(*dock, 0);
    EXPECT_EQ(tooltip(*button), "Drag and drop on another dock to relocate|Right click for menu");
    boat->m_flCondition = 0.0f;
    EXPECT_EQ(tooltip(*button), "A boat needs repair|");
    EXPECT_STREQ(button->needMark(), "ui_need_repair.png");
    // Back to full condition, so that the repair text does not stand in for the relocation text.
    boat->m_flCondition = 1.0f;
    dock->relocateVehicle(&dock->m_aVehicleSlots[0], other);
    EXPECT_EQ(tooltip(*button), "Relocating to another dock|");
    uiFisheryInventoryButton incoming(vec2(0, 0), vec2(50, 50), other, &other->m_aVehicleSlots[0]);
    EXPECT_EQ(tooltip(incoming), "Relocating from another dock|");
    // Waiting for a boat with neither an order nor a relocation: the tooltip still says "Ordered"
    // but offers no cancelling.
    dock->m_aVehicleSlots[1].m_bAwaitingVehicle = true;
    uiFisheryInventoryButton delivered(vec2(0, 0), vec2(50, 50), dock, &dock->m_aVehicleSlots[1]);
    EXPECT_EQ(tooltip(delivered), "Ordered|");
}

TEST_F(FisheryButtons, DraggingOffersOnlyActiveDocksWithAFreeSlot)
{
    moor(*dock, 0);
    auto* free = placeKind<building_fishery>(w.hw, "building_fishery", vec3(600, 0, 0));
    auto* full = placeKind<building_fishery>(w.hw, "building_fishery", vec3(1200, 0, 0));
    // Slots that merely await a boat count as taken, so this dock is no target. The dock under
    // construction is left out too, and so is the one the boat comes from.
    for (int i = 0; i < building_fishery::SLOTS; ++i) full->m_aVehicleSlots[i].m_bAwaitingVehicle = true;
    placeKind<building_fishery>(w.hw, "building_fishery", vec3(1800, 0, 0), ent::building::CONSTRUCTION);
    uiMapView& world = w.hw.world();
    morvena ui;
    namedCursors cursors(ui, {"arrow", "drag_boat"});
    button->onLeftDragBegin(vec2());
    EXPECT_EQ(cursors.current(), "drag_boat");
    ASSERT_EQ(world.m_aDropTargets.size(), 1);
    EXPECT_EQ(world.m_aDropTargets[0], free);
    // Set by hand in place of a pointer hovering over the dock.
    world.m_pDropTarget = free;
    button->onLeftDragEnd(vec2(20, 20));
    EXPECT_TRUE(dock->m_aVehicleSlots[0].m_bRelocating);
    EXPECT_TRUE(free->m_aVehicleSlots[0].m_bAwaitingRelocation);
    EXPECT_EQ(cursors.current(), "arrow");
    button->onLeftDragBegin(vec2());
    EXPECT_EQ(world.m_pDragSource, nullptr) << "a boat on its way is not dragged again";
}

} // namespace
