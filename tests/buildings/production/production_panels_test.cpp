#include "tests/hud/selection_panels_world.h"

#include "app/ui/ui_check_box.h"
#include "app/ui/ui_progress_bar.h"
#include "app/ui/ui_slider_bar.h"
#include "app/ui/ui_static.h"
#include "buildings/production/building_stone_mining_camp.h"
#include "buildings/production/building_thatchery.h"
#include "buildings/production/building_well.h"
#include "hud/ui_vehicle_slot_buttons.h"
#include "world/vehicle_orders.h"

namespace {

class ProductionPanels : public selectionPanels {
protected:
    template <class Kind>
    Kind* active()
    {
        auto* b = m_h->spawn(new Kind());
        b->m_eState = ent::building::ACTIVE;
        return b;
    }
    template <class Widget>
    std::vector<Widget*> widgetsOf()
    {
        std::vector<Widget*> out;
        for (uiBox* child : panel().m_aChildren)
            if (auto* w = dynamic_cast<Widget*>(child)) out.push_back(w);
        return out;
    }
    uiStatic* label(const char* text)
    {
        for (uiStatic* s : widgetsOf<uiStatic>())
            if (s->m_sText == hud::tr(text)) return s;
        return nullptr;
    }
    vec2 at(float x, float y) { return panel().m_vPosition + vec2(x, y); }
};

TEST_F(ProductionPanels, TheWellShowsHowFullItIsAndWhoMayUseIt)
{
    auto* well = active<ent::building_well>();
    well->addResource(ent::resource::DRINKING_WATER, 250.0f);
    well->reserveIncoming(ent::resource::DRINKING_WATER, 500.0f); // on its way: not in the well
    select(well);

    uiStatic* filled = label("Filled:");
    ASSERT_NE(filled, nullptr);
    EXPECT_EQ(filled->m_vPosition, at(45, 120));
    const std::vector<uiProgressBar*> bars = widgetsOf<uiProgressBar>();
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars[0], well->m_pFillBar);
    EXPECT_EQ(bars[0]->m_vPosition, at(45, 136));
    EXPECT_EQ(bars[0]->m_vSize, vec2(325, 10));
    panel().followBuilding();
    EXPECT_NEAR(bars[0]->m_flValue, well->heldWater() / 1000.0f, 1e-6f);
    EXPECT_LT(bars[0]->m_flValue, 0.3f);
    well->addResource(ent::resource::DRINKING_WATER, 2000.0f);
    panel().followBuilding();
    EXPECT_FLOAT_EQ(bars[0]->m_flValue, 1.0f) << "a full well fills the bar and no more";

    const std::vector<uiCheckBox*> boxes = widgetsOf<uiCheckBox>();
    ASSERT_EQ(boxes.size(), 2u);
    const struct {
        float y;
        const char* caption;
        bool ent::building_well::*flag;
    } rows[] = {
        {170, "For citizens", &ent::building_well::m_bForCitizens},
        {190, "For production", &ent::building_well::m_bForProduction},
    };
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(rows[i].caption);
        EXPECT_EQ(boxes[i]->m_vPosition, at(40, rows[i].y));
        EXPECT_EQ(boxes[i]->m_sText, hud::tr(rows[i].caption));
        EXPECT_TRUE(boxes[i]->isChecked());
        click(centre(boxes[i]));
        EXPECT_FALSE(well->*rows[i].flag);
        click(centre(boxes[i]));
        EXPECT_TRUE(well->*rows[i].flag);
    }

    select(active<ent::building_well>());
    EXPECT_EQ(well->m_pFillBar, nullptr) << "the bar is forgotten with the panel";
}

TEST_F(ProductionPanels, TheThatcheryShowsItsTwoLimitsAndNothingOfItsOwn)
{
    auto* thatchery = active<ent::building_thatchery>();
    select(thatchery);
    EXPECT_NE(label("Production limits:"), nullptr);
    EXPECT_EQ(widgetsOf<uiSliderBar>().size(), 2u);
    EXPECT_TRUE(widgetsOf<uiProgressBar>().empty());
}

TEST_F(ProductionPanels, TheMiningCampsSlotButtonsOrderAndCancelMiningCarts)
{
    auto* camp = active<ent::building_stone_mining_camp>();
    camp->createNodes();
    select(camp);
    const std::vector<uiInventoryButton*> buttons = widgetsOf<uiInventoryButton>();
    ASSERT_EQ(buttons.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(buttons[static_cast<size_t>(i)]->m_pSlot, &camp->m_aVehicleSlots[i]);
        EXPECT_EQ(buttons[static_cast<size_t>(i)]->m_vPosition,
                  at(68.0f * i + 209.0f - (68.0f * 4 - 6.0f) * 0.5f, 110));
        EXPECT_EQ(buttons[static_cast<size_t>(i)]->m_vSize, vec2(62, 62));
    }
    EXPECT_NE(label("Production limits:"), nullptr);

    buttons[1]->onLeftUp();
    order* o = camp->m_aVehicleSlots[1].m_pOrder;
    ASSERT_TRUE(o);
    EXPECT_EQ(o->m_iKind, VEHICLE_MINING_CART);
    buttons[1]->onRightUp();
    EXPECT_EQ(camp->m_aVehicleSlots[1].m_pOrder, nullptr);
    EXPECT_TRUE(m_h->world().m_aOrders.isEmpty());
}

} // namespace
