// The cart shed and the warehouse drawn from the game's own generated models
// through the world's entity pass, as a site and finished, and the shed
// with carts in its slots; each frame is kept under the build tree for a
// person to look at.

#include <gtest/gtest.h>

#include <string>

#include "buildings/logistics/building_cart_shed.h"
#include "buildings/logistics/building_warehouse.h"
#include "ent/building_part.h"
#include "ent/cart.h"
#include "tests/render/model_picture_fixture.h"

namespace {

constexpr int LOGISTICS_VIEW_SIDE = 128;

// Seen from above, a little tilted: x to the right, z upwards on screen;
// higher points lie nearer, so the roofs face the viewer.
mat4 logisticsTopView(float span)
{
    mat4 m;
    m[0] = 2.0f / span;
    m[9] = -2.0f / span;
    m[5] = 0.6f / span;
    m[6] = -1.0f / 400.0f;
    m[10] = 0.0f;
    return m;
}

class LogisticsDrawGL : public modelPictureGLTest {
protected:
    int windowSide() const override { return LOGISTICS_VIEW_SIDE; }
    void prepareWorld(headlessMapView& h) override
    {
        h.buildGround([](float, float) { return 0.0f; });
    }

    int drawnPixels(float span, const std::string& keepAs)
    {
        return modelPictureGLTest::drawnPixels(logisticsTopView(span), keepAs);
    }

    // The kind as the catalogue makes it, standing at the origin.
    template <class Kind>
    Kind* make()
    {
        auto* b = m_world->spawn(new Kind());
        b->setPosition(vec3(0.0f, 0.0f, 0.0f));
        b->init();
        b->updateTransforms();
        showNear(*b);
        return b;
    }

    // Half its stages standing, then finished: both show, the site less.
    void siteAndFinished(ent::building& b, float span, const std::string& stem)
    {
        ASSERT_NO_FATAL_FAILURE(standHalfBuilt(b, stem));
        const int standing = drawnPixels(span, stem + "_site");
        b.m_eState = ent::building::ACTIVE;
        const int finished = drawnPixels(span, stem);
        EXPECT_GT(standing, 0) << stem;
        EXPECT_GT(finished, LOGISTICS_VIEW_SIDE * LOGISTICS_VIEW_SIDE / 50) << stem;
    }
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
        showNear(*c);
        shed->arriveEnt(c, shed->m_aVehicleNodes[i]);
    }
    const int withCarts = drawnPixels(260.0f, "logistics_cart_shed_carts");
    EXPECT_GT(withCarts, empty) << "the carts show in the yard";
}

} // namespace
