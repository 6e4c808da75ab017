// The orchard and the hopyard drawn from the game's own generated models:
// each hut finished and the orchard as a site, a hopyard's stakes on its
// plants, and an orchard ghost with the markers of its planting positions.
// Each frame is kept under the build tree for a person to look at.

#include <gtest/gtest.h>

#include <string>

#include "buildings/entity_creators.h"
#include "buildings/farming/building_hopyard.h"
#include "buildings/farming/building_orchard.h"
#include "ent/building_part.h"
#include "tests/render/model_picture_fixture.h"

namespace {

constexpr int YARD_VIEW_SIDE = 128;

// The yard seen from its front side, a little from above, 320 across.
mat4 yardFrontView()
{
    const float span = 320.0f;
    mat4 m;
    m[0] = 2.0f / span;
    m[5] = 2.0f / span;
    m[9] = 0.4f / span;
    m[13] = -0.6f;
    m[10] = 1.0f / 800.0f;
    return m;
}

class YardKindsGL : public modelPictureGLTest {
protected:
    int windowSide() const override { return YARD_VIEW_SIDE; }

    template <class Kind>
    Kind* standing(const char* kind, int state = ent::building::ACTIVE)
    {
        auto* b = dynamic_cast<Kind*>(findEntityCreator(kind)());
        m_world->spawn(b);
        b->setPosition(vec3());
        b->updateTransforms();
        b->m_eState = ent::building::PLACING;
        b->setDefaultCorners();
        b->layYard();
        b->m_eState = state;
        showNear(*b);
        return b;
    }
};

TEST_F(YardKindsGL, TheOrchardShowsAsSiteAndFinishedAndItsGhostMarksItsPositions)
{
    auto* orchard = standing<ent::building_orchard>("building_orchard");
    ASSERT_GE(orchard->m_aParts[0]->m_iModel, 0);
    ASSERT_GE(orchard->m_aParts[0]->m_iBuildModel, 0);
    const int finished = drawnPixels(yardFrontView(), "yard_orchard");
    EXPECT_GT(finished, YARD_VIEW_SIDE * YARD_VIEW_SIDE / 100);
    ASSERT_NO_FATAL_FAILURE(standHalfBuilt(*orchard, "building_orchard.build"));
    EXPECT_GT(drawnPixels(yardFrontView(), "yard_orchard_site"), 0);
    orchard->m_bVisible = false;

    auto* ghost = standing<ent::building_orchard>("building_orchard", ent::building::PLACING);
    ASSERT_FALSE(ghost->previewPositions().isEmpty());
    EXPECT_GT(drawnPixels(yardFrontView(), "yard_orchard_ghost"), 0);
}

TEST_F(YardKindsGL, AHopyardStandsItsStakesOnItsPlants)
{
    auto* hops = standing<ent::building_hopyard>("building_hopyard");
    ASSERT_GE(hops->m_aParts[0]->m_iModel, 0);
    const int bare = drawnPixels(yardFrontView(), "");
    hops->layPlants();
    ASSERT_FALSE(hops->m_aPlants.isEmpty());
    const int staked = drawnPixels(yardFrontView(), "yard_hopyard_stakes");
    EXPECT_GT(staked, bare) << "the stakes add to the picture";
}

} // namespace
