/*
 * A pop-up list of choices that grows downward as entries are added and removes itself once one is
 * picked. Callers add options, texts or buttons first, move the dialog if needed, and call open()
 * last. A picked option is stored under the dialog's key and its text is copied onto the owner
 * box.
 */
#include "menus/ui_select.h"

#include "app/morvena.h"
#include "app/ui/ui_button.h"
#include "app/ui/ui_static.h"
#include "menus/menu_textures.h"
#include "menus/ui_main_menu.h"
#include "settings/saved_option.h"

namespace {

constexpr float kStartHeight = 50;
constexpr float kMargin = 10;
constexpr float kEntryHeight = 20;
constexpr float kButtonStep = 25;
constexpr float kBottomGap = 5;

float scaled(float v) { return gpMorvena->scaled(v); }

} // namespace

uiSelect::uiSelect(const vec2& position, const vec2& size, uiBox* owner, const str& key)
    : uiModalDialog(position, size), m_pOwner(owner), m_sKey(key)
{
    m_vFrameSize.y = kStartHeight;
}

void uiSelect::draw()
{
    if (!m_bVisible) return;
    drawLightFrame(m_vFramePosition, m_vFrameSize);
    uiBox::draw();
}

vec2 uiSelect::nextEntryPosition()
{
    // Zero means nothing has been added yet, so the first entry starts one margin below the top.
    if (m_flNextY == 0) m_flNextY = scaled(kMargin);
    return vec2(m_vFramePosition.x + scaled(kMargin), m_vFramePosition.y + m_flNextY);
}

void uiSelect::advance(float step)
{
    m_flNextY += step;
    // The height follows the content and replaces the starting one: at scale 1 a single button
    // gives 10 + 25 + 5 = 40.
    m_vFrameSize.y = m_flNextY + scaled(kBottomGap);
}

uiButton* uiSelect::makeButton(const wstr& caption)
{
    const vec2 position = nextEntryPosition();
    auto* button = new uiButton(position, vec2(m_vFrameSize.x - scaled(2 * kMargin), scaled(kEntryHeight)), caption);
    giveMenuPageSkin(*button);
    addChild(button);
    advance(scaled(kButtonStep));
    return button;
}

void uiSelect::addOption(const wstr& text, const float& value, const float& value2)
{
    uiButton* button = makeButton(text);
    const float first = value;
    const float second = value2;
    button->setOnClick([this, text, first, second](uiBox*) {
        // The menu's setOption also updates the menu's own widgets, so the direct store is used
        // only when there is no menu.
        if (gpMainMenu)
            gpMainMenu->setOption(m_sKey, first, second);
        else
            setSavedOption(m_sKey, first, second);
        if (m_pOwner) m_pOwner->setText(text);
        // Hiding comes last because open() marks the dialog for deletion on hide, and the lines
        // above still use its members.
        setVisible(false);
    });
}

void uiSelect::addText(const wstr& text)
{
    const vec2 position = nextEntryPosition();
    auto* line = new uiStatic(position, vec2(m_vFrameSize.x - scaled(2 * kMargin), scaled(kEntryHeight)), text, false);
    addChild(line);
    // Steps by the label's own height, unlike the fixed step of a button.
    advance(scaled(kMargin) + line->m_vSize.y);
}

uiButton* uiSelect::addButton(const wstr& caption) { return makeButton(caption); }

void uiSelect::open(bool leaveTopBar)
{
    m_bDeleteOnHide = true;
    m_bCloseOnLeave = true;
    gpMorvena->getMainFrame()->addChild(this);
    m_bCoverTopBar = leaveTopBar;
    setVisible(true);
}
