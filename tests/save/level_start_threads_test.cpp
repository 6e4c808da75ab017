/*
 * Starts levels in a headless world with a fixed seed and a fixed processor count, then inspects
 * the world's public state. The cases cover a new game, a start that precedes loading a saved
 * game, two equal starts in a row, and starts that must be refused. levelWorld supplies the world
 * and a recording front end, whose call and message lists show what the player would have been
 * told. The broken levels are made from bare PNG headers written to a temporary folder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ent/nav_node.h"
#include "ent/nav_wall.h"
#include "save/level_settings.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/recording_seams.h"
#include "tests/support/temp_path.h"
#include "tests/support/test_paths.h"
#include "world/terrain/terrain_grid.h"

namespace {

namespace fs = std::filesystem;

// Counts by type name, so the tests need no header for each entity class. Entries must not be
// null, because each one is asked for its name.
int countOfType(const chunk_array<ent::base*>& list, const char* type)
{
    int n = 0;
    for (ent::base* e : list)
        if (e->getTypeName() == type) ++n;
    return n;
}

// An ownerless 40 x 40 square centred on the point.
bool hasEntrySquare(const uiMapView& w, const vec3& at)
{
    // Only the extents in x and z are compared, so the order of the corners and their height do
    // not matter. For level04's land entry at (-2300, 1, 4999) the square must reach from -2320 to
    // -2280 in x and from 4979 to 5019 in z.
    for (const occupiedSpace& s : w.m_aOccupiedSpace) {
        if (s.m_pOwner || s.m_aPolygon.size() != 4) continue;
        // The limits start inside out, so the first corner sets both the minimum and the maximum.
        float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
        for (const vec3& p : s.m_aPolygon) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minZ = std::min(minZ, p.z);
            maxZ = std::max(maxZ, p.z);
        }
        // Exact comparison works here because whole coordinates of this size, and the same plus or
        // minus 20, have exact float values.
        if (minX == at.x - 20.0f && maxX == at.x + 20.0f && minZ == at.z - 20.0f && maxZ == at.z + 20.0f) return true;
    }
    return false;
}

// A world over the generated game folder with its own threads.
class levelWorld {
public:
    // Only m_useFront needs an argument list: it puts m_front in place of the world's own front
    // end for as long as this object lives.
    levelWorld() : m_useFront(h.world().m_seams, m_front)
    {
        uiMapView& w = h.world();
        w.m_sMapFolder = testMapFolder();
        // Both answers are fixed so that a result depends neither on the machine's processors nor
        // on chance.
        w.m_fnProcessorCount = [] { return 3; };
        w.m_fnLevelSeed = [] { return 4242u; };
    }
    // The order of these members matters. m_useFront is built last, from the other two, and
    // destroyed first, while the world and the recorder still exist.
    headlessMapView h;
    recordingFrontEnd m_front;
    scopedSeam<frontEndSeam> m_useFront;
};

TEST(LevelStartThreads, ANewGameSetsTheClockPanelsCameraAndEconomyAndCreatesTheLevel)
{
    levelWorld lw;
    uiMapView& w = lw.h.world();
    // Leftovers of an earlier game. The clock and economy rows below expect 2000, year 0 and an
    // unpaused world, so they fail if the start skips any of these fields.
    w.m_flTreasury = 5.0f;
    w.m_iYear = 7;
    w.m_bPaused = true;
    ASSERT_TRUE(w.startLevel("level06", true, 1));

    const levelSettings& level = *w.m_pLevel;
    using check = std::function<bool()>;
    // The checks capture by reference and run in the loop at the end, so each one sees the
    // finished start. A failing row is reported by its name and the rest still run.
    const std::pair<const char*, check> rows[] = {
        {"level record",
         [&] { return level.m_sName == "level06" && level.m_iOption == 1 && w.m_sMapLevel == "level06"; }},
        {"clock", [&] { return w.m_dYearTime == 3350.0 && w.m_iYear == 0 && !w.m_bPaused && w.m_bLevelStarted; }},
        {"camp button shown",
         [&] {
             const auto& c = lw.m_front.m_aCalls;
             return std::find(c.begin(), c.end(), "showCampButton 1") != c.end();
         }},
        {"camera over the start",
         [&] {
             // 400 and 0 are the x and z of level06's start in the level table. The goals are
             // checked, which are the values the start sets for the camera to reach.
             return w.m_vCameraTargetGoal.x == 400.0f && w.m_vCameraTargetGoal.z == 0.0f && w.m_flPitchGoal == 0.6f &&
                    w.m_flZoomGoal == 100.0f;
         }},
        {"economy", [&] { return w.m_flTreasury == 2000.0f && w.m_flBasicWage == 2.5f && w.m_dLastWageTime == -1.0; }},
        {"terrain nodes and shore walls", [&] { return w.m_aNodes.size() > 1000 && w.m_aWalls.size() > 10; }},
        {"town island at the start", [&] { return w.m_iMainIsland != -1; }},
        {"land entry on the town island",
         [&] {
             // The pointer is tested first, as the rest of the chain reads through it. The
             // neighbour test makes sure the entry is joined to the graph.
             return w.m_pLandEntryNode && !w.m_pLandEntryNode->bWater &&
                    w.m_pLandEntryNode->iIsland == w.m_iMainIsland && !w.m_pLandEntryNode->aNeighbours.isEmpty();
         }},
        {"river entry in water",
         [&] { return w.m_pRiverEntryNode && w.m_pRiverEntryNode->bWater && w.m_pRiverEntryNode->iIsland != -1; }},
        {"entry squares",
         [&] { return hasEntrySquare(w, level.m_vLandEntry) && hasEntrySquare(w, level.m_vRiverEntry); }},
        {"level trees",
         [&] { return w.m_aTrees.size() > 1000 && w.m_iTreeCount == w.m_aTrees.size() && !w.m_pLevelTreePoints; }},
        {"birds", [&] { return countOfType(w.m_aNewEnts, "bird") == 25; }},
        {"outcrops and deposits",
         [&] {
             return countOfType(w.m_aNewEnts, "building_stones") >= 3 &&
                    countOfType(w.m_aNewEnts, "building_finite_deposit_stone") == 2 &&
                    countOfType(w.m_aNewEnts, "building_infinite_deposit_limestone") == 1;
         }},
        {"fishing spots with water nodes",
         [&] {
             // The size is checked before the loop, which would otherwise pass on an empty list.
             if (w.m_aFishingSpots.size() < 6) return false;
             for (const fishingSpot& s : w.m_aFishingSpots)
                 if (!s.m_pNode || !s.m_pNode->bWater || s.m_flStock != 1.0f || s.m_pNode->aNeighbours.isEmpty())
                     return false;
             return true;
         }},
        {"river flow", [&] { return w.m_aRiverFlows.size() >= 2 && w.m_aRiverFlows.size() % 2 == 0; }},
        {"threads running", [&] { return w.m_pNavThread != nullptr; }},
    };
    for (const auto& [what, holds] : rows) EXPECT_TRUE(holds()) << what;
}

TEST(LevelStartThreads, AStartForLoadingCreatesNothingOfTheLevelButKeepsItsRiverFlow)
{
    levelWorld lw;
    uiMapView& w = lw.h.world();
    // The false is what makes this a start for loading: the level is prepared, but its entities,
    // graph and trees are left out.
    ASSERT_TRUE(w.startLevel("level04", false, 0));
    EXPECT_TRUE(w.m_aNewEnts.isEmpty()) << "no birds, outcrops or deposits";
    EXPECT_TRUE(w.m_aNodes.isEmpty()) << "the graph comes with the saved game";
    EXPECT_FALSE(w.m_pLandEntryNode);
    EXPECT_TRUE(w.m_aTrees.isEmpty());
    EXPECT_EQ(w.m_iTreeCount, 0);
    EXPECT_TRUE(w.m_aFishingSpots.isEmpty());
    EXPECT_FALSE(w.m_aRiverFlows.isEmpty());
    // The count is exact, so together with the two checks below it shows that nothing else has
    // claimed ground.
    EXPECT_EQ(w.m_aOccupiedSpace.size(), 2) << "the entry squares are claimed either way";
    EXPECT_TRUE(hasEntrySquare(w, w.m_pLevel->m_vLandEntry));
    EXPECT_TRUE(hasEntrySquare(w, w.m_pLevel->m_vRiverEntry));
}

TEST(LevelStartThreads, TwoStartsOfALevelSeededAlikeGiveTheSameWorld)
{
    levelWorld lw;
    uiMapView& w = lw.h.world();
    struct snapshot {
        int nodes, walls, trees, ents, spots, island;
        std::vector<float> sample;
        // The defaulted comparison covers every count and then the samples one by one, with exact
        // float equality. Even a tiny drift between two starts is therefore a difference.
        bool operator==(const snapshot&) const = default;
    };
    const auto take = [&] {
        snapshot s{w.m_aNodes.size(),
                   w.m_aWalls.size(),
                   w.m_aTrees.size(),
                   w.m_aNewEnts.size(),
                   w.m_aFishingSpots.size(),
                   w.m_iMainIsland,
                   {}};
        // A stride keeps the snapshot small: 1000 nodes give 11 samples, at 0, 97 and so on up to
        // 970. Each sample adds the island number to x, so a change in either one normally shows.
        for (int i = 0; i < w.m_aNodes.size(); i += 97)
            s.sample.push_back(w.m_aNodes[i]->vPos.x + w.m_aNodes[i]->iIsland);
        for (int i = 0; i < w.m_aTrees.size(); i += 101)
            s.sample.push_back(w.m_aTrees[i]->m_vPos.z * w.m_aTrees[i]->m_iKind);
        // Entities are all sampled, in list order, so a changed order of creation also shows.
        for (ent::base* e : w.m_aNewEnts) s.sample.push_back(e->m_vPos.x);
        return s;
    };
    ASSERT_TRUE(w.startLevel("level04", true, 0));
    const snapshot first = take();
    // Play leaves money spent and ground dug and painted.
    w.m_flTreasury = 1.0f;
    // The reference is read again after the second start, so the test relies on m_pTerrain keeping
    // its storage from one start to the next.
    terrainVertex& dug = w.m_pTerrain[terrain::vertexIndex(512, 512)];
    dug.m_flPitHole = 1.0f;
    dug.m_aPaint[0] = dug.m_aPaint[2] = 0.5f;
    // The seed function returns 4242 again, so the second start has the same input as the first.
    ASSERT_TRUE(w.startLevel("level04", true, 0));
    EXPECT_TRUE(take() == first);
    // The treasury and the terrain are not part of the snapshot, so their reset is checked
    // separately.
    EXPECT_EQ(w.m_flTreasury, 2000.0f);
    EXPECT_EQ(dug.m_flPitHole, 0.0f);
    EXPECT_EQ(dug.m_aPaint[0] + dug.m_aPaint[1] + dug.m_aPaint[2], 0.0f);
}

// Writes the first 33 bytes of a PNG: the signature, then the header chunk with a square size, 8
// bits a channel and the given colour type. No pixels follow.
void writeHeader(const fs::path& path, std::uint32_t side, std::uint8_t colour)
{
    std::vector<std::uint8_t> bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // PNG stores numbers with the highest byte first, so 1024 becomes 0, 0, 4, 0 whatever the
    // machine's own order.
    for (std::uint32_t v : {side, side})
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(v >> shift));
    bytes.push_back(8);
    bytes.push_back(colour);
    // The seven zeros stand for the compression, filter and interlace bytes and the four bytes of
    // the checksum, which is not computed.
    bytes.resize(bytes.size() + 7);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A level that cannot start is refused before anything is cleared: the
// running game stays as it was and the player is told.
TEST(LevelStartThreads, ABrokenLevelIsRefusedWithAMessageAndTheRunningGameStays)
{
    levelWorld lw;
    uiMapView& w = lw.h.world();
    // A good level has to be running first, as its node and entity counts are what each refusal
    // must leave alone.
    ASSERT_TRUE(w.startLevel("level06", true, 1));
    const int nodes = w.m_aNodes.size();
    const int ents = w.m_aNewEnts.size();

    const fs::path folder = processTempPath("vadrel_broken_levels");
    fs::create_directories(folder / "maps");
    // The three other maps get the same header for each level, so only the height map's side or
    // colour type tells the levels apart.
    const auto writeLevel = [&](const char* name, std::uint32_t heightSide, std::uint8_t heightColour) {
        const std::string level = name;
        writeHeader(folder / "maps" / (level + "_heightmap.png"), heightSide, heightColour);
        writeHeader(folder / "maps" / (level + "_forestmap.png"), 1024, 2);
        writeHeader(folder / "maps" / (level + "_plantsmap.png"), 1024, 2);
        writeHeader(folder / "maps" / (level + "_heightmap_bg.png"), 128, 2);
    };
    // Each level has one flaw: "small" a side of 512, "alpha" colour type 6, which has an alpha
    // channel, and "nobackground" loses its background map just below.
    writeLevel("small", 512, 2);
    writeLevel("alpha", 1024, 6);
    writeLevel("nobackground", 1024, 2);
    fs::remove(folder / "maps" / "nobackground_heightmap_bg.png");
    std::ofstream(folder / "maps" / "text_heightmap.png") << "not an image at all, just some words";
    // The slash is added because the path of the folder does not end in one.
    w.m_sMapFolder = (folder.string() + "/").c_str();

    // Besides the prepared levels, the list has a name without files, a name with a path in it and
    // the empty name.
    for (const char* name : {"small", "alpha", "nobackground", "text", "nosuchlevel", "../maps/small", ""}) {
        // Emptied for each name, so that the size of 1 below means one message per refusal, not a
        // running total.
        lw.m_front.m_aMessages.clear();
        EXPECT_FALSE(w.startLevel(name, true, 1)) << name;
        EXPECT_EQ(lw.m_front.m_aMessages.size(), 1u) << name;
        EXPECT_FALSE(w.m_sUnusableMaps.empty()) << name << ": the front end has no reason to tell";
        EXPECT_EQ(w.m_aNodes.size(), nodes) << name;
        EXPECT_EQ(w.m_aNewEnts.size(), ents) << name;
        EXPECT_EQ(w.m_pLevel->m_sName, "level06") << name;
    }
    fs::remove_all(folder);
}

} // namespace
