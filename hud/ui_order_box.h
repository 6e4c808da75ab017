#pragma once

#include "app/ui/ui_box.h"

namespace ent {
class building;
}
struct order;
class uiProgressBar;

// The box in a vehicle maker's panel that shows the order it works on: the
// vehicle, its progress and, before work starts, the draft animals and
// materials still missing, with a button to the building that ordered it.
// It watches the maker's order field and shows itself only while it holds one.
class uiOrderBox : public uiBox {
public:
    order** m_ppOrder = nullptr;       // the maker's field; never written
    ent::building* m_pOwner = nullptr; // not owned
    uiProgressBar* m_pProgressBar = nullptr;
    uiBox* m_pClientButton = nullptr;

    uiOrderBox(const vec2& position, const vec2& size, order** orderField, ent::building* owner);

    void update() override;
    void draw() override;

    // What a maker takes for an order of the kind: wood, and a hundredth of
    // it in metal parts (which a boatyard does without).
    static float woodFor(int kind);
    // The lines drawn under the vehicle's name while work has not begun;
    // none once it has.
    std::vector<wstr> waitingLines() const;

private:
    order* current() const { return m_ppOrder ? *m_ppOrder : nullptr; }
};
