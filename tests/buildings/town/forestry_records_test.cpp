/*
 * Saves forestries, felling sites and seedlings, reads them back and compares the bytes, then does
 * the same with old versions, stray tree numbers, references of the wrong kind and damaged
 * records. The tests start from forestryRecords, whose objects refer to each other. References are
 * resolved through the world's entity and node lists, so these must be in the same order at saving
 * and at loading. Tree numbers are different: load keeps them as they are, and postLoad checks
 * them against the tree list.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

#include "buildings/town/building_forestry.h"
#include "buildings/town/building_tree_harvest.h"
#include "buildings/town/building_tree_plant.h"
#include "ent/citizen.h"
#include "tests/buildings/town/town_kind_world.h"
#include "tests/support/captured_log.h"
#include "tests/support/town_record_fixture.h"

namespace {

using ent::building;
using ent::building_forestry;
using ent::building_tree_harvest;
using ent::building_tree_plant;

// A forestry with two waiting workers and a second log in the forest, the
// log's first site mid-fall, and a reserved seedling of a planting area.
struct forestryRecords {
    // The pointers below refer to entities placed in this room's world. This struct never deletes
    // them, and they are of no use without the room.
    townRecordRoom room;
    building_forestry* forestry = nullptr;
    building_tree_harvest* site = nullptr;
    building_tree_harvest* second = nullptr;
    building_tree_plant* seedling = nullptr;
    ent::citizen* feller = nullptr;
    ent::citizen* partner = nullptr;

    forestryRecords()
    {
        uiMapView& w = room.hw.world();
        // The first tree added gets number 0 and the one beside the bench number 1. The indices
        // set further down rely on this order.
        w.addTreeInstance(vec3(300, 0, 200), 7, 100000.0f, 1.0f, false, false, true, nullptr, 1);
        forestry = placeKind<building_forestry>(room.hw, "building_forestry", vec3(0, 0, 0));
        feller = room.hw.spawn(new ent::citizen());
        partner = room.hw.spawn(new ent::citizen());
        site = placeKind<building_tree_harvest>(room.hw, "building_tree_harvest", vec3(300, 0, 200));
        second = placeKind<building_tree_harvest>(room.hw, "building_tree_harvest", vec3(310, 0, 210));
        site->m_iTreeIndex = second->m_iTreeIndex = 0;
        site->m_pLinkedLogSite = second;
        site->m_pFeller = feller;
        site->m_pPartner = partner;
        site->m_flChopProgress = 1.0f;
        // Neither 0 nor 1, so a value lost or reset on loading cannot pass for the saved one.
        site->m_flFallProgress = 0.37f;
        second->m_bOrphaned = true;
        // The order matters: a test expects the partner at place 1 after loading.
        forestry->m_aIdleWorkers.push(feller);
        forestry->m_aIdleWorkers.push(partner);
        forestry->m_pFellingSite = site;
        forestry->m_pLogSite = second;
        auto* owner = placeKind<building>(room.hw, "building_bench", vec3(-200, 0, 0));
        w.addTreeInstance(vec3(-150, 0, 0), 8, 10.0f, 1.0f, false, true, true, nullptr, 1);
        seedling = placeKind<building_tree_plant>(room.hw, "building_tree_plant", vec3(-150, 0, 0));
        seedling->m_iTreeIndex = 1;
        seedling->m_bPlantingReserved = true;
        seedling->m_pOwner = owner;
        // Whatever is still queued enters the entity list here, the list in which references are
        // looked up.
        w.mergeNewEntities();
    }

    // The record of one kind, read back into a fresh object, saved again.
    template <class T>
    void expectSameAgain(T& original)
    {
        // Comparing whole records covers each field that save writes, without naming it. A field
        // that load drops shows up in the second record unless it held its default value.
        const std::vector<char> first = room.save(original);
        T* loaded = room.load<T>(first);
        EXPECT_EQ(room.save(*loaded), first) << original.className();
    }
};

TEST(ForestryRecords, EachKindComesBackByteForByte)
{
    forestryRecords r;
    r.expectSameAgain(*r.forestry);
    r.expectSameAgain(*r.site);
    r.expectSameAgain(*r.second);
    r.expectSameAgain(*r.seedling);

    // Loading resolves against the same world, so the references must be the very same pointers as
    // in the saved objects. This also catches a reference that would be written and read wrongly
    // in the same way.
    auto* forestry = r.room.load<building_forestry>(r.room.save(*r.forestry));
    ASSERT_EQ(forestry->m_aIdleWorkers.size(), 2);
    EXPECT_EQ(forestry->m_aIdleWorkers[1], r.partner);
    EXPECT_EQ(forestry->m_pLogSite, r.second);
    EXPECT_EQ(forestry->m_pLogsNode, r.forestry->m_pLogsNode);
    auto* site = r.room.load<building_tree_harvest>(r.room.save(*r.site));
    EXPECT_EQ(site->m_pLinkedLogSite, r.second);
    EXPECT_EQ(site->m_pFeller, r.feller);
    EXPECT_FLOAT_EQ(site->m_flFallProgress, 0.37f);
    EXPECT_EQ(site->m_pFarNode, r.site->m_pFarNode);
    auto* seedling = r.room.load<building_tree_plant>(r.room.save(*r.seedling));
    EXPECT_TRUE(seedling->m_bPlantingReserved);
    EXPECT_EQ(seedling->m_iTreeIndex, 1);
    EXPECT_EQ(r.room.hw.world().m_aTrees.size(), 2) << "loading makes no second tree";
}

std::vector<char> recordAt(townRecordRoom& room, building& b, int32_t version)
{
    room.number();
    const std::filesystem::path path = room.nextPath();
    {
        archive out(utf8ToWide(str(path.string().c_str())), FILE_WRITE);
        // Set before save, so that the whole record is written as that version.
        out.m_iVersion = version;
        b.save(out);
        // Closed before the bytes are read back, so that nothing is left in the archive's buffer.
        out.close();
    }
    return townRecordRoom::bytesOf(path);
}

template <class T>
std::unique_ptr<T> readAt(townRecordRoom& room, const std::vector<char>& bytes, int32_t version)
{
    const std::filesystem::path path = room.nextPath();
    // The stream is a temporary that dies at the end of this statement, so the file is complete
    // and closed before the archive opens it.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The caller owns the object, which is not added to the world here.
    auto loaded = std::make_unique<T>();
    archive in(utf8ToWide(str(path.string().c_str())), FILE_READ_LOOSE);
    // Version and lists have to be in place before load. References become usable pointers only
    // with resolveRefs, after the whole record has been read.
    in.m_iVersion = version;
    in.setEntList(&room.hw.world().m_aEnts);
    in.m_nodeRefs.setList(&room.hw.world().m_aNodes);
    loaded->load(in);
    in.resolveRefs();
    return loaded;
}

TEST(ForestryRecords, OldSavesKnowNoOrphanedLogs)
{
    forestryRecords r;
    // The saved site is orphaned. Version 303 loses that and reads it as false; 304 is the first
    // of the two to keep it.
    for (int32_t version : {303, 304}) {
        std::unique_ptr<building_tree_harvest> loaded =
            readAt<building_tree_harvest>(r.room, recordAt(r.room, *r.second, version), version);
        EXPECT_EQ(loaded->m_bOrphaned, version > 303) << version;
    }
}

TEST(ForestryRecords, ATreeOutsideTheListLoadsAsNoneAndTheSiteGoes)
{
    forestryRecords r;
    // The world has two trees, so 500 lies beyond the list and -7 before it.
    r.site->m_iTreeIndex = 500;
    r.seedling->m_iTreeIndex = -7;
    building_tree_harvest* site = nullptr;
    const std::string log = capturedLogOf([&] {
        site = r.room.load<building_tree_harvest>(r.room.save(*r.site));
        // The number is checked here, with a warning, and not while the record is read.
        site->postLoad();
    });
    EXPECT_NE(log.find("WARNING"), std::string::npos);
    EXPECT_EQ(site->m_iTreeIndex, -1);
    // Without a tree, an active site starts to fade out on its next update.
    site->m_eState = building::ACTIVE;
    site->update();
    EXPECT_EQ(site->m_eState, building::FADE_OUT);
    building_tree_plant* seedling = nullptr;
    const std::string seedlingLog = capturedLogOf([&] {
        seedling = r.room.load<building_tree_plant>(r.room.save(*r.seedling));
        seedling->postLoad();
    });
    EXPECT_NE(seedlingLog.find("WARNING"), std::string::npos);
    EXPECT_EQ(seedling->m_iTreeIndex, -1);
}

// A saved game reads its sites before its trees: a felling site and a
// seedling name trees beyond the list as it stands while they are read, and
// keep them once the trees are back.
TEST(ForestryRecords, SitesKeepTreesThatComeBackAfterThem)
{
    forestryRecords r;
    uiMapView& w = r.room.hw.world();
    // With two trees in the list, the site names number 2 and the seedling number 3, neither of
    // which exists yet.
    const int beyond = w.m_aTrees.size();
    r.site->m_iTreeIndex = beyond;
    r.seedling->m_iTreeIndex = beyond + 1;
    const std::vector<char> siteBytes = r.room.save(*r.site);
    const std::vector<char> seedlingBytes = r.room.save(*r.seedling);
    auto* site = r.room.load<building_tree_harvest>(siteBytes);
    auto* seedling = r.room.load<building_tree_plant>(seedlingBytes);
    // The trees come after both loads and before postLoad. Added after it, the numbers would still
    // be out of range when checked and would become -1.
    w.addTreeInstance(vec3(500, 0, 200), 7, 100000.0f, 1.0f, false, false, true, nullptr, 1);
    w.addTreeInstance(vec3(-300, 0, 0), 8, 10.0f, 1.0f, false, true, true, nullptr, 1);
    site->postLoad();
    seedling->postLoad();
    EXPECT_EQ(site->m_iTreeIndex, beyond);
    EXPECT_EQ(seedling->m_iTreeIndex, beyond + 1);
    EXPECT_EQ(r.room.save(*site), siteBytes);
    EXPECT_EQ(r.room.save(*seedling), seedlingBytes);
}

TEST(ForestryRecords, ReferencesOfTheWrongKindResolveToNothing)
{
    forestryRecords r;
    const std::vector<char> bytes = r.room.save(*r.forestry);
    // The log site's place in the list now holds a worker, and the waiting
    // workers' places buildings.
    chunk_array<ent::base*>& ents = r.room.hw.world().m_aEnts;
    // Both places are looked up before the swap, because the bytes already saved refer to these
    // positions.
    const int siteAt = ents.indexOf(r.second), fellerAt = ents.indexOf(r.feller);
    std::swap(ents[siteAt], ents[fellerAt]);
    building_forestry* loaded = nullptr;
    capturedLogOf([&] { loaded = r.room.load<building_forestry>(bytes); });
    // Looks the places up again, as the two have changed them, and so restores the list before the
    // loaded forestry is updated.
    std::swap(ents[ents.indexOf(r.second)], ents[ents.indexOf(r.feller)]);
    EXPECT_EQ(loaded->m_pLogSite, nullptr);
    loaded->update();
    // A waiting worker that resolved to nothing must be gone from the list after an update.
    EXPECT_FALSE(loaded->m_aIdleWorkers.contains(nullptr));
}

TEST(ForestryRecords, AWaitingCountBeyondTheRecordIsRefused)
{
    forestryRecords r;
    // With no one waiting, the list is saved as its count alone, which makes the count the last
    // four bytes of the record.
    r.forestry->m_aIdleWorkers.clear();
    const std::vector<char> saved = r.room.save(*r.forestry);
    // Three workers with no bytes for them, more than a forestry ever has
    // with room for all, and a negative count.
    const struct {
        int32_t count;
        size_t room;
    } cases[] = {{3, 0}, {65, 65 * 4}, {-1, 0}};
    for (const auto& c : cases) {
        std::vector<char> bytes = saved;
        std::memcpy(bytes.data() + bytes.size() - 4, &c.count, 4);
        // 65 references of 4 bytes each need 260 bytes. With that room supplied, the count can
        // only be refused for being too high, not because the record ends early.
        bytes.insert(bytes.end(), c.room, '\0');
        EXPECT_ANY_THROW(capturedLogOf([&] { r.room.load<building_forestry>(bytes); })) << c.count;
    }
}

// Every cut of the kinds' own fields, and a spread of cuts through the
// framework's record, stops the read with an error.
TEST(ForestryRecords, CutRecordsAreRefusedCleanly)
{
    forestryRecords r;
    building plain;
    // A plain building has only the framework's fields, so its record tells where a kind's own
    // fields begin.
    const size_t frameworkSize = r.room.save(plain).size();
    const struct {
        building* original;
        std::function<building*()> fresh;
    } kinds[] = {
        {r.forestry, [] { return new building_forestry(); }},
        {r.site, [] { return new building_tree_harvest(); }},
        {r.seedling, [] { return new building_tree_plant(); }},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.original->className());
        const std::vector<char> whole = r.room.save(*k.original);
        ASSERT_GT(whole.size(), frameworkSize);
        for (size_t cut = 0; cut < whole.size(); ++cut) {
            // From 8 bytes before the kind's own fields every cut is tried, before that only
            // multiples of 61. With a framework of 200 bytes that means 0, 61, 122, 183 and then
            // each from 192 on. Adding 8 on the left avoids an unsigned subtraction that could
            // wrap.
            if (cut + 8 < frameworkSize && cut % 61 != 0) continue;
            // A new object for each cut, so that nothing half read is carried into the next
            // attempt.
            std::unique_ptr<building> into(k.fresh());
            EXPECT_TRUE(r.room.cutRecordIsRefused(whole, cut, *into)) << "cut at " << cut;
        }
    }
}

} // namespace
