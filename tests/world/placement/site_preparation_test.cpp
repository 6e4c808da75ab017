#include "tests/world/placement/placement_fixture.h"
#include <cstring>

#include "world/gpu_seam.h"
#include "world/placement/site_preparation.h"

namespace {

using geometry_test::fmt;

class SitePreparation : public placement_test::world {
protected:
    float& heightAt(int i, int j) { return map().m_pTerrain[i * terrain::GRID_VERTICES + j].m_vPosition.y; }
    static float gridX(int i) { return terrain::GRID_ORIGIN + terrain::CELL_SIZE * static_cast<float>(i); }
    static chunk_array<vec3> square(float x0, float z0, float x1, float z1, float y = 0.0f) {
        chunk_array<vec3> s;
        for (const vec3& p : {vec3(x0, y, z0), vec3(x1, y, z0), vec3(x1, y, z1), vec3(x0, y, z1)}) s.push(p);
        return s;
    }
    TreeInstance* addTree(const vec3& at, float age, int state = 0) {
        auto* t = new TreeInstance;
        t->m_vPos = at;
        t->m_flBirthTime = static_cast<float>(map().getGameTime()) - age;
        t->m_iState = state;
        map().m_aTrees.push(t);
        return t;
    }
    void TearDown() override {
        for (TreeInstance* t : map().m_aTrees) delete t;
        map().m_aTrees.clear();
        placement_test::world::TearDown();
    }
    recordingGpuSeam m_seam;
};

TEST_F(SitePreparation, FlatteningClampsInsideAndHalvesTheExcessInTheBlendRing) {
    // Vertex 512 stands at x = 0; the polygon covers x, z in (-50, 50), the
    // blend polygon (-100, 100).
    const int c = 512;
    heightAt(c, c) = 15.0f;           // within 10 +- 8: kept
    heightAt(c + 1, c) = 40.0f;       // inside, above: clamped to 18
    heightAt(c, c + 1) = -5.0f;       // inside, below: clamped to 2
    heightAt(c + 4, c) = 28.0f;       // blend ring, 10 above 18: ends 5 above
    heightAt(c + 6, c) = 100.0f;      // outside both
    chunk_array<vec3> polygon = square(-50, -50, 50, 50, 10.0f);
    chunk_array<vec3> blend = square(-100, -100, 100, 100);
    scopedGpuSeam seam(m_seam);
    map().m_iElevationTexture = 7;
    float tolerance = 8.0f;
    map().flattenTerrain(polygon, blend, tolerance);
    EXPECT_EQ(heightAt(c, c), 15.0f);
    EXPECT_EQ(heightAt(c + 1, c), 18.0f);
    EXPECT_EQ(heightAt(c, c + 1), 2.0f);
    EXPECT_EQ(heightAt(c + 4, c), 23.0f);
    EXPECT_EQ(heightAt(c + 6, c), 100.0f);
    // Every vertex in either polygon sends its texel, changed or not: 11 x 11.
    ASSERT_EQ(m_seam.m_aCalls.size(), 121u);
    const auto& first = m_seam.m_aCalls.front();
    EXPECT_EQ(first.m_iTarget, 7u);
    float rgba[4];
    std::memcpy(rgba, first.m_aBytes.data(), sizeof rgba);
    // Vertex (507, 507) at x = z = -97.66, height 10.
    EXPECT_EQ(first.m_iX, 507);
    EXPECT_EQ(first.m_iY, 507);
    EXPECT_FLOAT_EQ(rgba[0], 60.0f / 350.0f);

    // While a level loads the heights change but nothing goes to the GPU.
    m_seam.m_aCalls.clear();
    map().m_bLoadingGame = true;
    polygon[0].y = 0.0f;
    map().flattenTerrain(polygon, blend, tolerance);
    EXPECT_EQ(heightAt(c, c), 8.0f);
    EXPECT_TRUE(m_seam.m_aCalls.empty());
}

TEST_F(SitePreparation, BadPolygonsAreSkipped) {
    scopedGpuSeam seam(m_seam);
    float tolerance = 1.0f;
    chunk_array<vec3> two;
    two.push(vec3(0, 50, 0));
    two.push(vec3(100, 50, 0));
    chunk_array<vec3> notANumber = square(-50, -50, 50, 50, std::nanf(""));
    map().flattenTerrain(two, two, tolerance);
    map().flattenTerrain(notANumber, notANumber, tolerance);
    chunk_array<chunk_array<vec3>> areas;
    areas.push(two);
    areas.push(notANumber);
    map().paintTerrainHeights(areas, true);
    EXPECT_EQ(heightAt(512, 512), 10.0f);
    EXPECT_TRUE(m_seam.m_aCalls.empty());
    EXPECT_EQ(map().m_aDepositAreas.size(), 2) << "the records are kept as they came";
}

TEST_F(SitePreparation, PaintingGivesAVertexTheHeightOfTheLastPolygonHoldingIt) {
    chunk_array<chunk_array<vec3>> areas;
    areas.push(square(-50, -50, 50, 50, 30.0f));
    areas.push(square(-10, -10, 100, 100, 40.0f));
    scopedGpuSeam seam(m_seam);
    map().paintTerrainHeights(areas, false);
    EXPECT_EQ(heightAt(512, 512), 40.0f);
    EXPECT_EQ(heightAt(510, 510), 30.0f);
    EXPECT_EQ(heightAt(516, 516), 40.0f);
    EXPECT_TRUE(map().m_aDepositAreas.isEmpty());
}

TEST_F(SitePreparation, TheBrushRaisesWithASoftEdgeOrPullsTowardTheAverage) {
    vec3 centre(0, 0, 0);
    float inner = 20.0f, outer = 60.0f, strength = 2.0f;
    bool flatten = false;
    map().applyTerrainBrush(centre, inner, outer, strength, flatten);
    EXPECT_FLOAT_EQ(heightAt(512, 512), 12.0f) << "full strength inside the inner radius";
    // 39.06 from the centre: t = 0.477, weight = 2 (1 - 0.533 0.227)
    const float t = (2 * terrain::CELL_SIZE - inner) / (outer - inner);
    EXPECT_NEAR(heightAt(514, 512), 10.0f + 2.0f * (1.0f - (3 - 2 * t) * t * t), 1e-4f);
    EXPECT_EQ(heightAt(516, 512), 10.0f) << "78 units away: outside";

    heightAt(512, 512) = 40.0f;
    flatten = true;
    strength = 1.0f;
    const float before = heightAt(512, 512);
    map().applyTerrainBrush(centre, inner, outer, strength, flatten);
    EXPECT_LT(heightAt(512, 512), before) << "the peak is pulled toward the mean";
}

TEST_F(SitePreparation, CommittingLevelsTheYardAndRecordsIt) {
    map().startHoverBuilding(str("building_test"));
    ghost()->m_aYard.push(square(-30, -30, 30, 30).reversed());
    heightAt(511, 511) = 50.0f;
    clickAt(vec3(5, 0, 5));
    ASSERT_EQ(map().m_aFlattenAreas.size(), 1);
    EXPECT_TRUE(isPolygonClockwise(map().m_aFlattenAreas[0])) << "the winding is made clockwise";
    EXPECT_EQ(fmt(boundsMin(map().m_aFlattenBlendAreas[0])), "(-45,0,-45)");
    EXPECT_EQ(fmt(boundsMax(map().m_aFlattenBlendAreas[0])), "(45,0,45)");
    EXPECT_EQ(map().m_aFlattenTolerances[0], 8.0f);
    EXPECT_EQ(heightAt(511, 511), 18.0f) << "levelled to 8 above the ground the ghost stands on";
}

TEST_F(SitePreparation, TreesInTheFootprintGoByAgeAndKind) {
    hw.setGameTime(100000.0);
    // The ghost's outline at (5, 5) is 8 wide.
    TreeInstance* young = addTree(vec3(6, 0, 6), 19999.0f);
    TreeInstance* grown = addTree(vec3(7, 0, 3), 20000.0f);
    TreeInstance* shrub = addTree(vec3(3, 0, 7), 50000.0f, TreeInstance::SHRUB);
    TreeInstance* felled = addTree(vec3(4, 0, 4), 50000.0f, TreeInstance::FELLED);
    TreeInstance* outside = addTree(vec3(45, 0, 5), 50000.0f);
    map().m_aManualChopList.push(1);
    map().m_aManualChopList.push(4);
    map().m_aManualChopList.push(1);
    std::vector<const TreeInstance*> written;
    placementHooks().writeTreeInstance = [&](TreeInstance* t) { written.push_back(t); };

    map().startHoverBuilding(str("building_test"));
    clickAt(vec3(5, 0, 5));
    EXPECT_EQ(young->m_iState, TreeInstance::CUT);
    EXPECT_EQ(young->m_flScale, 0.0f);
    EXPECT_EQ(shrub->m_iState, TreeInstance::CUT);
    EXPECT_EQ(written, (std::vector<const TreeInstance*>{young, shrub}));
    EXPECT_EQ(grown->m_iState, 0);
    EXPECT_EQ(felled->m_iState, TreeInstance::FELLED);
    EXPECT_EQ(outside->m_iState, 0);
    ASSERT_EQ(map().m_aChopList.size(), 1);
    EXPECT_EQ(map().m_aChopList[0], 1);
    EXPECT_EQ(map().m_aManualChopList.size(), 1);
    EXPECT_EQ(map().m_aManualChopList[0], 4);

    chunk_array<vec3> area = square(0, 0, 10, 10);
    EXPECT_EQ(countTreesInArea(area, false), 2) << "cut trees are not counted, felled ones are";
    EXPECT_EQ(countTreesInArea(area, true), 1) << "only the felled one is older than two years";
}

} // namespace
