/*
 * Checks what a warehouse accepts, what it fetches, what its target chooser offers and how its
 * record is saved and loaded. The first three tests build a small world through one fixture, list
 * targets, add stock or other buildings, and then question the warehouse. The record test uses a
 * town record room instead: it saves a warehouse, loads the bytes back, then patches or cuts them
 * to see what the loader refuses and what it mends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "buildings/entity_creators.h"
#include "buildings/logistics/building_warehouse.h"
#include "core/tables.h"
#include "tests/buildings/construction_site.h"
#include "tests/support/captured_log.h"
#include "tests/support/town_record_fixture.h"
#include "world/town.h"

namespace {

using ent::building;
using ent::resource;

struct warehouseTown {
    constructionWorld cw;
    ent::building_warehouse* store = nullptr;

    warehouseTown()
    {
        store = cw.building<ent::building_warehouse>(building::ACTIVE);
        store->m_pEntrance = cw.hw.addNode(vec3(-200, 0, 0));
    }

    // Appends a row straight to the target list. Nothing here merges a type that is listed twice,
    // so list each type once.
    void target(resource::type type, float amount) { store->m_aTargets.push(ent::warehouseTarget{type, amount}); }
};

} // namespace

TEST(Warehouse, AcceptsUpToItsTargetsCountingAnnouncedDeliveries)
{
    // Each row starts with 300 wood in stock and 150 announced, 450 in all. A target of 500 leaves
    // room for 50, so a delivery of 50 fits exactly and 60 does not. A negative target means that
    // no target is listed, which is a different state from a listed target of 0, though both
    // refuse.
    const struct {
        const char* name;
        float target;
        float delivery;
        bool accepted;
    } rows[] = {
        {"no targets", -1.0f, 10.0f, false},
        {"room for 50", 500.0f, 50.0f, true},
        {"no room for 60", 500.0f, 60.0f, false},
        {"a new target of 0", 0.0f, 1.0f, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        warehouseTown t;
        if (row.target >= 0.0f) t.target(resource::WOOD, row.target);
        // The qualified call runs the base class's version and passes by any override in the
        // warehouse.
        t.store->ent::base::addResource(resource::WOOD, 300.0f);
        t.store->reserveIncoming(resource::WOOD, 150.0f);
        EXPECT_EQ(t.store->canAcceptResource(resource::WOOD, row.delivery), row.accepted);
        EXPECT_FALSE(t.store->canAcceptResource(resource::STONE, 1.0f)) << "unlisted resources never come";
    }
}

TEST(Warehouse, FetchesTheLowestStockFirstFromSuppliersItMayTakeFrom)
{
    warehouseTown t;
    t.target(resource::WOOD, 1000.0f);
    t.target(resource::STONE, 5000.0f);
    t.store->ent::base::addResource(resource::WOOD, 100.0f);
    t.store->ent::base::addResource(resource::STONE, 400.0f);
    t.cw.supplier(resource::WOOD, 5000.0f);
    t.cw.supplier(resource::STONE, 5000.0f, vec3(400, 0, 0));
    // Wood lacks 900 of its 1000 and stone 4600 of its 5000, so a choice by missing amount would
    // pick stone. Wood wins with 100 in stock against 400, and the amount returned is what its
    // target still lacks.
    resource first = t.store->chooseResourceToFetch();
    EXPECT_EQ(first.m_eType, resource::WOOD) << "the lower stock, whatever the missing amounts";
    EXPECT_FLOAT_EQ(first.m_flAmount, 900.0f);

    // Other warehouses supply only when allowed, and never those that pool.
    warehouseTown w;
    w.target(resource::NAIL, 100.0f);
    auto* other = w.cw.building<ent::building_warehouse>(building::ACTIVE);
    other->m_pEntrance = w.cw.hw.addNode(vec3(300, 0, 0));
    other->ent::base::addResource(resource::NAIL, 500.0f);
    EXPECT_EQ(w.store->chooseResourceToFetch().m_eType, resource::NONE);
    w.store->m_bTakeFromOtherWarehouses = true;
    EXPECT_EQ(w.store->chooseResourceToFetch().m_eType, resource::NAIL);
    // The flag works both ways: it lets a warehouse fetch from others and stops it from supplying
    // them.
    other->m_bTakeFromOtherWarehouses = true;
    EXPECT_EQ(w.store->chooseResourceToFetch().m_eType, resource::NONE);
}

TEST(Warehouse, TheChooserOffersTradeableNonFoodResourcesNotYetListed)
{
    warehouseTown t;
    t.target(resource::WOOD, 10.0f);
    uiMapView& world = t.cw.hw.world();
    for (int32_t type :
         {int32_t(resource::WOOD), int32_t(resource::STONE), int32_t(resource::SALT), int32_t(resource::FISH)})
        world.m_aResourceTotals.push(resourceTotal{type, 0.0f});
    const chunk_array<resource::type> all = t.store->targetChoices(false);
    EXPECT_FALSE(all.contains(resource::WOOD)) << "already listed";
    EXPECT_FALSE(all.contains(resource::FISH)) << "food";
    // Compared with the table itself, so the test holds whether or not the table lists these two.
    EXPECT_EQ(all.contains(resource::SALT), gaTradeableResources.contains(resource::SALT));
    EXPECT_EQ(all.contains(resource::STONE), gaTradeableResources.contains(resource::STONE));
    EXPECT_TRUE(t.store->targetChoices(true).isEmpty()) << "the town holds none of them";
}

TEST(Warehouse, ComesBackByteForByteAndRefusesBadTargets)
{
    ASSERT_NE(findEntityCreator("building_warehouse"), nullptr);
    townRecordRoom room;
    auto* store = room.hw.spawn(new ent::building_warehouse());
    store->m_aTargets.push(ent::warehouseTarget{resource::WOOD, 500.0f});
    store->m_aTargets.push(ent::warehouseTarget{resource::STONE, 20.0f});
    store->m_bTakeFromOtherWarehouses = true;
    const std::vector<char> bytes = room.save(*store);
    auto* back = room.load<ent::building_warehouse>(bytes);
    ASSERT_EQ(back->m_aTargets.size(), 2);
    EXPECT_EQ(back->m_aTargets[1].m_iResource, resource::STONE);
    EXPECT_FLOAT_EQ(back->m_aTargets[0].m_flTarget, 500.0f);
    EXPECT_TRUE(back->m_bTakeFromOtherWarehouses);
    EXPECT_EQ(room.save(*back), bytes);

    // The tail: count, two rows of 12 bytes, the flag.
    const size_t countAt = bytes.size() - 1 - 24 - 4;
    // Patches a copy, so each bad value is tried alone in an otherwise good record. It reads
    // exactly four bytes from value.
    const auto patched = [&](size_t at, const void* value) {
        std::vector<char> b = bytes;
        std::memcpy(b.data() + at, value, 4);
        return b;
    };
    // A row holds its type at byte 0 and its target at byte 4. The last four bytes must be written
    // as zero, since leftover memory there could differ between saves and spoil the byte
    // comparison.
    for (size_t row = 0; row < 2; ++row)
        for (size_t b = 8; b < 12; ++b) EXPECT_EQ(bytes[countAt + 4 + 12 * row + b], 0) << "flags and spare bytes";
    const int32_t tooMany = 1000;
    EXPECT_ANY_THROW(room.load<ent::building_warehouse>(patched(countAt, &tooMany)));
    const int32_t badType = 105;
    EXPECT_ANY_THROW(room.load<ent::building_warehouse>(patched(countAt + 4, &badType)));
    // A bad amount is treated more mildly than a bad count or type: the record still loads, with a
    // warning and a target of 0. NaN needs its own case because it compares false with every
    // number, so a plain check for less than zero would let it through.
    for (float wrong : {-5.0f, std::numeric_limits<float>::quiet_NaN()}) {
        ent::building_warehouse* loaded = nullptr;
        const std::string log =
            capturedLogOf([&] { loaded = room.load<ent::building_warehouse>(patched(countAt + 8, &wrong)); });
        EXPECT_NE(log.find("WARNING"), std::string::npos);
        EXPECT_FLOAT_EQ(loaded->m_aTargets[0].m_flTarget, 0.0f);
    }
    // Cuts the record at every length from the start of the count to one byte short of the whole.
    for (size_t cut = countAt; cut < bytes.size(); ++cut)
        EXPECT_ANY_THROW(room.load<ent::building_warehouse>(
            std::vector<char>(bytes.begin(), bytes.begin() + static_cast<long>(cut))));
}
