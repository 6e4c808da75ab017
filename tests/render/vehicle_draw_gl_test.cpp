// Carts, wagons, the plough and the fishing boat drawn from the game's own
// generated models through the world's entity pass, laid over a slope:
// every part they ask for is there and each shows without a GL error.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "assets/animation.h"
#include "ent/building_part.h"
#include "ent/cart.h"
#include "ent/fishing_boat.h"
#include "ent/horse_wagon.h"
#include "ent/plough_wagon.h"
#include "tests/render/model_picture_fixture.h"

namespace {

constexpr int VEHICLE_VIEW_SIDE = 96;

// Seen from the side (along -x): z to the right, heights -10..50 upwards.
mat4 vehicleSideView(float width)
{
    // Z alone drives the horizontal axis, so a picture of width 80 spans z = -40 to 40: 2 / 80 *
    // 40 = 1, the right edge. Clearing m[0] and m[10] leaves x to affect depth only.
    mat4 m;
    m[0] = 0.0f;
    m[8] = 2.0f / width;
    m[5] = 2.0f / 60.0f;
    m[13] = -1.0f / 3.0f;
    m[2] = 1.0f / 200.0f;
    m[10] = 0.0f;
    return m;
}

class VehicleDrawGL : public modelPictureGLTest {
protected:
    VehicleDrawGL() { m_background = kBlack; }
    int windowSide() const override { return VEHICLE_VIEW_SIDE; }
    bool wantsSkeletons() const override { return true; }
    bool wantsBuildingRenderer() const override { return false; }
    void prepareWorld(headlessMapView& h) override
    {
        h.setGameTime(10000.0);
        // A gentle slope rising along z.
        h.buildGround([](float, float z) { return z * 0.1f; });
        h.world().m_dFrameTime = 0.1;
    }

    int drawnPixels(float width, const std::string& keepAs)
    {
        // The base function has to be named in full: the two-argument overload here hides it, so a
        // bare call would not find the one taking a matrix.
        return modelPictureGLTest::drawnPixels(vehicleSideView(width), keepAs);
    }
};

struct vehicleCase {
    const char* name;
    // A factory rather than a ready object, so each vehicle is built only when its turn to be
    // spawned comes.
    std::function<ent::base*()> make;
    int parts; // model parts that must have found their model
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
             // Ages are set for both places here, while the next case leaves them as constructed.
             // Both cases expect the same two parts, so the oxen do not add to that count.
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
        showNear(*v);
        // Checks the leading parts only, so a case's count must not exceed the parts its vehicle
        // has.
        for (int i = 0; i < c.parts; ++i)
            EXPECT_GE(v->m_aParts[i]->m_iModel, 0) << c.name << " misses the model of part " << i;
        // Posing needs an agent with a first animation and bone vectors to fill; a vehicle lacking
        // either is drawn as it was built.
        if (auto* a = dynamic_cast<ent::agent*>(v);
            a && !a->m_aAnimations.isEmpty() && a->m_aAnimations[0] && !a->m_aBoneVectors.isEmpty()) {
            a->m_pAnimation = a->m_aAnimations[0];
            a->m_pAnimation->computeBonePose(0.3f, a->m_aBoneMatrices, a->m_aBoneVectors, 1.0f, 0.0f, world().m_assets);
        }
        for (const bool moving : {false, true}) {
            if (auto* t = dynamic_cast<ent::transport*>(v)) {
                t->m_flCurSpeed = moving ? 3.0f : 0.0f;
                // The update has to follow the speed change and come before the drawing. Anything
                // that is not a transport is drawn twice unchanged, under both names.
                t->update();
            }
            const std::string frame = std::string("vehicle_") + c.name + (moving ? "_moving" : "_parked");
            EXPECT_GT(drawnPixels(80.0f, frame), 30) << frame;
        }
        // The vehicle stays in the world, so it is hidden here; otherwise it would add its pixels
        // to the next case, which stands at the same spot.
        v->m_bVisible = false;
    }
}

} // namespace
