// The stable and the wagon shed drawn from the game's own generated models
// through the world's entity pass, as a site and finished; each frame is
// kept under the build tree for a person to look at.

#include <gtest/gtest.h>

#include <string>

#include "ent/building_part.h"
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
    m[9] = 0.4f / span;
    m[13] = -0.9f;
    m[10] = 1.0f / 400.0f;
    return m;
}

struct horseKind {
    const char* model;
    const char* build;
    float span;
};

const horseKind kHorseKinds[] = {
    {"building_stable.tst", "building_stable.build", 260},
    {"building_wagon_shed.tst", "building_wagon_shed.build", 200},
};

class HorseKindsGL : public modelPictureGLTest {
protected:
    int windowSide() const override { return HORSE_VIEW_SIDE; }

    void loadTextures(uiMapView& w) override
    {
        for (const horseKind& k : kHorseKinds)
            for (const char* name : {k.model, k.build})
                if (w.m_assets.getModelIndex(str(name)) >= 0)
                    loadTexture(w, *w.m_assets.m_aModels[w.m_assets.getModelIndex(str(name))]);
    }
};

TEST_F(HorseKindsGL, BothKindsShowAsSiteAndFinished)
{
    for (const horseKind& k : kHorseKinds) {
        SCOPED_TRACE(k.model);
        const std::string stem = std::string(k.model).substr(0, std::string(k.model).rfind('.'));
        const int body = world().m_assets.getModelIndex(str(k.model));
        const int site = world().m_assets.getModelIndex(str(k.build));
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
        EXPECT_GT(finished, HORSE_VIEW_SIDE * HORSE_VIEW_SIDE / 50);
        ASSERT_NO_FATAL_FAILURE(standHalfBuilt(*b, k.build));
        const int standing = drawnPixels(horseKindView(k.span), "horse_" + stem + "_site");
        EXPECT_GT(standing, 0);
        EXPECT_LT(standing, finished);
        b->m_bVisible = false;
    }
}

} // namespace
