#pragma once

#include "app/ui/ui_modal_dialog.h"
#include "core/str.h"

class uiButton;

// A small modal column of entries opened over the widget that asked for it:
// options that store a settings value, lines of text, and buttons whose
// action the caller gives. It knows nothing of what it offers.
class uiSelect : public uiModalDialog {
public:
    uiBox* m_pOwner = nullptr;
    str m_sKey;
    // Offset from the frame's top of the next entry; 0 before the first.
    float m_flNextY = 0;

    // The frame starts 50 high whatever height is passed and grows with each entry.
    uiSelect(const vec2& position, const vec2& size, uiBox* owner, const str& key);

    void draw() override;

    // An option stores its values under the dialog's key, puts its text on
    // the owner and closes the dialog.
    void addOption(const wstr& text, const float& value, const float& value2);
    void addText(const wstr& text);
    uiButton* addButton(const wstr& caption);

    // The menus' opening sequence: deleted when hidden, closed when the
    // pointer leaves, a child of the root box, shown with the focus. The
    // in-game confirmations pass false to let the top bar into the dialog.
    void open(bool leaveTopBar = true);

private:
    // Where the next entry goes; the frame grows by the entry's advance.
    vec2 nextEntryPosition();
    void advance(float step);
    uiButton* makeButton(const wstr& caption);
};
