/*
 * Fills the crop picker for one plan slot: addAllCrops passes its table of crops one by one to
 * addCropOption, which puts a nutrient indicator and a button on a new row. The row counter
 * m_iRows places that row and sizes the frame. A click goes through choose, which hands slot and
 * crop to the field and closes the list.
 */
#include "hud/ui_field_resource_select.h"

#include "app/ui/ui_scrollable_box.h"
#include "buildings/farming/building_grain_field.h"
#include "buildings/farming/field_crops.h"
#include "hud/hud_drawing.h"
#include "hud/ui_nutrients_indicator.h"
#include "hud/ui_resource_button.h"

namespace {

// clang-format off
constexpr int kCropChoices[] = {
    fieldCrops::WHEAT, 87 /* barley */, 7 /* buckwheat */, 10 /* sunflower */,
    8 /* potato */, 9 /* hemp */, 83 /* flax */, fieldCrops::FALLOW,
};
// clang-format on

} // namespace

uiFieldResourceSelect::uiFieldResourceSelect(const vec2& framePosition, const vec2& frameSize,
                                             ent::building_grain_field* field, int slot)
    : uiResourceSelect(framePosition, frameSize), m_iSlot(slot)
{
    m_pField = field;
}

// The constructor puts a grain field into the base's pointer, which the downcast relies on; null
// stays null.
ent::building_grain_field* uiFieldResourceSelect::fieldShown() const
{
    return static_cast<ent::building_grain_field*>(m_pField);
}

void uiFieldResourceSelect::addAllCrops()
{
    for (int crop : kCropChoices) addCropOption(crop);
}

void uiFieldResourceSelect::addCropOption(int crop)
{
    // m_iRows is the new row's index until it is raised below. For the third crop row is 34 * 2 =
    // 68, and the height becomes 34 * 3 + 20 = 122 before scaling.
    const float row = ROW_STEP * static_cast<float>(m_iRows);
    auto* uses = new uiNutrientsIndicator(m_vFramePosition + hud::scaledSize(170, row + 15), hud::scaledSize(55, 15));
    uses->set(fieldCropOf(crop).m_vNutrientUse);
    m_pList->addChild(uses);
    ent::resource record;
    record.m_eType = static_cast<ent::resource::type>(crop);
    auto* button =
        new uiResourceButton(m_vFramePosition + hud::scaledSize(20, row + 10), record, hud::scaledSize(140, 30), -1);
    // The crop is captured by value, so each button keeps its own.
    button->setOnClick([this, crop](uiBox*) { choose(crop); });
    m_pList->addChild(button);
    ++m_iRows;
    const float height = hud::scaled(ROW_STEP * static_cast<float>(m_iRows) + 20.0f);
    m_vFrameSize.y = height;
    m_pList->m_vSize.y = height;
}

void uiFieldResourceSelect::choose(int crop)
{
    // A field freed while the list was open leaves nothing to choose for.
    if (ent::building_grain_field* field = fieldShown()) field->chooseCrop(m_iSlot, crop);
    close();
}
