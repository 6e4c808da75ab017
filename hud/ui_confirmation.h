#pragma once

#include "app/ui/ui_modal_dialog.h"

#include <functional>

// A question with a confirming and a cancelling button, opened from a panel
// over the button that asked. It deletes itself when hidden and closes when
// the pointer leaves it.
class uiConfirmation : public uiModalDialog {
public:
    uiConfirmation(const vec2& at, const wstr& text, const wstr& confirm, const wstr& cancel,
                   std::function<void()> onConfirm);

    void setVisible(bool visible) override;
    void draw() override;

    uiBox* confirmButton() const { return m_pConfirm; }
    uiBox* cancelButton() const { return m_pCancel; }

private:
    wstr m_sQuestion;
    uiBox* m_pConfirm = nullptr;
    uiBox* m_pCancel = nullptr;
    bool m_bClosed = false;
};

// Opens a confirmation in the root box and shows it; the one place panels ask.
uiConfirmation* openConfirmation(const vec2& at, const wstr& text, const wstr& confirm, const wstr& cancel,
                                 std::function<void()> onConfirm);
