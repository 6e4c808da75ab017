#include "assets/model_file.h"

#include "model_fixtures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Model files laid down byte by byte from the format's section tables, not
// by the project's writer: a mistake the reader and the writer share would
// pass every round trip, but not these.
namespace {

using fixtures::p;

class bytes {
public:
    bytes& i32(std::int32_t v)
    {
        for (int i = 0; i < 4; ++i)
            m_a.push_back(static_cast<std::uint8_t>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xff));
        return *this;
    }
    bytes& f32(float v)
    {
        std::uint32_t u;
        std::memcpy(&u, &v, 4);
        return i32(static_cast<std::int32_t>(u));
    }
    bytes& u8(std::uint8_t v)
    {
        m_a.push_back(v);
        return *this;
    }
    bytes& str(const std::string& s)
    {
        i32(static_cast<std::int32_t>(s.size()));
        m_a.insert(m_a.end(), s.begin(), s.end());
        return *this;
    }
    bytes& v3(float x, float y, float z) { return f32(x).f32(y).f32(z); }

    std::vector<std::uint8_t> m_a;
};

modelFile decoded(const bytes& b, const std::string& name)
{
    modelFile m;
    std::string error;
    EXPECT_TRUE(decodeModelFile(b.m_a, name, m, error)) << error;
    // The writer lays the same file down byte for byte.
    std::vector<std::uint8_t> again;
    EXPECT_TRUE(encodeModelFile(m, name, again, error)) << error;
    EXPECT_EQ(again, b.m_a);
    return m;
}

} // namespace

// Version 1 has no version string; a ".tst2" name gives each vertex a bone,
// and the file may end right after its indices.
TEST(ModelFileBytes, VersionOneSkinnedEndsAfterItsIndices)
{
    bytes b;
    b.str("body.png");
    b.i32(3);
    b.v3(1, 2, 3).v3(0, 0, 1).f32(0.5f).f32(0.25f).i32(7);
    b.v3(4, 5, 6).v3(0, 1, 0).f32(1.0f).f32(0.0f).i32(-1);
    b.v3(7, 8, 9).v3(1, 0, 0).f32(0.0f).f32(1.0f).i32(300);
    b.i32(1).i32(0).i32(2).i32(1);

    const modelFile m = decoded(b, "citizen.tst2");
    EXPECT_EQ(m.iVersion, 1);
    EXPECT_EQ(m.sTexture, "body.png");
    ASSERT_EQ(m.aVertices.size(), 3u);
    EXPECT_EQ(m.aVertices[0].vPosition, p(1, 2, 3));
    EXPECT_EQ(m.aVertices[0].vNormal, p(0, 0, 1));
    EXPECT_EQ(m.aVertices[0].flU, 0.5f);
    EXPECT_EQ(m.aVertices[0].flV, 0.25f);
    EXPECT_EQ(m.aVertices[0].iBone, 7);
    EXPECT_EQ(m.aVertices[1].iBone, -1);
    EXPECT_EQ(m.aVertices[2].iBone, 300);
    EXPECT_EQ(m.aIndices, (std::vector<std::int32_t>{0, 2, 1}));
    EXPECT_EQ(m.iTrailingSections, 0);
    EXPECT_TRUE(m.aStages.empty() && m.aPoints.empty() && m.aFenceSegments.empty());

    // The same bytes under a ".tst" name carry no bones: they do not parse
    // as the vertices they were written as.
    modelFile plain;
    std::string error;
    if (decodeModelFile(b.m_a, "citizen.tst", plain, error)) {
        EXPECT_NE(plain.aVertices, m.aVertices);
    }
}

// The newest ".build" file with every section in table order.
TEST(ModelFileBytes, VersionElevenBuildingCarriesEverySection)
{
    bytes b;
    b.str("version11").str("house.png");
    b.i32(3);
    for (int i = 0; i < 3; ++i) b.v3(float(i), 0, float(2 * i)).v3(0, 1, 0).f32(0.1f * i).f32(0.2f * i).i32(i);
    b.i32(1).i32(0).i32(1).i32(2);
    // 5: stages with material and barrier byte.
    b.i32(2);
    b.i32(1).i32(0).v3(1, 2, 3).str("roof_shingle").u8(1);
    b.i32(0).i32(1).v3(4, 5, 6).str("clay").u8(0);
    // 6: points with kinds, then walls with groups.
    b.i32(2).v3(10, 0, 11).i32(0).v3(12, 0, 13).i32(6);
    b.i32(1).v3(0, 0, 0).v3(20, 0, 0).i32(3);
    // 7: fence segments.
    b.i32(1).v3(1, 0, 1).v3(2, 0, 2);
    // 8: anchors with links.
    b.i32(2).v3(0, 0, 0).i32(-1).v3(5, 1, 5).i32(0);
    // 9: doors: position, flip byte, heading, reserved, double-leaf byte.
    b.i32(1).v3(0, 0, 12).u8(1).f32(90.0f).i32(77).u8(1);
    // 10: mask triangles.
    b.i32(1).v3(0, 1, 0).v3(1, 1, 0).v3(0, 1, 1);
    // 12: ground outlines, then path outlines.
    b.i32(2).i32(2).v3(-2, 0, -2).v3(2, 0, -2).i32(0);
    b.i32(1).i32(3).v3(0, 0, 0).v3(0, 0, 5).v3(5, 0, 5);
    // 13: snow-block triangles.
    b.i32(1).v3(0, 0, 0).v3(9, 0, 0).v3(0, 0, 9);

    const modelFile m = decoded(b, "house.build");
    EXPECT_EQ(m.iVersion, 11);
    EXPECT_EQ(m.sTexture, "house.png");
    ASSERT_EQ(m.aVertices.size(), 3u);
    EXPECT_EQ(m.aVertices[2].vPosition, p(2, 0, 4));
    EXPECT_EQ(m.aVertices[2].iBone, 2);
    ASSERT_EQ(m.aStages.size(), 2u);
    EXPECT_EQ(m.aStages[0].iFaceCount, 1);
    EXPECT_EQ(m.aStages[0].vWorkPos, p(1, 2, 3));
    EXPECT_EQ(m.aStages[0].sMaterial, "roof_shingle");
    EXPECT_EQ(m.aStages[0].iBarrier, 1);
    EXPECT_EQ(m.aStages[1].iFirstFace, 1);
    EXPECT_EQ(m.aStages[1].sMaterial, "clay");
    ASSERT_EQ(m.aPoints.size(), 2u);
    EXPECT_EQ(m.aPoints[1].vPosition, p(12, 0, 13));
    EXPECT_EQ(m.aPoints[1].iKind, 6);
    ASSERT_EQ(m.aWalls.size(), 1u);
    EXPECT_EQ(m.aWalls[0].vB, p(20, 0, 0));
    EXPECT_EQ(m.aWalls[0].iGroup, 3);
    ASSERT_EQ(m.aFenceSegments.size(), 1u);
    EXPECT_EQ(m.aFenceSegments[0].vB, p(2, 0, 2));
    ASSERT_EQ(m.aAnchors.size(), 2u);
    EXPECT_EQ(m.aAnchors[1].vPosition, p(5, 1, 5));
    EXPECT_EQ(m.aAnchors[1].iLink, 0);
    ASSERT_EQ(m.aDoors.size(), 1u);
    EXPECT_EQ(m.aDoors[0].vPosition, p(0, 0, 12));
    EXPECT_EQ(m.aDoors[0].iFlip, 1);
    EXPECT_EQ(m.aDoors[0].flHeading, 90.0f);
    EXPECT_EQ(m.aDoors[0].iReserved, 77);
    EXPECT_EQ(m.aDoors[0].iDouble, 1);
    ASSERT_EQ(m.aMaskTriangles.size(), 1u);
    EXPECT_EQ(m.aMaskTriangles[0].aCorners[2], p(0, 1, 1));
    EXPECT_TRUE(m.aSingleOutline.empty());
    ASSERT_EQ(m.aGroundOutlines.size(), 2u);
    EXPECT_EQ(m.aGroundOutlines[0], (modelFilePolyline{p(-2, 0, -2), p(2, 0, -2)}));
    EXPECT_TRUE(m.aGroundOutlines[1].empty());
    ASSERT_EQ(m.aPathOutlines.size(), 1u);
    EXPECT_EQ(m.aPathOutlines[0].back(), p(5, 0, 5));
    ASSERT_EQ(m.aSnowTriangles.size(), 1u);
    EXPECT_EQ(m.aSnowTriangles[0].aCorners[1], p(9, 0, 0));
}

// Between the versions the optional fields come and go: version 3 gives
// walls their group but points no kind, stages of a ".tst" no material; a
// version-8 door has the double-leaf byte and the single ground outline.
TEST(ModelFileBytes, MiddleVersionsCarryOnlyTheirFields)
{
    bytes b;
    b.str("version8").str("hut.png");
    b.i32(1).v3(1, 1, 1).v3(0, 1, 0).f32(0).f32(0).i32(4);
    b.i32(0);
    b.i32(1).i32(0).i32(0).v3(3, 3, 3);       // a stage without material
    b.i32(1).v3(5, 0, 5);                     // a point without kind
    b.i32(1).v3(0, 0, 0).v3(1, 0, 0).i32(-1); // a wall with its group
    b.i32(0);                                 // no fence
    b.i32(0);                                 // no anchors
    b.i32(1).v3(2, 0, 2).u8(0).f32(45.0f).i32(0).u8(1);
    b.i32(0); // no mask triangles
    b.i32(3).v3(-1, 0, -1).v3(1, 0, -1).v3(1, 0, 1);

    const modelFile m = decoded(b, "hut.tst");
    EXPECT_EQ(m.iVersion, 8);
    EXPECT_EQ(m.aVertices[0].iBone, 4);
    ASSERT_EQ(m.aStages.size(), 1u);
    EXPECT_EQ(m.aStages[0].vWorkPos, p(3, 3, 3));
    EXPECT_EQ(m.aStages[0].sMaterial, "");
    ASSERT_EQ(m.aPoints.size(), 1u);
    EXPECT_EQ(m.aPoints[0].iKind, -1);
    EXPECT_EQ(m.aPoints[0].vPosition, p(5, 0, 5));
    ASSERT_EQ(m.aDoors.size(), 1u);
    EXPECT_EQ(m.aDoors[0].flHeading, 45.0f);
    EXPECT_EQ(m.aDoors[0].iDouble, 1);
    EXPECT_EQ(m.aSingleOutline, (modelFilePolyline{p(-1, 0, -1), p(1, 0, -1), p(1, 0, 1)}));
    EXPECT_TRUE(m.aGroundOutlines.empty());
}
