// The cart shed and the warehouse drawn from the game's own generated models
// through the world's entity pass, as a site and finished, and the shed
// with carts in its slots; each frame is kept under the build tree for a
// person to look at.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "assets/model.h"
#include "assets/model_loader.h"
#include "buildings/logistics/building_cart_shed.h"
#include "buildings/logistics/building_warehouse.h"
#include "ent/building_part.h"
#include "ent/cart.h"
#include "platform/gl_functions.h"
#include "render/frame_render.h"
#include "render/gl_building_renderer.h"
#include "render/gl_draw_seam.h"
#include "tests/support/headless_world.h"
#include "tests/support/offscreen_gl_context.h"
#include "tools/content_kit/png_writer.h"
#include "world/world_seams.h"

namespace {

constexpr int LOGISTICS_VIEW_SIDE = 128;

// Seen from above, a little tilted: x to the right, z upwards on screen.
mat4 logisticsTopView(float span)
{
    mat4 m;
    m[0] = 2.0f / span;
    m[9] = -2.0f / span;
    m[5] = 0.6f / span;
    m[6] = 1.0f / 400.0f;
    m[10] = 0.0f;
    return m;
}

class LogisticsDrawGL : public offscreenGLTest {
protected:
    int windowSide() const override { return LOGISTICS_VIEW_SIDE; }
    bool failOnGLErrors() const override { return true; }

    void SetUp() override
    {
        offscreenGLTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(initExtensions());
        m_previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(VADREL_GAME_DIR);
        m_world = std::make_unique<headlessWorld>();
        m_world->buildGround([](float, float) { return 0.0f; });
        uiMapView& w = m_world->world();
        modelLoadFailure failure;
        ASSERT_TRUE(loadAllModels(w.m_assets, failure)) << failure.m_sFile << ": " << failure.m_sReason;
        for (model* m : w.m_assets.m_aModels) m->m_iTexture = w.loadTexture(m->m_sTexture, false, false);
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
        if (!m_previousFolder.empty()) std::filesystem::current_path(m_previousFolder);
        offscreenGLTest::TearDown();
    }

    uiMapView& world() { return m_world->world(); }

    int drawnPixels(float span, const std::string& keepAs)
    {
        glViewport(0, 0, LOGISTICS_VIEW_SIDE, LOGISTICS_VIEW_SIDE);
        glClearColor(0.55f, 0.7f, 0.85f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        const mat4 bias;
        world().drawEntities(logisticsTopView(span), bias, RENDER_PASS_MAIN);
        glFinish();
        std::vector<unsigned char> rgba(static_cast<size_t>(LOGISTICS_VIEW_SIDE) * LOGISTICS_VIEW_SIDE * 4);
        glReadPixels(0, 0, LOGISTICS_VIEW_SIDE, LOGISTICS_VIEW_SIDE, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        content::Image image(LOGISTICS_VIEW_SIDE, LOGISTICS_VIEW_SIDE, 3);
        for (int y = 0; y < LOGISTICS_VIEW_SIDE; ++y)
            for (int x = 0; x < LOGISTICS_VIEW_SIDE; ++x) {
                const unsigned char* p =
                    &rgba[static_cast<size_t>(((LOGISTICS_VIEW_SIDE - 1 - y) * LOGISTICS_VIEW_SIDE + x) * 4)];
                image.set(x, y, {p[0], p[1], p[2], 255});
            }
        const std::filesystem::path folder = std::filesystem::path(VADREL_GAME_DIR).parent_path() / "frames";
        EXPECT_TRUE(content::writePng(folder, keepAs + ".png", image));
        std::vector<float> depth(static_cast<size_t>(LOGISTICS_VIEW_SIDE) * LOGISTICS_VIEW_SIDE);
        glReadPixels(0, 0, LOGISTICS_VIEW_SIDE, LOGISTICS_VIEW_SIDE, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
        int drawn = 0;
        for (float d : depth) drawn += d < 1.0f;
        return drawn;
    }

    // The kind as the catalogue makes it, standing at the origin.
    template <class Kind>
    Kind* make()
    {
        auto* b = m_world->spawn(new Kind());
        b->setPosition(vec3(0.0f, 0.0f, 0.0f));
        b->init();
        b->updateTransforms();
        b->m_bVisible = true;
        b->m_flCameraDistance = 100.0f;
        return b;
    }

    // Half its stages standing, then finished: both show, the site less.
    void siteAndFinished(ent::building& b, float span, const std::string& stem)
    {
        ASSERT_FALSE(b.m_aParts.isEmpty()) << stem;
        chunk_array<buildStep>& steps = b.m_aParts[0]->m_aBuildSteps;
        ASSERT_GT(steps.size(), 1) << stem << " has construction stages";
        for (int j = 0; j < steps.size(); ++j) {
            steps[j].m_iState = j < steps.size() / 2 ? buildStep::BUILT : buildStep::NOT_BUILT;
            steps[j].m_flProgress = j < steps.size() / 2 ? 1.0f : 0.0f;
        }
        b.m_eState = ent::building::CONSTRUCTION;
        const int standing = drawnPixels(span, stem + "_site");
        b.m_eState = ent::building::ACTIVE;
        const int finished = drawnPixels(span, stem);
        EXPECT_GT(standing, 0) << stem;
        EXPECT_GT(finished, LOGISTICS_VIEW_SIDE * LOGISTICS_VIEW_SIDE / 50) << stem;
    }

    std::filesystem::path m_previousFolder;
    std::unique_ptr<headlessWorld> m_world;
    std::unique_ptr<glDrawSeam> m_pDraw;
    std::unique_ptr<scopedSeam<drawSeam>> m_pSeam;
    std::unique_ptr<glBuildingRenderer> m_pRenderer;
};

TEST_F(LogisticsDrawGL, TheShedAndTheWarehouseShowAsSiteAndFinished)
{
    ent::building_warehouse* store = make<ent::building_warehouse>();
    siteAndFinished(*store, 260.0f, "logistics_warehouse");
    store->m_bVisible = false;

    ent::building_cart_shed* shed = make<ent::building_cart_shed>();
    siteAndFinished(*shed, 260.0f, "logistics_cart_shed");
    const int empty = drawnPixels(260.0f, "logistics_cart_shed_empty");

    // Carts in three of its slots, where its slot nodes stand.
    shed->createNodes();
    ASSERT_EQ(shed->m_aVehicleNodes.size(), ent::building_cart_shed::SLOTS);
    for (int i = 0; i < 3; ++i) {
        auto* c = m_world->spawn(new ent::cart());
        c->setupVisuals(shed->m_aVehicleNodes[i]->vPos, nullptr);
        c->setPosition(shed->m_aVehicleNodes[i]->vPos);
        c->m_flAngle = shed->m_flAngle + 90.0f;
        c->m_bVisible = true;
        c->m_flCameraDistance = 100.0f;
        shed->arriveEnt(c, shed->m_aVehicleNodes[i]);
    }
    const int withCarts = drawnPixels(260.0f, "logistics_cart_shed_carts");
    EXPECT_GT(withCarts, empty) << "the carts show in the yard";
}

} // namespace
