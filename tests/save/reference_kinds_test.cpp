#include <gtest/gtest.h>

#include <filesystem>

#include "core/archive.h"
#include "core/utf.h"
#include "ent/door_instance.h"
#include "ent/nav_node.h"
#include "ent/nav_wall.h"
#include "tests/core/temp_folder.h"
#include "tests/support/headless_map_view.h"
#include "trade/deal.h"
#include "world/vehicle_orders.h"

namespace {

// The saved indexes every kind of reference is read with, and which of the
// three targets each must end up naming (-1: none).
struct referenceCase {
    const char* name;
    int32_t saved;
    int expected;
};
constexpr referenceCase kReferenceCases[] = {
    {"none", -1, -1},
    {"negative", -7, -1},
    {"out of range", 3, -1},
    // The target is not in the list yet when the reference is read.
    {"forward", 2, 2},
    // Two targets naming each other.
    {"mutual, first", 1, 1},
    {"mutual, second", 0, 0},
};
constexpr int kReferenceCaseCount = static_cast<int>(std::size(kReferenceCases));

// Reads one slot per case from the table, with the list holding only the
// first target while reading (or sized for all three with the later two
// still empty, as the entity list is) and all three when the archive
// resolves.
template <class Target, class List>
void expectReferenceKind(const char* kind, archive& ar, refFixupTable<Target, List>& table, Target* const (&targets)[3],
                         bool sizedBeforeReading)
{
    SCOPED_TRACE(kind);
    List list;
    if (sizedBeforeReading) {
        list.resize(3);
        list[0] = targets[0];
        list[1] = list[2] = nullptr;
    } else {
        list.push(targets[0]);
    }
    table.setList(&list);
    Target* slots[kReferenceCaseCount];
    for (Target*& slot : slots) table.read(ar, &slot);
    if (sizedBeforeReading) {
        list[1] = targets[1];
        list[2] = targets[2];
    } else {
        list.push(targets[1]);
        list.push(targets[2]);
    }
    ar.resolveRefs();
    for (int i = 0; i < kReferenceCaseCount; ++i) {
        const referenceCase& c = kReferenceCases[i];
        EXPECT_EQ(slots[i], c.expected < 0 ? nullptr : targets[c.expected]) << c.name;
    }
    table.setList(nullptr);
}

TEST(ReferenceKinds, EveryKindResolvesNoneNegativeOutOfRangeForwardAndMutual)
{
    tempFolder folder;
    const wstr path = utf8ToWide(str((folder.path() / "refs.bin").string().c_str()));
    constexpr int kKinds = 6;
    {
        archive out(path, FILE_WRITE);
        for (int k = 0; k < kKinds; ++k)
            for (const referenceCase& c : kReferenceCases) out.writeInt(c.saved);
        ASSERT_TRUE(out.close());
    }
    testEntity e0, e1, e2;
    NavNode n0, n1, n2;
    NavWall w0, w1, w2;
    DoorInstance d0{}, d1{}, d2{};
    deal t0{}, t1{}, t2{};
    order o0{}, o1{}, o2{};

    archive ar(path, FILE_READ_LOOSE);
    ASSERT_TRUE(ar.isOpen());
    ent::base* const ents[3] = {&e0, &e1, &e2};
    NavNode* const nodes[3] = {&n0, &n1, &n2};
    NavWall* const walls[3] = {&w0, &w1, &w2};
    DoorInstance* const doors[3] = {&d0, &d1, &d2};
    deal* const deals[3] = {&t0, &t1, &t2};
    order* const orders[3] = {&o0, &o1, &o2};
    expectReferenceKind("entities", ar, ar.m_entRefs, ents, true);
    expectReferenceKind("nodes", ar, ar.m_nodeRefs, nodes, false);
    expectReferenceKind("walls", ar, ar.m_wallRefs, walls, false);
    expectReferenceKind("doors", ar, ar.m_doorRefs, doors, false);
    expectReferenceKind("deals", ar, ar.m_dealRefs, deals, false);
    expectReferenceKind("orders", ar, ar.m_orderRefs, orders, false);
}

} // namespace
