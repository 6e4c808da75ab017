#include <gtest/gtest.h>

#include <string>

#include "hud/ui_vehicle_slot_buttons.h"
#include "tests/buildings/farming/grain_field_world.h"
#include "world/map_view.h"
#include "world/vehicle_orders.h"

namespace {

using ent::building_grain_farm;

class PloughButton : public ::testing::Test {
protected:
    ~PloughButton() override { freeOrders(town.world()); }

    std::string tooltip() const
    {
        const auto [title, line] = button.tooltipKeys();
        return std::string(title) + "|" + line;
    }
    vehicleSlot& slot() { return town.farm->m_aVehicleSlots[0]; }

    grainFieldTown town;
    uiFarmInventoryButton button{vec2(0, 0), vec2(40, 40), town.farm, &town.farm->m_aVehicleSlots[0]};
};

struct ploughCase {
    const char* name;
    int oxen; // -1: no plough
    float condition;
    const char* icon;
    const char* mark;
    bool warnColour;
    const char* tooltip;
};

TEST_F(PloughButton, ShowsItsPlacesStateAsATable)
{
    // clang-format off
    const ploughCase cases[] = {
        {"free place",      -1, 1.0f,  "ui_add_btn.png", nullptr,              false, "Click to order a plough|"},
        {"ready plough",     2, 0.8f,  "ui_plough.png",  nullptr,              false, "Drag and drop on another farm to relocate|Right click for menu"},
        {"one ox",           1, 0.8f,  "ui_plough.png",  nullptr,              false, "Drag an ox from a cowshed to harness|Right click for menu"},
        {"worn",             2, 0.05f, "ui_plough.png",  nullptr,              true,  "Drag and drop on another farm to relocate|Right click for menu"},
        {"broken",           2, 0.0f,  "ui_plough.png",  "ui_need_repair.png", true,  "A plough needs repair|"},
    };
    // clang-format on
    for (const ploughCase& c : cases) {
        SCOPED_TRACE(c.name);
        slot().m_pVehicle = nullptr;
        if (c.oxen >= 0) town.putPlough(0, c.oxen)->m_flCondition = c.condition;
        EXPECT_STREQ(button.iconName(), c.icon);
        EXPECT_FALSE(button.showsWait());
        EXPECT_EQ(button.needMark() ? std::string(button.needMark()) : "", c.mark ? c.mark : "");
        if (c.oxen >= 0) {
            EXPECT_EQ(button.fillColour().x > 0.7f, c.warnColour);
        }
        EXPECT_EQ(tooltip(), c.tooltip);
        EXPECT_EQ(button.harnessed(), c.oxen > 0 ? c.oxen : 0);
        EXPECT_EQ(button.opensMenu(), c.oxen >= 0);
    }
    slot().m_pVehicle = nullptr;
    slot().m_bAwaitingRelocation = true;
    EXPECT_EQ(tooltip(), "Relocating from another farm|");
    EXPECT_TRUE(button.showsWait());
    slot().m_bAwaitingRelocation = false;
}

TEST_F(PloughButton, ALeftClickOrdersAndARightClickCancelsAnUntakenOrder)
{
    button.onLeftUp();
    order* o = slot().m_pOrder;
    ASSERT_NE(o, nullptr) << "ordered even with no carpenter or oxen";
    EXPECT_EQ(o->m_iKind, VEHICLE_PLOUGH);
    EXPECT_TRUE(button.showsWait());
    EXPECT_EQ(tooltip(), "Ordered|Right click to cancel");
    button.onLeftUp();
    EXPECT_EQ(town.world().m_aOrders.size(), 1);

    o->m_bTaken = true;
    EXPECT_TRUE(button.showsRing());
    EXPECT_EQ(tooltip(), "Ordered|");
    button.onRightUp();
    EXPECT_EQ(slot().m_pOrder, o) << "a carpenter's order stays";
    o->m_bTaken = false;
    button.onRightUp();
    EXPECT_EQ(slot().m_pOrder, nullptr);
    EXPECT_STREQ(button.iconName(), "ui_add_btn.png");
}

TEST_F(PloughButton, OnlyAPloughWithBothOxenIsDraggedAndOnlyOntoAFarmWithRoom)
{
    uiMapView& w = town.world();
    auto* free = placeKind<building_grain_farm>(town.room.hw, "building_grain_farm", vec3(600, 0, 900));
    auto* full = placeKind<building_grain_farm>(town.room.hw, "building_grain_farm", vec3(-600, 0, 900));
    for (vehicleSlot& s : full->m_aVehicleSlots) s.m_bAwaitingVehicle = true;
    auto* site = placeKind<building_grain_farm>(town.room.hw, "building_grain_farm", vec3(0, 0, 300));
    site->m_eState = ent::building::CLEARING_TREES;

    town.putPlough(0, 1);
    button.onLeftDragBegin(vec2(5, 5));
    EXPECT_EQ(w.m_pDragSource, nullptr) << "one ox cannot pull it away";

    slot().m_pVehicle = nullptr;
    town.putPlough(0, 2);
    button.onLeftDragBegin(vec2(5, 5));
    EXPECT_EQ(w.m_pDragSource, town.farm);
    EXPECT_TRUE(w.m_aDropTargets.contains(free));
    EXPECT_FALSE(w.m_aDropTargets.contains(full));
    EXPECT_FALSE(w.m_aDropTargets.contains(site));
    EXPECT_FALSE(w.m_aDropTargets.contains(town.farm));

    w.m_pDropTarget = free;
    button.onLeftDragEnd(vec2(900, 5));
    EXPECT_TRUE(slot().m_bRelocating);
    EXPECT_EQ(tooltip(), "Relocating to another farm|");
    EXPECT_EQ(w.m_pDragSource, nullptr);
    EXPECT_EQ(w.m_pDropTarget, nullptr);
    EXPECT_TRUE(w.m_aDropTargets.isEmpty());
}

} // namespace
