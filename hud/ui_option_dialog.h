#pragma once

#include "app/ui/ui_modal_dialog.h"

#include <functional>

namespace ent {
class building;
}
class uiButton;
class uiCheckBox;
class uiEditBox;
class uiStatic;

// What the building panel's option dialogs share: the building they edit,
// their title over a light frame and the small widgets they are built of.
// Every change goes into the building at once; there is no OK or Cancel.
class uiOptionDialog : public uiModalDialog {
public:
    ent::building* m_pBuilding = nullptr; // not owned

    uiOptionDialog(const vec2& framePosition, const vec2& frameSize, ent::building* building);

    // Hidden once means deleted; a second hide from a handler that runs
    // after the first must not take the dialog below off the modal stack.
    void setVisible(bool visible) override;

protected:
    // The light frame with the title centred 10 below its top.
    void drawFrameAndTitle(const wstr& title);
    // A point of the frame, lengths at UI scale 1.
    vec2 at(float x, float y) const;
    uiCheckBox* addCheck(float x, float y, const char* caption, bool checked, std::function<void(bool)> onToggle);
    uiStatic* addText(float x, float y, float w, float h, const wstr& text, bool big = false);
    // A short numeric box that reports on Enter and, when told, on losing focus.
    uiEditBox* addNumberBox(float x, float y, int value, bool reportOnFocusLost);
    // "Apply to all" at (20, y), 177 x 25.
    uiButton* addApplyToAll(float y, std::function<void()> apply);
    // Lifts the frame and every child: the layout was built downward from
    // the frame's position and ends just above it.
    void lift(float by);

private:
    bool m_bClosed = false;
};

// Runs copy for every other ACTIVE building whose type name (variant
// included) is the source's, then tells the player how many it reached.
int applyToSameType(ent::building& source, const std::function<void(ent::building&)>& copy);

// The GL texture of a resource's icon; -1 for a type outside the table.
int resourceIconTexture(int type);

// A translated pattern filled with one whole number.
wstr formattedNumber(const char* pattern, int value);
