/*
 * Checks how waiting burials in the world's m_aDeaths queue find grave plots, and what the player
 * is told about it. The first two tests push death records, spawn plots in a chosen building state
 * and tick the world: a tick moves records out of the queue into plots that are active and free.
 * The reminder is worked out from the queue and the plots as they stand, so it can change between
 * two ticks. The last two tests call a plot directly, for its placement rules and for the text
 * about the person buried in it.
 */
#include <gtest/gtest.h>

#include <string>

#include "buildings/building_placement.h"
#include "buildings/town/building_grave.h"
#include "core/random.h"
#include "ent/building_part.h"
#include "ent/citizen_records.h"
#include "render/map_view_hints.h"
#include "tests/support/town_record_fixture.h"

namespace {

using ent::building;
using ent::building_grave;

// Surname and sex are the same in each record, so the tests tell the buried apart by first name
// and years.
deathRecord burial(int firstName, int birth, int death)
{
    deathRecord r;
    r.m_iFirstName = firstName;
    r.m_iSurname = 1;
    r.m_iSex = 1;
    r.m_iBirthYear = birth;
    r.m_iDeathYear = death;
    return r;
}

// The state is written straight into the field, so by default a plot counts as finished at once,
// without any ticks spent on building it.
building_grave* plot(townWorld& hw, int state = building::ACTIVE)
{
    auto* g = hw.spawn(new building_grave());
    g->m_eState = state;
    return g;
}

// The list is asked for anew on each call, so the answer follows changes made to the world since
// the last call, with no tick in between.
bool burialReminderShown(uiMapView& w)
{
    for (const reminder& r : reminderList(w))
        if (std::string(r.m_pIcon) == "ui_reminder_graves.png") return true;
    return false;
}

} // namespace

// The reminder stands while someone waits and no finished, free plot is
// there to take him; a plot still being built does not count.
TEST(BurialPlots, TheReminderStandsWhileABurialWaitsWithoutAFreePlot)
{
    townWorld hw;
    seedGameRandom(5);
    uiMapView& w = hw.world();
    w.m_bLevelStarted = true;
    EXPECT_FALSE(burialReminderShown(w));
    w.m_aDeaths.push(burial(10, 1700, 1750));
    EXPECT_TRUE(burialReminderShown(w));

    building_grave* underway = plot(hw, building::APPEAR);
    EXPECT_TRUE(burialReminderShown(w));
    // The burial is still in the queue here. A free active plot is enough to take the reminder
    // away before the tick fills it.
    building_grave* free = plot(hw);
    EXPECT_FALSE(burialReminderShown(w));

    // After the tick no free plot is left, but the queue is empty too, so the reminder stays away.
    hw.tick();
    EXPECT_TRUE(free->isTaken());
    EXPECT_TRUE(w.m_aDeaths.isEmpty());
    EXPECT_FALSE(burialReminderShown(w));

    // Now the only active plot is taken and the other is still in APPEAR, so the new burial brings
    // the reminder back until that plot becomes active.
    w.m_aDeaths.push(burial(11, 1701, 1751));
    EXPECT_TRUE(burialReminderShown(w));
    underway->m_eState = building::ACTIVE;
    EXPECT_FALSE(burialReminderShown(w));
    w.m_bLevelStarted = false;
    EXPECT_FALSE(burialReminderShown(w));
}

// First names 10, 11 and 12 wait for two active plots. One tick gives 10 to the plot spawned first
// and 11 to the one spawned last, passing over the unfinished plot between them, and 12 stays in
// the queue.
TEST(BurialPlots, PlotsTakeTheOldestBurialsInUpdateOrderOneEach)
{
    townWorld hw;
    seedGameRandom(3);
    uiMapView& w = hw.world();
    for (int i = 0; i < 3; ++i) w.m_aDeaths.push(burial(10 + i, 1700 + i, 1750 + i));

    building_grave* first = plot(hw);
    building_grave* underway = plot(hw, building::APPEAR);
    building_grave* second = plot(hw);
    EXPECT_FALSE(first->isTaken());
    // Part 0 is the bare grave and part 1 the gravestone, and exactly one of them is visible at a
    // time. The size is asserted because both are indexed below.
    ASSERT_EQ(first->m_aParts.size(), 2);
    EXPECT_TRUE(first->m_aParts[0]->m_bVisible);
    EXPECT_FALSE(first->m_aParts[1]->m_bVisible);

    hw.tick();
    EXPECT_EQ(first->m_iFirstName, 10);
    EXPECT_EQ(first->m_iBirthYear, 1700);
    EXPECT_EQ(second->m_iFirstName, 11);
    EXPECT_EQ(second->m_iDeathYear, 1751);
    EXPECT_FALSE(underway->isTaken());
    ASSERT_EQ(w.m_aDeaths.size(), 1);
    EXPECT_EQ(w.m_aDeaths[0].m_iFirstName, 12);

    // A taken plot shows its gravestone instead of the bare grave.
    ASSERT_TRUE(first->isTaken());
    // The number is an index into gaGraveModels, so it has to lie from 0 to GRAVE_MODELS - 1 for
    // the lookup below.
    EXPECT_GE(first->m_iGraveModel, 0);
    EXPECT_LT(first->m_iGraveModel, building_grave::GRAVE_MODELS);
    EXPECT_FALSE(first->m_aParts[0]->m_bVisible);
    EXPECT_TRUE(first->m_aParts[1]->m_bVisible);
    EXPECT_EQ(first->m_aParts[1]->m_iModel, ent::gaGraveModels[first->m_iGraveModel]);

    // Each plot holds its burial for good; the last one waits for a new plot.
    hw.tick(3);
    EXPECT_EQ(first->m_iFirstName, 10);
    EXPECT_EQ(w.m_aDeaths.size(), 1);
    building_grave* later = plot(hw);
    hw.tick();
    EXPECT_EQ(later->m_iFirstName, 12);
    EXPECT_TRUE(w.m_aDeaths.isEmpty());
}

TEST(BurialPlots, OnlyOccupiedInaccessibleWetUnevenOrWoodedPlacesRefuseAPlot)
{
    townWorld hw;
    building_grave* ghost = plot(hw, building::PLACING);
    const struct {
        // A value of -1 means that no flag is set for the row.
        int flag;
        int trees;
        bool accepted;
    } rows[] = {
        {-1, 0, true},
        {placementFlags::OCCUPIED, 0, false},
        {placementFlags::INACCESSIBLE, 0, false},
        {placementFlags::ON_WATER, 0, false},
        {placementFlags::UNEVEN, 0, false},
        {-1, 2, false},
        {placementFlags::TOO_LONG, 0, true},
        {placementFlags::NEEDS_WATER, 0, true},
        {placementFlags::TOO_CLOSE_TO_TREE, 0, true},
    };
    for (const auto& row : rows) {
        // Fresh flags for each row matter because checkPlacement also writes into them: a
        // GRAVE_NOT_CLEARED left from the row with trees would spoil the rows after it.
        placementFlags flags;
        if (row.flag >= 0) flags[row.flag] = true;
        hw.world().m_iGhostTreeCount = row.trees;
        EXPECT_EQ(ghost->checkPlacement(flags), row.accepted) << row.flag << " trees " << row.trees;
        // The refusal for trees comes from the ghost's tree count: 2 trees raise this flag, while
        // TOO_CLOSE_TO_TREE passed in with a count of 0 neither raises it nor refuses the plot.
        EXPECT_EQ(flags[placementFlags::GRAVE_NOT_CLEARED], row.trees > 0);
    }
}

// Sex 1 picks the male name list and the male surname form, sex 0 the female ones. The name fields
// are indices into those lists and may point outside them.
TEST(BurialPlots, ThePanelNamesTheBuriedInTheFormOfTheirSex)
{
    townWorld hw;
    uiMapView& w = hw.world();
    w.m_aMaleNames.push(wstr(u"Ivan"));
    w.m_aMaleNames.push(wstr(u"Petro"));
    w.m_aFemaleNames.push(wstr(u"Oksana"));
    surnameRecord row;
    row.m_sMale = wstr(u"Kovalenko");
    row.m_sFemale = wstr(u"Kovalenkova");
    w.m_aSurnames.push(row);

    building_grave* g = plot(hw);
    const struct {
        int sex, firstName, surname;
        const char16_t* name;
    } rows[] = {
        {1, 1, 0, u"Petro Kovalenko"},
        {0, 0, 0, u"Oksana Kovalenkova"},
        {0, 1, 0, u" Kovalenkova"}, // no such woman's name
        {1, 0, 5, u"Ivan"},         // no such surname row
        {1, -4, -1, u""},
    };
    // An index outside its list leaves its part empty. A missing first name keeps the space before
    // the surname, a missing surname leaves no space behind, and with both missing the text is
    // empty.
    for (const auto& r : rows) {
        g->m_iSex = r.sex;
        g->m_iFirstName = r.firstName;
        g->m_iSurname = r.surname;
        EXPECT_TRUE(g->getBuriedName() == wstr(r.name)) << r.sex << " " << r.firstName;
    }
    g->m_iBirthYear = 1731;
    g->m_iDeathYear = 1789;
    EXPECT_TRUE(g->getYearsText() == wstr(u"1731 - 1789"));
}
