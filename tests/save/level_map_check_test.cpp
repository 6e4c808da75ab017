#include <gtest/gtest.h>

#include <string>

#include "ent/nav_node.h"
#include "save/level_settings.h"
#include "tests/support/headless_world.h"

namespace {

float flatDistance(const vec3& a, const vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Each offered map checked the way the game reads it: heights, trees and
// plants by the game's map reading, islands, shore walls and water nodes by
// its graph maker, and the level file by its loader.
TEST(LevelMapCheck, EveryOfferedMapHoldsWhatTheGameNeedsOfIt) {
    for (const char* level : gaOfferedLevels) {
        SCOPED_TRACE(level);
        headlessWorld h;
        uiMapView& w = h.world();
        w.m_sMapFolder = VADREL_GAME_DIR "/";
        w.m_fnProcessorCount = [] { return 2; };
        w.m_fnLevelSeed = [] { return 11u; };
        ASSERT_TRUE(w.startLevel(level, true, 0));
        const levelSettings& s = *w.m_pLevel;
        const int town = w.m_iMainIsland;

        // M1, M2: start and land entry on one dry island, the river entry in water.
        ASSERT_NE(town, -1);
        EXPECT_GT(w.getTerrainHeight(s.m_vStart, false), 0.0f);
        ASSERT_TRUE(w.m_pLandEntryNode && w.m_pRiverEntryNode);
        EXPECT_FALSE(w.m_pLandEntryNode->bWater);
        EXPECT_EQ(w.getLandIslandAt(s.m_vLandEntry, true), town);
        EXPECT_TRUE(w.m_pRiverEntryNode->bWater);
        // M11: wells on the plateau find water good to drink.
        EXPECT_GE(w.getTerrainHeight(s.m_vStart, false), 20.0f);

        // M5: bends in the banks give boats water nodes, shore walls line them.
        int waterNodes = 0, shoreWalls = 0;
        for (NavNode* n : w.m_aNodes) waterNodes += n->bWater && n->bTerrain;
        for (NavWall* wall : w.m_aWalls) shoreWalls += wall->bShore;
        EXPECT_GE(waterNodes, 4);
        EXPECT_GE(shoreWalls, 4);

        // M7, M8, M14: the river entry, the flow and the fishing spots share one water body.
        const int river = w.getWaterIslandAt(s.m_vRiverEntry, true);
        ASSERT_NE(river, -1);
        EXPECT_EQ(w.m_pRiverEntryNode->iIsland, river);
        ASSERT_FALSE(w.m_aRiverFlows.isEmpty());
        for (int i = 0; i < w.m_aRiverFlows.size(); i += 2)
            EXPECT_EQ(w.getWaterIslandAt(w.m_aRiverFlows[i], true), river) << "flow vector " << i / 2;
        ASSERT_GE(w.m_aFishingSpots.size(), 6);
        for (const fishingSpot& spot : w.m_aFishingSpots)
            EXPECT_EQ(w.getWaterIslandAt(spot.m_vPos, true), river);

        // M9: reeds where the town's bank meets the water.
        int reeds = 0;
        for (int i = 0; i < w.m_iPlantPointCount && reeds == 0; ++i) {
            const vec3& p = w.m_aPlantPoints[i].m_vPosition;
            if (p.y > 0.0f && p.y < 5.0f && flatDistance(p, s.m_vStart) < 2500.0f && w.getLandIslandAt(p, true) == town)
                ++reeds;
        }
        EXPECT_GT(reeds, 0);

        // M10, M12: no tree near the start, forest on the town's land around it.
        int nearTrees = 0, ringTrees = 0;
        for (const TreeInstance* t : w.m_aTrees) {
            const float d = flatDistance(t->m_vPos, s.m_vStart);
            nearTrees += d < 500.0f;
            ringTrees += d >= 500.0f && d <= 1500.0f;
        }
        EXPECT_EQ(nearTrees, 0);
        EXPECT_GT(ringTrees, 50);

        // M13: outcrops and deposits stand on the town's land.
        int objects = 0;
        for (ent::base* e : w.m_aNewEnts) {
            if (e->getTypeName() == "bird") continue;
            ++objects;
            EXPECT_EQ(w.getLandIslandAt(e->m_vPos, true), town) << e->getTypeName().c_str();
        }
        EXPECT_GE(objects, 8);
    }
}

} // namespace
