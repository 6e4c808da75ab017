/*
 * Draws a card for one good, looking up name and icon from m_iResource at each draw, so a changed
 * value shows on the next frame.
 */
#include "hud/ui_slot_card.h"

#include "hud/hud_drawing.h"

namespace ent {

uiSlotCard::uiSlotCard(const vec2& position, const vec2& size, int32_t good)
    : uiButton(position, size, resource::getNameByValue(static_cast<resource::type>(good))), m_iResource(good)
{
}

void uiSlotCard::draw()
{
    if (!m_bVisible) return;
    hud::rect(m_vPosition, m_vSize, hud::kBlack, 0.1f);
    const wstr name = resource::getNameByValue(static_cast<resource::type>(m_iResource));
    hud::text(name, m_vPosition.x + (m_vSize.x - hud::textWidth(name)) * 0.5f, m_vPosition.y + hud::scaled(60),
              hud::kBlack);
    // getIcon takes a resource, not a type, so a temporary record carries the type; for NONE the
    // add image is used instead.
    resource record;
    record.m_eType = static_cast<resource::type>(m_iResource);
    const int image =
        m_iResource == resource::NONE ? hud::texture("ui_add_btn.png") : hud::texture(resource::getIcon(record));
    hud::image(image, vec2(m_vPosition.x + hud::scaled(22.5f), m_vPosition.y + hud::scaled(15)),
               hud::scaledSize(40, 40));
    uiBox::draw();
}

} // namespace ent
