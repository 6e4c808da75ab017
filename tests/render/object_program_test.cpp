/*
 * Checks the object and depth programs by building them in an offscreen context, drawing small
 * textured squares and reading back uniforms, pixels or depth. The fixture first writes textures
 * and models to disk; buildPrograms then loads them, creates the programs and leaves the main pass
 * set up, so a test can change uniforms straight afterwards. The last test compares pictures drawn
 * by the general program and by its reduced twins.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "render/programs/object_program.h"
#include "settings/settings.h"
#include "tests/render/object_program_fixture.h"
#include "world/map_view.h"

namespace {

class ObjectProgram : public object_test::world {
protected:
    // An ASSERT in the base SetUp leaves just that function, so the failure flag is checked before
    // anything uses the models folder. Each of the three model lists gets at least one entry here.
    void SetUp() override
    {
        object_test::world::SetUp();
        if (HasFatalFailure()) return;
        m_savedSettings = gSettings;
        writeTexture("solid.png", 180, 120, 60);
        // Alpha 100 of 255 is about 0.39: enough to cast a shadow at full opacity, too little once
        // the model is faded by half.
        writeTexture("lace.png", 180, 120, 60, 100);
        addModel("solid.tst", object_test::quadRow(1, "solid.png"));
        addModel("lace.tst", object_test::quadRow(1, "lace.png"));
        addModel("flag.tst", object_test::quadRow(1, "solid.png"), object_test::ANIMATED);
        addModel("stage.tst", object_test::quadRow(2, "solid.png", true), object_test::BUILD);
    }

    // Hides the base method of the same name, which isn't virtual, and adds the index lookup. The
    // indices stay -1 until the models are loaded, so a test that draws calls this first.
    void buildPrograms()
    {
        object_test::world::buildPrograms();
        m_iSolid = modelIndex("solid.tst");
        m_iLace = modelIndex("lace.tst");
    }
    void TearDown() override
    {
        // gSettings is global, so a shadow quality set by one test would otherwise carry over into
        // the next.
        gSettings = m_savedSettings;
        object_test::world::TearDown();
    }

    static bool linked(uint32_t program)
    {
        // Starting from GL_FALSE makes a query that fails count as not linked.
        GLint ok = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        return ok == GL_TRUE;
    }

    // Draws one square in the middle of the view; the program and the static vertex array are
    // bound beforehand. The model spans 0 to 10 in x and z, so moving it by -5 puts it at -5 to 5.
    void drawQuad(int model, float height)
    {
        const chunk_array<float> offsets{0.0f};
        mat4 where;
        where.setTranslation(vec3(-5, height, -5));
        map().drawModel(model, offsets, map().m_mPassViewProj, mat4(), where, -1, 1.0f, 1.0f, 0.0f, -1);
    }

    float depthAtCentre()
    {
        float depth = -1.0f;
        glReadPixels(kSide / 2, kSide / 2, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
        return depth;
    }

    settings m_savedSettings;
    int m_iSolid = -1, m_iLace = -1;
};

TEST_F(ObjectProgram, BothProgramsLinkWithTheirSamplerUnitsAndDefaults)
{
    buildPrograms();
    const uint32_t object = map().m_iObjectProgram;
    const uint32_t depth = map().m_iObjectDepthProgram;
    ASSERT_TRUE(linked(object));
    ASSERT_TRUE(linked(depth));
    EXPECT_EQ(uniformInt(depth, "texture0"), 0);
    // A sampler missing from the linked program has location -1; the query then writes nothing,
    // uniformInt returns its -12345 and the row fails.
    const struct {
        const char* name;
        int unit;
    } samplers[] = {{"texture0", 0},          {"u_iSnowMapTextureArray", 1},
                    {"u_iShadowMap", 2},      {"ShadowMap_low", 3},
                    {"u_iTextureSnowmap", 4}, {"texture1", 5},
                    {"texture2", 6},          {"texture3", 7},
                    {"u_textureNormals", 8},  {"texture_specular", 9},
                    {"u_iElevationMap", 11},  {"u_iTextureArray", 14}};
    for (const auto& s : samplers) EXPECT_EQ(uniformInt(object, s.name), s.unit) << s.name;
    EXPECT_EQ(uniformFloat(object, "u_flOpacity"), 1.0f);
    EXPECT_EQ(uniformInt(object, "u_iUseWaterFog"), 0) << "the test's pass turned it off";
    EXPECT_EQ(uniformInt(object, "u_iUseColorMap"), 0);
    EXPECT_EQ(uniformInt(object, "u_iUseVariantMap"), 0);
    EXPECT_EQ(uniformInt(object, "u_iUseSpecularMap"), 0);
    EXPECT_EQ(uniformFloat(object, "u_flCrossfade"), 0.0f);
    const objectUniforms& u = map().m_objectUniforms;
    // Setting a uniform at location -1 is silently ignored by GL, so a name the program lacks
    // would not show up as an error when drawing.
    for (int location : {u.m_iMVP, u.m_iModelMatrix, u.m_iBiasMVP, u.m_iHeightOffsets, u.m_iJoints, u.m_iPass,
                         u.m_iLightDir, u.m_iSnowAmount, u.m_iUseSnowmap, u.m_iSelected, u.m_iUseGroundAO})
        EXPECT_NE(location, -1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ObjectProgram, ShadowsAreOnUnlessTheShadowQualityIsZero)
{
    // The program is created anew for every quality because the switch is set from gSettings
    // during creation. Quality 2 still expects 1: the uniform is a flag, not the level.
    for (int quality : {0, 1, 2}) {
        gSettings.iShadowQuality = quality;
        map().createObjectProgram();
        EXPECT_EQ(uniformInt(map().m_iObjectProgram, "u_iUseShadow"), quality != 0 ? 1 : 0) << quality;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ObjectProgram, EachModelListGetsAVertexArrayOverItsOwnBuffers)
{
    buildPrograms();
    auto getAttrib = reinterpret_cast<PFNGLGETVERTEXATTRIBIVPROC>(SDL_GL_GetProcAddress("glGetVertexAttribiv"));
    ASSERT_NE(getAttrib, nullptr);
    const struct {
        uint32_t vao;
        modelBufferPair buffers;
    } lists[] = {{map().m_iStaticModelsVAO, map().m_modelBuffers.m_static},
                 {map().m_iAnimatedModelsVAO, map().m_modelBuffers.m_animated},
                 {map().m_iBuildModelsVAO, map().m_modelBuffers.m_build}};
    for (const auto& list : lists) {
        ASSERT_NE(list.vao, 0u);
        // The index buffer binding is part of the vertex array, so binding the array brings it
        // back. The vertex buffer is recorded per attribute instead, hence its query in the inner
        // loop.
        glBindVertexArray(list.vao);
        GLint elements = 0;
        glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elements);
        EXPECT_EQ(static_cast<uint32_t>(elements), list.buffers.m_iIndices);
        for (int attribute = 0; attribute < 6; ++attribute) {
            GLint enabled = 0, stride = 0, buffer = 0, integer = 0;
            getAttrib(attribute, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
            getAttrib(attribute, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
            getAttrib(attribute, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
            getAttrib(attribute, GL_VERTEX_ATTRIB_ARRAY_INTEGER, &integer);
            EXPECT_EQ(enabled, GL_TRUE) << attribute;
            // The six attributes are interleaved in one buffer, so they share the same step of 60
            // bytes from vertex to vertex.
            EXPECT_EQ(stride, 60) << attribute;
            EXPECT_EQ(static_cast<uint32_t>(buffer), list.buffers.m_iVertices) << attribute;
            EXPECT_EQ(integer != 0, attribute == objectAttrib::BONE) << attribute;
        }
    }
    glBindVertexArray(0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ObjectProgram, TheReflectionDropsWhatLiesUnderWater)
{
    buildPrograms();
    // The square at height -5 is drawn in pass 1 and dropped in pass 3, which shows that height
    // alone doesn't remove it.
    const struct {
        int pass;
        float height;
        bool drawn;
    } cases[] = {{1, -5.0f, true}, {3, -5.0f, false}, {3, 5.0f, true}};
    for (const auto& c : cases) {
        glUniform1i(map().m_objectUniforms.m_iPass, c.pass);
        clear();
        drawQuad(m_iSolid, c.height);
        // The view shows 40 units over 64 pixels, 1.6 pixels a unit, so a square of side 10 covers
        // 16 by 16. Height changes the depth here, not the size.
        EXPECT_EQ(drawnPixels(), c.drawn ? 16 * 16 : 0) << "pass " << c.pass << " height " << c.height;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ObjectProgram, ThinTexelsAndFadedModelsCastNoShadow)
{
    buildPrograms();
    depthPass();
    // depthPass switches the program but binds no vertex array.
    glBindVertexArray(map().m_iStaticModelsVAO);
    // GL writes depth only while the depth test is enabled.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Texel alpha times opacity gives 1.0, 0.2, 0.39 and just under 0.2, so a cut-off between 0.2
    // and 0.39 separates the rows that cast from those that don't.
    const struct {
        int model;
        float opacity;
        bool casts;
    } cases[] = {{m_iSolid, 1.0f, true}, {m_iSolid, 0.2f, false}, {m_iLace, 1.0f, true}, {m_iLace, 0.5f, false}};
    for (const auto& c : cases) {
        glClearDepth(1.0);
        clear();
        const chunk_array<float> offsets{0.0f};
        mat4 where;
        where.setTranslation(vec3(-5, 0, -5));
        map().drawModel(c.model, offsets, map().m_mPassViewProj, mat4(), where, -1, c.opacity, 1.0f, 0.0f, -1);
        // Discarded fragments leave the cleared depth of 1.0, while the square at height 0 writes
        // about 0.5.
        EXPECT_EQ(depthAtCentre() < 1.0f, c.casts) << "model " << c.model << " opacity " << c.opacity;
    }
    glDisable(GL_DEPTH_TEST);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A frame with no snow on the ground draws with a twin of the object
// program that leaves the snow out, and with shadows off one that leaves
// their taps out too: each draws the general program's pixels.
TEST_F(ObjectProgram, TwinsWithoutSnowDrawTheGeneralProgramsPixels)
{
    buildPrograms();
    map().m_flSnowAmount = 0.0f;
    // The picture holds a plain, a turned and a faded see-through square, so opaque and blended
    // pixels are both compared.
    const auto picture = [&] {
        clear();
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        drawQuad(m_iSolid, 0.0f);
        const chunk_array<float> offsets{0.0f};
        mat4 turned;
        turned.setRotation(0.0f, 30.0f, 0.0f);
        turned.setTranslation(vec3(5, 1, 3));
        map().drawModel(m_iSolid, offsets, map().m_mPassViewProj, mat4(), turned, -1, 1.0f, 1.0f, 0.0f, -1);
        mat4 lace;
        lace.setTranslation(vec3(-15, 2, -12));
        map().drawModel(m_iLace, offsets, map().m_mPassViewProj, mat4(), lace, -1, 0.8f, 1.0f, 0.0f, -1);
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        std::vector<unsigned char> rgba(static_cast<size_t>(kSide) * kSide * 4);
        glReadPixels(0, 0, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    };
    // Kept now because useObjectProgram changes m_iObjectProgram when it selects a twin.
    const uint32_t general = map().m_iObjectProgram;
    // The twin without shadows stands in for the general program only
    // while that samples none.
    const struct {
        unsigned features;
        int useShadow;
    } twins[] = {{0u, 0}, {objectFeature::SHADOWS, 1}};
    for (const auto& twin : twins) {
        SCOPED_TRACE(twin.features);
        // The second round begins with the first twin selected, so the general program is brought
        // back. It must also be the one in use, as glUniform1i writes to the current program.
        useObjectProgram(map(), objectFeature::ALL);
        glUseProgram(general);
        glUniform1i(map().m_objectUniforms.m_iUseShadow, twin.useShadow);
        mainPass();
        const std::vector<unsigned char> expected = picture();
        // Two blank frames would match as well, so something has to have been drawn.
        ASSERT_GT(drawnPixels(), 0);
        EXPECT_EQ(objectFeaturesFor(map()), twin.features);
        useObjectProgram(map(), twin.features);
        EXPECT_NE(map().m_iObjectProgram, general);
        // Uniform values belong to one program object, so what was set on the general program
        // doesn't reach the twin and the pass is set up again.
        mainPass();
        const std::vector<unsigned char> drawn = picture();
        int differing = 0, worst = 0;
        for (size_t i = 0; i < expected.size(); ++i) {
            const int d = std::abs(static_cast<int>(expected[i]) - static_cast<int>(drawn[i]));
            // One step in a channel is let through: 120 against 121 passes, 120 against 122
            // counts.
            differing += d > 1 ? 1 : 0;
            worst = std::max(worst, d);
        }
        EXPECT_EQ(differing, 0) << "largest difference " << worst;
    }
    // The frame asks for the snow only while some lies on the ground.
    EXPECT_EQ(objectFeaturesFor(map()) & objectFeature::SNOW, 0u);
    map().m_flSnowAmount = 0.3f;
    EXPECT_EQ(objectFeaturesFor(map()) & objectFeature::SNOW, objectFeature::SNOW);
    // Asking for all features gives back the very program created at the start, not a new one.
    useObjectProgram(map(), objectFeature::ALL);
    EXPECT_EQ(map().m_iObjectProgram, general);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
