/*
 * Checks the list of open posts that the town keeps from its buildings. The first test sets one
 * building's vacancy fields from a table row, calls updateStatistics directly and compares each
 * entry and the three totals with the row. The second goes through the world tick instead, with
 * two buildings, to pin down the order of the list and what a pause does to it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/world/town_life.h"

namespace {

// One expected list entry. For sex, 0 is women only, 1 is men only and 2 is either, as the totals
// in the first test show.
struct post {
    int sex;
    bool laborer, manager;
    int education;
};

// The defaults describe an active building that hires both sexes and has nothing open, so a row
// names only the fields that differ. Posts are listed in the order expected in the town's list,
// manager before workers.
struct workplace {
    const char* name;
    int state = ent::building::ACTIVE;
    bool managerVacant = false;
    int vacancySex = 2, laborerSex = 2;
    bool men = true, women = true, menLaborers = true, womenLaborers = true;
    bool education = false;
    int wanted = 0, hired = 0, laborerVacancies = 0;
    std::vector<post> posts = {};
};

// Worker posts are wanted minus hired, never below zero: 3 wanted and 1 hired leave 2, while 1
// wanted and 2 hired leave none. A manager post always expects education 1, a worker post only
// when the building asks for it, a laborer post not even then.
TEST(TownVacancies, ListFollowsSexEducationAndStopRules)
{
    // clang-format off
    const std::vector<workplace> places = {
        {.name = "nothing open"},
        {.name = "manager wanted", .managerVacant = true, .posts = {{2, false, true, 1}}},
        {.name = "two workers missing", .wanted = 3, .hired = 1, .posts = {{2, false, false, 0}, {2, false, false, 0}}},
        {.name = "more hired than wanted", .wanted = 1, .hired = 2},
        {.name = "schooled workers", .education = true, .wanted = 1, .posts = {{2, false, false, 1}}},
        {.name = "women only by rule", .vacancySex = 0, .wanted = 1, .posts = {{0, false, false, 0}}},
        {.name = "men not hired", .men = false, .wanted = 1, .posts = {{0, false, false, 0}}},
        {.name = "women not hired", .managerVacant = true, .women = false, .wanted = 1,
         .posts = {{1, false, true, 1}, {1, false, false, 0}}},
        {.name = "nobody hired: no workers, the manager still", .managerVacant = true, .men = false, .women = false,
         .wanted = 2, .posts = {{0, false, true, 1}}},
        {.name = "laborers", .laborerVacancies = 2, .posts = {{2, true, false, 0}, {2, true, false, 0}}},
        {.name = "laborers, women not hired", .womenLaborers = false, .laborerVacancies = 1, .posts = {{1, true, false, 0}}},
        {.name = "no laborers hired", .menLaborers = false, .womenLaborers = false, .laborerVacancies = 3},
        {.name = "laborers keep their own rule", .vacancySex = 0, .laborerSex = 1, .education = true, .laborerVacancies = 1,
         .posts = {{1, true, false, 0}}},
        {.name = "not operational", .state = ent::building::CONSTRUCTION, .managerVacant = true, .wanted = 2,
         .laborerVacancies = 2},
    };
    // clang-format on
    for (const workplace& p : places) {
        SCOPED_TRACE(p.name);
        townLife town;
        // Owns the hired citizens, because the building's worker list holds only plain pointers to
        // them.
        std::vector<std::unique_ptr<ent::citizen>> staff;
        townHouse* b = town.build("building_smithy", 0, p.state);
        b->m_bManagerVacant = p.managerVacant;
        b->m_iVacancySex = p.vacancySex;
        b->m_iLaborerVacancySex = p.laborerSex;
        b->m_bHireMen = p.men;
        b->m_bHireWomen = p.women;
        b->m_bHireMenLaborers = p.menLaborers;
        b->m_bHireWomenLaborers = p.womenLaborers;
        b->m_bJobsNeedEducation = p.education;
        b->m_iWantedWorkers = p.wanted;
        for (int i = 0; i < p.hired; ++i) {
            staff.push_back(std::make_unique<ent::citizen>());
            b->m_aWorkers.push(staff.back().get());
        }
        b->m_iLaborerVacancies = p.laborerVacancies;
        // A stale record goes in first, so a rebuild that merely appended would fail even the rows
        // that expect no posts.
        town.w().m_aEntStats.push(entStatRecord{}); // the last list goes

        town.w().updateStatistics();
        const chunk_array<entStatRecord>& list = town.w().m_aEntStats;
        // Must stop the test on a mismatch, since the loop below indexes the expected posts by
        // list position.
        ASSERT_EQ(list.size(), static_cast<int>(p.posts.size()));
        int men = 0, women = 0;
        for (int i = 0; i < list.size(); ++i) {
            const post& want = p.posts[static_cast<size_t>(i)];
            EXPECT_EQ(list[i].m_iSex, want.sex) << "post " << i;
            EXPECT_EQ(list[i].m_bLaborer, want.laborer) << "post " << i;
            EXPECT_EQ(list[i].m_bManager, want.manager) << "post " << i;
            EXPECT_EQ(list[i].m_iNeedsEducation, want.education) << "post " << i;
            EXPECT_EQ(list[i].m_pBuilding, b);
            // A post open to either sex counts in both totals, so two such posts give 2 for men, 2
            // for women and a vacancy count of 2, not 4.
            men += want.sex != 0;
            women += want.sex != 1;
        }
        EXPECT_EQ(town.w().m_iVacancyCount, list.size());
        EXPECT_EQ(town.w().m_iVacanciesMen, men);
        EXPECT_EQ(town.w().m_iVacanciesWomen, women);
        // The citizens are destroyed before the town, being declared after it, so the building
        // must let go of them first.
        b->m_aWorkers.clear();
    }
}

TEST(TownVacancies, PostsFollowTheBuildingListAndThePauseKeepsTheList)
{
    townLife town;
    townHouse* first = town.build("building_smithy", 0);
    townHouse* second = town.build("building_pottery", 0);
    first->m_iWantedWorkers = 1;
    second->m_bManagerVacant = true;
    town.w().m_bLevelStarted = true;
    town.hw.tick();
    ASSERT_EQ(town.w().m_aEntStats.size(), 2);
    EXPECT_EQ(town.w().m_aEntStats[0].m_pBuilding, first);
    EXPECT_EQ(town.w().m_aEntStats[1].m_pBuilding, second);

    // Closing this post while paused makes the old list recognisable: it stays at 2 entries until
    // the first tick after the pause drops it to 1.
    first->m_iWantedWorkers = 0;
    town.w().m_bPaused = true;
    town.hw.tick();
    EXPECT_EQ(town.w().m_aEntStats.size(), 2) << "the list is not rebuilt while paused";
    town.w().m_bPaused = false;
    town.hw.tick();
    EXPECT_EQ(town.w().m_aEntStats.size(), 1);
}

} // namespace
