// Citizens and animals drawn from the game's own generated models through
// the world's entity pass: a citizen shows in every animation it has, every
// animal kind shows, and none of the models they ask for is missing.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "assets/animation.h"
#include "ent/bird.h"
#include "ent/building_part.h"
#include "ent/citizen.h"
#include "ent/duck.h"
#include "ent/livestock_animal.h"
#include "ent/livestock_chick.h"
#include "tests/render/model_picture_fixture.h"

namespace {

constexpr int FIGURE_VIEW_SIDE = 64;

// Seen from the front (along -z): x to the right, heights 0..40 upwards.
mat4 figureFrontView(float width)
{
    mat4 m;
    m[0] = 2.0f / width;
    m[5] = 2.0f / 40.0f;
    m[13] = -1.0f;
    m[10] = 1.0f / 200.0f;
    return m;
}

class CitizenAnimalGL : public modelPictureGLTest {
protected:
    CitizenAnimalGL() { m_background = kBlack; }
    int windowSide() const override { return FIGURE_VIEW_SIDE; }
    bool wantsSkeletons() const override { return true; }
    bool wantsBuildingRenderer() const override { return false; }

    void SetUp() override
    {
        ent::citizen::forgetModels();
        modelPictureGLTest::SetUp();
    }

    void TearDown() override
    {
        modelPictureGLTest::TearDown();
        ent::citizen::forgetModels();
    }

    void prepareWorld(headlessMapView& h) override
    {
        // Summer: summer clothes, and the ducks are out.
        h.setGameTime(10000.0);
    }

    void loadTextures(uiMapView& w) override
    {
        for (model* m : w.m_assets.m_aModels) {
            const std::string name = m->m_sName.c_str();
            if (name.rfind("citizen", 0) == 0 || name.rfind("animal", 0) == 0) loadTexture(w, *m);
        }
    }

    // The entity pass of the main view over whatever stands at the origin.
    // The frame is kept under the build tree for a person to look at.
    int drawnPixels(float width, const std::string& keepAs = {})
    {
        return modelPictureGLTest::drawnPixels(figureFrontView(width), keepAs);
    }

    template <class T>
    T* place(T* e)
    {
        m_world->spawn(e);
        e->setPosition(vec3(0.0f, 0.0f, 0.0f));
        showNear(*e);
        return e;
    }
};

TEST_F(CitizenAnimalGL, ACitizenShowsInEveryAnimation)
{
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
    float width; // of the view
};

TEST_F(CitizenAnimalGL, EveryAnimalShows)
{
    auto* home = m_world->spawn(new testEntity(testEntity::BUILDING));
    // clang-format off
    const animalCase cases[] = {
        {"cow", [](ent::base* h) { auto* a = new ent::cow(); a->m_pHome = h; return a; }, 60.0f},
        {"horse", [](ent::base* h) { auto* a = new ent::horse(); a->m_pHome = h; return a; }, 60.0f},
        {"sheep", [](ent::base* h) { auto* a = new ent::sheep(); a->m_pHome = h; return a; }, 60.0f},
        {"pig", [](ent::base* h) { auto* a = new ent::pig(); a->m_pHome = h; return a; }, 60.0f},
        {"chick", [](ent::base* h) { auto* a = new ent::chick(); a->m_pFarm = h; return a; }, 20.0f},
        {"duck", [](ent::base*) { return new ent::duck(); }, 20.0f},
    };
    // clang-format on
    for (const animalCase& c : cases) {
        ent::agent* a = place(c.make(home));
        ASSERT_FALSE(a->m_aParts.isEmpty()) << c.name;
        EXPECT_GE(a->m_aParts[0]->m_iModel, 0) << c.name << " has no model";
        for (animation* set : a->m_aAnimations) EXPECT_NE(set, nullptr) << c.name << " misses an animation";
        // Standing as its first animation poses it (the bird's wings follow its flight instead).
        if (!a->m_aAnimations.isEmpty() && a->m_aAnimations[0] && !a->m_aBoneVectors.isEmpty()) {
            a->m_pAnimation = a->m_aAnimations[0];
            a->m_pAnimation->computeBonePose(0.3f, a->m_aBoneMatrices, a->m_aBoneVectors, 1.0f, 0.0f, world().m_assets);
        }
        EXPECT_GT(drawnPixels(c.width, std::string("animal_") + c.name), 20) << c.name;
        a->m_bVisible = false;
    }
}

} // namespace
