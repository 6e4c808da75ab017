#pragma once

#include "app/ui/ui_box.h"
#include "core/chunk_array.h"

class uiDeal;
class uiWorldMap;

// The world map panel's list of the deals with the selected town, one row
// each. The rows point at the map's deals, so the map rebuilds them whenever
// a deal is made or removed.
class uiDealList : public uiBox {
public:
    chunk_array<uiDeal*> m_aRows;

    uiDealList(const vec2& position, const vec2& size, const uiWorldMap& map);

    // Replaces the rows with one per deal of the town.
    void showTown(const int& town);
    // Whether the river suspension notice heads the list: a river town with
    // deals in the months its river trade rests.
    bool showsWinterNotice() const;

    bool onLeftDown() override { return true; }
    void draw() override;
    void setScrollOffset(const vec2& offset) override;
    vec2 getContentSize() override;

private:
    const uiWorldMap& m_map;
};
