// The carpentry drawn from the game's own generated models through the
// world's entity pass: a wagon half built in its yard beside the finished
// workshop, and the workshop as a site; each frame is kept under the build
// tree for a person to look at.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "assets/model.h"
#include "assets/model_loader.h"
#include "buildings/entity_creators.h"
#include "buildings/logistics/building_carpenter.h"
#include "ent/building_part.h"
#include "platform/gl_functions.h"
#include "render/frame_render.h"
#include "render/gl_building_renderer.h"
#include "render/gl_draw_seam.h"
#include "tests/support/headless_world.h"
#include "tests/support/offscreen_gl_context.h"
#include "tools/content_kit/png_writer.h"
#include "world/vehicle_orders.h"
#include "world/world_seams.h"

namespace {

constexpr int CARPENTRY_VIEW_SIDE = 160;
constexpr float CARPENTRY_SPAN = 220.0f;

// From the yard's side (-z), a little from above, the workshop behind.
mat4 carpentryView()
{
    mat4 m;
    m[0] = 2.0f / CARPENTRY_SPAN;
    m[5] = 2.0f / CARPENTRY_SPAN;
    m[9] = 0.4f / CARPENTRY_SPAN;
    m[13] = -0.6f;
    m[10] = 1.0f / 400.0f;
    return m;
}

class CarpentryGL : public offscreenGLTest {
protected:
    int windowSide() const override { return CARPENTRY_VIEW_SIDE; }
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
        for (const char* name : {"building_carpenter.tst", "building_carpenter.build", "viz_build.tst",
                                 "plough_build.tst", "cart_build.tst"}) {
            const int index = w.m_assets.getModelIndex(str(name));
            ASSERT_GE(index, 0) << name;
            model* m = w.m_assets.m_aModels[index];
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
        if (m_world)
            freeOrders(m_world->world());
        m_pRenderer.reset();
        m_pSeam.reset();
        m_pDraw.reset();
        m_world.reset();
        if (!m_previousFolder.empty())
            std::filesystem::current_path(m_previousFolder);
        offscreenGLTest::TearDown();
    }

    uiMapView& world() { return m_world->world(); }

    // Draws the world's entities, keeps the frame and answers how many pixels
    // something covers.
    int drawnPixels(const std::string& keepAs)
    {
        glViewport(0, 0, CARPENTRY_VIEW_SIDE, CARPENTRY_VIEW_SIDE);
        glClearColor(0.55f, 0.7f, 0.85f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        const mat4 bias;
        world().drawEntities(carpentryView(), bias, RENDER_PASS_MAIN);
        glFinish();
        const size_t side = CARPENTRY_VIEW_SIDE;
        std::vector<unsigned char> rgba(side * side * 4);
        glReadPixels(0, 0, CARPENTRY_VIEW_SIDE, CARPENTRY_VIEW_SIDE, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        content::Image image(CARPENTRY_VIEW_SIDE, CARPENTRY_VIEW_SIDE, 3);
        for (size_t y = 0; y < side; ++y)
            for (size_t x = 0; x < side; ++x) {
                const unsigned char* p = &rgba[((side - 1 - y) * side + x) * 4];
                image.set(static_cast<int>(x), static_cast<int>(y), {p[0], p[1], p[2], 255});
            }
        const std::filesystem::path folder = std::filesystem::path(VADREL_GAME_DIR).parent_path() / "frames";
        EXPECT_TRUE(content::writePng(folder, keepAs + ".png", image));
        std::vector<float> depth(side * side);
        glReadPixels(0, 0, CARPENTRY_VIEW_SIDE, CARPENTRY_VIEW_SIDE, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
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

TEST_F(CarpentryGL, AWagonHalfBuiltInTheYardAndTheWorkshopAsASite)
{
    const entityCreator create = findEntityCreator("building_carpenter");
    ASSERT_TRUE(create);
    auto* carpentry = dynamic_cast<ent::building_carpenter*>(create());
    ASSERT_TRUE(carpentry);
    carpentry->setPosition(vec3(0.0f, 0.0f, 0.0f));
    m_world->spawn(carpentry);
    carpentry->updateTransforms();
    carpentry->m_bVisible = true;
    carpentry->m_flCameraDistance = 100.0f;
    carpentry->m_eState = ent::building::ACTIVE;
    const int idle = drawnPixels("carpentry");
    EXPECT_GT(idle, CARPENTRY_VIEW_SIDE * CARPENTRY_VIEW_SIDE / 50);

    order* wagon = requestVehicleConstruction(carpentry, VEHICLE_WAGON);
    ASSERT_TRUE(wagon);
    wagon->m_bTaken = true;
    wagon->m_flProgress = 0.5f;
    carpentry->m_pOrder = wagon;
    const int halfBuilt = drawnPixels("carpentry_wagon_half_built");
    EXPECT_GT(halfBuilt, idle) << "the wagon in progress shows in the yard";
    wagon->m_flProgress = 1.0f;
    EXPECT_GT(drawnPixels("carpentry_wagon_finished"), halfBuilt) << "more of the wagon stands when finished";

    // Half the stages standing: a site shows, and the wagon still waits.
    chunk_array<buildStep>& steps = carpentry->m_aParts[0]->m_aBuildSteps;
    ASSERT_GT(steps.size(), 1);
    for (int j = 0; j < steps.size(); ++j) {
        steps[j].m_iState = j < steps.size() / 2 ? buildStep::BUILT : buildStep::NOT_BUILT;
        steps[j].m_flProgress = j < steps.size() / 2 ? 1.0f : 0.0f;
    }
    carpentry->m_pOrder = nullptr;
    carpentry->m_eState = ent::building::CONSTRUCTION;
    EXPECT_GT(drawnPixels("carpentry_site"), 0);
    carpentry->m_bVisible = false;
}

} // namespace
