/*
 * Opens the selection panels of a stable and a wagon shed and checks them as a player would use
 * them. Each test makes an active building, selects it, finds the panel's widgets by type and
 * compares their places and contents, then clicks them and reads the change back from the
 * building. The reserve texts are checked by adding stock to the building and working out how long
 * it lasts.
 */
#include "tests/hud/selection_panels_world.h"

#include "app/ui/ui_check_box.h"
#include "app/ui/ui_slider_bar.h"
#include "app/ui/ui_static.h"
#include "buildings/logistics/building_stable.h"
#include "buildings/logistics/building_wagon_shed.h"
#include "core/number_text.h"
#include "ent/livestock_animal.h"
#include "hud/ui_animal_list.h"
#include "hud/ui_vehicle_slot_buttons.h"

namespace {

class HorsePanels : public selectionPanels {};

TEST_F(HorsePanels, TheStableListsItsHorsesAndSwitchesBreeding)
{
    auto* stable = active<ent::building_stable>();
    auto* mare = m_h->spawn(new ent::horse());
    mare->m_flAge = 4.0f;
    auto* stallion = m_h->spawn(new ent::horse());
    stallion->m_flAge = 6.0f;
    stallion->m_bMale = true;
    // The mare was spawned first but stands second here, so finding the stallion at item 0 below
    // shows that the list keeps this order.
    stable->m_aHorses = {stallion, mare};
    select(stable);

    const std::vector<uiHorseList*> lists = widgetsOf<uiHorseList>();
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0]->m_vPosition, at(40, 110));
    EXPECT_EQ(lists[0]->m_vSize, vec2(340, 180));
    ASSERT_EQ(lists[0]->itemCount(), 2);
    EXPECT_EQ(lists[0]->item(0)->m_pAnimal, stallion);

    const std::vector<uiCheckBox*> boxes = widgetsOf<uiCheckBox>();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->m_vPosition, at(40, 300));
    EXPECT_TRUE(boxes[0]->isChecked());
    click(centre(boxes[0]));
    EXPECT_FALSE(stable->m_bBreedHorses);

    // Two horses drink 600 a year: 300 Water lasts half a year.
    stable->addResource(ent::resource::WATER, 300.0f);
    // Passing true asks for the water text and false, in the shed's test, for the food text. 300
    // water / (2 horses x 300 a year) = 0.5 years.
    EXPECT_EQ(stable->reserveText(true), hud::tr("Water reserves: ") + formatAge(0.5f, false, true));
    // An empty stable counts its twelve places.
    stable->m_aHorses.clear();
    // 12 places x 300 a year = 3600, so the same 300 water now lasts a twelfth of a year.
    EXPECT_EQ(stable->reserveText(true), hud::tr("Water reserves: ") + formatAge(300.0f / 3600.0f, false, true));
    frame();
}

TEST_F(HorsePanels, TheWagonShedShowsItsWagonsSwitchesAndFullness)
{
    auto* shed = active<ent::building_wagon_shed>();
    select(shed);

    const std::vector<uiWagonButton*> wagons = widgetsOf<uiWagonButton>();
    ASSERT_EQ(wagons.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Comparing addresses proves that each button works on the shed's own slot, not on a copy.
        EXPECT_EQ(wagons[i]->m_pSlot, &shed->m_aVehicleSlots[i]);
        EXPECT_EQ(wagons[i]->m_vPosition, at(40.0f + 64.0f * float(i), 110));
        EXPECT_EQ(wagons[i]->m_vSize, vec2(50, 50));
    }

    const std::vector<uiCheckBox*> boxes = widgetsOf<uiCheckBox>();
    ASSERT_EQ(boxes.size(), 3u);
    // Listed in the order of the boxes from top to bottom, so click i must clear flag i; two boxes
    // wired the wrong way round would fail here.
    bool ent::building_wagon_shed::*flags[] = {&ent::building_wagon_shed::m_bSupplyConstruction,
                                               &ent::building_wagon_shed::m_bRegularDeliveries,
                                               &ent::building_wagon_shed::m_bSpecialDeliveries};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(boxes[i]->m_vPosition, at(40, 200.0f + 20.0f * float(i)));
        EXPECT_TRUE(boxes[i]->isChecked());
        click(centre(boxes[i]));
        EXPECT_FALSE(shed->*flags[i]);
    }

    const std::vector<uiSliderBar*> sliders = widgetsOf<uiSliderBar>();
    ASSERT_EQ(sliders.size(), 1u);
    EXPECT_EQ(sliders[0]->m_vPosition, at(40, 335));
    EXPECT_EQ(sliders[0]->labelText(), wstr("50%"));
    // A click a quarter of the way along the bar must set 0.25, replacing the 50% shown at first.
    click(sliders[0]->m_vPosition + vec2(sliders[0]->m_vSize.x * 0.25f, 10));
    EXPECT_FLOAT_EQ(shed->m_flMinWagonFullness, 0.25f);
    bool caption = false;
    // Searches every static text, so the check doesn't depend on where the caption stands among
    // them.
    for (uiStatic* s : widgetsOf<uiStatic>()) caption = caption || s->m_sText == hud::tr("Minimum wagon fullness:");
    EXPECT_TRUE(caption);

    // With no horse harnessed the reserves count one horse.
    shed->addResource(ent::resource::HAY, 150.0f);
    // 150 hay lasting half a year means one horse is counted at 300 a year.
    EXPECT_EQ(shed->reserveText(false), hud::tr("Food reserves: ") + formatAge(0.5f, false, true));
    frame();
}

} // namespace
