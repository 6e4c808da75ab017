#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "assets/model.h"
#include "buildings/building.h"
#include "buildings/building_placement.h"
#include "buildings/catalogue.h"
#include "ent/building_part.h"
#include "ent/nav_node.h"
#include "ent/nav_wall.h"
#include "render/terrain/terrain_maps.h"
#include "save/level_settings.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/scoped_catalogue.h"
#include "tests/support/test_paths.h"
#include "world/placement/field_stages.h"
#include "world/placement/ghost.h"
#include "world/placement/site_preparation.h"
#include "world/terrain/terrain_grid.h"

namespace {

float flatDistance(const vec3& a, const vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

vec3 flatUnit(const vec3& v)
{
    const float length = std::hypot(v.x, v.z);
    return length > 0.0f ? vec3(v.x / length, 0.0f, v.z / length) : vec3();
}

// A ghost that stands on the ground through one part with a model of its own
// and claims the outline it is given around its position; the camp circle
// also answers as the camp's ghost does (wider height range, no tree felled).
class mapCheckGhost : public ent::building {
public:
    mapCheckGhost(chunk_array<vec3> outline, float heightRange, bool camp)
        : m_aOutline(std::move(outline)), m_flHeightRange(heightRange), m_bCamp(camp)
    {
    }
    const char* className() const override { return m_bCamp ? "map_check_camp" : "map_check_house"; }
    chunk_array<chunk_array<vec3>> getGroundOutlines() override
    {
        chunk_array<vec3> placed;
        for (const vec3& p : m_aOutline) placed.push(vec3(m_vPos.x + p.x, 0.0f, m_vPos.z + p.z));
        chunk_array<chunk_array<vec3>> outlines;
        outlines.push(placed);
        return outlines;
    }
    chunk_array<chunk_array<vec3>> getPathOutlines() override { return {}; }
    float getMaxHeightDifference() override { return m_flHeightRange; }
    bool checkPlacement(placementFlags& flags) override
    {
        const bool framework = building::checkPlacement(flags);
        if (m_bCamp && countTreesInArea(getGroundOutlines()[0], false) > 0) flags[placementFlags::CAMP_ON_TREES] = true;
        return framework && !flags[placementFlags::CAMP_ON_TREES];
    }

private:
    chunk_array<vec3> m_aOutline;
    float m_flHeightRange;
    bool m_bCamp;
};

chunk_array<vec3> houseOutline()
{
    chunk_array<vec3> square;
    for (const auto& c : {vec3(-60, 0, -50), vec3(60, 0, -50), vec3(60, 0, 50), vec3(-60, 0, 50)}) square.push(c);
    return square;
}

// The camp's ground: 50 points on a circle of 280 around (0, -50).
chunk_array<vec3> campOutline()
{
    chunk_array<vec3> circle;
    for (int j = 0; j < 50; ++j)
        circle.push(vec3(280.0f * std::cos(j * 0.1256637f), 0.0f, 280.0f * std::sin(j * 0.1256637f) - 50.0f));
    return circle;
}

// The reasons the player reads for the ghost being refused; empty when it is not.
std::string refusalReasons(const uiMapView& w)
{
    if (w.m_bPlacementValid) return "";
    std::string reasons;
    for (int f = 0; f < placementFlags::COUNT; ++f)
        if (w.m_problems[f]) reasons += std::string(placementFlagText(f) ? placementFlagText(f) : "?") + "; ";
    return reasons.empty() ? "refused" : reasons;
}

// Runs the world's own pointer-move test of an ordinary ghost at the point;
// answers the reasons the player would read, empty when the place is taken.
std::string placementProblems(uiMapView& w, mapCheckGhost* ghost, const vec3& at)
{
    const int modelIndex = w.m_assets.m_aModels.size();
    w.m_assets.m_aModels.push(new model(0, 0, 0, str(""), str("map_check.tst")));
    ghost->m_aParts.push(new buildingPart(modelIndex, -1, 1, vec3(), 0.0f, -1));
    ghost->setTypeName();
    w.m_aNewEnts.push(ghost);
    w.m_pHover = ghost;
    w.m_iHoverStage = 1;
    w.m_vIP = at;
    w.m_problems.clear();
    followOrdinaryGhost(w, *ghost);
    const std::string reasons = refusalReasons(w);
    w.cancelPlacement();
    return reasons;
}

// The point of the river's centre line nearest the start, and the direction
// across it towards the town.
struct townReach {
    vec3 centre;
    vec3 across;
    float fromStart = 1e9f;
};

townReach nearestReach(const uiMapView& w, const vec3& start)
{
    townReach best;
    for (int i = 0; i + 1 < w.m_aRiverFlows.size(); i += 2) {
        const vec3 a = w.m_aRiverFlows[i], b = w.m_aRiverFlows[i + 1];
        const vec3 ab = b - a;
        const float lengthSquared = ab.x * ab.x + ab.z * ab.z;
        if (lengthSquared <= 0.0f) continue;
        const float t = std::clamp(((start.x - a.x) * ab.x + (start.z - a.z) * ab.z) / lengthSquared, 0.0f, 1.0f);
        const vec3 q(a.x + ab.x * t, 0.0f, a.z + ab.z * t);
        if (flatDistance(q, start) >= best.fromStart) continue;
        best.centre = q;
        best.fromStart = flatDistance(q, start);
        vec3 across = flatUnit(vec3(-ab.z, 0.0f, ab.x));
        if (across.x * (start.x - q.x) + across.z * (start.z - q.z) < 0.0f) across = vec3(-across.x, 0.0f, -across.z);
        best.across = across;
    }
    return best;
}

// Steps from the centre line across until the ground is dry.
float waterFrom(uiMapView& w, const vec3& centre, const vec3& direction)
{
    float d = 0.0f;
    while (d < 2000.0f && w.getTerrainHeight(centre + direction * d, false) <= 0.0f) d += 2.0f;
    return d;
}

// The waterside kinds the build bar offers; each is made by name as the bar
// makes it, from the catalogue the game builds at start.
constexpr const char* kWatersideKinds[] = {"building_fulling_mill", "building_smeltery", "building_fishery",
                                           "building_boatyard"};

// Moves the kind's ghost along the town's bank outwards from the reach
// nearest the start, as a player looking for a place would, until the
// game accepts it; answers the last refusal when no place is found.
std::string watersidePlaceNearStart(uiMapView& w, const char* kind, const townReach& reach, float townBank)
{
    const vec3 along(reach.across.z, 0.0f, -reach.across.x);
    std::string last = "no ghost";
    for (float step = 0.0f; step <= 1200.0f; step += 40.0f)
        for (float side : {1.0f, -1.0f})
            for (float fromWater : {10.0f, 40.0f}) {
                w.startHoverBuilding(str(kind));
                if (!w.m_pHover) return last;
                w.m_vIP = w.m_vMouseTerrainPos =
                    reach.centre + reach.across * (townBank + fromWater) + along * (step * side);
                w.followPointer();
                last = refusalReasons(w);
                w.cancelPlacement();
                if (last.empty()) return last;
            }
    return last;
}

// The kind's ghost moved outwards from the start in eight directions until
// the game accepts it; answers the last refusal when no place is found.
std::string placeNearStart(uiMapView& w, const char* kind, const vec3& start)
{
    std::string last = "no ghost";
    for (float distance : {250.0f, 450.0f, 650.0f})
        for (int direction = 0; direction < 8; ++direction) {
            const float angle = static_cast<float>(direction) * 0.785398f;
            w.startHoverBuilding(str(kind));
            if (!w.m_pHover) return last;
            w.m_vIP = w.m_vMouseTerrainPos = start + vec3(std::cos(angle) * distance, 0.0f, std::sin(angle) * distance);
            w.followPointer();
            last = refusalReasons(w);
            w.cancelPlacement();
            if (last.empty()) return last;
        }
    return last;
}

// A square field of the side, drawn corner by corner as the player draws
// it, tried at places around the start until the game takes every corner.
std::string fieldNearStart(uiMapView& w, float side, const vec3& start)
{
    std::string last = "no ghost";
    for (float distance : {250.0f, 450.0f, 650.0f})
        for (int direction = 0; direction < 8; ++direction) {
            const float angle = static_cast<float>(direction) * 0.785398f;
            const vec3 corner = start + vec3(std::cos(angle) * distance, 0.0f, std::sin(angle) * distance);
            const vec3 corners[4] = {corner, corner + vec3(side, 0.0f, 0.0f), corner + vec3(side, 0.0f, side),
                                     corner + vec3(0.0f, 0.0f, side)};
            w.startHoverBuilding(str("building_grain_field-wheat"));
            if (!w.m_pHover) return last;
            bool taken = true;
            for (int i = 0; i < 4 && taken; ++i) {
                w.m_vIP = w.m_vMouseTerrainPos = corners[i];
                w.followPointer();
                last = refusalReasons(w);
                taken = last.empty();
                if (taken && i < 3) releaseField(w);
            }
            w.cancelPlacement();
            if (taken) return last;
        }
    return last;
}

class LevelMapCheck : public ::testing::TestWithParam<const char*> {};

// Each offered map checked the way the game reads it: heights, trees and
// plants by the game's map reading, islands, shore walls and water nodes by
// its graph maker, the level file by its loader and the plateau by its
// placement test.
TEST_P(LevelMapCheck, TheMapHoldsWhatTheGameNeedsOfIt)
{
    headlessMapView h;
    uiMapView& w = h.world();
    w.m_sMapFolder = testMapFolder();
    w.m_fnProcessorCount = [] { return 2; };
    w.m_fnLevelSeed = [] { return 11u; };
    ASSERT_TRUE(w.startLevel(GetParam(), true, 0));
    const levelSettings& s = *w.m_pLevel;
    const vec3 start = s.m_vStart;
    const int town = w.m_iMainIsland;

    // Start and land entry on one dry island, the river entry in water.
    ASSERT_NE(town, -1);
    EXPECT_GT(w.getTerrainHeight(start, false), 0.0f);
    ASSERT_TRUE(w.m_pLandEntryNode && w.m_pRiverEntryNode);
    EXPECT_FALSE(w.m_pLandEntryNode->bWater);
    EXPECT_EQ(w.getLandIslandAt(s.m_vLandEntry, true), town);
    EXPECT_TRUE(w.m_pRiverEntryNode->bWater);
    // Wells on the plateau find water good to drink.
    EXPECT_GE(w.getTerrainHeight(start, false), 20.0f);

    // Bends in the banks give boats water nodes, shore walls line them.
    int waterNodes = 0, shoreWalls = 0;
    for (NavNode* n : w.m_aNodes) waterNodes += n->bWater && n->bTerrain;
    for (NavWall* wall : w.m_aWalls) shoreWalls += wall->bShore;
    EXPECT_GE(waterNodes, 4);
    EXPECT_GE(shoreWalls, 4);

    // The river entry, the flow and the fishing spots share one water body.
    const int river = w.getWaterIslandAt(s.m_vRiverEntry, true);
    ASSERT_NE(river, -1);
    EXPECT_EQ(w.m_pRiverEntryNode->iIsland, river);
    ASSERT_FALSE(w.m_aRiverFlows.isEmpty());
    for (int i = 0; i < w.m_aRiverFlows.size(); i += 2)
        EXPECT_EQ(w.getWaterIslandAt(w.m_aRiverFlows[i], true), river) << "flow vector " << i / 2;
    ASSERT_GE(w.m_aFishingSpots.size(), 6);
    for (const fishingSpot& spot : w.m_aFishingSpots) EXPECT_EQ(w.getWaterIslandAt(spot.m_vPos, true), river);

    // The river by the town: far enough for a plateau, near enough to walk
    // to, as wide and deep as the waterside buildings are made for.
    const townReach reach = nearestReach(w, start);
    EXPECT_GE(reach.fromStart, 600.0f);
    EXPECT_LE(reach.fromStart, 1200.0f);
    const float townBank = waterFrom(w, reach.centre, reach.across);
    const float width = townBank + waterFrom(w, reach.centre, reach.across * -1.0f);
    EXPECT_GE(width, 280.0f);
    EXPECT_LE(width, 380.0f);
    float deepest = 0.0f;
    for (float d = -width; d <= townBank; d += 5.0f)
        deepest = std::min(deepest, w.getTerrainHeight(reach.centre + reach.across * d, false));
    EXPECT_LE(deepest, -15.0f);
    EXPECT_GE(deepest, -30.0f);
    // The bank the town stands on is the town's land.
    EXPECT_EQ(w.getLandIslandAt(reach.centre + reach.across * (townBank + 40.0f), true), town);

    // A low bank: through 0..5 within 40 to 80 of the water, then a gentle rise.
    const auto bankHeight = [&](float fromWater) {
        return w.getTerrainHeight(reach.centre + reach.across * (townBank + fromWater), false);
    };
    float reedBand = 0.0f;
    while (reedBand < 300.0f && bankHeight(reedBand) < 5.0f) reedBand += 2.0f;
    EXPECT_GE(reedBand, 40.0f);
    EXPECT_LE(reedBand, 80.0f);
    EXPECT_LT(bankHeight(150.0f), 20.0f);
    EXPECT_LT(bankHeight(250.0f), 30.0f);

    // Straight, gently curving banks along the town reach: the flow turns
    // slowly, and the simplified shore keeps long straight walls on the
    // town's side for the waterside buildings to snap to.
    for (int i = 2; i + 1 < w.m_aRiverFlows.size(); i += 2) {
        const vec3 a = w.m_aRiverFlows[i - 2], b = w.m_aRiverFlows[i - 1], c = w.m_aRiverFlows[i + 1];
        if (flatDistance(b, start) > 1500.0f) continue;
        const vec3 u = flatUnit(b - a), v = flatUnit(c - b);
        const float turn = std::acos(std::clamp(u.x * v.x + u.z * v.z, -1.0f, 1.0f));
        const float length = 0.5f * (flatDistance(a, b) + flatDistance(b, c));
        if (turn > 1e-4f) {
            EXPECT_GE(length / turn, 1000.0f) << "bend at flow vector " << i / 2;
        }
    }
    // Each shore wall is a straight stretch of the bank; its length within
    // 1500 of the start gives that many disjoint stretches of 300.
    int straightTownStretches = 0;
    for (const NavWall* wall : w.m_aWalls) {
        const float length = flatDistance(wall->p1, wall->p2);
        if (!wall->bShore || length < 300.0f) continue;
        const vec3 middle = (wall->p1 + wall->p2) * 0.5f;
        const vec3 side = flatUnit(vec3(-(wall->p2.z - wall->p1.z), 0.0f, wall->p2.x - wall->p1.x)) * 40.0f;
        const vec3 dry = w.getTerrainHeight(middle + side, false) > 0.0f ? middle + side : middle - side;
        if (w.getLandIslandAt(dry, true) != town) continue;
        float nearStart = 0.0f;
        for (float d = 5.0f; d < length; d += 10.0f)
            nearStart += flatDistance(wall->p1 + (wall->p2 - wall->p1) * (d / length), start) <= 1500.0f ? 10.0f : 0.0f;
        straightTownStretches += static_cast<int>(nearStart / 300.0f);
    }
    EXPECT_GE(straightTownStretches, 3);

    // Reeds where the town's bank meets the water.
    int reeds = 0;
    for (int i = 0; i < w.m_iPlantPointCount && reeds == 0; ++i) {
        const vec3& p = w.m_aPlantPoints[i].m_vPosition;
        if (p.y > 0.0f && p.y < 5.0f && flatDistance(p, start) < 2500.0f && w.getLandIslandAt(p, true) == town) ++reeds;
    }
    EXPECT_GT(reeds, 0);

    // No tree near the start, forest on the town's land around it.
    int nearTrees = 0, ringTrees = 0;
    for (const TreeInstance* t : w.m_aTrees) {
        const float d = flatDistance(t->m_vPos, start);
        nearTrees += d < 500.0f;
        ringTrees += d >= 500.0f && d <= 1500.0f;
    }
    EXPECT_EQ(nearTrees, 0);
    EXPECT_GT(ringTrees, 50);

    // The point budgets: neither fills up, so no forest or bank of the
    // playable square is cut off by the scan order; plants only inside it;
    // forest on under 40 % of the ground.
    EXPECT_LT(w.m_aTrees.size(), MAX_LEVEL_TREE_POINTS);
    EXPECT_LT(w.m_iPlantPointCount, MAX_PLANT_POINTS);
    for (int i = 0; i < w.m_iPlantPointCount; ++i) {
        const vec3& p = w.m_aPlantPoints[i].m_vPosition;
        // A point lies up to 50 past its vertex in x and z.
        ASSERT_TRUE(p.x >= -5000.0f && p.x < 5050.0f && p.z >= -5000.0f && p.z < 5050.0f)
            << "plant at " << p.x << ", " << p.z;
    }
    int forested = 0;
    for (int i = 0; i < terrain::VERTEX_COUNT; ++i) forested += w.m_pTerrain[i].m_flForest > 0.05f;
    EXPECT_LT(static_cast<float>(forested) / terrain::VERTEX_COUNT, 0.4f);

    // Outcrops and deposits stand on the town's land.
    int objects = 0;
    for (ent::base* e : w.m_aNewEnts) {
        if (e->getTypeName() == "bird") continue;
        ++objects;
        EXPECT_EQ(w.getLandIslandAt(e->m_vPos, true), town) << e->getTypeName().c_str();
    }
    EXPECT_GE(objects, 8);

    // The plateau: an ordinary building is accepted at and around the start,
    // and the camp's circle fits at the start.
    for (float dx : {-300.0f, 0.0f, 300.0f})
        for (float dz : {-300.0f, 0.0f, 300.0f}) {
            const vec3 at(start.x + dx, 0.0f, start.z + dz);
            EXPECT_EQ(placementProblems(w, new mapCheckGhost(houseOutline(), 8.0f, false), at), "")
                << "house at " << at.x << ", " << at.z;
        }
    EXPECT_EQ(placementProblems(w, new mapCheckGhost(campOutline(), 50.0f, true), start), "") << "camp";
    // The same test does refuse: a house in the river, the camp in a forest.
    EXPECT_NE(placementProblems(w, new mapCheckGhost(houseOutline(), 8.0f, false), reach.centre).find("water"),
              std::string::npos);
    // Every waterside kind on the build bar finds its place on the town's bank.
    {
        const scopedCatalogue catalogue(scopedCatalogue::BUILT);
        for (const char* kind : kWatersideKinds)
            EXPECT_EQ(watersidePlaceNearStart(w, kind, reach, townBank), "") << kind;
        // A farm and a large field of it fit on the plateau around the start.
        EXPECT_EQ(placeNearStart(w, "building_grain_farm", start), "") << "farm";
        EXPECT_EQ(fieldNearStart(w, 300.0f, start), "") << "300 x 300 field";
    }
    const auto inForest = std::find_if(w.m_aTrees.begin(), w.m_aTrees.end(), [&](const TreeInstance* t) {
        return flatDistance(t->m_vPos, start) > 500.0f && t->m_iState == 0;
    });
    ASSERT_NE(inForest, w.m_aTrees.end());
    EXPECT_NE(placementProblems(w, new mapCheckGhost(campOutline(), 50.0f, true), (*inForest)->m_vPos).find("trees"),
              std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(OfferedLevels, LevelMapCheck, ::testing::ValuesIn(gaOfferedLevels),
                         [](const ::testing::TestParamInfo<const char*>& level) { return std::string(level.param); });

} // namespace
