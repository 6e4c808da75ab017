/*
 * Checks how the ground and the trees are prepared for building: levelling with a blend ring,
 * painting heights, the terrain brush, clearing a footprint, and saving and replaying the edits.
 * Tests set single vertices or trees, run one operation on the map, and compare heights, tree
 * states and the texel writes caught by a recording GPU seam. An edit is spread over three
 * parallel lists, area, blend area and tolerance, which must stay equally long. Loading reads
 * those lists first and replays them on the terrain afterwards. The closing test repeats the brush
 * against a real GL texture.
 */
#include "tests/world/placement/placement_fixture.h"
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/file.h"
#include "core/utf.h"

#include "world/gpu_seam.h"
#include "world/placement/site_preparation.h"

namespace {

using geometry_test::fmt;

// Gives tests direct access to vertex heights and owns the trees they add. The GPU recorder is
// merely a member here; a test that wants it must install it with a scopedSeam.
class SitePreparation : public placement_test::world {
protected:
    // The index i runs along x and j along z, with vertex (512, 512) at the origin. It returns a
    // reference, so tests both read and set heights through it.
    float& heightAt(int i, int j) { return map().m_pTerrain[i * terrain::GRID_VERTICES + j].m_vPosition.y; }
    static float gridX(int i) { return terrain::GRID_ORIGIN + terrain::CELL_SIZE * static_cast<float>(i); }
    // Builds the four corners in order around the square. All get the same y, which levelling
    // takes as the wanted height.
    static chunk_array<vec3> square(float x0, float z0, float x1, float z1, float y = 0.0f)
    {
        chunk_array<vec3> s;
        for (const vec3& p : {vec3(x0, y, z0), vec3(x1, y, z0), vec3(x1, y, z1), vec3(x0, y, z1)}) s.push(p);
        return s;
    }
    TreeInstance* addTree(const vec3& at, float age, int state = 0)
    {
        auto* t = new TreeInstance;
        t->m_vPos = at;
        // Age is counted back from the current game time, so a test that sets the clock must do so
        // before adding trees.
        t->m_flBirthTime = static_cast<float>(map().getGameTime()) - age;
        t->m_iState = state;
        // Taken before the push, so the slot equals the tree's index in m_aTrees.
        t->m_iSlot = map().m_aTrees.size();
        map().m_aTrees.push(t);
        return t;
    }
    void TearDown() override
    {
        // The trees go before the base class tears the world down, so it finds an empty list
        // instead of freed pointers.
        for (TreeInstance* t : map().m_aTrees) delete t;
        map().m_aTrees.clear();
        placement_test::world::TearDown();
    }
    recordingGpuSeam m_seam;
};

// With level 10 and tolerance 8 the allowed band is 2 to 18. Inside the polygon heights are
// clamped to it; in the ring around it half of the excess remains, so 28 becomes (28 + 18) / 2 =
// 23.
TEST_F(SitePreparation, FlatteningClampsInsideAndHalvesTheExcessInTheBlendRing)
{
    // Vertex 512 stands at x = 0; the polygon covers x, z in (-50, 50), the
    // blend polygon (-100, 100).
    const int c = 512;
    heightAt(c, c) = 15.0f;      // within 10 +- 8: kept
    heightAt(c + 1, c) = 40.0f;  // inside, above: clamped to 18
    heightAt(c, c + 1) = -5.0f;  // inside, below: clamped to 2
    heightAt(c + 4, c) = 28.0f;  // blend ring, 10 above 18: ends 5 above
    heightAt(c + 6, c) = 100.0f; // outside both
    chunk_array<vec3> polygon = square(-50, -50, 50, 50, 10.0f);
    chunk_array<vec3> blend = square(-100, -100, 100, 100);
    scopedSeam<gpuSeam> seam(map().m_seams, m_seam);
    // An arbitrary texture name: the recorder just stores it, and the test looks for it in the
    // calls.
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
    // The red channel holds (height + 50) / 350, so the untouched height of 10 is sent as 60 /
    // 350.
    std::memcpy(rgba, first.m_aBytes.data(), sizeof rgba);
    // Vertex (507, 507) at x = z = -97.66, height 10.
    EXPECT_EQ(first.m_iX, 507);
    EXPECT_EQ(first.m_iY, 507);
    EXPECT_FLOAT_EQ(rgba[0], 60.0f / 350.0f);

    // While a level loads the heights change but nothing goes to the GPU.
    m_seam.m_aCalls.clear();
    map().m_bLoadingGame = true;
    // The level comes from the first corner, so changing this one value moves the band to -8 to 8
    // and the 15 at the centre is cut to 8.
    polygon[0].y = 0.0f;
    map().flattenTerrain(polygon, blend, tolerance);
    EXPECT_EQ(heightAt(c, c), 8.0f);
    EXPECT_TRUE(m_seam.m_aCalls.empty());
}

// Neither too few points nor a height that is not a number may change the ground or reach the GPU.
TEST_F(SitePreparation, BadPolygonsAreSkipped)
{
    scopedSeam<gpuSeam> seam(map().m_seams, m_seam);
    float tolerance = 1.0f;
    chunk_array<vec3> two;
    two.push(vec3(0, 50, 0));
    two.push(vec3(100, 50, 0));
    // The corners are valid and only y is bad, so a test of the outline alone would let this
    // polygon through.
    chunk_array<vec3> notANumber = square(-50, -50, 50, 50, std::nanf(""));
    map().flattenTerrain(two, two, tolerance);
    map().flattenTerrain(notANumber, notANumber, tolerance);
    chunk_array<chunk_array<vec3>> areas;
    areas.push(two);
    areas.push(notANumber);
    // Passing true records the areas in m_aDepositAreas, including those that are not painted.
    map().paintTerrainHeights(areas, true);
    EXPECT_EQ(heightAt(512, 512), 10.0f);
    EXPECT_TRUE(m_seam.m_aCalls.empty());
    EXPECT_EQ(map().m_aDepositAreas.size(), 2) << "the records are kept as they came";
}

// Four vertices lie in the square, but just one of them has a texel to receive its height.
TEST_F(SitePreparation, VerticesOffTheTextureChangeButSendNoTexel)
{
    // The last grid row and column (x or z = 10000) fall one texel past the
    // 1024 x 1024 texture.
    chunk_array<chunk_array<vec3>> corner;
    corner.push(square(9970, 9970, 10001, 10001, 40.0f));
    scopedSeam<gpuSeam> seam(map().m_seams, m_seam);
    map().paintTerrainHeights(corner, false);
    // The last index is 1024. Vertices 1023 and 1024 stand at about 9980.5 and 10000, inside the
    // square, while 1022 at about 9960.9 is outside.
    const int last = terrain::GRID_VERTICES - 1;
    for (int i : {last - 1, last})
        for (int j : {last - 1, last}) EXPECT_EQ(heightAt(i, j), 40.0f) << i << "," << j;
    EXPECT_EQ(heightAt(last - 2, last), 10.0f);
    ASSERT_EQ(m_seam.m_aCalls.size(), 1u);
    EXPECT_EQ(m_seam.m_aCalls[0].m_iX, 1023);
    EXPECT_EQ(m_seam.m_aCalls[0].m_iY, 1023);
}

// The squares overlap around the origin, where the later one wins with 40. Vertex (510, 510) at
// -39 lies in the first alone, and (516, 516) at 78 in the second alone.
TEST_F(SitePreparation, PaintingGivesAVertexTheHeightOfTheLastPolygonHoldingIt)
{
    chunk_array<chunk_array<vec3>> areas;
    areas.push(square(-50, -50, 50, 50, 30.0f));
    areas.push(square(-10, -10, 100, 100, 40.0f));
    scopedSeam<gpuSeam> seam(map().m_seams, m_seam);
    // The bounds start from the flat ground, so the maximum of 40 found later must come from the
    // painting itself.
    map().updateChunkHeightBounds();
    map().paintTerrainHeights(areas, false);
    EXPECT_EQ(heightAt(512, 512), 40.0f);
    EXPECT_EQ(heightAt(510, 510), 30.0f);
    EXPECT_EQ(heightAt(516, 516), 40.0f);
    // The chunk's box takes in the painted ground, so the camera and the
    // pointer still find it.
    EXPECT_EQ(map().m_aChunks[terrain::chunkOfVertex(516, 516)].m_flMaxHeight, 40.0f);
    EXPECT_TRUE(map().m_aDepositAreas.isEmpty());
}

// Raising adds the full strength within the inner radius and fades to nothing at the outer one.
// Flattening moves heights toward the average instead.
TEST_F(SitePreparation, TheBrushRaisesWithASoftEdgeOrPullsTowardTheAverage)
{
    vec3 centre(0, 0, 0);
    float inner = 20.0f, outer = 60.0f, strength = 2.0f;
    bool flatten = false;
    map().applyTerrainBrush(centre, inner, outer, strength, flatten);
    EXPECT_FLOAT_EQ(heightAt(512, 512), 12.0f) << "full strength inside the inner radius";
    // 39.06 from the centre: t = 0.477, weight = 2 (1 - 0.533 0.227)
    const float t = (2 * terrain::CELL_SIZE - inner) / (outer - inner);
    // The fade is a smoothstep between the radii. It leaves about 0.535 of the strength here, so
    // the vertex ends near 11.07.
    EXPECT_NEAR(heightAt(514, 512), 10.0f + 2.0f * (1.0f - (3 - 2 * t) * t * t), 1e-4f);
    EXPECT_EQ(heightAt(516, 512), 10.0f) << "78 units away: outside";

    // A lone peak far above its neighbours, so the average lies well below it and the direction of
    // the change is certain.
    heightAt(512, 512) = 40.0f;
    flatten = true;
    strength = 1.0f;
    const float before = heightAt(512, 512);
    map().applyTerrainBrush(centre, inner, outer, strength, flatten);
    EXPECT_LT(heightAt(512, 512), before) << "the peak is pulled toward the mean";
}

// Placing a building with a yard must level the ground at once and also store the edit, so that it
// can be saved and replayed.
TEST_F(SitePreparation, CommittingLevelsTheYardAndRecordsIt)
{
    map().startHoverBuilding(str("building_test"));
    // Given in the opposite winding on purpose, so the stored polygon has to be turned round.
    ghost()->m_aYard.push(square(-30, -30, 30, 30).reversed());
    heightAt(511, 511) = 50.0f;
    clickAt(vec3(5, 0, 5));
    ASSERT_EQ(map().m_aFlattenAreas.size(), 1);
    EXPECT_TRUE(isPolygonClockwise(map().m_aFlattenAreas[0])) << "the winding is made clockwise";
    // The blend area is the yard grown by 15 on every side, from 30 to 45. The yard keeps its own
    // coordinates although the click is at (5, 5).
    EXPECT_EQ(fmt(boundsMin(map().m_aFlattenBlendAreas[0])), "(-45,0,-45)");
    EXPECT_EQ(fmt(boundsMax(map().m_aFlattenBlendAreas[0])), "(45,0,45)");
    EXPECT_EQ(map().m_aFlattenTolerances[0], 8.0f);
    EXPECT_EQ(heightAt(511, 511), 18.0f) << "levelled to 8 above the ground the ghost stands on";
}

// Young trees and shrubs in the footprint are cut at once, grown trees are queued for chopping,
// and felled trees or those outside are left alone.
TEST_F(SitePreparation, TreesInTheFootprintGoByAgeAndKind)
{
    hw.setGameTime(100000.0);
    recordingGpuSeam gpu;
    scopedSeam<gpuSeam> useGpu(map().m_seams, gpu);
    // The ghost's outline at (5, 5) is 8 wide.
    TreeInstance* young = addTree(vec3(6, 0, 6), 19999.0f);
    TreeInstance* grown = addTree(vec3(7, 0, 3), 20000.0f);
    TreeInstance* shrub = addTree(vec3(3, 0, 7), 50000.0f, TreeInstance::SHRUB);
    TreeInstance* felled = addTree(vec3(4, 0, 4), 50000.0f, TreeInstance::FELLED);
    TreeInstance* outside = addTree(vec3(45, 0, 5), 50000.0f);
    // These are tree indexes. The grown tree, index 1, is entered twice, and both entries must go
    // when it moves to m_aChopList; tree 4 stands outside and stays.
    map().m_aManualChopList.push(1);
    map().m_aManualChopList.push(4);
    map().m_aManualChopList.push(1);

    map().startHoverBuilding(str("building_test"));
    clickAt(vec3(5, 0, 5));
    EXPECT_EQ(young->m_iState, TreeInstance::CUT);
    EXPECT_EQ(young->m_flScale, 0.0f);
    EXPECT_EQ(shrub->m_iState, TreeInstance::CUT);
    // A cut tree has to be rewritten on the GPU to disappear. The queued tree is unchanged for now
    // and must cause no write.
    EXPECT_EQ(treeSlotsWritten(gpu), (std::vector<int>{young->m_iSlot, shrub->m_iSlot}));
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

// A saved terrain-edits section, word by word.
class editsFile {
public:
    // The cast keeps the bits, so a negative count can be written to test its rejection.
    editsFile& count(int32_t n) { return word(static_cast<uint32_t>(n)); }
    editsFile& value(float f)
    {
        uint32_t w;
        // Copies the bits of the float unchanged, which also lets values that are not numbers into
        // the file.
        std::memcpy(&w, &f, 4);
        return word(w);
    }
    // A point count followed by x, y and z for each point. An empty list writes a bare zero.
    editsFile& polygon(std::initializer_list<vec3> points)
    {
        count(static_cast<int32_t>(points.size()));
        for (const vec3& p : points) value(p.x).value(p.y).value(p.z);
        return *this;
    }
    editsFile& word(uint32_t w)
    {
        m_aWords.push_back(w);
        return *this;
    }
    // Replaces whatever the path held and returns it in the wide form that file takes. The stream
    // is closed by the time the caller can open the path.
    wstr write(const std::filesystem::path& path) const
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(m_aWords.data()), static_cast<std::streamsize>(m_aWords.size() * 4));
        return utf8ToWide(str(path.string().c_str()));
    }

private:
    std::vector<uint32_t> m_aWords;
};

// Makes a round trip through a real file, replays the result, and then reads a table of damaged
// files.
TEST_F(SitePreparation, SavedTerrainEditsComeBackCheckedAndLevelTheGroundAgain)
{
    const std::filesystem::path path = processTempPath("vadrel_terrain_edits");
    // One edit is one entry in each of these three lists at the same index.
    map().m_aFlattenAreas.push(square(-50, -50, 50, 50, 30.0f));
    map().m_aFlattenBlendAreas.push(square(-100, -100, 100, 100));
    map().m_aFlattenTolerances.push(2.0f);
    {
        file out(utf8ToWide(str(path.string().c_str())), FILE_WRITE);
        writeTerrainEdits(out, map());
        ASSERT_TRUE(out.close());
    }
    map().m_aFlattenAreas.clear();
    map().m_aFlattenBlendAreas.clear();
    map().m_aFlattenTolerances.clear();
    {
        file in(utf8ToWide(str(path.string().c_str())), FILE_READ_LOOSE);
        readTerrainEdits(in, map());
    }
    ASSERT_EQ(map().m_aFlattenAreas.size(), 1);
    EXPECT_EQ(fmt(map().m_aFlattenAreas[0][0]), "(-50,30,-50)");
    EXPECT_EQ(map().m_aFlattenBlendAreas[0].size(), 4);
    EXPECT_EQ(map().m_aFlattenTolerances[0], 2.0f);
    scopedSeam<gpuSeam> seam(map().m_seams, m_seam);
    // Replaying as part of a load changes the heights without sending texels. The ground at 10 is
    // lifted to 28, the lower end of 30 with a tolerance of 2.
    map().m_bLoadingGame = true;
    replayTerrainEdits(map());
    EXPECT_EQ(heightAt(512, 512), 28.0f);
    EXPECT_TRUE(m_seam.m_aCalls.empty());

    const float nan = std::nanf("");
    // Appends one valid edit: an outline, an empty blend polygon, which is allowed, and a
    // tolerance. It returns the same object, so calls can be nested or continued.
    const auto good = [](editsFile& f) -> editsFile& {
        return f.polygon({vec3(0, 5, 0), vec3(10, 0, 0), vec3(10, 0, 10)}).polygon({}).value(1.0f);
    };
    // A damaged edit whose words can all be read costs that edit alone, and its neighbours are
    // kept. A count that cannot be right fails the whole read and leaves nothing, not even a good
    // edit behind it.
    const struct {
        const char* what;
        editsFile file;
        bool readable;
        int kept;
        // clang-format off
    } cases[] = {
        {"two good edits", [&] { editsFile f; f.count(2); good(good(f)); return f; }(), true, 2},
        // clang-format on
        {"a polygon of two points",
         [&] {
             editsFile f;
             f.count(2);
             good(f).polygon({vec3(0, 0, 0), vec3(1, 0, 0)}).polygon({}).value(1.0f);
             return f;
         }(),
         true, 1},
        {"a height that is not a number",
         [&] {
             editsFile f;
             f.count(2);
             good(f).polygon({vec3(0, nan, 0), vec3(9, 0, 0), vec3(9, 0, 9)}).polygon({}).value(1.0f);
             return f;
         }(),
         true, 1},
        {"a blend point that is not a number",
         [&] {
             editsFile f;
             f.count(1);
             f.polygon({vec3(0, 0, 0), vec3(9, 0, 0), vec3(9, 0, 9)}).polygon({vec3(nan, 0, 0)}).value(1.0f);
             return f;
         }(),
         true, 0},
        {"a negative tolerance",
         [&] {
             editsFile f;
             f.count(1);
             f.polygon({vec3(0, 0, 0), vec3(9, 0, 0), vec3(9, 0, 9)}).polygon({}).value(-1.0f);
             return f;
         }(),
         true, 0},
        {"a negative count",
         [&] {
             editsFile f;
             f.count(-1);
             return f;
         }(),
         false, 0},
        {"a count beyond the file",
         [&] {
             editsFile f;
             f.count(2000000000);
             good(f);
             return f;
         }(),
         false, 0},
        {"a point count beyond the file",
         [&] {
             editsFile f;
             // Promises 100000 points but supplies the three floats of a single one.
             f.count(1).count(100000).value(1.0f).value(1.0f).value(1.0f);
             return f;
         }(),
         false, 0},
    };
    for (const auto& c : cases) {
        // Empties the lists so that edits kept from the previous case cannot be counted again.
        map().m_aFlattenAreas.clear();
        map().m_aFlattenBlendAreas.clear();
        map().m_aFlattenTolerances.clear();
        file in(c.file.write(path), FILE_READ_LOOSE);
        bool read = true;
        try {
            readTerrainEdits(in, map());
        } catch (int) {
            read = false;
        }
        EXPECT_EQ(read, c.readable) << c.what;
        // The sizes are checked separately because a rejected edit must vanish from all three
        // lists, or the remaining entries would no longer match up.
        EXPECT_EQ(map().m_aFlattenAreas.size(), c.kept) << c.what;
        EXPECT_EQ(map().m_aFlattenBlendAreas.size(), c.kept) << c.what;
        EXPECT_EQ(map().m_aFlattenTolerances.size(), c.kept) << c.what;
    }
    std::filesystem::remove(path);
}

// Compares flattenTerrain with a plain loop over every vertex that applies the same rules, to
// prove that no vertex is missed or changed by mistake.
TEST_F(SitePreparation, LevellingVisitsExactlyTheVerticesAFullSweepWould)
{
    // Bumpy ground; the polygons sit off the grid lines and near the map edge.
    for (int i = 0; i < terrain::GRID_VERTICES; ++i)
        for (int j = 0; j < terrain::GRID_VERTICES; ++j) heightAt(i, j) = static_cast<float>((i * 7 + j * 13) % 40);
    std::vector<float> expected(terrain::VERTEX_COUNT);
    for (int k = 0; k < terrain::VERTEX_COUNT; ++k) expected[k] = map().m_pTerrain[k].m_vPosition.y;
    // The second edit reaches past the map edge at 10000, so the range of visited vertices has to
    // stop at the grid.
    const struct {
        chunk_array<vec3> polygon, blend;
        float tolerance;
    } edits[] = {
        {square(-41.3f, -27.9f, 88.1f, 61.7f, 20.0f), square(-107.0f, -72.6f, 152.8f, 106.4f), 3.0f},
        {square(9900.0f, 9910.0f, 10000.0f, 10000.0f, 5.0f), square(9850.0f, 9860.0f, 10050.0f, 10050.0f), 1.0f},
    };
    for (const auto& e : edits) {
        // For the first edit the band is 17 to 23, so a height of 39 becomes 23 inside the polygon
        // and (39 + 23) / 2 = 31 in the ring.
        const float lo = e.polygon[0].y - e.tolerance, hi = e.polygon[0].y + e.tolerance;
        for (int k = 0; k < terrain::VERTEX_COUNT; ++k) {
            const vec3& p = map().m_pTerrain[k].m_vPosition;
            float& h = expected[k];
            if (pointInConvexPolygon(p, e.polygon))
                h = std::clamp(h, lo, hi);
            else if (pointInConvexPolygon(p, e.blend))
                h = h < lo ? (h + lo) * 0.5f : h > hi ? (h + hi) * 0.5f : h;
        }
        float tolerance = e.tolerance;
        map().flattenTerrain(e.polygon, e.blend, tolerance);
    }
    // Mismatches are counted, so a failure gives one number instead of a report for each vertex.
    int differing = 0;
    for (int k = 0; k < terrain::VERTEX_COUNT; ++k) differing += map().m_pTerrain[k].m_vPosition.y != expected[k];
    EXPECT_EQ(differing, 0);
}

} // namespace

#include <SDL_opengl.h>

#include "tests/support/offscreen_gl_context.h"
#include "tests/support/temp_path.h"

namespace {

// The brush writes the changed vertices into a real float texture of an
// offscreen GL context; everything else of the texture stays as it was.
class SitePreparationGL : public offscreenGLTest {};

// Fills a texture with a marker value, runs the brush once, and reads the texture back to see
// which texels changed.
TEST_F(SitePreparationGL, TheBrushUpdatesTheElevationTexture)
{
    using genTextures = void (*)(GLsizei, GLuint*);
    using bindTexture = void (*)(GLenum, GLuint);
    using texImage = void (*)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*);
    using getTexImage = void (*)(GLenum, GLint, GLenum, GLenum, void*);
    const auto gen = reinterpret_cast<genTextures>(SDL_GL_GetProcAddress("glGenTextures"));
    const auto bind = reinterpret_cast<bindTexture>(SDL_GL_GetProcAddress("glBindTexture"));
    const auto image = reinterpret_cast<texImage>(SDL_GL_GetProcAddress("glTexImage2D"));
    const auto read = reinterpret_cast<getTexImage>(SDL_GL_GetProcAddress("glGetTexImage"));
    ASSERT_TRUE(gen && bind && image && read);
    constexpr int side = 1024;
    // No height near this ground maps to -1, so a texel that still holds it was not written.
    std::vector<float> texels(static_cast<size_t>(side) * side * 4, -1.0f);
    GLuint texture = 0;
    gen(1, &texture);
    bind(GL_TEXTURE_2D, texture);
    image(GL_TEXTURE_2D, 0, GL_RGBA32F, side, side, 0, GL_RGBA, GL_FLOAT, texels.data());
    // Unbound again, so the brush has to reach the texture through m_iElevationTexture and not
    // through a binding left over from here.
    bind(GL_TEXTURE_2D, 0);

    headlessMapView h;
    h.buildGround([](float, float) { return 10.0f; });
    uiMapView& w = h.world();
    ASSERT_TRUE(w.m_seams.gpu().hasContext());
    w.m_iElevationTexture = texture;
    vec3 centre(0, 0, 0);
    // One cell is about 19.53, just under the inner radius, so direct neighbours along an axis get
    // the full 4 and rise from 10 to 14.
    float inner = 20.0f, outer = 30.0f, strength = 4.0f;
    bool flatten = false;
    w.applyTerrainBrush(centre, inner, outer, strength, flatten);

    bind(GL_TEXTURE_2D, texture);
    read(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, texels.data());
    // Texels lie row after row with four floats each, so the pointer is to the red channel and
    // t[3] is the alpha.
    const auto at = [&](int column, int row) { return &texels[(static_cast<size_t>(row) * side + column) * 4]; };
    // Vertex 512 stands at x = z = 0: row and column 512; its neighbours
    // one cell away are within the inner radius too.
    for (const auto& [column, row] : {std::pair{512, 512}, std::pair{513, 512}, std::pair{512, 511}}) {
        const float* t = at(column, row);
        EXPECT_FLOAT_EQ(t[0], (14.0f + 50.0f) / 350.0f) << column << "," << row;
        EXPECT_NE(t[3], -1.0f) << column << "," << row;
    }
    // Two cells off in both directions is about 55 units from the centre, well past the outer
    // radius of 30.
    EXPECT_EQ(at(514, 514)[0], -1.0f) << "outside the brush: untouched";
    EXPECT_EQ(at(0, 0)[0], -1.0f);
}

} // namespace
