/*
 * Checks navigation nodes: which pairs may link, how relinking and island flooding spread through
 * the neighbour lists, and how a node is saved and loaded. Tests with walls place them and the
 * nodes in a headless world of their own, then call node methods and inspect the lists and island
 * numbers directly. A link is stored on both nodes and may be doubled, so links are counted rather
 * than merely found. Loading takes two steps: the records first, then the references between them.
 */
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/archive.h"
#include "ent/door_instance.h"
#include "ent/nav_node.h"
#include "ent/nav_wall.h"
#include "tests/ent/test_helpers.h"
#include "tests/support/headless_world.h"
#include "tests/support/temp_path.h"

namespace {

// Looks in one direction: a link missing on the other node's side shows up only when the arguments
// are swapped.
int count(const NavNode* node, const NavNode* other)
{
    int n = 0;
    for (const NavNode* x : node->aNeighbours) n += x == other;
    return n;
}

} // namespace

TEST(NavNodes, CanLinkTo)
{
    headlessWorld h;
    NavNode* a = h.addNode(at(0, 0));
    NavNode* b = h.addNode(at(100, 0));
    NavNode* c = h.addNode(at(0, 100));
    // Stands at x = 50 and cuts the line from a to b, while the line from a to c stays free.
    h.addWall(at(50, -50), at(50, 50));
    struct linkCase {
        const char* what;
        // Runs when the loop reaches the row, not when the table is built, so a row can change the
        // nodes before it asks.
        std::function<bool()> answer;
        bool expected;
    };
    // clang-format off
    const std::vector<linkCase> cases = {
        {"a wall between", [&] { return a->canLinkTo(b, false); }, false},
        {"free line", [&] { return a->canLinkTo(c, false); }, true},
        {"only existing links asked", [&] { return a->canLinkTo(c, true); }, false},
        {"different islands", [&] { a->iIsland = 1; c->iIsland = 2; bool r = a->canLinkTo(c, false); a->iIsland = c->iIsland = -1; return r; }, false},
        {"an unassigned island passes", [&] { a->iIsland = 1; bool r = a->canLinkTo(c, false); a->iIsland = -1; return r; }, true},
        {"linked already, even across a wall", [&] { linkNavNodes(a, b); return a->canLinkTo(b, true) && a->canLinkTo(b, false); }, true},
    };
    // clang-format on
    for (const linkCase& row : cases) EXPECT_EQ(row.answer(), row.expected) << row.what;
}

TEST(NavNodes, WallChunkFilter)
{
    headlessWorld h;
    NavNode* a = h.addNode(at(0, 0));
    NavNode* b = h.addNode(at(100, 0));
    // The wall belongs to chunk 7, which the node chunks below are set against.
    NavWall* wall = h.addWall(at(50, -50), at(50, 50), 7);
    a->iChunk = b->iChunk = 3; // both in another single chunk: the wall cannot matter
    EXPECT_TRUE(a->canLinkTo(b, false));
    b->iChunk = 4; // the pair spans chunks: every wall is tested
    EXPECT_FALSE(a->canLinkTo(b, false));
    // Sharing one chunk does not skip the wall when it is the wall's own chunk.
    a->iChunk = b->iChunk = 7;
    EXPECT_FALSE(a->canLinkTo(b, false));
    // The chunks still match, so the flag alone stops the wall from blocking; it need not leave
    // the world's list first.
    wall->bDeleted = true;
    EXPECT_TRUE(a->canLinkTo(b, false));
}

TEST(NavNodes, RelinkReachIslandsAndManualNodes)
{
    headlessWorld h;
    worldState& w = h.world();
    NavNode* n = h.addNode(at(0, 0));
    // 339 and 340 pin the reach between land nodes: the first distance links, the second is
    // already too far.
    NavNode* near = h.addNode(at(339, 0), 5);
    NavNode* far = h.addNode(at(340, 0));
    // Near and with no wall between, so nothing but the manual flag can keep it out.
    NavNode* manual = h.addNode(at(0, 50));
    manual->bManualLinks = true;
    NavNode* behindWall = h.addNode(at(0, -100));
    h.addWall(at(-50, -50), at(50, -50));
    linkNavNodes(n, far); // an old link goes when relinking clears first

    // With -1 there is no main island to prefer, so relink returns the 5 that near carries.
    w.m_iMainIsland = -1;
    EXPECT_EQ(n->relink(asSpan(w.m_aNodes), false, true), 5); // the first neighbour's island
    EXPECT_EQ(count(n, near), 1);
    EXPECT_EQ(count(n, far), 0);
    // Clearing has to remove the old link from the far node too, or it would keep a one-sided
    // entry.
    EXPECT_EQ(count(far, n), 0);
    EXPECT_EQ(count(n, manual), 0);
    EXPECT_EQ(count(n, behindWall), 0);
    EXPECT_EQ(count(near, n), 1);

    w.m_iMainIsland = 2;
    // The changed second argument admits manual nodes, so the node refused above is now linked.
    EXPECT_EQ(n->relink(asSpan(w.m_aNodes), true, true), 2); // the main island wins
    EXPECT_EQ(count(n, manual), 1);

    NavNode* boat = h.addNode(at(3000, 3000));
    boat->bWater = true;
    // 2999 away, far past the reach on land. The quay itself is no water node: it is enough that
    // the node being relinked is one.
    NavNode* quay = h.addNode(at(3000, 5999));
    boat->relink(asSpan(w.m_aNodes), false, true);
    EXPECT_EQ(count(boat, quay), 1); // water nodes reach 3000
}

TEST(NavNodes, FloodWithAndWithoutOnlyFrom)
{
    headlessWorld h;
    std::vector<NavNode*> chain;
    // Nodes 0 to 2 start on island 1, nodes 3 and 4 on island 2.
    for (int i = 0; i < 5; ++i) chain.push_back(h.addNode(at(i * 100.0f, 0), i < 3 ? 1 : 2));
    for (int i = 0; i + 1 < 5; ++i) linkNavNodes(chain[i], chain[i + 1]);

    // Renumbers from node 0 through nodes of island 1, so it ends between nodes 2 and 3.
    chain[0]->setIslandRecursive(9, true, 1);
    EXPECT_EQ(chain[2]->iIsland, 9);
    EXPECT_EQ(chain[3]->iIsland, 2); // another island stops the flood

    // Without the restriction the flood crosses from island 9 into island 2, although no node is
    // on the island 0 passed here.
    chain[0]->setIslandRecursive(4, false, 0);
    for (NavNode* node : chain) EXPECT_EQ(node->iIsland, 4);

    // A long chain floods without running out of stack.
    std::vector<std::unique_ptr<NavNode>> longChain;
    for (int i = 0; i < 200000; ++i) {
        // Neighbour lists hold plain pointers. Each node has its own allocation, so its address
        // stays good while the vector grows.
        longChain.push_back(std::make_unique<NavNode>(at(static_cast<float>(i), 0)));
        if (i > 0) linkNavNodes(longChain[i - 1].get(), longChain[i].get());
    }
    longChain[0]->setIslandRecursive(3, false, 0);
    EXPECT_EQ(longChain.back()->iIsland, 3);
}

TEST(NavNodes, RelinkAcrossARemovedWall)
{
    headlessWorld h;
    worldState& w = h.world();
    NavNode* a = h.addNode(at(0, 0));
    NavNode* b = h.addNode(at(100, 0));
    NavNode* c = h.addNode(at(0, 100)); // was never cut by the removed wall
    NavWall* removed = h.addWall(at(50, -50), at(50, 50));
    // Still stands, and cuts the line from a to c at z = 50.
    h.addWall(at(-50, 50), at(50, 50));
    // Flagged before linking, because a standing wall would still block the line from a to b.
    removed->bDeleted = true;
    chunk_array<NavWall*> removedWalls;
    removedWalls.push(removed);
    a->linkToCandidates(asSpan(removedWalls), asSpan(w.m_aNodes));
    EXPECT_EQ(count(a, b), 1);
    EXPECT_EQ(count(b, a), 1);
    EXPECT_EQ(count(a, c), 0);

    // Placed where a is, so b would qualify for it as well if the links were not manual.
    NavNode* manual = h.addNode(at(0, 0));
    manual->bManualLinks = true;
    manual->linkToCandidates(asSpan(removedWalls), asSpan(w.m_aNodes));
    EXPECT_EQ(manual->aNeighbours.size(), 0);
}

TEST(NavNodes, NeighbourListOperations)
{
    NavNode a, b, c;
    linkNavNodes(&a, &b);
    // Linking again adds a second entry on both sides: a now lists b twice and b lists a twice.
    linkNavNodes(&a, &b);
    linkNavNodes(&a, &c);
    // Takes one entry out of a's list and leaves b's list alone.
    a.removeNeighbour(&b);
    EXPECT_EQ(count(&a, &b), 1);
    // Works on the neighbours' lists, one entry for each of a's own, and leaves a's list as it
    // was.
    a.detachFromNeighbours();
    EXPECT_EQ(b.aNeighbours.size(), 1); // one of its two entries
    EXPECT_EQ(c.aNeighbours.size(), 0);
    EXPECT_EQ(a.aNeighbours.size(), 2);
    a.unlinkAll();
    EXPECT_EQ(a.aNeighbours.size(), 0);
}

TEST(NavNodes, SaveRoundTripAndOlderLayouts)
{
    headlessWorld h;
    worldState& w = h.world();
    NavNode* a = h.addNode(vec3(1, 2, 3), 4);
    NavNode* b = h.addNode(vec3(4, 5, 6), 4);
    linkNavNodes(a, b);
    a->bManualLinks = true;
    a->bBuildingNode = true;
    a->iChunk = 12;
    a->addRef();
    a->addRef();
    DoorInstance door;
    door.m_iIndex = 0;
    w.m_aDoors.push(door);
    // Points at the copy inside the world's list, since the reference is restored from a position
    // in that list.
    a->pDoor = w.m_aDoors.at(0);
    auto* owner = h.spawn(new testEntity(testEntity::BUILDING));
    owner->m_iSaveIndex = 0;
    a->pBuilding = owner;
    a->iSaveIndex = 0; // positions in the saved list
    b->iSaveIndex = 1;

    const std::string path = processTempFile("vadrel_nav", "nodes.save");
    {
        archive out(wstr(path.c_str()), FILE_WRITE);
        a->save(out);
        b->save(out);
        ASSERT_TRUE(out.close());
    }
    NavNode la, lb;
    // Node a refers to b, which is not loaded yet, so load only notes the references here, one
    // record for each node.
    std::vector<navNodeRefs> refs(2);
    {
        archive in(wstr(path.c_str()), FILE_READ_LOOSE);
        la.load(in, refs[0]);
        lb.load(in, refs[1]);
        EXPECT_TRUE(in.atEnd());
    }
    // Must be in the order of the save indices, a at 0 and b at 1, or the neighbours would resolve
    // to the wrong nodes.
    NavNode* loaded[] = {&la, &lb};
    resolveNavNodeRefs(loaded, refs, asSpan(w.m_aEnts), {w.m_aDoors.data(), 1});
    EXPECT_EQ(la.vPos, vec3(1, 2, 3));
    EXPECT_TRUE(la.bManualLinks && la.bBuildingNode && !la.bWater);
    EXPECT_EQ(la.iIsland, 4);
    EXPECT_EQ(la.iChunk, 12);
    EXPECT_EQ(la._iRefCount.load(), 2);
    EXPECT_EQ(la.pBuilding, owner);
    EXPECT_EQ(la.pDoor, w.m_aDoors.at(0));
    ASSERT_EQ(la.aNeighbours.size(), 1);
    EXPECT_EQ(la.aNeighbours[0], &lb);
    EXPECT_EQ(lb.aNeighbours[0], &la);

    // Older layouts: one more byte after bDeleted before 350, one more after
    // the second flag before 450. A negative holder count is repaired to 0.
    for (const int version : {349, 449, 450}) {
        const std::string old = processTempFile("vadrel_nav", "old_node.save");
        {
            archive out(wstr(old.c_str()), FILE_WRITE);
            out.writeVec3(vec3(7, 8, 9));
            out.writeBool(false);
            // Version 349 writes this byte and the later one, 449 only the later one, 450 neither.
            if (version < 350) out.writeBool(true);
            out.writeBool(true);
            if (version < 450) out.writeBool(true);
            out.writeBool(true);  // water
            out.writeBool(false); // manual links
            out.writeBool(true);  // terrain
            out.writeInt(int32_t(6));
            out.writeInt(int32_t(-1));
            out.writeInt(int32_t(-1));
            out.writeInt(int32_t(-1)); // holders
            out.writeInt(int32_t(-1));
            // The neighbour count closes the record.
            out.writeInt(int32_t(0));
            ASSERT_TRUE(out.close());
        }
        archive in(wstr(old.c_str()), FILE_READ_LOOSE);
        // Set before load, which picks the layout by it.
        in.m_iVersion = version;
        NavNode node;
        navNodeRefs r;
        node.load(in, r);
        EXPECT_TRUE(in.atEnd()) << version;
        EXPECT_TRUE(node.bWater && node.bTerrain && node.bBuildingNode) << version;
        EXPECT_EQ(node.iIsland, 6) << version;
        EXPECT_EQ(node._iRefCount.load(), 0) << version;
    }
}

TEST(NavNodes, NeighbourCountBeyondTheFileFails)
{
    headlessWorld h;
    const std::string path = processTempFile("vadrel_nav", "bad_node.save");
    {
        archive out(wstr(path.c_str()), FILE_WRITE);
        NavNode node(vec3(1, 1, 1));
        node.save(out);
        ASSERT_TRUE(out.close());
    }
    // Patch the neighbour count (the last int32) to a huge value.
    {
        // Opened for update, which keeps the contents; a plain write mode would empty the file.
        FILE* f = std::fopen(path.c_str(), "r+b");
        ASSERT_NE(f, nullptr);
        std::fseek(f, -4, SEEK_END);
        const int32_t huge = 100000000;
        std::fwrite(&huge, 4, 1, f);
        std::fclose(f);
    }
    archive in(wstr(path.c_str()), FILE_READ_LOOSE);
    NavNode node;
    navNodeRefs refs;
    EXPECT_THROW(node.load(in, refs), int);
}
