/*
 * Builds small solids and staged models in memory, then checks their vertices, indices, stages and
 * anchors, and passes damaged copies of a good model to the limit check. A MeshBuilder writes into
 * the modelFile it was given, so the tests read that model directly after the shape calls. The
 * builder carries state from call to call: a bone or an anchor applies to the vertices added after
 * it, and faces count towards the stage open at the time. The order of calls is therefore part of
 * what is tested. The limit check answers with a text, and an empty text means that the model is
 * accepted.
 */
#include "tools/content_kit/mesh_builder.h"
#include "tools/content_kit/model_limits.h"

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
    // The centre is a reference point on the inner side of the solid's faces, and the outward test
    // measures from it. The counts follow from the faces: a box has 6 * 2 = 12 triangles, while a
    // roof has two slopes of 2 and two ends of 1, which makes 6 and leaves no underside.
    const struct {
        const char* name;
        std::function<void(MeshBuilder&)> build;
        fileVec3 centre;
        int triangles;
        // clang-format off
    } solids[] = {
        {"box", [](MeshBuilder& m) { m.box({-1, 0, -2}, {3, 5, 2}); }, {1, 2.5f, 0}, 12},
        // clang-format on
        {"prism",
         [](MeshBuilder& m) {
             m.prism({0, 0, 0}, 2, 6, 7);
         },
         {0, 3, 0},
         24},
        {"roof",
         [](MeshBuilder& m) {
             m.gableRoof({-4, 0, -3}, {4, 2, 3}, 3);
         },
         {0, 2.5f, 0},
         6},
        {"hip roof",
         [](MeshBuilder& m) {
             m.hipRoof({-6, 0, -3}, {6, 2, 3}, 3, 2.5f);
         },
         {0, 2.5f, 0},
         6},
        {"tapered box",
         [](MeshBuilder& m) {
             // The centre is midway between the two end points: (0 + 0.5) / 2 = 0.25, (1 + 6) / 2
             // = 3.5 and (0 + 0.3) / 2 = 0.15.
             m.taperedBox({0, 1, 0}, 3, 2, {0.5f, 6, 0.3f}, 1, 1.5f);
         },
         {0.25f, 3.5f, 0.15f},
         12},
        {"turned box",
         [](MeshBuilder& m) {
             // The axes stand at right angles (0.8 * -1.2 + 0.6 * 1.6 = 0), and the third is the
             // cross product of the first two, so this frame is turned but not mirrored.
             m.orientedBox({1, 1, 1}, {0.8f, 0, 0.6f}, {0, 2, 0}, {-1.2f, 0, 1.6f});
         },
         {1, 1, 1},
         12},
        {"sloping plank",
         [](MeshBuilder& m) {
             m.plank({0, 0, 0}, {6, 3, -4}, 1, 0.2f);
         },
         {3, 1.5f, -2},
         12},
        {"upright plank",
         [](MeshBuilder& m) {
             // Straight up is a special case: the cross product of the plank's direction with the
             // y axis is zero, so a sideways axis can't be found from that product alone.
             m.plank({0, 0, 0}, {0, 5, 0}, 1, 0.2f);
         },
         {0, 2.5f, 0},
         12},
        {"lying tube",
         [](MeshBuilder& m) {
             // Six sides of 2 triangles and two end caps of 6 - 2 = 4 make 20.
             m.tube({-3, 1, 0}, {3, 1, 0}, 1, 0.6f, 6);
         },
         {0, 1, 0},
         20},
        {"slanted tube",
         [](MeshBuilder& m) {
             // Five sides of 2 triangles and two caps of 5 - 2 = 3 make 16. The tube runs
             // downwards and off every axis, unlike the lying one.
             m.tube({0, 0, 0}, {2, -4, 3}, 0.8f, 0.8f, 5);
         },
         {1, -2, 1.5f},
         16},
    };
    for (const auto& solid : solids) {
        SCOPED_TRACE(solid.name);
        // A fresh model for each solid keeps the counts and indices of one from running into the
        // next.
        modelFile model;
        MeshBuilder mesh(model);
        mesh.setSwatch(5);
        solid.build(mesh);
        ASSERT_EQ(mesh.triangleCount(), solid.triangles);
        for (std::size_t t = 0; t < model.aIndices.size(); t += 3) {
            const auto& a = model.aVertices[model.aIndices[t]];
            const auto& b = model.aVertices[model.aIndices[t + 1]];
            const auto& c = model.aVertices[model.aIndices[t + 2]];
            // The cross product of two edges from the same corner points to the side from which
            // the triangle is seen counter-clockwise.
            const fileVec3 normal = content::cross(b.vPosition - a.vPosition, c.vPosition - a.vPosition);
            const fileVec3 centroid = (a.vPosition + b.vPosition + c.vPosition) * (1.0f / 3);
            // A positive dot product means the normal points away from the centre. For the top of
            // the first box the centroid lies at y = 5 and the centre at 2.5, so a normal pointing
            // up passes and one pointing down fails.
            EXPECT_GT(dot(normal, centroid - solid.centre), 0.0f) << "triangle " << t / 3;
            // This is twice the signed area of the triangle in texture space. Its sign may go
            // either way, as a mirrored texture is allowed, so the absolute value is compared.
            const float uvArea = (b.flU - a.flU) * (c.flV - a.flV) - (b.flV - a.flV) * (c.flU - a.flU);
            EXPECT_GT(std::fabs(uvArea), 1e-6f) << "triangle " << t / 3;
        }
    }
}

// Stage ranges are counted in triangles, not indices: the box fills 0 to 11, so the roof's stage
// starts at 12 and takes 6.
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
    // The first vertex comes from the box and the last from the roof, so the two show that a later
    // setBone leaves earlier vertices alone.
    EXPECT_EQ(model.aVertices.front().iBone, 3);
    EXPECT_EQ(model.aVertices.back().iBone, 5);
}

// Gives the limit tests a valid model of 18 triangles in two stages, 12 for the box and 6 for the
// roof, with one anchor. The cases below rely on that layout when they change stage 1 or a vertex
// by its index.
modelFile smallStagedModel()
{
    modelFile model;
    MeshBuilder mesh(model);
    mesh.beginStage({0, 0, 0}, "wood");
    mesh.box({0, 0, 0}, {1, 1, 1});
    mesh.endStage();
    mesh.beginStage({0, 1, 0}, "thatch");
    mesh.gableRoof({0, 1, 0}, {1, 1, 1}, 1);
    mesh.endStage();
    mesh.anchor({0, 0, 0});
    return model;
}

// A model the game would draw wrongly, or not at all, is refused before it is written.
TEST(ModelLimits, RefusesWhatTheGameCannotDraw)
{
    const struct {
        const char* name;
        std::function<void(modelFile&)> spoil;
        // Bones count from 0, so the limit itself is already out of range: bone 1 is refused under
        // a limit of 1, and bone 20 under 20.
        int boneLimit;
        // clang-format off
    } cases[] = {
        {"no texture area", [](modelFile& m) { m.aVertices[m.aIndices[1]].flU = m.aVertices[m.aIndices[0]].flU,
                                                m.aVertices[m.aIndices[1]].flV = m.aVertices[m.aIndices[0]].flV; }, 1},
        // clang-format on
        {"index past the vertices", [](modelFile& m) { m.aIndices[4] = static_cast<int>(m.aVertices.size()); }, 1},
        {"broken triangle list", [](modelFile& m) { m.aIndices.pop_back(); }, 1},
        {"gap between stages", [](modelFile& m) { m.aStages[1].iFirstFace += 1, m.aStages[1].iFaceCount -= 1; }, 1},
        {"stages short of the end", [](modelFile& m) { m.aStages[1].iFaceCount -= 2; }, 1},
        {"empty stage",
         [](modelFile& m) {
             // Face 18 is the first one after the 12 + 6 existing triangles, so the ranges still
             // join up and the zero face count is what has to be refused.
             m.aStages.push_back({0, 18, {}, "wood", 0});
         },
         1},
        {"65 anchors", [](modelFile& m) { m.aAnchors.resize(65); }, 0},
        {"bone past the limit", [](modelFile& m) { m.aVertices[7].iBone = 1; }, 1},
        {"joint past the skeleton", [](modelFile& m) { m.aVertices[7].iBone = 20; }, 20},
    };
    // The unspoiled model must pass first, or the cases below could be refused for a reason they
    // didn't cause.
    ASSERT_EQ(modelLimitProblem(smallStagedModel(), 1), "");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        modelFile model = smallStagedModel();
        c.spoil(model);
        EXPECT_NE(modelLimitProblem(model, c.boneLimit), "");
    }
}

// Height anchors take the vertices added after them, so each piece of a
// multi-anchor model follows the ground under its own anchor.
TEST(MeshBuilder, AnchorsTakeTheVerticesThatFollow)
{
    modelFile model;
    MeshBuilder mesh(model);
    for (float x : {0.0f, 30.0f}) {
        // The anchor has to come before its block, because the vertices take the number of the
        // latest anchor: 0 for the block at x = 0 and 1 for the one at x = 30. The x = 15 used
        // below lies halfway between them.
        mesh.anchor({x, 0, 0});
        mesh.block(x, 0, 4, 4, 0, 6);
    }
    ASSERT_EQ(model.aAnchors.size(), 2u);
    for (std::size_t i = 0; i < model.aVertices.size(); ++i)
        EXPECT_EQ(model.aVertices[i].iBone, model.aVertices[i].vPosition.x > 15 ? 1 : 0) << "vertex " << i;
    // Two anchors must give a limit that lets both bones 0 and 1 through.
    EXPECT_EQ(modelLimitProblem(model, boneLimitFor("sack.tst", model)), "");
}

// The first three names set the limit whatever the anchors say. For the marker the anchor count
// decides, 2 here, and a model without anchors still gets 1.
TEST(ModelLimits, BoneLimitFollowsTheModelsKind)
{
    modelFile twoAnchors;
    twoAnchors.aAnchors.resize(2);
    EXPECT_EQ(boneLimitFor("citizen_male.tst2", twoAnchors), 20);
    EXPECT_EQ(boneLimitFor("construction_flag.tst", twoAnchors), 3);
    EXPECT_EQ(boneLimitFor("fence14sections.tst", twoAnchors), 0); // heights by clusters
    EXPECT_EQ(boneLimitFor("marker.tst", twoAnchors), 2);
    EXPECT_EQ(boneLimitFor("marker.tst", modelFile{}), 1);
}

} // namespace
