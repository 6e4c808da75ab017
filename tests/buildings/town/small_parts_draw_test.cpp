/*
 * Draws one active building per case through a recording renderer, then compares how often its
 * body and its small parts were drawn and with what snow. The models are registered by name first,
 * and the index each one gets is the key under which the recorder files its draws.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "assets/model.h"
#include "buildings/building_draw.h"
#include "tests/buildings/town/town_world.h"
#include "world/map_view.h"

namespace {

using townTest::make;

// Counts the draws of each model and the snow each is drawn with.
struct snowRecorder : buildingRenderer {
    struct drawn {
        int count = 0;
        // Stays at -1 for a model that was not drawn: looking it up in the map then creates a
        // fresh entry of 0 draws and -1 snow, which is what the last case expects.
        float snow = -1.0f;
    };
    std::map<int, drawn> draws;
    // The recorder is the building renderer for exactly its own lifetime, so it must exist before
    // draw is called, and two must not overlap.
    snowRecorder() { setBuildingRenderer(this); }
    ~snowRecorder() override { setBuildingRenderer(nullptr); }
    void drawModel(int model, const mat4&, const chunk_array<float>&, int, float, float snow) override
    {
        drawn& d = draws[model];
        ++d.count;
        // Overwritten by each draw, so with several parts the last one's snow is what gets
        // compared.
        d.snow = snow;
    }
};

int addModel(headlessMapView& hw, const char* name)
{
    hw.world().m_assets.m_aModels.push(new model(0, 0, 0, str(""), str(name)));
    // push appends, so the new model's index is the last one.
    return hw.world().m_assets.m_aModels.size() - 1;
}

// The small parts beside a finished body: the camp storage's barrels carry
// half the snow at any distance; the school's windows are left out far away.
TEST(TownSmallParts, CarryTheirOwnSnowAndStopBeingDrawnFarAway)
{
    // The distances 3499 and 3501 bracket the point where the school's nine windows drop out,
    // while its body is still drawn once on both sides.
    const struct {
        const char* kind;
        const char* body;
        const char* small;
        float distance;
        int bodyDraws, smallDraws;
        float smallSnow;
    } cases[] = {
        {"building_camp_storage", "building_camp_storage.tst", "prop_barrel.tst", 100, 1, 3, 0.5f},
        {"building_camp_storage", "building_camp_storage.tst", "prop_barrel.tst", 20000, 1, 3, 0.5f},
        {"building_primary_school", "building_primary_school.tst", "building_hata_window_m_015.tst", 3499, 1, 9, 1},
        {"building_primary_school", "building_primary_school.tst", "building_hata_window_m_015.tst", 3501, 1, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " at " + std::to_string(c.distance));
        headlessMapView hw;
        const int body = addModel(hw, c.body);
        const int small = addModel(hw, c.small);
        auto* b = make<ent::building>(hw, c.kind);
        ASSERT_NE(b, nullptr);
        b->m_eState = ent::building::ACTIVE;
        b->m_flCameraDistance = c.distance;
        snowRecorder r;
        b->draw(mat4(), mat4());
        EXPECT_EQ(r.draws[body].count, c.bodyDraws);
        EXPECT_EQ(r.draws[body].snow, 1.0f);
        EXPECT_EQ(r.draws[small].count, c.smallDraws);
        EXPECT_EQ(r.draws[small].snow, c.smallSnow);
    }
}

} // namespace
