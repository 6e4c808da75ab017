#pragma once

#include "app/ui/ui_box.h"

// The root of the interface tree, held by the UI system object.
class uiMainFrame : public uiBox {
public:
    using uiBox::uiBox;

    // Draws the top-level boxes in order, but none after a close request:
    // the world under a slow frame may take seconds, and the menu or panels
    // drawn over it would only delay the end.
    void draw() override;
};
