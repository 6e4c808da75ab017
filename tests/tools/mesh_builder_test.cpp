#include "tools/content_kit/mesh_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using namespace content;

float dot(fileVec3 a, fileVec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Back faces are culled, so every face of a closed solid must wind
// counter-clockwise seen from outside: its geometric normal points away from
// the solid's centre. Texture space must have area for the tangent step.
TEST(MeshBuilder, SolidsWindOutwardWithTextureArea)
{
    const struct {
        const char* name;
        std::function<void(MeshBuilder&)> build;
        fileVec3 centre;
        int triangles;
    } solids[] = {
        {"box", [](MeshBuilder& m) { m.box({-1, 0, -2}, {3, 5, 2}); }, {1, 2.5f, 0}, 12},
        {"prism", [](MeshBuilder& m) { m.prism({0, 0, 0}, 2, 6, 7); }, {0, 3, 0}, 24},
        {"roof", [](MeshBuilder& m) { m.gableRoof({-4, 0, -3}, {4, 2, 3}, 3); }, {0, 2.5f, 0}, 6},
    };
    for (const auto& solid : solids) {
        SCOPED_TRACE(solid.name);
        modelFile model;
        MeshBuilder mesh(model);
        mesh.setSwatch(5);
        solid.build(mesh);
        ASSERT_EQ(mesh.triangleCount(), solid.triangles);
        for (std::size_t t = 0; t < model.aIndices.size(); t += 3) {
            const auto& a = model.aVertices[model.aIndices[t]];
            const auto& b = model.aVertices[model.aIndices[t + 1]];
            const auto& c = model.aVertices[model.aIndices[t + 2]];
            const fileVec3 normal = content::cross(b.vPosition - a.vPosition, c.vPosition - a.vPosition);
            const fileVec3 centroid = (a.vPosition + b.vPosition + c.vPosition) * (1.0f / 3);
            EXPECT_GT(dot(normal, centroid - solid.centre), 0.0f) << "triangle " << t / 3;
            const float uvArea = (b.flU - a.flU) * (c.flV - a.flV) - (b.flV - a.flV) * (c.flU - a.flU);
            EXPECT_GT(std::fabs(uvArea), 1e-6f) << "triangle " << t / 3;
        }
    }
}

TEST(MeshBuilder, StagesAreConsecutiveRangesAndVerticesKeepTheirBone)
{
    modelFile model;
    MeshBuilder mesh(model);
    mesh.setBone(3);
    mesh.beginStage({0, 1, 0}, "wood", true);
    mesh.box({0, 0, 0}, {1, 1, 1});
    mesh.endStage();
    mesh.setBone(5);
    mesh.beginStage({0, 2, 0}, "thatch");
    mesh.gableRoof({0, 1, 0}, {1, 1, 1}, 1);
    mesh.endStage();
    ASSERT_EQ(model.aStages.size(), 2u);
    EXPECT_EQ(model.aStages[0].iFirstFace, 0);
    EXPECT_EQ(model.aStages[0].iFaceCount, 12);
    EXPECT_EQ(model.aStages[0].iBarrier, 1);
    EXPECT_EQ(model.aStages[1].iFirstFace, 12);
    EXPECT_EQ(model.aStages[1].iFaceCount, 6);
    EXPECT_EQ(model.aStages[1].sMaterial, "thatch");
    EXPECT_EQ(model.aVertices.front().iBone, 3);
    EXPECT_EQ(model.aVertices.back().iBone, 5);
}

} // namespace
