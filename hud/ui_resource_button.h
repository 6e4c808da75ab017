#pragma once

#include "app/ui/ui_button.h"
#include "ent/resource.h"

// A list button standing for one resource: its icon and its name, with a
// count in brackets when one is given. Shop stalls, supply tables and the
// choice dialog put them in their lists.
class uiResourceButton : public uiButton {
public:
    ent::resource::type m_eResource = ent::resource::NONE;
    int m_iIconTexture = -1;

    // count -1: the name alone.
    uiResourceButton(const vec2& position, const ent::resource& record, const vec2& size, const int& count);
    ~uiResourceButton() override = default;

    void draw() override;
};

// How the resource and action buttons are drawn: the wide button images by
// state, faded when disabled, the icon and the caption in black.
void drawListButton(const uiButton& button, int icon, bool bigFont);
