// The hay kinds drawn from the game's own generated models: the dryer's
// hanging hay grows with what it holds and shows green while it dries, a
// mower's cut heap shows at his rack, and the barracks show their hay only
// while they hold some. The bodies are hidden where only the hay is
// measured; each frame is kept under the build tree.

#include <gtest/gtest.h>

#include <string>

#include "buildings/farming/building_hay_barrack.h"
#include "buildings/farming/building_hay_barrack_big.h"
#include "buildings/farming/building_hay_dryer.h"
#include "ent/building_part.h"
#include "tests/render/frame_picture.h"
#include "tests/render/model_picture_fixture.h"

namespace {

constexpr int HAY_VIEW_SIDE = 128;

// From the front, a little from above: x to the right, y up.
mat4 hayFrontView(float span, float centreX)
{
    mat4 m;
    m[0] = 2.0f / span;
    m[12] = -2.0f * centreX / span;
    m[5] = 2.0f / span;
    m[9] = 0.4f / span;
    m[13] = -0.6f;
    m[10] = 1.0f / 400.0f;
    return m;
}

struct hayLook {
    int pixels = 0;
    // Green above red, summed over what was drawn: fresh grass is green,
    // dry hay yellow.
    long greenness = 0;
    // The highest row anything covers, counted from the top.
    int top = HAY_VIEW_SIDE;
};

class HayDrawGL : public modelPictureGLTest {
protected:
    int windowSide() const override { return HAY_VIEW_SIDE; }
    void prepareWorld(headlessMapView& h) override
    {
        h.buildGround([](float, float) { return 0.0f; });
    }
    void SetUp() override
    {
        modelPictureGLTest::SetUp();
        m_background = kBlack;
    }

    template <class Kind>
    Kind* make()
    {
        auto* b = m_world->spawn(new Kind());
        b->setPosition(vec3(0.0f, 0.0f, 0.0f));
        b->init();
        b->updateTransforms();
        b->m_eState = ent::building::ACTIVE;
        showNear(*b);
        return b;
    }

    hayLook look(float span, const std::string& keepAs, float centreX = 0.0f)
    {
        hayLook seen;
        seen.pixels = drawnPixels(hayFrontView(span, centreX), {});
        const content::Image picture = readWindowPicture(HAY_VIEW_SIDE, HAY_VIEW_SIDE);
        keepPicture(picture, keepAs);
        for (int y = 0; y < HAY_VIEW_SIDE; ++y)
            for (int x = 0; x < HAY_VIEW_SIDE; ++x) {
                const content::Colour c = picture.get(x, y);
                seen.greenness += static_cast<long>(c.g) - static_cast<long>(c.r);
                if (c.r + c.g + c.b > 0 && y < seen.top) seen.top = y;
            }
        return seen;
    }
};

TEST_F(HayDrawGL, TheDryersHayGrowsWithItsStockAndIsGreenWhileDrying)
{
    auto* dryer = make<ent::building_hay_dryer>();
    dryer->createNodes();
    dryer->m_aParts[0]->m_bVisible = false;
    EXPECT_EQ(look(60.0f, "hay_dryer_empty").pixels, 0) << "nothing hangs in an empty dryer";

    dryer->addResource(ent::resource::GRASS, 50.0f);
    dryer->m_flDryingLeft = 1.0f;
    const hayLook oneBundle = look(60.0f, "hay_dryer_one_bundle");
    EXPECT_GT(oneBundle.pixels, 0);
    dryer->addResource(ent::resource::GRASS, 350.0f);
    const hayLook fresh = look(60.0f, "hay_dryer_fresh");
    EXPECT_GT(fresh.pixels, oneBundle.pixels * 4) << "a full dryer hangs eight bundles";

    dryer->m_flDryingLeft = 0.0f;
    const hayLook dry = look(60.0f, "hay_dryer_dry");
    EXPECT_EQ(dry.pixels, fresh.pixels);
    EXPECT_GT(fresh.greenness, dry.greenness) << "drying hay shows green";
}

TEST_F(HayDrawGL, AMowersHeapShowsBesideHisRack)
{
    auto* dryer = make<ent::building_hay_dryer>();
    dryer->createNodes();
    ASSERT_NE(dryer->m_apRackNodes[2], nullptr);
    dryer->m_aParts[0]->m_bVisible = false;
    // The view centres on rack 2's heap, beside its node at x 25.
    const float heapX = 35.0f;
    dryer->m_afRackProgress[2] = 0.3f;
    const hayLook begun = look(40.0f, "hay_dryer_heap_begun", heapX);
    dryer->m_afRackProgress[2] = 1.0f;
    const hayLook done = look(40.0f, "hay_dryer_heap_done", heapX);
    EXPECT_GT(begun.pixels, 0);
    EXPECT_LT(done.top + 4, begun.top) << "the heap rises as the mowing goes on";
}

TEST_F(HayDrawGL, TheBarracksShowTheirHayOnlyWhileTheyHoldSome)
{
    auto* small = make<ent::building_hay_barrack>();
    small->update();
    const int bare = look(100.0f, "hay_barrack_empty").pixels;
    small->addResource(ent::resource::HAY, 1000.0f);
    small->update();
    EXPECT_GT(look(100.0f, "hay_barrack_full").pixels, bare) << "the hay shows under the roof";
    small->m_bVisible = false;

    auto* big = make<ent::building_hay_barrack_big>();
    big->createNodes();
    big->m_aParts[0]->m_bVisible = false;
    big->update();
    EXPECT_EQ(look(200.0f, "hay_barrack_big_empty").pixels, 0);
    big->addResource(ent::resource::HAY, 7000.0f);
    big->update();
    EXPECT_GT(look(200.0f, "hay_barrack_big_full").pixels, HAY_VIEW_SIDE * HAY_VIEW_SIDE / 20);
}

} // namespace
