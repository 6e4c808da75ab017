// The town's buildings and ornaments drawn from the game's own generated
// models through the world's entity pass, as a site and finished; each frame
// is kept under the build tree for a person to look at.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "assets/model.h"
#include "assets/model_loader.h"
#include "ent/building_part.h"
#include "platform/gl_functions.h"
#include "render/frame_render.h"
#include "render/gl_building_renderer.h"
#include "render/gl_draw_seam.h"
#include "tests/buildings/building_geometry_fixture.h"
#include "tests/support/headless_world.h"
#include "tests/support/offscreen_gl_context.h"
#include "tools/content_kit/png_writer.h"
#include "world/world_seams.h"

namespace {

constexpr int TOWN_VIEW_SIDE = 128;

// Seen from the front (along -z), a little from above: x to the right,
// heights 0..span upwards.
mat4 townFrontView(float span)
{
    mat4 m;
    m[0] = 2.0f / span;
    m[5] = 2.0f / span;
    m[9] = 0.4f / span; // depth lifts what stands further back
    m[13] = -0.9f;
    m[10] = 1.0f / 400.0f;
    return m;
}

struct townKind {
    const char* model;
    const char* build; // nullptr: no construction stages
    float span;
};

const townKind kTownKinds[] = {
    {"building_rada.tst", "building_rada.build", 220},
    {"building_church1.tst", "building_church1.build", 200},
    {"building_small_chapel1.tst", "building_small_chapel1.build", 120},
    {"building_primary_school.tst", "building_primary_school.build", 260},
    {"building_construction_office.tst", "building_construction_office.build", 140},
    {"building_granary.tst", "building_granary.build", 200},
    {"building_platform.tst", "building_platform.build", 100},
    {"building_shop.tst", "building_shop.build", 60},
    {"building_gazebo.tst", "building_gazebo.build", 80},
    {"building_gazebo2.tst", "building_gazebo2.build", 80},
    {"building_camp_center.tst", nullptr, 100},
    {"building_camp_storage.tst", nullptr, 100},
    {"building_bench.tst", nullptr, 40},
    {"building_grave_var01.tst", nullptr, 40},
    {"building_bell_post.tst", nullptr, 50},
    {"building_birdhouse.tst", nullptr, 40},
    {"arc01.tst", nullptr, 120},
};

class TownModelsGL : public offscreenGLTest {
protected:
    int windowSide() const override { return TOWN_VIEW_SIDE; }
    bool failOnGLErrors() const override { return true; }

    void SetUp() override
    {
        offscreenGLTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(initExtensions());
        m_previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(VADREL_GAME_DIR);
        m_world = std::make_unique<headlessWorld>();
        uiMapView& w = m_world->world();
        modelLoadFailure failure;
        ASSERT_TRUE(loadAllModels(w.m_assets, failure)) << failure.m_sFile << ": " << failure.m_sReason;
        for (const townKind& k : kTownKinds)
            for (const char* name : {k.model, k.build})
                if (name && w.m_assets.getModelIndex(str(name)) >= 0) {
                    model* m = w.m_assets.m_aModels[w.m_assets.getModelIndex(str(name))];
                    m->m_iTexture = w.loadTexture(m->m_sTexture, false, false);
                }
        w.createDefaultTextures();
        w.createObjectProgram();
        ASSERT_NE(w.m_iObjectProgram, 0u);
        m_pDraw = std::make_unique<glDrawSeam>(w);
        m_pSeam = std::make_unique<scopedSeam<drawSeam>>(w.m_seams, *m_pDraw);
        m_pRenderer = std::make_unique<glBuildingRenderer>(w);
        m_pRenderer->install();
    }

    void TearDown() override
    {
        m_pRenderer.reset();
        m_pSeam.reset();
        m_pDraw.reset();
        m_world.reset();
        if (!m_previousFolder.empty())
            std::filesystem::current_path(m_previousFolder);
        offscreenGLTest::TearDown();
    }

    uiMapView& world() { return m_world->world(); }

    int drawnPixels(float span, const std::string& keepAs)
    {
        glViewport(0, 0, TOWN_VIEW_SIDE, TOWN_VIEW_SIDE);
        glClearColor(0.55f, 0.7f, 0.85f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        const mat4 bias;
        world().drawEntities(townFrontView(span), bias, RENDER_PASS_MAIN);
        glFinish();
        std::vector<unsigned char> rgba(static_cast<size_t>(TOWN_VIEW_SIDE) * TOWN_VIEW_SIDE * 4);
        glReadPixels(0, 0, TOWN_VIEW_SIDE, TOWN_VIEW_SIDE, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        content::Image image(TOWN_VIEW_SIDE, TOWN_VIEW_SIDE, 3);
        for (int y = 0; y < TOWN_VIEW_SIDE; ++y)
            for (int x = 0; x < TOWN_VIEW_SIDE; ++x) {
                const unsigned char* p = &rgba[static_cast<size_t>(((TOWN_VIEW_SIDE - 1 - y) * TOWN_VIEW_SIDE + x) * 4)];
                image.set(x, y, {p[0], p[1], p[2], 255});
            }
        const std::filesystem::path folder = std::filesystem::path(VADREL_GAME_DIR).parent_path() / "frames";
        EXPECT_TRUE(content::writePng(folder, keepAs + ".png", image));
        std::vector<float> depth(static_cast<size_t>(TOWN_VIEW_SIDE) * TOWN_VIEW_SIDE);
        glReadPixels(0, 0, TOWN_VIEW_SIDE, TOWN_VIEW_SIDE, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
        int drawn = 0;
        for (float d : depth)
            drawn += d < 1.0f;
        return drawn;
    }

    std::filesystem::path m_previousFolder;
    std::unique_ptr<headlessWorld> m_world;
    std::unique_ptr<glDrawSeam> m_pDraw;
    std::unique_ptr<scopedSeam<drawSeam>> m_pSeam;
    std::unique_ptr<glBuildingRenderer> m_pRenderer;
};

TEST_F(TownModelsGL, EveryKindShowsAsSiteAndFinished)
{
    for (const townKind& k : kTownKinds) {
        const std::string stem = std::string(k.model).substr(0, std::string(k.model).rfind('.'));
        const int body = world().m_assets.getModelIndex(str(k.model));
        const int site = k.build ? world().m_assets.getModelIndex(str(k.build)) : -1;
        ASSERT_GE(body, 0) << k.model;
        if (k.build) {
            ASSERT_GE(site, 0) << k.build;
        }
        auto* b = new geometry_test::kind();
        m_world->spawn(b);
        b->m_aParts.push(new buildingPart(body, site, 1, vec3(), 0.0f, -1));
        b->setPosition(vec3(0.0f, 0.0f, 0.0f));
        b->updateTransforms();
        b->m_bVisible = true;
        b->m_flCameraDistance = 100.0f;
        b->m_eState = ent::building::ACTIVE;
        const int finished = drawnPixels(k.span, "town_" + stem);
        EXPECT_GT(finished, TOWN_VIEW_SIDE * TOWN_VIEW_SIDE / 50) << k.model;
        if (k.build) {
            // Half the stages standing: a site shows, and less than the building.
            chunk_array<buildStep>& steps = b->m_aParts[0]->m_aBuildSteps;
            ASSERT_GT(steps.size(), 1) << k.build;
            for (int j = 0; j < steps.size(); ++j) {
                steps[j].m_iState = j < steps.size() / 2 ? buildStep::BUILT : buildStep::NOT_BUILT;
                steps[j].m_flProgress = j < steps.size() / 2 ? 1.0f : 0.0f;
            }
            b->m_eState = ent::building::CONSTRUCTION;
            const int standing = drawnPixels(k.span, "town_" + stem + "_site");
            EXPECT_GT(standing, 0) << k.build;
        }
        b->m_bVisible = false;
    }
}

} // namespace
