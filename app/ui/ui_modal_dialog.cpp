/*
 * Keeps one dialog as gpMorvena's modal one and the covered ones on a stack. Showing and hiding go
 * through setVisible, so escape, a release outside the frame and leaving the frame end in the same
 * hide. The box itself spans the screen; the frame is a separate rectangle, and getPosition,
 * getSize and setPosition work on that.
 */
#include "app/ui/ui_modal_dialog.h"

#include "app/morvena.h"

namespace {

constexpr int kEscape = 27;

vec2 screenSize()
{
    return vec2(static_cast<float>(gpMorvena->m_iScreenWidth), static_cast<float>(gpMorvena->m_iScreenHeight));
}

} // namespace

uiModalDialog::uiModalDialog(const vec2& framePosition, const vec2& frameSize)
    : uiBox(vec2(0, 0), screenSize()), m_vFramePosition(framePosition), m_vFrameSize(frameSize)
{
}

// A dialog freed while shown (its owner went first) must not stay the box
// that takes the input, nor wait on the stack.
uiModalDialog::~uiModalDialog()
{
    if (!gpMorvena) return;
    // Leaves the stack first, so that popModal cannot bring this dialog back.
    gpMorvena->m_aModalStack.removeAll(this);
    if (gpMorvena->m_pModalDialog == this) popModal();
}

bool uiModalDialog::frameContains(const vec2& p) const
{
    return m_vFramePosition.x <= p.x && p.x <= m_vFramePosition.x + m_vFrameSize.x && m_vFramePosition.y <= p.y &&
           p.y <= m_vFramePosition.y + m_vFrameSize.y;
}

bool uiModalDialog::onKeyDown(const int& key)
{
    if (!m_bVisible || m_bNotDismissable || key != kEscape) return false;
    setVisible(false);
    // With m_bDeleteOnHide the dialog has been handed to deleteBox by now, so no member is used
    // after hiding.
    gpMorvena->refocus();
    return true;
}

bool uiModalDialog::onLeftUp()
{
    if (!frameContains(gpMorvena->m_vPointer) && !m_bNotDismissable) setVisible(false);
    return true;
}

// The qualified call keeps a derived class's onLeftUp from running on a right click.
bool uiModalDialog::onRightUp() { return uiModalDialog::onLeftUp(); }

bool uiModalDialog::onMouseMove(const vec2& pointer)
{
    if (!m_bCloseOnLeave || frameContains(pointer)) return false;
    setVisible(false);
    return true;
}

void uiModalDialog::onScreenResize()
{
    m_vSize = screenSize();
    uiBox::onScreenResize();
}

void uiModalDialog::setVisible(bool visible)
{
    if (visible)
        show();
    else
        hide();
}

void uiModalDialog::show()
{
    if (m_pParent) {
        uiBox* parent = m_pParent;
        parent->m_aChildren.removeAll(this);
        parent->addChild(this);
    }
    // Showing A and then B leaves A on the stack and B modal; hiding B makes A modal again.
    if (gpMorvena->m_pModalDialog) gpMorvena->m_aModalStack.push(gpMorvena->m_pModalDialog);
    gpMorvena->m_pModalDialog = this;

    uiBox* topBar = gpMorvena->m_pTopBar;
    if (topBar && !m_bCoverTopBar && topBar != this) {
        // The bar leaves its old parent first, so it is never listed as a child twice.
        if (topBar->m_pParent) topBar->m_pParent->removeChild(topBar);
        addChild(topBar);
    }
    // The old focus is told before it is replaced; an edit box, for one, may report its text at
    // this point.
    if (gpMorvena->m_pFocused && gpMorvena->m_pFocused != this) gpMorvena->m_pFocused->onFocusLost();
    gpMorvena->m_pFocused = this;
    uiBox::setVisible(true);
}

void uiModalDialog::hide()
{
    uiModalDialog* current = gpMorvena->m_pModalDialog;
    uiBox* topBar = gpMorvena->m_pTopBar;
    // The bar goes back only when it really sits in the dialog, so that it never
    // ends up in two children lists.
    if (current && topBar && !current->m_bCoverTopBar && topBar->m_pParent == current && current->m_pParent) {
        current->removeChild(topBar);
        current->m_pParent->addChild(topBar);
    }
    popModal();
    if (m_bDeleteOnHide) {
        // A dialog shown twice may still wait on the stack; it must not outlive itself there.
        gpMorvena->m_aModalStack.removeAll(this);
        if (gpMorvena->m_pModalDialog == this) popModal();
        gpMorvena->deleteBox(this);
        return;
    }
    uiBox::setVisible(false);
}

void uiModalDialog::popModal()
{
    chunk_array<uiModalDialog*>& stack = gpMorvena->m_aModalStack;
    if (stack.size() > 0) {
        gpMorvena->m_pModalDialog = stack[stack.size() - 1];
        stack.erase(stack.size() - 1, 1);
    } else {
        gpMorvena->m_pModalDialog = nullptr;
    }
}

void uiModalDialog::setPosition(const vec2& position)
{
    // Taken before the frame position is overwritten: moving the frame from (100, 100) to (130,
    // 90) shifts the children by (30, -10).
    const vec2 delta = position - m_vFramePosition;
    m_vFramePosition = position;
    moveChildren(delta);
}

vec2 uiModalDialog::getSize() { return m_vFrameSize; }
vec2 uiModalDialog::getPosition() { return m_vFramePosition; }
