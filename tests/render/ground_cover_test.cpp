/*
 * Checks, without a GL context, the bookkeeping behind the ground cover: which buffer records
 * crops and wild plants get, and which steps, chunks and owners each render pass takes. In the
 * buffer tests a recording seam stands in for the GPU, so a test can compare the target, offset
 * and bytes of every upload. The wild plant tests add points first and then call createPlants(),
 * which sorts them into groups by height and into runs by chunk. The pass tests ask the planning
 * functions directly, or let stub owners write each draw call into a shared log.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/random.h"
#include "render/frame_render.h"
#include "render/ground_cover_draw.h"
#include "render/pass_chunks.h"
#include "render/programs/ground_cover_programs.h"
#include "render/terrain/plant_instances.h"
#include "tests/support/captured_log.h"
#include "tests/support/headless_map_view.h"
#include "world/field_instances.h"
#include "world/gpu_seam.h"

namespace {

// ---- the crop buffer's runs ----

class CropRuns : public ::testing::Test {
protected:
    // No buffer is created; 41 is just a number that the recorded uploads must carry as their
    // target.
    void SetUp() override { h.world().m_iFieldInstanceVBO = 41; }

    std::vector<fieldInstance> plantsAt(int count, float x)
    {
        std::vector<fieldInstance> plants(count);
        // Every record gets its own x, so a byte comparison notices a wrong or shifted record.
        for (int i = 0; i < count; ++i) plants[i].m_vPos = vec3(x + i, 0, 0);
        return plants;
    }

    uiMapView& w() { return h.world(); }
    headlessMapView h;
    recordingGpuSeam gpu;
    // Declared after the map view and the recorder because it is built from both; members are
    // destroyed in reverse order, so it goes before they do.
    scopedSeam<gpuSeam> installed{h.world().m_seams, gpu};
};

TEST_F(CropRuns, RunsFollowOneAnotherAndEachGoesUpInOneTransfer)
{
    const auto first = plantsAt(3, 0), second = plantsAt(5, 100);
    EXPECT_EQ(reserveFieldRun(w(), first.data(), 3), 0);
    // The first run holds records 0 to 2, so the second starts at 3 and the count ends at 3 + 5 =
    // 8.
    EXPECT_EQ(reserveFieldRun(w(), second.data(), 5), 3);
    EXPECT_EQ(w().m_iFieldInstanceCount, 8);
    ASSERT_EQ(gpu.m_aCalls.size(), 2u);
    EXPECT_EQ(gpu.m_aCalls[1].m_iTarget, 41u);
    EXPECT_EQ(gpu.m_aCalls[1].m_iOffset, 3 * sizeof(fieldInstance));
    ASSERT_EQ(gpu.m_aCalls[1].m_aBytes.size(), 5 * sizeof(fieldInstance));
    EXPECT_EQ(std::memcmp(gpu.m_aCalls[1].m_aBytes.data(), second.data(), 5 * sizeof(fieldInstance)), 0);

    // A grown plant rewrites only its own record.
    uploadFieldInstance(w(), 4, second[1]);
    // Record 4 is the second plant of the second run: 3 + 1.
    EXPECT_EQ(gpu.m_aCalls.back().m_iOffset, 4 * sizeof(fieldInstance));
    EXPECT_EQ(gpu.m_aCalls.back().m_aBytes.size(), sizeof(fieldInstance));
}

TEST_F(CropRuns, OnlyTheTopmostRunComesBackAndANewLevelStartsAtTheFirstRecord)
{
    const auto plants = plantsAt(4, 0);
    const int a = reserveFieldRun(w(), plants.data(), 4);
    const int b = reserveFieldRun(w(), plants.data(), 2);
    // Run a holds records 0 to 3 and run b 4 and 5. Giving back a would leave a hole under b, so
    // it is refused; giving back b lowers the count from 6 to 4, and the next run starts there.
    EXPECT_FALSE(giveBackFieldRun(w(), a, 4));
    EXPECT_TRUE(giveBackFieldRun(w(), b, 2));
    EXPECT_EQ(w().m_iFieldInstanceCount, 4);
    EXPECT_EQ(reserveFieldRun(w(), plants.data(), 1), 4);

    // Clearing the level drops all runs at once, so first records handed out before it no longer
    // belong to their owners.
    w().clearLevel();
    EXPECT_EQ(w().m_iFieldInstanceCount, 0);
    EXPECT_EQ(reserveFieldRun(w(), plants.data(), 2), 0);
}

TEST_F(CropRuns, ARunBeyondTheBufferIsRefusedWithAWarningAndWritesNothing)
{
    // The count is set directly to leave two free records, which saves filling the whole buffer.
    // Three plants do not fit, and the answer is -1 without a partial write or a changed count.
    w().m_iFieldInstanceCount = FIELD_INSTANCE_CAPACITY - 2;
    const auto plants = plantsAt(3, 0);
    int first = 0;
    const std::string log = capturedLogOf([&] { first = reserveFieldRun(w(), plants.data(), 3); });
    EXPECT_EQ(first, -1);
    EXPECT_NE(log.find("WARNING: "), std::string::npos);
    EXPECT_TRUE(gpu.m_aCalls.empty());
    EXPECT_EQ(w().m_iFieldInstanceCount, FIELD_INSTANCE_CAPACITY - 2);
    // The last two records still fit exactly.
    EXPECT_EQ(reserveFieldRun(w(), plants.data(), 2), FIELD_INSTANCE_CAPACITY - 2);
}

// ---- the wild plants of a level ----

class WildPlants : public ::testing::Test {
protected:
    void SetUp() override
    {
        h.buildChunks();
        // The array leaves room for more points than the instance buffer can hold, which the
        // overflow test needs; addPoint() itself does not check the bound.
        w().m_aPlantPoints = std::make_unique<terrainVertex[]>(plants::INSTANCE_CAPACITY + 2000);
        w().m_iPlantInstanceVBO = 77;
    }

    void addPoint(float x, float y, float z)
    {
        w().m_aPlantPoints[w().m_iPlantPointCount++].m_vPosition = vec3(x, y, z);
    }

    int chunkAt(float x, float z) { return w().getTerrainChunkIndex(vec3(x, 0, z)); }

    uiMapView& w() { return h.world(); }
    headlessMapView h;
    recordingGpuSeam gpu;
    scopedSeam<gpuSeam> installed{h.world().m_seams, gpu};
};

TEST_F(WildPlants, EachHeightJoinsItsGroupWithTheGroupsFixedFields)
{
    struct row {
        float height;
        int group;
    };
    // A group's lower height belongs to it and its upper one to the next: -5 is already shore, 5
    // is already meadow, and from 10 up no wild plant grows (-1).
    const row rows[] = {{-5.01f, PLANTS_WATER}, {-5.0f, PLANTS_SHORE}, {4.99f, PLANTS_SHORE}, {5.0f, PLANTS_MEADOW},
                        {9.99f, PLANTS_MEADOW}, {10.0f, -1},           {-40.0f, PLANTS_WATER}};
    for (const row& r : rows) EXPECT_EQ(plantGroupForHeight(r.height), r.group) << r.height;

    addPoint(10, -5.0f, 10);
    addPoint(20, 5.0f, 20);
    addPoint(30, -30.0f, 30);
    // At height 10 this point joins no group, so four points give three plants. All four lie in
    // one chunk, so a single chunk shows the whole result.
    addPoint(40, 10.0f, 40);
    w().createPlants();
    const terrainChunk& c = w().m_aChunks[chunkAt(10, 10)];
    ASSERT_EQ(c.m_aPlantGroups[PLANTS_SHORE].size(), 1);
    ASSERT_EQ(c.m_aPlantGroups[PLANTS_MEADOW].size(), 1);
    ASSERT_EQ(c.m_aPlantGroups[PLANTS_WATER].size(), 1);
    EXPECT_EQ(c.m_aPlantGroups[PLANTS_UNDERWATER].size(), 0);

    const plantInstance& reed = c.m_aPlantGroups[PLANTS_SHORE][0];
    EXPECT_EQ(reed.m_iAtlasCell, plants::SHORE_ATLAS_CELL);
    EXPECT_FLOAT_EQ(reed.m_vPos.y, -5.0f);
    const plantInstance& lily = c.m_aPlantGroups[PLANTS_WATER][0];
    // The lily's point is at -30, but water plants take a fixed height; the reed above keeps its
    // point's -5.
    EXPECT_FLOAT_EQ(lily.m_vPos.y, plants::LILY_HEIGHT);
    EXPECT_EQ(lily.m_iAtlasCell, 0);
    for (const plantInstance* p : {&reed, &lily, &c.m_aPlantGroups[PLANTS_MEADOW][0]}) {
        EXPECT_FLOAT_EQ(p->m_flScale, 1.0f);
        // The turn is a whole number of degrees from 0 to 179. Half a circle is the full range
        // here, so 180 itself must not occur.
        EXPECT_EQ(p->m_flAngle, std::floor(p->m_flAngle));
        EXPECT_GE(p->m_flAngle, 0.0f);
        EXPECT_LT(p->m_flAngle, 180.0f);
    }
}

TEST_F(WildPlants, EachGroupIsOneUploadOfItsChunksRunsInChunkOrder)
{
    // Two reeds in a later chunk, one in an earlier, a lily and a burdock.
    addPoint(3000, 0, 3000);
    addPoint(3001, 0, 3001);
    addPoint(-3000, 1, -3000);
    addPoint(-3000, -20, -3000);
    addPoint(3000, 7, 3000);
    addPoint(20000, 0, 0); // outside every chunk
    w().createPlants();

    const int early = chunkAt(-3000, -3000), late = chunkAt(3000, 3000);
    ASSERT_LT(early, late);
    // The runs are pairs, one per group: at 2 x group the first record in the shared buffer, and
    // after it the number of records.
    const int* e = w().m_aChunks[early].m_aiPlantRuns;
    const int* l = w().m_aChunks[late].m_aiPlantRuns;
    EXPECT_EQ(e[2 * PLANTS_SHORE], 0);
    EXPECT_EQ(e[2 * PLANTS_SHORE + 1], 1);
    EXPECT_EQ(l[2 * PLANTS_SHORE], 1);
    EXPECT_EQ(l[2 * PLANTS_SHORE + 1], 2);
    // Every shore plant comes before the first burdock, the lilies last.
    EXPECT_EQ(l[2 * PLANTS_MEADOW], 3);
    EXPECT_EQ(e[2 * PLANTS_WATER], 4);

    // Three groups hold plants: three uploads, each at its group's start.
    ASSERT_EQ(gpu.m_aCalls.size(), 3u);
    // The uploads hold 3 shore plants, 1 burdock and 1 lily, so they start at records 0, 3 and 4.
    EXPECT_EQ(gpu.m_aCalls[0].m_iTarget, 77u);
    EXPECT_EQ(gpu.m_aCalls[0].m_iOffset, 0u);
    EXPECT_EQ(gpu.m_aCalls[0].m_aBytes.size(), 3 * sizeof(plantInstance));
    EXPECT_EQ(gpu.m_aCalls[1].m_iOffset, 3 * sizeof(plantInstance));
    EXPECT_EQ(gpu.m_aCalls[2].m_iOffset, 4 * sizeof(plantInstance));
    // Record 0 is the reed of the earlier chunk, so record 1 must be the first reed added, at x
    // 3000. This ties the uploaded bytes to the runs checked above.
    plantInstance second;
    std::memcpy(&second, gpu.m_aCalls[0].m_aBytes.data() + sizeof(plantInstance), sizeof(second));
    EXPECT_FLOAT_EQ(second.m_vPos.x, 3000.0f);
}

TEST_F(WildPlants, AChunkKeepsEveryPointOfAGroupAndALevelClearGivesTheSamePlants)
{
    // Rows of 500 points one unit apart, starting at (100, 100), reach x 599 and so stay inside
    // the chunk that spans 0 to 625.
    for (int i = 0; i < plants::GROUP_RESERVE + 300; ++i)
        addPoint(100.0f + static_cast<float>(i % 500), 0.0f, 100.0f + static_cast<float>(i / 500));
    // createPlants() draws on the game's random numbers for its plants, so the same seed before
    // both calls is what makes the two results comparable.
    seedGameRandom(7);
    w().createPlants();
    const int chunk = chunkAt(100, 100);
    // This has to be a copy, not a reference: clearPlantGroups() empties the chunk's own array
    // before the comparison.
    const chunk_array<plantInstance> first = w().m_aChunks[chunk].m_aPlantGroups[PLANTS_SHORE];
    EXPECT_EQ(first.size(), plants::GROUP_RESERVE + 300);
    EXPECT_EQ(w().m_aChunks[chunk].m_aiPlantRuns[2 * PLANTS_SHORE + 1], plants::GROUP_RESERVE + 300);

    clearPlantGroups(w());
    EXPECT_EQ(w().m_aChunks[chunk].m_aPlantGroups[PLANTS_SHORE].size(), 0);
    seedGameRandom(7);
    // Clearing the groups leaves the plant points in place, so the same points are planted again.
    w().createPlants();
    const chunk_array<plantInstance>& again = w().m_aChunks[chunk].m_aPlantGroups[PLANTS_SHORE];
    ASSERT_EQ(again.size(), first.size());
    EXPECT_EQ(std::memcmp(again.data(), first.data(), sizeof(plantInstance) * first.size()), 0);
}

TEST_F(WildPlants, NoPointsUploadNothingAndPlantsBeyondTheBufferAreLeftOutWithAWarning)
{
    w().createPlants();
    EXPECT_TRUE(gpu.m_aCalls.empty());

    for (int i = 0; i < plants::INSTANCE_CAPACITY + 10; ++i)
        addPoint(static_cast<float>(i % 600), 0.0f, static_cast<float>(i / 600));
    const std::string log = capturedLogOf([&] { w().createPlants(); });
    EXPECT_NE(log.find("WARNING: "), std::string::npos);
    size_t bytes = 0;
    // Finds the end of the farthest write. It must equal the buffer's size exactly: the buffer is
    // filled to the last record, and the ten plants too many are not written past it.
    for (const auto& call : gpu.m_aCalls) bytes = std::max(bytes, call.m_iOffset + call.m_aBytes.size());
    EXPECT_EQ(bytes, plants::INSTANCE_CAPACITY * sizeof(plantInstance));
    // The first pair of runs is checked in every chunk: start plus count may not pass the buffer's
    // end, even where plants were left out.
    for (const terrainChunk& c : w().m_aChunks)
        EXPECT_LE(c.m_aiPlantRuns[0] + c.m_aiPlantRuns[1], plants::INSTANCE_CAPACITY);
}

// ---- which steps each pass runs ----

// An owner that records which of its ground cover draws ran.
class groundCoverOwner : public testEntity {
public:
    enum role { FIELD, GARDEN, HOPS, WINDMILL, OTHER };
    groundCoverOwner(role r, std::vector<std::string>& log, std::string name)
        : testEntity(BUILDING), m_eRole(r), m_rLog(log), m_sOwner(std::move(name))
    {
    }
    // The role decides which of the four questions is answered with yes, and so which draw the
    // pass should call. OTHER answers no to all of them and must leave no entry in the log.
    bool isGrainField() const override { return m_eRole == FIELD; }
    bool isHata() const override { return m_eRole == GARDEN; }
    bool isHopyard() const override { return m_eRole == HOPS; }
    bool isWindmill() const override { return m_eRole == WINDMILL; }
    void drawCrops(const mat4&, const mat4&) override { m_rLog.push_back(m_sOwner + ":crops"); }
    void drawGarden(const mat4&, const mat4&) override { m_rLog.push_back(m_sOwner + ":garden"); }
    void drawHopPlants(const mat4&, const mat4&) override { m_rLog.push_back(m_sOwner + ":hops"); }
    void drawWindmillExtras(const mat4&, const mat4&) override { m_rLog.push_back(m_sOwner + ":extras"); }
    // Hands back the path, the found flag and the result that the test has set, so yard aids can
    // be planned without a real path search.
    bool getYardPath(chunk_array<vec3>& points, bool& found) override
    {
        points = m_aPath;
        found = m_bFound;
        return m_bHasPath;
    }

    role m_eRole;
    std::vector<std::string>& m_rLog;
    std::string m_sOwner;
    bool m_bHasPath = false;
    bool m_bFound = true;
    chunk_array<vec3> m_aPath;
};

class GroundCoverPass : public ::testing::Test {
protected:
    uiMapView& w() { return h.world(); }
    groundCoverOwner* owner(groundCoverOwner::role r, const std::string& name)
    {
        auto* e = h.spawn(new groundCoverOwner(r, log, name));
        // The owner is listed as a building as well as spawned, as the crop test with a real draw
        // does.
        w().m_aBuildings.push(e);
        return e;
    }
    headlessMapView h;
    std::vector<std::string> log;
};

TEST_F(GroundCoverPass, EachPassRunsItsSteps)
{
    struct row {
        int pass;
        bool wildPlants, grass, windmills;
    };
    const row rows[] = {{RENDER_PASS_SHADOW, true, false, false},
                        {RENDER_PASS_LOW_SHADOW, false, false, false},
                        {RENDER_PASS_REFLECTION, true, true, true},
                        {RENDER_PASS_MAIN, true, true, true}};
    for (const row& r : rows) {
        const groundCoverSteps s = planGroundCover(w(), r.pass);
        EXPECT_TRUE(s.m_bOwners) << r.pass;
        EXPECT_TRUE(s.m_bTrees) << r.pass;
        EXPECT_EQ(s.m_bWildPlants, r.wildPlants) << r.pass;
        EXPECT_EQ(s.m_bGrassAndFlowers, r.grass) << r.pass;
        EXPECT_EQ(s.m_bWindmillExtras, r.windmills) << r.pass;
        // Yard aids depend on the yard being edited, which it is not yet, so no pass plans them in
        // these rows.
        EXPECT_FALSE(s.m_bYardAids) << r.pass;
    }
    w().m_bDrawTrees = false;
    w().m_bEditingYard = true;
    gbDrawPlants = false;
    const groundCoverSteps off = planGroundCover(w(), RENDER_PASS_MAIN);
    // The switch is global, so it is put back as soon as the plan is made, before the checks.
    gbDrawPlants = true;
    EXPECT_FALSE(off.m_bTrees);
    EXPECT_TRUE(off.m_bYardAids);
    // Switching plants off removes wild plants, grass and flowers together, while the windmill
    // extras stay. Switching off only the grass, as below, leaves the wild plants.
    EXPECT_FALSE(off.m_bWildPlants || off.m_bGrassAndFlowers);
    EXPECT_TRUE(off.m_bWindmillExtras);
    // Without the densest cover the wild plants still grow.
    gbDrawGrass = false;
    const groundCoverSteps sparse = planGroundCover(w(), RENDER_PASS_MAIN);
    gbDrawGrass = true;
    EXPECT_TRUE(sparse.m_bWildPlants);
    EXPECT_FALSE(sparse.m_bGrassAndFlowers);
}

TEST_F(GroundCoverPass, OwnersDrawTheirCropsInThePassesThatSeeThem)
{
    groundCoverOwner* field = owner(groundCoverOwner::FIELD, "field");
    owner(groundCoverOwner::GARDEN, "garden");
    groundCoverOwner* hops = owner(groundCoverOwner::HOPS, "hops");
    owner(groundCoverOwner::WINDMILL, "mill");
    owner(groundCoverOwner::OTHER, "barn");
    const mat4 m;

    drawGroundCoverOwners(w(), m, m, RENDER_PASS_MAIN);
    // The entries follow the order in which the owners were added. The barn has nothing to draw,
    // and the mill is missing because its extras have their own step, drawWindmillExtras().
    EXPECT_EQ(log, (std::vector<std::string>{"field:crops", "garden:garden", "hops:hops"}));

    // The rows isolate one rule per pass. The main pass needs m_bVisible. The shadow pass needs
    // m_bInShadow and a distance up to 3000, so 3001 fails. The reflection goes by m_bInLowShadow,
    // not by visibility. The low shadow pass ignores all three flags and starts at a distance of
    // 500, so 499 fails.
    struct row {
        int pass;
        bool visible, inShadow, inLowShadow;
        float distance;
        bool drawn;
    };
    // clang-format off
    const row rows[] = {
        {RENDER_PASS_MAIN, false, true, true, 10, false},       {RENDER_PASS_SHADOW, false, true, false, 3000, true},
        {RENDER_PASS_SHADOW, true, true, true, 3001, false},    {RENDER_PASS_SHADOW, true, false, true, 10, false},
        {RENDER_PASS_REFLECTION, false, false, true, 10, true}, {RENDER_PASS_REFLECTION, true, true, false, 10, false},
        {RENDER_PASS_LOW_SHADOW, false, false, false, 500, true}, {RENDER_PASS_LOW_SHADOW, true, true, true, 499, false},
    };
    // clang-format on
    for (const row& r : rows) {
        field->m_bVisible = r.visible;
        field->m_bInShadow = r.inShadow;
        field->m_bInLowShadow = r.inLowShadow;
        field->m_flCameraDistance = r.distance;
        EXPECT_EQ(ownerDrawnInPass(*field, r.pass), r.drawn) << r.pass << " at " << r.distance;
    }

    log.clear();
    hops->m_bVisible = false;
    drawWindmillExtras(w(), m, m, RENDER_PASS_MAIN);
    EXPECT_EQ(log, (std::vector<std::string>{"mill:extras"}));
}

TEST_F(GroundCoverPass, GrassAndFlowersGrowOnlyInVisibleChunksNearTheCamera)
{
    terrainChunk chunk{3, 4};
    // The limit of 1500 is exclusive: 1499 grows grass and 1500 does not. Being near is not enough
    // either, as the hidden chunk at 10 shows.
    chunk.m_flCameraDist = 1499.0f;
    EXPECT_TRUE(grassGrowsIn(chunk));
    chunk.m_flCameraDist = 1500.0f;
    EXPECT_FALSE(grassGrowsIn(chunk));
    chunk.m_flCameraDist = 10.0f;
    chunk.m_bVisible = false;
    EXPECT_FALSE(grassGrowsIn(chunk));
    const vec2 origin = chunkOrigin(chunk);
    // Cells are 625 wide from a corner at -10000, so cell (3, 4) starts at (-8125, -7500).
    EXPECT_FLOAT_EQ(origin.x, -10000.0f + 3 * 625.0f);
    EXPECT_FLOAT_EQ(origin.y, -10000.0f + 4 * 625.0f);

    // Six by six offsets, with y moving fastest: entry 1 is one step of 625 / 6 = 104.17 along y,
    // entry 6 the first step along x, and entry 35 lies five steps out at 520.83.
    vec2 grid[36];
    grassGridOffsets(grid);
    EXPECT_FLOAT_EQ(grid[1].y, 625.0f / 6.0f);
    EXPECT_FLOAT_EQ(grid[6].x, 625.0f / 6.0f);
    EXPECT_FLOAT_EQ(grid[35].x, 5 * 625.0f / 6.0f);
}

// The near shadow map draws only what its light sees and the reflection
// only what the mirror sees; neither reaches past the camera's view.
TEST_F(GroundCoverPass, EachPassDrawsTheChunksItsOwnViewSees)
{
    // Visibility is required in all four passes. The shadow pass also needs m_bInNearLight and the
    // reflection m_bInMirror, while the low shadow pass asks for nothing more.
    struct row {
        bool visible, inNearLight, inMirror;
        bool main, shadow, reflection, lowShadow;
    };
    // clang-format off
    const row rows[] = {
        {true,  true,  true,  true,  true,  true,  true},
        {true,  false, true,  true,  false, true,  true},
        {true,  true,  false, true,  true,  false, true},
        {false, true,  true,  false, false, false, false},
    };
    // clang-format on
    for (const row& r : rows) {
        terrainChunk chunk;
        chunk.m_bVisible = r.visible;
        chunk.m_bInNearLight = r.inNearLight;
        chunk.m_bInMirror = r.inMirror;
        SCOPED_TRACE(testing::Message() << r.visible << r.inNearLight << r.inMirror);
        EXPECT_EQ(chunkSeenInPass(chunk, RENDER_PASS_MAIN), r.main);
        EXPECT_EQ(chunkSeenInPass(chunk, RENDER_PASS_SHADOW), r.shadow);
        EXPECT_EQ(chunkSeenInPass(chunk, RENDER_PASS_REFLECTION), r.reflection);
        EXPECT_EQ(chunkSeenInPass(chunk, RENDER_PASS_LOW_SHADOW), r.lowShadow);
    }
    h.buildChunks();
    for (terrainChunk& c : w().m_aChunks) c.m_bVisible = false;
    w().m_aChunks[7].m_bVisible = w().m_aChunks[700].m_bVisible = w().m_aChunks[900].m_bVisible = true;
    // Three chunks are visible but 700 is outside the near light, so the shadow pass must list 7
    // and 900, in ascending order.
    w().m_aChunks[700].m_bInNearLight = false;
    chunk_array<int> seen;
    chunksSeenInPass(w(), RENDER_PASS_SHADOW, seen);
    EXPECT_EQ(std::vector<int>(seen.begin(), seen.end()), (std::vector<int>{7, 900}));
}

TEST_F(GroundCoverPass, FlowersRepeatTheirPatternInTheFourQuartersOfAChunk)
{
    float angles[24];
    for (int k = 0; k < 24; ++k) angles[k] = 15.0f * static_cast<float>(k);
    chunk_array<float> places;
    flowerPlaces(angles, places);
    ASSERT_EQ(places.size(), 4 * groundCoverFlowerInstances());
    // The third place of the second model, in its (310, 310) quarter.
    const int k = 6 + 2;
    // Each place is repeated for four quarters and takes four floats: x, y, and the cosine and
    // sine of its turn. For k = 8 the fourth quarter starts at float (8 x 4 + 3) x 4 = 140, and
    // the angle is 8 x 15 = 120 degrees.
    const float* p = &places[(k * 4 + 3) * 4];
    EXPECT_FLOAT_EQ(p[0], groundCover::FLOWER_OFFSETS[k].x + 310.0f);
    EXPECT_FLOAT_EQ(p[1], groundCover::FLOWER_OFFSETS[k].y + 310.0f);
    EXPECT_NEAR(p[2], std::cos(angles[k] * M_PI / 180.0), 1e-5);
    EXPECT_NEAR(p[3], std::sin(angles[k] * M_PI / 180.0), 1e-5);
    // Moved by 310 into the far quarter, this place reaches 623, still inside the 625 of the
    // chunk.
    EXPECT_FLOAT_EQ(groundCover::FLOWER_OFFSETS[23].y, 313.0f);
}

TEST_F(GroundCoverPass, YardAidsShowTheHandlesAndThePathOrItsTwoEnds)
{
    h.buildGround([](float, float) { return 12.0f; });
    groundCoverOwner* ghost = owner(groundCoverOwner::GARDEN, "ghost");
    // The path to show comes from the hovered building, so the stub has to be set as the hover.
    w().m_pHover = ghost;
    w().m_bEditingYard = true;
    for (int i = 0; i < 5; ++i) w().m_aYardPoints.push(vec2(10.0f * i, 0.0f));
    w().m_iHighlightedYardPoint = 1;
    w().m_iDraggedYardPoint = 2;
    ghost->m_bHasPath = true;
    ghost->m_aPath = {vec3(0, 0, 0), vec3(50, 0, 0), vec3(50, 0, 50)};

    yardAids aids;
    planYardAids(w(), aids);
    ASSERT_EQ(aids.m_aHandles.size(), 5);
    // The handle floats 5 above the ground at 12.
    EXPECT_FLOAT_EQ(aids.m_aHandles[0].m_vCentre.y, 17.0f);
    // The highlighted, the dragged and a plain handle are told apart by colour, so each must have
    // its own green value.
    EXPECT_FLOAT_EQ(aids.m_aHandles[1].m_vColour.y, 0.195f);
    EXPECT_FLOAT_EQ(aids.m_aHandles[2].m_vColour.y, 0.391f);
    EXPECT_FLOAT_EQ(aids.m_aHandles[3].m_vColour.y, 0.859f);
    EXPECT_TRUE(aids.m_bRouteFound);
    EXPECT_GT(aids.m_aPath.size(), 3); // the corner is cut
    EXPECT_TRUE(aids.m_aMarkers.isEmpty());

    // With no route found there is still a path to show, but only its two ends are marked. The
    // aids object is reused, so planning also has to replace what the previous call left in it.
    ghost->m_bFound = false;
    ghost->m_aPath = {vec3(1, 0, 2), vec3(30, 0, 40)};
    planYardAids(w(), aids);
    EXPECT_TRUE(aids.m_bPath);
    EXPECT_FALSE(aids.m_bRouteFound);
    ASSERT_EQ(aids.m_aMarkers.size(), 2);
    EXPECT_FLOAT_EQ(aids.m_aMarkers[1].z, 40.0f);

    // A house outside its yard suppresses the path altogether; the handles stay so that the yard
    // can still be changed. Five handles, not more, also shows that they are not added to the
    // earlier ones.
    w().m_problems[placementFlags::HOUSE_OUTSIDE_YARD] = true;
    planYardAids(w(), aids);
    EXPECT_EQ(aids.m_aHandles.size(), 5);
    EXPECT_FALSE(aids.m_bPath);
    w().m_pHover = nullptr;

    chunk_array<vec3> circle;
    yardHandleCircle(vec3(100, 7, 100), circle);
    ASSERT_EQ(circle.size(), 24);
    // The circle has a radius of 5 and 24 points, so point 0 is at x 100 + 5 and point 6, a
    // quarter turn on, at z 100 + 5.
    EXPECT_FLOAT_EQ(circle[0].x, 105.0f);
    EXPECT_NEAR(circle[6].z, 105.0f, 1e-4);
}

} // namespace
