// Citizens and animals drawn from the game's own generated models through
// the world's entity pass: a citizen shows in every animation it has, every
// animal kind shows, and none of the models they ask for is missing.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ent/bird.h"
#include "ent/building_part.h"
#include "ent/citizen.h"
#include "ent/duck.h"
#include "ent/livestock_animal.h"
#include "ent/livestock_chick.h"
#include "assets/animation.h"
#include "assets/model.h"
#include "assets/model_loader.h"
#include "assets/skeleton_loader.h"
#include "platform/gl_functions.h"
#include "render/frame_render.h"
#include "render/gl_draw_seam.h"
#include "tests/support/headless_world.h"
#include "tests/support/offscreen_gl_context.h"
#include "tools/content_kit/png_writer.h"
#include "world/world_seams.h"

namespace {

constexpr int FIGURE_VIEW_SIDE = 64;

// Seen from the front (along -z): x to the right, heights 0..40 upwards.
mat4 figureFrontView(float width) {
    mat4 m;
    m[0] = 2.0f / width;
    m[5] = 2.0f / 40.0f;
    m[13] = -1.0f;
    m[10] = 1.0f / 200.0f;
    return m;
}

class CitizenAnimalGL : public offscreenGLTest {
protected:
    int windowSide() const override { return FIGURE_VIEW_SIDE; }
    bool failOnGLErrors() const override { return true; }

    void SetUp() override {
        offscreenGLTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(initExtensions());
        m_previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(VADREL_GAME_DIR);
        ent::citizen::forgetModels();
        m_world = std::make_unique<headlessWorld>();
        // Summer: summer clothes, and the ducks are out.
        m_world->setGameTime(10000.0);
        uiMapView& w = m_world->world();
        modelLoadFailure failure;
        ASSERT_TRUE(loadAllModels(w.m_assets, failure)) << failure.m_sFile << ": " << failure.m_sReason;
        std::string error;
        ASSERT_TRUE(loadSkeletons(w.m_assets, error)) << error;
        for (model* m : w.m_assets.m_aModels) {
            const std::string name = m->m_sName.c_str();
            if (name.rfind("citizen", 0) == 0 || name.rfind("animal", 0) == 0)
                m->m_iTexture = w.loadTexture(m->m_sTexture, false, false);
        }
        w.createDefaultTextures();
        w.createObjectProgram();
        ASSERT_NE(w.m_iObjectProgram, 0u);
        m_pDraw = std::make_unique<glDrawSeam>(w);
        m_pSeam = std::make_unique<scopedSeam<drawSeam>>(w.m_seams, *m_pDraw);
    }

    void TearDown() override {
        m_pSeam.reset();
        m_pDraw.reset();
        m_world.reset();
        ent::citizen::forgetModels();
        if (!m_previousFolder.empty()) std::filesystem::current_path(m_previousFolder);
        offscreenGLTest::TearDown();
    }

    uiMapView& world() { return m_world->world(); }

    // The entity pass of the main view over whatever stands at the origin.
    // The frame is kept under the build tree for a person to look at.
    int drawnPixels(float width, const std::string& keepAs = {}) {
        glViewport(0, 0, FIGURE_VIEW_SIDE, FIGURE_VIEW_SIDE);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        const mat4 bias;
        world().drawEntities(figureFrontView(width), bias, RENDER_PASS_MAIN);
        glFinish();
        std::vector<unsigned char> rgba(static_cast<size_t>(FIGURE_VIEW_SIDE) * FIGURE_VIEW_SIDE * 4);
        glReadPixels(0, 0, FIGURE_VIEW_SIDE, FIGURE_VIEW_SIDE, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        if (!keepAs.empty()) keepFrame(rgba, keepAs);
        // Covered pixels, whatever colour the model's texture gives them.
        std::vector<float> depth(static_cast<size_t>(FIGURE_VIEW_SIDE) * FIGURE_VIEW_SIDE);
        glReadPixels(0, 0, FIGURE_VIEW_SIDE, FIGURE_VIEW_SIDE, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
        int drawn = 0;
        for (float d : depth) drawn += d < 1.0f;
        return drawn;
    }

    static void keepFrame(const std::vector<unsigned char>& rgba, const std::string& name) {
        content::Image image(FIGURE_VIEW_SIDE, FIGURE_VIEW_SIDE, 3);
        for (int y = 0; y < FIGURE_VIEW_SIDE; ++y)
            for (int x = 0; x < FIGURE_VIEW_SIDE; ++x) {
                const unsigned char* p = &rgba[static_cast<size_t>(((FIGURE_VIEW_SIDE - 1 - y) * FIGURE_VIEW_SIDE + x) * 4)];
                image.set(x, y, {p[0], p[1], p[2], 255});
            }
        const std::filesystem::path folder = std::filesystem::path(VADREL_GAME_DIR).parent_path() / "frames";
        EXPECT_TRUE(content::writePng(folder, name + ".png", image));
    }

    template <class T>
    T* place(T* e) {
        m_world->spawn(e);
        e->setPosition(vec3(0.0f, 0.0f, 0.0f));
        e->m_bVisible = true;
        e->m_flCameraDistance = 100.0f;
        return e;
    }

    std::filesystem::path m_previousFolder;
    std::unique_ptr<headlessWorld> m_world;
    std::unique_ptr<glDrawSeam> m_pDraw;
    std::unique_ptr<scopedSeam<drawSeam>> m_pSeam;
};

TEST_F(CitizenAnimalGL, ACitizenShowsInEveryAnimation) {
    for (int slot = 0; slot < ent::citizen::MODEL_COUNT; ++slot)
        EXPECT_GE(world().m_assets.getModelIndex(str(ent::citizen::MODEL_FILES[slot])), 0)
            << ent::citizen::MODEL_FILES[slot];
    for (int sex : {0, 1}) {
        auto* c = new ent::citizen();
        c->loadResources(vec3(), nullptr, sex);
        c->m_flAge = 30.0f;
        place(c);
        for (int anim = 0; anim < ent::citizen::ANIM_COUNT; ++anim) {
            c->setAnimationByIndex(anim);
            ASSERT_NE(c->m_pAnimation, nullptr) << ent::citizen::animationFile(anim, sex);
            c->m_flAnimTime = 0.5f;
            c->m_pAnimation->computeBonePose(c->m_flAnimTime, c->m_aBoneMatrices, c->m_aBoneVectors, 1.0f, 0.0f,
                                             world().m_assets);
            EXPECT_GT(drawnPixels(40.0f), 40) << "sex " << sex << ", " << ent::citizen::animationFile(anim, sex);
        }
        c->m_bVisible = false;
    }
}

struct animalCase {
    const char* name;
    std::function<ent::agent*(ent::base* home)> make;
    float width;  // of the view
};

TEST_F(CitizenAnimalGL, EveryAnimalShows) {
    auto* home = m_world->spawn(new testEntity(testEntity::BUILDING));
    const animalCase cases[] = {
        {"cow", [](ent::base* h) { auto* a = new ent::cow(); a->m_pHome = h; return a; }, 60.0f},
        {"horse", [](ent::base* h) { auto* a = new ent::horse(); a->m_pHome = h; return a; }, 60.0f},
        {"sheep", [](ent::base* h) { auto* a = new ent::sheep(); a->m_pHome = h; return a; }, 60.0f},
        {"pig", [](ent::base* h) { auto* a = new ent::pig(); a->m_pHome = h; return a; }, 60.0f},
        {"chick", [](ent::base* h) { auto* a = new ent::chick(); a->m_pFarm = h; return a; }, 20.0f},
        {"duck", [](ent::base*) { return new ent::duck(); }, 20.0f},
    };
    for (const animalCase& c : cases) {
        ent::agent* a = place(c.make(home));
        ASSERT_FALSE(a->m_aParts.isEmpty()) << c.name;
        EXPECT_GE(a->m_aParts[0]->m_iModel, 0) << c.name << " has no model";
        for (animation* set : a->m_aAnimations) EXPECT_NE(set, nullptr) << c.name << " misses an animation";
        // Standing as its first animation poses it (the bird's wings follow its flight instead).
        if (!a->m_aAnimations.isEmpty() && a->m_aAnimations[0] && !a->m_aBoneVectors.isEmpty()) {
            a->m_pAnimation = a->m_aAnimations[0];
            a->m_pAnimation->computeBonePose(0.3f, a->m_aBoneMatrices, a->m_aBoneVectors, 1.0f, 0.0f,
                                             world().m_assets);
        }
        EXPECT_GT(drawnPixels(c.width, std::string("animal_") + c.name), 20) << c.name;
        a->m_bVisible = false;
    }
}

} // namespace
