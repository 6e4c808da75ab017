// The cart parking and the camp parking with their carts, drawn from the
// game's own generated models through the world's entity pass, as a site
// and finished; each frame is kept under the build tree for a person to
// look at.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "assets/model.h"
#include "assets/model_loader.h"
#include "assets/skeleton_loader.h"
#include "buildings/entity_creators.h"
#include "buildings/logistics/building_cart_parking.h"
#include "ent/building_part.h"
#include "ent/cart.h"
#include "ent/nav_node.h"
#include "platform/gl_functions.h"
#include "render/frame_render.h"
#include "render/gl_building_renderer.h"
#include "render/gl_draw_seam.h"
#include "tests/support/headless_world.h"
#include "tests/support/offscreen_gl_context.h"
#include "tools/content_kit/png_writer.h"
#include "world/world_seams.h"

namespace {

constexpr int DEPOT_VIEW_SIDE = 128;
constexpr float DEPOT_SPAN = 160.0f;

// Seen from the side a little from above (along -x): z to the right, so
// the carts in their row show beside each other under the roof.
mat4 depotView()
{
    mat4 m;
    m[0] = 0.0f;
    m[8] = 2.0f / DEPOT_SPAN;
    m[5] = 2.0f / DEPOT_SPAN;
    m[1] = 0.4f / DEPOT_SPAN;
    m[13] = -0.8f;
    m[2] = 1.0f / 400.0f;
    m[10] = 0.0f;
    return m;
}

class VehicleDepotsGL : public offscreenGLTest {
protected:
    int windowSide() const override { return DEPOT_VIEW_SIDE; }
    bool failOnGLErrors() const override { return true; }

    void SetUp() override
    {
        offscreenGLTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(initExtensions());
        m_previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(VADREL_GAME_DIR);
        m_world = std::make_unique<headlessWorld>();
        m_world->setGameTime(10000.0);
        m_world->buildGround([](float, float) { return 0.0f; });
        uiMapView& w = m_world->world();
        w.m_dFrameTime = 0.1;
        modelLoadFailure failure;
        ASSERT_TRUE(loadAllModels(w.m_assets, failure)) << failure.m_sFile << ": " << failure.m_sReason;
        std::string error;
        ASSERT_TRUE(loadSkeletons(w.m_assets, error)) << error;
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

    template <class Kind> Kind* depot(const char* kind)
    {
        const entityCreator create = findEntityCreator(kind);
        EXPECT_TRUE(create) << kind;
        auto* b = dynamic_cast<Kind*>(create());
        b->setPosition(vec3(0, 0, 0));
        m_world->spawn(b);
        b->createNodes();
        world().mergeNewEntities();
        b->m_eState = ent::building::ACTIVE;
        return b;
    }

    // Everything in the world shows, near the eye.
    void showAll()
    {
        for (ent::base* e : world().m_aEnts) {
            e->m_bVisible = true;
            e->m_flCameraDistance = 100.0f;
        }
    }

    int drawnPixels(const std::string& keepAs)
    {
        glViewport(0, 0, DEPOT_VIEW_SIDE, DEPOT_VIEW_SIDE);
        glClearColor(0.55f, 0.7f, 0.85f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        const mat4 bias;
        world().drawEntities(depotView(), bias, RENDER_PASS_MAIN);
        glFinish();
        std::vector<unsigned char> rgba(static_cast<size_t>(DEPOT_VIEW_SIDE) * DEPOT_VIEW_SIDE * 4);
        glReadPixels(0, 0, DEPOT_VIEW_SIDE, DEPOT_VIEW_SIDE, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        content::Image image(DEPOT_VIEW_SIDE, DEPOT_VIEW_SIDE, 3);
        for (int y = 0; y < DEPOT_VIEW_SIDE; ++y)
            for (int x = 0; x < DEPOT_VIEW_SIDE; ++x) {
                const unsigned char* p =
                    &rgba[static_cast<size_t>(((DEPOT_VIEW_SIDE - 1 - y) * DEPOT_VIEW_SIDE + x) * 4)];
                image.set(x, y, {p[0], p[1], p[2], 255});
            }
        const std::filesystem::path folder = std::filesystem::path(VADREL_GAME_DIR).parent_path() / "frames";
        EXPECT_TRUE(content::writePng(folder, keepAs + ".png", image));
        std::vector<float> depth(static_cast<size_t>(DEPOT_VIEW_SIDE) * DEPOT_VIEW_SIDE);
        glReadPixels(0, 0, DEPOT_VIEW_SIDE, DEPOT_VIEW_SIDE, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
        int drawn = 0;
        for (float d : depth) drawn += d < 1.0f;
        return drawn;
    }

    std::filesystem::path m_previousFolder;
    std::unique_ptr<headlessWorld> m_world;
    std::unique_ptr<glDrawSeam> m_pDraw;
    std::unique_ptr<scopedSeam<drawSeam>> m_pSeam;
    std::unique_ptr<glBuildingRenderer> m_pRenderer;
};

TEST_F(VehicleDepotsGL, TheCartParkingShowsAsSiteAndFinishedWithItsCarts)
{
    auto* parking = depot<ent::building_cart_parking>("building_cart_parking");
    for (int i = 0; i < 3; ++i) {
        auto* c = m_world->spawn(new ent::cart());
        c->setupVisuals(parking->m_aVehicleNodes[i]->vPos, nullptr);
        parking->arriveEnt(c, parking->m_aVehicleNodes[i]);
    }
    showAll();
    const int empty = [&] {
        for (int i = 0; i < 3; ++i) parking->m_aVehicleSlots[i].m_pVehicle->m_bVisible = false;
        const int n = drawnPixels("depot_cart_parking_no_carts");
        for (int i = 0; i < 3; ++i) parking->m_aVehicleSlots[i].m_pVehicle->m_bVisible = true;
        return n;
    }();
    const int finished = drawnPixels("depot_cart_parking");
    EXPECT_GT(empty, DEPOT_VIEW_SIDE * DEPOT_VIEW_SIDE / 50);
    EXPECT_GT(finished, empty) << "the carts stand out of the parking";

    ASSERT_FALSE(parking->m_aParts.isEmpty());
    chunk_array<buildStep>& steps = parking->m_aParts[0]->m_aBuildSteps;
    ASSERT_GT(steps.size(), 1);
    for (int j = 0; j < steps.size(); ++j) {
        steps[j].m_iState = j < steps.size() / 2 ? buildStep::BUILT : buildStep::NOT_BUILT;
        steps[j].m_flProgress = j < steps.size() / 2 ? 1.0f : 0.0f;
    }
    parking->m_eState = ent::building::CONSTRUCTION;
    const int site = drawnPixels("depot_cart_parking_site");
    EXPECT_GT(site, 0);
}

TEST_F(VehicleDepotsGL, TheCampParkingShowsItsThreeCartsInTheOpen)
{
    auto* camp = depot<ent::building_camp_parking>("building_camp_parking");
    int carts = 0;
    for (int i = 0; i < camp->m_iVehicleSlots; ++i) carts += camp->m_aVehicleSlots[i].m_pVehicle != nullptr;
    EXPECT_EQ(carts, 3);
    showAll();
    for (int i = 0; i < camp->m_iVehicleSlots; ++i) camp->m_aVehicleSlots[i].m_pVehicle->m_bVisible = false;
    const int empty = drawnPixels("depot_camp_parking_no_carts");
    for (int i = 0; i < camp->m_iVehicleSlots; ++i) camp->m_aVehicleSlots[i].m_pVehicle->m_bVisible = true;
    const int finished = drawnPixels("depot_camp_parking");
    EXPECT_GT(empty, DEPOT_VIEW_SIDE * DEPOT_VIEW_SIDE / 50);
    EXPECT_GT(finished, empty) << "the carts stand beside the posts";
    // The camp's parking is laid out at once: no site stands before it.
    EXPECT_TRUE(camp->m_bNoConstruction);
}

} // namespace
