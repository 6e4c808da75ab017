// Carts, wagons, the plough and the fishing boat drawn from the game's own
// generated models through the world's entity pass, laid over a slope:
// every part they ask for is there and each shows without a GL error.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "assets/animation.h"
#include "assets/model.h"
#include "assets/model_loader.h"
#include "assets/skeleton_loader.h"
#include "ent/building_part.h"
#include "ent/cart.h"
#include "ent/fishing_boat.h"
#include "ent/horse_wagon.h"
#include "ent/plough_wagon.h"
#include "platform/gl_functions.h"
#include "render/frame_render.h"
#include "render/gl_draw_seam.h"
#include "tests/support/headless_world.h"
#include "tests/support/offscreen_gl_context.h"
#include "tools/content_kit/png_writer.h"
#include "world/world_seams.h"

namespace {

constexpr int VEHICLE_VIEW_SIDE = 96;

// Seen from the side (along -x): z to the right, heights -10..50 upwards.
mat4 vehicleSideView(float width)
{
    mat4 m;
    m[0] = 0.0f;
    m[8] = 2.0f / width;
    m[5] = 2.0f / 60.0f;
    m[13] = -1.0f / 3.0f;
    m[2] = 1.0f / 200.0f;
    m[10] = 0.0f;
    return m;
}

class VehicleDrawGL : public offscreenGLTest {
protected:
    int windowSide() const override { return VEHICLE_VIEW_SIDE; }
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
        // A gentle slope rising along z.
        m_world->buildGround([](float, float z) { return z * 0.1f; });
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
    }

    void TearDown() override
    {
        m_pSeam.reset();
        m_pDraw.reset();
        m_world.reset();
        if (!m_previousFolder.empty()) std::filesystem::current_path(m_previousFolder);
        offscreenGLTest::TearDown();
    }

    uiMapView& world() { return m_world->world(); }

    int drawnPixels(float width, const std::string& keepAs)
    {
        glViewport(0, 0, VEHICLE_VIEW_SIDE, VEHICLE_VIEW_SIDE);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        const mat4 bias;
        world().drawEntities(vehicleSideView(width), bias, RENDER_PASS_MAIN);
        glFinish();
        std::vector<unsigned char> rgba(static_cast<size_t>(VEHICLE_VIEW_SIDE) * VEHICLE_VIEW_SIDE * 4);
        glReadPixels(0, 0, VEHICLE_VIEW_SIDE, VEHICLE_VIEW_SIDE, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        keepFrame(rgba, keepAs);
        std::vector<float> depth(static_cast<size_t>(VEHICLE_VIEW_SIDE) * VEHICLE_VIEW_SIDE);
        glReadPixels(0, 0, VEHICLE_VIEW_SIDE, VEHICLE_VIEW_SIDE, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
        int drawn = 0;
        for (float d : depth) drawn += d < 1.0f;
        return drawn;
    }

    static void keepFrame(const std::vector<unsigned char>& rgba, const std::string& name)
    {
        content::Image image(VEHICLE_VIEW_SIDE, VEHICLE_VIEW_SIDE, 3);
        for (int y = 0; y < VEHICLE_VIEW_SIDE; ++y)
            for (int x = 0; x < VEHICLE_VIEW_SIDE; ++x) {
                const unsigned char* p =
                    &rgba[static_cast<size_t>(((VEHICLE_VIEW_SIDE - 1 - y) * VEHICLE_VIEW_SIDE + x) * 4)];
                image.set(x, y, {p[0], p[1], p[2], 255});
            }
        const std::filesystem::path folder = std::filesystem::path(VADREL_GAME_DIR).parent_path() / "frames";
        EXPECT_TRUE(content::writePng(folder, name + ".png", image));
    }

    std::filesystem::path m_previousFolder;
    std::unique_ptr<headlessWorld> m_world;
    std::unique_ptr<glDrawSeam> m_pDraw;
    std::unique_ptr<scopedSeam<drawSeam>> m_pSeam;
};

struct vehicleCase {
    const char* name;
    std::function<ent::base*()> make;
    int parts;  // model parts that must have found their model
};

ent::resource vehicleLoad(ent::resource::type type, float amount)
{
    ent::resource r;
    r.m_eType = type;
    r.m_flAmount = amount;
    return r;
}

TEST_F(VehicleDrawGL, EveryVehicleShowsParkedAndMovingOnASlope)
{
    const vehicleCase cases[] = {
        {"cart_wood",
         [] {
             auto* c = new ent::cart();
             c->setupVisuals(vec3(0, 0, 0), nullptr);
             c->m_aResources.push(vehicleLoad(ent::resource::WOOD, 50));
             return c;
         },
         2},
        {"horse_wagon_loaded",
         [] {
             auto* w = new ent::horse_wagon();
             w->m_aflHarnessedAge[0] = 5.0f;
             w->m_aResources.push(vehicleLoad(ent::resource::WOOD, 300));
             return w;
         },
         8},
        {"plough_two_oxen",
         [] {
             auto* p = new ent::plough_wagon();
             p->m_aflHarnessedAge[0] = p->m_aflHarnessedAge[1] = 4.0f;
             return p;
         },
         2},
        {"plough_no_oxen", [] { return new ent::plough_wagon(); }, 2},
        {"fishing_boat",
         [] {
             auto* b = new ent::fishing_boat();
             b->m_aResources.push(vehicleLoad(ent::resource::FISH, 5));
             return b;
         },
         6},
    };
    for (const vehicleCase& c : cases) {
        ent::base* v = m_world->spawn(c.make());
        v->setPosition(vec3(0.0f, 0.0f, 0.0f));
        v->m_bVisible = true;
        v->m_flCameraDistance = 100.0f;
        for (int i = 0; i < c.parts; ++i)
            EXPECT_GE(v->m_aParts[i]->m_iModel, 0) << c.name << " misses the model of part " << i;
        if (auto* a = dynamic_cast<ent::agent*>(v); a && !a->m_aAnimations.isEmpty() && a->m_aAnimations[0] &&
                                                     !a->m_aBoneVectors.isEmpty()) {
            a->m_pAnimation = a->m_aAnimations[0];
            a->m_pAnimation->computeBonePose(0.3f, a->m_aBoneMatrices, a->m_aBoneVectors, 1.0f, 0.0f,
                                             world().m_assets);
        }
        for (const bool moving : {false, true}) {
            if (auto* t = dynamic_cast<ent::transport*>(v)) {
                t->m_flCurSpeed = moving ? 3.0f : 0.0f;
                t->update();
            }
            const std::string frame = std::string("vehicle_") + c.name + (moving ? "_moving" : "_parked");
            EXPECT_GT(drawnPixels(80.0f, frame), 30) << frame;
        }
        v->m_bVisible = false;
    }
}

} // namespace
