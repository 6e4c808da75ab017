// The cart parking and the camp parking with their carts, drawn from the
// game's own generated models through the world's entity pass, as a site
// and finished; each frame is kept under the build tree for a person to
// look at.

#include <gtest/gtest.h>

#include <string>

#include "buildings/entity_creators.h"
#include "buildings/logistics/building_cart_parking.h"
#include "ent/building_part.h"
#include "ent/cart.h"
#include "ent/nav_node.h"
#include "tests/render/model_picture_fixture.h"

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

class VehicleDepotsGL : public modelPictureGLTest {
protected:
    int windowSide() const override { return DEPOT_VIEW_SIDE; }
    bool wantsSkeletons() const override { return true; }
    void prepareWorld(headlessMapView& h) override
    {
        h.setGameTime(10000.0);
        h.buildGround([](float, float) { return 0.0f; });
        h.world().m_dFrameTime = 0.1;
    }

    template <class Kind>
    Kind* depot(const char* kind)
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
        for (ent::base* e : world().m_aEnts) showNear(*e);
    }

    int drawnPixels(const std::string& keepAs) { return modelPictureGLTest::drawnPixels(depotView(), keepAs); }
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

    ASSERT_NO_FATAL_FAILURE(standHalfBuilt(*parking, "the cart parking"));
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
