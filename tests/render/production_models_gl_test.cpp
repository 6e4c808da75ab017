// The well, the thatchery and the forestry drawn from the game's own
// generated models through the world's entity pass: the well with its bucket
// up and down in the shaft, the thatchery finished and as a site, the
// forestry bare and with its logs and wood stacked. Each frame is kept under
// the build tree for a person to look at.

#include <gtest/gtest.h>

#include <string>

#include "buildings/entity_creators.h"
#include "buildings/production/building_clay_pit.h"
#include "buildings/production/building_finite_deposit_stone.h"
#include "buildings/production/building_stone_mining_camp.h"
#include "buildings/production/building_thatchery.h"
#include "buildings/production/building_well.h"
#include "buildings/town/building_forestry.h"
#include "ent/building_part.h"
#include "tests/buildings/building_geometry_fixture.h"
#include "tests/render/model_picture_fixture.h"

namespace {

constexpr int PRODUCTION_VIEW_SIDE = 128;

// Seen from the front (along -z), a little from above, the origin a bit left
// of the middle: x to the right, heights 0..span upwards.
mat4 productionFrontView(float span)
{
    mat4 m;
    m[0] = 2.0f / span;
    m[5] = 2.0f / span;
    m[9] = 0.4f / span;
    m[12] = -0.2f;
    m[13] = -0.9f;
    m[10] = 1.0f / 400.0f;
    return m;
}

class ProductionModelsGL : public modelPictureGLTest {
protected:
    int windowSide() const override { return PRODUCTION_VIEW_SIDE; }

    template <class Kind>
    Kind* standing(const char* kind)
    {
        auto* b = dynamic_cast<Kind*>(findEntityCreator(kind)());
        m_world->spawn(b);
        b->setPosition(vec3());
        b->updateTransforms();
        b->m_eState = ent::building::ACTIVE;
        showNear(*b);
        return b;
    }
};

TEST_F(ProductionModelsGL, TheWellsBucketHangsFromItsSweepUpAndDown)
{
    auto* well = standing<ent::building_well>("building_well");
    ASSERT_GE(well->m_aParts[0]->m_iModel, 0);
    well->m_bInUse = true;
    for (float angle : {0.0f, ent::building_well::BUCKET_DOWN_ANGLE}) {
        well->m_flSweepAngle = angle;
        well->update();
        // Wells draw in a pass of their own before the ground; a plain
        // building carries the well's parts where the well put them.
        auto* look = new geometry_test::kind();
        m_world->spawn(look);
        for (int i = 0; i < well->m_aParts.size(); ++i) {
            const buildingPart& from = *well->m_aParts[i];
            if (i == ent::building_well::PART_SHADOW) continue;
            auto* part = new buildingPart(from.m_iModel, -1, 1, vec3(), 0.0f, -1);
            part->m_matWorld = from.m_matWorld;
            look->m_aParts.push(part);
        }
        look->m_eState = ent::building::ACTIVE;
        showNear(*look);
        const std::string name = angle == 0.0f ? "production_well_up" : "production_well_down";
        EXPECT_GT(drawnPixels(productionFrontView(110), name), PRODUCTION_VIEW_SIDE * PRODUCTION_VIEW_SIDE / 100);
        look->m_bVisible = false;
    }
}

TEST_F(ProductionModelsGL, TheThatcheryShowsAsSiteAndFinished)
{
    auto* thatchery = standing<ent::building_thatchery>("building_thatchery");
    ASSERT_GE(thatchery->m_aParts[0]->m_iModel, 0);
    ASSERT_GE(thatchery->m_aParts[0]->m_iBuildModel, 0);
    EXPECT_GT(drawnPixels(productionFrontView(140), "production_thatchery"),
              PRODUCTION_VIEW_SIDE * PRODUCTION_VIEW_SIDE / 50);
    ASSERT_NO_FATAL_FAILURE(standHalfBuilt(*thatchery, "building_thatchery.build"));
    EXPECT_GT(drawnPixels(productionFrontView(140), "production_thatchery_site"), 0);
}

TEST_F(ProductionModelsGL, TheDepositsShowEachShapeAndTheCampItsFullPiles)
{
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
        d->updateTransforms();
        ASSERT_GE(d->m_aParts[0]->m_iModel, 0);
        EXPECT_GT(drawnPixels(productionFrontView(140), row.picture), 0);
        d->m_bVisible = false;
    }

    auto* pit = standing<ent::building_clay_pit>("building_clay_pit");
    ASSERT_GE(pit->m_aParts[0]->m_iModel, 0);
    EXPECT_GT(drawnPixels(productionFrontView(140), "production_clay_pit"), 0);
    pit->m_bVisible = false;

    auto* camp = standing<ent::building_stone_mining_camp>("building_stone_mining_camp");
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
    ASSERT_GE(forestry->m_aParts.size(), 2);
    ASSERT_GE(forestry->m_aParts[0]->m_iModel, 0);
    ASSERT_GE(forestry->m_aParts[1]->m_iModel, 0) << "the log store";
    forestry->createNodes();
    forestry->onConstructionFinished();
    forestry->m_eState = ent::building::ACTIVE;
    // The log store stands at x 110, 100 behind the house: the view is wide.
    constexpr float span = 220.0f;
    const int bare = drawnPixels(productionFrontView(span), "production_forestry_bare");
    EXPECT_GT(bare, PRODUCTION_VIEW_SIDE * PRODUCTION_VIEW_SIDE / 50);
    forestry->addResource(ent::resource::LOGS, 12.0f);
    forestry->addResource(ent::resource::WOOD, 8000.0f);
    EXPECT_GT(drawnPixels(productionFrontView(span), "production_forestry"), bare)
        << "twelve logs and a wood stack add to the picture";
}

} // namespace
