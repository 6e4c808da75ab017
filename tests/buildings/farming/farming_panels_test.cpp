/*
 * Opens the selection panels of the herd buildings and the hay dryer, then checks widget positions
 * and that clicks and building state reach each other. Clicks write straight into the selected
 * herd, so later checks depend on earlier ones, and a panel is selected again to show a changed
 * pasture.
 */
#include "tests/hud/selection_panels_world.h"

#include "app/ui/ui_button.h"
#include "app/ui/ui_check_box.h"
#include "app/ui/ui_progress_bar.h"
#include "app/ui/ui_slider_bar.h"
#include "app/ui/ui_static.h"
#include "buildings/farming/building_cowshed.h"
#include "buildings/farming/building_hay_dryer.h"
#include "buildings/farming/building_sheep_farm.h"
#include "ent/livestock_animal.h"
#include "hud/statistics_text.h"

namespace {

class FarmingPanels : public selectionPanels {
protected:
    // Finds the first button by its translated caption, or null if there is none. Check boxes are
    // passed over, because they can turn up among the buttons as well.
    uiButton* button(const char* caption)
    {
        for (uiButton* b : widgetsOf<uiButton>())
            if (b->m_sText == hud::tr(caption) && !dynamic_cast<uiCheckBox*>(b)) return b;
        return nullptr;
    }
};

TEST_F(FarmingPanels, TheHerdPanelsSetTheFallowBoxAndTheLimitAndGoToThePasture)
{
    for (const bool sheep : {false, true}) {
        SCOPED_TRACE(sheep ? "sheep farm" : "cowshed");
        ent::animal_herd* herd = sheep ? static_cast<ent::animal_herd*>(active<ent::building_sheep_farm>())
                                       : active<ent::building_cowshed>();
        select(herd);
        uiButton* add = button("Add pasture");
        ASSERT_NE(add, nullptr);
        EXPECT_EQ(add->m_vPosition, at(220, 105));
        EXPECT_EQ(add->m_vSize, vec2(160, 30));

        const std::vector<uiCheckBox*> boxes = widgetsOf<uiCheckBox>();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0]->m_vPosition, at(40, 335));
        click(centre(boxes[0]));
        EXPECT_TRUE(herd->m_bUseFallowField);

        const std::vector<uiSliderBar*> sliders = widgetsOf<uiSliderBar>();
        ASSERT_EQ(sliders.size(), 1u);
        EXPECT_EQ(sliders[0]->m_vPosition, at(40, 370));
        // The slider's value runs up to 1 and the scale turns it into animals: 1.0 shows as 30
        // sheep or 20 cows.
        EXPECT_FLOAT_EQ(sliders[0]->m_flLabelScale, sheep ? 30.0f : 20.0f);
        EXPECT_FLOAT_EQ(sliders[0]->m_flValue, 1.0f);
        // One unit inside the left edge, at half height, is sure to hit the slider and still gives
        // a limit of 0. The empty reserve text below relies on that 0.
        click(sliders[0]->m_vPosition + vec2(1.0f, sliders[0]->m_vSize.y * 0.5f));
        EXPECT_EQ(herd->m_iLivestockLimit, 0) << "the slider's left end";

        EXPECT_EQ(herd->countText(), hud::trFormat("Current: %i ", 0));
        EXPECT_TRUE(herd->reserveText(ent::resource::HAY).isEmpty()) << "no herd and no limit";

        ent::building* field = building("building_well");
        herd->setPasture(field);
        // Selecting the herd again rebuilds its panel now that a pasture is set, which brings up
        // the button that leads there.
        select(herd);
        uiButton* go = button("Go to pasture");
        ASSERT_NE(go, nullptr);
        click(centre(go));
        settle();
        EXPECT_EQ(world().m_pSelected, field);
        herd->setPasture(nullptr);
    }
}

TEST_F(FarmingPanels, TheHayDryerShowsItsDryingBar)
{
    auto* dryer = active<ent::building_hay_dryer>();
    select(dryer);
    const std::vector<uiProgressBar*> bars = widgetsOf<uiProgressBar>();
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars[0], dryer->m_pDryingBar);
    EXPECT_EQ(bars[0]->m_vPosition, at(45, 136));
    EXPECT_FLOAT_EQ(bars[0]->m_flValue, 0.0f);
    dryer->m_flDryingLeft = 0.25f;
    panel().followBuilding();
    // The bar shows the part already dried, 1 - 0.25 = 0.75.
    EXPECT_FLOAT_EQ(bars[0]->m_flValue, 0.75f);
    select(building("building_well"));
    // The panel's widgets go when another building is selected, so the dryer must not keep a
    // pointer to its bar.
    EXPECT_EQ(dryer->m_pDryingBar, nullptr) << "forgotten with the panel";
}

} // namespace
