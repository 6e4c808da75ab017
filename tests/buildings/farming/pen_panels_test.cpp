/*
 * Tests the selection panels of the pigsty, the chicken coop and the slaughterhouse by clicking
 * their widgets and reading the building behind them. Each test fills a building, selects it so
 * that its panel is built, finds widgets by type and checks their places. Clicks must then change
 * the building's own members or the global placement state. Widgets are looked up again after a
 * new selection, since the panel may then hold others.
 */
#include "tests/hud/selection_panels_world.h"

#include "app/ui/ui_button.h"
#include "app/ui/ui_check_box.h"
#include "app/ui/ui_slider_bar.h"
#include "buildings/farming/building_chick_farm.h"
#include "buildings/farming/building_pigsty.h"
#include "buildings/farming/building_slaughterhouse.h"
#include "ent/livestock_animal.h"
#include "ent/livestock_chick.h"
#include "hud/statistics_text.h"
#include "hud/ui_animal_list.h"
#include "world/placement_state.h"

namespace {

class PenPanels : public selectionPanels {
protected:
    uiButton* standardButton(const char* caption)
    {
        // Check boxes are buttons too and are left out, so a box with the same caption is not
        // returned. The result is null when no plain button matches, which the coop test uses to
        // show that one is gone.
        for (uiButton* b : widgetsOf<uiButton>())
            if (b->m_sText == hud::tr(caption) && !dynamic_cast<uiCheckBox*>(b)) return b;
        return nullptr;
    }
    // Clicks one unit inside the left edge at half height, which sets the slider to its lowest
    // value.
    void leftEnd(uiSliderBar* s) { click(s->m_vPosition + vec2(1.0f, s->m_vSize.y * 0.5f)); }
};

TEST_F(PenPanels, ThePigstyListsItsPigsAndSetsItsLimit)
{
    auto* pen = active<ent::building_pigsty>();
    for (int i = 0; i < 3; ++i) {
        auto* p = m_h->spawn(new ent::pig());
        p->m_flAge = 2.0f + static_cast<float>(i);
        p->m_flLifeSpan = 20.0f;
        pen->arriveAnimal(p);
    }
    select(pen);
    const std::vector<uiPigList*> lists = widgetsOf<uiPigList>();
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0]->m_vPosition, at(40, 120));
    EXPECT_EQ(lists[0]->itemCount(), 3);
    const std::vector<uiSliderBar*> sliders = widgetsOf<uiSliderBar>();
    ASSERT_EQ(sliders.size(), 1u);
    EXPECT_EQ(sliders[0]->m_vPosition, at(40, 335));
    EXPECT_FLOAT_EQ(sliders[0]->m_flLabelScale, 20.0f);
    EXPECT_FLOAT_EQ(sliders[0]->m_flValue, 1.0f);
    leftEnd(sliders[0]);
    EXPECT_EQ(pen->m_iLivestockLimit, 0);
}

TEST_F(PenPanels, TheCoopChoosesNumbersAndRelocateAsksForTheOtherCoop)
{
    auto* coop = active<ent::building_chick_farm>();
    // Age 1.0 makes one adult and 0.1 two hatchlings. These numbers are the caps for the
    // relocation buttons further down.
    for (const float age : {1.0f, 0.1f, 0.1f}) {
        auto* c = m_h->spawn(new ent::chick());
        c->m_flAge = age;
        coop->arriveEnt(c, nullptr);
    }
    select(coop);
    const std::vector<uiSliderBar*> sliders = widgetsOf<uiSliderBar>();
    ASSERT_EQ(sliders.size(), 2u);
    EXPECT_EQ(sliders[0]->m_vPosition, at(40, 110));
    EXPECT_EQ(sliders[1]->m_vPosition, at(40, 155));
    EXPECT_FLOAT_EQ(sliders[0]->m_flValue, 0.0f) << "hatchlings";
    EXPECT_FLOAT_EQ(sliders[1]->m_flLabelScale, 30.0f);
    leftEnd(sliders[1]);
    EXPECT_EQ(coop->m_iLivestockLimit, 0);

    uiButton* relocate = standardButton("Relocate");
    ASSERT_NE(relocate, nullptr);
    EXPECT_EQ(relocate->m_vPosition, at(85, 260));
    click(centre(relocate));
    EXPECT_EQ(gpPlacement->m_pDestinationSource, nullptr) << "nothing chosen to move";

    std::vector<uiButton40*> steps = widgetsOf<uiButton40>();
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_EQ(steps[1]->m_vPosition, at(176, 209));
    // Three clicks on the adults' plus button stop at one, since the count may not exceed the
    // adults living there.
    for (int i = 0; i < 3; ++i) click(centre(steps[1]));
    EXPECT_EQ(coop->m_iRelocateAdults, 1) << "one adult lives there";
    // Three clicks up stop at the two hatchlings present, and one click down leaves 1. Without the
    // cap the result would be 2.
    for (int i = 0; i < 3; ++i) click(centre(steps[3]));
    click(centre(steps[2]));
    EXPECT_EQ(coop->m_iRelocateHatchlings, 1);
    click(centre(relocate));
    EXPECT_EQ(gpPlacement->m_pDestinationSource, coop);
    EXPECT_EQ(gpPlacement->m_sPrompt, hud::tr("Click on another chicken coop to relocate"));
    // The placement state is global, so the pending request is withdrawn before the coop is
    // selected again.
    gpPlacement->m_pDestinationSource = nullptr;

    auto* other = active<ent::building_chick_farm>();
    coop->assignRelocation(other);
    select(coop);
    EXPECT_TRUE(widgetsOf<uiButton40>().empty()) << "a relocation runs";
    EXPECT_EQ(standardButton("Relocate"), nullptr);
}

TEST_F(PenPanels, TheSlaughterhousesFourBoxesSwitchTheKinds)
{
    auto* s = active<ent::building_slaughterhouse>();
    select(s);
    const std::vector<uiCheckBox*> boxes = widgetsOf<uiCheckBox>();
    ASSERT_EQ(boxes.size(), 4u);
    // The members stand in the same order as the boxes from top to bottom, so one index links a
    // box at y 180, 200, 220 or 240 with its flag.
    bool ent::building_slaughterhouse::*members[] = {
        &ent::building_slaughterhouse::m_bTakeCows, &ent::building_slaughterhouse::m_bTakeSheep,
        &ent::building_slaughterhouse::m_bTakePigs, &ent::building_slaughterhouse::m_bTakeHorses};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(boxes[i]->m_vPosition, at(40, 180 + 20 * i));
        const bool before = s->*members[i];
        EXPECT_EQ(boxes[i]->isChecked(), before);
        click(centre(boxes[i]));
        EXPECT_EQ(s->*members[i], !before);
    }
}

} // namespace
