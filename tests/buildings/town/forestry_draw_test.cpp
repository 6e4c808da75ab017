/*
 * Draws a forestry and a felling site into a renderer that only takes notes, and checks which
 * stack models arrive and with how many layers. A layerRecorder is the global building renderer
 * for as long as it lives, so each case makes its own and starts with empty counts. The tests set
 * stock, flags and state directly on the building, call draw, and look up the notes by model
 * index.
 */
#include <gtest/gtest.h>

#include <map>

#include "assets/model.h"
#include "buildings/building_draw.h"
#include "buildings/town/building_forestry.h"
#include "buildings/town/building_tree_harvest.h"
#include "tests/buildings/town/town_world.h"

namespace {

using ent::building;
using ent::resource;

// The layers each model was last drawn with, and how often it was drawn.
struct layerRecorder : buildingRenderer {
    // Keyed by model index. Reading a model that was never drawn yields 0, so the tests can ask
    // without checking for an entry.
    std::map<int, int> layers, draws;
    layerRecorder() { setBuildingRenderer(this); }
    // Leaves no renderer behind instead of restoring an earlier one, so two recorders must not be
    // alive at once.
    ~layerRecorder() override { setBuildingRenderer(nullptr); }
    void drawModel(int model, const mat4&, const chunk_array<float>&, int stages, float, float) override
    {
        layers[model] = stages;
        ++draws[model];
    }
};

int addForestryModel(headlessMapView& hw, const char* name)
{
    hw.world().m_assets.m_aModels.push(new model(0, 0, 0, str(""), str(name)));
    // The index of the model just added, which is the number drawModel receives; it holds as long
    // as no model before it is removed.
    return hw.world().m_assets.m_aModels.size() - 1;
}

TEST(ForestryDraw, TheLogStoreAndWoodStackShowWhatIsInStore)
{
    headlessMapView hw;
    const int logModel = addForestryModel(hw, "building_forestry_logs.tst");
    const int woodModel = addForestryModel(hw, "wood_stack.tst");
    auto* forestry = townTest::make<ent::building_forestry>(hw, "building_forestry");
    ASSERT_NE(forestry, nullptr);
    const struct {
        float logs, incomingLogs, wood;
        int logLayers, woodLayers; // 0: the stack is not drawn
    } cases[] = {
        {0, 0, 0, 1, 0}, {5, 4, 2600, 6, 3}, {30, 0, 400, 19, 0}, {0, 0, 600, 1, 1}, {0, 0, 50000, 1, 21},
    };
    // The log store shows one layer more than there are logs, up to 19: 5 logs give 6, and the 4
    // still on their way are not counted. The wood layers fit rounding to the nearest thousand:
    // 400 gives 0, 600 gives 1, 2600 gives 3, with 21 as the most.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.logs << " logs, " << c.wood << " wood");
        forestry->m_aResources.clear();
        // Naming the base class calls its version directly, past any override further down.
        if (c.logs > 0) forestry->ent::base::addResource(resource::LOGS, c.logs);
        if (c.incomingLogs > 0) forestry->ent::base::reserveIncoming(resource::LOGS, c.incomingLogs);
        if (c.wood > 0) forestry->ent::base::addResource(resource::WOOD, c.wood);
        layerRecorder r;
        forestry->m_eState = building::CONSTRUCTION;
        forestry->draw(mat4(), mat4());
        EXPECT_EQ(r.draws[logModel], 0) << "the stacks stand only by a working forestry";
        forestry->m_eState = building::ACTIVE;
        forestry->draw(mat4(), mat4());
        // Both draws go to the same recorder, so a count of 1 comes from the active state alone.
        EXPECT_EQ(r.draws[logModel], 1) << "the store is drawn by the forestry, not as a part";
        EXPECT_EQ(r.layers[logModel], c.logLayers);
        EXPECT_EQ(r.draws[woodModel], c.woodLayers > 0 ? 1 : 0);
        if (c.woodLayers > 0) {
            EXPECT_EQ(r.layers[woodModel], c.woodLayers);
        }
    }
}

TEST(ForestryDraw, AFellingSiteShowsItsLogOnlyOnceCutAndUntilLifted)
{
    headlessMapView hw;
    const int logModel = addForestryModel(hw, "harvest_log.tst");
    auto* site = townTest::make<ent::building_tree_harvest>(hw, "building_tree_harvest");
    ASSERT_NE(site, nullptr);
    site->m_eState = building::ACTIVE;
    const struct {
        bool cut;
        int32_t state;
        int draws;
    } cases[] = {{false, building::ACTIVE, 0}, {true, building::ACTIVE, 1}, {true, building::FADE_OUT, 0}};
    // The log needs both the flag and a state other than FADE_OUT: in the last case it is still
    // marked visible and yet not drawn.
    for (const auto& c : cases) {
        layerRecorder r;
        site->m_bLogVisible = c.cut;
        site->m_eState = c.state;
        site->draw(mat4(), mat4());
        EXPECT_EQ(r.draws[logModel], c.draws) << c.cut << " " << c.state;
    }
}

} // namespace
