/*
 * Builds the slaughterhouse's check boxes from a small table, each tied to its flag by a pointer
 * to member. A click writes the flag that sourceKind reads at the next search.
 */
#include "app/ui/ui_check_box.h"
#include "buildings/farming/building_slaughterhouse.h"
#include "buildings/town/town_parts.h"
#include "hud/hud_drawing.h"
#include "hud/ui_building_properties.h"

namespace ent {

// Four boxes choose the kinds of animal taken; a change is seen in the status
// line at once.
void building_slaughterhouse::fillInfoPanel(uiBuildingProperties* panel)
{
    if (!panel) return;
    struct box {
        const char* caption;
        const char* context;
        float y;
        bool building_slaughterhouse::*member;
    };
    // clang-format off
    const box boxes[] = {
        {"Cows",   "",        180, &building_slaughterhouse::m_bTakeCows},
        {"Sheep",  "plural@", 200, &building_slaughterhouse::m_bTakeSheep},
        {"Pigs",   "",        220, &building_slaughterhouse::m_bTakePigs},
        {"Horses", "",        240, &building_slaughterhouse::m_bTakeHorses},
    };
    // clang-format on
    for (const box& b : boxes) {
        auto* check = new uiCheckBox(townParts::panelPoint(*panel, 40, b.y), hud::tr(b.caption, b.context));
        check->setChecked(this->*b.member);
        // Copied so that the callback holds the pointer by value; the table it comes from is gone
        // when this method returns.
        bool building_slaughterhouse::*member = b.member;
        check->setOnClick([this, member](uiBox* self) {
            this->*member = static_cast<uiCheckBox*>(self)->isChecked();
            // Without this the old status text would stay until game time moves on, for instance
            // while it stands still.
            forgetStatus();
        });
        panel->addChild(check);
    }
}

} // namespace ent
