#pragma once

#include "app/ui/ui_box.h"

#include <vector>

class uiMapView;

// One row of the economy page's list: a resource's stock and its ten yearly
// figures, last year before this year, for produced, spent, sold, exported
// and imported (bought from citizens counts as imported).
struct statisticsRow {
    static constexpr int VALUES = 10;
    int m_iType = 0;
    float m_flStock = 0.0f;
    float m_aflValues[VALUES] = {};
};

// The rows in the order of the town's stock list: a resource neither held
// nor moved in either year has none. Each yearly list is looked up once per
// call; records naming no known resource are skipped.
std::vector<statisticsRow> collectStatisticsRows(const uiMapView& world);

// The scrolling list of the economy page, drawn afresh from the world.
class uiResourceStats : public uiBox {
public:
    int m_iContentHeight = 0;

    using uiBox::uiBox;
    void draw() override;
    vec2 getContentSize() override;
    // The rows and the content height without drawing.
    void measure();

private:
    int m_iInfinity = -1;
};

// The population page's bar of the families by wealth class.
class uiWealthGraph : public uiBox {
public:
    using uiBox::uiBox;
    void draw() override;
};
