#pragma once

#include "app/ui/ui_box.h"
#include "buildings/resource_stat.h"
#include "core/chunk_array.h"

// A selling building's table of what it sold, per resource, last year and
// this year. It reads the seller's two statistics lists, which are parallel
// (a type booked this year has a row at the same index last year); it owns
// neither.
class uiSaleRecordsList : public uiBox {
public:
    const chunk_array<resourceStat>* m_pThisYear = nullptr;
    const chunk_array<resourceStat>* m_pLastYear = nullptr;

    uiSaleRecordsList(const vec2& position, const vec2& size) : uiBox(position, size) {}

    void draw() override;
    // One 22-pixel row per resource booked this year, so that the box
    // scrolls once there are more than fit.
    vec2 getContentSize() override;
    // Where row k is drawn, scrolling included.
    vec2 rowOrigin(int k) const;
};
