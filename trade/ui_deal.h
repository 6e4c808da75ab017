#pragma once

#include "app/ui/ui_box.h"
#include "core/vec.h"

struct deal;

// One row of the world map's deal list: the direction, the good with what
// has been handed over, and the money so far. It reads its deal whenever it
// is drawn; the list rebuilds the rows before a deal goes.
class uiDeal : public uiBox {
public:
    deal* m_pDeal = nullptr;

    uiDeal(const vec2& position, const vec2& size, deal* d) : uiBox(position, size), m_pDeal(d) {}

    void draw() override;

    // What the deal moves in all: its amount, or the sum of its items (each
    // step of the sum cut to whole units) when it has any.
    static int total(const deal& d);
    // The row's three lines, top to bottom.
    static void lines(const deal& d, wstr out[3]);
    // Imports in ochre, exports in green, both a little darker than the
    // trade colours.
    static vec3 colour(const deal& d);
};
