// The simulation's part of clearing the world of a level and starting one:
// every game, new or loaded, begins here. The world object runs the whole
// of it (world/map_view_level.cpp) with the ground, the view and the sound.

#include <cmath>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "buildings/town/building_hata.h"
#include "core/archive.h"
#include "core/log.h"
#include "core/random.h"
#include "ent/bird.h"
#include "ent/nav_node.h"
#include "ent/nav_wall.h"
#include "save/level_settings.h"
#include "world/door_instances.h"
#include "world/field_instances.h"
#include "world/nav/nav_graph.h"
#include "world/nav/nav_requests.h"
#include "world/nav/unreachable_pairs.h"
#include "world/terrain/terrain_grid.h"
#include "world/world_state.h"

namespace {

constexpr double kLevelStartYearTime = 3350.0;
constexpr float kTreasuryAtStart = 2000.0f;
constexpr int kBirds = 25;
constexpr float kEntrySquareHalf = 20.0f;

// Trees of the level's forests by its tree rule: pines (0) or spruces (1).
constexpr int kPineSmall = 8;
constexpr int kPineBush = 9;
constexpr int kPine = 7;
constexpr int kSpruce = 11;
constexpr int kSpruceBush = 13;
// Tree points stand on dry ground; the grid lowers thin-forest points by
// 1000, so every point below 0 is one.
constexpr float kThinForestBelow = 0.0f;
constexpr float kLevelTreeAge = 1000000.0f;

float unit(int r) { return static_cast<float>(r % 1000) / 1000.0f; }

void resetEconomy(worldState& w)
{
    w.m_moneyThisYear = moneyStats{};
    w.m_moneyLastYear = moneyStats{};
    w.m_flTreasury = kTreasuryAtStart;
    w.m_dLastWageTime = -1.0;
    for (int year = 0; year < 2; ++year) {
        w.m_aProductionStats[year].clear();
        w.m_aSpentStats[year].clear();
        w.m_aSoldStats[year].clear();
        w.m_aProducedStats[year].clear();
        w.m_aExportedStats[year].clear();
        w.m_aImportedStats[year].clear();
    }
    w.m_bSeasonalHiring = false;
    w.m_bSeasonalHiringChoice = false;
    w.m_flBasicWage = 2.5f;
    w.m_flLaborerWage = 2.5f;
    w.m_flMarketPriceFactor = 1.0f;
    w.m_flPurchasePriceFactor = 0.9f;
    w.m_flLandTax = 0.1f;
    w.m_flWealthTax = 0.0f;
    w.m_flTavernTax = 0.0f;
    w.m_flHouseRent = 0.3f;
    w.m_iMilestone = 0;
    w.m_flNextTradeVisit = -1.0f;
    w.m_flNextNewcomersTime = -1.0f;
    w.m_flNextTavernFamilyTime = -1.0f;
    w.m_iLastMonth = -1;
    w.m_iLastFamilyMonth = -1;
    w.m_pConstructionDepartment = nullptr;
    w.m_pCurrentProject = nullptr;
}

// A level's wind starts as the program's first level found it: its first
// change comes in the first frame and draws the same numbers, whatever wind
// the last game left.
void resetWind(worldState& w)
{
    w.m_flWindAngle = w.m_flTargetWindAngle = 0.0f;
    w.m_vWindDirection = w.m_vTargetWindDirection = vec3(1.0f, 0.0f, 0.0f);
    w.m_flWindStrength = w.m_flTargetWindStrength = 1.0f;
    w.m_flNextWindChange = 0.0f;
}

// The departments keep their names; their heads and staff went with the
// entities, and a pointer left behind would take a new citizen born at the
// same address for the old town's head of security.
void resetDepartments(worldState& w)
{
    for (department& d : w.m_aDepartments) {
        d.m_pHead = nullptr;
        d.m_aReserved.clear();
        d.m_aStaff.clear();
        d.m_bHiring = false;
        d.m_iVacancies = 0;
    }
}

// A node where newcomers or trading boats arrive: wet where the ground is at
// or below 0, linked into the graph as any node there would be.
NavNode* createEntryNode(worldState& w, const vec3& at)
{
    NavNode* node = w.createNavNode(at, false);
    if (!node) return nullptr;
    const islandReadLock turn(w);
    w.m_aNodes.push(node);
    node->relink(asSpan(w.m_aNodes), false, false);
    markNavGraphChanged();
    return node;
}

// Nothing may be built on the 40 x 40 square around an entry point.
void claimEntrySquare(worldState& w, const vec3& at)
{
    occupiedSpace square;
    const float corners[4][2] = {{kEntrySquareHalf, -kEntrySquareHalf},
                                 {kEntrySquareHalf, kEntrySquareHalf},
                                 {-kEntrySquareHalf, kEntrySquareHalf},
                                 {-kEntrySquareHalf, -kEntrySquareHalf}};
    for (const auto& c : corners) {
        vec3 p(at.x + c[0], 0.0f, at.z + c[1]);
        p.y = std::fmax(w.getTerrainHeight(p, false), 0.0f);
        square.m_aPolygon.push(p);
    }
    w.m_aOccupiedSpace.push(square);
}

// The next level's maps set every other value of the grid; pits and paint
// are the player's and would otherwise show through on the new ground.
void clearGroundMarks(worldState& w)
{
    if (!w.m_pTerrain) return;
    for (int i = 0; i < terrain::VERTEX_COUNT; ++i) {
        terrainVertex& v = w.m_pTerrain[i];
        v.m_flPitHole = 0.0f;
        v.m_aPaint[0] = v.m_aPaint[1] = v.m_aPaint[2] = 0.0f;
    }
}

void createBirds(worldState& w)
{
    logLine("creating birds");
    for (int i = 0; i < kBirds; ++i) {
        const float z = static_cast<float>(gameRandom() % 4000 - 2500);
        const float x = static_cast<float>(gameRandom() % 4000 - 1000);
        auto* b = new ent::bird();
        b->m_vPos = vec3(x, 2.0f, z);
        b->init();
        w.m_aNewEnts.push(b);
        b->setTypeName();
    }
}

} // namespace

void worldState::clearLevelLists()
{
    m_aProjects.clear();
    m_aMoveRequests.clear();
    m_aTallStructures.clear();
    m_aOccupiedSpace.clear();
    m_aEntStats.clear();
    m_aDeaths.clear();
    m_aSoilZones.clear();
    m_floorIndex.invalidate();

    m_bMigrationAllowed = true;
    m_bCampFounded = false;
    m_pCampLeader = nullptr;
    m_aFishingSpots.clear();
    m_aRiverFlows.clear();

    m_aFlattenAreas.clear();
    m_aFlattenBlendAreas.clear();
    m_aDepositAreas.clear();
    m_aFlattenTolerances.clear();
    m_pLevelTreePoints.reset();
    clearGroundMarks(*this);

    resetFieldRuns(*this);
    // A game being loaded has read its houses already; a new level has none.
    if (!m_bLoadingGame) gbLegacyHataSave = false;
    m_aChopList.clear();
    m_aManualChopList.clear();
    resetDoorSlots(*this);

    resetEconomy(*this);
    resetWind(*this);
    resetDepartments(*this);
}

bool worldState::startLevel(const str& name, const bool&, const int&)
{
    logLine("ERROR: level %s cannot start: a world without its view has no ground to make", name.c_str());
    return false;
}

void worldState::resetClockForLevel()
{
    m_pClock->restart();
    m_dYearTime = kLevelStartYearTime;
    m_dFrameTime = 0.0;
    m_iYear = 0;
    m_bPaused = false;
    // The level's first frames step the game time as they do in the program's
    // first level, whatever speed the last game ran at and however long the
    // main menu held it still (which brings the speed down to 0): the same
    // seed gives the same town.
    m_dGameSpeed = m_dTargetGameSpeed = 1.0;
    m_bLevelStarted = true;
    m_flNextNewcomersTime = -1.0f;
    m_flNextTavernFamilyTime = -1.0f;
    m_flLastAutosaveTime = static_cast<float>(realSeconds());
}

void worldState::populateNewLevel()
{
    rebuildWallSnapshot();
    addLevelTrees();
    m_iMainIsland = getLandIslandAt(m_pLevel->m_vStart, true);
    m_pLandEntryNode = createEntryNode(*this, m_pLevel->m_vLandEntry);
    m_pRiverEntryNode = createEntryNode(*this, m_pLevel->m_vRiverEntry);
    loadLevel(false);
    createBirds(*this);
    m_iStartYear = m_iYear;
    m_iStartVersion = SAVE_VERSION;
}

void worldState::claimEntrySquares()
{
    claimEntrySquare(*this, m_pLevel->m_vLandEntry);
    claimEntrySquare(*this, m_pLevel->m_vRiverEntry);
}

void worldState::addLevelTrees()
{
    const int points = m_iTreeCount;
    m_iTreeCount = 0;
    logLine("iLevelTrees %d", points);
    if (!m_pLevelTreePoints) return;
    const int rule = m_pLevel->m_iOption;
    m_aTrees.reserve(m_aTrees.size() + points);
    // The navigation threads run already: the islands are read under the
    // graph's lock, all in one go.
    const std::span<const vec3> treePoints(m_pLevelTreePoints.get(), static_cast<size_t>(points));
    const bool planted = rule == 0 || rule == 1;
    const std::vector<int> islands = planted ? landIslandsOfTreePoints(*this, treePoints) : std::vector<int>();
    for (int i = 0; i < points; ++i) {
        const vec3 at = m_pLevelTreePoints[i];
        const int r = gameRandom();
        const int k = at.y < kThinForestBelow ? 0 : r % 11;
        int kind = 0;
        float scale = 0.0f;
        if (rule == 0) {
            if (k == 0 || k == 1 || k == 3) {
                kind = kPineSmall;
                scale = 0.8f + 0.99999994f * unit(gameRandom());
            } else if (k >= 4 && k <= 6) {
                kind = kPineBush;
                scale = 1.0f + 2.5f * unit(gameRandom());
            } else {
                kind = kPine;
                scale = 0.7f + 0.50000006f * unit(gameRandom());
            }
        } else if (rule == 1) {
            if (k == 0 || k == 1) {
                kind = kSpruce;
                scale = 0.8f + 0.99999994f * unit(gameRandom());
            } else if (k >= 4 && k <= 6) {
                kind = kSpruceBush;
                scale = 1.0f + 2.5f * unit(gameRandom());
            } else {
                kind = kSpruce;
                scale = 0.7f + 0.50000006f * unit(gameRandom());
            }
        } else {
            continue;
        }
        const float age = kLevelTreeAge + unit(gameRandom());
        addTreeInstance(at, kind, age, scale, false, false, true, nullptr, islands[static_cast<size_t>(i)]);
    }
    m_pLevelTreePoints.reset();
}
