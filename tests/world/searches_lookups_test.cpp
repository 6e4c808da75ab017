/*
 * Tests the searches and counts that run over a town's lists: fishing spots, deposits, seedlings,
 * buildings, builders, trees to fell, thatcheries and particle records. Each test fills a
 * searchTown, whose w is the world, and then calls either a method of w or a free function. The
 * free functions are given no world, so they reach the town through shared state, and only one
 * searchTown is alive at a time. Path and node changes are not carried out here; they are read
 * back from the world's navigation queue.
 */
#include <gtest/gtest.h>

#include "ent/citizen.h"
#include "tests/world/searches_town.h"
#include "world/gpu_seam.h"
#include "world/spatial_lookups.h"

using ent::building;
using ent::resource;

namespace {

// A stock of -1 is released to 0 and a spot at -2 is removed, while 0 and positive stocks stay as
// they are.
TEST(FishingSpots, ReleaseByState)
{
    struct {
        float stock;
        float after; // -9: the spot is gone
    } cases[] = {{-1, 0}, {-2, -9}, {1, 1}, {0.5f, 0.5f}, {0, 0}};
    for (const auto& c : cases) {
        searchTown t;
        NavNode* other = t.node(vec3(1, 0, 0));
        NavNode* node = t.node(vec3(2, 0, 0));
        // This spot also holds -1, so a release that hit the wrong entry would show as 0 here.
        t.w.m_aFishingSpots.push(fishingSpot{-1.0f, other->vPos, other});
        t.w.m_aFishingSpots.push(fishingSpot{c.stock, node->vPos, node});
        t.w.getPathDistance(node, other, false); // a path from the spot waits in the queue
        releaseFishingSpot(node);
        // Null and a node without a fishing spot must change nothing.
        releaseFishingSpot(nullptr);
        releaseFishingSpot(t.from);
        EXPECT_EQ(t.w.m_aFishingSpots[0].m_flStock, -1.0f) << "other spots untouched";
        if (c.after == -9) {
            ASSERT_EQ(t.w.m_aFishingSpots.size(), 1) << c.stock;
            EXPECT_TRUE(node->bDeleted);
            // The waiting path stays at the front and the node's deletion is queued behind it.
            ASSERT_EQ(t.queued(), 2u);
            EXPECT_EQ(t.w.m_qNavRequests.back().m_pNodeDelete, node);
            const PathRequest* waiting = t.w.m_qNavRequests.front().m_pPath;
            // The waiting request must no longer hold a pointer to a node that is about to be
            // deleted, so it keeps the position instead.
            EXPECT_EQ(waiting->m_pStart, nullptr) << "it starts from the removed node's place";
            EXPECT_EQ(waiting->m_vStart, node->vPos);
        } else {
            ASSERT_EQ(t.w.m_aFishingSpots.size(), 2);
            EXPECT_EQ(t.w.m_aFishingSpots[1].m_flStock, c.after) << c.stock;
            EXPECT_FALSE(node->bDeleted);
        }
    }
}

TEST(Deposits, StockIslandDiggingSpotAndDistance)
{
    const resource::type stone = resource::STONE;
    // Only stock that is neither reserved nor still incoming counts. The deposit must also stand
    // on the main island, which is 0 here, and have a free digging spot.
    struct {
        const char* name;
        float amount;
        bool reserved, incoming;
        int island;
        bool freeSpot;
        bool found;
    } cases[] = {
        {"free stock", 20, false, false, 0, true, true},
        {"unlimited", 1e9f, false, false, 0, true, true},
        {"reserved only", 20, true, false, 0, true, false},
        {"incoming only", 20, false, true, 0, true, false},
        {"empty", 0, false, false, 0, true, false},
        {"other island", 20, false, false, 3, true, false},
        {"no digging spot", 20, false, false, 0, false, false},
    };
    for (const auto& c : cases) {
        searchTown t;
        t.w.m_iMainIsland = 0;
        auto* d =
            static_cast<townBuilding*>(t.add("building_finite_deposit_stone", vec3(100, 0, 0), townBuilding::DEPOSIT));
        d->stock(stone, c.amount, c.reserved, c.incoming);
        d->m_pEntrance->iIsland = c.island;
        d->m_bFreeSpot = c.freeSpot;
        EXPECT_EQ(findNearestDeposit(t.from, stone, false) == d, c.found) << c.name;
        // Asking for any deposit skips the distance comparison but not these conditions, so both
        // calls expect the same answer.
        EXPECT_EQ(findNearestDeposit(t.from, stone, true) == d, c.found) << c.name << " (any)";
    }

    searchTown t;
    t.w.m_iMainIsland = 0;
    // By straight line the three lie 100, 300 and 900 away; the roads to the first two measure 700
    // and 320. The second wins on road length, although the first is nearer and comes earlier in
    // the list.
    auto* roundabout = static_cast<townBuilding*>(t.add("deposit", vec3(100, 0, 0), townBuilding::DEPOSIT));
    auto* direct = static_cast<townBuilding*>(t.add("deposit", vec3(0, 0, 300), townBuilding::DEPOSIT));
    auto* beyond = static_cast<townBuilding*>(t.add("deposit", vec3(0, 0, 900), townBuilding::DEPOSIT));
    for (townBuilding* d : {roundabout, direct, beyond}) d->stock(stone, 10);
    t.road(roundabout->m_pEntrance, t.from, 700.0f);
    t.road(direct->m_pEntrance, t.from, 320.0f);
    EXPECT_EQ(findNearestDeposit(t.from, stone, false), direct);
    // The best road so far is 320 and a road cannot be shorter than the straight 900, so no path
    // is requested for the far deposit. The other two lengths are already known.
    EXPECT_EQ(t.queued(), 0u) << "the far deposit is pruned by its straight distance";
    EXPECT_EQ(findNearestDeposit(t.from, stone, true), roundabout) << "any: the first in the list";
    // Ids outside the range of resources must give null.
    EXPECT_EQ(findNearestDeposit(t.from, 999, false), nullptr) << "an unknown resource id";
    EXPECT_EQ(findNearestDeposit(t.from, -1, true), nullptr);
}

TEST(Seedlings, CompetingForestriesAndExclusions)
{
    searchTown t;
    ent::citizen forester, otherForester;
    auto* mine = static_cast<townBuilding*>(t.add("building_forestry", vec3(0, 0, 0), townBuilding::FORESTRY));
    auto* rival = static_cast<townBuilding*>(t.add("building_forestry", vec3(400, 0, 0), townBuilding::FORESTRY));
    mine->m_aWorkers.push(&forester);
    rival->m_aWorkers.push(&otherForester);
    auto* nearRival =
        static_cast<townBuilding*>(t.add("building_tree_plant", vec3(300, 0, 0), townBuilding::TREE_PLANT));
    auto* halfway = static_cast<townBuilding*>(t.add("building_tree_plant", vec3(200, 0, 0), townBuilding::TREE_PLANT));
    const vec3& myEntrance = mine->m_pEntrance->vPos;
    // The sapling at 300 is 100 from the rival and 300 from the asker, so it is left to the rival.
    // The one at 200 is equally far from both.
    EXPECT_EQ(findNearestSeedling(myEntrance), halfway) << "a tie goes to the asker; the rival's own is left";
    EXPECT_EQ(findNearestSeedling(rival->m_pEntrance->vPos), nearRival);

    rival->m_aWorkers.clear();
    // With no rival left both saplings may be taken, and 200 is still nearer than 300.
    EXPECT_EQ(findNearestSeedling(myEntrance), halfway);
    // At 150 this sapling becomes the nearer of the two.
    nearRival->m_vPos = vec3(150, 0, 0);
    EXPECT_EQ(findNearestSeedling(myEntrance), nearRival) << "an unstaffed forestry is no rival";

    nearRival->m_bReservedSeedling = true;
    EXPECT_EQ(findNearestSeedling(myEntrance), halfway);
    auto* orchard = t.add("building_orchard", vec3(0, 0, 500));
    halfway->m_pOwnerEnt = orchard;
    EXPECT_EQ(findNearestSeedling(myEntrance), nullptr) << "orchard trees are not the forester's";
    // An owner alone does not rule a sapling out: one that belongs to a forestry can still be
    // chosen.
    halfway->m_pOwnerEnt = mine;
    EXPECT_EQ(findNearestSeedling(myEntrance), halfway);
    // A sapling still under construction is not ready to be picked.
    halfway->m_eState = building::CONSTRUCTION;
    EXPECT_EQ(findNearestSeedling(myEntrance), nullptr);
}

TEST(TownCounts, BuildingsCitizensDepartmentAndBuilders)
{
    searchTown t;
    t.add("building_hata-2", vec3(0, 0, 0));
    t.add("building_hata-2", vec3(0, 0, 10));
    t.add("building_hata-2", vec3(0, 0, 20), 0, building::CONSTRUCTION);
    t.add("building_hata-2", vec3(0, 0, 30), 0, building::FADE_OUT);
    t.add("building_hata", vec3(0, 0, 40));
    // Sites under construction and buildings fading out are left out. Names must match in full, so
    // "building_hata" does not take in "building_hata-2".
    EXPECT_EQ(countBuildingsOfType("building_hata-2"), 2);
    EXPECT_EQ(countBuildingsOfType("building_hata"), 1);

    auto* present = t.h.spawn(new ent::citizen);
    auto* newcomer = t.h.spawn(new ent::citizen);
    // Citizens who are not yet residents are not counted.
    newcomer->m_bResident = false;
    EXPECT_EQ(t.w.countCitizens(), 1);

    EXPECT_EQ(t.w.getConstructionDepartment(), nullptr);
    auto* office = static_cast<townBuilding*>(t.add("building_construction_office", vec3(), townBuilding::OFFICE));
    auto* dept =
        static_cast<townBuilding*>(t.add("building_construction_department", vec3(), townBuilding::DEPARTMENT));
    auto* second =
        static_cast<townBuilding*>(t.add("building_construction_department", vec3(), townBuilding::DEPARTMENT));
    // Without a cached department the first one in the list is returned; the office does not count
    // as one.
    EXPECT_EQ(t.w.getConstructionDepartment(), dept);
    EXPECT_EQ(t.w.m_pConstructionDepartment, nullptr) << "the scan does not fill the cache";
    // Once the cache is set it wins over list order, so the second department is returned.
    t.w.m_pConstructionDepartment = second;
    EXPECT_EQ(t.w.getConstructionDepartment(), second);

    ent::citizen a, b, c;
    office->m_aWorkers = {&a, &b};
    second->m_aWorkers = {&c};
    // The office's workers come before the department's, each group in its own order.
    const chunk_array<ent::citizen*> builders = collectConstructionWorkers();
    ASSERT_EQ(builders.size(), 3);
    EXPECT_EQ(builders[0], &a);
    EXPECT_EQ(builders[1], &b);
    EXPECT_EQ(builders[2], &c);
    (void)present;
}

TEST(ChopList, ProjectsInOrderWithoutPausedOrFelledTrees)
{
    searchTown t;
    for (int i = 0; i < 5; ++i) t.w.m_aTrees.push(new TreeInstance); // the world frees them
    t.w.m_aTrees[3]->m_iState = TreeInstance::FELLED;
    // Index 5 exists but holds null, a different case from an index outside the list.
    t.w.m_aTrees.push(nullptr);
    auto* first = t.add("building_church", vec3(), 0, building::CONSTRUCTION);
    auto* paused = t.add("building_tavern", vec3(), 0, building::CONSTRUCTION);
    auto* last = t.add("building_shop", vec3(), 0, building::CONSTRUCTION);
    first->m_aTreesToRemove = {4, 3, 1};
    paused->m_aTreesToRemove = {0};
    paused->m_bPaused = true;
    // Only 2 survives here: 77 and -1 lie outside the list and 5 is the null entry.
    last->m_aTreesToRemove = {2, 77, -1, 5}; // indexes a damaged save may hold
    for (building* p : {first, paused, last}) t.w.m_aProjects.push(p);
    // The old content has the same size as the expected result, so the size alone would not show a
    // rebuild; the positions checked below do.
    t.w.m_aChopList = {0, 0, 0};
    t.w.updateChopList();
    EXPECT_EQ(t.w.m_aChopList.size(), 3);
    // The first project gives 4 and 1, as tree 3 is felled. The paused one gives nothing and the
    // last adds 2, so the list is 4, 1, 2 in project order.
    EXPECT_EQ(t.w.m_aChopList.indexOf(4), 0);
    EXPECT_EQ(t.w.m_aChopList.indexOf(1), 1);
    EXPECT_EQ(t.w.m_aChopList.indexOf(2), 2);
}

TEST(ReedPoints, OnlyActiveThatcheriesReconsider)
{
    searchTown t;
    auto* working = static_cast<townBuilding*>(t.add("building_thatchery", vec3()));
    auto* site = static_cast<townBuilding*>(t.add("building_thatchery", vec3(), 0, building::CONSTRUCTION));
    auto* other = static_cast<townBuilding*>(t.add("building_weaver", vec3()));
    t.w.reconsiderAllReedPoints();
    EXPECT_EQ(working->m_iReedCalls, 1);
    // Neither a thatchery still being built nor another kind of workshop may be called.
    EXPECT_EQ(site->m_iReedCalls + other->m_iReedCalls, 0);
}

TEST(ParticleInstances, FreedRunsAreReusedOthersAppendAFullBufferRefuses)
{
    searchTown t;
    recordingGpuSeam gpu;
    scopedSeam<gpuSeam> scope(t.w.m_seams, gpu);
    // A recognisable buffer id, so that the recorded upload can be traced to it.
    t.w.m_iParticleVBO = 7;
    EXPECT_EQ(t.w.addParticleInstances(vec3(1, 2, 3), 2), 0);
    EXPECT_EQ(t.w.addParticleInstances(vec3(), 3), 2);
    EXPECT_EQ(t.w.addParticleInstances(vec3(), 1), 5);
    // The runs so far are 0 to 1, 2 to 4 and 5; this frees records 2, 3 and 4.
    t.w.freeParticleInstances(2, 3);

    gpu.m_aCalls.clear();
    EXPECT_EQ(t.w.addParticleInstances(vec3(4, 5, 6), 2), 2) << "the first two of the freed run";
    ASSERT_EQ(gpu.m_aCalls.size(), 1u);
    EXPECT_EQ(gpu.m_aCalls[0].m_iTarget, 7u);
    EXPECT_EQ(gpu.m_aCalls[0].m_iOffset, 2u * sizeof(particle)) << "only the changed records go up";
    EXPECT_EQ(gpu.m_aCalls[0].m_aBytes.size(), 2u * sizeof(particle));
    EXPECT_EQ(t.w.m_aParticles[3].m_vPos, vec3(4, 5, 6));
    EXPECT_FALSE(t.w.m_aParticles[3].m_bFree);
    EXPECT_TRUE(t.w.m_aParticles[4].m_bFree);
    // Only record 4 is still free and 5 is in use, so the four go to the end, at 6 to 9.
    EXPECT_EQ(t.w.addParticleInstances(vec3(), 4), 6) << "no free run of four: appended";

    const int used = t.w.m_aParticles.size();
    gpu.m_aCalls.clear();
    // Ten records are in use, so 39991 more would make 40001. The refusal must come before
    // anything is added or uploaded.
    EXPECT_EQ(t.w.addParticleInstances(vec3(), 40000 - used + 1), -1) << "past the buffer's 40000 records";
    EXPECT_TRUE(gpu.m_aCalls.empty());
    EXPECT_EQ(t.w.m_aParticles.size(), used);
    // 39990 more make exactly 40000, and the run starts at index 10.
    EXPECT_EQ(t.w.addParticleInstances(vec3(), 40000 - used), used) << "exactly full still fits";
}

} // namespace
