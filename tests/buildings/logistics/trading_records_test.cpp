/*
 * Trading posts and docks are saved to bytes and loaded back here, and a second save must give the
 * same bytes. tradeRecords supplies the world, two numbered deals and a post that is busy serving
 * a wagon. The helpers work out offsets from the end of a record, so that single values can be
 * patched or the tail cut off to see what the loader repairs and what it refuses. These offsets
 * mirror the saved layout and must change along with it. The last test checks which water each
 * kind of pier names, before and after loading.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "buildings/entity_creators.h"
#include "buildings/logistics/building_dock.h"
#include "buildings/logistics/building_river_dock.h"
#include "buildings/logistics/building_trading_dock.h"
#include "core/tables.h"
#include "ent/chumak_wagon.h"
#include "ent/citizen.h"
#include "ent/nav_node.h"
#include "tests/buildings/town/town_kind_world.h"
#include "tests/support/captured_log.h"
#include "tests/support/recording_seams.h"
#include "tests/support/town_record_fixture.h"
#include "trade/building_trading_post.h"
#include "trade/deal.h"

namespace {

using ent::building_trading_dock;
using ent::building_trading_post;
using ent::resource;

// The world map numbers its deals by their place in its list.
class numberedDeals : public silentFrontEnd {
public:
    // No deal is written as -1, which is no place in the list.
    int32_t dealIndex(const deal* d) override { return d ? d->m_iSaveIndex : -1; }
};

// A record room whose world map holds two deals, with a post serving a wagon
// of the second one and a full export list.
struct tradeRecords {
    townRecordRoom room;
    numberedDeals frontEnd;
    scopedSeam<frontEndSeam> useFrontEnd{room.hw.world().m_seams, frontEnd};
    deal first, second;
    chunk_array<deal*> deals;

    tradeRecords()
    {
        // The numbers must match the places in deals, because a saved deal is just this number and
        // is looked up in that list on loading.
        first.m_iSaveIndex = 0;
        second.m_iSaveIndex = 1;
        // deals points to members of this object and the room points to deals, so a copy of the
        // object would still refer to the first one.
        deals.push(&first);
        deals.push(&second);
        room.deals = &deals;
    }

    // rows may be at most 8, the length of goods. Row i gets a target of 100 * (i + 1), is
    // temporary when i is even and is bought locally when i is 3; so row 3 is onions with a target
    // of 400, not temporary but bought.
    template <class Post>
    Post* servingPost(int rows)
    {
        auto* post = room.hw.spawn(new Post());
        post->m_pServedTransport = room.hw.spawn(new ent::chumak_wagon());
        post->m_pServedDeal = &second;
        post->m_flWaitStart = 123.5f;
        const resource::type goods[] = {resource::WOOD,   resource::THATCH,   resource::SALT, resource::ONIONS,
                                        resource::APPLES, resource::FIREWOOD, resource::IRON, resource::NAIL};
        for (int i = 0; i < rows; ++i)
            post->m_aExportList.push(resource{goods[i], 100.0f * float(i + 1), i % 2 == 0, i == 3});
        // The eight node slots are filled however many rows there are, since the record keeps a
        // fixed 32 bytes for them.
        for (int i = 0; i < building_trading_post::MAX_EXPORTS; ++i)
            post->m_aExportNodes[i] = room.hw.addNode(vec3(10.0f * float(i), 0, 50));
        return post;
    }
};

// Where the post's own record begins: count, rows and nodes end it.
size_t postTailStart(const std::vector<char>& bytes, int rows, size_t after = 0)
{
    // Counted from the back: 8 nodes of 4 bytes are 32, a row is 12, the row count is 4, and the
    // served transport, wait start and deal take 12. With 4 rows the tail starts 32 + 48 + 4 + 12
    // = 96 bytes before the end. after skips what a derived kind saves behind it.
    return bytes.size() - after - 32 - 12 * size_t(rows) - 4 - 12;
}

std::vector<char> patched(std::vector<char> bytes, size_t at, const void* value)
{
    // The bytes came in by value, so the caller's record stays as it was. Exactly 4 bytes are
    // copied: value must point to something of that size, and at + 4 must not pass the end.
    std::memcpy(bytes.data() + at, value, 4);
    return bytes;
}

// Searches the table instead of naming a good, so the test survives changes to what is traded. It
// gives -1 if all types from 1 up are traded.
int32_t untradeableType()
{
    for (int32_t t = 1; t < resource::COUNT; ++t)
        if (!gaTradeableResources.contains(t)) return t;
    return -1;
}

} // namespace

TEST(TradingRecords, APostComesBackByteForByte)
{
    for (const char* kind : {"building_trading_post", "building_trading_dock", "building_dock", "building_river_dock"})
        EXPECT_NE(findEntityCreator(kind), nullptr) << kind;
    tradeRecords r;
    auto* post = r.servingPost<building_trading_post>(4);
    const std::vector<char> bytes = r.room.save(*post);
    // The copy is loaded into the world that still holds the original, so their pointers can be
    // compared directly.
    auto* back = r.room.load<building_trading_post>(bytes);
    EXPECT_EQ(back->m_pServedTransport, post->m_pServedTransport);
    EXPECT_EQ(back->m_pServedDeal, &r.second);
    EXPECT_FLOAT_EQ(back->m_flWaitStart, 123.5f);
    ASSERT_EQ(back->m_aExportList.size(), 4);
    EXPECT_EQ(back->m_aExportList[3].m_eType, resource::ONIONS);
    EXPECT_TRUE(back->m_aExportList[3].m_bIncoming);
    EXPECT_TRUE(back->m_aExportList[2].m_bReserved);
    EXPECT_EQ(back->m_aExportNodes[7], post->m_aExportNodes[7]);
    // Saving again covers the fields that are not compared one by one.
    EXPECT_EQ(r.room.save(*back), bytes);

    // Each row: type, target, the two flags, two zero bytes.
    const size_t rowsAt = postTailStart(bytes, 4) + 16;
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(bytes[rowsAt + 12 * row + 10], 0);
        EXPECT_EQ(bytes[rowsAt + 12 * row + 11], 0);
    }
}

TEST(TradingRecords, ADockKeepsItsWaterNodeAndPierEnds)
{
    tradeRecords r;
    auto* dock = r.servingPost<building_trading_dock>(2);
    dock->m_pWaterNode = r.room.hw.addNode(vec3(60, 0, 0));
    dock->m_vPierWallStart = vec3(1, 0, 100);
    dock->m_vPierWallEnd = vec3(1, 0, -100);
    const std::vector<char> bytes = r.room.save(*dock);
    auto* back = r.room.load<building_trading_dock>(bytes);
    EXPECT_EQ(back->m_pWaterNode, dock->m_pWaterNode);
    EXPECT_FLOAT_EQ(back->m_vPierWallEnd.z, -100.0f);
    EXPECT_FLOAT_EQ(back->m_flStorageCapacity, 15000.0f);
    EXPECT_EQ(r.room.save(*back), bytes);

    // The last 4 bytes are the final coordinate of a pier end; a value that is not finite is
    // refused rather than repaired.
    for (float wrong : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
        EXPECT_ANY_THROW(r.room.load<building_trading_dock>(patched(bytes, bytes.size() - 4, &wrong)));
    // The 28 bytes are the water node's 4 plus two pier ends of 12 each. Each length from the
    // start of the post's part up to one byte short has to throw.
    for (size_t cut = postTailStart(bytes, 2, 28); cut < bytes.size(); ++cut)
        EXPECT_ANY_THROW(
            r.room.load<building_trading_dock>(std::vector<char>(bytes.begin(), bytes.begin() + long(cut))));

    // The plain docks save nothing beyond the building.
    for (ent::building* pier : {static_cast<ent::building*>(new ent::building_dock()),
                                static_cast<ent::building*>(new ent::building_river_dock())}) {
        r.room.hw.spawn(pier);
        const std::vector<char> plain = r.room.save(*pier);
        ent::building* again = pier->isType(str("building_dock"))
                                   ? static_cast<ent::building*>(r.room.load<ent::building_dock>(plain))
                                   : r.room.load<ent::building_river_dock>(plain);
        EXPECT_EQ(r.room.save(*again), plain);
    }
}

TEST(TradingRecords, AnUntrustedPostRecordIsRepairedOrRefused)
{
    tradeRecords r;
    auto* post = r.servingPost<building_trading_post>(8);
    const std::vector<char> bytes = r.room.save(*post);
    const size_t tail = postTailStart(bytes, 8);
    const size_t countAt = tail + 12;
    const size_t rowsAt = countAt + 4;

    // Nine rows: the first eight are kept.
    std::vector<char> nine = bytes;
    const int32_t nineRows = 9;
    std::memcpy(nine.data() + countAt, &nineRows, 4);
    // A copy of the first row goes in behind the eight rows, 8 * 12 = 96 bytes on. The nodes move
    // back by 12, so the record really holds the nine rows it claims.
    nine.insert(nine.begin() + long(rowsAt + 96), bytes.begin() + long(rowsAt), bytes.begin() + long(rowsAt + 12));
    building_trading_post* loaded = nullptr;
    std::string log = capturedLogOf([&] { loaded = r.room.load<building_trading_post>(nine); });
    EXPECT_NE(log.find("WARNING"), std::string::npos);
    EXPECT_EQ(loaded->m_aExportList.size(), 8);
    // The ninth row is dropped, but its bytes still have to be read; otherwise the nodes would be
    // taken from 12 bytes too early and this comparison would fail.
    EXPECT_EQ(r.room.save(*loaded), bytes);

    const int32_t tooMany = 1000;
    // Unlike nine rows that are really there, a count of 1000 or -1 makes the load throw.
    EXPECT_ANY_THROW(r.room.load<building_trading_post>(patched(bytes, countAt, &tooMany)));
    const int32_t negative = -1;
    EXPECT_ANY_THROW(r.room.load<building_trading_post>(patched(bytes, countAt, &negative)));

    // A row of a good that is not traded is dropped.
    for (int32_t wrongType : {untradeableType(), int32_t(resource::COUNT), int32_t(-7)}) {
        // The three cases are a good that exists but is not traded, the first number past the
        // types, and a negative one. The first row is hit each time, so thatch moves up to the
        // front.
        log = capturedLogOf([&] { loaded = r.room.load<building_trading_post>(patched(bytes, rowsAt, &wrongType)); });
        EXPECT_NE(log.find("WARNING"), std::string::npos);
        ASSERT_EQ(loaded->m_aExportList.size(), 7);
        EXPECT_EQ(loaded->m_aExportList[0].m_eType, resource::THATCH);
    }

    // The served trader must be a wagon or boat, with its deal.
    r.room.hw.spawn(new ent::citizen());
    r.room.number();
    // The citizen was spawned last, so its place is the list's size less one: a valid entity
    // index, but neither a wagon nor a boat.
    const int32_t personIndex = r.room.hw.world().m_aEnts.size() - 1;
    log = capturedLogOf([&] { loaded = r.room.load<building_trading_post>(patched(bytes, tail, &personIndex)); });
    EXPECT_EQ(loaded->m_pServedTransport, nullptr);
    EXPECT_EQ(loaded->m_pServedDeal, nullptr) << "released whole";
    // Only places 0 and 1 exist. The wagon in this record is a valid one, yet it is released as
    // well and the wait is reset, because a trader is not kept without its deal.
    const int32_t noDeal = 5;
    loaded = r.room.load<building_trading_post>(patched(bytes, tail + 8, &noDeal));
    EXPECT_EQ(loaded->m_pServedTransport, nullptr);
    EXPECT_EQ(loaded->m_flWaitStart, -1.0f);

    for (size_t cut = tail; cut < bytes.size(); ++cut)
        EXPECT_ANY_THROW(
            r.room.load<building_trading_post>(std::vector<char>(bytes.begin(), bytes.begin() + long(cut))));
}

// A boatyard takes the orders of its own water and a river trader reaches
// only its own: each pier names the water where its boats lie, the plain
// dock's boat node found again after a load.
TEST(TradingRecords, DocksNameTheWaterOfTheirBoatsAlsoAfterALoad)
{
    townRecordRoom room;
    auto* plain = placeKind<ent::building_dock>(room.hw, "building_dock", vec3(0, 0, 0));
    auto* river = placeKind<ent::building_river_dock>(room.hw, "building_river_dock", vec3(1000, 0, 0));
    auto* trading = placeKind<building_trading_dock>(room.hw, "building_trading_dock", vec3(2000, 0, 0));
    ASSERT_NE(plain->m_pBoatNode, nullptr);
    ASSERT_EQ(river->m_aVehicleNodes.size(), 1);
    ASSERT_NE(trading->m_pWaterNode, nullptr);
    // Each kind keeps its water node in a different member, and the three island numbers differ,
    // so a pier that answered with another's water would be noticed.
    struct {
        ent::building* pier;
        NavNode* water;
        int island;
    } cases[] = {
        {plain, plain->m_pBoatNode, 5}, {river, river->m_aVehicleNodes[0], 6}, {trading, trading->m_pWaterNode, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pier->className());
        c.water->iIsland = -1;
        EXPECT_EQ(c.pier->getBoatIslandId(), -1) << "no water known yet";
        c.water->iIsland = c.island;
        EXPECT_EQ(c.pier->getBoatIslandId(), c.island);
    }

    // Loaded as the loader sets a building up: transforms, then postLoad.
    const auto reloaded = [&room](auto* pier) {
        // The class to load is worked out from the pointer passed in, so one lambda serves the
        // three kinds.
        auto* back = room.load<std::remove_pointer_t<decltype(pier)>>(room.save(*pier));
        back->updateTransforms();
        // The plain dock does not save its boat node, so it has to be found again here. The
        // transforms come first so that the pier stands in its place by then.
        back->postLoad();
        return back;
    };
    ent::building_dock* plainBack = reloaded(plain);
    // It must be the very same node and not a new one beside it. The island numbers set in the
    // loop are still on the nodes, so the loaded piers give 5, 6 and 7 again.
    EXPECT_EQ(plainBack->m_pBoatNode, plain->m_pBoatNode);
    EXPECT_EQ(plainBack->getBoatIslandId(), 5);
    EXPECT_EQ(reloaded(river)->getBoatIslandId(), 6);
    EXPECT_EQ(reloaded(trading)->getBoatIslandId(), 7);
}
