// The farm's three plough places as the player uses them in the farm's
// panel, all input through the window procedure: the look of a place in
// each state, a left click that orders a plough (with the town's warning),
// a right click that cancels an order nobody has taken or opens a
// plough's menu, and a plough with both oxen dragged onto another farm.
#include "tests/hud/selection_panels_world.h"

#include <string>

#include "buildings/farming/building_grain_farm.h"
#include "ent/plough_wagon.h"
#include "hud/ui_resource_select.h"
#include "hud/ui_vehicle_slot_buttons.h"
#include "tests/buildings/town/town_kind_world.h"
#include "tests/support/map_pointing.h"
#include "tests/support/named_cursors.h"
#include "world/vehicle_orders.h"

namespace {

using ent::building_grain_farm;

class PloughButton : public selectionPanels {
protected:
    void SetUp() override
    {
        selectionPanels::SetUp();
        farm = placeKind<building_grain_farm>(*m_h, "building_grain_farm", vec3(0, 0, 0));
        select(farm);
        const std::vector<uiFarmInventoryButton*> buttons = widgetsOf<uiFarmInventoryButton>();
        ASSERT_EQ(buttons.size(), 3u);
        button = buttons[0];
    }
    void TearDown() override
    {
        freeOrders(world());
        selectionPanels::TearDown();
    }

    std::string tooltip() const
    {
        const auto [title, line] = button->tooltipKeys();
        return std::string(title) + "|" + line;
    }
    vehicleSlot& slot() { return farm->m_aVehicleSlots[0]; }
    // A plough standing in the first place with this many oxen.
    ent::plough_wagon* putPlough(int oxen)
    {
        auto* p = m_h->spawn(new ent::plough_wagon());
        slot().m_pVehicle = p;
        p->m_pHomeNode = farm->m_aVehicleNodes.isEmpty() ? nullptr : farm->m_aVehicleNodes[0];
        for (int i = 0; i < 2; ++i) p->m_aflHarnessedAge[i] = i < oxen ? 3.0f : -1.0f;
        return p;
    }
    uiResourceSelect* openMenu()
    {
        for (uiBox* child : m_pRoot->m_aChildren)
            if (auto* s = dynamic_cast<uiResourceSelect*>(child); s && s->m_bVisible) return s;
        return nullptr;
    }
    int messageCount() { return messages().rowCount(); }
    std::string lastMessage() { return messageCount() ? narrow(messages().row(messageCount() - 1)->m_sText) : ""; }

    building_grain_farm* farm = nullptr;
    uiFarmInventoryButton* button = nullptr;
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
        if (c.oxen >= 0) putPlough(c.oxen)->m_flCondition = c.condition;
        frame();
        EXPECT_STREQ(button->iconName(), c.icon);
        EXPECT_FALSE(button->showsWait());
        EXPECT_EQ(button->needMark() ? std::string(button->needMark()) : "", c.mark ? c.mark : "");
        if (c.oxen >= 0) {
            EXPECT_EQ(button->fillColour().x > 0.7f, c.warnColour);
        }
        EXPECT_EQ(tooltip(), c.tooltip);
        EXPECT_EQ(button->harnessed(), c.oxen > 0 ? c.oxen : 0);
    }
    slot().m_pVehicle = nullptr;
    slot().m_bAwaitingRelocation = true;
    EXPECT_EQ(tooltip(), "Relocating from another farm|");
    EXPECT_TRUE(button->showsWait());
    click(centre(button));
    EXPECT_EQ(slot().m_pOrder, nullptr) << "a place awaiting a plough orders none";
    slot().m_bAwaitingRelocation = false;
}

// With no carpenter and no oxen in the town the order is still taken into
// the world's list, and the player is told what it waits for.
TEST_F(PloughButton, ALeftClickOrdersAndARightClickCancelsAnUntakenOrder)
{
    const int before = messageCount();
    click(centre(button));
    order* o = slot().m_pOrder;
    ASSERT_NE(o, nullptr) << "ordered even with no carpenter or oxen";
    EXPECT_EQ(o->m_iKind, VEHICLE_PLOUGH);
    EXPECT_TRUE(world().m_aOrders.contains(o));
    EXPECT_EQ(messageCount(), before + 1);
    EXPECT_EQ(lastMessage(), narrow(hud::tr("Need 2 adult oxen and a staffed carpenter building")));
    EXPECT_TRUE(button->showsWait());
    EXPECT_EQ(tooltip(), "Ordered|Right click to cancel");
    click(centre(button));
    EXPECT_EQ(world().m_aOrders.size(), 1) << "one order a place";

    o->m_bTaken = true;
    EXPECT_TRUE(button->showsRing());
    EXPECT_EQ(tooltip(), "Ordered|");
    rightClick(centre(button));
    EXPECT_EQ(slot().m_pOrder, o) << "a carpenter's order stays";
    EXPECT_EQ(openMenu(), nullptr);
    o->m_bTaken = false;
    rightClick(centre(button));
    EXPECT_EQ(slot().m_pOrder, nullptr);
    EXPECT_TRUE(world().m_aOrders.isEmpty());
    EXPECT_STREQ(button->iconName(), "ui_add_btn.png");
}

TEST_F(PloughButton, ARightClickOnAPloughOpensItsMenu)
{
    putPlough(2);
    frame();
    rightClick(centre(button));
    uiResourceSelect* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    menu->close();
}

// The plough is taken by its button and carried over the map; a release
// after passing over a farm with a free place sends it there, even when
// the pointer came back over the panel.
TEST_F(PloughButton, OnlyAPloughWithBothOxenIsDraggedAndOnlyOntoAFarmWithRoom)
{
    namedCursors cursors(m_ui, {"arrow", "drag_plough"});
    auto* free = placeKind<building_grain_farm>(*m_h, "building_grain_farm", vec3(-500, 0, 200));
    auto* full = placeKind<building_grain_farm>(*m_h, "building_grain_farm", vec3(-500, 0, -300));
    for (vehicleSlot& s : full->m_aVehicleSlots) s.m_bAwaitingVehicle = true;
    auto* site = placeKind<building_grain_farm>(*m_h, "building_grain_farm", vec3(-200, 0, 300));
    site->m_eState = ent::building::CLEARING_TREES;
    lookStraightDownOnTheMap(*m_h, {free->m_vPos, full->m_vPos});
    outlineForThePointer(world(), free);
    outlineForThePointer(world(), full);
    const auto dragFromTheButton = [&] {
        moveTo(centre(button));
        leftDown();
        moveTo(vec2(400, 500));
    };

    putPlough(1);
    dragFromTheButton();
    EXPECT_EQ(world().m_pDragSource, nullptr) << "one ox cannot pull it away";
    leftUp();

    slot().m_pVehicle = nullptr;
    putPlough(2);
    dragFromTheButton();
    EXPECT_EQ(world().m_pDragSource, farm);
    EXPECT_EQ(cursors.current(), "drag_plough");
    EXPECT_TRUE(world().m_aDropTargets.contains(free));
    EXPECT_FALSE(world().m_aDropTargets.contains(full));
    EXPECT_FALSE(world().m_aDropTargets.contains(site));
    EXPECT_FALSE(world().m_aDropTargets.contains(farm));
    moveTo(pixelOfGround(world(), full->m_vPos));
    EXPECT_EQ(world().m_pDropTarget, nullptr) << "a full farm takes none";
    moveTo(pixelOfGround(world(), free->m_vPos));
    EXPECT_EQ(world().m_pDropTarget, free);
    moveTo(centre(button));
    EXPECT_EQ(world().m_pDropTarget, free) << "passing back over the panel keeps the target";
    leftUp();

    EXPECT_TRUE(slot().m_bRelocating);
    EXPECT_EQ(slot().m_pRelocationTarget, free);
    EXPECT_EQ(tooltip(), "Relocating to another farm|");
    EXPECT_EQ(world().m_pDragSource, nullptr);
    EXPECT_EQ(world().m_pDropTarget, nullptr);
    EXPECT_TRUE(world().m_aDropTargets.isEmpty());
    EXPECT_EQ(cursors.current(), "arrow");
}

} // namespace
