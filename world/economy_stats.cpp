#include "world/economy_stats.h"

#include "buildings/building.h"
#include "world/map_view.h"

// Only the treasury so far; the year's money statistics join it with the
// economy panel's figures.
void uiMapView::addMoneyFlow(const float& amount, const int&)
{
    m_flTreasury += amount;
}

void uiMapView::addResourceSpent(const int& type, const float& amount)
{
    ent::addToYearStats(m_aResourceSpent[0], m_aResourceSpent[1], static_cast<ent::resource::type>(type), amount, 0.0f);
}
