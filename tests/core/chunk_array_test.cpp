/*
 * Checks a growable array whose capacity moves in multiples of a step, 64 by default and 2048 for
 * the large kind. Most tests fill an array with ints, change it, and compare the live elements
 * through items, with size and capacity checked apart. Two ways of emptying are kept distinct:
 * resize fits the block to the new count and may drop it, while clear resets the count and keeps
 * the block with its old values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

#include "core/chunk_array.h"
#include "core/random.h"
#include "core/str.h"
#include "core/vec.h"

namespace {

// Copies just the elements between begin and end, so slots behind the count do not affect a
// comparison.
template <typename T, int Step>
std::vector<T> items(const chunk_array<T, Step>& a)
{
    return std::vector<T>(a.begin(), a.end());
}

// Each value equals its index, which makes a lost or shifted element show up in a comparison.
chunk_array<int> ints(int n)
{
    chunk_array<int> a;
    for (int i = 0; i < n; ++i) a.push(i);
    return a;
}

} // namespace

TEST(ChunkArray, GrowthKeepsOrderAndStepsBy64)
{
    chunk_array<int> a;
    EXPECT_EQ(a.size(), 0);
    EXPECT_EQ(a.capacity(), 64);
    for (int i = 0; i < 64; ++i) a.push(i);
    EXPECT_EQ(a.capacity(), 64);
    a.push(64);
    EXPECT_EQ(a.capacity(), 128);
    std::vector<int> expected(65);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(items(a), expected);

    large_chunk_array<int> big;
    EXPECT_EQ(big.capacity(), 2048);
    for (int i = 0; i < 2049; ++i) big.push(i);
    EXPECT_EQ(big.capacity(), 4096);
    EXPECT_EQ(big[2048], 2048);
}

TEST(ChunkArray, PushOfAnElementOfTheSameArraySurvivesGrowth)
{
    chunk_array<str> a;
    for (int i = 0; i < 64; ++i) a.push(str("s"));
    a[0] = str("first");
    // The block is full at 64, so this push has to move it while the argument still refers into
    // the old one. The insert below has no need to grow, but it shifts the very element it was
    // given.
    a.push(a[0]);
    EXPECT_TRUE(a[64] == "first");
    a.insert(0, a[64]);
    EXPECT_TRUE(a[0] == "first");
}

TEST(ChunkArray, CapacityFollowsTheCount)
{
    struct {
        // An empty list gives capacity 0, unlike a default-constructed array, which starts at 64.
        int count, capacity;
    } fromLists[] = {{0, 0}, {1, 64}, {64, 64}, {65, 128}, {128, 128}, {129, 192}};
    for (const auto& c : fromLists) {
        chunk_array<int> a(std::vector<int>(static_cast<size_t>(c.count), 1));
        EXPECT_EQ(a.size(), c.count);
        EXPECT_EQ(a.capacity(), c.capacity) << c.count;
    }
    chunk_array<vec3> listed{{1, 2, 3}, {4, 5, 6}};
    EXPECT_EQ(listed.capacity(), 64);
    EXPECT_EQ(listed[1], vec3(4, 5, 6));

    chunk_array<int> a = ints(10);
    // Resizing to 0 leaves no capacity, so the next push must grow from nothing to a full step.
    a.resize(0);
    EXPECT_EQ(a.size(), 0);
    EXPECT_EQ(a.capacity(), 0);
    a.push(5);
    EXPECT_EQ(a.capacity(), 64);
    EXPECT_EQ(a[0], 5);

    chunk_array<vec3> points;
    for (int i = 0; i < 10; ++i) points.push(vec3(i));
    // 100 rounds up to 128 and the new slots hold defaults; going down to 3 shrinks the block to
    // 64 and keeps the first three elements.
    points.resize(100);
    EXPECT_EQ(points.capacity(), 128);
    EXPECT_EQ(points[9], vec3(9));
    EXPECT_EQ(points[99], vec3());
    points.resize(3);
    EXPECT_EQ(points.capacity(), 64);
    EXPECT_EQ(items(points), (std::vector<vec3>{vec3(0), vec3(1), vec3(2)}));

    chunk_array<int> wide = ints(70);
    chunk_array<int> copy(wide);
    EXPECT_EQ(copy.capacity(), 128);
    EXPECT_EQ(copy.size(), 70);
    EXPECT_EQ(items(copy), items(wide));
    chunk_array<int> assigned;
    assigned = wide;
    EXPECT_EQ(assigned.capacity(), 128);
    EXPECT_EQ(items(assigned), items(wide));
}

// A negative count (a damaged count from a file, a subtraction gone below
// zero) empties the array as 0 does, and the array stays usable; reserving a
// negative room or erasing a negative run changes nothing.
TEST(ChunkArray, NegativeCountsEmptyTheArray)
{
    chunk_array<int> a = ints(10);
    a.resize(-5);
    EXPECT_EQ(a.size(), 0);
    EXPECT_EQ(a.capacity(), 0);
    EXPECT_TRUE(a.isEmpty());
    a.push(7);
    EXPECT_EQ(items(a), std::vector<int>{7});

    chunk_array<str> texts;
    texts.push(str("kept"));
    texts.resize(-1);
    EXPECT_EQ(texts.size(), 0);
    // Slot 0 once held "kept"; after the negative resize it must come back as an empty default.
    texts.resize(2);
    EXPECT_EQ(texts[0], str(""));

    chunk_array<int> b = ints(3);
    b.reserve(-100);
    EXPECT_EQ(b.capacity(), 64);
    EXPECT_EQ(items(b), items(ints(3)));

    chunk_array<int> c = ints(5);
    EXPECT_EQ(c.erase(1, -2), 0);
    EXPECT_EQ(items(c), items(ints(5)));
    EXPECT_EQ(c.erase(3, 10), 2) << "a range past the end stops there";
    EXPECT_EQ(items(c), items(ints(3)));

    chunk_array<int> none;
    none.pop();
    EXPECT_EQ(none.size(), 0);
}

// Room made ahead keeps the step's multiples and the elements, and the pushes
// it was made for use the same block; it never shrinks the array.
TEST(ChunkArray, ReserveMakesRoomOnceInSteps)
{
    chunk_array<int> a = ints(10);
    a.reserve(1000);
    EXPECT_EQ(a.capacity(), 1024);
    EXPECT_EQ(items(a), items(ints(10)));
    // An unchanged data pointer after 990 pushes proves that none of them replaced the block.
    const int* block = a.data();
    for (int i = 10; i < 1000; ++i) a.push(i);
    EXPECT_EQ(a.data(), block);
    EXPECT_EQ(a[999], 999);
    a.reserve(5);
    EXPECT_EQ(a.capacity(), 1024);
    EXPECT_EQ(a.size(), 1000);
}

TEST(ChunkArray, InsertEraseAndPop)
{
    chunk_array<int> a = ints(10);
    EXPECT_EQ(a.erase(2, 3), 3);
    EXPECT_EQ(items(a), (std::vector<int>{0, 1, 5, 6, 7, 8, 9}));
    EXPECT_EQ(a.capacity(), 64);
    a.insert(0, -1);
    // The array is -1, 0, 1, 5 and on at this point, so 100 lands before the 5. Inserting at
    // size() appends.
    a.insert(3, 100);
    a.insert(a.size(), 200);
    EXPECT_EQ(items(a), (std::vector<int>{-1, 0, 1, 100, 5, 6, 7, 8, 9, 200}));
    a.pop();
    EXPECT_EQ(a.last(), 9);

    chunk_array<int> full = ints(64);
    // Growth and the opening of a gap happen in one call: old element 10 moves to 11 and the last,
    // 63, to 64.
    full.insert(10, -5);
    EXPECT_EQ(full.capacity(), 128);
    EXPECT_EQ(full.size(), 65);
    EXPECT_EQ(full[10], -5);
    EXPECT_EQ(full[11], 10);
    EXPECT_EQ(full[64], 63);
}

TEST(ChunkArray, RemoveAllTakesAdjacentMatches)
{
    int x = 0, y = 0, z = 0;
    chunk_array<int*> a;
    // The two matches side by side at indexes 2 and 3 catch a removal that steps on after closing
    // a gap and so skips the second.
    for (int* p : {&x, &y, &x, &x, &z, &x}) a.push(p);
    EXPECT_EQ(a.indexOf(&y), 1);
    EXPECT_EQ(a.indexOf(nullptr), -1);
    a.removeAll(&x);
    EXPECT_EQ(items(a), (std::vector<int*>{&y, &z}));
    // The value to remove may be an element of the array itself.
    chunk_array<int> b{3, 3, 1, 3};
    // Once the 1 moves into slot 0, a reference to b[0] would read 1 and the last 3 would no
    // longer match, so the value must be held apart.
    b.removeAll(b[0]);
    EXPECT_EQ(items(b), (std::vector<int>{1}));
    EXPECT_EQ((chunk_array<int>{1, 2, 1, 1}).count(1), 3);
}

TEST(ChunkArray, ClearKeepsTheBlock)
{
    chunk_array<int> a = ints(5);
    const int* block = a.data();
    a.clear();
    EXPECT_EQ(a.size(), 0);
    EXPECT_EQ(a.capacity(), 64);
    a.push(42);
    EXPECT_EQ(a.data(), block);
    EXPECT_EQ(a[0], 42);
    EXPECT_EQ(a.data()[1], 1); // slots behind the count keep what they held
}

TEST(ChunkArray, AppendSliceReversedAndAverage)
{
    chunk_array<vec3> a{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    chunk_array<vec3> b;
    // x runs from 3 to 65, so after the append each x equals its index, and 66 elements need two
    // steps.
    for (int i = 0; i < 63; ++i) b.push(vec3(3 + i, 0, 0));
    a.append(b);
    EXPECT_EQ(a.size(), 66);
    EXPECT_EQ(a.capacity(), 128);
    EXPECT_EQ(a[65].x, 65);

    // A count of 0 means up to the end, and a count past the end stops there. Starting at the
    // size, 66, gives an empty slice, whose first value of -1 is not checked.
    struct {
        int start, count, size, first;
    } slices[] = {{10, 5, 5, 10}, {60, 0, 6, 60}, {60, 100, 6, 60}, {66, 3, 0, -1}};
    for (const auto& c : slices) {
        chunk_array<vec3> s = a.slice(c.start, c.count);
        EXPECT_EQ(s.size(), c.size);
        EXPECT_EQ(s.capacity(), chunk_array<vec3>::roundUp(c.size));
        if (c.size > 0) {
            EXPECT_EQ(s[0].x, c.first);
        }
    }

    chunk_array<vec3> r = a.reversed();
    EXPECT_EQ(r.capacity(), a.capacity());
    EXPECT_EQ(r[0].x, 65);
    EXPECT_EQ(r[65].x, 0);

    chunk_array<vec3> square{{0, 0, 0}, {2, 0, 0}, {2, 4, 2}, {0, 4, 2}};
    EXPECT_EQ(square.average(), vec3(1, 2, 1));
}

TEST(ChunkArray, RemoveDuplicatesKeepsFirstOccurrences)
{
    vec3 A(1, 0, 0), B(0, 1, 0), C(0, 0, 1);
    chunk_array<vec3> points{A, B, A, C, B};
    points.removeDuplicates();
    EXPECT_EQ(items(points), (std::vector<vec3>{A, B, C}));
}

TEST(ChunkArray, SeededShuffleIsAPermutation)
{
    chunk_array<int> a = ints(50);
    seedGameRandom(3);
    chunk_array<int> first = a.shuffled();
    // Seeding again restarts the random sequence; without it the second shuffle would go on from
    // where the first stopped.
    seedGameRandom(3);
    chunk_array<int> second = a.shuffled();
    EXPECT_EQ(items(first), items(second));
    EXPECT_NE(items(first), items(a));
    std::vector<int> sorted = items(first);
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, items(a));
    EXPECT_EQ(chunk_array<int>().shuffled().size(), 0);
}

// Slots a clear left holding old values read as defaults once a resize takes
// them back, whether the block stays, grows in place or is replaced; the
// default need not be zero.
TEST(ChunkArray, ResizeAfterClearGivesDefaults)
{
    // The default of 7 tells a properly constructed slot from one that was merely zeroed.
    struct marked {
        int value = 7;
        const int* where = nullptr;
    };
    // From a block of 64, counts 40 and 64 fit as it stands, while 100 and 2048 need more room.
    for (const int grown : {40, 64, 100, 2048}) {
        chunk_array<int> zeros = ints(40);
        zeros.clear();
        zeros.resize(grown);
        EXPECT_EQ(std::count(zeros.begin(), zeros.end(), 0), grown) << grown;

        chunk_array<marked> marks;
        for (int i = 0; i < 40; ++i) marks.push(marked{i, &grown});
        marks.clear();
        marks.resize(grown);
        EXPECT_TRUE(std::all_of(marks.begin(), marks.end(), [](const marked& m) { return m.value == 7 && !m.where; }))
            << grown;

        chunk_array<chunk_array<int>> lists;
        for (int i = 0; i < 40; ++i) lists.push(ints(3));
        lists.clear();
        lists.resize(grown);
        EXPECT_TRUE(std::all_of(lists.begin(), lists.end(), [](const chunk_array<int>& l) { return l.isEmpty(); }))
            << grown;
    }
}

TEST(ChunkArray, ElementsWithDestructorsAreReleased)
{
    // Under AddressSanitizer a leaked or doubly freed element fails the run.
    auto shared = std::make_shared<int>(1);
    {
        chunk_array<std::shared_ptr<int>> a;
        for (int i = 0; i < 70; ++i) a.push(shared);
        // One owner is the local pointer: 1 + 70 = 71. Erasing 10 leaves 61, the copy adds 60 for
        // 121, and resizing to 5 releases 55 for 66.
        EXPECT_EQ(shared.use_count(), 71);
        a.erase(0, 10);
        EXPECT_EQ(shared.use_count(), 61);
        chunk_array<std::shared_ptr<int>> copy(a);
        EXPECT_EQ(shared.use_count(), 121);
        a.resize(5);
        EXPECT_EQ(shared.use_count(), 66);
    }
    EXPECT_EQ(shared.use_count(), 1);

    chunk_array<chunk_array<vec3>> nested;
    for (int i = 0; i < 65; ++i) nested.push(chunk_array<vec3>{vec3(i)});
    nested.erase(0, 1);
    EXPECT_EQ(nested[0][0], vec3(1));
    chunk_array<chunk_array<vec3>> moved(std::move(nested));
    EXPECT_EQ(nested.size(), 0);
    // A moved-from array is empty but still usable. The erase above dropped vec3(0), so moved[3]
    // holds vec3(4).
    nested.push(moved[3]);
    EXPECT_EQ(nested[0][0], vec3(4));

    chunk_array<wstr> texts;
    texts.push(wstr(u"a"));
    texts.resize(200);
    EXPECT_TRUE(texts[0] == u"a");
    EXPECT_TRUE(texts[199] == u"");
}

TEST(ChunkArray, FindIf)
{
    chunk_array<int> a{4, 8, 15, 16};
    EXPECT_EQ(a.findIf([](const int& v) { return v > 10; }), 2);
    EXPECT_EQ(a.findIf([](const int& v) { return v > 100; }), -1);
}
