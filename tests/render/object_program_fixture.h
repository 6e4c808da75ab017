#pragma once
// A small real world with the object program built in an offscreen context:
// models written with the model writer and read by the loader into the
// world's lists, textures written as PNG files into the world's own models
// folder, and a camera that looks straight down on the ground plane.

#include <gtest/gtest.h>
#include <png.h>

#include <memory>
#include <string>
#include <vector>

#include "assets/model.h"
#include "assets/model_loader.h"
#include "platform/gl_functions.h"
#include "render/model_draw.h"
#include "tests/assets/model_folder.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/offscreen_gl_context.h"

namespace object_test {

enum modelList { STATIC, ANIMATED, BUILD };

// A row of `quads` squares of side 10 along x in the ground plane, two
// triangles each; with `staged` every square is one build stage.
inline modelFile quadRow(int quads, const std::string& texture, bool staged = false)
{
    modelFile m;
    m.sTexture = texture;
    for (int q = 0; q < quads; ++q) {
        const float x0 = 10.0f * static_cast<float>(q);
        const float corners[4][2] = {{x0, 0}, {x0 + 10, 0}, {x0 + 10, 10}, {x0, 10}};
        for (const auto& c : corners) {
            modelFileVertex v;
            v.vPosition = {c[0], 0, c[1]};
            v.flU = (c[0] - x0) / 10;
            v.flV = c[1] / 10;
            m.aVertices.push_back(v);
        }
        const int b = 4 * q;
        m.aIndices.insert(m.aIndices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        if (staged) m.aStages.push_back({2, 2 * q, {0, 0, 0}, "", 0});
    }
    return m;
}

class world : public offscreenGLTest {
protected:
    static constexpr int kSide = 64;
    int windowSide() const override { return kSide; }

    void SetUp() override
    {
        offscreenGLTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(initExtensions());
        m_folder = std::make_unique<modelFolder>();
        m_world = std::make_unique<headlessMapView>();
    }

    void TearDown() override
    {
        m_world.reset();
        m_folder.reset();
        offscreenGLTest::TearDown();
    }

    uiMapView& map() { return m_world->world(); }

    // A one-colour RGBA texture file in the world's models folder.
    void writeTexture(const std::string& name, unsigned char r, unsigned char g, unsigned char b, unsigned char a = 255)
    {
        std::vector<unsigned char> pixels;
        for (int i = 0; i < 4 * 4; ++i) pixels.insert(pixels.end(), {r, g, b, a});
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = 4;
        image.height = 4;
        image.format = PNG_FORMAT_RGBA;
        const std::string path = (m_folder->models() / name).string();
        ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr)) << path;
    }

    // Writes the model into the models folder; buildPrograms loads it.
    void addModel(const std::string& name, const modelFile& file, modelList list = STATIC)
    {
        m_folder->writeModel(name, file);
        m_aLists[list].add(str(name.c_str()), 0.0f);
    }

    int modelIndex(const char* name) { return map().m_assets.getModelIndex(str(name)); }

    // Loads every list as the loader does at start-up, each in one go, and
    // uploads the models' textures.
    void loadModels()
    {
        worldAssets& assets = map().m_assets;
        chunk_array<modelVertex>* vertices[] = {&assets.m_aModelVertices, &assets.m_aAnimatedVertices,
                                                &assets.m_aBuildVertices};
        chunk_array<int>* indices[] = {&assets.m_aModelIndices, &assets.m_aAnimatedIndices, &assets.m_aBuildIndices};
        static const int total = 1;
        for (int list = STATIC; list <= BUILD; ++list) {
            modelLoadFailure failure;
            modelLoadContext context{&assets, &total, list == ANIMATED, &failure};
            EXPECT_TRUE(loadModelFile(context, m_aLists[list], *vertices[list], *indices[list])) << failure.m_sReason;
        }
        for (model* m : assets.m_aModels) m->m_iTexture = map().loadTexture(m->m_sTexture, false, false);
    }

    // Builds the programs over the models added so far and sets what the
    // entity pass sets before it draws the static models of the main pass.
    void buildPrograms()
    {
        loadModels();
        map().createDefaultTextures();
        map().createObjectProgram();
        map().m_buildingRenderer.install();
        glViewport(0, 0, kSide, kSide);
        mainPass();
    }

    void mainPass()
    {
        map().m_bDepthPass = false;
        glUseProgram(map().m_iObjectProgram);
        glBindVertexArray(map().m_iStaticModelsVAO);
        const objectUniforms& u = map().m_objectUniforms;
        glUniform1i(u.m_iPass, 1);
        glUniform1i(u.m_iIsAnimated, 0);
        glUniform1i(u.m_iUseWaterFog, 0);
        map().m_mPassViewProj = topDown();
    }

    void depthPass()
    {
        map().m_bDepthPass = true;
        glUseProgram(map().m_iObjectDepthProgram);
        glUniform1i(map().m_objectDepthUniforms.m_iIsAnimated, 0);
    }

    // Looks straight down: world x to the right, z up the screen, the square
    // from -20 to 20 filling the view; heights only set the depth.
    static mat4 topDown()
    {
        mat4 m;
        m[0] = 0.05f;
        m[5] = 0.0f;
        m[6] = -0.001f;
        m[9] = 0.05f;
        m[10] = 0.0f;
        return m;
    }

    int uniformInt(uint32_t program, const char* name)
    {
        GLint value = -12345;
        glGetUniformiv(program, glGetUniformLocation(program, name), &value);
        return value;
    }
    float uniformFloat(uint32_t program, const char* name)
    {
        GLfloat value = -12345.0f;
        glGetUniformfv(program, glGetUniformLocation(program, name), &value);
        return value;
    }
    vec3 uniformVec3(uint32_t program, const char* name)
    {
        GLfloat v[3] = {0, 0, 0};
        glGetUniformfv(program, glGetUniformLocation(program, name), v);
        return {v[0], v[1], v[2]};
    }
    std::vector<float> uniformMatrix(uint32_t program, const char* name)
    {
        std::vector<float> values(16);
        glGetUniformfv(program, glGetUniformLocation(program, name), values.data());
        return values;
    }
    std::vector<float> uniformFloats(uint32_t program, const char* name, int count)
    {
        std::vector<float> values(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            const std::string element = std::string(name) + "[" + std::to_string(i) + "]";
            glGetUniformfv(program, glGetUniformLocation(program, element.c_str()), &values[static_cast<size_t>(i)]);
        }
        return values;
    }

    void clear()
    {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Pixels of the window that are no longer the clear colour.
    int drawnPixels()
    {
        std::vector<unsigned char> rgba(static_cast<size_t>(kSide) * kSide * 4);
        glReadPixels(0, 0, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        int drawn = 0;
        for (size_t i = 0; i < rgba.size(); i += 4)
            if (rgba[i] || rgba[i + 1] || rgba[i + 2]) ++drawn;
        return drawn;
    }

    std::unique_ptr<modelFolder> m_folder;
    std::unique_ptr<headlessMapView> m_world;
    modelPathList m_aLists[3];
};

} // namespace object_test
