#pragma once

#include "app/ui/ui_button.h"
#include "ent/resource.h"

namespace ent {

// One sale slot of a market stall's panel: the good's icon and name, or the
// add image for an empty slot.
class uiSlotCard : public uiButton {
public:
    int32_t m_iResource = 0;

    uiSlotCard(const vec2& position, const vec2& size, int32_t good);
    void draw() override;
};

} // namespace ent
