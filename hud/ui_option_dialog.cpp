/*
 * Provides the common base of the building option dialogs: a titled frame, helpers that create
 * child controls, and closing that takes effect once. The helpers take unscaled offsets from the
 * frame's corner, and at() turns them into screen positions when a control is made. A frame that
 * moves later must therefore take its children along, as lift does. The free functions at the end
 * copy settings between buildings of one type, find resource icons and format translated numbers.
 */
#include "hud/ui_option_dialog.h"

#include "app/morvena.h"
#include "app/ui/ui_button.h"
#include "app/ui/ui_check_box.h"
#include "app/ui/ui_edit_box.h"
#include "app/ui/ui_static.h"
#include "buildings/building.h"
#include "hud/hud_drawing.h"
#include "world/map_messages.h"
#include "world/map_view.h"

namespace {

const vec3 kTitleColour{0.1953125f, 0.1953125f, 0.1953125f};

} // namespace

uiOptionDialog::uiOptionDialog(const vec2& framePosition, const vec2& frameSize, ent::building* building)
    : uiModalDialog(framePosition, frameSize), m_pBuilding(building)
{
    m_bDeleteOnHide = true;
    m_bCloseOnLeave = true;
}

void uiOptionDialog::setVisible(bool visible)
{
    if (!visible) {
        if (m_bClosed) return;
        // Set before the base class is called, so that a second hide, even one made from within
        // the first, returns above. The dialog is deleted on hiding, and the base must see that
        // only once.
        m_bClosed = true;
    }
    uiModalDialog::setVisible(visible);
}

vec2 uiOptionDialog::at(float x, float y) const
{
    return vec2(m_vFramePosition.x + hud::scaled(x), m_vFramePosition.y + hud::scaled(y));
}

void uiOptionDialog::drawFrameAndTitle(const wstr& title)
{
    drawLightFrame(m_vFramePosition, m_vFrameSize);
    const float left = m_vFramePosition.x + hud::scaled(10);
    const float width = m_vFrameSize.x - hud::scaled(20);
    // Centred between margins of 10: in a frame 300 wide at scale 1, a title of width 100 starts
    // 10 + 90 = 100 from the left edge.
    const float x = left + (width - hud::textWidth(title, hud::TITLE_FONT)) * 0.5f;
    hud::text(title, x, m_vFramePosition.y + hud::scaled(10), kTitleColour, hud::TITLE_FONT);
}

uiCheckBox* uiOptionDialog::addCheck(float x, float y, const char* caption, bool checked,
                                     std::function<void(bool)> onToggle)
{
    auto* box = new uiCheckBox(at(x, y), hud::tr(caption));
    box->setChecked(checked);
    // The lambda holds its own copy of onToggle, which lives as long as the handler. The cast is
    // sound because the handler is set on this check box alone.
    box->setOnClick([onToggle](uiBox* clicked) { onToggle(static_cast<uiCheckBox*>(clicked)->isChecked()); });
    addChild(box);
    return box;
}

uiStatic* uiOptionDialog::addText(float x, float y, float w, float h, const wstr& text, bool big)
{
    auto* label = new uiStatic(at(x, y), hud::scaledSize(w, h), text, big);
    addChild(label);
    return label;
}

uiEditBox* uiOptionDialog::addNumberBox(float x, float y, int value, bool reportOnFocusLost)
{
    auto* box = new uiEditBox(at(x, y), hud::scaledSize(40, 18), false);
    box->m_bNumeric = true;
    // The toolkit reads six digits of a number; more would be dropped unseen.
    box->m_iMaxLength = 6;
    box->m_vMargin = hud::scaledSize(4, 2);
    box->m_bNotifyOnFocusLost = reportOnFocusLost;
    wstr text;
    text.format("%i", value);
    box->setEditText(text);
    // Caret and selection ends coincide after the last digit, so nothing is selected.
    box->m_iCaret = box->m_iSelStart = box->m_iSelEnd = text.length();
    addChild(box);
    return box;
}

uiButton* uiOptionDialog::addApplyToAll(float y, std::function<void()> apply)
{
    auto* button = new uiButton(at(20, y), hud::scaledSize(177, 25), hud::tr("Apply to all"));
    makeStandardButton(*button);
    button->setTooltip(hud::tr("Apply these settings to all buildings of this kind"), wstr());
    button->setOnClick([apply](uiBox*) { apply(); });
    addChild(button);
    return button;
}

void uiOptionDialog::lift(float by)
{
    // Screen y grows downwards, so a positive amount moves the dialog up. Controls added
    // afterwards still fit, since at() reads the moved corner.
    const vec2 delta(0.0f, -by);
    m_vFramePosition = m_vFramePosition + delta;
    moveChildren(delta);
}

int applyToSameType(ent::building& source, const std::function<void(ent::building&)>& copy)
{
    if (!gpMap) return 0;
    const str type = source.getTypeName();
    int count = 0;
    for (ent::base* e : gpMap->m_aBuildings) {
        if (!e || !e->isBuilding()) continue;
        auto* target = static_cast<ent::building*>(e);
        // The source itself, unfinished or otherwise inactive buildings and other types are passed
        // over and not counted.
        if (target == &source || target->m_eState != ent::building::ACTIVE || target->getTypeName() != type) continue;
        copy(*target);
        ++count;
    }
    gpMap->postPlainMessage(count > 0 ? formattedNumber("Applied to buildings: %i", count)
                                      : hud::tr("No buildings of this type"));
    return count;
}

int resourceIconTexture(int type)
{
    // Type 0 and types beyond the icon list give -1, as does a missing map.
    if (!gpMap || type <= 0 || type >= gpMap->m_aResourceIcons.size()) return -1;
    return gpMap->m_aResourceIcons[type].m_iTexture;
}

wstr formattedNumber(const char* pattern, int value)
{
    const wstr text = hud::tr(pattern);
    wstr out;
    // The translated text serves as the format, so every translation must keep the one integer
    // placeholder.
    out.format(text.c_str(), value);
    return out;
}
