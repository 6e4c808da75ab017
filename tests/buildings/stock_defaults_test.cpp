#include <gtest/gtest.h>

#include "buildings/building.h"
#include "buildings/stock_defaults.h"
#include "tests/support/headless_map_view.h"

namespace {

using ent::resource;

TEST(StockDefaults, AnEmptyListTakesTheDefaultsInOrderAndAPlayersListIsKept)
{
    headlessMapView hw;
    ent::building fresh;
    ent::requestByDefault(fresh, {{resource::WATER, 300.0f}, {resource::HAY, 0.0f}});
    ASSERT_EQ(fresh.m_aSupplyRequests.size(), 2);
    EXPECT_EQ(fresh.m_aSupplyRequests[0].m_eType, resource::WATER);
    EXPECT_FLOAT_EQ(fresh.m_aSupplyRequests[0].m_flAmount, 300.0f);
    EXPECT_EQ(fresh.m_aSupplyRequests[1].m_eType, resource::HAY);
    for (const supply_request& r : fresh.m_aSupplyRequests) {
        EXPECT_FLOAT_EQ(r.m_flLimit, 0.0f);
        EXPECT_FLOAT_EQ(r.m_flReceived, 0.0f);
    }

    // A loaded building's list, even one the player cut to a single row.
    ent::building loaded;
    loaded.m_aSupplyRequests.push(supply_request{resource::HAY, 50.0f, 10.0f, 5.0f});
    ent::requestByDefault(loaded, {{resource::WATER, 300.0f}, {resource::HAY, 0.0f}});
    ASSERT_EQ(loaded.m_aSupplyRequests.size(), 1);
    EXPECT_FLOAT_EQ(loaded.m_aSupplyRequests[0].m_flAmount, 50.0f);
    EXPECT_FLOAT_EQ(loaded.m_aSupplyRequests[0].m_flReceived, 5.0f);
}

// The defaults are rebuilt on every set-up; the player's limits are filled
// only when there are none, and the sliders reach as far as the defaults
// even when a loaded limit stands lower.
TEST(StockDefaults, LimitsStartAtTheDefaultsAndALoadedLimitIsKept)
{
    headlessMapView hw;
    ent::building fresh;
    EXPECT_TRUE(ent::limitByDefault(fresh, {{resource::SALT, 1000.0f}, {resource::WATER, 20.0f}}));
    ASSERT_EQ(fresh.m_aStockLimits.size(), 2);
    EXPECT_EQ(fresh.m_aStockLimits[1].m_eType, resource::WATER);
    EXPECT_FLOAT_EQ(fresh.m_aStockLimits[1].m_flAmount, 20.0f);
    ASSERT_EQ(fresh.m_aStockLimitRanges.size(), 2);
    EXPECT_FLOAT_EQ(fresh.m_aStockLimitRanges[0].m_flAmount, 1000.0f);

    ent::building loaded;
    loaded.m_aStockLimits.push(resource{resource::SALT, 3.0f, false, false});
    loaded.m_aDefaultStockLimits.push(resource{resource::IRON, 1.0f, false, false});
    EXPECT_FALSE(ent::limitByDefault(loaded, {{resource::SALT, 1000.0f}}));
    ASSERT_EQ(loaded.m_aStockLimits.size(), 1);
    EXPECT_FLOAT_EQ(loaded.m_aStockLimits[0].m_flAmount, 3.0f);
    ASSERT_EQ(loaded.m_aDefaultStockLimits.size(), 1);
    EXPECT_EQ(loaded.m_aDefaultStockLimits[0].m_eType, resource::SALT);
    ASSERT_EQ(loaded.m_aStockLimitRanges.size(), 1);
    EXPECT_FLOAT_EQ(loaded.m_aStockLimitRanges[0].m_flAmount, 1000.0f);
}

} // namespace
