#pragma once

#include "app/ui/ui_box.h"

// A full-screen box that takes all pointer input while shown; its visible panel is
// the frame inside it. Dialogs stack: hiding the top one brings back the one below.
class uiModalDialog : public uiBox {
public:
    bool m_bDeleteOnHide = false;
    bool m_bCloseOnLeave = false;
    bool m_bNotDismissable = false;
    // While this dialog is the shown one, a right release that the pressed
    // child leaves unhandled comes to the dialog's own onRightUp: for a
    // screen that closes on a right click anywhere, its buttons and lists
    // included. Other boxes keep their right releases to themselves.
    bool m_bTakesChildRightClicks = false;
    vec2 m_vFramePosition{0, 0};
    vec2 m_vFrameSize{0, 0};

    uiModalDialog(const vec2& framePosition, const vec2& frameSize);
    ~uiModalDialog() override;

    bool onKeyDown(const int& key) override;
    bool onLeftUp() override;
    bool onRightUp() override;
    bool onMouseMove(const vec2& pointer) override;
    void onScreenResize() override;
    void setVisible(bool visible) override;
    void setPosition(const vec2& position) override;
    vec2 getSize() override;
    vec2 getPosition() override;

private:
    bool frameContains(const vec2& point) const;
    void show();
    void hide();
    // The dialog below becomes the modal one again.
    static void popModal();
};
