/*
 * Builds the rows of the key-bindings page and captures one input to rebind an action. A row's
 * button opens a uiListenerBox that holds a pointer straight into gHotkeys. Key, mouse and wheel
 * input ends in bind() or cancel(), and both close through setListening(false), which settles
 * duplicates, rebuilds the rows and hides the box.
 */
#include "menus/ui_hotkeys.h"

#include "app/localisation.h"
#include "app/morvena.h"
#include "app/ui/ui_button.h"
#include "app/ui/ui_main_frame.h"
#include "app/ui/ui_static.h"
#include "menus/menu_lists.h"
#include "menus/menu_textures.h"
#include "menus/ui_main_menu.h"
#include "settings/hotkey.h"
#include "text/key_name.h"

namespace {

wstr translated(const str& text)
{
    wstr out;
    translate(out, text, str(""));
    return out;
}

float hotkeyPx(float v) { return gpMorvena->scaled(v); }

// This action keeps its binding in the file but has no row on the page.
const char* const kHiddenAction = "Rotate building 180 degrees";

} // namespace

void uiHotkeyItem::drawRow(float& y)
{
    setPosition(vec2(m_pList ? m_pList->m_vPosition.x : 0, y));
    uiBox::draw();
}

uiListenerBox::uiListenerBox(uiButton* button, int32_t* key)
    : uiModalDialog(vec2(0, 0), vec2(0, 0)), m_pButton(button), m_wsPrevText(button->m_sText), m_piKey(key)
{
    m_bDeleteOnHide = true;
    m_bCoverTopBar = true;
    gpMorvena->getMainFrame()->addChild(this);
    setListening(true);
    // The pointer still rests on the key button; the wheel goes to the
    // hovered box, which has to be this one from now on.
    gpMorvena->updateHover(gpMorvena->m_vPointer);
    m_pButton->setText(translated(str("Press a key to set")));
}

// The caption and the code are set before closing, because setListening(false) reads the new code
// through m_piKey and then drops the button.
void uiListenerBox::bind(int32_t code, const char* caption)
{
    m_pButton->setText(translated(str(caption)));
    *m_piKey = code;
    setListening(false);
}

void uiListenerBox::cancel()
{
    m_pButton->setText(m_wsPrevText);
    setListening(false);
}

bool uiListenerBox::onKeyDown(const int& key)
{
    // Escape is sorted out before the lookup, so it cancels even if the key table has a name for
    // it.
    const keyName* name = key == kKeyEscape ? nullptr : findKeyName(key);
    if (name)
        bind(key, name->m_sName.c_str());
    else
        cancel();
    return true;
}

bool uiListenerBox::onLeftUp()
{
    bind(1, "LMB");
    return true;
}

bool uiListenerBox::onRightUp()
{
    bind(2, "RMB");
    return true;
}

bool uiListenerBox::onMiddleUp()
{
    bind(4, "MMB");
    return true;
}

bool uiListenerBox::onWheel(const float& notches)
{
    // Only the sign counts, not how far the wheel was turned.
    if (notches > 0)
        bind(kKeyWheelUp, "Wheel Up");
    else
        bind(kKeyWheelDown, "Wheel Down");
    return true;
}

void uiListenerBox::setListening(const bool& listening)
{
    if (listening) {
        setVisible(true);
        return;
    }
    // Runs after a cancel as well, with the old code. If that was kKeyUnbound, the other unbound
    // actions are just set to the same value again.
    unbindOthers(m_piKey);
    // The rebuild deletes the row and the button this box was opened for.
    m_pButton = nullptr;
    if (gpMainMenu && gpMainMenu->m_pHotkeysList) fillHotkeysList(*gpMainMenu->m_pHotkeysList);
    setVisible(false);
}

// The kept binding is known by its address, since its code equals the ones to clear. If it holds 1
// and another action holds 1 too, the other becomes kKeyUnbound. The pointer must not be null.
void unbindOthers(const int32_t* kept)
{
    for (hotkey& binding : gHotkeys)
        if (&binding.m_iKey != kept && binding.m_iKey == *kept) binding.m_iKey = kKeyUnbound;
}

void fillHotkeysList(uiHotkeysList& list)
{
    list.clear();
    const vec2 frame = gpMainMenu ? gpMainMenu->m_vFramePosition : list.m_vPosition;
    const float y0 = hotkeyPx(100) + hotkeyPx(4);
    int shown = 0;
    for (hotkey& binding : gHotkeys) {
        if (binding.m_sAction == kHiddenAction) continue;
        const float y = y0 + static_cast<float>(shown) * hotkeyPx(26);
        // Counts shown rows only, so the hidden action leaves no gap: the rows start at 104, 130,
        // 156 and so on, before scaling.
        ++shown;
        auto* row = new uiHotkeyItem(&list, gpMorvena->scaledSize(vec2(390, 100)));
        list.addItem(row);
        row->setPosition(list.m_vPosition);

        auto* label = new uiStatic(frame + vec2(hotkeyPx(270), y), gpMorvena->scaledSize(vec2(250, 20)),
                                   translated(binding.m_sAction), false);
        label->m_bRightAligned = true;
        row->addChild(label);

        auto* button = new uiButton(frame + vec2(hotkeyPx(290), y), gpMorvena->scaledSize(vec2(150, 22)),
                                    translated(getKeyName(binding.m_iKey)));
        button->setTooltip(translated(str("Click to change")), wstr());
        giveMenuPageSkin(*button);
        row->addChild(button);
        // Points at the element of gHotkeys itself, so it stays good when a rebuild deletes this
        // row.
        int32_t* code = &binding.m_iKey;
        // The box adds itself to the main frame and is deleted on hiding, so nobody keeps the
        // pointer.
        button->setOnClick([code](uiBox* clicked) { new uiListenerBox(static_cast<uiButton*>(clicked), code); });
    }
}
