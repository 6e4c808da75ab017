/*
 * Drives the selection panels of a cart shed and a warehouse through simulated clicks, comparing
 * the widgets on screen with the fields of the building behind them. Each test makes an active
 * building, selects it so that its panel opens, and finds the widgets by type or by hint text.
 * Clicks must change the building itself, and changes made to the building must reach the widgets
 * after a frame.
 */
#include "tests/hud/selection_panels_world.h"

#include "app/ui/ui_check_box.h"
#include "app/ui/ui_slider_bar.h"
#include "buildings/logistics/building_cart_shed.h"
#include "buildings/logistics/building_warehouse.h"
#include "hud/ui_resource_select.h"
#include "hud/ui_vehicle_slot_buttons.h"
#include "world/vehicle_orders.h"

namespace {

class LogisticsPanels : public selectionPanels {
protected:
};

TEST_F(LogisticsPanels, TheCartShedShowsItsCartsSwitchesAndFullness)
{
    auto* shed = active<ent::building_cart_shed>();
    select(shed);

    const std::vector<uiCartButton*> carts = widgetsOf<uiCartButton>();
    ASSERT_EQ(carts.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // Each button holds the address of its slot inside the shed, so widget order has to follow
        // slot order; the fourth button, for example, stands at x = 55 + 64 * 3 = 247.
        EXPECT_EQ(carts[i]->m_pSlot, &shed->m_aVehicleSlots[i]);
        EXPECT_EQ(carts[i]->m_pOwner, shed);
        EXPECT_EQ(carts[i]->m_vPosition, at(55.0f + 64.0f * float(i), 110));
        EXPECT_EQ(carts[i]->m_vSize, vec2(50, 50));
    }
    // A click on an empty slot's button orders a cart for that slot.
    click(centre(carts[3]));
    EXPECT_NE(shed->m_aVehicleSlots[3].m_pOrder, nullptr);
    EXPECT_EQ(shed->m_aVehicleSlots[2].m_pOrder, nullptr);

    const std::vector<uiCheckBox*> boxes = widgetsOf<uiCheckBox>();
    ASSERT_EQ(boxes.size(), 3u);
    const struct {
        float y;
        bool ent::building_cart_shed::*flag;
        bool initially;
    } switches[] = {
        {200, &ent::building_cart_shed::m_bSupplyConstruction, false},
        {220, &ent::building_cart_shed::m_bRegularDeliveries, false},
        {240, &ent::building_cart_shed::m_bSpecialDeliveries, true},
    };
    // Each box is clicked twice, so the flag must flip and return, which leaves the shed as it was
    // for the next row.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        uiCheckBox* box = boxes[i];
        EXPECT_EQ(box->m_vPosition, at(40, switches[i].y));
        EXPECT_EQ(box->isChecked(), switches[i].initially);
        click(centre(box));
        EXPECT_EQ(shed->*switches[i].flag, !switches[i].initially);
        click(centre(box));
        EXPECT_EQ(shed->*switches[i].flag, switches[i].initially);
    }

    const std::vector<uiSliderBar*> sliders = widgetsOf<uiSliderBar>();
    ASSERT_EQ(sliders.size(), 1u);
    uiSliderBar* slider = sliders[0];
    EXPECT_EQ(slider->m_vPosition, at(40, 335));
    EXPECT_EQ(slider->labelText(), wstr("50%"));
    // The value comes from where the click falls along the bar: three quarters of its width gives
    // 0.75, and the label turns that into 75%.
    click(slider->m_vPosition + vec2(slider->m_vSize.x * 0.75f, 10));
    EXPECT_FLOAT_EQ(shed->m_flMinCartFullness, 0.75f);
    EXPECT_EQ(slider->labelText(), wstr("75%"));
    click(slider->m_vPosition + vec2(0, 10));
    EXPECT_FLOAT_EQ(shed->m_flMinCartFullness, 0.0f) << "the left end makes any load worth a trip";

    // The cart button of an occupied slot follows the slot from then on.
    shed->m_aVehicleSlots[3].m_pOrder->m_bTaken = true;
    frame();
    EXPECT_TRUE(carts[3]->showsRing());
    // The order made by the click on the fourth slot is still there at this point, so the orders
    // are released before the test ends.
    freeOrders(world());
}

TEST_F(LogisticsPanels, TheWarehouseChooserClosesWhenItsWarehouseGoes)
{
    auto* store = active<ent::building_warehouse>();
    select(store);
    uiBox* add = control("Click to add resource");
    ASSERT_NE(add, nullptr);
    click(centre(add));
    auto* chooser = dynamic_cast<uiResourceSelect*>(m_ui.m_pModalDialog);
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->m_pWarehouse, store);

    // Marking the store as trash and sweeping the world frees it while the chooser still holds a
    // pointer to it, so the next frame has to close the chooser.
    store->m_bTrash = true;
    world().removeTrash();
    frame();
    EXPECT_EQ(m_ui.m_pModalDialog, nullptr) << "no choice can reach the freed warehouse";
    // Clearing the modal pointer is not enough: a chooser left among the root's children could
    // still be drawn or clicked.
    for (uiBox* child : m_pRoot->m_aChildren) EXPECT_EQ(dynamic_cast<uiResourceSelect*>(child), nullptr);
}

} // namespace
