/*
 * Checks which models yards draw and where, without a graphics device. A recorder takes the place
 * of the building renderer and keeps the calls, while a draw seam lets the test set the render
 * pass. The single test first draws an orchard ghost and compares its markers with the preview
 * positions, then draws a finished hopyard at several distances and passes, and once more after
 * demolition.
 */
#include <gtest/gtest.h>

#include <vector>

#include "assets/model.h"
#include "buildings/building_draw.h"
#include "tests/buildings/farming/yard_world.h"
#include "tests/support/recording_seams.h"

namespace {

using ent::building_hopyard;
using ent::building_orchard;

// Position and size are read straight from the matrix: m[0] and m[5] are the x and y scale, m[12]
// is the x offset.
struct yardDrawCall {
    int model;
    mat4 world;
    float height;
};

class yardDrawRecorder : public buildingRenderer {
public:
    void drawModel(int m, const mat4& world, const chunk_array<float>& heights, int, float, float) override
    {
        // An empty height array is recorded as 0, since reading heights[0] would go past its end.
        m_aCalls.push_back({m, world, heights.isEmpty() ? 0.0f : heights[0]});
    }
    std::vector<yardDrawCall> m_aCalls;
    std::vector<yardDrawCall> of(int m) const
    {
        std::vector<yardDrawCall> out;
        for (const yardDrawCall& c : m_aCalls)
            if (c.model == m) out.push_back(c);
        return out;
    }
};

// Appends an empty model with the given name and returns its index, the number that later appears
// in the recorded calls.
int namedModel(uiMapView& w, const char* name)
{
    w.m_assets.m_aModels.push(new model(0, 0, 0, str(""), str(name)));
    return w.m_assets.m_aModels.size() - 1;
}

// The models are looked up once for the process, so one world holds them all.
TEST(YardDraw, TheGhostMarksItsPositionsAndAFinishedHopyardStakesItsPlantsNearTheCamera)
{
    townWorld hw;
    uiMapView& w = hw.world();
    const int marker = namedModel(w, "marker.tst");
    int stakes[4];
    for (int i = 0; i < 4; ++i) {
        const std::string name = "plant_hops_stick0" + std::to_string(i + 1) + ".tst";
        stakes[i] = namedModel(w, name.c_str());
    }
    yardDrawRecorder rec;
    // The renderer is a global pointer to a local object, so it must be reset before `rec` goes
    // out of scope.
    setBuildingRenderer(&rec);
    recordingDraw passes;
    scopedSeam<drawSeam> useDraw(w.m_seams, passes);
    const mat4 none;

    auto* ghost = yardGhost<building_orchard>(hw, "building_orchard", vec3(300, 0, 300));
    ghost->draw(none, none);
    const std::vector<yardDrawCall> markers = rec.of(marker);
    const chunk_array<vec3>& positions = ghost->previewPositions();
    ASSERT_EQ(markers.size(), static_cast<size_t>(positions.size()));
    for (size_t i = 0; i < markers.size(); ++i) {
        EXPECT_FLOAT_EQ(markers[i].world.m[0], 0.5f);
        EXPECT_FLOAT_EQ(markers[i].world.m[5], 0.5f);
        EXPECT_NEAR(markers[i].world.m[12], positions[static_cast<int>(i)].x, 0.01f);
    }

    auto* hops = finishedYard<building_hopyard>(hw, "building_hopyard", vec3(-300, 0, 300));
    hops->layPlants();
    ASSERT_FALSE(hops->m_aPlants.isEmpty());
    struct row {
        const char* what;
        float distance;
        int pass;
        bool staked;
    } rows[] = {
        {"near, main pass", 100.0f, 1, true},
        {"near, shadow pass", 100.0f, 0, true},
        {"far", 2600.0f, 1, false},
        {"another pass", 100.0f, 2, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // Calls pile up across draws, so without clearing, the rows without stakes would count
        // those of earlier rows.
        rec.m_aCalls.clear();
        hops->m_flCameraDistance = r.distance;
        passes.m_iRenderPass = r.pass;
        hops->draw(none, none);
        int drawn = 0;
        for (int k = 0; k < 4; ++k) drawn += static_cast<int>(rec.of(stakes[k]).size());
        EXPECT_EQ(drawn, r.staked ? hops->m_aPlants.size() : 0);
        if (!r.staked) continue;
        // Plant i stands on stake (i mod 4) + 1 at its own spot.
        const std::vector<yardDrawCall> second = rec.of(stakes[1]);
        // Plants 1, 5, 9 and so on share the second stake model, so its first call belongs to
        // plant 1.
        ASSERT_FALSE(second.empty());
        EXPECT_NEAR(second[0].world.m[12], hops->m_aPlants[1].m_vPos.x, 0.01f);
    }
    hops->startDemolish();
    rec.m_aCalls.clear();
    // The last row left pass 2, which shows no stakes anyway. Pass 1, with the distance still at
    // 100, makes demolition the sole reason for their absence.
    passes.m_iRenderPass = 1;
    hops->draw(none, none);
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(rec.of(stakes[k]).empty()) << "a demolished yard has no stakes";
    setBuildingRenderer(nullptr);
}

} // namespace
