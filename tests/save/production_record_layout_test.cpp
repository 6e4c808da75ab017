/*
 * Checks byte for byte what production buildings write to a saved game. Each test sets up
 * buildings in a headless world, saves only the shared building part of one to a scratch file,
 * saves the whole object the same way, and expects the second result to be the first plus a tail
 * built by hand, which is empty for the workshops. References are saved as indexes, so the frame
 * comes before the tail: writing it is what numbers the entities and nodes. Where a field belongs
 * to a later version, the same object is also written at the version just before it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "buildings/entity_creators.h"
#include "buildings/production/building_distillery.h"
#include "buildings/production/building_saltworks.h"
#include "buildings/production/building_tannery.h"
#include "buildings/production/building_thatchery.h"
#include "buildings/production/building_well.h"
#include "buildings/town/building_forestry.h"
#include "buildings/town/building_tree_harvest.h"
#include "buildings/town/building_tree_plant.h"
#include "core/archive.h"
#include "core/utf.h"
#include "ent/citizen.h"
#include "ent/livestock_animal.h"
#include "ent/nav_node.h"
#include "tests/core/temp_folder.h"
#include "tests/support/headless_map_view.h"

namespace {

namespace fs = std::filesystem;

// A record as one save call writes it, in the world's numbering.
std::vector<char> productionRecord(uiMapView& w, const fs::path& path, int32_t version,
                                   const std::function<void(archive&)>& save)
{
    // Numbering is redone on every call and follows the current lists. As long as no entity or
    // node is added or removed between the frame and the whole record, both calls hand out the
    // same indexes and the two results can be compared.
    for (int i = 0; i < w.m_aEnts.size(); ++i) w.m_aEnts[i]->m_iSaveIndex = i;
    for (int i = 0; i < w.m_aNodes.size(); ++i) w.m_aNodes[i]->iSaveIndex = i;
    {
        // The archive has its own block and is closed before the file is opened for reading, so
        // the read below sees the finished record.
        archive ar(utf8ToWide(str(path.string().c_str())), FILE_WRITE);
        ar.m_iVersion = version;
        save(ar);
        ar.close();
    }
    std::ifstream in(path, std::ios::binary);
    // Stream iterators do not convert to char, so the braces pick the vector's range constructor,
    // not a list of two elements. A file that cannot be opened gives an empty vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The fields a kind appends, put together by hand in little-endian order.
struct tailBytes {
    std::vector<char> bytes;
    // A flag takes a single byte with no padding after it, so the numbers that follow can start at
    // any offset.
    void flag(bool v) { bytes.push_back(v ? 1 : 0); }
    void i32(int32_t v) { raw(&v); }
    void f32(float v) { raw(&v); }
    // Copies exactly four bytes from memory, so p must point at a four-byte value, and the result
    // is little-endian only on a machine that stores numbers that way. The integer 7 becomes 7, 0,
    // 0, 0 and -1 becomes four bytes of 255.
    void raw(const void* p)
    {
        const auto* c = static_cast<const char*>(p);
        bytes.insert(bytes.end(), c, c + 4);
    }
};

// Takes the head by value: the caller's frame stays as it was and only the copy grows.
std::vector<char> joined(std::vector<char> head, const std::vector<char>& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

} // namespace

// The well's and the thatchery's records are the building's record and then
// their own fields in the format's order; the well's quality flag is there
// from version 350 on.
TEST(SavedGameLayout, WellAndThatcheryFieldsFollowTheBuildingRecord)
{
    tempFolder folder;
    headlessMapView h;
    uiMapView& w = h.world();
    auto* user = h.spawn(new ent::citizen());
    NavNode* first = h.addNode(vec3(10, 0, 0));
    NavNode* third = h.addNode(vec3(30, 0, 0));
    auto* well = h.spawn(new ent::building_well());
    well->m_bBucketLowering = true;
    well->m_bInUse = true;
    well->m_flSweepAngle = 12.5f;
    well->m_pUser = user;
    well->m_bForProduction = false;
    well->m_bLowQuality = true;
    auto* thatchery = h.spawn(new ent::building_thatchery());
    // The gap in the middle shows that a missing reed point keeps its place in the record as -1
    // and does not move the third one forward.
    thatchery->m_apReedPoints = {first, nullptr, third};
    thatchery->m_aNodes.push(first);
    thatchery->m_aNodes.push(third);

    // The second pass writes the version just before the quality flag. The well's tail is then 12
    // bytes (two flags, a float, a reference, two flags), against 13 with the flag.
    for (int32_t version : {SAVE_VERSION, ent::building_well::VERSION_LOW_QUALITY - 1}) {
        SCOPED_TRACE(version);
        // One scratch file can serve every record because each is read back into memory before the
        // next is written.
        const fs::path scratch = folder / "record.bin";
        // The frame is written first: it numbers the entities and nodes the
        // tails refer to.
        const std::vector<char> frame =
            productionRecord(w, scratch, version, [&](archive& ar) { well->ent::building::save(ar); });
        // The fixture sets four of these five flags; the remaining true one is what the well holds
        // without being told.
        tailBytes wellTail;
        wellTail.flag(true);
        wellTail.flag(true);
        wellTail.f32(12.5f);
        wellTail.i32(user->m_iSaveIndex);
        wellTail.flag(true);
        wellTail.flag(false);
        if (version >= ent::building_well::VERSION_LOW_QUALITY) wellTail.flag(true);
        EXPECT_EQ(productionRecord(w, scratch, version, [&](archive& ar) { well->save(ar); }),
                  joined(frame, wellTail.bytes));

        const std::vector<char> thatcheryFrame =
            productionRecord(w, scratch, version, [&](archive& ar) { thatchery->ent::building::save(ar); });
        tailBytes reedTail;
        // No count comes first: the reed points are a fixed set of three slots, 12 bytes in all.
        reedTail.i32(first->iSaveIndex);
        reedTail.i32(-1);
        reedTail.i32(third->iSaveIndex);
        EXPECT_EQ(productionRecord(w, scratch, version, [&](archive& ar) { thatchery->save(ar); }),
                  joined(thatcheryFrame, reedTail.bytes));
    }
    // The link is cut while both objects still exist, so the world is torn down with no well
    // pointing at a citizen.
    well->m_pUser = nullptr;
}

// The forestry's, the felling site's and the seedling's records are the
// building's record and then their own fields in the format's order. The
// single tree is a placement ghost only and has no record of its own.
TEST(SavedGameLayout, ForestryFellingSiteAndSeedlingFieldsFollowTheBuildingRecord)
{
    tempFolder folder;
    headlessMapView h;
    uiMapView& w = h.world();
    auto* feller = h.spawn(new ent::citizen());
    auto* partner = h.spawn(new ent::citizen());
    NavNode* logs = h.addNode(vec3(10, 0, 0));
    NavNode* far = h.addNode(vec3(-30, 0, 0));
    auto* site = h.spawn(new ent::building_tree_harvest());
    auto* second = h.spawn(new ent::building_tree_harvest());
    site->m_pFeller = feller;
    site->m_pLinkedLogSite = second;
    site->m_pFarNode = far;
    site->m_bOrphaned = true;
    site->m_flChopProgress = 1.0f;
    site->m_flFallProgress = 0.5f;
    site->m_flCutProgress = 0.25f;
    site->m_iTreeIndex = 7;
    site->m_bLogVisible = true;
    auto* forestry = h.spawn(new ent::building_forestry());
    forestry->m_pLogsNode = logs;
    forestry->m_pFellingSite = site;
    forestry->m_aIdleWorkers.push(feller);
    forestry->m_aIdleWorkers.push(partner);
    auto* seedling = h.spawn(new ent::building_tree_plant());
    seedling->m_iTreeIndex = 3;
    seedling->m_bPlantingReserved = true;
    seedling->m_pOwner = forestry;

    const fs::path scratch = folder / "record.bin";
    // Picks between the two ways of saving. Through the building reference, b.save reaches the
    // kind's own save by virtual dispatch, while the qualified call stays with the building's
    // part.
    const auto record = [&](ent::building& b, bool whole) {
        return productionRecord(w, scratch, SAVE_VERSION, [&](archive& ar) {
            if (whole)
                b.save(ar);
            else
                b.ent::building::save(ar);
        });
    };
    // The frames are written first: they number the entities and nodes the
    // tails refer to.
    const std::vector<char> forestryFrame = record(*forestry, false);
    tailBytes forestryTail;
    forestryTail.i32(logs->iSaveIndex);
    forestryTail.i32(site->m_iSaveIndex);
    // A slot the fixture leaves unset; it still takes four bytes.
    forestryTail.i32(-1);
    // Unlike the fixed slots before it, the idle worker list has no set length, so its count
    // precedes the references.
    forestryTail.i32(2);
    forestryTail.i32(feller->m_iSaveIndex);
    forestryTail.i32(partner->m_iSaveIndex);
    EXPECT_EQ(record(*forestry, true), joined(forestryFrame, forestryTail.bytes));

    const std::vector<char> siteFrame = record(*site, false);
    tailBytes siteTail;
    siteTail.i32(feller->m_iSaveIndex);
    siteTail.i32(-1);
    siteTail.i32(second->m_iSaveIndex);
    siteTail.i32(far->iSaveIndex);
    siteTail.flag(true);
    // Three different values, so that two progress fields written in the wrong order would show.
    // All are exact in binary.
    siteTail.f32(1.0f);
    siteTail.f32(0.5f);
    siteTail.f32(0.25f);
    siteTail.i32(7);
    siteTail.flag(true);
    EXPECT_EQ(record(*site, true), joined(siteFrame, siteTail.bytes));

    const std::vector<char> seedlingFrame = record(*seedling, false);
    tailBytes seedlingTail;
    seedlingTail.i32(3);
    seedlingTail.flag(true);
    seedlingTail.i32(forestry->m_iSaveIndex);
    EXPECT_EQ(record(*seedling, true), joined(seedlingFrame, seedlingTail.bytes));
    // The forestry, the site and the seedling refer to one another and to the citizens; these
    // links are undone before the world is torn down.
    forestry->m_aIdleWorkers.clear();
    forestry->m_pFellingSite = nullptr;
    site->m_pFeller = nullptr;
    site->m_pLinkedLogSite = nullptr;
    seedling->m_pOwner = nullptr;
}

// The workshops and the smithy keep everything in the building's record:
// their record is that record alone, limits, requests and the smithy's
// chimney included.
TEST(SavedGameLayout, WorkshopRecordsAreTheBuildingRecordAlone)
{
    tempFolder folder;
    headlessMapView h;
    uiMapView& w = h.world();
    // The kinds are made by name through the creator table, so the test needs none of their
    // headers. All of them share one world, whose entity list grows with each pass.
    for (const char* kind : {"building_weaver", "building_tailor", "building_shoemaker", "building_saddlery",
                             "building_oil_workshop", "building_smithy"}) {
        SCOPED_TRACE(kind);
        const entityCreator create = findEntityCreator(str(kind));
        // An empty creator cannot be called, so a name that is not found ends the whole test here,
        // not just this pass.
        ASSERT_TRUE(create);
        auto* b = h.spawn(dynamic_cast<ent::building*>(create()));
        ASSERT_NE(b, nullptr);
        // A limit and an emitter are set so that the record has something to carry. If a kind
        // wrote either of them again on its own, its record would be longer than the frame.
        b->m_aStockLimits[0].m_flAmount = 3.0f;
        b->m_pEmitter = h.spawn(new ent::citizen());
        const fs::path scratch = folder / "record.bin";
        const std::vector<char> frame =
            productionRecord(w, scratch, SAVE_VERSION, [&](archive& ar) { b->ent::building::save(ar); });
        EXPECT_EQ(productionRecord(w, scratch, SAVE_VERSION, [&](archive& ar) { b->save(ar); }), frame);
        b->m_pEmitter = nullptr;
    }
}

// The saltworks' record is the building's record, then the wheel's two
// flags, the brine, the working animals and those on their way as counted
// reference lists, and the time of the next death.
TEST(SavedGameLayout, SaltworksFieldsFollowTheBuildingRecord)
{
    tempFolder folder;
    headlessMapView h;
    uiMapView& w = h.world();
    auto* first = h.spawn(new ent::horse());
    auto* second = h.spawn(new ent::horse());
    auto* coming = h.spawn(new ent::horse());
    auto* salt = h.spawn(new ent::building_saltworks());
    salt->m_bTurning = true;
    salt->m_flBrine = 0.25f;
    // Lists of different lengths, two and one, make it visible if they were written in the wrong
    // order.
    salt->m_aWorkingAnimals = {first, second};
    salt->m_aAnimalsOnTheWay = {coming};
    salt->m_flNextDeathTime = 321.0f;
    const fs::path scratch = folder / "record.bin";
    const std::vector<char> frame =
        productionRecord(w, scratch, SAVE_VERSION, [&](archive& ar) { salt->ent::building::save(ar); });
    tailBytes tail;
    tail.flag(true);
    // The second wheel flag is not set by the fixture and is expected as false.
    tail.flag(false);
    tail.f32(0.25f);
    // Each list is its count and then its references, so these two take 12 and 8 bytes of a
    // 30-byte tail.
    tail.i32(2);
    tail.i32(first->m_iSaveIndex);
    tail.i32(second->m_iSaveIndex);
    tail.i32(1);
    tail.i32(coming->m_iSaveIndex);
    tail.f32(321.0f);
    EXPECT_EQ(productionRecord(w, scratch, SAVE_VERSION, [&](archive& ar) { salt->save(ar); }),
              joined(frame, tail.bytes));
    // Empties the lists before teardown, so the saltworks no longer refers to the horses by then.
    salt->m_aWorkingAnimals.clear();
    salt->m_aAnimalsOnTheWay.clear();
}

// The tannery's and the distillery's records are the building's record and
// then their own fields in the format's order: the tannery's switches and
// batch products from version 440 on, the distillery's queue after its fuel
// from version 478 on.
TEST(SavedGameLayout, TanneryAndDistilleryBatchesFollowTheBuildingRecord)
{
    tempFolder folder;
    headlessMapView h;
    uiMapView& w = h.world();
    auto* tannery = h.spawn(new ent::building_tannery());
    tannery->m_iMaxBatches = 2;
    tannery->m_iBatchSize = 300;
    tannery->m_bQueueTaskPending = true;
    tannery->m_bTanLeather = false;
    tannery->m_aBatches.push(ent::tanneryBatch{ent::resource::SHEEPSKIN, 0.5f, 300.0f, 0.25f});
    auto* distillery = h.spawn(new ent::building_distillery());
    distillery->m_iFuelType = ent::resource::CHARCOAL;
    distillery->m_iMaxBatches = 3;
    distillery->m_iBatchSize = 200;
    distillery->m_aBatches.push(ent::distilleryBatch{ent::resource::HORILKA, 0.75f, 200.0f, 1});
    const fs::path scratch = folder / "record.bin";

    // At the version before the products the tail is 25 bytes. The current one has 31: two more
    // flags and a product number in the batch.
    for (int32_t version : {SAVE_VERSION, ent::building_tannery::VERSION_PRODUCTS - 1}) {
        SCOPED_TRACE(version);
        const bool products = version >= ent::building_tannery::VERSION_PRODUCTS;
        const std::vector<char> frame =
            productionRecord(w, scratch, version, [&](archive& ar) { tannery->ent::building::save(ar); });
        tailBytes tail;
        tail.i32(2);
        tail.i32(300);
        tail.flag(true);
        if (products) {
            tail.flag(false);
            tail.flag(true);
        }
        tail.i32(1);
        // An older record has no product in a batch, although the batch in memory still holds one.
        if (products) tail.i32(ent::resource::SHEEPSKIN);
        tail.f32(0.5f);
        tail.f32(300.0f);
        tail.f32(0.25f);
        EXPECT_EQ(productionRecord(w, scratch, version, [&](archive& ar) { tannery->save(ar); }),
                  joined(frame, tail.bytes));
    }
    // Before the queue exists in the format, the tail is just the first two numbers, 8 bytes, and
    // the batch in memory is left out. With the queue it is 37 bytes.
    for (int32_t version : {SAVE_VERSION, ent::building_distillery::VERSION_QUEUE - 1}) {
        SCOPED_TRACE(version);
        const std::vector<char> frame =
            productionRecord(w, scratch, version, [&](archive& ar) { distillery->ent::building::save(ar); });
        tailBytes tail;
        // Not set by the fixture; it stands ahead of the fuel in both versions.
        tail.i32(0);
        tail.i32(ent::resource::CHARCOAL);
        if (version >= ent::building_distillery::VERSION_QUEUE) {
            tail.i32(3);
            tail.i32(200);
            tail.flag(false);
            tail.i32(1);
            tail.i32(ent::resource::HORILKA);
            tail.f32(0.75f);
            tail.f32(200.0f);
            tail.i32(1);
        }
        EXPECT_EQ(productionRecord(w, scratch, version, [&](archive& ar) { distillery->save(ar); }),
                  joined(frame, tail.bytes));
    }
}
