// The pigsty, the chicken coop and the slaughterhouse drawn from the game's
// own generated models through the world's entity pass, each finished and
// as a site. The frames are kept under the build tree for a person to look
// at.

#include <gtest/gtest.h>

#include <string>

#include "buildings/entity_creators.h"
#include "ent/building_part.h"
#include "tests/render/model_picture_fixture.h"

namespace {

constexpr int PEN_VIEW_SIDE = 128;

// From the front (along -z), a little from above, the body's middle (x, z)
// in the middle of the frame: heights 0..span upwards.
mat4 penFrontView(float span, float centreX, float centreZ)
{
    mat4 m;
    m[0] = 2.0f / span;
    m[5] = 2.0f / span;
    m[9] = 0.4f / span;
    m[12] = -2.0f * centreX / span;
    m[13] = -0.9f - 0.4f * centreZ / span;
    m[10] = 1.0f / 400.0f;
    return m;
}

class PenModelsGL : public modelPictureGLTest {
protected:
    int windowSide() const override { return PEN_VIEW_SIDE; }
};

TEST_F(PenModelsGL, EachPenAndTheSlaughterhouseShowAsSiteAndFinished)
{
    const struct {
        const char* kind;
        float span, centreX, centreZ;
    } rows[] = {
        {"building_pigsty", 160.0f, 40.0f, -140.0f},
        {"building_chick_farm", 120.0f, -67.0f, -75.0f},
        {"building_slaughterhouse", 160.0f, 0.0f, 18.0f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        auto* b = dynamic_cast<ent::building*>(findEntityCreator(row.kind)());
        ASSERT_NE(b, nullptr);
        m_world->spawn(b);
        b->setPosition(vec3());
        b->updateTransforms();
        b->m_eState = ent::building::ACTIVE;
        showNear(*b);
        ASSERT_GE(b->m_aParts[0]->m_iModel, 0);
        ASSERT_GE(b->m_aParts[0]->m_iBuildModel, 0);
        const std::string name = std::string("pens_") + row.kind;
        EXPECT_GT(drawnPixels(penFrontView(row.span, row.centreX, row.centreZ), name),
                  PEN_VIEW_SIDE * PEN_VIEW_SIDE / 50);
        ASSERT_NO_FATAL_FAILURE(standHalfBuilt(*b, std::string(row.kind) + ".build"));
        EXPECT_GT(drawnPixels(penFrontView(row.span, row.centreX, row.centreZ), name + "_site"), 0);
        b->m_bVisible = false;
    }
}

} // namespace
