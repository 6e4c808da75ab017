/*
 * Checks when a building's storage is full, which deliveries it accepts and how its yearly figures
 * are kept. The fixture writes stock records straight into a building, so fullness, contents and
 * acceptance are judged on exact amounts without going through addResource. The later tests do
 * call addResource and recordProduction, followed by onNewYear or rollProductionStats, and there
 * the order matters because each call changes counters that the next checks read. Two flags on a
 * record shape the results: reserved stock is in place but set aside for taking out, and incoming
 * stock is still on its way.
 */
#include <gtest/gtest.h>

#include <vector>

#include "buildings/building.h"
#include "tests/support/headless_map_view.h"

namespace {

using ent::resource;

struct record {
    resource::type type;
    float amount;
    bool reserved;
    bool incoming;
};

// A kind that makes Brick, so Brick is its own product.
struct brickworks : ent::building {
    bool isSourceOf(const resource::type& t) override { return t == resource::BRICK; }
};
struct dwelling : ent::building {
    bool isBaseLiving() const override { return true; }
};
struct hayDryer : ent::building {
    bool isHayDryer() const override { return true; }
};

class BuildingStorage : public ::testing::Test {
protected:
    template <class Kind = brickworks>
    Kind* building(const std::vector<record>& stock, float capacity = 100.0f)
    {
        auto* b = hw.spawn(new Kind());
        // isStorageFull answers false in the other states, so the tables need a working building.
        b->m_eState = ent::building::ACTIVE;
        b->m_flStorageCapacity = capacity;
        for (const record& r : stock) b->m_aResources.push(resource{r.type, r.amount, r.reserved, r.incoming});
        return b;
    }
    headlessMapView hw;
};

// Full means a weight above the capacity, not equal to it: with room for 100, 100 wood is not full
// and 101 is. Reserved stock takes space but is not contents, and incoming stock counts for
// neither. The eggs and nails weigh 6 together, so 94 clay makes exactly 100 and 95 tips it to
// 101. Logs and water are contents without weight.
TEST_F(BuildingStorage, FullnessAndContentsWeighTheStockInPlace)
{
    const struct {
        const char* what;
        std::vector<record> stock;
        bool full;
        bool contents;
    } rows[] = {
        {"empty", {}, false, false},
        {"free stock above capacity", {{resource::WOOD, 101, false, false}}, true, true},
        {"free stock at capacity", {{resource::WOOD, 100, false, false}}, false, true},
        {"reserved stock counts as full but not as contents", {{resource::WOOD, 150, true, false}}, true, false},
        {"incoming stock is not in place", {{resource::WOOD, 500, false, true}}, false, false},
        {"logs and water weigh nothing",
         {{resource::LOGS, 1000, false, false}, {resource::WATER, 1e9f, false, false}},
         false,
         true},
        {"500 eggs and 100 nails weigh 6",
         {{resource::CHICKEN_EGG, 500, false, false},
          {resource::NAIL, 100, false, false},
          {resource::CLAY, 94, false, false}},
         false,
         true},
        {"one more clay tips it over",
         {{resource::CHICKEN_EGG, 500, false, false},
          {resource::NAIL, 100, false, false},
          {resource::CLAY, 95, false, false}},
         true,
         true},
        {"unlimited stock", {{resource::STONE, 1e9f, false, false}}, true, true},
    };
    for (const auto& r : rows) {
        ent::building* b = building(r.stock);
        EXPECT_EQ(b->isStorageFull(), r.full) << r.what;
        EXPECT_EQ(b->hasContents(), r.contents) << r.what;
    }
}

TEST_F(BuildingStorage, OnlyAWorkingStorageCanBeFull)
{
    // Five times the default capacity, so a false answer below comes from the state, the flag or
    // the kind of building and not from low stock.
    const std::vector<record> heap{{resource::WOOD, 500, false, false}};
    ent::building* building_ = building(heap);
    for (int32_t s = 0; s < ent::building::STATE_COUNT; ++s) {
        building_->m_eState = s;
        EXPECT_EQ(building_->isStorageFull(), s == ent::building::ACTIVE) << "state " << s;
    }
    // The loop ends in the last state. Without this line the next check would pass because of that
    // state and say nothing about m_bNoStorage.
    building_->m_eState = ent::building::ACTIVE;
    building_->m_bNoStorage = true;
    EXPECT_FALSE(building_->isStorageFull());
    EXPECT_FALSE(building<dwelling>(heap)->isStorageFull());
}

// Two rules meet here. A requested type may fill its request exactly: 60 + 40 = 100 is accepted,
// 41 is not. The building's own product needs no request but must stay below the capacity: 50 + 49
// = 99 is accepted, 50 + 50 = 100 is not. Incoming stock uses up both the request and the room,
// while reserved stock uses up neither. A type that fits neither rule is refused.
TEST_F(BuildingStorage, DeliveriesAreAcceptedUpToTheRequestTheYearlyLimitOrTheRoomForItsProduct)
{
    // The fields are type, requested amount, yearly limit and amount received this year. A limit
    // of 0 means there is none, so only the request of 100 holds deliveries back.
    const supply_request clay{resource::CLAY, 100, 0, 0};
    // 30 of the yearly 50 have arrived. With nothing on the way, 20 more reaches the limit exactly
    // and is still accepted.
    const supply_request limitedClay{resource::CLAY, 100, 50, 30};
    const struct {
        const char* what;
        std::vector<record> stock;
        supply_request request;
        resource::type asked;
        float amount;
        bool accepted;
    } rows[] = {
        {"room left under the request", {{resource::CLAY, 60, false, false}}, clay, resource::CLAY, 40, true},
        {"one more than the request", {{resource::CLAY, 60, false, false}}, clay, resource::CLAY, 41, false},
        {"incoming counts against the request", {{resource::CLAY, 60, false, true}}, clay, resource::CLAY, 41, false},
        {"stock reserved for taking out leaves room",
         {{resource::CLAY, 60, true, false}},
         clay,
         resource::CLAY,
         100,
         true},
        {"limit 50, 30 received, 10 incoming: a delivery of 0 fits",
         {{resource::CLAY, 10, false, true}},
         limitedClay,
         resource::CLAY,
         0,
         true},
        {"limit 50, 30 received, 10 incoming: nothing more",
         {{resource::CLAY, 10, false, true}},
         limitedClay,
         resource::CLAY,
         0.5f,
         false},
        {"limit 50, 30 received, nothing incoming", {}, limitedClay, resource::CLAY, 20, true},
        {"neither requested nor its product", {}, clay, resource::WOOD, 1, false},
        {"its own product while there is room", {{resource::WOOD, 50, false, false}}, clay, resource::BRICK, 49, true},
        {"its own product fills the room exactly",
         {{resource::WOOD, 50, false, false}},
         clay,
         resource::BRICK,
         50,
         false},
        {"incoming stock takes room from its product",
         {{resource::WOOD, 50, false, true}},
         clay,
         resource::BRICK,
         50,
         false},
        {"reserved stock leaves room for its product",
         {{resource::WOOD, 50, true, false}},
         clay,
         resource::BRICK,
         99,
         true},
    };
    for (const auto& r : rows) {
        // The default kind is brickworks, so the Brick rows pass through the own product rule
        // although the request is for clay.
        ent::building* b = building(r.stock, 100.0f);
        b->m_aSupplyRequests.push(r.request);
        EXPECT_EQ(b->canAcceptResource(r.asked, r.amount), r.accepted) << r.what;
    }
}

TEST_F(BuildingStorage, NothingIsAcceptedOutsideWorkOrWhileEmptyingFullOrByDryersAndPiles)
{
    const supply_request clay{resource::CLAY, 100, 0, 0};
    // Adds the clay request, so that a refusal below comes from the condition under test and not
    // from a missing request.
    auto open = [&](ent::building* b) {
        b->m_aSupplyRequests.push(clay);
        return b;
    };
    ent::building* working = open(building({}));
    // Stops the test if the plain case is already refused, since the refusals below would then
    // prove nothing.
    ASSERT_TRUE(working->canAcceptResource(resource::CLAY, 10));
    working->m_eState = ent::building::CONSTRUCTION;
    EXPECT_FALSE(working->canAcceptResource(resource::CLAY, 10));
    ent::building* emptying = open(building({}));
    emptying->m_bEmptying = true;
    EXPECT_FALSE(emptying->canAcceptResource(resource::CLAY, 10));
    // Reserved wood would leave the clay request its room, but it still counts towards fullness,
    // and 101 over a capacity of 100 turns the clay away.
    EXPECT_FALSE(open(building({{resource::WOOD, 101, true, false}}))->canAcceptResource(resource::CLAY, 10));
    EXPECT_FALSE(open(building<hayDryer>({}))->canAcceptResource(resource::CLAY, 10));
}

TEST_F(BuildingStorage, StockLimitIsTheFirstRecordOfTheType)
{
    ent::building* b = building({});
    EXPECT_EQ(b->getStockLimit(resource::BRICK), resource::UNLIMITED);
    b->m_aStockLimits.push(resource{resource::WOOD, 5, false, false});
    b->m_aStockLimits.push(resource{resource::BRICK, 30, false, false});
    // A second record for the same type has no effect: the limit is 30, neither 70 nor the sum of
    // 100.
    b->m_aStockLimits.push(resource{resource::BRICK, 70, false, false});
    EXPECT_EQ(b->getStockLimit(resource::BRICK), 30.0f);
    EXPECT_EQ(b->getStockLimit(resource::CLAY), resource::UNLIMITED);
}

TEST_F(BuildingStorage, DeliveriesCountTowardsTheYearAndWaterLeavesAnEmptyingBuilding)
{
    ent::building* b = building({});
    b->m_aSupplyRequests.push(supply_request{resource::CLAY, 100, 50, 0});
    b->addResource(resource::CLAY, 20);
    // Taking 5 out leaves the count at 20, because it adds up what arrived and is not a balance.
    b->addResource(resource::CLAY, -5);
    EXPECT_EQ(b->m_aSupplyRequests[0].m_flReceived, 20.0f);
    b->m_eState = ent::building::CONSTRUCTION;
    b->addResource(resource::CLAY, 20);
    EXPECT_EQ(b->m_aSupplyRequests[0].m_flReceived, 20.0f) << "only a working building counts";
    // The building is still under construction here, so the yearly reset does not depend on it
    // working.
    b->onNewYear();
    EXPECT_EQ(b->m_aSupplyRequests[0].m_flReceived, 0.0f);

    b->m_eState = ent::building::ACTIVE;
    b->m_bEmptying = true;
    b->addResource(resource::WATER, 30);
    EXPECT_EQ(b->getResourceAmount(resource::WATER, true, true), 0.0f);
}

TEST_F(BuildingStorage, ProductionIsRecordedPerTypeAndRolledOverAtTheNewYear)
{
    ent::building* b = building({});
    // The first record of a type also opens an entry with amount 0 in m_aLastProduction.
    resourceStat* bricks = b->recordProduction(resource::BRICK, 5, 10);
    EXPECT_EQ(bricks->m_eType, resource::BRICK);
    ASSERT_EQ(b->m_aLastProduction.size(), 1);
    EXPECT_EQ(b->m_aLastProduction[0].m_eType, resource::BRICK);
    EXPECT_EQ(b->m_aLastProduction[0].m_flAmount, 0.0f);
    b->recordProduction(resource::BRICK, 3, 6);
    // An amount of 0 still creates a record, which makes three types. Repeated brick is added to
    // its first record instead: 5 + 3 = 8 in amount, 10 + 6 = 16 in value.
    b->recordProduction(resource::WOOD, 0, 0);
    b->recordProduction(resource::CLAY, 2, 1);
    ASSERT_EQ(b->m_aProduction.size(), 3);
    EXPECT_EQ(b->m_aProduction[0].m_flAmount, 8.0f);
    EXPECT_EQ(b->m_aProduction[0].m_flValue, 16.0f);

    // Moves the year's figures to m_aLastProduction and starts the same types again from zero.
    // Wood made nothing, so it leaves both lists and clay moves up to second place.
    b->rollProductionStats();
    ASSERT_EQ(b->m_aLastProduction.size(), 2) << "a type that made nothing is dropped";
    EXPECT_EQ(b->m_aLastProduction[0].m_eType, resource::BRICK);
    EXPECT_EQ(b->m_aLastProduction[0].m_flAmount, 8.0f);
    EXPECT_EQ(b->m_aLastProduction[1].m_eType, resource::CLAY);
    ASSERT_EQ(b->m_aProduction.size(), 2);
    for (const resourceStat& stat : b->m_aProduction) {
        EXPECT_EQ(stat.m_flAmount, 0.0f);
        EXPECT_EQ(stat.m_flValue, 0.0f);
    }

    // The roll above left the town's figures alone, so clay adds up across both buildings and both
    // years: 2 + 1 + 4 = 7 in amount, 1 + 1 + 2 = 4 in value. Wood keeps its place there with 0,
    // which is why clay is third.
    b->recordProduction(resource::CLAY, 1, 1);
    building({})->recordProduction(resource::CLAY, 4, 2);
    const chunk_array<resourceStat>& town = hw.world().m_aProductionStats[0];
    ASSERT_EQ(town.size(), 3) << "the town counts every building's production by type";
    EXPECT_EQ(town[2].m_eType, resource::CLAY);
    EXPECT_EQ(town[2].m_flAmount, 7.0f);
    EXPECT_EQ(town[2].m_flValue, 4.0f);
    // The second list holds the same number of types, but its clay is still 0.
    EXPECT_EQ(hw.world().m_aProductionStats[1].size(), 3);
    EXPECT_EQ(hw.world().m_aProductionStats[1][2].m_flAmount, 0.0f);

    // Brick has made nothing since the last roll and now drops out of both lists, while the single
    // clay recorded above keeps that type.
    b->rollProductionStats();
    ASSERT_EQ(b->m_aLastProduction.size(), 1);
    EXPECT_EQ(b->m_aLastProduction[0].m_eType, resource::CLAY);
    ASSERT_EQ(b->m_aProduction.size(), 1);
}

} // namespace
