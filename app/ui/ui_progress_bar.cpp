#include "app/ui/ui_progress_bar.h"

#include "app/morvena.h"

#include <algorithm>

uiProgressBar::uiProgressBar(const vec2& position, const vec2& size)
    : uiBox(position, size)
{
    m_vColor = vec3(0.35546875f, 0.44140625f, 0.57421875f);
    m_flValue = 0;
}

float uiProgressBar::fillWidth() const
{
    return std::min(1.0f, m_flValue) * m_vSize.x;
}

void uiProgressBar::draw()
{
}
