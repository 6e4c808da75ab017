#include "hud/ui_confirmation.h"

#include "app/morvena.h"
#include "app/ui/ui_button.h"
#include "hud/hud_drawing.h"
#include "world/map_messages.h"

#include <algorithm>

namespace {

const float kWidth = 440.0f;
const float kHeight = 84.0f;

} // namespace

uiConfirmation::uiConfirmation(const vec2& at, const wstr& text, const wstr& confirm, const wstr& cancel,
                               std::function<void()> onConfirm)
    : uiModalDialog(vec2(at.x, at.y - hud::scaled(kHeight)), hud::scaledSize(kWidth, kHeight)), m_sQuestion(text)
{
    m_bDeleteOnHide = true;
    m_bCloseOnLeave = true;
    const vec2 frame = m_vFramePosition;
    const vec2 buttonSize = hud::scaledSize(210, 25);
    const float buttonY = frame.y + hud::scaled(kHeight - 32);
    auto* yes = new uiButton(vec2(frame.x + hud::scaled(7), buttonY), buttonSize, confirm);
    auto* no = new uiButton(vec2(frame.x + hud::scaled(223), buttonY), buttonSize, cancel);
    makeStandardButton(*yes);
    makeStandardButton(*no);
    // Either handler may rebuild the panel or close this dialog from inside
    // the click; the UI system frees both only after the input is dispatched.
    yes->setOnClick([this, onConfirm](uiBox*) {
        if (onConfirm) onConfirm();
        setVisible(false);
    });
    no->setOnClick([this](uiBox*) { setVisible(false); });
    addChild(yes);
    addChild(no);
    m_pConfirm = yes;
    m_pCancel = no;
}

void uiConfirmation::setVisible(bool visible)
{
    // Hidden once means deleted: a second hide would take the dialog below
    // off the modal stack.
    if (!visible) {
        if (m_bClosed) return;
        m_bClosed = true;
    }
    uiModalDialog::setVisible(visible);
}

void uiConfirmation::draw()
{
    if (!m_bVisible) return;
    drawDarkFrame(m_vFramePosition, m_vFrameSize);
    hud::text(m_sQuestion, m_vFramePosition.x + hud::scaled(8), m_vFramePosition.y + hud::scaled(8), hud::kParchment);
    uiBox::draw();
}

uiConfirmation* openConfirmation(const vec2& at, const wstr& text, const wstr& confirm, const wstr& cancel,
                                 std::function<void()> onConfirm)
{
    if (!gpMorvena || !gpMorvena->getMainFrame()) return nullptr;
    // Opened from the panel at the right edge, it is kept on screen.
    const vec2 place(std::max(0.0f, std::min(at.x, hud::screenWidth() - hud::scaled(kWidth))), at.y);
    auto* dialog = new uiConfirmation(place, text, confirm, cancel, std::move(onConfirm));
    gpMorvena->getMainFrame()->addChild(dialog);
    dialog->setVisible(true);
    return dialog;
}
