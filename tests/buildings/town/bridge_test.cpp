/*
 * Checks bridges from ghost to saved record: how many parts a distance gives, which crossings
 * placement refuses, where supports are drawn, what finishing does to trees and which records
 * loading rejects. ghost() puts a bridge into the test world and updates it once, and the tests
 * then read it or make further calls on it. The ground always comes from riverAndHill, so the x
 * values in the tables choose dry land, river or hill.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "buildings/building_draw.h"
#include "buildings/building_placement.h"
#include "buildings/town/building_bridge.h"
#include "ent/building_part.h"
#include "tests/support/captured_log.h"
#include "tests/support/town_record_fixture.h"
#include "world/tree_instance.h"

namespace {

using ent::building;
using ent::building_bridge;

// Ground at 20 except a river 60 wide around x = 200 (at -20) and a hill
// east of x = 600 (at 120).
float riverAndHill(float x, float)
{
    // The strict comparison reaches 60 to either side, so x = 140 and x = 260 are still dry at 20.
    if (std::fabs(x - 200.0f) < 60.0f) return -20.0f;
    return x > 600.0f ? 120.0f : 20.0f;
}

// Both ends are set before the single update(), so callers can read segments and parts at once.
// Tests that need a site under construction set m_eState themselves.
building_bridge* ghost(townWorld& hw, const vec3& from, const vec3& to)
{
    auto* b = new building_bridge();
    b->init();
    b->setTypeName();
    hw.world().m_aNewEnts.push(b);
    hw.world().mergeNewEntities();
    b->setPosition(from);
    b->setEnd(to);
    b->update();
    return b;
}

// Records the models drawn, as the renderer would be asked for them.
struct recordingRenderer : buildingRenderer {
    std::vector<int> models;
    std::vector<vec3> places;
    void drawModel(int model, const mat4& world, const chunk_array<float>&, int, float, float) override
    {
        models.push_back(model);
        places.push_back(world.transformPoint(vec3()));
    }
};

} // namespace

TEST(Bridge, PartsFollowTheDistanceBetweenTheEnds)
{
    townWorld hw;
    hw.buildGround(riverAndHill);
    // Only whole lengths of 40 count: 125 gives three, and the closing part lies at 120, five
    // short of the requested end.
    const struct {
        float distance;
        int segments;
    } rows[] = {{0.0f, 0}, {39.9f, 0}, {40.0f, 1}, {125.0f, 3}, {200.0f, 5}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.distance);
        building_bridge* b = ghost(hw, vec3(100, 0, 500), vec3(100 + row.distance, 0, 500));
        EXPECT_EQ(b->m_iSegments, row.segments);
        ASSERT_EQ(b->m_aParts.size(), row.segments + 2);
        EXPECT_EQ(b->m_aParts.last()->m_flAngle, 180.0f);
        for (int i = 1; i <= row.segments; ++i) EXPECT_FLOAT_EQ(b->m_aParts[i]->m_vPos.x, 40.0f * float(i - 1));
        EXPECT_FLOAT_EQ(b->m_aParts.last()->m_vPos.x, 40.0f * float(row.segments));
        // The deck stands at the ground of the near end.
        for (const buildingPart* part : b->m_aParts) {
            ASSERT_EQ(part->m_aInstances.size(), 1);
            // The row of 125 ends at x = 225, in the river at -20, yet still expects the near
            // end's 20.
            EXPECT_FLOAT_EQ(part->m_aInstances[0], 20.0f);
        }
    }
    // Turned towards the far end: its last part lies there.
    building_bridge* north = ghost(hw, vec3(100, 0, 500), vec3(100, 0, 660));
    EXPECT_EQ(north->m_iSegments, 4);
    const vec3 lastPart = north->m_aParts.last()->m_matWorld.transformPoint(vec3());
    EXPECT_NEAR(lastPart.x, 100.0f, 0.01f);
    EXPECT_NEAR(lastPart.z, 660.0f, 0.01f);
}

TEST(Bridge, PlacementRefusesLowWetAndUnevenCrossings)
{
    townWorld hw;
    hw.buildGround(riverAndHill);
    // Heights decide each row: 100 and 300 are dry at 20, 200 is in the river at -20, and 450 to
    // 700 climbs from 20 to 120.
    const struct {
        const char* name;
        vec3 from, to;
        int flag; // -1: accepted
    } rows[] = {
        {"over the river", vec3(100, 0, 500), vec3(300, 0, 500), -1},
        {"the far end in the water", vec3(100, 0, 500), vec3(200, 0, 500), placementFlags::ON_WATER},
        {"the near end in the water", vec3(200, 0, 500), vec3(400, 0, 500), placementFlags::TOO_LOW},
        {"up the hill", vec3(450, 0, 500), vec3(700, 0, 500), placementFlags::UNEVEN},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        building_bridge* b = ghost(hw, row.from, row.to);
        placementFlags flags;
        flags[placementFlags::ACCESS_WAIVED] = true;
        EXPECT_EQ(b->checkPlacement(flags), row.flag < 0);
        if (row.flag >= 0) {
            EXPECT_TRUE(flags[row.flag]);
        }
    }
    building_bridge* b = ghost(hw, vec3(100, 0, 500), vec3(300, 0, 500));
    // The same crossing is accepted in the first row above, so what differs here is the tree
    // settings, made after ghost() has run its update.
    hw.world().m_iGhostTreeCount = 3;
    hw.world().m_bTreesToRemoveReachable = false;
    placementFlags flags;
    flags[placementFlags::ACCESS_WAIVED] = true;
    EXPECT_FALSE(b->checkPlacement(flags));
    EXPECT_TRUE(flags[placementFlags::TREES_UNREACHABLE]);
}

TEST(Bridge, SupportsStandOnlyUnderLongBridges)
{
    townWorld hw;
    hw.buildGround(riverAndHill);
    auto* support = new model(0, 0, 0, str(""), str("bridge_support.tst"));
    hw.world().m_assets.m_aModels.push(support);
    const int supportModel = hw.world().m_assets.m_aModels.size() - 1;
    recordingRenderer recorder;
    setBuildingRenderer(&recorder);
    hw.world().m_bDrawBuildings = false;
    const mat4 none;
    // Supports need at least four segments: 159 has three and gets none, 160 has four and gets
    // two, 280 has seven and gets three.
    const struct {
        float distance;
        int supports;
    } rows[] = {{120.0f, 0}, {159.0f, 0}, {160.0f, 2}, {280.0f, 3}};
    for (const auto& row : rows) {
        building_bridge* b = ghost(hw, vec3(100, 0, 500), vec3(100 + row.distance, 0, 500));
        recorder.models.clear();
        recorder.places.clear();
        b->draw(none, none);
        int drawn = 0;
        for (size_t i = 0; i < recorder.models.size(); ++i)
            if (recorder.models[i] == supportModel) {
                // Supports stand after the odd segments: at 140 and 220 for a bridge of 160, and
                // at 300 too for one of 280.
                EXPECT_NEAR(recorder.places[i].x, 100.0f + 40.0f * float(2 * drawn + 1), 0.01f);
                ++drawn;
            }
        EXPECT_EQ(drawn, row.supports) << row.distance;
    }
    // The recorder lives on this stack frame, so the renderer pointer must be cleared before the
    // test ends. The checks above are all EXPECTs, which do not return early and skip this line.
    setBuildingRenderer(nullptr);
}

TEST(Bridge, FinishingJoinsTheFarIslandsTreesOnlyWhenThereIsOne)
{
    for (int farIsland : {-1, 7}) {
        SCOPED_TRACE(farIsland);
        townWorld hw;
        hw.buildGround(riverAndHill);
        hw.world().m_iMainIsland = 1;
        for (int island : {7, 1, 7, -1}) {
            auto* tree = new TreeInstance();
            tree->m_iIsland = island;
            hw.world().m_aTrees.push(tree);
        }
        building_bridge* b = ghost(hw, vec3(100, 0, 500), vec3(300, 0, 500));
        b->m_eState = building::CONSTRUCTION;
        b->m_iFarIsland = farIsland;
        b->createNodes();
        b->onConstructionFinished();
        int onFar = 0;
        for (const TreeInstance* t : hw.world().m_aTrees) onFar += t->m_iIsland == 7;
        // Both trees of island 7 leave it when 7 is the far island; with -1 there is nothing to
        // join and both stay.
        EXPECT_EQ(onFar, farIsland == 7 ? 0 : 2);
        ASSERT_NE(b->m_pDeckEndNode, nullptr);
        EXPECT_EQ(b->m_pSecondEntrance->iIsland, farIsland == 7 ? 1 : -1);
    }
}

TEST(Bridge, RecordsRoundTripAndABadSegmentCountFailsTheLoad)
{
    townRecordRoom room;
    room.hw.buildGround(riverAndHill);
    building_bridge* b = ghost(room.hw, vec3(100, 0, 500), vec3(300, 0, 500));
    b->m_eState = building::CONSTRUCTION;
    b->m_iFarIsland = 4;
    b->m_pDeckStartNode = room.hw.addNode(vec3(90, 0, 500));
    const std::vector<char> bytes = room.save(*b);
    auto* b2 = room.load<building_bridge>(bytes);
    EXPECT_EQ(b2->m_iSegments, 5);
    EXPECT_EQ(b2->m_vEnd, b->m_vEnd);
    EXPECT_EQ(b2->m_pDeckStartNode, b->m_pDeckStartNode);
    EXPECT_EQ(b2->m_pDeckEndNode, nullptr);
    EXPECT_EQ(b2->m_iFarIsland, 4);
    EXPECT_EQ(b2->m_aParts.size(), 7);
    // Comparing whole records also covers saved fields that have no check of their own.
    EXPECT_EQ(room.save(*b2), bytes);

    for (int bad : {-1, 100000}) {
        b->m_iSegments = bad;
        const std::vector<char> broken = room.save(*b);
        std::string log;
        EXPECT_ANY_THROW(log = capturedLogOf([&] { room.load<building_bridge>(broken); }));
    }
    // A valid count has to be restored first, or every shortened record would fail for the count
    // and not for its missing bytes.
    b->m_iSegments = 5;
    const std::vector<char> whole = room.save(*b);
    for (size_t cut = whole.size() - 40; cut < whole.size(); ++cut)
        EXPECT_ANY_THROW(room.load<building_bridge>(std::vector<char>(whole.begin(), whole.begin() + long(cut))));
}
