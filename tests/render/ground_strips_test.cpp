#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "ent/nav_node.h"
#include "render/ground_strips.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/recording_seams.h"
#include "world/gpu_seam.h"
#include "world/world_seams.h"

namespace {

// A building that claims the outlines the test gives it.
class outlined : public ent::building {
public:
    const char* className() const override { return "test_outlined"; }
    outlineList getGroundOutlines() override { return m_aGround; }
    outlineList getPathOutlines() override { return m_aPaths; }
    bool isWaterside() override { return m_bWaterside; }
    bool isFence() const override { return m_bFence; }

    outlineList m_aGround;
    outlineList m_aPaths;
    bool m_bWaterside = false;
    bool m_bFence = false;
};

chunk_array<vec3> square(float x0, float z0, float x1, float z1)
{
    chunk_array<vec3> s;
    for (const vec3& p : {vec3(x0, 0, z0), vec3(x1, 0, z0), vec3(x1, 0, z1), vec3(x0, 0, z1)}) s.push(p);
    return s;
}

outlineList outlines(std::initializer_list<chunk_array<vec3>> list)
{
    outlineList out;
    for (const chunk_array<vec3>& o : list) out.push(o);
    return out;
}

// A ring of n points around (x, z), for outlines long enough to fill a buffer.
chunk_array<vec3> ring(int n, float x, float z)
{
    chunk_array<vec3> r;
    for (int i = 0; i < n; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
        r.push(vec3(x + 40.0f * std::cos(a), 0, z + 40.0f * std::sin(a)));
    }
    return r;
}

class GroundStrips : public ::testing::Test {
protected:
    GroundStrips()
    {
        map().m_iGroundStripVBO = kBuildings;
        map().m_iGhostStripVBO = kGhost;
    }

    uiMapView& map() { return hw.world(); }

    outlined* building(outlineList ground, outlineList paths = {})
    {
        auto* b = hw.spawn(new outlined());
        b->m_aGround = ground;
        b->m_aPaths = paths;
        return b;
    }
    outlined* registered(outlineList ground, outlineList paths = {})
    {
        outlined* b = building(ground, paths);
        addGroundStrips(*b);
        return b;
    }
    const occupiedSpace& recordOf(const ent::base* owner, bool path)
    {
        for (const occupiedSpace& r : map().m_aOccupiedSpace)
            if (r.m_pOwner == owner && r.m_bPath == path) return r;
        static occupiedSpace none;
        ADD_FAILURE() << "no record";
        return none;
    }
    // Every write went into a buffer and stayed inside it.
    void expectWritesInside()
    {
        for (const recordingGpuSeam::call& c : m_seam.m_aCalls) {
            const size_t capacity = (c.m_iTarget == kBuildings ? kGroundStripCapacity : kGhostStripCapacity) * 12;
            EXPECT_LE(c.m_iOffset + c.m_aBytes.size(), capacity) << "buffer " << c.m_iTarget;
        }
    }

    static constexpr uint32_t kBuildings = 11;
    static constexpr uint32_t kGhost = 12;
    headlessMapView hw;
    recordingGpuSeam m_seam;
    scopedSeam<gpuSeam> m_installed{hw.world().m_seams, m_seam};
};

// The outlines go up once per building, each run where its list says, and a
// second call for the same building writes and appends nothing.
TEST_F(GroundStrips, AddingTwiceRegistersTheOutlinesOnce)
{
    outlined* b = building(outlines({square(0, 0, 10, 10), square(20, 0, 30, 10)}), outlines({square(0, 10, 30, 12)}));
    addGroundStrips(*b);
    addGroundStrips(*b);

    ASSERT_EQ(map().m_aOccupiedSpace.size(), 3);
    EXPECT_EQ(map().m_aGroundStripFirst.size(), 2);
    EXPECT_EQ(map().m_aPathStripFirst.size(), 1);
    EXPECT_EQ(map().m_iGroundStripVertices, 12);
    ASSERT_EQ(m_seam.m_aCalls.size(), 3u);
    for (const occupiedSpace& r : map().m_aOccupiedSpace) {
        const int first =
            r.m_bPath ? map().m_aPathStripFirst[r.m_iStripIndex] : map().m_aGroundStripFirst[r.m_iStripIndex];
        const int count =
            r.m_bPath ? map().m_aPathStripCount[r.m_iStripIndex] : map().m_aGroundStripCount[r.m_iStripIndex];
        EXPECT_EQ(count, 4);
        bool found = false;
        for (const recordingGpuSeam::call& c : m_seam.m_aCalls)
            found = found || (c.m_iTarget == kBuildings && c.m_iOffset == static_cast<size_t>(first) * 12 &&
                              c.m_aBytes.size() == 48 && std::memcmp(c.m_aBytes.data(), r.m_aPolygon.data(), 48) == 0);
        EXPECT_TRUE(found) << "run at " << first;
    }
}

// Removing a ground record closes the gap in the ground lists only: the
// ground records after it move down, path records keep their places, and a
// freed building's records all go.
TEST_F(GroundStrips, RemovingARecordShiftsOnlyTheLaterRecordsOfItsKind)
{
    std::vector<outlined*> bs;
    for (int i = 0; i < 6; ++i)
        bs.push_back(registered(outlines({square(100.0f * i, 0, 100.0f * i + 10, 10)}),
                                outlines({square(100.0f * i, 10, 100.0f * i + 10, 12)})));
    const int fifthFirst = map().m_aGroundStripFirst[4];
    for (int i = 0; i < map().m_aOccupiedSpace.size(); ++i)
        if (map().m_aOccupiedSpace[i].m_pOwner == bs[3] && !map().m_aOccupiedSpace[i].m_bPath) {
            ASSERT_EQ(map().m_aOccupiedSpace[i].m_iStripIndex, 3);
            map().removeOccupiedSpace(i);
            break;
        }
    EXPECT_EQ(recordOf(bs[2], false).m_iStripIndex, 2);
    EXPECT_EQ(recordOf(bs[4], false).m_iStripIndex, 3);
    EXPECT_EQ(recordOf(bs[5], false).m_iStripIndex, 4);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(recordOf(bs[i], true).m_iStripIndex, i) << "path record " << i;
    EXPECT_EQ(map().m_aGroundStripFirst.size(), 5);
    EXPECT_EQ(map().m_aGroundStripFirst[3], fifthFirst);
    EXPECT_EQ(map().m_aPathStripFirst.size(), 6);

    bs[1]->m_bTrash = true;
    map().removeTrash();
    EXPECT_EQ(map().m_aOccupiedSpace.size(), 9);
    EXPECT_EQ(recordOf(bs[4], false).m_iStripIndex, 2);
    EXPECT_EQ(recordOf(bs[5], true).m_iStripIndex, 4);
    EXPECT_EQ(map().m_aPathStripCount.size(), 5);
}

// Ground and path outlines of standing buildings against the ghost's.
TEST_F(GroundStrips, TheGhostIsBlockedByWhatItMayNotCross)
{
    registered(outlines({square(0, 0, 100, 100)}), outlines({square(100, 40, 300, 60)}));
    outlined* fence = hw.spawn(new outlined());
    fence->m_bFence = true;
    fence->m_vPos = vec3(1000, 0, 0);
    recordingKinds kinds;
    kinds.m_aEnds[fence] = fence->m_vPos + vec3(0, 0, 200);
    scopedSeam<kindSeam> useKinds(map().m_seams, kinds);
    outlined* ghost = building({});
    const chunk_array<vec3> none;
    const struct {
        const char* what;
        chunk_array<vec3> ground, path;
        bool blocked;
    } cases[] = {
        {"a path over another path", none, square(150, 0, 170, 100), false},
        {"ground over a path", square(150, 0, 170, 100), none, true},
        {"a path over ground", none, square(50, 50, 150, 70), true},
        {"a square sharing an edge", square(-100, 0, 0, 100), none, false},
        {"a square sharing a corner", square(-100, -100, 0, 0), none, false},
        {"inside the square near its side", square(4900, 0, 4999, 100), none, false},
        {"crossing a side", square(4950, 0, 5050, 100), none, true},
        {"wholly beyond a side", square(6000, 0, 6100, 100), none, true},
        {"across a fence", square(950, 50, 1050, 70), none, true},
        {"beside a fence", square(1010, 50, 1050, 70), none, false},
        // A field with its last corner still on the third one.
        {"an outline with a repeated corner",
         [] {
             chunk_array<vec3> c = square(50, 50, 150, 150);
             c.last() = c[2];
             return c;
         }(),
         none, true},
    };
    for (const auto& c : cases) {
        setGhostSpace(map(), ghost, c.ground.isEmpty() ? outlineList() : outlines({c.ground}),
                      c.path.isEmpty() ? outlineList() : outlines({c.path}));
        EXPECT_EQ(map().isGhostBlocked(), c.blocked) << c.what;
    }
    clearGhostSpace(map());
    EXPECT_FALSE(map().isGhostBlocked()) << "no ghost records, nothing blocked";
}

// Touching ends do not overlap; any shared stretch does.
TEST_F(GroundStrips, ProjectionsOverlapOnlyBeyondTouching)
{
    const chunk_array<vec3> a = square(0, 0, 10, 10);
    const struct {
        float from, to;
        bool overlap;
    } cases[] = {{10, 20, false}, {9.9f, 20, true}, {-20, 0, false}, {-20, 0.1f, true}, {2, 3, true}, {-5, 15, true}};
    for (const auto& c : cases)
        EXPECT_EQ(projectionsOverlap(a, square(c.from, 0, c.to, 10), vec2(1, 0)), c.overlap) << c.from << ".." << c.to;
}

// When the buildings' buffer cannot take a run, the records it holds are
// written again from the start (what freed buildings left is taken back);
// what still does not fit is registered but not drawn. Nothing is written
// past either buffer's end.
TEST_F(GroundStrips, AFullBufferIsRepackedAndWhatStillDoesNotFitIsNotDrawn)
{
    outlined* first = registered(outlines({ring(15000, 0, 0)}));
    outlined* second = registered(outlines({ring(15000, 200, 0)}));
    outlined* third = registered(outlines({ring(15000, 400, 0)}));
    EXPECT_EQ(map().m_iGroundStripVertices, 30000);
    EXPECT_EQ(recordOf(third, false).m_iStripIndex, 2);
    EXPECT_EQ(map().m_aGroundStripCount[2], 0) << "no room for the third";

    first->m_bTrash = true;
    map().removeTrash();
    outlined* fourth = registered(outlines({ring(15000, 600, 0)}));
    EXPECT_EQ(map().m_aGroundStripFirst[recordOf(second, false).m_iStripIndex], 0);
    EXPECT_EQ(map().m_aGroundStripFirst[recordOf(third, false).m_iStripIndex], 15000);
    EXPECT_EQ(map().m_aGroundStripCount[recordOf(third, false).m_iStripIndex], 15000) << "drawn now";
    EXPECT_EQ(map().m_aGroundStripCount[recordOf(fourth, false).m_iStripIndex], 0);
    EXPECT_EQ(map().m_iGroundStripVertices, 30000);

    // The ghost: a run too long for what is left is skipped, a later short
    // one still goes up, and the undrawn outline still blocks.
    registered(outlines({square(2000, 0, 2100, 100)}));
    chunk_array<vec3> shortRing = ring(20, 3000, 0);
    setGhostSpace(map(), nullptr, outlines({ring(100, 4000, 0), ring(50, 2050, 50), shortRing}), {});
    EXPECT_EQ(map().m_aGhostGroundStripCount[0], 100);
    EXPECT_EQ(map().m_aGhostGroundStripCount[1], 0);
    EXPECT_EQ(map().m_aGhostGroundStripCount[2], 20);
    EXPECT_EQ(map().m_aGhostGroundStripFirst[2], 100);
    EXPECT_EQ(map().m_iGhostStripVertices, 120);
    EXPECT_TRUE(map().isGhostBlocked());
    expectWritesInside();
}

// A waterside building takes the fishing spots under it: a free spot leaves
// with its node, one a boat holds is marked for the boat to let go, one
// outside stays. A building away from the water leaves them alone.
TEST_F(GroundStrips, AWatersideBuildingCoversTheFishingSpotsUnderIt)
{
    NavNode* freeNode = hw.addNode(vec3(10, 0, 10));
    NavNode* heldNode = hw.addNode(vec3(20, 0, 20));
    NavNode* farNode = hw.addNode(vec3(500, 0, 10));
    map().m_aFishingSpots.push(fishingSpot{fishingSpot::READY, freeNode->vPos, freeNode});
    map().m_aFishingSpots.push(fishingSpot{fishingSpot::TAKEN, heldNode->vPos, heldNode});
    map().m_aFishingSpots.push(fishingSpot{0.5f, farNode->vPos, farNode});

    registered(outlines({square(0, 0, 100, 100)}));
    EXPECT_EQ(map().m_aFishingSpots.size(), 3) << "not by the water";

    outlined* fishery = building(outlines({square(0, 0, 15, 100)}), outlines({square(15, 0, 30, 100)}));
    fishery->m_bWaterside = true;
    addGroundStrips(*fishery);
    ASSERT_EQ(map().m_aFishingSpots.size(), 2);
    EXPECT_EQ(map().m_aFishingSpots[0].m_pNode, heldNode);
    EXPECT_EQ(map().m_aFishingSpots[0].m_flStock, fishingSpot::COVERED);
    EXPECT_EQ(map().m_aFishingSpots[1].m_flStock, 0.5f);
    EXPECT_TRUE(freeNode->bDeleted);
    EXPECT_FALSE(heldNode->bDeleted);
}

} // namespace
