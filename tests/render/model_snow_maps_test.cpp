#include <gtest/gtest.h>

#include <vector>

#include "platform/gl_functions.h"
#include "render/model_buffers.h"
#include "render/model_snow_maps.h"
#include "render/programs/program_builder.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/offscreen_gl_context.h"

namespace {

// Looking down the projection: x across, z up the map, height into depth.
TEST(SnowMapProjection, MapsTheModelsSquareAndHeightsOntoTheLayer)
{
    const mat4 p = snowMapProjection();
    const vec3 corner = p.transformPoint(vec3(-200.0f, 0.0f, -200.0f));
    EXPECT_FLOAT_EQ(corner.x, -1.0f);
    EXPECT_FLOAT_EQ(corner.y, -1.0f);
    for (float h : {-50.0f, 0.0f, 50.0f, 200.0f}) {
        const float depth = (p.transformPoint(vec3(100.0f, h, 50.0f)).z + 1.0f) / 2.0f;
        EXPECT_NEAR(depth, 0.8f - 0.004f * h, 1e-6f) << h;
    }
    const vec3 farCorner = p.transformPoint(vec3(200.0f, 0.0f, 200.0f));
    EXPECT_FLOAT_EQ(farCorner.x, 1.0f);
    EXPECT_FLOAT_EQ(farCorner.y, 1.0f);
}

class ModelSnowMaps : public offscreenGLTest {
protected:
    void SetUp() override
    {
        offscreenGLTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(initExtensions());
    }

    // A flat roof at `height` over x and z from -100 to 100, facing the map.
    void addRoof(const char* name, float height)
    {
        worldAssets& assets = m_world.world().m_assets;
        const int base = assets.m_aModelVertices.size();
        const int first = assets.m_aModelIndices.size();
        for (vec2 c : {vec2(-100, -100), vec2(100, -100), vec2(100, 100), vec2(-100, 100)}) {
            modelVertex v;
            v.position = vec3(c.x, height, c.y);
            assets.m_aModelVertices.push(v);
        }
        for (int i : {0, 1, 2, 0, 2, 3}) assets.m_aModelIndices.push(i);
        assets.m_aModels.push(new model(first, base, 6, str("white.png"), str(name)));
    }

    // The depth-only program's part that matters here: position through MVP.
    void uploadModels()
    {
        uiMapView& w = m_world.world();
        createModelBuffers(w.m_assets, m_buffers);
        w.m_iObjectDepthProgram = buildProgram("test depth",
                                               "#version 430 core\nin vec3 position;\nuniform mat4 MVP;\n"
                                               "void main() { gl_Position = MVP * vec4(position, 1.0); }\n",
                                               "#version 430 core\nvoid main() {}\n");
        glGenVertexArrays(1, &w.m_iStaticModelsVAO);
        glBindVertexArray(w.m_iStaticModelsVAO);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_buffers.m_static.m_iIndices);
        attachModelVertices(w.m_iObjectDepthProgram, m_buffers.m_static.m_iVertices);
        glBindVertexArray(0);
    }

    std::vector<float> readLayers(int layers)
    {
        std::vector<float> depths(static_cast<size_t>(kSnowMapSide) * kSnowMapSide * layers, -1.0f);
        // The software driver draws on its own threads; the layers are read
        // only once every draw into them has ended.
        glFinish();
        glBindTexture(GL_TEXTURE_2D_ARRAY, m_world.world().m_iModelSnowMaps);
        glGetTexImage(GL_TEXTURE_2D_ARRAY, 0, GL_DEPTH_COMPONENT, GL_FLOAT, depths.data());
        glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
        return depths;
    }

    static float at(const std::vector<float>& depths, int layer, int u, int v)
    {
        return depths[static_cast<size_t>(layer) * kSnowMapSide * kSnowMapSide + v * kSnowMapSide + u];
    }

    headlessMapView m_world;
    modelBuffers m_buffers;
};

// Each listed model gets its layer in list order holding its roof's height;
// beyond the roof and in the layer of a model that was never loaded, the
// map stays open to the sky.
TEST_F(ModelSnowMaps, EachListedModelGetsItsLayerInListOrder)
{
    addRoof("low.tst", 0.0f);
    addRoof("high.tst", 100.0f);
    addRoof("unlisted.tst", 20.0f);
    uiMapView& w = m_world.world();
    for (const char* name : {"high.tst", "missing.tst", "low.tst"}) w.m_assets.m_aSnowMapModels.push(str(name));
    uploadModels();

    w.generateModelSnowMaps();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    EXPECT_EQ(w.m_assets.m_aModels[1]->m_iSnowMapLayer, 0);
    EXPECT_EQ(w.m_assets.m_aModels[0]->m_iSnowMapLayer, 2);
    EXPECT_EQ(w.m_assets.m_aModels[2]->m_iSnowMapLayer, -1);
    const std::vector<float> depths = readLayers(3);
    // The polygon offset pushes the stored depth a little further down.
    EXPECT_NEAR(at(depths, 0, 40, 40), 0.8f - 0.004f * 100.0f, 2e-3f);
    EXPECT_NEAR(at(depths, 2, 40, 40), 0.8f, 2e-3f);
    EXPECT_FLOAT_EQ(at(depths, 0, 2, 2), 1.0f);
    EXPECT_FLOAT_EQ(at(depths, 1, 40, 40), 1.0f);
    GLint framebuffer = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    EXPECT_EQ(framebuffer, 0);
}

// Without a list (or a program to draw with) there is still an array to
// bind, open to the sky everywhere.
TEST_F(ModelSnowMaps, NothingToDrawStillLeavesAnOpenArray)
{
    addRoof("low.tst", 0.0f);
    uiMapView& w = m_world.world();
    w.m_assets.m_aSnowMapModels.push(str("low.tst"));
    w.generateModelSnowMaps(); // no depth program yet
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    ASSERT_NE(w.m_iModelSnowMaps, 0u);
    EXPECT_FLOAT_EQ(at(readLayers(1), 0, 40, 40), 1.0f);
    EXPECT_EQ(w.m_assets.m_aModels[0]->m_iSnowMapLayer, -1);
}

} // namespace
