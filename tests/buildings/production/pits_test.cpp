// The clay and sand pits and the quarries: dig points in turn, digs and their
// records, the hole following construction, the floor, the stock and the
// records saved and read back.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "buildings/production/building_limestone_quarry.h"
#include "buildings/production/building_ore_quarry.h"
#include "buildings/production/building_sand_pit.h"
#include "ent/task.h"
#include "tests/buildings/production/mining_world.h"
#include "tests/support/captured_log.h"
#include "tests/support/recording_seams.h"

namespace {

using ent::building;
using ent::building_clay_pit;
using ent::resource;

// Tests how clay and sand pits and quarries share out digging places, time each dig, sink their
// hole and survive saving. Each test places kinds in a small world, sets the state and frame time
// by hand, steps update() or advanceDig() itself, then reads the building's fields, the world's
// terrain records and the recorded GPU calls. Holes share one table of terrain records, so a
// hole's first index depends on the holes registered before it. The tests also share the global
// dig point counters, which is why the constructor sets them back to zero.
class Pits : public ::testing::Test {
protected:
    Pits()
    {
        ent::gClayPitDigPointCounter = 0;
        ent::gSandPitDigPointCounter = 0;
    }

    building_clay_pit* pit(const vec3& at = vec3(), int32_t state = building::ACTIVE)
    {
        return m.place<building_clay_pit>("building_clay_pit", at, state);
    }
    // A pit whose site has `steps` build steps, `built` of them standing.
    building_clay_pit* site(int steps, int built)
    {
        // Goes through startConstruction() so that the hole is registered, then sets the state and
        // the steps by hand. The hole's depth follows the share of standing steps: site(5, 2)
        // gives 2 / 5 = 0.4.
        building_clay_pit* p = pit(vec3(), building::PLACING);
        p->startConstruction();
        releaseQueuedRequests(m.world());
        p->m_eState = building::CONSTRUCTION;
        p->m_iBuildStepCount = steps;
        for (int i = 0; i < steps; ++i) {
            buildStep step;
            step.m_iState = i < built ? buildStep::BUILT : buildStep::NOT_BUILT;
            p->m_aParts[0]->m_aBuildSteps.push(step);
        }
        return p;
    }
    // The step stays in force for every later advanceDig() until it is set again.
    void setFrame(double step) { m.world().m_dFrameTime = step; }
    // Counts the buffer writes since the fixture was built, so a test compares two readings rather
    // than looking at the number itself.
    int dugPatches() const
    {
        int n = 0;
        for (const auto& c : gpu.m_aCalls) n += c.m_eKind == recordingGpuSeam::call::BUFFER;
        return n;
    }

    // The order of these members matters: the seam is put in last, because it needs both the world
    // and the recorder, and is destroyed first, while both still exist. Calls made while the world
    // is being built are not recorded.
    recordingGpuSeam gpu;
    miningWorld m;
    scopedSeam<gpuSeam> gpuInUse{m.world().m_seams, gpu};
};

TEST_F(Pits, ClayRequestsAtAnyPitContinueOneTurnOfDigPointsSandPitsKeepTheirOwn)
{
    building_clay_pit* a = pit(vec3(-200, 0, 0));
    building_clay_pit* b = pit(vec3(200, 0, 0));
    auto* sand = m.place<ent::building_sand_pit>("building_sand_pit", vec3(0, 0, 300));
    // The order of these calls is the test. The clay pits share one turn over three points, so a,
    // b, a, b get 0, 1, 2 and 0 again, while the sand pit's requests in between move only its own
    // turn, 0 then 1.
    EXPECT_EQ(a->getResourceNode(resource::CLAY), a->m_apDigPoints[0]);
    EXPECT_EQ(sand->getResourceNode(resource::SAND), sand->m_apDigPoints[0]) << "the sand pits count apart";
    EXPECT_EQ(b->getResourceNode(resource::CLAY), b->m_apDigPoints[1]);
    EXPECT_EQ(a->getResourceNode(resource::CLAY), a->m_apDigPoints[2]);
    EXPECT_EQ(b->getResourceNode(resource::CLAY), b->m_apDigPoints[0]);
    EXPECT_EQ(sand->getResourceNode(resource::SAND), sand->m_apDigPoints[1]);
    EXPECT_EQ(a->getResourceNode(resource::WOOD), a->getEntranceNode()) << "other goods go the framework's way";

    // The points lie where the pit's frame puts them.
    expectNodeAt(a->m_pEntrance, -200, 0);
    // With the pit at x = -200 this node is 20 along x from the origin; the three dig points below
    // are offset by (0, 10), (-10, 10) and (10, -10).
    expectNodeAt(a->m_pCartNode, -180, 0);
    expectNodeAt(a->m_apDigPoints[0], -200, 10);
    expectNodeAt(a->m_apDigPoints[1], -210, 10);
    expectNodeAt(a->m_apDigPoints[2], -190, -10);
}

TEST_F(Pits, ADigLastsItsFirstFrameAndTwoUnitsMoreWithARecordPerDiggerAndPit)
{
    building_clay_pit* a = pit(vec3(-200, 0, 0));
    building_clay_pit* b = pit(vec3(200, 0, 0));
    ent::citizen* first = m.man();
    ent::citizen* second = m.man();

    // Far more than a whole dig takes, so counting the first frame would end the dig at once.
    setFrame(50.0);
    EXPECT_FALSE(a->advanceDig(first)) << "the first frame only starts the dig, however long it is";
    EXPECT_FALSE(a->advanceDig(second));
    EXPECT_FALSE(b->advanceDig(first)) << "one digger at two pits";
    // Records are kept per pit and found by digger: two men at one pit make two records, and the
    // man who also digs at b has a separate one there.
    ASSERT_EQ(a->m_aDigProgress.size(), 2);
    ASSERT_EQ(b->m_aDigProgress.size(), 1);
    EXPECT_EQ(a->m_aDigProgress[0].m_flProgress, 0.0f);

    setFrame(0.5);
    // Starts at 1 so that the call that returns true is counted too. Progress is a fraction that
    // grows by half the frame time: 0.5 adds 0.25, and four frames reach exactly 1.
    int frames = 1;
    while (!a->advanceDig(first)) ++frames;
    EXPECT_EQ(frames, 4) << "2 units at 0.5 a frame";
    EXPECT_EQ(a->m_aDigProgress.size(), 1) << "the record ends with the dig";
    EXPECT_EQ(a->m_aDigProgress[0].m_pDigger, second);
    EXPECT_EQ(b->m_aDigProgress.size(), 1) << "the other pit keeps its own";

    setFrame(0.0);
    EXPECT_FALSE(a->advanceDig(second)) << "nothing advances while paused";
    EXPECT_EQ(a->m_aDigProgress[0].m_flProgress, 0.0f);
}

TEST_F(Pits, ADiggerLeavingTheWorldLeavesNoRecordBehind)
{
    building_clay_pit* a = pit();
    ent::citizen* gone = m.man();
    ent::citizen* stays = m.man();
    setFrame(0.1);
    a->advanceDig(gone);
    a->advanceDig(stays);
    // The record points at its digger, so it has to go when he is freed; the other man's record
    // must survive the removal.
    m.remove(gone);
    ASSERT_EQ(a->m_aDigProgress.size(), 1);
    EXPECT_EQ(a->m_aDigProgress[0].m_pDigger, stays);
}

TEST_F(Pits, CartLoadingDigsBeforeEachClayPortionAndNeverAtASandPit)
{
    building_clay_pit* clay = pit(vec3(-200, 0, 0));
    auto* sand = m.place<ent::building_sand_pit>("building_sand_pit", vec3(200, 0, 0));
    // An update gives a working pit its unlimited stock, so there is something to plan a load
    // from.
    clay->update();
    sand->update();
    auto* cart = m.room.hw.spawn(new ent::cart());
    const auto digs = [&](building& from, resource::type type) {
        ai::task plan;
        plan.addLoadCart(&from, cart, resource{type, 0.0f, false, false}, 100.0f);
        int n = 0;
        for (const ai::action* step : plan.m_aActions)
            if (step->m_iKind == ai::action::DIG_CLAY) {
                ++n;
                EXPECT_EQ(step->_pEnt, &from);
            }
        // The plan is only counted and never given to an agent, so it hands back what it reserved
        // before it goes out of scope.
        plan.releaseReservations();
        return n;
    };
    EXPECT_GT(digs(*clay, resource::CLAY), 0);
    EXPECT_EQ(digs(*sand, resource::SAND), 0);
    EXPECT_TRUE(sand->m_aDigProgress.isEmpty());
}

TEST_F(Pits, TheHoleDeepensWithConstructionAndIsWrittenOnlyWhenItsDepthChanges)
{
    building_clay_pit* p = site(5, 0);
    ASSERT_GT(p->m_hole.m_iTerrainRecordCount, 0) << "the site registers its hole at once";
    // The first hole in an empty world starts at the front of the shared table.
    EXPECT_EQ(p->m_hole.m_iFirstTerrainRecord, 0);
    EXPECT_EQ(p->getGroundMeshIndex(), -1) << "no snow block while nothing is dug";
    p->update();
    // Taken after one update, so a write made by that first pass does not count against the
    // unchanged depth.
    const int before = dugPatches();
    p->update();
    EXPECT_EQ(dugPatches(), before) << "an unchanged depth writes nothing";

    // Both steps change before the next update, so the depth goes from 0 to 2 / 5 = 0.4 in a
    // single write.
    p->m_aParts[0]->m_aBuildSteps[0].m_iState = buildStep::BUILT;
    p->m_aParts[0]->m_aBuildSteps[1].m_iState = buildStep::BUILT;
    p->update();
    EXPECT_FLOAT_EQ(p->m_hole.m_flPitDepth, 0.4f);
    EXPECT_EQ(dugPatches(), before + 1);
    const pitPatch& first = m.world().aTextureMapRecords[p->m_hole.m_iFirstTerrainRecord];
    EXPECT_FLOAT_EQ(first.m_flAmount, 0.4f);
    EXPECT_GE(p->getGroundMeshIndex(), 0);

    // The test marked only two of the five steps as built, yet the finished pit has its full depth
    // of 1 and its unlimited clay.
    p->onConstructionFinished();
    p->m_eState = building::ACTIVE;
    p->update();
    EXPECT_FLOAT_EQ(m.world().aTextureMapRecords[p->m_hole.m_iFirstTerrainRecord].m_flAmount, 1.0f);
    EXPECT_EQ(p->getResourceAmount(resource::CLAY, true, true), resource::UNLIMITED);
}

TEST_F(Pits, TheFloorLiesInsideTheSnowBlockTrianglesAtTheDepth)
{
    // One of two steps stands, so the depth is 0.5 and the floor lies at -5, half of the full 10
    // units.
    building_clay_pit* p = site(2, 1);
    p->update();
    // The triangle covers the side where x + z < 0: (-2, -1) sums to -3 and is inside, (0, 0) lies
    // on the slanted edge and still counts, and (2, 1) sums to 3 and is outside although the hole
    // reaches there. The value -1e9 stands for no floor.
    const struct {
        const char* where;
        vec3 at;
        float floor;
    } rows[] = {
        {"inside the triangle", vec3(-2, 0, -1), -5.0f},
        {"on its edge", vec3(0, 0, 0), -5.0f},
        {"inside the footprint, past the triangle", vec3(2, 0, 1), -1e9f},
        {"far away", vec3(900, 0, 900), -1e9f},
    };
    for (const auto& row : rows) EXPECT_FLOAT_EQ(p->getFloorHeight(row.at), row.floor) << row.where;
}

TEST_F(Pits, AnOperationalPitGetsItsOneUnlimitedRecordBack)
{
    building_clay_pit* p = pit();
    // One round has no clay record at all, the other a limited one of 30. Both must end as a
    // single unlimited record, with the stray wood dropped.
    for (const float left : {0.0f, 30.0f}) {
        p->clearResources(false);
        if (left > 0.0f) p->addResource(resource::CLAY, left);
        p->addResource(resource::WOOD, 3.0f);
        p->update();
        ASSERT_EQ(p->m_aResources.size(), 1) << left;
        EXPECT_EQ(p->m_aResources[0].m_eType, resource::CLAY);
        EXPECT_EQ(p->m_aResources[0].m_flAmount, resource::UNLIMITED);
    }
}

TEST_F(Pits, DemolitionEmptiesTheStockLetsNoPlanAimAtThePitAndGivesTheGroundBack)
{
    building_clay_pit* p = pit();
    // Registers the hole, which the last part of the test needs; the state is then set by hand to
    // that of a working pit.
    p->startConstruction();
    releaseQueuedRequests(m.world());
    p->m_eState = building::ACTIVE;
    p->update();
    building_clay_pit* behind = pit(vec3(500, 0, 0), building::PLACING);
    behind->startConstruction();
    releaseQueuedRequests(m.world());
    // The first pit's run starts at 0, so the second begins where it ends, at an index equal to
    // the first one's record count.
    const int firstBehind = behind->m_hole.m_iFirstTerrainRecord;
    ASSERT_EQ(firstBehind, p->m_hole.m_iTerrainRecordCount);

    ent::citizen* carrier = m.man();
    auto plan = std::make_shared<ai::task>();
    plan->addAction(p->m_apDigPoints[0], 0.0f, p, ai::action::DIG_CLAY, false, -1, nullptr, 0.0f);
    // The negative amount takes clay out of the pit, so both steps of the plan depend on the pit.
    plan->addResourceTransfer(p->m_apDigPoints[0], 0.0f, -1, p, resource{resource::CLAY, 0.0f, false, false}, -10.0f,
                              0.0f, ai::action::STAT_NONE);
    carrier->setTask(plan, false);

    wstr reason;
    EXPECT_TRUE(p->canDemolish(reason));
    p->startDemolish();
    EXPECT_TRUE(p->m_aResources.isEmpty());
    // Either outcome will do: the carrier has no task left, or has one that no longer uses the
    // pit.
    EXPECT_FALSE(carrier->getTask() && carrier->getTask()->usesEnt(p));

    p->startFadeOut(0.0f);
    EXPECT_EQ(p->m_hole.m_iTerrainRecordCount, 0);
    // Giving back a run closes the gap in the table and changes the first index of holes behind
    // it, so an index must be read again after any hole is removed.
    EXPECT_EQ(behind->m_hole.m_iFirstTerrainRecord, 0) << "the run behind moved down";
}

TEST_F(Pits, QuarriesHoldTheirStoreAndShowTheHoleAtFullDepthOnlyWhileActive)
{
    const struct {
        const char* kind;
        resource::type rock;
        bool noStorage;
    } rows[] = {{"building_limestone_quarry", resource::LIMESTONE, true},
                {"building_ore_quarry", resource::IRON_ORE, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        // Both kinds are handled through the limestone quarry's type, which the ore quarry can be
        // treated as.
        auto* q = m.place<ent::building_limestone_quarry>(row.kind, vec3(), building::PLACING);
        EXPECT_TRUE(q->isSourceOf(row.rock));
        EXPECT_EQ(q->getResourceAmount(row.rock, true, true), 10000.0f);
        EXPECT_EQ(q->m_bNoStorage, row.noStorage);
        q->startConstruction();
        releaseQueuedRequests(m.world());
        // A quarry skips the construction state and its build steps. Its hole is registered
        // already, but there is no floor until it is active.
        EXPECT_EQ(q->m_eState, building::APPEAR) << "no site";
        EXPECT_GT(q->m_hole.m_iTerrainRecordCount, 0);
        EXPECT_FLOAT_EQ(q->getFloorHeight(vec3(-2, 0, -1)), -1e9f) << "appearing: no floor yet";
        q->m_eState = building::ACTIVE;
        q->update();
        EXPECT_FLOAT_EQ(m.world().aTextureMapRecords[q->m_hole.m_iFirstTerrainRecord].m_flAmount, 1.0f);
        // Full depth is 10 units below the origin, twice the -5 of the half-dug pit above.
        EXPECT_FLOAT_EQ(q->getFloorHeight(vec3(-2, 0, -1)), -10.0f);

        const chunk_array<vec3> outline = q->getOutline();
        ASSERT_EQ(outline.size(), 4);
        EXPECT_EQ(outline[0], vec3(-50, 100, -50));
        EXPECT_EQ(outline[2], vec3(50, 100, 50));

        const int records = m.world().m_iTextureMapRecords;
        const int run = q->m_hole.m_iTerrainRecordCount;
        q->startFadeOut(0.0f);
        EXPECT_EQ(m.world().m_iTextureMapRecords, records - run);
        EXPECT_EQ(q->m_hole.m_iTerrainRecordCount, 0) << "a fading quarry gives its ground back";
        EXPECT_FLOAT_EQ(q->getFloorHeight(vec3(-2, 0, -1)), -1e9f);
        // Frees the spot for the next kind, which is placed at the same origin.
        m.remove(q);
    }
    EXPECT_EQ(m.world().m_iTextureMapRecords, 0);
}

// Records: written by a pit, read into a new one, written again byte for
// byte.
TEST_F(Pits, APitMidConstructionWithDigRecordsComesBackWithItsHoleAtTheSavedDepth)
{
    building_clay_pit* p = site(5, 2);
    p->update();
    ent::citizen* digger = m.man();
    // The first call only starts the record and the second adds half of 0.3, which gives the 0.15
    // expected after loading.
    setFrame(0.3);
    p->advanceDig(digger);
    p->advanceDig(digger);
    const std::vector<char> bytes = m.room.save(*p);
    const int recordsBefore = m.world().m_iTextureMapRecords;

    // The original stays in the world, so the loaded pit's run is added behind the existing
    // records.
    auto* loaded = m.room.load<building_clay_pit>(bytes);
    EXPECT_FLOAT_EQ(loaded->m_hole.m_flPitDepth, 0.4f);
    ASSERT_EQ(loaded->m_aDigProgress.size(), 1);
    EXPECT_EQ(loaded->m_aDigProgress[0].m_pDigger, digger);
    EXPECT_FLOAT_EQ(loaded->m_aDigProgress[0].m_flProgress, 0.15f);
    EXPECT_EQ(loaded->m_hole.m_iFirstTerrainRecord, recordsBefore) << "the hole is registered again";
    EXPECT_EQ(loaded->m_apDigPoints[1], p->m_apDigPoints[1]);
    // The two pits have different first record indices, so equal bytes also show that the index is
    // not saved but assigned anew on loading.
    EXPECT_EQ(m.room.save(*loaded), bytes);
    // Only the state is changed here, without onConstructionFinished(), so the depth stays at the
    // saved 0.4 instead of going to 1.
    loaded->m_eState = building::ACTIVE;
    loaded->update();
    EXPECT_FLOAT_EQ(m.world().aTextureMapRecords[loaded->m_hole.m_iFirstTerrainRecord].m_flAmount, 0.4f);
}

TEST_F(Pits, APitWhoseFadeOutBeganDoesNotDigItsHoleAgain)
{
    building_clay_pit* p = pit();
    // The state alone decides here: a pit saved while fading out registers no records when it is
    // read.
    p->m_eState = building::FADE_OUT;
    const int records = m.world().m_iTextureMapRecords;
    auto* loaded = m.room.load<building_clay_pit>(m.room.save(*p));
    EXPECT_EQ(loaded->m_hole.m_iTerrainRecordCount, 0);
    EXPECT_EQ(m.world().m_iTextureMapRecords, records);
}

TEST_F(Pits, DiggersThatAreGoneOrNoAgentsAreNeitherSavedNorRead)
{
    building_clay_pit* p = pit();
    ent::citizen* digger = m.man();
    setFrame(0.1);
    p->advanceDig(digger);
    // A record left by a digger the world has already flagged for freeing.
    ent::citizen* leaving = m.man();
    p->advanceDig(leaving);
    leaving->m_bTrash = true;
    std::vector<char> bytes = m.room.save(*p);
    // The flag is cleared before loading, so the missing record shows that the save left it out,
    // not that the reader rejected its digger.
    leaving->m_bTrash = false;
    auto* loaded = m.room.load<building_clay_pit>(bytes);
    ASSERT_EQ(loaded->m_aDigProgress.size(), 1);

    // The same record naming a building instead of a citizen.
    p->m_aDigProgress.clear();
    // Points the record at the pit itself, an entity that exists but is not an agent, so finding
    // the entity is not enough to keep the record.
    p->m_aDigProgress.push(ent::digProgress{p, 0.5f});
    auto* notAgent = m.room.load<building_clay_pit>(m.room.save(*p));
    EXPECT_TRUE(notAgent->m_aDigProgress.isEmpty());
}

TEST_F(Pits, BadRecordsAreRefusedOrMendedWithAMessage)
{
    building_clay_pit* p = pit();
    ent::citizen* digger = m.man();
    setFrame(0.1);
    p->advanceDig(digger);
    const std::vector<char> good = m.room.save(*p);
    // The tail: 3 node refs, depth, count, {ref, progress}.
    const size_t depthAt = good.size() - 8 - 4 - 4;
    const size_t countAt = good.size() - 8 - 4;

    // A depth out of range is mended: the pit still loads, with 2 brought down to 1 and a message
    // logged.
    std::vector<char> deep = good;
    const float two = 2.0f;
    std::memcpy(&deep[depthAt], &two, 4);
    std::string log = capturedLogOf([&] {
        auto* loaded = m.room.load<building_clay_pit>(deep);
        EXPECT_FLOAT_EQ(loaded->m_hole.m_flPitDepth, 1.0f);
    });
    EXPECT_NE(log.find("pit depth 2 is outside 0..1"), std::string::npos) << log;

    std::vector<char> many = good;
    // A thousand records of 8 bytes would need 8000 bytes where only 8 follow, so the load must
    // throw instead of reading past the end.
    const int32_t lots = 1000;
    std::memcpy(&many[countAt], &lots, 4);
    log = capturedLogOf([&] { EXPECT_ANY_THROW(m.room.load<building_clay_pit>(many)); });
    EXPECT_NE(log.find("building_clay_pit: dig-record count beyond the record"), std::string::npos) << log;

    // Cuts the save at each length from 0 to one byte short of whole; each must throw, wherever in
    // the record the data ends.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        SCOPED_TRACE(cut);
        const std::vector<char> shorter(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
        capturedLogOf([&] { EXPECT_ANY_THROW(m.room.load<building_clay_pit>(shorter)); });
    }
}

} // namespace
