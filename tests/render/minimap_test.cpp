/*
 * Checks the parts of the minimap that need no GL context: the preview file kept for a level, and
 * the geometry laid over the map. The cache tests work in a temporary folder that is made anew for
 * each test, and tell the outcomes written, kept, refused and failed apart. The overlay tests feed
 * in world coordinates and compare the triangles, the view wedge and the viewport with values
 * worked out by hand.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "render/minimap.h"
#include "tests/support/temp_path.h"

namespace {

class MinimapCache : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = processTempPath("vadrel_minimap_cache");
        // Clears what an interrupted run may have left, since an existing preview would be kept
        // and not written.
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir / "maps");
    }
    void TearDown() override
    {
        // One test takes away the right to write in this folder; without it back, files inside
        // could not be removed.
        std::filesystem::permissions(m_dir / "maps", std::filesystem::perms::owner_all);
        std::filesystem::remove_all(m_dir);
    }
    str folder() const { return str((m_dir.string() + "/").c_str()); }
    std::vector<char> bytesOf(const char* level) const
    {
        // Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty
        // vector.
        std::ifstream in(m_dir / "maps" / (std::string(level) + ".minimap"), std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), {});
    }
    // All bytes are 7 except the first, which tells two images apart; the 7 at the end shows that
    // the last pixel byte arrived.
    static std::vector<uint8_t> image(uint8_t firstByte)
    {
        std::vector<uint8_t> pixels(static_cast<size_t>(kMinimapPixelBytes), 7);
        pixels[0] = firstByte;
        return pixels;
    }
    std::filesystem::path m_dir;
};

TEST_F(MinimapCache, IsWrittenOnceInItsLayoutAndNeverRewritten)
{
    std::string error;
    ASSERT_EQ(writeMinimapCache(folder(), "level01", image(200), error), MINIMAP_CACHE_WRITTEN) << error;
    std::vector<char> bytes = bytesOf("level01");
    // The 4-byte header followed by 3145728 pixel bytes, so the first pixel byte is at index 4.
    ASSERT_EQ(bytes.size(), 3145732u);
    int32_t header = 0;
    std::memcpy(&header, bytes.data(), 4);
    EXPECT_EQ(header, 20);
    EXPECT_EQ(static_cast<uint8_t>(bytes[4]), 200);
    EXPECT_EQ(static_cast<uint8_t>(bytes.back()), 7);

    // The second image starts with 1, so finding 200 in the file afterwards proves that the first
    // one was kept.
    EXPECT_EQ(writeMinimapCache(folder(), "level01", image(1), error), MINIMAP_CACHE_KEPT);
    EXPECT_EQ(static_cast<uint8_t>(bytesOf("level01")[4]), 200);
    // Nothing of the temporary name is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir / "maps"), {}), 1);
}

TEST_F(MinimapCache, ABadLevelNameOrAFolderThatRefusesWritesNothing)
{
    std::string error;
    // Names that hold a slash, are two dots or are empty yield no path at all, and writing reports
    // a refusal, not a failure.
    for (const char* name : {"../evil", "a/b", "..", ""}) {
        EXPECT_TRUE(minimapCachePath(folder(), name).isEmpty()) << name;
        EXPECT_EQ(writeMinimapCache(folder(), name, image(1), error), MINIMAP_CACHE_REFUSED) << name;
    }
    // The name is good but the image has 10 bytes instead of the full size, which counts as a
    // failure.
    EXPECT_EQ(writeMinimapCache(folder(), "level02", std::vector<uint8_t>(10), error), MINIMAP_CACHE_FAILED);

    // Root may write whatever the permission bits say, so this part would prove nothing there.
    if (::geteuid() != 0) {
        // Reading and entering stay allowed, because the folder is still listed below to show that
        // it is empty.
        std::filesystem::permissions(m_dir / "maps",
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        EXPECT_EQ(writeMinimapCache(folder(), "level03", image(1), error), MINIMAP_CACHE_FAILED);
        EXPECT_FALSE(error.empty());
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir / "maps"), {}), 0);
}

occupiedSpace outline(std::initializer_list<vec3> points, bool path)
{
    occupiedSpace s;
    for (const vec3& p : points) s.m_aPolygon.push(p);
    s.m_bPath = path;
    return s;
}

TEST(MinimapOverlay, GroundOutlinesBecomeFansAndPathsAreLeftOut)
{
    chunk_array<occupiedSpace> spaces;
    spaces.push(outline({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}}, false));
    spaces.push(outline({{50, 0, 0}, {60, 0, 0}, {60, 0, 10}, {50, 0, 10}}, true));
    spaces.push(outline({{0, 0, 0}, {1, 0, 0}}, false));
    spaces.push(outline({{0, 0, 0}, {5, 0, 0}, {0, 0, 5}}, false));
    std::vector<minimapVertex> triangles;
    minimapOutlineTriangles(spaces, triangles);
    // The square gives two triangles and the last outline one, 9 vertices together; the path and
    // the outline of only two points give none.
    ASSERT_EQ(triangles.size(), 9u);
    // Vertex 3 starts the square's second triangle at the fan's shared first corner, and vertex 5
    // ends it at the last corner.
    EXPECT_EQ(triangles[3].m_vPosition, vec3(0, 0, 0));
    EXPECT_EQ(triangles[5].m_vPosition, vec3(0, 0, 10));
    // The path is the only outline that reaches x = 50 or beyond.
    for (const minimapVertex& v : triangles) EXPECT_LT(v.m_vPosition.x, 50.0f);
}

TEST(MinimapOverlay, TheWedgeOpensAheadOfTheEyeAndFadesOut)
{
    struct wedgeCase {
        float yaw;
        vec3 farLeft, farRight;
    };
    // Offsets from the eye: at yaw 0 the wedge reaches 1000 towards -z and 500 to either side, and
    // at yaw 90 it has turned towards -x.
    const wedgeCase cases[] = {
        {0.0f, {-500, 0, -1000}, {500, 0, -1000}},
        {90.0f, {-1000, 0, 500}, {-1000, 0, -500}},
    };
    for (const wedgeCase& c : cases) {
        const auto wedge = minimapViewWedge(vec3(100, 40, 200), c.yaw);
        // The tip drops the eye's height of 40 and lies on the ground. With the eye at x 100 and z
        // 200, the far left corner at yaw 0 is x -400, z -800.
        EXPECT_EQ(wedge[0].m_vPosition, vec3(100, 0, 200));
        EXPECT_FLOAT_EQ(wedge[0].m_flValue, 0.5f);
        EXPECT_NEAR(wedge[1].m_vPosition.x, 100 + c.farLeft.x, 1e-2f) << c.yaw;
        EXPECT_NEAR(wedge[1].m_vPosition.z, 200 + c.farLeft.z, 1e-2f) << c.yaw;
        EXPECT_NEAR(wedge[2].m_vPosition.x, 100 + c.farRight.x, 1e-2f) << c.yaw;
        EXPECT_NEAR(wedge[2].m_vPosition.z, 200 + c.farRight.z, 1e-2f) << c.yaw;
        EXPECT_EQ(wedge[1].m_flValue, 0.0f);
        EXPECT_EQ(wedge[2].m_flValue, 0.0f);
    }
}

TEST(MinimapOverlay, TheMapAreaIsTheViewportCountedFromTheWindowBottom)
{
    // The panel's map area at a UI scale of 1 on a 768-pixel window.
    const auto area = minimapViewport(vec2(13, 768 - 254 + 13), vec2(228, 228), 768);
    // The area's top is 768 - 254 + 13 = 527 and its lower edge 527 + 228 = 755, which leaves 768
    // - 755 = 13 pixels up from the bottom.
    EXPECT_EQ(area, (std::array<int, 4>{13, 13, 228, 228}));
}

} // namespace
