/*
 * Saves buildings, reads them back and compares fields, pointers and bytes, then goes on to older
 * versions, damaged files and values out of range. Pointers are saved as list indexes, so
 * savedTown numbers its objects and prepare() hands the same lists to the reading archive. A
 * complete load runs load(), resolveRefs() and postLoad(), and a construction site then needs its
 * parts rebuilt before restoreBuildSteps(). Refusals arrive as a thrown int, and warnings are read
 * from captured output.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "assets/model.h"
#include "buildings/building.h"
#include "buildings/fuel_choice.h"
#include "core/archive.h"
#include "core/log.h"
#include "core/random.h"
#include "core/utf.h"
#include "ent/building_part.h"
#include "ent/citizen.h"
#include "tests/core/temp_folder.h"
#include "tests/support/headless_map_view.h"

namespace {

using ent::building;
using ent::resource;

wstr widePath(const std::filesystem::path& p) { return utf8ToWide(str(p.string().c_str())); }

// The part layout of the test site: a part of three steps, one without a
// model, one of two steps.
void addSiteParts(building& b)
{
    // For -1 the inner loop does not run, so that part has no steps as well as no model. Placing
    // it in the middle shows whether the later part keeps its own steps.
    for (int steps : {3, -1, 2}) {
        auto* part = new buildingPart(steps < 0 ? -1 : 0, -1, 1, vec3(), 0.0f, -1);
        for (int i = 0; i < steps; ++i) part->m_aBuildSteps.push(buildStep{});
        b.m_aParts.push(part);
    }
}

// The world a saved building refers to: citizens, nodes, walls and door
// leaves, each numbered by its list as the saver numbers them.
struct savedTown {
    headlessMapView hw;
    std::vector<ent::citizen*> people;
    std::vector<NavNode*> nodes;
    std::vector<NavWall*> walls;
    // This list owns the leaves, while doors holds plain pointers to the same objects in the same
    // order for the archive.
    std::vector<std::unique_ptr<DoorInstance>> doorLeaves;
    chunk_array<DoorInstance*> doors;

    savedTown()
    {
        for (int i = 0; i < 4; ++i) people.push_back(hw.spawn(new ent::citizen()));
        for (int i = 0; i < 6; ++i) nodes.push_back(hw.addNode(vec3(float(i), 0, 0)));
        for (int i = 0; i < 3; ++i) walls.push_back(hw.addWall(vec3(float(i), 0, 0), vec3(float(i), 0, 5)));
        for (int i = 0; i < 2; ++i) {
            doorLeaves.push_back(std::make_unique<DoorInstance>());
            doorLeaves.back()->m_iIndex = i;
            doors.push(doorLeaves.back().get());
        }
        uiMapView& w = hw.world();
        // Numbering comes last, once everything is in the lists. The saver writes these numbers
        // and the reader uses them as positions, so an object added later would have no valid
        // number.
        for (int i = 0; i < w.m_aEnts.size(); ++i) w.m_aEnts[i]->m_iSaveIndex = i;
        for (int i = 0; i < w.m_aNodes.size(); ++i) w.m_aNodes[i]->iSaveIndex = i;
        for (int i = 0; i < w.m_aWalls.size(); ++i) w.m_aWalls[i]->iSaveIndex = i;
    }
    // Needed on a reading archive before load(). Writing does without it, since the numbers are
    // stored on the objects themselves.
    void prepare(archive& ar)
    {
        ar.setEntList(&hw.world().m_aEnts);
        ar.m_nodeRefs.setList(&hw.world().m_aNodes);
        ar.m_wallRefs.setList(&hw.world().m_aWalls);
        ar.m_doorRefs.setList(&doors);
    }
};

// A construction site with something in every saved field.
void fillSite(building& b, savedTown& t)
{
    b.m_eState = building::CONSTRUCTION;
    b.m_bMirrored = true;
    b.m_iWantedWorkers = 3;
    b.m_bDemolishing = true;
    b.m_bManagerVacant = true;
    b.m_bPaused = true;
    b.m_bEmptying = true;
    b.m_flActivity = 0.5f;
    // 20 seconds ahead is near enough for the loader to leave the timer alone; one it moved would
    // break the byte comparison.
    b.m_flNextAmbientTime = static_cast<float>(t.hw.world().realSeconds()) + 20.0f;
    b.m_aTreesToRemove.push(17);
    b.m_aTreesToRemove.push(4);
    b.m_pManager = t.people[3];
    // Person 1 goes in before person 0, so a list that came back sorted or reversed would be
    // noticed.
    b.m_aWorkers.push(t.people[1]);
    b.m_aWorkers.push(t.people[0]);
    b.m_aLaborers.push(t.people[2]);
    for (int i : {0, 1, 2, 3}) b.m_aNodes.push(t.nodes[i]);
    b.m_aBuildNodes.push(t.nodes[2]);
    b.m_aWalls.push(t.walls[2]);
    b.m_aWalls.push(t.walls[0]);
    fence_section fence;
    fence.m_strModel = "fence_church.tst";
    fence.m_vStart = vec3(1, 2, 3);
    fence.m_vEnd = vec3(4, 5, 6);
    fence.m_bClosingPost = true;
    b.m_aFenceSections.push(fence);
    b.m_aSnapPoints.push(vec3(7, 8, 9));
    b.m_aVehicleNodes.push(t.nodes[5]);
    b.m_aAreaPolygon.push(vec3(-1, 0, -1));
    b.m_aAreaPolygon.push(vec3(1, 0, 1));
    addSiteParts(b);
    // These assignments need the parts from addSiteParts(). They mix a finished step with a node,
    // a half-risen one without, and a step just begun in the last part, beyond the part that has
    // no steps.
    b.m_aParts[0]->m_aBuildSteps[0] = buildStep{1.0f, buildStep::BUILT, nullptr, t.nodes[4]};
    b.m_aParts[0]->m_aBuildSteps[1] = buildStep{0.5f, buildStep::RISING, nullptr, nullptr};
    b.m_aParts[2]->m_aBuildSteps[1] = buildStep{0.0f, buildStep::BUILDING, nullptr, t.nodes[3]};
    // Three steps, none and two.
    b.m_iBuildStepCount = 5;
    b.m_pEmitter = t.people[0];
    b.m_pEntrance = t.nodes[0];
    b.m_pWoodNode = t.nodes[1];
    b.m_pBrickNode = t.nodes[2];
    b.m_pNailNode = t.nodes[3];
    b.m_pVisitorNode = t.nodes[5];
    b.m_pDoorInside = t.nodes[4];
    b.m_pDoor = t.doors[1];
    b.m_pSecondDoor = t.doors[0];
    b.m_aStockLimits.push(resource{resource::BRICK, 40, false, false});
    b.m_aSupplyRequests.push(supply_request{resource::CLAY, 100, 50, 12});
    b.m_bLaborerByCart = true;
    b.m_bByCarter = true;
    b.m_bHireWomen = false;
    b.m_flWorkerWageFactor = 1.25f;
    b.m_iMaxLaborers = 7;
    b.m_abSeasonMonths[0] = false;
    b.m_iOffSeasonWorkers = 1;
    b.m_iInSeasonWorkers = 6;
    b.m_bSeasonalHiring = false;
    b.recordProduction(resource::BRICK, 12, 30);
    b.m_aResources.push(resource{resource::WOOD, 8, false, false});
}

// Returns the exact bytes of a save. The archive is closed before the file is read back, and a
// failed close is reported as a test failure.
std::vector<unsigned char> saveToBytes(building& b, const std::filesystem::path& path)
{
    {
        archive out(widePath(path), FILE_WRITE);
        b.save(out);
        EXPECT_TRUE(out.close());
    }
    return readBytesFrom(path);
}

void writeBytes(const std::filesystem::path& path, const std::vector<unsigned char>& bytes)
{
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before a caller opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

TEST(BuildingSave, BuildingsInEveryStateRoundTripByteForByteThroughAFreshWorld)
{
    tempFolder folder;
    for (int32_t state = 0; state < building::STATE_COUNT; ++state) {
        SCOPED_TRACE(state);
        // Only these bytes outlive the block. The town and building that wrote them are gone, so
        // the load has to find its references in a new world.
        std::vector<unsigned char> first;
        {
            savedTown town;
            building original;
            fillSite(original, town);
            // Replaces the CONSTRUCTION state from fillSite(), while the steps stay filled in for
            // the other states too.
            original.m_eState = state;
            first = saveToBytes(original, folder / "first.save");
        }
        savedTown town;
        building loaded;
        {
            archive in(widePath(folder / "first.save"), FILE_READ);
            town.prepare(in);
            loaded.load(in);
            // load() reads indexes; the pointers checked below are ready only after this and
            // postLoad().
            in.resolveRefs();
            // Reading must end exactly where writing did, which catches a field that only one side
            // handles.
            EXPECT_TRUE(in.atEnd());
        }
        loaded.postLoad();
        // The loader sets the parts up again; a site gets its steps back.
        addSiteParts(loaded);
        // In other states the save has no step records, so there is nothing to put back.
        if (state == building::CONSTRUCTION) {
            loaded.restoreBuildSteps();
            EXPECT_EQ(loaded.m_aParts[2]->m_aBuildSteps[1].m_pBuilderNode, town.nodes[3]);
            EXPECT_EQ(loaded.m_aParts[2]->m_aBuildSteps[1].m_iState, buildStep::BUILDING);
            EXPECT_EQ(loaded.m_aParts[0]->m_aBuildSteps[1].m_flProgress, 0.5f);
            EXPECT_EQ(loaded.m_iBuildStepCount, 5);
        }
        EXPECT_EQ(loaded.m_aWorkers[0], town.people[1]);
        EXPECT_EQ(loaded.m_pManager, town.people[3]);
        EXPECT_EQ(loaded.m_pDoor, town.doors[1]);
        EXPECT_EQ(loaded.m_aWalls[1], town.walls[0]);
        EXPECT_EQ(loaded.m_pBrickNode, town.nodes[2]);
        // The second save must match the first in full, which covers the fields not compared one
        // by one above.
        EXPECT_EQ(saveToBytes(loaded, folder / "second.save"), first);
    }
}

TEST(BuildingSave, FenceRunsFindTheirModelAgainAndAnUnknownOneIsReported)
{
    tempFolder folder;
    savedTown town;
    // Only fence4.tst is known to the world, so the other name cannot be found on load.
    town.hw.world().m_assets.m_aModels.push(new model(0, 0, 0, str(""), str("fence4.tst")));
    building b;
    b.setTypeName();
    for (const char* name : {"fence4.tst", "fence_from_nowhere.tst"}) {
        fence_section fence;
        fence.m_strModel = name;
        b.m_aFenceSections.push(fence);
    }
    saveToBytes(b, folder / "f.save");
    building loaded;
    archive in(widePath(folder / "f.save"), FILE_READ);
    town.prepare(in);
    // The warning reaches standard output only in verbose mode, so the flag is raised around the
    // load and lowered before the checks.
    gbVerbose = true;
    testing::internal::CaptureStdout();
    loaded.load(in);
    const std::string log = testing::internal::GetCapturedStdout();
    gbVerbose = false;
    ASSERT_EQ(loaded.m_aFenceSections.size(), 2);
    // The save keeps the model's name and the index is looked up again on load. A section whose
    // model is unknown stays in the list with index -1.
    EXPECT_EQ(loaded.m_aFenceSections[0].m_iModel, town.hw.world().m_assets.getModelIndex(str("fence4.tst")));
    EXPECT_EQ(loaded.m_aFenceSections[1].m_iModel, -1);
    EXPECT_NE(log.find("WARNING: fence model fence_from_nowhere.tst"), std::string::npos) << log;
    EXPECT_EQ(log.find("fence4.tst"), std::string::npos) << log;
}

TEST(BuildingSave, OutsideConstructionTheStepsAreOneZero)
{
    tempFolder folder;
    savedTown town;
    building site;
    fillSite(site, town);
    const size_t asSite = saveToBytes(site, folder / "a.save").size();
    // Only the state differs between the two saves. The part count becomes 0 but keeps its 4
    // bytes, so the difference is 12 + 60 = 72 bytes.
    site.m_eState = building::ACTIVE;
    // Three part counts of 3, -1 and 2 and five step records go.
    EXPECT_EQ(asSite - saveToBytes(site, folder / "b.save").size(), size_t(3 * 4 + 5 * 12));
}

// A saved building as an older version of the game wrote it: a construction
// site of one part with two steps, one builder node and no builders yet.
void writeLegacySite(archive& ar, int version, const savedTown& t)
{
    // A slot below 0 means no node and is written as -1.
    auto node = [&](int i) { return i < 0 ? -1 : t.nodes[i]->iSaveIndex; };
    ar.writeVec3(vec3(100, 0, 50));
    for (int i = 0; i < 3; ++i) ar.writeInt(0.0f); // angle and fade
    // Each version check in this function guards fields that exist only from that version on. The
    // order of the writes is the file format, so moving one would shift all that follows.
    if (version >= ent::base::VERSION_WEEKLY_TICK) ar.writeInt(-1.0f);
    ar.writeInt(0); // stock
    ar.writeInt(0); // queued work plans
    ar.writeInt(building::CONSTRUCTION);
    if (version >= 440) ar.writeBool(true);
    ar.writeInt(4); // wanted workers
    ar.writeInt(2); // build steps
    for (int i = 0; i < 4; ++i) ar.writeBool(false);
    ar.writeInt(1.0f);
    ar.writeInt(static_cast<float>(gpWorld->realSeconds()));
    // Four empty lists, and -1 for the missing manager.
    for (int i = 0; i < 5; ++i) ar.writeInt(i == 1 ? -1 : 0); // trees, manager (none), workers, laborers, nodes
    ar.writeInt(1);
    ar.writeInt(node(0));                       // the builder node
    for (int i = 0; i < 5; ++i) ar.writeInt(0); // walls, fences, snap points, vehicle nodes, area
    ar.writeInt(1);
    ar.writeInt(2);
    // Two step records, each of state, builder node and progress: one finished at full progress,
    // one untouched. Neither names a builder node.
    for (int state : {2, 0}) {
        ar.writeInt(state);
        ar.writeInt(-1);
        ar.writeInt(state == 2 ? 1.0f : 0.0f);
    }
    ar.writeInt(-1); // emitter
    // entrance, second, wood, clay, thatch, stone, [brick], nail, the rest none
    for (int i : {1, -1, 2, -1, -1, -1}) ar.writeInt(node(i));
    // From 475 the brick node sits between stone and nail. In older files the nail node comes
    // directly after stone, and a reader that ignored this would take it for the brick node.
    if (version >= 475) ar.writeInt(node(3));
    ar.writeInt(node(4));
    for (int i = 0; i < 8 + 2; ++i) ar.writeInt(-1);
    ar.writeInt(0);
    ar.writeInt(0);
    for (int i = 0; i < 5; ++i) ar.writeBool(false);
    if (version >= 350) ar.writeBool(true);
    for (int i = 0; i < 4; ++i) ar.writeBool(true);
    ar.writeInt(1.0f);
    ar.writeInt(1.0f);
    ar.writeInt(20);
    if (version >= 320) {
        // Months 3 to 8 are in season, so month 0 must load as false and month 5 as true.
        for (int m = 0; m < 12; ++m) ar.writeBool(m >= 3 && m <= 8);
        // The off-season number comes first, then the in-season one.
        ar.writeInt(1);
        ar.writeInt(6);
    }
    if (version >= 473) ar.writeBool(false);
    ar.writeInt(0);
    ar.writeInt(0);
}

TEST(BuildingSave, OlderSavesLoadWithTheDefaultsAndRepairsOfTheirTime)
{
    tempFolder folder;
    // The versions stand in pairs on both sides of each change: 319 and 320, 349 and 350, 439 and
    // 440, 472 and 473, 474 and 475.
    for (int version : {319, 320, 349, 350, 439, 440, 472, 473, 474, 475, SAVE_VERSION}) {
        SCOPED_TRACE(version);
        savedTown town;
        {
            archive out(widePath(folder / "old.save"), FILE_WRITE);
            out.m_iVersion = version;
            writeLegacySite(out, version, town);
            ASSERT_TRUE(out.close());
        }
        building b;
        {
            archive in(widePath(folder / "old.save"), FILE_READ);
            // Set by hand on the reader as it was on the writer, and before load(), which chooses
            // the fields to read by it.
            in.m_iVersion = version;
            town.prepare(in);
            b.load(in);
            in.resolveRefs();
            // A version check that differed between writer and loader would leave bytes over or
            // run out of them.
            EXPECT_TRUE(in.atEnd());
        }
        EXPECT_EQ(b.m_bMirrored, version >= 440);
        EXPECT_EQ(b.m_bByCarter, version >= 350);
        // The file says false from 473 on; before that the field is absent and seasonal hiring
        // defaults to on.
        EXPECT_EQ(b.m_bSeasonalHiring, version < 473);
        if (version < 320) {
            // Without season fields both numbers are taken from the 4 wanted workers and month 0
            // counts as in season, so hiring does not change over the year.
            EXPECT_EQ(b.m_iInSeasonWorkers, 4);
            EXPECT_EQ(b.m_iOffSeasonWorkers, 4);
            EXPECT_TRUE(b.m_abSeasonMonths[0]);
        } else {
            EXPECT_EQ(b.m_iInSeasonWorkers, 6);
            EXPECT_EQ(b.m_iOffSeasonWorkers, 1);
            EXPECT_FALSE(b.m_abSeasonMonths[0]);
            EXPECT_TRUE(b.m_abSeasonMonths[5]);
        }
        EXPECT_EQ(b.m_pBrickNode, version >= 475 ? town.nodes[3] : nullptr);
        EXPECT_EQ(b.m_pNailNode, town.nodes[4]);
        EXPECT_EQ(b.m_pWoodNode, town.nodes[2]);

        // Parts are not part of the save, so one with two steps is made here to match the two
        // saved records before they are restored.
        b.m_aParts.push(new buildingPart(0, -1, 1, vec3(), 0.0f, -1));
        b.m_aParts[0]->m_aBuildSteps.push(buildStep{});
        b.m_aParts[0]->m_aBuildSteps.push(buildStep{});
        b.restoreBuildSteps();
        EXPECT_EQ(b.m_aParts[0]->m_aBuildSteps[0].m_iState, buildStep::BUILT);
        // Below 350 the second step receives the site's one builder node. From 350 on, the -1 in
        // its record is taken at its word.
        EXPECT_EQ(b.m_aParts[0]->m_aBuildSteps[1].m_pBuilderNode, version < 350 ? town.nodes[0] : nullptr)
            << "old saves kept no builder node per step";
    }
}

// The timer runs on the world's real time: one far ahead was set in an
// earlier, longer run and fires soon after the load; one that is due, or
// unset, comes back as it was saved, so a game loaded and saved again writes
// it unchanged however long the program has run. Moving it is the player's
// business alone: the game's sequence is left as it was.
TEST(BuildingSave, OnlyAnAmbientTimerFarAheadIsMovedOnLoad)
{
    tempFolder folder;
    struct timerCase {
        // Seconds from the current time to the saved timer; negative when it is already due.
        float m_flAhead;
        bool m_bUnset;
        bool m_bMoved;
    };
    // clang-format off
    const timerCase cases[] = {
        {500.0f,  false, true},
        {50.0f,   false, false},
        {-300.0f, false, false},
        {0.0f,    true,  false},
    };
    // clang-format on
    for (const timerCase& c : cases) {
        SCOPED_TRACE(c.m_bUnset ? std::string("unset") : std::to_string(c.m_flAhead));
        savedTown town;
        // With the clock at 1000 the cases save 1500, 1050 and 700, and only the first is far
        // enough ahead to be moved.
        town.hw.clock().m_dSeconds = 1000.0; // the run has gone on a while
        const float now = static_cast<float>(town.hw.world().realSeconds());
        building b;
        // The unset case keeps the default value, which must come back unchanged.
        if (!c.m_bUnset) b.m_flNextAmbientTime = now + c.m_flAhead;
        saveToBytes(b, folder / "t.save");
        building loaded;
        archive in(widePath(folder / "t.save"), FILE_READ);
        town.prepare(in);
        // The same seed gives the same first number, so if loading drew from the game's sequence,
        // the comparison after it would fail.
        seedGameRandom(11);
        const int next = gameRandom();
        seedGameRandom(11);
        loaded.load(in);
        EXPECT_EQ(gameRandom(), next);
        if (c.m_bMoved) {
            // The new time is checked as a window of 9 to 61 seconds ahead, since its exact value
            // is not fixed.
            EXPECT_GE(loaded.m_flNextAmbientTime, now + 9.0f);
            EXPECT_LE(loaded.m_flNextAmbientTime, now + 61.0f);
        } else {
            EXPECT_EQ(loaded.m_flNextAmbientTime, b.m_flNextAmbientTime);
        }
    }
}

// Loads the bytes as a saved building; true when they were taken, false when
// refused with the file error. Anything else fails the test.
bool loads(const std::vector<unsigned char>& bytes, const std::filesystem::path& path, savedTown& town)
{
    writeBytes(path, bytes);
    building b;
    archive in(widePath(path), FILE_READ);
    town.prepare(in);
    // Only an int is caught. Another kind of exception passes on to the test framework and counts
    // as a failure.
    try {
        b.load(in);
    } catch (int) {
        return false;
    }
    // A damaged file that load() accepts must also get through these two steps, where wrong
    // indexes would do their harm.
    in.resolveRefs();
    b.postLoad();
    return true;
}

TEST(BuildingSave, DamagedRecordsAreRefusedCleanly)
{
    tempFolder folder;
    savedTown town;
    building site;
    fillSite(site, town);
    // Only citizens are in the town, so every entity named is one.
    const std::vector<unsigned char> good = saveToBytes(site, folder / "good.save");
    // Shows first that the undamaged bytes load, as the refusals below would otherwise prove
    // nothing.
    ASSERT_TRUE(loads(good, folder / "x.save", town));

    // Tries each shorter length, from an empty file to one missing its last byte.
    for (size_t cut = 0; cut < good.size(); ++cut)
        EXPECT_FALSE(loads(std::vector<unsigned char>(good.begin(), good.begin() + cut), folder / "x.save", town))
            << "cut at " << cut;

    // The largest and smallest int, -1 and a million serve as extreme counts, indexes and types.
    const int32_t patches[] = {0x7fffffff, -1, int32_t(0x80000000), 1000000};
    int refused = 0;
    // Moves by single bytes rather than by four, because the one-byte flags leave later fields
    // unaligned.
    for (size_t at = 0; at + 4 <= good.size(); ++at)
        for (int32_t value : patches) {
            std::vector<unsigned char> bad = good;
            std::memcpy(&bad[at], &value, 4);
            // Some patches hit a number where any value is acceptable, so a single load may
            // succeed. The test asks that each one ends in acceptance or refusal, and that some
            // are refused.
            refused += !loads(bad, folder / "x.save", town);
        }
    EXPECT_GT(refused, 0);
}

TEST(BuildingSave, StateAndResourceTypesOutOfRangeFailTheLoadNamingTheBuilding)
{
    tempFolder folder;
    savedTown town;
    // Spoils a small building, saves it and expects the load to throw and to log an error with the
    // given words. The saver writes bad values as they are, which makes a damaged file without
    // patching bytes.
    auto refuses = [&](const std::function<void(building&)>& spoil, const char* words) {
        building b;
        b.setTypeName();
        // Gives the resource type case below an entry to spoil.
        b.m_aSupplyRequests.push(supply_request{resource::CLAY, 1, 0, 0});
        spoil(b);
        saveToBytes(b, folder / "bad.save");
        building target;
        // Supplies the name that the error message must begin with.
        target.setTypeName();
        archive in(widePath(folder / "bad.save"), FILE_READ);
        town.prepare(in);
        gbVerbose = true;
        testing::internal::CaptureStdout();
        bool threw = false;
        try {
            target.load(in);
        } catch (int) {
            threw = true;
        }
        const std::string log = testing::internal::GetCapturedStdout();
        gbVerbose = false;
        EXPECT_TRUE(threw) << words;
        EXPECT_NE(log.find("ERROR: building: "), std::string::npos) << log;
        EXPECT_NE(log.find(words), std::string::npos) << log;
    };
    refuses([](building& b) { b.m_eState = 8; }, "state");
    refuses([](building& b) { b.m_eState = -1; }, "state");
    refuses([](building& b) { b.m_aSupplyRequests[0].m_eType = static_cast<resource::type>(105); }, "resource type");
    refuses(
        [](building& b) {
            b.m_aStockLimits.push(resource{static_cast<resource::type>(-3), 1, false, false});
        },
        "resource type");
    refuses(
        [](building& b) {
            b.m_aProduction.push(resourceStat{0, static_cast<resource::type>(400), 1, 0});
        },
        "resource type");
    refuses(
        [](building& b) {
            // Step records are written only during construction, so the state has to be set. Two
            // parts of 400 steps make 800 in all.
            b.m_eState = building::CONSTRUCTION;
            b.m_aParts.push(new buildingPart(0, -1, 1, vec3(), 0.0f, -1));
            b.m_aParts.push(new buildingPart(0, -1, 1, vec3(), 0.0f, -1));
            for (int i = 0; i < 400; ++i)
                for (buildingPart* part : b.m_aParts) part->m_aBuildSteps.push(buildStep{});
        },
        "build steps");
}

TEST(BuildingSave, PeopleWhoAreNoCitizensInADamagedSaveAreDroppedWithAWarning)
{
    tempFolder folder;
    savedTown town;
    building b;
    b.setTypeName();
    b.m_pManager = town.people[3];
    b.m_aWorkers.push(town.people[1]);
    b.m_aWorkers.push(town.people[0]);
    b.m_aLaborers.push(town.people[2]);
    saveToBytes(b, folder / "p.save");

    // The same save indexes now name a stone, a pile and a bird.
    testEntity stranger;
    // A copy of the entity list with entries 1 to 3 replaced. The save names 3 as manager, 1 and 0
    // as workers and 2 as laborer, so only worker 0 still leads to a citizen.
    chunk_array<ent::base*> ents;
    for (ent::base* e : town.hw.world().m_aEnts) ents.push(e);
    ents[1] = &stranger;
    ents[2] = &stranger;
    ents[3] = &stranger;
    building loaded;
    loaded.setTypeName();
    archive in(widePath(folder / "p.save"), FILE_READ);
    town.prepare(in);
    // Must follow prepare(), which would put the town's own list back.
    in.setEntList(&ents);
    gbVerbose = true;
    testing::internal::CaptureStdout();
    loaded.load(in);
    in.resolveRefs();
    loaded.postLoad();
    const std::string log = testing::internal::GetCapturedStdout();
    gbVerbose = false;
    EXPECT_EQ(loaded.m_pManager, nullptr);
    ASSERT_EQ(loaded.m_aWorkers.size(), 1);
    // The citizen was second in the saved list and moves up to first, so no null entry is left in
    // the place of the dropped worker.
    EXPECT_EQ(loaded.m_aWorkers[0], town.people[0]);
    EXPECT_TRUE(loaded.m_aLaborers.isEmpty());
    EXPECT_NE(log.find("WARNING: building: its manager is not a citizen"), std::string::npos) << log;
    EXPECT_NE(log.find("WARNING: building: a listed worker is not a citizen"), std::string::npos) << log;
}

} // namespace

namespace {

// Carries the class name of a kind that burns fuel, so that init() turns m_bUsesFuel on.
class fuelBurner : public building {
public:
    const char* className() const override { return "building_distillery"; }
};

} // namespace

TEST(BuildingSave, TheFuelChoiceRoundTripsAndANonFuelLoadsAsFirewood)
{
    tempFolder folder;
    struct row {
        int32_t saved;
        int32_t loaded;
    };
    // Wood is a resource but not a fuel, and -7 is no resource at all. Both fall back to firewood,
    // and the load is not refused as it is for a bad type in the building record.
    const row rows[] = {
        {resource::CHARCOAL, resource::CHARCOAL},
        {resource::FIREWOOD, resource::FIREWOOD},
        {resource::WOOD, resource::FIREWOOD},
        {-7, resource::FIREWOOD},
    };
    for (const row& r : rows) {
        fuelBurner source;
        source.init();
        EXPECT_TRUE(source.m_bUsesFuel);
        source.m_iFuelType = r.saved;
        {
            archive out(widePath(folder / "fuel.save"), FILE_WRITE);
            saveFuelChoice(out, source);
            ASSERT_TRUE(out.close());
        }
        fuelBurner loaded;
        archive in(widePath(folder / "fuel.save"), FILE_READ);
        loadFuelChoice(in, loaded);
        // init() runs after the choice is loaded and must not put its own default over it, which
        // the charcoal row would show.
        loaded.init();
        EXPECT_EQ(loaded.m_iFuelType, r.loaded) << r.saved;
    }
}
