#include "app/ui/ui_check_box.h"

#include "app/morvena.h"

namespace {

constexpr float kBoxSide = 14;
constexpr float kLabelGap = 16;

vec2 checkBoxSize(const wstr& caption)
{
    return vec2(gpMorvena->getTextWidth(caption, gpMorvena->m_fontSmall) + gpMorvena->scaled(kLabelGap),
                gpMorvena->scaled(kBoxSide));
}

} // namespace

uiCheckBox::uiCheckBox(const vec2& position, const wstr& caption)
    : uiButton(position, checkBoxSize(caption), caption)
{
    m_vTextOffset = vec2(gpMorvena->scaled(kLabelGap), 0);
}

void uiCheckBox::setChecked(const bool& checked) { m_bChecked = checked; }

bool uiCheckBox::onLeftUp()
{
    if (!m_bEnabled)
        return false;
    // Toggled first, so a grouped box clicked while selected ends up checked again.
    m_bChecked = !m_bChecked;
    releaseIntoGroup();
    fire(m_fnOnClick);
    return true;
}

bool uiCheckBox::isChecked() { return m_bChecked; }

void uiCheckBox::draw()
{
}
