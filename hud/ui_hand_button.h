#pragma once

#include "app/ui/ui_button.h"

namespace ent {

// An invisible button with a hand pointer, laid over a picture that is
// drawn on its own (the family tree's portraits).
class uiHandButton : public uiButton {
public:
    uiHandButton(const vec2& position, const vec2& size);

    void onMouseEnter() override;
    void onMouseLeave() override;
};

} // namespace ent
