// The production kinds drawn from the game's own generated models through
// the world's entity pass: the well with its bucket up and down in the
// shaft, the thatchery finished and as a site, the forestry bare and with its
// logs and wood stacked, the charcoal pile in each phase, the lime kiln with
// its charge burning, the brickworks with bricks drying on its racks, the
// five workshops, the smithy with its chimney and the saltworks with its
// treadwheel turned. Each frame is kept under the build tree for a person to
// look at.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "buildings/entity_creators.h"
#include "buildings/production/building_brickworks.h"
#include "buildings/production/building_charcoal_pile.h"
#include "buildings/production/building_clay_pit.h"
#include "buildings/production/building_distillery.h"
#include "buildings/production/building_finite_deposit_stone.h"
#include "buildings/production/building_lime_kiln.h"
#include "buildings/production/building_saltworks.h"
#include "buildings/production/building_stone_mining_camp.h"
#include "buildings/production/building_tannery.h"
#include "buildings/production/building_thatchery.h"
#include "buildings/production/building_well.h"
#include "buildings/production/workshop.h"
#include "buildings/town/building_forestry.h"
#include "ent/building_part.h"
#include "tests/buildings/building_geometry_fixture.h"
#include "tests/render/model_picture_fixture.h"

namespace {

// The frame has 128 * 128 = 16384 pixels. The floors below are shares of it: a hundredth is 163
// pixels and a fiftieth is 327.
constexpr int PRODUCTION_VIEW_SIDE = 128;

// Seen from the front (along -z), a little from above, the origin a bit left
// of the middle: x to the right, heights 0..span upwards.
// `centreX` is the model's middle along x, for bodies that stand off their origin.
mat4 productionFrontView(float span, float centreX = 0.0f)
{
    mat4 m;
    // Clip space is 2 wide, so `span` units fill the frame. At span 140 and z 0, height 0 lands at
    // -0.9 and the top edge is at height 133.
    m[0] = 2.0f / span;
    m[5] = 2.0f / span;
    // Adds a little of z to the screen height, which gives the view from above. At span 220 a
    // point 100 further along z is drawn about 0.18 higher.
    m[9] = 0.4f / span;
    // Moves centreX to -0.2 whatever the span. For span 200 and centreX -60 the shift is -0.2 +
    // 0.6 = 0.4, and x -60 itself scales to -0.6, which again ends at -0.2.
    m[12] = -0.2f - 2.0f * centreX / span;
    m[13] = -0.9f;
    // Squeezes z from -400 to 400 into the clip range; anything beyond that is cut off.
    m[10] = 1.0f / 400.0f;
    return m;
}

class ProductionModelsGL : public modelPictureGLTest {
protected:
    int windowSide() const override { return PRODUCTION_VIEW_SIDE; }
};

TEST_F(ProductionModelsGL, TheWellsBucketHangsFromItsSweepUpAndDown)
{
    auto* well = standing<ent::building_well>("building_well");
    ASSERT_GE(well->m_aParts[0]->m_iModel, 0);
    well->m_bInUse = true;
    // The same well is posed twice, and each pose is copied to a fresh plain building for its
    // picture.
    for (float angle : {0.0f, ent::building_well::BUCKET_DOWN_ANGLE}) {
        well->m_flSweepAngle = angle;
        // Runs after the angle is set and before the matrices are copied below, so that the copies
        // show this pose.
        well->update();
        // Wells draw in a pass of their own before the ground; a plain
        // building carries the well's parts where the well put them.
        auto* look = new geometry_test::kind();
        m_world->spawn(look);
        for (int i = 0; i < well->m_aParts.size(); ++i) {
            const buildingPart& from = *well->m_aParts[i];
            // The shadow is left out, so the pixels counted come from the well's solid parts.
            if (i == ent::building_well::PART_SHADOW) continue;
            auto* part = new buildingPart(from.m_iModel, -1, 1, vec3(), 0.0f, -1);
            // The new part is made with no offset or turn of its own; its place comes wholly from
            // the well's finished matrix.
            part->m_matWorld = from.m_matWorld;
            look->m_aParts.push(part);
        }
        look->m_eState = ent::building::ACTIVE;
        showNear(*look);
        const std::string name = angle == 0.0f ? "production_well_up" : "production_well_down";
        EXPECT_GT(drawnPixels(productionFrontView(110), name), PRODUCTION_VIEW_SIDE * PRODUCTION_VIEW_SIDE / 100);
        // Hides this pose, or the bucket would be seen both up and down in the second picture.
        look->m_bVisible = false;
    }
}

TEST_F(ProductionModelsGL, TheThatcheryShowsAsSiteAndFinished)
{
    auto* thatchery = standing<ent::building_thatchery>("building_thatchery");
    ASSERT_GE(thatchery->m_aParts[0]->m_iModel, 0);
    // The site has a model of its own, so both indices are checked before either picture is taken.
    ASSERT_GE(thatchery->m_aParts[0]->m_iBuildModel, 0);
    EXPECT_GT(drawnPixels(productionFrontView(140), "production_thatchery"),
              PRODUCTION_VIEW_SIDE * PRODUCTION_VIEW_SIDE / 50);
    // The finished picture is taken first because this turns the same building into a site. The
    // macro is needed since a failed ASSERT inside a helper returns only from the helper.
    ASSERT_NO_FATAL_FAILURE(standHalfBuilt(*thatchery, "building_thatchery.build"));
    EXPECT_GT(drawnPixels(productionFrontView(140), "production_thatchery_site"), 0);
}

TEST_F(ProductionModelsGL, TheDepositsShowEachShapeAndTheCampItsFullPiles)
{
    // The plain stone deposit appears once for each of its four variants; the other kinds are
    // drawn with variant 0 only.
    const struct {
        const char* kind;
        int variant;
        const char* picture;
    } rows[] = {
        {"building_finite_deposit_stone", 0, "production_stone_deposit_1"},
        {"building_finite_deposit_stone", 1, "production_stone_deposit_2"},
        {"building_finite_deposit_stone", 2, "production_stone_deposit_3"},
        {"building_finite_deposit_stone", 3, "production_stone_deposit_4"},
        {"building_finite_deposit_limestone", 0, "production_limestone_deposit"},
        {"building_infinite_deposit_stone", 0, "production_endless_stone_deposit"},
        {"building_infinite_deposit_limestone", 0, "production_endless_limestone_deposit"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.picture);
        auto* d = standing<ent::building_base_deposit>(row.kind);
        d->setVariant(row.variant);
        // Called after the variant is chosen and before the model index is checked, so that both
        // the check and the picture follow the new variant.
        d->updateTransforms();
        ASSERT_GE(d->m_aParts[0]->m_iModel, 0);
        EXPECT_GT(drawnPixels(productionFrontView(140), row.picture), 0);
        // Hidden once drawn, so that the next picture counts only its own deposit.
        d->m_bVisible = false;
    }

    auto* pit = standing<ent::building_clay_pit>("building_clay_pit");
    ASSERT_GE(pit->m_aParts[0]->m_iModel, 0);
    EXPECT_GT(drawnPixels(productionFrontView(140), "production_clay_pit"), 0);
    pit->m_bVisible = false;

    auto* camp = standing<ent::building_stone_mining_camp>("building_stone_mining_camp");
    // Both piles are stocked before update(), and the stone frame is then expected to draw six
    // stages.
    camp->addResource(ent::resource::STONE, 10000.0f);
    camp->addResource(ent::resource::LIMESTONE, 10000.0f);
    camp->update();
    EXPECT_EQ(camp->m_aParts[ent::building_stone_mining_camp::PART_STONE_FRAME]->m_iStagesDrawn, 6);
    EXPECT_GT(drawnPixels(productionFrontView(200), "production_mining_camp_full"),
              PRODUCTION_VIEW_SIDE * PRODUCTION_VIEW_SIDE / 100);
}

TEST_F(ProductionModelsGL, TheForestryShowsItsLogsAndWoodStack)
{
    auto* forestry = standing<ent::building_forestry>("building_forestry");
    // Guards the index 1 used two lines below, where the log store is expected.
    ASSERT_GE(forestry->m_aParts.size(), 2);
    ASSERT_GE(forestry->m_aParts[0]->m_iModel, 0);
    ASSERT_GE(forestry->m_aParts[1]->m_iModel, 0) << "the log store";
    // The forestry is brought to its working state by hand: nodes first, then the end of
    // construction, then ACTIVE.
    forestry->createNodes();
    forestry->onConstructionFinished();
    forestry->m_eState = ent::building::ACTIVE;
    // The log store stands at x 110, 100 behind the house: the view is wide.
    constexpr float span = 220.0f;
    // The count without stock is the baseline. The second picture uses the same view and building,
    // so any gain in pixels comes from the logs and the wood.
    const int bare = drawnPixels(productionFrontView(span), "production_forestry_bare");
    EXPECT_GT(bare, PRODUCTION_VIEW_SIDE * PRODUCTION_VIEW_SIDE / 50);
    forestry->addResource(ent::resource::LOGS, 12.0f);
    forestry->addResource(ent::resource::WOOD, 8000.0f);
    EXPECT_GT(drawnPixels(productionFrontView(span), "production_forestry"), bare)
        << "twelve logs and a wood stack add to the picture";
}

TEST_F(ProductionModelsGL, TheCharcoalPileShowsItsFirewoodItsClayShellAndItsCharcoal)
{
    auto* pile = standing<ent::building_charcoal_pile>("building_charcoal_pile");
    ASSERT_GE(pile->m_aParts[0]->m_iModel, 0);
    // One row for each phase. Burning has no stock to show, so its amount is 0 and nothing is
    // added for it.
    const struct {
        int32_t phase;
        ent::resource::type type;
        float amount;
        const char* keepAs;
    } rows[] = {
        {ent::building_charcoal_pile::GATHERING, ent::resource::FIREWOOD, 6000.0f,
         "production_charcoal_pile_gathering"},
        {ent::building_charcoal_pile::BURNING, ent::resource::NONE, 0.0f, "production_charcoal_pile_burning"},
        {ent::building_charcoal_pile::BURNT, ent::resource::CHARCOAL, 7000.0f, "production_charcoal_pile_burnt"},
    };
    // Taken before the loop sets a phase or adds stock, as the picture the three heaps are
    // compared with.
    const int ground = drawnPixels(productionFrontView(110), "production_charcoal_pile_empty");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.keepAs);
        // Stock and phase are both replaced each round; otherwise the firewood of the first row
        // would still lie in the burning and burnt piles.
        pile->m_aResources.clear();
        pile->m_iPhase = row.phase;
        if (row.amount > 0.0f) pile->addResource(row.type, row.amount);
        const int drawn = drawnPixels(productionFrontView(110), row.keepAs);
        // 128 * 4 = 512 pixels, about a thirty-second of the frame.
        EXPECT_GT(drawn, PRODUCTION_VIEW_SIDE * 4);
        EXPECT_NE(drawn, ground) << "the heap changes the picture of the bare ground";
    }
    pile->m_aResources.clear();
}

TEST_F(ProductionModelsGL, ALimeKilnBurnsItsCharge)
{
    auto* k = standing<ent::building_lime_kiln>("building_lime_kiln");
    ASSERT_GE(k->m_aParts[0]->m_iModel, 0);
    // Phase and progress are set directly, halfway through the burn, so no game time has to pass
    // before the picture.
    k->m_ePhase = ent::building_lime_kiln::BURNING;
    k->m_flBurnProgress = 0.5f;
    EXPECT_GT(drawnPixels(productionFrontView(110), "production_lime_kiln_burning"),
              PRODUCTION_VIEW_SIDE * PRODUCTION_VIEW_SIDE / 50);
}

TEST_F(ProductionModelsGL, TheBrickworksDriesItsBatchesOnTheRacks)
{
    auto* b = standing<ent::building_brickworks>("building_brickworks");
    ASSERT_GE(b->m_aParts[1]->m_iModel, 0);
    // Room for six batches with four put in, so part of the racks stays empty. The third batch is
    // burning and the other three are drying.
    b->m_iMaxBatches = 6;
    for (int i = 0; i < 4; ++i)
        b->m_aBatches.push(ent::batch{0.5f, 500.0f, i == 2 ? ent::batch::BURNING : ent::batch::DRYING});
    // The racks stand west of the shed: the view moves the origin right.
    mat4 yard = productionFrontView(300);
    // Replaces the view's usual -0.2. At span 300 the difference of 0.55 moves the picture 82.5
    // units to the right.
    yard[12] = 0.35f;
    const int drying = drawnPixels(yard, "production_brickworks_drying");
    // The batches go before the second picture, which then serves as the bare yard. View and
    // building are unchanged, so the two counts can be compared.
    b->m_aBatches.clear();
    const int bare = drawnPixels(yard, "production_brickworks");
    EXPECT_GT(bare, PRODUCTION_VIEW_SIDE * PRODUCTION_VIEW_SIDE / 50);
    EXPECT_GT(drying, bare) << "the racks of bricks add to the picture";
}

TEST_F(ProductionModelsGL, TheSaltworksShowsItsHallAndItsWheel)
{
    auto* salt = standing<ent::building_saltworks>("building_saltworks");
    // All three parts need a model, since the pixel counts alone would not tell which of them is
    // absent.
    for (int part : {ent::building_saltworks::PART_MAIN, ent::building_saltworks::PART_SECOND,
                     ent::building_saltworks::PART_WHEEL})
        ASSERT_GE(salt->m_aParts[part]->m_iModel, 0) << part;
    mat4 yard = productionFrontView(300);
    // Moves the picture 0.3 in clip space, 45 units at span 300, to the right of the usual view.
    yard[12] = 0.1f;
    salt->update();
    const int still = drawnPixels(yard, "production_saltworks");
    EXPECT_GT(still, PRODUCTION_VIEW_SIDE * PRODUCTION_VIEW_SIDE / 50);
    salt->m_flWheelAngle = 45.0f;
    // Passes the new angle on to the parts before the picture. A turned wheel may cover as many
    // pixels as a still one, so the count is held to the same floor and not compared with the
    // first.
    salt->update();
    EXPECT_GT(drawnPixels(yard, "production_saltworks_wheel_turned"), PRODUCTION_VIEW_SIDE * PRODUCTION_VIEW_SIDE / 50);
}

TEST_F(ProductionModelsGL, TheTanneryAndTheDistilleryStandFinishedAndAsSites)
{
    const struct {
        const char* kind;
        const char* build;
        // The span handed to productionFrontView(): the tannery is given the wider view, 180
        // against 140.
        float scale;
    } kinds[] = {{"building_tannery", "building_tannery.build", 180},
                 {"building_distillery", "building_distillery.build", 140}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        auto* b = standing<ent::building>(k.kind);
        ASSERT_GE(b->m_aParts[0]->m_iModel, 0);
        ASSERT_GE(b->m_aParts[0]->m_iBuildModel, 0);
        // Skips the nine characters of the prefix, so "building_tannery" gives the picture name
        // "production_tannery".
        const std::string name = std::string("production_") + (k.kind + std::strlen("building_"));
        EXPECT_GT(drawnPixels(productionFrontView(k.scale), name), PRODUCTION_VIEW_SIDE * PRODUCTION_VIEW_SIDE / 50);
        // Comes after the finished picture, since the same building is then shown as a site.
        ASSERT_NO_FATAL_FAILURE(standHalfBuilt(*b, k.build));
        EXPECT_GT(drawnPixels(productionFrontView(k.scale), name + "_site"), 0);
        b->m_bVisible = false;
    }
}

} // namespace

// All six kinds are fetched as ent::workshop, so each creator must yield that type or one derived
// from it.
TEST_F(ProductionModelsGL, TheWorkshopsAndTheSmithyStandFinished)
{
    for (const char* kind : {"building_weaver", "building_tailor", "building_shoemaker", "building_saddlery",
                             "building_oil_workshop", "building_smithy"}) {
        SCOPED_TRACE(kind);
        auto* w = standing<ent::workshop>(kind);
        ASSERT_GE(w->m_aParts[0]->m_iModel, 0);
        ASSERT_GE(w->m_aParts[0]->m_iBuildModel, 0);
        // The oil press's yard lies beside the house, so its picture is wider and shifted.
        const bool oil = std::string(kind) == "building_oil_workshop";
        // For the oil workshop x -60 is put where the others have x 0, and the span grows from 140
        // to 200. `kind + 9` drops "building_" from the picture's name.
        EXPECT_GT(drawnPixels(productionFrontView(oil ? 200.0f : 140.0f, oil ? -60.0f : 0.0f),
                              std::string("production_") + (kind + 9)),
                  PRODUCTION_VIEW_SIDE * PRODUCTION_VIEW_SIDE / 50);
        // Hidden so that it does not add pixels to the next kind's picture.
        w->m_bVisible = false;
    }
}
