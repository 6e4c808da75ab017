/*
 * Checks how a world takes in a level file: objects, fishing spots with their water nodes, and
 * river flow. Each test builds a world over a temporary map folder, writes an encoded level there,
 * loads it and compares the world's lists and the captured log with what the file held. Nodes and
 * walls must be in the world before the load, because the spots are linked to them while the file
 * is read. Saved-game loads and missing or shortened files go through the same path.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "core/log.h"
#include "ent/nav_node.h"
#include "ent/nav_wall.h"
#include "save/level_settings.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/recording_seams.h"
#include "tests/support/temp_path.h"
#include "world/hover_type.h"
#include "world/level_file.h"

namespace {

namespace fs = std::filesystem;

// A world whose level file the test writes into a folder of its own.
class loaderWorld {
public:
    loaderWorld() : m_useKinds(h.world().m_seams, m_kinds)
    {
        m_folder = processTempPath("vadrel_level_loader");
        fs::create_directories(m_folder / "maps");
        // The folder handed to the world ends in a slash, and the level name set next must match
        // the file name that write() uses.
        h.world().m_sMapFolder = (m_folder.string() + "/").c_str();
        h.world().m_pLevel->setLevel("testlevel", 0);
        h.buildGround();
    }
    ~loaderWorld() { fs::remove_all(m_folder); }

    void write(const std::vector<std::uint8_t>& bytes)
    {
        std::ofstream(m_folder / "maps" / "testlevel.level_save", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // The assertion leaves only this function: if encoding fails, no file is written and the
    // calling test carries on with the failure recorded.
    void write(const levelFile& level)
    {
        std::vector<std::uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(encodeLevelFile(level, bytes, error)) << error;
        write(bytes);
    }
    // Loads and answers the log of it.
    std::string load(bool skipObjects)
    {
        // The loader's warnings are read from standard output, so verbose logging is on just for
        // the load. The capture is closed before returning, which lets one test load several
        // times.
        gbVerbose = true;
        testing::internal::CaptureStdout();
        h.world().loadLevel(skipObjects);
        const std::string log = testing::internal::GetCapturedStdout();
        gbVerbose = false;
        return log;
    }

    // Declaration order matters: the seam is installed into the world of h and refers to m_kinds,
    // so it must be built after both and is destroyed before them.
    headlessMapView h;
    recordingKinds m_kinds;
    scopedSeam<kindSeam> m_useKinds;
    fs::path m_folder;
};

levelFile riverLevel()
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    levelFile level;
    // The first four objects stand at x = 100, 300, 500 and 700, which the tests compute as 100 +
    // 200 * i. The variants 7 and -2 lie outside the models that exist, and the last two
    // positions, one not a number and one too far out, must be dropped.
    level.aObjects = {{"building_stones", {100, 20, 2000}, 45.0f, 0},
                      {"building_finite_deposit_stone", {300, 20, 2000}, 90.0f, 7},
                      {"building_finite_deposit_limestone", {500, 20, 2000}, 10.0f, -2},
                      {"building_infinite_deposit_stone", {700, 20, 2000}, 0.0f, 0},
                      {"building_stones", {nan, 0, 0}, 0.0f, 0},
                      {"building_stones", {20000, 0, 0}, 0.0f, 0}};
    level.aFishingSpots = {{-1000, 0, 0}, {1000, 0, 0}};
    level.aRiverFlowVectors = {{{-1500, 0, 0}, {-1150, 0, 0}}, {{-1150, 0, 0}, {-800, 0, 0}}};
    return level;
}

TEST(LevelLoader, ANewGameCreatesTheObjectsAtTheirPlacesAndTheSpotsWithWaterNodes)
{
    loaderWorld lw;
    uiMapView& w = lw.h.world();
    NavNode* near = lw.h.addNode(vec3(-1100, -10, 50));
    near->bWater = true;
    near->iIsland = 4;
    lw.write(riverLevel());
    const std::string log = lw.load(false);

    ASSERT_EQ(w.m_aNewEnts.size(), 4) << "the two objects outside the world are left out";
    const char* types[] = {"building_stones", "building_finite_deposit_stone", "building_finite_deposit_limestone",
                           "building_infinite_deposit_stone"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(w.m_aNewEnts[i]->getTypeName(), types[i]);
        EXPECT_FLOAT_EQ(w.m_aNewEnts[i]->m_vPos.x, 100.0f + 200.0f * i);
    }
    // Stone deposits have models 0..3, limestone only 0; the endless
    // deposits take their one model the same way.
    ASSERT_EQ(lw.m_kinds.m_aVariants.size(), 3u);
    EXPECT_EQ(lw.m_kinds.m_aVariants[0].m_iKind, hoverType::STONE_DEPOSIT);
    EXPECT_EQ(lw.m_kinds.m_aVariants[0].m_iVariant, 3);
    EXPECT_EQ(lw.m_kinds.m_aVariants[1].m_iKind, hoverType::LIMESTONE_DEPOSIT);
    EXPECT_EQ(lw.m_kinds.m_aVariants[1].m_iVariant, 0);
    EXPECT_EQ(lw.m_kinds.m_aVariants[2].m_iKind, hoverType::STONE_DEPOSIT);
    EXPECT_EQ(lw.m_kinds.m_aVariants[2].m_iVariant, 0);
    EXPECT_NE(log.find("WARNING: level file"), std::string::npos) << log;

    ASSERT_EQ(w.m_aFishingSpots.size(), 2);
    for (const fishingSpot& s : w.m_aFishingSpots) {
        EXPECT_EQ(s.m_flStock, 1.0f);
        ASSERT_NE(s.m_pNode, nullptr);
        EXPECT_TRUE(s.m_pNode->bWater);
        EXPECT_NE(w.m_aNodes.indexOf(s.m_pNode), -1);
    }
    const NavNode* first = w.m_aFishingSpots[0].m_pNode;
    EXPECT_NE(first->aNeighbours.indexOf(near), -1) << "linked both ways with the water node nearby";
    EXPECT_NE(near->aNeighbours.indexOf(const_cast<NavNode*>(first)), -1);
    EXPECT_EQ(first->iIsland, 4) << "the spot takes the island of the nodes it links to";
    // Each flow vector is kept as two points, start then end, so two vectors give four entries.
    EXPECT_EQ(w.m_aRiverFlows.size(), 4);
}

// The spots find the nodes in reach through the ground cells; what they link
// to, and in which order, is what a walk over every node would give.
TEST(LevelLoader, SpotsLinkToEveryNodeInReachThatNoWallCutsOffInListOrder)
{
    loaderWorld lw;
    uiMapView& w = lw.h.world();
    // A scatter over the whole world and past its edge, some at heights that
    // put them out of reach though they are near on the ground.
    for (int i = 0; i < 400; ++i) {
        // The multipliers share no factor with 24000, so the 400 places do not repeat in x or z.
        // For i = 1 the node lands at x = -4081, z = -3271.
        const float x = static_cast<float>((i * 7919) % 24000 - 12000);
        const float z = static_cast<float>((i * 104729) % 24000 - 12000);
        NavNode* n = lw.h.addNode(vec3(x, i % 9 == 0 ? 2500.0f : 0.0f, z), i % 3);
        n->bWater = i % 2 == 0;
        n->bDeleted = i % 37 == 0;
    }
    // Just inside and just outside the reach of the first spot, and a wall
    // between it and a node it would otherwise reach.
    NavNode* inside = lw.h.addNode(vec3(-1000 + 2999, 0, 0));
    NavNode* outside = lw.h.addNode(vec3(-1000 - 3001, 0, 0));
    NavNode* walledOff = lw.h.addNode(vec3(-1000, 0, 1500));
    lw.h.addWall(vec3(-1500, 0, 700), vec3(-500, 0, 700));
    levelFile level;
    // The last two spots sit far out towards opposite corners, where their reach extends past the
    // edge of the scatter.
    level.aFishingSpots = {{-1000, 0, 0}, {1000, 0, 0}, {9800, 0, -9800}, {-9999, 0, 9999}};
    lw.write(level);
    lw.load(false);

    ASSERT_EQ(w.m_aFishingSpots.size(), 4);
    const NavNode* first = w.m_aFishingSpots[0].m_pNode;
    EXPECT_NE(first->aNeighbours.indexOf(inside), -1);
    EXPECT_EQ(first->aNeighbours.indexOf(outside), -1);
    EXPECT_EQ(first->aNeighbours.indexOf(walledOff), -1);
    for (const fishingSpot& spot : w.m_aFishingSpots) {
        SCOPED_TRACE(::testing::Message() << "spot at " << spot.m_vPos.x << ", " << spot.m_vPos.z);
        // A separate node at the spot's place and chunk answers the link question, because the
        // spot's own node already carries the links under test.
        NavNode probe(spot.m_vPos);
        probe.iChunk = spot.m_pNode->iChunk;
        std::vector<NavNode*> expected;
        // Nodes made for the other spots are candidates too: the first two spots are just 2000
        // apart.
        for (NavNode* other : w.m_aNodes) {
            if (other == spot.m_pNode || other->bDeleted) continue;
            if ((other->vPos - spot.m_vPos).length() < 3000.0f && probe.canLinkTo(other, false))
                expected.push_back(other);
        }
        // Comparing whole vectors checks the order as well as the members.
        const std::vector<NavNode*> linked(spot.m_pNode->aNeighbours.begin(), spot.m_pNode->aNeighbours.end());
        EXPECT_EQ(linked, expected);
    }
}

TEST(LevelLoader, UnderASavedGameOnlyTheRiverFlowIsRead)
{
    loaderWorld lw;
    uiMapView& w = lw.h.world();
    lw.write(riverLevel());
    // Counted before the load, since creating a spot would add a node.
    const int nodes = w.m_aNodes.size();
    lw.load(true);
    EXPECT_TRUE(w.m_aNewEnts.isEmpty());
    EXPECT_TRUE(w.m_aFishingSpots.isEmpty());
    EXPECT_EQ(w.m_aNodes.size(), nodes);
    EXPECT_EQ(w.m_aRiverFlows.size(), 4);
}

TEST(LevelLoader, AMissingOrDamagedFileIsReportedAndWhatCameBeforeTheDamageStands)
{
    loaderWorld lw;
    uiMapView& w = lw.h.world();
    // No file has been written yet, so this load meets a missing one and must leave the world
    // without objects.
    std::string log = lw.load(false);
    EXPECT_NE(log.find("WARNING: level file"), std::string::npos) << log;
    EXPECT_TRUE(w.m_aNewEnts.isEmpty());

    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(encodeLevelFile(riverLevel(), bytes, error));
    bytes.resize(bytes.size() - 30); // into the flow vectors
    lw.write(bytes);
    log = lw.load(false);
    // The flow is the last part read, so the objects and spots before the cut stay, while the flow
    // list remains empty rather than partly filled.
    EXPECT_NE(log.find("at byte"), std::string::npos) << log;
    EXPECT_EQ(w.m_aNewEnts.size(), 4);
    EXPECT_EQ(w.m_aFishingSpots.size(), 2);
    EXPECT_TRUE(w.m_aRiverFlows.isEmpty());
}

} // namespace
