// The stable and the wagon shed drawn from the game's own generated models
// through the world's entity pass, as a site and finished; each frame is
// kept under the build tree for a person to look at.

#include <gtest/gtest.h>

#include <string>

#include "assets/animation.h"
#include "ent/building_part.h"
#include "ent/horse_wagon.h"
#include "ent/livestock_animal.h"
#include "tests/buildings/building_geometry_fixture.h"
#include "tests/render/model_picture_fixture.h"

namespace {

constexpr int HORSE_VIEW_SIDE = 128;

// From the front (along -z), a little from above.
mat4 horseKindView(float span)
{
    mat4 m;
    m[0] = 2.0f / span;
    m[5] = 2.0f / span;
    // Lifts points by their z, which gives the view from above: at span 200 a point at z 30 is
    // drawn 0.06 higher than one at z 0.
    m[9] = 0.4f / span;
    // Puts the ground at the origin near the window's lower edge, leaving the height above it for
    // the building.
    m[13] = -0.9f;
    m[10] = 1.0f / 400.0f;
    return m;
}

struct horseKind {
    const char* model;
    const char* build;
    float span;
};

// A kind added here also needs its name's prefix in loadTextures, which skips the models it
// doesn't match.
const horseKind kHorseKinds[] = {
    {"building_stable.tst", "building_stable.build", 260},
    {"building_wagon_shed.tst", "building_wagon_shed.build", 200},
};

class HorseKindsGL : public modelPictureGLTest {
protected:
    int windowSide() const override { return HORSE_VIEW_SIDE; }
    bool wantsSkeletons() const override { return true; }
    void prepareWorld(headlessMapView& h) override { h.setGameTime(10000.0); }

    void loadTextures(uiMapView& w) override
    {
        for (model* m : w.m_assets.m_aModels) {
            const std::string name = m->m_sName.c_str();
            // rfind with position 0 matches only at the start of the name, so "building_stable"
            // takes in both the finished model and the site model.
            if (name.rfind("building_stable", 0) == 0 || name.rfind("building_wagon_shed", 0) == 0 ||
                name.rfind("animal", 0) == 0 || name.rfind("viz", 0) == 0)
                loadTexture(w, *m);
        }
    }

    // The -1 stands where the test of both kinds passes the site model's index: this building has
    // its finished body only.
    ent::building* standing(const char* bodyModel)
    {
        auto* b = new geometry_test::kind();
        m_world->spawn(b);
        b->m_aParts.push(new buildingPart(world().m_assets.getModelIndex(str(bodyModel)), -1, 1, vec3(), 0.0f, -1));
        b->setPosition(vec3(0.0f, 0.0f, 0.0f));
        b->updateTransforms();
        showNear(*b);
        b->m_eState = ent::building::ACTIVE;
        return b;
    }

    // Standing in its first animation's pose.
    static void pose(ent::agent& a, uiMapView& w)
    {
        // An agent without an animation or bones keeps the pose it has, and the test goes on.
        if (a.m_aAnimations.isEmpty() || !a.m_aAnimations[0] || a.m_aBoneVectors.isEmpty()) return;
        a.m_pAnimation = a.m_aAnimations[0];
        a.m_pAnimation->computeBonePose(0.3f, a.m_aBoneMatrices, a.m_aBoneVectors, 1.0f, 0.0f, w.m_assets);
    }
};

TEST_F(HorseKindsGL, BothKindsShowAsSiteAndFinished)
{
    for (const horseKind& k : kHorseKinds) {
        SCOPED_TRACE(k.model);
        // "building_stable.tst" becomes "building_stable", so its frames are kept as
        // "horse_building_stable" and "horse_building_stable_site".
        const std::string stem = std::string(k.model).substr(0, std::string(k.model).rfind('.'));
        const int body = world().m_assets.getModelIndex(str(k.model));
        const int site = world().m_assets.getModelIndex(str(k.build));
        // A negative index ends the test here, before a part is made from it.
        ASSERT_GE(body, 0);
        ASSERT_GE(site, 0);
        auto* b = new geometry_test::kind();
        m_world->spawn(b);
        b->m_aParts.push(new buildingPart(body, site, 1, vec3(), 0.0f, -1));
        b->setPosition(vec3(0.0f, 0.0f, 0.0f));
        b->updateTransforms();
        showNear(*b);
        b->m_eState = ent::building::ACTIVE;
        const int finished = drawnPixels(horseKindView(k.span), "horse_" + stem);
        // 128 * 128 / 50 is 327 in whole numbers, so a finished building must cover at least 328
        // pixels.
        EXPECT_GT(finished, HORSE_VIEW_SIDE * HORSE_VIEW_SIDE / 50);
        // A fatal failure inside a helper only leaves the helper; this wrapper ends the test too,
        // so no site is measured that wasn't set up.
        ASSERT_NO_FATAL_FAILURE(standHalfBuilt(*b, k.build));
        const int standing = drawnPixels(horseKindView(k.span), "horse_" + stem + "_site");
        EXPECT_GT(standing, 0);
        EXPECT_LT(standing, finished);
        // Both kinds stand at the origin of one world: left visible, the first would be counted in
        // the second's pixels.
        b->m_bVisible = false;
    }
}

// The shed with a harnessed wagon and a horseless one in its places, the
// stable with horses in its yard: each shows more than the bare building.
TEST_F(HorseKindsGL, WagonsStandInTheShedAndHorsesInTheStableYard)
{
    ent::building* shed = standing("building_wagon_shed.tst");
    // Counted before any wagon is spawned, and with the same span as the later count, since pixel
    // counts compare only within one view.
    const int bare = drawnPixels(horseKindView(200), "");
    for (const float x : {0.0f, 30.0f}) {
        auto* wagon = m_world->spawn(new ent::horse_wagon());
        wagon->m_aflHarnessedAge[0] = x == 0.0f ? 5.0f : -1.0f;
        wagon->setPosition(vec3(x, 0.0f, 30.0f));
        showNear(*wagon);
        pose(*wagon, world());
    }
    EXPECT_GT(drawnPixels(horseKindView(200), "horse_wagon_shed_with_wagons"), bare);
    // The shed and its wagons are hidden before the stable's own bare count, which would otherwise
    // include them.
    shed->m_bVisible = false;
    for (ent::base* e : world().m_aEnts)
        if (e->isHorseWagon()) e->m_bVisible = false;

    ent::building* stable = standing("building_stable.tst");
    const int empty = drawnPixels(horseKindView(260), "");
    for (const float x : {0.0f, 40.0f}) {
        auto* h = m_world->spawn(new ent::horse());
        h->m_pHome = stable;
        h->m_flAge = 5.0f;
        h->setPosition(vec3(x, 0.0f, 30.0f));
        showNear(*h);
        pose(*h, world());
    }
    EXPECT_GT(drawnPixels(horseKindView(260), "horse_stable_with_horses"), empty);
}

} // namespace
