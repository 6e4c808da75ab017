/*
 * Clears a populated level while path requests are out on the navigation threads, then checks what
 * is emptied, what is reset to a starting value, what stays, and that the threads work again. The
 * clearTown constructor lays a grid of nodes and starts the world, fill adds entities and changes
 * settings, and each test then calls clearLevel. The first test runs two tables of named checks
 * over the cleared world; the second builds a new row of nodes and waits for a walker to get a
 * path on it. The path cache is shared with the workers and is read under its mutex.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "buildings/building.h"
#include "ent/agent.h"
#include "ent/family.h"
#include "ent/nav_node.h"
#include "ent/nav_wall.h"
#include "ent/task.h"
#include "save/level_settings.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/recording_seams.h"
#include "tests/support/test_walker.h"
#include "world/nav/path_cache.h"
#include "world/vehicle_orders.h"

namespace {

using walker = testWalker;

// A building with nothing of its own but a class name, so fill can place one without the behaviour
// of a particular kind.
class plainBuilding : public ent::building {
public:
    const char* className() const override { return "test_building"; }
};

// A town of the kind a running level has: a linked grid of nodes with walls,
// buildings and walkers whose path requests are in flight on the real
// navigation threads, families, orders, trees and money of its own.
class clearTown {
public:
    // Nodes along each edge of the square grid: 144 nodes, 100 apart, with x and z running from 0
    // to 1100.
    static constexpr int SIDE = 12;

    // Members are built in the order they are declared, so the world and the recording front end
    // exist before m_useFront ties them together, and m_useFront is destroyed before either of
    // them.
    clearTown() : m_front(), m_useFront(h.world().m_seams, m_front)
    {
        h.buildChunks();
        uiMapView& w = h.world();
        // Set before init so that the world sees four processors on whatever machine runs the
        // test.
        w.m_fnProcessorCount = [] { return 4; };
        for (int z = 0; z < SIDE; ++z)
            for (int x = 0; x < SIDE; ++x) {
                NavNode* n = h.addNode(vec3(x * 100.0f, 0.0f, z * 100.0f), 0);
                // The chunk is filled in by hand from the node's position, here and for the nodes
                // the second test adds.
                n->iChunk = w.getTerrainChunkIndex(n->vPos);
                m_aGrid.push_back(n);
            }
        for (int z = 0; z < SIDE; ++z)
            for (int x = 0; x + 1 < SIDE; ++x) {
                // One pass links both directions by swapping the indices. With z = 2 and x = 3 it
                // joins (3, 2) to (4, 2) and (2, 3) to (2, 4), which gives 264 links in all.
                linkNavNodes(node(x, z), node(x + 1, z));
                linkNavNodes(node(z, x), node(z, x + 1));
            }
        // The wall stands at x = -50, outside the grid, so it crosses none of the links.
        h.addWall(vec3(-50, 0, 550), vec3(-50, 0, 650), w.getTerrainChunkIndex(vec3(-50, 0, 600)));
        // Worn roads, before the threads that fade them run.
        w.m_iLinksCount = 7;
        // Slot 3 lies below the count of 7, and the first test looks at this same slot to see that
        // the clear wipes the links' contents and not just the counter.
        w.m_aLinks[3].x = 2.0f;
        w.m_iPavedLinksCount = 2;
        w.m_iPlowedLinksCount = 2;
        w.init();
    }

    // The grid is stored row by row, so node(3, 2) is entry 27. The pointers are those of the
    // graph built here and must not be used after clearLevel.
    NavNode* node(int x, int z) { return m_aGrid[static_cast<size_t>(z * SIDE + x)]; }

    // Walkers that ask for paths across the grid; answers to some of them
    // are still on their way when the test goes on.
    std::vector<walker*> sendWalkers(int count)
    {
        // The world owns the walkers, so the returned pointers are good only until the level is
        // cleared.
        std::vector<walker*> walkers;
        for (int i = 0; i < count; ++i) {
            auto* a = h.spawn(new walker());
            a->placeOnNode(node(i % SIDE, 0));
            auto t = std::make_shared<ai::task>();
            // The target is the mirrored column in the last row. Walker 14 starts at (2, 0) and
            // heads for (9, 11); starts repeat after twelve walkers, so any count works.
            t->addWalkAndWait(node(SIDE - 1 - i % SIDE, SIDE - 1), 0.0f, -1);
            a->setTask(t, false);
            walkers.push_back(a);
        }
        // One short tick lets the new tasks run and ask for their paths, without waiting for the
        // answers.
        h.tick(1, 0.01);
        return walkers;
    }

    // Gives the level something to lose in each group the first test checks. A value set here must
    // differ from the one expected after the clear, or its check would pass even if the clear did
    // nothing.
    void fill()
    {
        uiMapView& w = h.world();
        auto* b = h.spawn(new plainBuilding());
        auto* citizen = h.spawn(new testEntity(testEntity::CITIZEN));
        h.spawn(new testEntity(testEntity::CART));
        h.spawn(new testEntity(testEntity::AGENT), false);
        w.m_aFamilies.push(new ent::family());
        w.m_aProjects.push(b);
        w.m_aOccupiedSpace.push(occupiedSpace{});
        w.m_aMoveRequests.push(moveRequest{});
        w.m_aTallStructures.push(vec3(1, 2, 3));
        w.m_pSelected = b;
        w.m_pDestinationSource = b;
        w.m_bCampFounded = true;
        w.m_pCampLeader = citizen;
        // Only compared, never followed: the clear must let go of it.
        w.m_aDepartments[0].m_pHead = reinterpret_cast<ent::citizen*>(citizen);
        w.m_aDepartments[0].m_aStaff.push(reinterpret_cast<ent::citizen*>(citizen));
        w.m_aDepartments[0].m_iVacancies = 2;
        w.m_flNextWindChange = 5000.0f;
        w.m_flTargetWindAngle = 30.0f;
        w.m_flWindStrength = 1.1f;
        // Both flags are set to false because the clear has to leave them true.
        w.m_bMigrationAllowed = false;
        w.m_bIgnoreNextLeftUp = false;
        w.m_aFishingSpots.push(fishingSpot{});
        w.m_aRiverFlows.push(vec3(0, 0, 0));
        w.m_aRiverFlows.push(vec3(300, 0, 0));
        w.m_aFlattenAreas.push(chunk_array<vec3>{vec3(1, 0, 1)});
        w.m_aFlattenBlendAreas.push(chunk_array<vec3>{vec3(1, 0, 1)});
        w.m_aDepositAreas.push(chunk_array<vec3>{vec3(1, 0, 1)});
        w.m_aFlattenTolerances.push(3.0f);
        w.m_pLevelTreePoints = std::make_unique<vec3[]>(4);
        w.m_aTrees.push(new TreeInstance());
        w.m_aChopList.push(0);
        w.m_aManualChopList.push(0);
        // The count is set by hand to match the one tree pushed above.
        w.m_iTreeCount = 1;
        w.m_iDoorSlotsUsed = 5;
        // A gain goes into this year and a loss into last year, because the test later reads the
        // income of the one and the expenses of the other.
        w.m_moneyThisYear.add(50.0f, 3);
        w.m_moneyLastYear.add(-50.0f, 2);
        w.m_flTreasury = 12.0f;
        w.m_dLastWageTime = 400.0;
        w.m_aProductionStats[0].push(resourceStat{});
        w.m_aSoldStats[1].push(resourceStat{});
        w.m_aImportedStats[0].push(resourceStat{});
        w.m_bSeasonalHiring = true;
        w.m_flBasicWage = w.m_flLaborerWage = 9.0f;
        w.m_flMarketPriceFactor = w.m_flPurchasePriceFactor = 9.0f;
        w.m_flLandTax = w.m_flWealthTax = w.m_flTavernTax = w.m_flHouseRent = 9.0f;
        w.m_iMilestone = 2;
        w.m_flNextTradeVisit = w.m_flNextNewcomersTime = w.m_flNextTavernFamilyTime = 99.0f;
        w.m_iLastMonth = w.m_iLastFamilyMonth = 4;
        w.m_pConstructionDepartment = b;
        requestVehicleConstruction(b, 3);
        // Sent last, so that their requests are fresh when fill returns.
        sendWalkers(20);
    }

    headlessMapView h;
    recordingFrontEnd m_front;
    scopedSeam<frontEndSeam> m_useFront;
    std::vector<NavNode*> m_aGrid;
};

// The path workers write the cache while the test reads it.
int cachedPaths(uiMapView& w)
{
    // The mutex is not recursive, so a caller must not already hold it.
    std::lock_guard<std::mutex> lock(w.m_mtxPathCache);
    int n = 0;
    for (const auto& list : w.m_aPathCache) n += list.size();
    return n;
}

TEST(LevelClearThreads, TheClearEmptiesTheLevelAndLeavesTheRestWithThreadsRunningAgain)
{
    clearTown town;
    uiMapView& w = town.h.world();
    town.fill();
    // Let some answers come back so the cache holds paths, then send more.
    for (int i = 0; i < 200 && cachedPaths(w) == 0; ++i) {
        // Real time has to pass for the workers to answer, hence the sleep. The loop ends at the
        // first cached path, or after 200 rounds without one, and the test goes on either way.
        town.h.tick(1, 0.01);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A second batch right before the clear, so that it meets requests still on their way as well
    // as cached answers.
    town.sendWalkers(20);
    // Copied before the clear, from both the current and the newly added entities. Afterwards the
    // pointers are only compared, since the entities are gone by then.
    std::vector<ent::base*> entities(w.m_aEnts.begin(), w.m_aEnts.end());
    entities.insert(entities.end(), w.m_aNewEnts.begin(), w.m_aNewEnts.end());
    // These sizes are taken before the clear because the tables they measure must come through it
    // unchanged.
    const int departments = w.m_aDepartments.size();
    const int policies = w.m_aPolicies.size();
    const int icons = w.m_aResourceIcons.size();
    const int surnames = w.m_aSurnames.size();

    w.clearLevel();

    using check = std::function<bool(uiMapView&)>;
    // clang-format off
    const std::pair<const char*, check> emptied[] = {
        {"entities", [](uiMapView& v) { return v.m_aEnts.isEmpty() && v.m_aNewEnts.isEmpty(); }},
        {"kind views", [](uiMapView& v) {
             return v.m_aBuildings.isEmpty() && v.m_aAgents.isEmpty() && v.m_aCitizens.isEmpty() &&
                    v.m_aCarts.isEmpty() && v.m_aPathStarts.isEmpty();
         }},
        {"families", [](uiMapView& v) { return v.m_aFamilies.isEmpty(); }},
        {"projects", [](uiMapView& v) { return v.m_aProjects.isEmpty(); }},
        {"orders", [](uiMapView& v) { return v.m_aOrders.isEmpty(); }},
        {"move requests", [](uiMapView& v) { return v.m_aMoveRequests.isEmpty(); }},
        {"tall structures", [](uiMapView& v) { return v.m_aTallStructures.isEmpty(); }},
        {"occupied space", [](uiMapView& v) { return v.m_aOccupiedSpace.isEmpty(); }},
        {"selection", [](uiMapView& v) { return !v.m_pSelected && !v.m_pDestinationSource; }},
        {"next left release ignored", [](uiMapView& v) { return v.m_bIgnoreNextLeftUp; }},
        {"migration allowed", [](uiMapView& v) { return v.m_bMigrationAllowed; }},
        {"camp not founded, no leader", [](uiMapView& v) { return !v.m_bCampFounded && !v.m_pCampLeader; }},
        {"fishing spots and flow", [](uiMapView& v) { return v.m_aFishingSpots.isEmpty() && v.m_aRiverFlows.isEmpty(); }},
        {"terrain edits", [](uiMapView& v) {
             return v.m_aFlattenAreas.isEmpty() && v.m_aFlattenBlendAreas.isEmpty() && v.m_aDepositAreas.isEmpty() &&
                    v.m_aFlattenTolerances.isEmpty();
         }},
        {"tree points", [](uiMapView& v) { return !v.m_pLevelTreePoints; }},
        {"trees and chop lists", [](uiMapView& v) {
             return v.m_aTrees.isEmpty() && v.m_aChopList.isEmpty() && v.m_aManualChopList.isEmpty() &&
                    v.m_iTreeCount == 0;
         }},
        {"nodes and walls", [](uiMapView& v) {
             // The two entry nodes pointed into the old graph, so they must be null once its nodes
             // are gone.
             return v.m_aNodes.isEmpty() && v.m_aWalls.isEmpty() && v.m_aWallCopies.isEmpty() &&
                    !v.m_pLandEntryNode && !v.m_pRiverEntryNode;
         }},
        {"request queue", [](uiMapView& v) { return v.m_qNavRequests.empty() && v.m_iPathRequests == 0; }},
        {"path cache", [](uiMapView& v) {
             // The cache must keep its fixed number of lists while each of them is empty.
             return v.m_aPathCache.size() == uiMapView::PATH_CACHE_LISTS && cachedPaths(v) == 0;
         }},
        {"road links", [](uiMapView& v) {
             return v.m_iLinksCount == 0 && v.m_iPlowedLinksCount == 0 && v.m_aLinks[3].x == 0.0f &&
                    v.m_aLinks.size() == RoadLink::TOTAL_SLOTS;
         }},
        {"door slots", [](uiMapView& v) { return v.m_iDoorSlotsUsed == 0; }},
        {"money", [](uiMapView& v) {
             // The treasury goes back to a starting sum of 2000, not to zero, and the last wage
             // time to -1.
             return v.m_moneyThisYear.income() == 0.0f && v.m_moneyLastYear.expenses() == 0.0f &&
                    v.m_flTreasury == 2000.0f && v.m_dLastWageTime == -1.0;
         }},
        {"statistics", [](uiMapView& v) {
             return v.m_aProductionStats[0].isEmpty() && v.m_aSoldStats[1].isEmpty() &&
                    v.m_aImportedStats[0].isEmpty();
         }},
        {"economy defaults", [](uiMapView& v) {
             // Several of these defaults are not zero, so a clear that merely zeroed the fields
             // would fail here.
             return v.m_flBasicWage == 2.5f && v.m_flLaborerWage == 2.5f && v.m_flMarketPriceFactor == 1.0f &&
                    v.m_flPurchasePriceFactor == 0.9f && v.m_flLandTax == 0.1f && v.m_flWealthTax == 0.0f &&
                    v.m_flTavernTax == 0.0f && v.m_flHouseRent == 0.3f && !v.m_bSeasonalHiring;
         }},
        {"timers and months", [](uiMapView& v) {
             // The timers and month numbers return to -1, while the milestone returns to 0.
             return v.m_iMilestone == 0 && v.m_flNextTradeVisit == -1.0f && v.m_flNextNewcomersTime == -1.0f &&
                    v.m_flNextTavernFamilyTime == -1.0f && v.m_iLastMonth == -1 && v.m_iLastFamilyMonth == -1 &&
                    !v.m_pConstructionDepartment;
         }},
        {"departments without heads or staff", [](uiMapView& v) {
             // The departments themselves stay, as the second table checks; only their head, staff
             // and vacancies are reset.
             return std::all_of(v.m_aDepartments.begin(), v.m_aDepartments.end(), [](const department& d) {
                 return !d.m_pHead && d.m_aStaff.isEmpty() && d.m_iVacancies == 0;
             });
         }},
        {"the wind as at the start", [](uiMapView& v) {
             return v.m_flNextWindChange == 0.0f && v.m_flTargetWindAngle == 0.0f && v.m_flWindStrength == 1.0f;
         }},
        {"threads running again", [](uiMapView& v) {
             // The clear must have finished with its own flag down and a navigation thread in
             // place, not merely have stopped the old ones.
             return v.m_pNavThread != nullptr && gbThreadsRunning.load() && !v.m_bClearing;
         }},
    };
    // clang-format on
    for (const auto& [what, holds] : emptied) EXPECT_TRUE(holds(w)) << what;

    // These checks capture by reference because they compare with the sizes noted before the
    // clear.
    const std::pair<const char*, check> leftAlone[] = {
        {"level settings", [](uiMapView& v) { return v.m_pLevel && v.m_pLevel->m_sName == "level06"; }},
        {"departments", [&](uiMapView& v) { return v.m_aDepartments.size() == departments; }},
        {"policies", [&](uiMapView& v) { return v.m_aPolicies.size() == policies; }},
        {"resource icons", [&](uiMapView& v) { return v.m_aResourceIcons.size() == icons; }},
        {"name lists", [&](uiMapView& v) { return v.m_aSurnames.size() == surnames; }},
    };
    for (const auto& [what, holds] : leftAlone) EXPECT_TRUE(holds(w)) << what;

    // Every entity was let go of by the rows and panels before it was freed.
    for (ent::base* e : entities)
        EXPECT_NE(std::find(town.m_front.m_aForgotten.begin(), town.m_front.m_aForgotten.end(), e),
                  town.m_front.m_aForgotten.end());
    // The panels must have been told to hide at some point; the order relative to the other calls
    // is not checked.
    EXPECT_NE(std::find(town.m_front.m_aCalls.begin(), town.m_front.m_aCalls.end(), "hidePanels"),
              town.m_front.m_aCalls.end());
}

// The fresh threads answer path requests on the new level's graph.
TEST(LevelClearThreads, PathsAreFoundOnTheGraphBuiltAfterTheClear)
{
    // The town is filled and cleared first, so the path below has to come from threads that were
    // started again and not from those of a new world.
    clearTown town;
    uiMapView& w = town.h.world();
    town.fill();
    w.clearLevel();
    std::vector<NavNode*> row;
    for (int x = 0; x < 5; ++x) {
        // Five nodes in a line, 100 apart, stand in for the new level's graph. Each is linked to
        // the one before it, so the only way from the first to the last is along the whole row.
        row.push_back(town.h.addNode(vec3(x * 100.0f, 0.0f, 0.0f), 0));
        row.back()->iChunk = w.getTerrainChunkIndex(row.back()->vPos);
        if (x > 0) linkNavNodes(row[x - 1], row[x]);
    }
    auto* a = town.h.spawn(new walker());
    a->placeOnNode(row.front());
    auto t = std::make_shared<ai::task>();
    t->addWalkAndWait(row.back(), 0.0f, -1);
    a->setTask(t, false);
    // Waits for the answer for up to 20000 frames, at least four seconds of sleep in all, and
    // stops as soon as the walker has a path.
    for (int frame = 0; frame < 20000 && a->m_aPath.isEmpty(); ++frame) {
        town.h.tick(1, 0.01);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // Asks only that a path arrived, not which nodes it holds.
    EXPECT_FALSE(a->m_aPath.isEmpty());
}

} // namespace
