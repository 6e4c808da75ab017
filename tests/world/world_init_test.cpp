/*
 * Checks the rules world initialization keeps: how many thread slots a processor count gives, how
 * the resource totals are sorted, and what comes from the game folder's tables and skeletons.
 * Tests that run init first put a fixed processor count in the world's hook, so the thread count
 * does not depend on the machine. Init fills the resource totals, so it must run before they are
 * sorted or read, while the name tables are there earlier.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ent/resource.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/test_paths.h"

namespace {

// Runs a scope with the game folder as the working directory, as the game
// makes it at start.
class inGameFolder {
public:
    // The old directory is taken in the initializer list, before the body changes it, so the
    // destructor goes back to where the test started.
    inGameFolder() : m_previous(std::filesystem::current_path()) { std::filesystem::current_path(testGameDir()); }
    ~inGameFolder() { std::filesystem::current_path(m_previous); }

private:
    std::filesystem::path m_previous;
};

} // namespace

TEST(WorldInit, ThreadCountRule)
{
    // One slot fewer than the processors, held between 2 and 16: 3 gives 2, 8 gives 7, and 32
    // would give 31 but stops at 16.
    const std::vector<std::pair<int, int>> cases = {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 3}, {8, 7}, {17, 16}, {32, 16}};
    for (const auto& [processors, slots] : cases) EXPECT_EQ(uiMapView::threadCountFor(processors), slots) << processors;
}

TEST(WorldInit, ResourceTotalsComeSortedByTheirDisplayNames)
{
    headlessMapView h;
    uiMapView& w = h.world();
    w.m_fnProcessorCount = [] { return 2; };
    w.init();
    ASSERT_EQ(w.m_aResourceTotals.size(), 105);
    const auto nameAt = [&](int i) {
        return ent::resource::getNameByValue(static_cast<ent::resource::type>(w.m_aResourceTotals[i].m_iResource));
    };
    int changes = 0;
    for (int i = 1; i < w.m_aResourceTotals.size(); ++i) {
        EXPECT_FALSE(nameAt(i) < nameAt(i - 1)) << i;
        if (nameAt(i - 1) < nameAt(i)) ++changes;
    }
    // Without this the order check would pass even if every name came out the same.
    EXPECT_GT(changes, 0) << "the names tell the resources apart";
}

TEST(WorldInit, ResourceTotalsSortByTheNamesGiven)
{
    headlessMapView h;
    uiMapView& w = h.world();
    w.m_fnProcessorCount = [] { return 2; };
    w.init();
    const std::map<int, std::u16string> english = {
        {0, u"None"}, {16, u"Wood"}, {25, u"Clay"}, {65, u"Stone"}, {32, u"Brick"}};
    const std::map<int, std::u16string> ukrainian = {
        {0, u"Нічого"}, {16, u"Деревина"}, {25, u"Глина"}, {65, u"Камінь"}, {32, u"Цегла"}};
    for (const auto* names : {&english, &ukrainian}) {
        w.sortResourceTotals([names](int id) {
            const auto it = names->find(id);
            // Ids without a fixture name sort after every named one.
            return it == names->end() ? wstr(u"\uFFFF") : wstr(it->second.c_str());
        });
        ASSERT_EQ(w.m_aResourceTotals.size(), 105);
        std::vector<std::u16string> order;
        // The lookup throws for an id without a fixture name, so this also shows that the five
        // named ids fill the first five places.
        for (int i = 0; i < 5; ++i) order.push_back(names->at(w.m_aResourceTotals[i].m_iResource));
        std::vector<std::u16string> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(order, sorted);
    }
    // A name that is a prefix of another comes first.
    w.sortResourceTotals([](int id) { return id == 1 ? wstr(u"Hay") : id == 2 ? wstr(u"Ha") : wstr(u"\uFFFF"); });
    EXPECT_EQ(w.m_aResourceTotals[0].m_iResource, 2);
    EXPECT_EQ(w.m_aResourceTotals[1].m_iResource, 1);
}

TEST(WorldInit, ReadsTheGameFoldersTablesAndSkeletons)
{
    // Declared before the world, because the world reads the name tables while it is built, and
    // from the working directory.
    inGameFolder folder;
    headlessMapView h;
    uiMapView& w = h.world();
    EXPECT_GT(w.m_aSurnames.size(), 0);
    EXPECT_GT(w.m_aMaleNames.size(), 0);
    EXPECT_EQ(w.m_aMaleNames.size(), w.m_aMaleNameWeights.size());
    EXPECT_EQ(w.m_aFemaleNames.size(), w.m_aFemaleNameWeights.size());
    const int name = w.pickWeightedFirstName(1, chunk_array<int>());
    EXPECT_GE(name, 0);
    EXPECT_LT(name, w.m_aMaleNames.size());
    EXPECT_GE(w.pickSurname(), 0);

    w.m_fnProcessorCount = [] { return 4; };
    w.init();
    EXPECT_EQ(w.m_iThreadCount, 3);
    ASSERT_EQ(w.m_assets.m_aSkeletonBones.size(), 8);
    ASSERT_GT(w.m_assets.m_aSkeletonParents[2].size(), 0);         // the citizen
    EXPECT_EQ(w.m_assets.m_aSkeletonOffsets[2][0], vec3(0, 0, 0)); // a root has no offset

    // The top-down view puts the map's far corner in the screen's corner.
    const vec4 corner = w.m_matMapView.transform(vec3(-10000.0f, 0.0f, -10000.0f));
    EXPECT_NEAR(corner.x, -1.0f, 1e-5);
    EXPECT_NEAR(corner.y, 1.0f, 1e-5);
    // The world starts with an identity matrix, whose element 11 is 0, so -1 shows that init has
    // set a projection.
    EXPECT_EQ(w.m_mProjection[11], -1.0f);
}

TEST(WorldNames, EmptyTablesAnswerNoName)
{
    headlessMapView h; // the test's folder holds no tables
    EXPECT_EQ(h.world().pickSurname(), -1);
    EXPECT_EQ(h.world().pickWeightedFirstName(0, chunk_array<int>()), -1);
}
