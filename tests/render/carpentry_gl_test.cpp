// The carpentry drawn from the game's own generated models through the
// world's entity pass: a wagon half built in its yard beside the finished
// workshop, and the workshop as a site; each frame is kept under the build
// tree for a person to look at.

#include <gtest/gtest.h>

#include <string>

#include "buildings/entity_creators.h"
#include "buildings/logistics/building_carpenter.h"
#include "ent/building_part.h"
#include "tests/render/model_picture_fixture.h"
#include "world/vehicle_orders.h"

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

class CarpentryGL : public modelPictureGLTest {
protected:
    int windowSide() const override { return CARPENTRY_VIEW_SIDE; }

    void loadTextures(uiMapView& w) override
    {
        for (const char* name : {"building_carpenter.tst", "building_carpenter.build", "viz_build.tst",
                                 "plough_build.tst", "cart_build.tst"}) {
            const int index = w.m_assets.getModelIndex(str(name));
            ASSERT_GE(index, 0) << name;
            loadTexture(w, *w.m_assets.m_aModels[index]);
        }
    }

    void TearDown() override
    {
        if (m_world) freeOrders(m_world->world());
        modelPictureGLTest::TearDown();
    }

    // Draws the world's entities, keeps the frame and answers how many pixels
    // something covers.
    int drawnPixels(const std::string& keepAs) { return modelPictureGLTest::drawnPixels(carpentryView(), keepAs); }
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
    showNear(*carpentry);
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
    ASSERT_NO_FATAL_FAILURE(standHalfBuilt(*carpentry, "the carpentry"));
    carpentry->m_pOrder = nullptr;
    EXPECT_GT(drawnPixels("carpentry_site"), 0);
    carpentry->m_bVisible = false;
}

} // namespace
