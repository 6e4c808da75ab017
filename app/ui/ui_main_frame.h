#pragma once

#include "app/ui/ui_box.h"

// The root of the interface tree, held by the UI system object.
class uiMainFrame : public uiBox {
public:
    using uiBox::uiBox;
};
