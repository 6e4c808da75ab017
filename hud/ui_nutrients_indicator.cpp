#include "hud/ui_nutrients_indicator.h"

#include <cmath>

#include "hud/hud_drawing.h"
#include "hud/statistics_text.h"

namespace {

const vec3 kNutrientColours[3] = {vec3(0.7734375f, 0.3203125f, 0.0f), vec3(0.54296875f, 0.72265625f, 0.28515625f),
                                  vec3(0.22265625f, 0.515625f, 0.55078125f)};

// A value restored from an old or broken save may be anything: it is kept
// as at least 0 (not a number reads 0), and its square never outgrows its cell.
float storedShare(float v) { return std::isfinite(v) ? std::fmax(0.0f, v) : 0.0f; }

} // namespace

uiNutrientsIndicator::uiNutrientsIndicator(const vec2& position, const vec2& size) : uiBox(position, size) {}

void uiNutrientsIndicator::set(const vec3& values)
{
    const float in[3] = {values.x, values.y, values.z};
    for (int k = 0; k < 3; ++k) m_aflValues[k] = storedShare(in[k]);
    setTooltip(hud::trFormat("%i%%, %i%%, %i%%", static_cast<int>(m_aflValues[0] * 100.0f),
                             static_cast<int>(m_aflValues[1] * 100.0f), static_cast<int>(m_aflValues[2] * 100.0f)),
               wstr());
}

void uiNutrientsIndicator::draw()
{
    if (!m_bVisible) return;
    const float cell = m_vSize.y;
    for (int k = 0; k < 3; ++k) {
        const float side = cell * std::sqrt(std::fmin(1.0f, m_aflValues[k]));
        if (side <= 0.0f) continue;
        const vec2 corner(m_vPosition.x + hud::scaled(20.0f * static_cast<float>(k)), m_vPosition.y);
        hud::rect(corner + vec2((cell - side) * 0.5f, (cell - side) * 0.5f), vec2(side, side), kNutrientColours[k],
                  1.0f);
    }
    uiBox::draw();
}
