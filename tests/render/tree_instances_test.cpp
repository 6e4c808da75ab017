/*
 * Checks the world's trees from planting to drawing on a small world built in memory. The base
 * fixture lays flat ground at height 5, adds stub models and swaps in a GPU seam that records
 * uploads, so tests can compare the tree records, the chunks' groups and the bytes sent. Trees go
 * in through one helper, which fills the world's tree array and, inside the grid, a group of the
 * tree's chunk. The derived fixture adds visible chunks at set camera distances and turns the
 * planned draws into short strings, so that order, detail, distance and opacity are compared
 * together. The remaining tests cover nearness queries, level planting, project lists, still trees
 * and the trees under a placement ghost.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "core/random.h"
#include "render/camera.h"
#include "render/frame_render.h"
#include "render/placement_overlays.h"
#include "render/terrain/tree_draw.h"
#include "render/terrain/tree_instances.h"
#include "save/level_settings.h"
#include "tests/support/captured_log.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/recording_seams.h"
#include "world/gpu_seam.h"

namespace {

// A world with ground and a model for every tree kind but the ash's small
// one, each as tall as ten times its kind plus ten.
class TreeWorld : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Flat ground at 5 differs from the heights the tests pass in, so a tree found at y 5 must
        // have taken the surface height.
        h.buildGround([](float, float) { return 5.0f; });
        worldAssets& a = w().m_assets;
        for (int k = 0; k < trees::KIND_COUNT; ++k) {
            if (k == trees::SMALL_ASH) continue;
            const char* names[] = {"tree_apricot",    "tree_yasen",        "tree_yasen_small", "tree_klen",
                                   "tree_shypshyna",  "tree_berizka",      "tree_topolya",     "tree_pine",
                                   "tree_pine_small", "tree_pine_bush",    "tree_willow",      "tree_smereka",
                                   "tree_malyna",     "tree_smereka_bush", "tree_cherry",      "tree_apple",
                                   "tree_kalyna"};
            // Each kind gets a full and a low-detail model by file name, for example tree_pine.tst
            // and tree_pine_lod.tst.
            for (const char* ending : {".tst", "_lod.tst"}) {
                auto* m = new model(0, 0, 3, str(""), str(names[k]) + ending);
                // The lower vertex lies below zero on purpose: the expected height is the top
                // vertex's y, not the span. For kind 7 that is 80, where the span would give 81.
                for (float y : {-1.0f, 10.0f * static_cast<float>(k) + 10.0f}) {
                    modelVertex v;
                    v.position = vec3(0.0f, y, 0.0f);
                    m->m_aVertices.push(v);
                }
                a.m_aModels.push(m);
            }
        }
        // The species table refers to models by index, so it is filled only once all of them are
        // in the asset list. A test that adds models later has to fill it again.
        fillTreeSpecies(w().m_aTreeSpecies, a);
        // Trees are planted at age 1000, so this clock gives them a birth time of 499000.
        h.setGameTime(500000.0);
    }

    uiMapView& w() { return h.world(); }

    // Plants one tree of age 1000 and finds it by the growth of the world's tree array, so a
    // refused tree comes back as null. The defaults make a full-size wild pine with no island
    // given. The pointer is to the world's own record, which tests may change in place.
    TreeInstance* plant(const vec3& at, int kind = trees::PINE, float scale = 1.0f, bool orchard = false,
                        bool seedling = false, int island = -1)
    {
        const int before = w().m_aTrees.size();
        w().addTreeInstance(at, kind, 1000.0f, scale, orchard, seedling, true, nullptr, island);
        return w().m_aTrees.size() > before ? w().m_aTrees[before] : nullptr;
    }

    headlessMapView h;
    recordingGpuSeam gpu;
    // Members are destroyed in reverse order, so this one goes first, while both the world whose
    // seam it replaced and the recorder still exist. Keep it declared after them.
    scopedSeam<gpuSeam> useGpu{h.world().m_seams, gpu};
};

TEST_F(TreeWorld, EachKindStartsInTheStateItsFlagsAndKindGive)
{
    // These two lists are spelled out as numbers rather than taken from the species table, so a
    // change to the table shows up as a failure here.
    const int neverFelled[] = {2, 4, 9, 12, 13, 16};
    const int fruitAtOnce[] = {4, 12, 16};
    const auto in = [](const int* list, int n, int k) { return std::find(list, list + n, k) != list + n; };
    for (int kind = 0; kind < trees::KIND_COUNT; ++kind)
        for (bool orchard : {false, true})
            for (bool seedling : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << "kind " << kind << " orchard " << orchard << " seedling " << seedling);
                TreeInstance* t = plant(vec3(100, 0, 100), kind, 1.5f, orchard, seedling, 3);
                ASSERT_NE(t, nullptr);
                // Orchard and seedling together pick one of four states: 0 wild, 1 orchard, 7
                // orchard seedling, 8 wild seedling. The next line overrides all four for the
                // kinds that are never felled, even when they are planted as seedlings.
                int state = orchard ? (seedling ? 7 : 1) : (seedling ? 8 : 0);
                if (in(neverFelled, 6, kind)) state = TreeInstance::SHRUB;
                EXPECT_EQ(t->m_iState, state);
                EXPECT_EQ(t->m_flScale, seedling ? 0.0f : 1.5f) << "a seedling waits invisible";
                EXPECT_EQ(t->m_bFruitsHarvested, in(fruitAtOnce, 3, kind) ? 0 : 1);
                EXPECT_EQ(t->m_flHeight, kind == trees::SMALL_ASH ? 0.0f : 10.0f * static_cast<float>(kind) + 10.0f)
                    << "a kind without a model has height 0";
                EXPECT_EQ(t->m_vPos.y, 5.0f) << "it stands on the surface";
                EXPECT_FLOAT_EQ(t->m_flBirthTime, 499000.0f);
                EXPECT_EQ(t->m_iIsland, 3) << "a given island stands";
                EXPECT_EQ(t->m_iReserved, 0);
            }
}

TEST_F(TreeWorld, RandomScalesAndIslandsFollowTheirRules)
{
    // The fixed seed makes the fifty random scales the same on each run. A negative scale is the
    // request for a random one.
    seedGameRandom(7);
    for (int i = 0; i < 50; ++i) {
        const TreeInstance* t = plant(vec3(0, 0, 0), trees::PINE, -1.0f);
        EXPECT_GE(t->m_flScale, 0.8f);
        EXPECT_LE(t->m_flScale, 1.2f);
    }
    // Both plantings below leave the island at -1. Only the seedling falls back to the main
    // island, the other keeps -1.
    w().m_iMainIsland = 9;
    EXPECT_EQ(plant(vec3(0, 0, 0), trees::PINE, 1.0f, false, true)->m_iIsland, 9) << "a seedling: the start's island";
    EXPECT_EQ(plant(vec3(0, 0, 0))->m_iIsland, -1) << "no lookup asked";
}

TEST_F(TreeWorld, GroupsFillPerKindAndChunkAndUploadAtTheirSlots)
{
    // A group holds 100 trees, so 101 pines in one chunk fill slots 0 to 99 and put one more in
    // slot 100. A group reserves its whole block of slots even when nearly empty, which is why the
    // lone spruce lands at 200 and the tree in the other chunk at 300.
    for (int i = 0; i < 101; ++i) plant(vec3(10, 0, 10));
    const TreeInstance* otherKind = plant(vec3(12, 0, 12), trees::SPRUCE);
    const TreeInstance* otherChunk = plant(vec3(1000, 0, 10));
    const terrainChunk& chunk = w().m_aChunks[w().getTerrainChunkIndex(vec3(10, 0, 10))];
    ASSERT_EQ(chunk.m_aTreeGroups.size(), 3);
    EXPECT_EQ(chunk.m_aTreeGroups[0].m_aItems.size(), 100);
    EXPECT_EQ(chunk.m_aTreeGroups[1].m_iFirstSlot, 100) << "the 101st tree opens a new block";
    EXPECT_EQ(chunk.m_aTreeGroups[1].m_aItems.size(), 1);
    EXPECT_EQ(chunk.m_aTreeGroups[2].m_iKind, trees::SPRUCE);
    EXPECT_EQ(otherKind->m_iSlot, 200) << "kinds never share a group";
    EXPECT_EQ(otherChunk->m_iSlot, 300);
    // Four groups: two of pines and one of spruce in the first chunk, and one in the other chunk.
    EXPECT_EQ(w().m_iTreeGroupCount, 4);
    EXPECT_EQ(w().m_iTreeCount, 103);
    // Each planting uploads one record, in planting order, so the first 101 writes run through
    // slots 0 to 100 without a gap.
    const std::vector<int> slots = treeSlotsWritten(gpu);
    ASSERT_EQ(slots.size(), 103u);
    for (int i = 0; i < 101; ++i) EXPECT_EQ(slots[static_cast<size_t>(i)], i);
    // The last upload is the tree in the other chunk. The cast keeps the low byte of its chunk
    // index, which is what byte 44 of the record is compared with.
    EXPECT_EQ(gpu.m_aCalls.back().m_aBytes[44], static_cast<uint8_t>(otherChunk->m_iChunk)) << "the record as it is";

    // Cutting changes only its own record, at its slot.
    gpu.m_aCalls.clear();
    // Tree 5 was the sixth planted, so its index and its slot are both 5. Its neighbour is checked
    // afterwards because cutting must not shift the slots of the trees behind it.
    w().cutTreeInstance(5);
    EXPECT_EQ(treeSlotsWritten(gpu), std::vector<int>{5});
    EXPECT_EQ(w().m_aTrees[5]->m_iState, TreeInstance::CUT);
    EXPECT_EQ(w().m_aTrees[6]->m_iSlot, 6);
    EXPECT_EQ(w().m_aTrees[6]->m_flScale, 1.0f);

    w().clearTreeInstances();
    EXPECT_EQ(w().m_iTreeGroupCount, 0);
    for (const terrainChunk& c : w().m_aChunks) EXPECT_TRUE(c.m_aTreeGroups.isEmpty());
    EXPECT_EQ(plant(vec3(10, 0, 10))->m_iSlot, 0) << "the next level starts again at slot 0";
}

TEST_F(TreeWorld, TreesWithoutAPlaceOrWithBadRecordsAreHandled)
{
    // A position beyond the chunk grid is not an error: the tree is stored and counted, but has no
    // chunk and no slot.
    TreeInstance* outside = plant(vec3(20000, 0, 0));
    ASSERT_NE(outside, nullptr);
    EXPECT_EQ(outside->m_iChunk, -1);
    EXPECT_EQ(outside->m_iSlot, -1) << "outside the grid it joins no group";
    EXPECT_EQ(w().m_iTreeCount, 1) << "but keeps its id";

    // There are 17 kinds, 0 to 16, so 17 and -1 are the nearest values outside the range on either
    // side. A position that is not a number is refused too, and none of the three may use up an
    // id.
    const std::string log = capturedLogOf([&] {
        EXPECT_EQ(plant(vec3(0, 0, 0), 17), nullptr);
        EXPECT_EQ(plant(vec3(0, 0, 0), -1), nullptr);
        EXPECT_EQ(plant(vec3(std::numeric_limits<float>::quiet_NaN(), 0, 0)), nullptr);
    });
    EXPECT_EQ(w().m_iTreeCount, 1);
    EXPECT_NE(log.find("WARNING: a tree of kind 17"), std::string::npos);

    // Groups beyond the buffer keep the record but draw nothing.
    w().m_iTreeGroupCount = trees::GROUP_CAPACITY;
    // The chunk at this spot has no group yet, since the tree planted earlier lies outside the
    // grid. The pine therefore needs a new group, which the full count denies it.
    const std::string full = capturedLogOf([&] { EXPECT_EQ(plant(vec3(10, 0, 10))->m_iSlot, -1); });
    EXPECT_NE(full.find("WARNING: no room for tree group"), std::string::npos);
}

TEST_F(TreeWorld, ATreeIsNearOnlyWhenItStandsInsideThePlayAreaWithinTheRadius)
{
    plant(vec3(100, 0, 100));
    struct row {
        const char* what;
        vec3 at;
        int state;
        bool near;
    } rows[] = {
        {"standing", vec3(103, 0, 100), TreeInstance::WILD, true},
        {"cut", vec3(103, 0, 100), TreeInstance::CUT, false},
        {"never felled", vec3(103, 0, 100), TreeInstance::SHRUB, false},
        {"marked for felling", vec3(103, 0, 100), TreeInstance::MARKED, true},
        {"on the radius", vec3(110, 0, 100), TreeInstance::WILD, false},
        {"outside the play area", vec3(5003, 0, 100), TreeInstance::WILD, false},
    };
    // One record is rewritten for each row instead of planting anew. The query is centred on (100,
    // 100) with radius 10, so x 103 is 3 away and inside, while x 110 is exactly 10 away and
    // outside, as the comparison is strict.
    TreeInstance& t = *w().m_aTrees[0];
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        t.m_iState = r.state;
        // The record moves; its group stays that of the chunk it was made in.
        t.m_vPos = r.at;
        EXPECT_EQ(w().isTreeNear(vec3(100, 0, 100), 10.0f), r.near);
    }
}

TEST_F(TreeWorld, IsTreeNearAnswersAsTheScanOverEveryTree)
{
    seedGameRandom(3);
    // Positions run from -6000 to 5999, past the play area's edge at 5000, so some trees must be
    // ignored wherever the query falls. Random kinds mix in some that are never felled and must
    // not count.
    for (int i = 0; i < 2000; ++i) {
        const float x = static_cast<float>(gameRandom() % 12000) - 6000.0f;
        const float z = static_cast<float>(gameRandom() % 12000) - 6000.0f;
        plant(vec3(x, 0, z), gameRandom() % 17, 1.0f);
    }
    for (int q = 0; q < 300; ++q) {
        const vec3 p(static_cast<float>(gameRandom() % 12000) - 6000.0f, 0.0f,
                     static_cast<float>(gameRandom() % 12000) - 6000.0f);
        const float radius = static_cast<float>(gameRandom() % 700);
        // The plain scan states the rule without using chunks: the state is neither 5 nor 6, both
        // coordinates lie within 5000, and the squared distance is strictly below the squared
        // radius. A radius of 0 therefore finds nothing.
        bool scan = false;
        for (const TreeInstance* t : w().m_aTrees) {
            const float dx = t->m_vPos.x - p.x, dz = t->m_vPos.z - p.z;
            scan = scan || (t->m_iState != 5 && t->m_iState != 6 && std::fabs(t->m_vPos.x) < 5000.0f &&
                            std::fabs(t->m_vPos.z) < 5000.0f && dx * dx + dz * dz < radius * radius);
        }
        EXPECT_EQ(w().isTreeNear(p, radius), scan) << p.x << ", " << p.z << " r " << radius;
    }
}

TEST_F(TreeWorld, LevelTreesFollowTheLevelsTreeRule)
{
    // Each rule lists the kinds it may plant and the single kind used at thin-forest points.
    struct rule {
        int option;
        std::vector<int> kinds;
        int thinKind;
    } rules[] = {{0, {7, 8, 9}, 8}, {1, {11, 13}, 11}, {2, {}, -1}};
    for (const rule& r : rules) {
        SCOPED_TRACE(testing::Message() << "rule " << r.option);
        w().clearTreeInstances();
        w().m_pLevel->m_iOption = r.option;
        constexpr int points = 60;
        w().m_pLevelTreePoints = std::make_unique<vec3[]>(points);
        // The y of a point carries a flag rather than a height: odd points at -1005 are thin
        // forest, even ones at 20 are not. Both kinds of point end up on the surface at 5.
        for (int i = 0; i < points; ++i)
            w().m_pLevelTreePoints[i] = vec3(static_cast<float>(i) * 30.0f, i % 2 ? -1005.0f : 20.0f, 50.0f);
        // Before planting, the tree count holds the number of level points. Afterwards it holds
        // the number of trees, so it drops to 0 under a rule that plants nothing.
        w().m_iTreeCount = points;
        seedGameRandom(11);
        w().addLevelTrees();
        EXPECT_EQ(w().m_pLevelTreePoints, nullptr) << "the points are freed";
        if (r.kinds.empty()) {
            EXPECT_EQ(w().m_iTreeCount, 0) << "another rule plants nothing";
            continue;
        }
        ASSERT_EQ(w().m_iTreeCount, points);
        std::set<int> seen;
        for (int i = 0; i < points; ++i) {
            const TreeInstance* t = w().m_aTrees[i];
            if (i % 2) {
                EXPECT_EQ(t->m_iKind, r.thinKind) << "a thin-forest point";
            }
            seen.insert(t->m_iKind);
            EXPECT_EQ(t->m_vPos.y, 5.0f) << "the surface height replaces the point's";
            // An age above 999000 at a clock of 500000 puts the birth time below -499000, so
            // negative birth times are normal for level trees.
            EXPECT_GT(500000.0 - t->m_flBirthTime, 999000.0) << "fully grown";
        }
        // Equality of the sets demands that each listed kind turns up among the 60 points and that
        // no other does. The fixed seed keeps this from depending on luck.
        EXPECT_EQ(seen, std::set<int>(r.kinds.begin(), r.kinds.end()));
    }
}

TEST_F(TreeWorld, AFelledTreeLeavesEveryProjectsList)
{
    ent::building* a = h.spawn(new ent::building());
    ent::building* b = h.spawn(new ent::building());
    // Tree 3 is listed twice, on both sides of tree 4, so removal has to take every copy and not
    // stop at the first.
    for (int tree : {3, 4, 3}) a->m_aTreesToRemove.push(tree);
    b->m_aTreesToRemove.push(3);
    w().m_aProjects.push(a);
    w().m_aProjects.push(b);
    w().removeTreeFromProjects(3);
    ASSERT_EQ(a->m_aTreesToRemove.size(), 1);
    EXPECT_EQ(a->m_aTreesToRemove[0], 4);
    EXPECT_TRUE(b->m_aTreesToRemove.isEmpty());
    w().m_aProjects.clear();
}

// The draws of a pass over chunks at several distances from the camera.
class TreeDrawPlan : public TreeWorld {
protected:
    void SetUp() override
    {
        TreeWorld::SetUp();
        // All chunks start hidden, so only the three made visible below can add draws.
        for (terrainChunk& c : w().m_aChunks) c.m_bVisible = false;
        for (float d : {1200.0f, 1800.0f, 2500.0f}) {
            const vec3 at(d, 0, 100);
            // Each chunk gets its pines before kind 0, yet the plans expected below list kind 0
            // first: draws are ordered by kind, not by planting.
            plant(at, trees::PINE);
            plant(at, trees::SMALL_ASH);
            plant(at, 0);
            terrainChunk& c = w().m_aChunks[w().getTerrainChunkIndex(at)];
            c.m_bVisible = true;
            // The distance is set by hand, so the plans do not depend on where the camera stands.
            c.m_flCameraDist = d;
        }
        // A hidden chunk's trees are never drawn.
        plant(vec3(-3000, 0, 100));
    }

    // Runs the planner and writes each draw as kind, detail, chunk distance and opacity, for
    // example "7 full 1800 0.352". A draw that covers only part of its group also gets its first
    // tree and count, so "trees 1+1" is the second tree alone.
    std::vector<std::string> plan(int pass, bool lods, treeShare share = treeShare::all)
    {
        std::vector<treeDraw> draws;
        planTreeDraws(w(), pass, lods, draws, share);
        std::vector<std::string> out;
        for (const treeDraw& d : draws) {
            char text[80];
            std::snprintf(text, sizeof text, "%d %s %.0f %.3f", d.m_iKind, d.m_bLod ? "lod" : "full",
                          w().m_aChunks[d.m_iChunk].m_flCameraDist, d.m_flOpacity);
            std::string line = text;
            // A run of the group, where a share splits it.
            if (d.m_iFirst != 0 || d.m_iCount != w().m_aChunks[d.m_iChunk].m_aTreeGroups[d.m_iGroup].m_aItems.size())
                line += " trees " + std::to_string(d.m_iFirst) + "+" + std::to_string(d.m_iCount);
            out.push_back(line);
        }
        return out;
    }
};

// The opacity 0.352 is treeFade(0.4). At 1200 the low-detail model fades in while the full one is
// still opaque, and at 1800 the full one fades out under an opaque low-detail one, so one of the
// two is always solid here. At 2500 the full model is gone. Full draws come before low-detail
// ones, and within each the order is by kind, then chunk.
TEST_F(TreeDrawPlan, FullAndLowDetailModelsCrossFadeByDistance)
{
    using S = std::vector<std::string>;
    // Kind 0 has a low-detail model; pines too; the small ash has neither
    // (its model is missing here, so it draws nothing at all).
    EXPECT_EQ(plan(RENDER_PASS_MAIN, true),
              (S{"0 full 1200 1.000", "0 full 1800 0.352", "7 full 1200 1.000", "7 full 1800 0.352", "0 lod 1200 0.352",
                 "0 lod 1800 1.000", "0 lod 2500 1.000", "7 lod 1200 0.352", "7 lod 1800 1.000", "7 lod 2500 1.000"}));
    EXPECT_EQ(plan(RENDER_PASS_MAIN, false), (S{"0 full 1200 1.000", "0 full 1800 1.000", "0 full 2500 1.000",
                                                "7 full 1200 1.000", "7 full 1800 1.000", "7 full 2500 1.000"}))
        << "LODs off: every kind full everywhere";
    EXPECT_EQ(plan(RENDER_PASS_SHADOW, true),
              (S{"0 full 1200 1.000", "0 full 1800 0.352", "7 full 1200 1.000", "7 full 1800 0.352"}))
        << "pass 0 draws no low-detail model";
    EXPECT_EQ(plan(RENDER_PASS_LOW_SHADOW, true), (S{"0 lod 1200 0.352", "0 lod 1800 1.000", "0 lod 2500 1.000",
                                                     "7 lod 1200 0.352", "7 lod 1800 1.000", "7 lod 2500 1.000"}))
        << "pass 5: kinds with a low-detail model only as that";
    EXPECT_TRUE(plan(RENDER_PASS_LOW_SHADOW, false).empty()) << "pass 5 without LODs draws none of them";
}

// The far share, kept with the ground where it may be, is every draw from
// where the low-detail models fade in, in the plan's order; the near share
// is the rest.
TEST_F(TreeDrawPlan, TheFarShareTakesEveryDrawFromTheLowDetailFadeOutward)
{
    using S = std::vector<std::string>;
    // Moving the nearest chunk to 600 puts it before the low-detail fade, so it has full draws
    // only and falls wholly to the near share.
    w().m_aChunks[w().getTerrainChunkIndex(vec3(1200, 0, 100))].m_flCameraDist = 600.0f;
    EXPECT_EQ(plan(RENDER_PASS_MAIN, true, treeShare::near), (S{"0 full 600 1.000", "7 full 600 1.000"}));
    EXPECT_EQ(plan(RENDER_PASS_MAIN, true, treeShare::far),
              (S{"0 full 1800 0.352", "7 full 1800 0.352", "0 lod 1800 1.000", "0 lod 2500 1.000", "7 lod 1800 1.000",
                 "7 lod 2500 1.000"}));
    // The split keeps the same distance when low-detail models are off, even though nothing fades
    // then.
    EXPECT_EQ(plan(RENDER_PASS_MAIN, false, treeShare::far),
              (S{"0 full 1800 1.000", "0 full 2500 1.000", "7 full 1800 1.000", "7 full 2500 1.000"}))
        << "LODs off: the full models alone";
    // A nearer chunk's still trees join the far share, in runs of their
    // group: here a group of three pines whose middle one sways.
    const int chunk = w().getTerrainChunkIndex(vec3(1200, 0, 100));
    for (int i = 0; i < 2; ++i) plant(vec3(1200, 0, 100), trees::PINE);
    // Writes the still marks by hand: one bit for the chunk and one byte for each slot. The pines
    // take their marks in planting order, and the chunk's other groups all take the second
    // argument.
    const auto markStill = [&](std::initializer_list<bool> pines, bool apricot) {
        w().m_aStillTreeSlots.clear();
        w().m_aStillTreeChunks.reset();
        w().m_aStillTreeChunks.set(static_cast<size_t>(chunk));
        int i = 0;
        for (const pointerBucket& group : w().m_aChunks[chunk].m_aTreeGroups)
            for (int k = 0; k < group.m_aItems.size(); ++k) {
                const auto slot = static_cast<size_t>(group.m_iFirstSlot + k);
                // The array only ever grows, and new entries start at 0, so slots of other chunks
                // that come to lie inside it count as swaying.
                w().m_aStillTreeSlots.resize(std::max(w().m_aStillTreeSlots.size(), slot + 1), 0);
                w().m_aStillTreeSlots[slot] = group.m_iKind == trees::PINE ? pines.begin()[i++] : apricot;
            }
    };
    markStill({true, false, true}, true);
    // The apricot and the outer pines are still and leave the near share, so only the swaying
    // middle pine remains.
    EXPECT_EQ(plan(RENDER_PASS_MAIN, true, treeShare::near), (S{"7 full 600 1.000 trees 1+1"}));
    EXPECT_EQ(plan(RENDER_PASS_MAIN, false, treeShare::far),
              (S{"0 full 600 1.000", "0 full 1800 1.000", "0 full 2500 1.000", "7 full 600 1.000 trees 0+1",
                 "7 full 600 1.000 trees 2+1", "7 full 1800 1.000", "7 full 2500 1.000"}));
    // Two still pines side by side must form one run, "trees 1+2", not two. The apricot sways now
    // and stays near, so entry 0 of the far share is the apricot at 1800 and the run of pines is
    // entry 1.
    markStill({false, true, true}, false);
    EXPECT_EQ(plan(RENDER_PASS_MAIN, true, treeShare::near), (S{"0 full 600 1.000", "7 full 600 1.000 trees 0+1"}));
    EXPECT_EQ(plan(RENDER_PASS_MAIN, true, treeShare::far)[1], "7 full 600 1.000 trees 1+2");
    EXPECT_EQ(plan(RENDER_PASS_MAIN, true)[2], "7 full 600 1.000") << "the whole plan splits no group";
    markStill({true, true, true}, true);
    EXPECT_TRUE(plan(RENDER_PASS_MAIN, true, treeShare::near).empty()) << "a chunk still throughout";
}

// A tree nearer than the fade stands still when it sways by less than a
// pixel where it stands, seen at 720 rows: the pine's top, 80 up, swings
// 0.14 units at scale 1, a pixel some 76 units away. A chunk holding any
// still tree is marked, whatever its other trees do.
TEST_F(TreeDrawPlan, ATreeStandsStillWhenItSwaysLessThanAPixel)
{
    w().m_mProjection = camera::perspective(camera::FIELD_OF_VIEW, 16.0f / 9.0f);
    w().m_renderLimits.iRenderHeight = 720;
    model& apricot = *w().m_assets.m_aModels[w().m_aTreeSpecies[0].m_iModel];
    // Without vertices there is nothing to measure the sway from, so this kind must stay unmarked
    // even at 600, where a pine is still.
    apricot.m_aVertices.clear();
    const struct {
        const char* name;
        // The pine of three times the size swings about 0.42 if the swing grows with scale, a
        // pixel out to some 228 units. At 200 it therefore still moves, although a pine of scale 1
        // would not.
        std::vector<std::pair<float, float>> distanceAndScale;
        int kind;
        bool visible;
        const char* still; // each tree's mark, in the order planted
    } cases[] = {
        {"a pine 400 away", {{400.0f, 1.0f}}, trees::PINE, true, "1"},
        {"a pine 60 away", {{60.0f, 1.0f}}, trees::PINE, true, "0"},
        {"a pine of three times the size 200 away", {{200.0f, 3.0f}}, trees::PINE, true, "0"},
        {"one pine 60 away among others 600 away",
         {{600.0f, 1.0f}, {60.0f, 1.0f}, {620.0f, 1.0f}},
         trees::PINE,
         true,
         "101"},
        {"a pine 400 away out of view", {{400.0f, 1.0f}}, trees::PINE, false, "0"},
        {"a kind whose model's vertices are not held", {{600.0f, 1.0f}}, 0, true, "0"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name);
        // The chunk from x 5,000 to 5,625, a row of its own for each case.
        const vec3 stand(5000.0f, 5.0f, -5000.0f + 700.0f * static_cast<float>(i));
        terrainChunk& chunk = w().m_aChunks[w().getTerrainChunkIndex(stand)];
        // The eye stands 50 short of the chunk's edge, so the distances from 60 to 620 put the
        // trees at x 5010 to 5570, all in this one chunk. Rows 700 apart are wider than a chunk,
        // so no two cases share one.
        w().m_vEyePos = stand - vec3(50.0f, 0, 0);
        std::vector<const TreeInstance*> planted;
        for (const auto& [distance, scale] : c.distanceAndScale) {
            planted.push_back(plant(w().m_vEyePos + vec3(distance, 0, 0), c.kind, scale));
            ASSERT_NE(planted.back(), nullptr);
        }
        chunk.m_bVisible = c.visible;
        chunk.m_flCameraDist = 500.0f;
        // Marking has to come after the chunk's visibility and distance are set, since both decide
        // whether its trees are considered.
        markStillTrees(w(), true);
        std::string marks;
        for (const TreeInstance* t : planted) {
            const auto slot = static_cast<size_t>(t->m_iSlot);
            // The array may end before a tree's slot, and a slot past its end counts as unmarked.
            marks += slot < w().m_aStillTreeSlots.size() && w().m_aStillTreeSlots[slot] ? '1' : '0';
        }
        EXPECT_EQ(marks, c.still);
        // The fixture's own three chunks are still visible here, but at 1200 and beyond they are
        // not nearer than the fade, so only this case's chunk can be counted.
        EXPECT_EQ(w().m_aStillTreeChunks.count(), std::string(c.still).find('1') != std::string::npos ? 1u : 0u);
        markStillTrees(w(), false);
        EXPECT_TRUE(w().m_aStillTreeChunks.none());
        EXPECT_TRUE(
            std::none_of(w().m_aStillTreeSlots.begin(), w().m_aStillTreeSlots.end(), [](uint8_t m) { return m != 0; }));
        // Hidden again so that its trees do not add to the next case's chunk count.
        chunk.m_bVisible = false;
    }
}

// A chunk in view that the near light does not see casts no tree shadow
// there, and one the mirror does not see shows no tree in the water; both
// are drawn in the main scene as before.
TEST_F(TreeDrawPlan, TheShadowAndTheReflectionDrawOnlyTheChunksTheirViewSees)
{
    using S = std::vector<std::string>;
    terrainChunk& near = w().m_aChunks[w().getTerrainChunkIndex(vec3(1200, 0, 100))];
    terrainChunk& middle = w().m_aChunks[w().getTerrainChunkIndex(vec3(1800, 0, 100))];
    near.m_bInMirror = false;
    middle.m_bInNearLight = false;
    // The chunk at 1800 drops out for the light, and the one at 2500 has no full model to draw in
    // this pass, which leaves 1200 alone.
    EXPECT_EQ(plan(RENDER_PASS_SHADOW, true), (S{"0 full 1200 1.000", "7 full 1200 1.000"}));
    EXPECT_EQ(plan(RENDER_PASS_REFLECTION, true), (S{"0 full 1800 0.352", "7 full 1800 0.352", "0 lod 1800 1.000",
                                                     "0 lod 2500 1.000", "7 lod 1800 1.000", "7 lod 2500 1.000"}));
    EXPECT_EQ(plan(RENDER_PASS_MAIN, true).size(), 10u);
}

TEST_F(TreeDrawPlan, AKindWithoutALowDetailModelDrawsFullAtAnyDistance)
{
    // Give the small ash a model: it never gets a low-detail one.
    auto* m = new model(0, 0, 3, str(""), str("tree_yasen_small.tst"));
    w().m_assets.m_aModels.push(m);
    // A low-detail model with the matching name is present, so the -1 below comes from the rule
    // for this kind and not from a missing file.
    auto* lod = new model(0, 0, 3, str(""), str("tree_yasen_small_lod.tst"));
    w().m_assets.m_aModels.push(lod);
    // The table was filled during setup, before these models existed, so it is filled again to
    // pick up the full one.
    fillTreeSpecies(w().m_aTreeSpecies, w().m_assets);
    EXPECT_EQ(w().m_aTreeSpecies[trees::SMALL_ASH].m_iLodModel, -1);
    std::vector<std::string> ash;
    // Lines begin with the kind, so the prefix "2 " keeps the small ash. The space stops it from
    // matching a kind with two digits.
    for (const std::string& d : plan(RENDER_PASS_MAIN, true))
        if (d.rfind("2 ", 0) == 0) ash.push_back(d);
    EXPECT_EQ(ash, (std::vector<std::string>{"2 full 1200 1.000", "2 full 1800 1.000", "2 full 2500 1.000"}));
}

// The curve is 3t² - 2t³ with t clamped to 0 to 1. For 0.4 that is 0.48 - 0.128 = 0.352, the
// opacity seen in the draw plans.
TEST(TreeFade, IsTheSmoothStepOfItsClampedArgument)
{
    EXPECT_EQ(treeFade(-1.0f), 0.0f);
    EXPECT_FLOAT_EQ(treeFade(0.4f), 0.352f);
    EXPECT_FLOAT_EQ(treeFade(0.5f), 0.5f);
    EXPECT_EQ(treeFade(2.0f), 1.0f);
}

} // namespace

namespace {

// Gives the corners in order around the square, so that they form a closed outline. They lie at
// height 0 while the trees stand at 5, so only x and z can decide what is inside.
chunk_array<vec3> groundSquare(float x0, float z0, float x1, float z1)
{
    return {vec3(x0, 0, z0), vec3(x1, 0, z0), vec3(x1, 0, z1), vec3(x0, 0, z1)};
}

} // namespace

TEST_F(TreeWorld, TreesUnderTheGhostAreCountedOnceWithTheirReachability)
{
    // Of the five trees, the first lies in both outlines and must count once, and the second lies
    // in the wider one only. The felled tree and the shrub stand inside but do not count, and the
    // last is outside, which leaves two.
    plant(vec3(100, 5, 100), trees::PINE, 1.0f, false, false, 1);
    plant(vec3(300, 5, 100), trees::PINE, 1.0f, false, false, 2);
    plant(vec3(120, 5, 120))->m_iState = TreeInstance::FELLED;
    plant(vec3(140, 5, 140))->m_iState = TreeInstance::SHRUB;
    plant(vec3(900, 5, 900), trees::PINE, 1.0f, false, false, 1);
    w().m_iMainIsland = 1;
    w().m_vMouseTerrainPos = vec3(200, 5, 150);
    // Two outlines overlap over the first tree; the second tree is in one.
    w().m_aGhostOutlines.push(occupiedSpace{groundSquare(0, 0, 250, 250)});
    w().m_aGhostOutlines.push(occupiedSpace{groundSquare(50, 0, 400, 200)});
    ent::base ghost;
    w().m_pHover = &ghost;
    w().m_iHoverStage = 1;

    const struct {
        const char* what;
        const char* type;
        int fieldStage;
        int trees;
    } cases[] = {
        {"a building ghost", "building_hata", -1, 2},
        {"a fence never marks trees", "building_fence_wood", -1, 0},
        {"a field with one corner", "building_field", 1, 0},
        {"a field with two corners", "building_field", 2, 2},
    };
    for (const auto& c : cases) {
        ghost.m_sTypeName = str(c.type);
        w().m_iFieldStage = c.fieldStage;
        const ghostTrees found = findGhostTrees(w());
        EXPECT_EQ(found.m_aPositions.size(), c.trees) << c.what;
        // One tree on an island other than the main one makes the whole find unreachable. With no
        // trees found nothing stands in the way, so the answer is reachable.
        EXPECT_EQ(found.m_bReachable, c.trees == 0) << c.what << ": the second tree stands on another island";
    }
    EXPECT_TRUE(placementUnderWay(w()));
    // The hovered ghost is a local of this test, so clearing the pointer also keeps the world from
    // holding it after the test ends.
    w().m_pHover = nullptr;
    w().m_iFieldStage = -1;
    EXPECT_FALSE(placementUnderWay(w()));
}
