/*
 * Pins down the byte format of the world map's save block by writing blocks through an archive to
 * temporary files and reading them back. Most tests start from one small hand-filled block, save
 * it at a chosen version, and compare either the raw bytes or the block that reading gives. Deals
 * have to be numbered before a save, because a caravan's link to its deal goes to disk as an index
 * and becomes a pointer again only when references are resolved after the read. Other tests damage
 * or shorten the data to see which input is refused and which is corrected, and the last one hands
 * a loaded block to the map itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "core/archive.h"
#include "core/random.h"
#include "core/utf.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/hud_rig.h"
#include "tests/support/temp_path.h"
#include "trade/ui_world_map.h"
#include "trade/world_map_block.h"

namespace {

using res = ent::resource;
using bytes = std::vector<char>;

// Little-endian fields, as the block's bytes are spelled out below.
struct byteWriter {
    bytes out;
    void i(int32_t v)
    {
        char b[4];
        // Copies the value in the host's own byte order, so the expected bytes are little-endian
        // only on a little-endian machine.
        std::memcpy(b, &v, 4);
        out.insert(out.end(), b, b + 4);
    }
    void f(float v)
    {
        char b[4];
        std::memcpy(b, &v, 4);
        out.insert(out.end(), b, b + 4);
    }
    // A flag takes one byte, unlike the four of a number, and nothing pads it; the offsets worked
    // out by hand further down count on that.
    void b(bool v) { out.push_back(v ? 1 : 0); }
};

bytes written(const worldMapBlock& block, int32_t version = SAVE_VERSION)
{
    // The archive lives in its own scope and is closed before the file is read, so nothing is
    // still waiting in a buffer when the bytes are compared.
    const std::string path = processTempFile("world_map_block", "out.block");
    {
        archive out(utf8ToWide(str(path.c_str())), FILE_WRITE);
        // Set before the block is written, since the number of town records in the output depends
        // on the version.
        out.m_iVersion = version;
        writeWorldMapBlock(out, block);
        out.close();
    }
    return fileBytesOf(path);
}

// Reads the bytes as a file of the version; the references resolve against
// the block's deals and the given entities once the block is read.
bool readBack(const bytes& data, worldMapBlock& block, str& error, int32_t version = SAVE_VERSION,
              const chunk_array<ent::base*>* ents = nullptr)
{
    const std::string path = processTempFile("world_map_block", "in.block");
    writeFileBytes(path, data);
    archive in(utf8ToWide(str(path.c_str())), FILE_READ_LOOSE);
    in.m_iVersion = version;
    // With no entities given, references resolve against an empty list, which suits blocks whose
    // trips carry no entity.
    chunk_array<ent::base*> none;
    in.setEntList(ents ? ents : &none);
    // Reading and resolving share one try, so an int thrown by either counts as a refusal. An
    // exception of another type would pass through and fail the test.
    try {
        readWorldMapBlock(in, block, error);
        in.resolveRefs();
    } catch (int) {
        return false;
    }
    return true;
}

res item(res::type type, float amount)
{
    res r;
    r.m_eType = type;
    r.m_flAmount = amount;
    return r;
}

// One deal of two cows and a bull, one messenger half-way, one caravan of
// the deal and one town record with one good on each list.
struct smallBlock {
    deal cows;
    worldMapBlock block;
    smallBlock()
    {
        cows.m_iTown = 2;
        cows.m_iResource = res::COW;
        cows.m_bImport = true;
        cows.m_bKeep = false;
        cows.m_iAmount = 2;
        cows.m_iTrips = 1;
        cows.m_iTripsToSend = 0;
        cows.m_flPrice = 40.0f;
        cows.m_flDispatchTimer = 0.5f;
        cows.m_aItems.push(item(res::COW, 2));
        cows.m_aItems.push(item(res::BULL, 1));
        // The deal is a member of this struct and not a heap object, so the block must not own it.
        block.m_bOwnsDeals = false;
        // Points into this very object: a copied smallBlock would still refer to the original's
        // deal, so each test builds its own.
        block.m_aDeals.push(&cows);
        // Gives the deal index 0, which is what the caravan below writes as its reference. It has
        // to follow the push, as only deals already in the list are numbered.
        numberDealsForSave(block.m_aDeals);
        block.m_aMessengers.push({2, 0.5f, true, nullptr, nullptr});
        block.m_aCaravans.push({2, 0.25f, false, &cows, nullptr});
        worldMapTownRecord town;
        town.m_flContactTimer = 0.75f;
        town.m_iContactState = 2;
        town.m_aDemands.push(item(res::FLOUR, 100));
        town.m_aOffers.push(item(res::IRON, 200));
        town.m_aYearlyDemands.push(item(res::FLOUR, 4000));
        town.m_aYearlyOffers.push(item(res::IRON, 2000));
        block.m_aTowns.push(town);
    }
};

// One trip is 17 bytes: route, progress, a direction byte and two references. A null reference is
// written as -1, and the second one is null in both trips of the small block.
void expectTrip(byteWriter& w, int32_t route, float progress, bool outbound, int32_t dealRef)
{
    w.i(route);
    w.f(progress);
    w.b(outbound);
    w.i(dealRef);
    w.i(-1);
}

TEST(WorldMapBlock, GoldenBytes)
{
    worldMapBlock empty;
    EXPECT_EQ(written(empty), bytes(16, 0)) << "no deals, journeys or towns: four zero counts";

    smallBlock s;
    byteWriter w;
    w.i(1);
    // Fields that smallBlock leaves alone appear here with the defaults of a deal, so changing a
    // default changes these expected bytes too.
    w.i(2), w.i(res::COW), w.b(true), w.b(false), w.b(false), w.b(false);
    w.f(20000.0f / 72.0f), w.f(0.5f), w.b(false), w.f(0.0f);
    w.i(2), w.i(1), w.i(0), w.i(0), w.i(0), w.i(0), w.f(40.0f), w.i(0);
    w.i(2);
    for (const auto& [type, amount] : {std::pair{res::COW, 2.0f}, {res::BULL, 1.0f}}) {
        w.i(type), w.f(amount), w.b(false), w.b(false), w.b(false), w.b(false);
    }
    w.i(1);
    expectTrip(w, 2, 0.5f, true, -1);
    w.i(1);
    expectTrip(w, 2, 0.25f, false, 0);
    w.i(1);
    w.f(0.75f), w.i(2);
    // The four lists follow in the order demands, offers, yearly demands, yearly offers. Each is a
    // count and then type and amount, without the four flag bytes that a deal's items carry.
    for (const auto& [type, amount] :
         {std::pair{res::FLOUR, 100.0f}, {res::IRON, 200.0f}, {res::FLOUR, 4000.0f}, {res::IRON, 2000.0f}})
        w.i(1), w.i(type), w.f(amount);
    EXPECT_EQ(written(s.block), w.out);
}

TEST(WorldMapBlock, RoundTripResolvesTheCaravansDeal)
{
    smallBlock s;
    const bytes first = written(s.block);
    worldMapBlock back;
    str error;
    ASSERT_TRUE(readBack(first, back, error)) << error.c_str();
    ASSERT_EQ(back.m_aDeals.size(), 1);
    ASSERT_EQ(back.m_aCaravans.size(), 1);
    // The pointer must lead to the newly loaded deal, not to the one in s that was saved.
    EXPECT_EQ(back.m_aCaravans[0].m_pDeal, back.m_aDeals[0]);
    EXPECT_EQ(back.m_aMessengers[0].m_pDeal, nullptr);
    EXPECT_EQ(back.m_aDeals[0]->m_aItems.size(), 2);
    // Caravans are written by their deal's save index, so the loaded list is numbered again before
    // it is saved.
    numberDealsForSave(back.m_aDeals);
    EXPECT_EQ(written(back), first) << "saved again, byte for byte";
}

TEST(WorldMapBlock, VersionGates)
{
    // Versions come in pairs around each threshold: the fifth town and the river flag arrive at
    // 340, the sixth town at 440, and lists that stand at 470.
    const struct {
        int32_t version;
        int expectedTowns;
        bool riverKept, listsStand;
    } gates[] = {{329, 4, false, false}, {339, 4, false, false}, {340, 5, true, false}, {439, 5, true, false},
                 {440, 6, true, false},  {469, 6, true, false},  {470, 6, true, true},  {SAVE_VERSION, 6, true, true}};
    for (const auto& g : gates) {
        SCOPED_TRACE(g.version);
        smallBlock s;
        // Set on the deal so that a false after reading can only come from the version gate. The
        // block is then filled to six towns, so every version has enough real records to write.
        s.cows.m_bRiver = true;
        while (s.block.m_aTowns.size() < 6) s.block.m_aTowns.push(s.block.m_aTowns[0]);
        worldMapBlock back;
        str error;
        ASSERT_TRUE(readBack(written(s.block, g.version), back, error, g.version)) << error.c_str();
        EXPECT_EQ(back.m_aDeals[0]->m_bRiver, g.riverKept);
        ASSERT_EQ(back.m_aTowns.size(), g.expectedTowns);
        EXPECT_EQ(back.m_aTowns[0].m_iContactState, 2) << "contacts stand in every version";
        EXPECT_EQ(back.m_aTowns[0].m_bListsStand, g.listsStand);
    }
}

// A world without a map writes an empty block, and a map with fewer towns
// than an older file's fixed count writes blank ones: in every version the
// reader takes exactly the bytes written, so what follows the block reads.
TEST(WorldMapBlock, EmptyAndShortMapsFillTheFixedTownRecords)
{
    const std::string path = processTempFile("world_map_block", "empty.block");
    for (const int32_t version : {329, 339, 340, 439, 440, SAVE_VERSION}) {
        for (const bool hasMap : {false, true}) {
            SCOPED_TRACE(std::to_string(version) + (hasMap ? " with one town" : " without a map"));
            {
                archive out(utf8ToWide(str(path.c_str())), FILE_WRITE);
                out.m_iVersion = version;
                if (hasMap) {
                    smallBlock s;
                    writeWorldMapBlock(out, s.block);
                } else {
                    writeEmptyWorldMapBlock(out);
                }
                // A marker right behind the block. With one town at version 329, three blank
                // records must fill up the four; a reader taking a byte too many or too few would
                // not find this value.
                out.writeInt(int32_t(0x5eed));
                out.close();
            }
            archive in(utf8ToWide(str(path.c_str())), FILE_READ_LOOSE);
            in.m_iVersion = version;
            chunk_array<ent::base*> none;
            in.setEntList(&none);
            worldMapBlock back;
            str error;
            int32_t after = 0;
            // A throw leaves after at 0, so the check below fails and prints the reader's reason.
            try {
                readWorldMapBlock(in, back, error);
                in.readInt(after);
            } catch (int) {
            }
            EXPECT_EQ(after, 0x5eed) << error.c_str();
        }
    }
}

TEST(WorldMapBlock, BadBlocksAreRefusedWithAReason)
{
    // Each case breaks one rule in memory and is then written as it is, so the refusal comes from
    // the reader. Several sit just past a value accepted elsewhere: seven towns against six, route
    // 5 against 4, contact state 3 against 2.
    const struct {
        const char* what;
        void (*damage)(smallBlock&);
    } cases[] = {
        {"seven towns",
         [](smallBlock& s) {
             while (s.block.m_aTowns.size() < 7) s.block.m_aTowns.push(s.block.m_aTowns[0]);
         }},
        {"uneven lists", [](smallBlock& s) { s.block.m_aTowns[0].m_aYearlyOffers.push(item(res::SALT, 1)); }},
        {"our own town's deal", [](smallBlock& s) { s.cows.m_iTown = 0; }},
        {"an unknown good", [](smallBlock& s) { s.cows.m_aItems[1].m_eType = static_cast<res::type>(500); }},
        {"an unknown route", [](smallBlock& s) { s.block.m_aCaravans[0].m_iRoute = 5; }},
        {"an unknown contact", [](smallBlock& s) { s.block.m_aTowns[0].m_iContactState = 3; }},
    };
    for (const auto& c : cases) {
        smallBlock s;
        c.damage(s);
        worldMapBlock back;
        str error;
        EXPECT_FALSE(readBack(written(s.block), back, error)) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
    }
}

TEST(WorldMapBlock, OddValuesAreMadeSafe)
{
    // Odd numbers are corrected rather than refused: progress of 7 becomes 1, while NaN progress
    // and NaN or infinite timers become 0.
    smallBlock s;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    s.block.m_aCaravans[0].m_flProgress = nan;
    s.block.m_aMessengers[0].m_flProgress = 7.0f;
    s.cows.m_flDispatchTimer = std::numeric_limits<float>::infinity();
    s.block.m_aTowns[0].m_flContactTimer = nan;
    worldMapBlock back;
    str error;
    bytes data = written(s.block);
    // The caravan's deal reference: after the deals, the messengers and the
    // caravan's route, progress and direction.
    const size_t dealRecord = 4 + 4 + 1 + 1 + 1 + 1 + 4 + 4 + 1 + 4 + 6 * 4 + 4 + 4 + 4 + 2 * 12;
    // Deal count 4, deal record 85, messenger count 4, one messenger 17, caravan count 4, then 9
    // bytes of the caravan itself: the reference starts at byte 123. A change to the format must
    // be carried into both sums.
    const size_t caravanRef = 4 + dealRecord + 4 + 17 + 4 + 9;
    // The list holds a single deal, so 0 is the only index that resolves.
    const int32_t outOfList = 3;
    std::memcpy(&data[caravanRef], &outOfList, 4);
    ASSERT_TRUE(readBack(data, back, error)) << error.c_str();
    EXPECT_EQ(back.m_aCaravans[0].m_flProgress, 0.0f);
    EXPECT_EQ(back.m_aCaravans[0].m_pDeal, nullptr) << "a deal outside the list is none";
    EXPECT_EQ(back.m_aMessengers[0].m_flProgress, 1.0f);
    EXPECT_EQ(back.m_aDeals[0]->m_flDispatchTimer, 0.0f);
    EXPECT_EQ(back.m_aTowns[0].m_flContactTimer, 0.0f);
}

TEST(WorldMapBlock, EveryCutEndsCleanly)
{
    smallBlock s;
    const bytes whole = written(s.block);
    // Stops one byte short of the whole, so even a block lacking just its last byte has to be
    // refused.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        worldMapBlock back;
        str error;
        EXPECT_FALSE(readBack(bytes(whole.begin(), whole.begin() + static_cast<long>(cut)), back, error)) << cut;
    }
}

// The map takes a read block: deals, journeys, the towns' states and lists.
TEST(WorldMapBlock, TheMapInstallsALoadedBlock)
{
    hudRig rig;
    headlessMapView h;
    uiWorldMap map(vec2(0, 0), vec2(1531, 886), h.world());
    smallBlock s;
    s.block.m_aMessengers.push({4, 0.5f, true, nullptr, nullptr}); // to Barvinkove, whose record is missing
    worldMapBlock back;
    str error;
    ASSERT_TRUE(readBack(written(s.block), back, error)) << error.c_str();
    map.install(back);
    ASSERT_EQ(map.m_aDeals.size(), 1);
    EXPECT_EQ(back.m_aDeals.size(), 0) << "the map owns the deals now";
    EXPECT_EQ(map.m_aCaravans[0].m_pDeal, map.m_aDeals[0]);
    EXPECT_EQ(map.m_aTowns[0].m_iContactState, 2) << "the saved state stands";
    // The block holds a record for town 0 only, so this state is derived from the outbound
    // messenger: route 4 leads to town 5.
    EXPECT_EQ(map.m_aTowns[5].m_iContactState, CONTACT_MESSENGER_SENT);
    EXPECT_EQ(map.m_aTowns[0].m_aOffers[0].m_eType, res::IRON);

    // And writes itself back the same.
    worldMapBlock again;
    map.fillBlock(again);
    numberDealsForSave(again.m_aDeals);
    // One record was loaded, yet the map writes all six of its towns.
    EXPECT_EQ(again.m_aTowns.size(), 6);
    EXPECT_EQ(again.m_aDeals[0]->m_iSaveIndex, 0);
}

} // namespace
