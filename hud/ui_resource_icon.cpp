/*
 * Draws one stock cell and its tooltip from three numbers the panel sets: the amount, the reserved
 * part and what is awaited. The small query methods decide text, colour and line count, and draw
 * uses them for the corner of the cell. getTooltipSize and drawTooltip test the same two amounts
 * and must change together, or the lines will not fit the frame.
 */
#include "hud/ui_resource_icon.h"

#include "app/morvena.h"
#include "core/number_text.h"
#include "core/tables.h"
#include "hud/hud_drawing.h"
#include "world/map_view.h"

#include <algorithm>

namespace {

const vec3 kReservedColour{0.75390625f, 0.3125f, 0.140625f};
const vec3 kAwaitingColour{0.3125f, 0.60546875f, 0.2265625f};

bool knownType(int type) { return ent::resource::isValidType(type); }

// The label starts at the left edge x, while the value is moved left by its own width so that it
// ends at right.
void tooltipLine(const wstr& label, float amount, float x, float right, float y, const vec3& colour)
{
    hud::text(label, x, y, colour, hud::BIG_FONT, true);
    const wstr value = formatAmount(amount);
    hud::text(value, right - hud::textWidth(value, hud::BIG_FONT), y, colour, hud::BIG_FONT, true);
}

} // namespace

// UNLIMITED is a marker stored in the amount, not a quantity, so it is compared exactly and never
// formatted as a number.
bool uiResourceIcon::isUnlimited() const { return m_resource.m_flAmount == ent::resource::UNLIMITED; }

wstr uiResourceIcon::amountText() const { return isUnlimited() ? wstr() : formatAmount(m_resource.m_flAmount); }

vec3 uiResourceIcon::amountColour() const
{
    // With 12 in stock and 12 reserved the number takes the reserved colour; with 11 reserved it
    // stays black. The test above 0 keeps an empty cell, where 0 equals 0, black too.
    const bool allReserved = m_resource.m_flAmount > 0.0f && m_resource.m_flAmount == m_flReserved;
    return allReserved ? kReservedColour : hud::kBlack;
}

wstr uiResourceIcon::name() const
{
    return knownType(m_resource.m_eType) ? ent::resource::getName(m_resource) : wstr();
}

int uiResourceIcon::tooltipLines() const { return (m_flAwaiting > 0.0f ? 1 : 0) + (m_flReserved > 0.0f ? 1 : 0); }

void uiResourceIcon::draw()
{
    if (!m_bVisible) return;
    const float x = m_vPosition.x, y = m_vPosition.y, w = m_vSize.x, h = m_vSize.y;
    hud::rect(m_vPosition, m_vSize, hud::kBlack, 0.1f, morvena::kSkinButtonHover);
    const int type = m_resource.m_eType;
    // The type is used as an index, so it must be a known one and also lie within the map's icon
    // list.
    if (knownType(type) && gpMap && type < gpMap->m_aResourceIcons.size())
        hud::image(gpMap->m_aResourceIcons[type].m_iTexture, vec2(x + hud::scaled(8), y + hud::scaled(4)),
                   hud::scaledSize(35, 35));
    if (knownType(type) && gaCropHarvests.contains(type))
        hud::image(hud::texture("resource_icons/harvest.png"), vec2(x + hud::scaled(5), y + hud::scaled(3)),
                   hud::scaledSize(17, 17));
    if (isUnlimited()) {
        hud::tinted(hud::texture("ui_inf.png"), vec2(x + w - hud::scaled(10), y + h - hud::scaled(10)),
                    hud::scaledSize(8, 8), hud::kBlack);
    } else {
        const wstr amount = amountText();
        hud::text(amount, x + w - hud::scaled(4) - hud::textWidth(amount), y + h - hud::scaled(17), amountColour());
    }
    // Both arrows share this spot, so when stock is both awaited and reserved the down arrow is
    // drawn over the up arrow.
    const vec2 arrowAt(x + hud::scaled(4), y + h - hud::scaled(12));
    if (m_flAwaiting > 0.0f) hud::image(hud::texture("ui_resource_up.png"), arrowAt, hud::scaledSize(16, 10));
    if (m_flReserved > 0.0f) hud::image(hud::texture("ui_resource_down.png"), arrowAt, hud::scaledSize(16, 10));
}

vec2 uiResourceIcon::getTooltipSize()
{
    // The name takes 23, each amount line another 23, and 4 more separate them from the name: with
    // both lines the height is 23 + 46 + 4 = 73.
    float height = hud::scaled(23);
    if (m_flReserved > 0.0f) height += hud::scaled(23);
    if (m_flAwaiting > 0.0f) height += hud::scaled(23);
    float width = hud::textWidth(name(), hud::BIG_FONT) + hud::scaled(10);
    if (tooltipLines() > 0) {
        height += hud::scaled(4);
        width = std::max(width, hud::scaled(140));
    }
    return vec2(width, height);
}

void uiResourceIcon::drawTooltip(const vec2& position, const vec2& size)
{
    if (!gpMorvena || gpMorvena->m_iUIProgram < 0) return;
    drawDarkFrame(position, size);
    const float x = position.x + hud::scaled(5), right = position.x + size.x - hud::scaled(5);
    hud::text(name(), x, position.y + hud::scaled(2), hud::kParchment, hud::BIG_FONT, true);
    // Each line steps down 22 before it draws, so the first lies at 28 and the second at 50. A
    // reserved line without an awaited one moves up to 28.
    float t = position.y + hud::scaled(2) + hud::scaled(4);
    if (m_flAwaiting > 0.0f) {
        t += hud::scaled(22);
        tooltipLine(hud::tr("Awaiting:"), m_flAwaiting, x, right, t, kAwaitingColour);
    }
    if (m_flReserved > 0.0f) {
        t += hud::scaled(22);
        tooltipLine(hud::tr("Reserved:"), m_flReserved, x, right, t, kReservedColour);
    }
}
