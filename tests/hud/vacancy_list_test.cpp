/*
 * Checks the rows of slots in which a building's panel shows its workers, laborers, builders and
 * manager, and what clicks on them do to the building. The mill set up for each test has two
 * workers, three wanted and room for five, so a single row holds every kind of slot. Clicks change
 * the building at once, but the icons take over its state during a frame, so a frame stands
 * between an action and a check of the icons. The layout of long rows is tested apart, through a
 * function that needs only a kind, an index and a count.
 */
#include "tests/hud/selection_panels_world.h"

#include "world/spatial_lookups.h"

namespace {

using ent::building;

class VacancyList : public selectionPanels {
protected:
    panelBuilding* mill = nullptr;
    // The base class sets up the world first, since building() and hire() need it. Selecting comes
    // last, so the panel finds the mill already staffed.
    void SetUp() override
    {
        selectionPanels::SetUp();
        mill = building("building_mill");
        mill->m_iMaxWorkers = 5;
        mill->m_iWantedWorkers = 3;
        hire(mill, citizen());
        hire(mill, citizen());
        select(mill);
    }
    uiVacancyList& workers() { return *panel().m_pWorkerList; }
    uiWorkerIcon& slot(int i) { return *workers().icon(i); }
};

TEST_F(VacancyList, SlotsShowPortraitsVacanciesAndTheNextOneToOpen)
{
    struct state {
        bool citizen, hiring, canOpen;
        const char* image;
        const char* tooltip;
        const char* second;
    };
    // With two workers and three wanted, slots 0 and 1 hold people, slot 2 is hiring, slot 3 is
    // the one that may open next, and slot 4 stays blank without a tooltip. A null tooltip in the
    // table means the text is not compared.
    const state expected[] = {
        {true, false, false, "ui_portrait_btn.png", nullptr, nullptr},
        {true, false, false, "ui_portrait_btn.png", nullptr, nullptr},
        {false, true, false, "ui_wait_btn.png", "Hiring", "Right click to cancel"},
        {false, false, true, "ui_add_btn.png", "Click to open vacancy", ""},
        {false, false, false, "ui_portrait_btn.png", nullptr, nullptr},
    };
    ASSERT_EQ(workers().m_aChildren.size(), 5);
    EXPECT_STREQ(workers().label(), "Workers:");
    // Five slots fit in one row: 42 for the icon and 2 for the gap make 44, which is also the step
    // from slot to slot below.
    EXPECT_FLOAT_EQ(workers().m_vSize.y, 44.0f);
    for (int i = 0; i < 5; ++i) {
        const state& e = expected[i];
        uiWorkerIcon& icon = slot(i);
        EXPECT_EQ(icon.m_pCitizen != nullptr, e.citizen) << i;
        EXPECT_EQ(icon.m_bHiring, e.hiring) << i;
        EXPECT_EQ(icon.m_bCanOpen, e.canOpen) << i;
        EXPECT_STREQ(icon.slotImage(), e.image) << i;
        EXPECT_EQ(icon.hasTooltip(), e.citizen || e.hiring || e.canOpen) << i;
        if (e.tooltip) {
            EXPECT_EQ(narrow(icon.m_sTooltip), e.tooltip) << i;
            EXPECT_EQ(narrow(icon.m_sTooltip2), e.second) << i;
        }
        EXPECT_FLOAT_EQ(icon.m_vPosition.x, workers().m_vPosition.x + 44.0f * i) << i;
    }
    EXPECT_EQ(slot(0).getTooltipSize(), vec2(270, 100));
}

TEST_F(VacancyList, OpeningCancellingAndFiringMoveTheWantedCount)
{
    click(centre(&slot(3)));
    EXPECT_EQ(mill->m_iWantedWorkers, 4);
    frame();
    EXPECT_TRUE(slot(4).m_bCanOpen);
    // Slot 4 is the last of the five places, so even with shift held the count can rise by only
    // one.
    world().m_bShiftDown = true;
    click(centre(&slot(4)));
    world().m_bShiftDown = false;
    EXPECT_EQ(mill->m_iWantedWorkers, 5);
    frame();
    rightClick(centre(&slot(4)));
    EXPECT_EQ(mill->m_iWantedWorkers, 4);

    // Firing from the portrait frees the icon and refreshes the list.
    ent::citizen* first = mill->m_aWorkers[0];
    rightClick(centre(&slot(0)));
    EXPECT_EQ(mill->m_aWorkers.size(), 1);
    EXPECT_EQ(first->m_pWorkplace, nullptr);
    // Firing drops the open vacancies as well: the wanted count falls from 4 to the one worker
    // left, not to 3.
    EXPECT_EQ(mill->m_iWantedWorkers, 1);
    frame();
    EXPECT_EQ(slot(0).m_pCitizen, mill->m_aWorkers[0]);
    EXPECT_TRUE(slot(1).m_bCanOpen);

    // A left press on a portrait selects its citizen.
    click(centre(&slot(0)));
    EXPECT_EQ(world().m_pSelected, mill->m_aWorkers[0]);
}

TEST_F(VacancyList, TheChosenCountLandsInTheSeasonOfTheMonth)
{
    // Months count from 0, so the season runs from month 3 through month 8.
    for (int month = 0; month < 12; ++month) mill->m_abSeasonMonths[month] = month >= 3 && month <= 8;
    struct when {
        double yearTime;
        bool inSeason;
    };
    // A year is 20000 long. Time 100 falls in month 0, outside the season, and 5.5 twelfths of a
    // year in month 5, inside it.
    for (const when& w : {when{100.0, false}, when{20000.0 * 5.5 / 12, true}}) {
        m_h->setGameTime(w.yearTime);
        frame(); // the town's own seasonal update of the new month
        // The value -1 marks both counts as untouched, so the check can tell which one the click
        // wrote and that the other was left alone.
        mill->m_iInSeasonWorkers = mill->m_iOffSeasonWorkers = -1;
        mill->m_iWantedWorkers = 2;
        frame(); // the slot stops hiring, then becomes the one to open
        frame();
        click(centre(&slot(2)));
        EXPECT_EQ(w.inSeason ? mill->m_iInSeasonWorkers : mill->m_iOffSeasonWorkers, 3) << w.yearTime;
        EXPECT_EQ(w.inSeason ? mill->m_iOffSeasonWorkers : mill->m_iInSeasonWorkers, -1) << w.yearTime;
    }
}

TEST_F(VacancyList, LongLaborerRowsSqueezeIntoTheWidthOfEight)
{
    struct row {
        int count;
        float size;
    };
    const float A = 42, G = 2;
    // The first row keeps eight slots of 42 and the second takes all the rest. With 20 laborers it
    // holds 12, each smaller by 44 * 4 / 12, so about 27.3 wide, and 12 steps of 29.3 fill the 352
    // of eight full slots. For 200 the formula falls below zero, so the gap of 2 serves as the
    // smallest size.
    for (const row& r :
         {row{8, A}, row{16, A}, row{20, A - (A + G) * 4 / 12}, row{200, A - (A + G) * 184 / 192}, row{5000, G}}) {
        const vacancySlotFrame first = vacancySlotFrameOf(uiVacancyList::LABORERS, 0, r.count);
        const vacancySlotFrame last = vacancySlotFrameOf(uiVacancyList::LABORERS, r.count - 1, r.count);
        EXPECT_FLOAT_EQ(first.size, A) << r.count;
        EXPECT_NEAR(last.size, std::max(r.size, G), 1e-3) << r.count;
        EXPECT_GT(last.size, 0.0f) << r.count;
        if (r.count >= 17 && r.count <= 176) {
            EXPECT_LE(last.offset.x + last.size, 8 * (A + G)) << r.count;
        }
    }
    // A workers list simply goes on below.
    const vacancySlotFrame third = vacancySlotFrameOf(uiVacancyList::WORKERS, 17, 20);
    EXPECT_EQ(third.offset, vec2(44, 88));
    EXPECT_EQ(third.size, A);
}

TEST_F(VacancyList, LaborerSlotsFollowTheLaborersAndIgnoreRightClicks)
{
    ASSERT_NE(panel().m_pLaborerList, nullptr);
    uiVacancyList& laborers = *panel().m_pLaborerList;
    mill->m_iWantedLaborers = 2;
    frame();
    // The count is asserted before the icons are used, as both are dereferenced below.
    ASSERT_EQ(laborers.m_aChildren.size(), 2);
    ent::citizen* c = citizen();
    mill->m_aLaborers.push(c);
    frame();
    EXPECT_EQ(laborers.icon(0)->m_pCitizen, c);
    EXPECT_TRUE(laborers.icon(1)->m_bHiring);
    EXPECT_TRUE(laborers.icon(0)->m_bLaborerSlot);
    EXPECT_EQ(laborers.icon(0)->getTooltipSize(), vec2(270, 60));
    // A worker would be fired by this click; a laborer has to stay in the list.
    rightClick(centre(laborers.icon(0)));
    EXPECT_EQ(mill->m_aLaborers.size(), 1);
    mill->m_aLaborers.clear();
    frame();
    EXPECT_EQ(laborers.icon(0)->m_pCitizen, nullptr);
}

TEST_F(VacancyList, ASitesBuildersAreTheTownsAndAreFiredFromTheirOffice)
{
    panelBuilding* office = building("building_construction_office");
    office->m_iMaxWorkers = 4;
    office->m_bOfficeKind = true;
    ent::citizen* builder = citizen();
    hire(office, builder);
    hire(office, citizen());
    // Set after the hiring, so that the wanted count matches the two builders and the list shows
    // no vacancy.
    office->m_iWantedWorkers = 2;
    // The first name is a function call, while in front of :: the lookup passes over functions and
    // finds the type ent::building.
    panelBuilding* site = building("building_well", building::CONSTRUCTION);
    select(site);
    ASSERT_NE(panel().m_pWorkerList, nullptr);
    uiVacancyList& builders = *panel().m_pWorkerList;
    EXPECT_EQ(builders.m_eKind, uiVacancyList::BUILDERS);
    ASSERT_EQ(builders.m_aChildren.size(), 2);
    EXPECT_EQ(builders.icon(0)->m_pCitizen, builder);
    // The click lands in the site's list but has to change the office, where the builder is
    // employed.
    rightClick(centre(builders.icon(0)));
    EXPECT_EQ(office->m_aWorkers.size(), 1);
    EXPECT_EQ(office->m_iWantedWorkers, 1);
    frame();
    EXPECT_EQ(builders.m_aChildren.size(), 1);
}

TEST_F(VacancyList, ManagerPlacesOpenAndCancelExceptTheTownsOwn)
{
    struct row {
        const char* type;
        bool rada, church, opens;
    };
    // A trading post lets the player open, cancel and dismiss. At the rada and the church the same
    // clicks must change nothing, so one column of the table decides each outcome.
    for (const row& r : {row{"building_trading_post", false, false, true}, row{"building_rada", true, false, false},
                         row{"building_church", false, true, false}}) {
        panelBuilding* b = building(r.type);
        b->m_bHasManager = true;
        b->m_bRadaKind = r.rada;
        b->m_bChurchKind = r.church;
        select(b);
        uiWorkerIcon& place = *panel().m_pManagerIcon;
        frame();
        EXPECT_EQ(place.m_bCanOpen, r.opens) << r.type;
        click(centre(&place));
        EXPECT_EQ(b->m_bManagerVacant, r.opens) << r.type;
        frame();
        EXPECT_EQ(place.m_bHiring, r.opens) << r.type;
        rightClick(centre(&place));
        EXPECT_FALSE(b->m_bManagerVacant) << r.type;
        // The manager is set directly, so that all three buildings have one to dismiss, even those
        // where no vacancy can be opened.
        ent::citizen* manager = citizen(40, ent::citizen::FEMALE);
        b->setManager(manager);
        frame();
        EXPECT_EQ(place.m_pCitizen, manager) << r.type;
        rightClick(centre(&place));
        EXPECT_EQ(b->m_pManager != nullptr, !r.opens) << r.type << ": the town's own manager stays";
    }
}

TEST_F(VacancyList, AStaleIndexBindsNothing)
{
    // Index 40 lies far beyond the mill's two workers and its empty list of laborers. The icon is
    // built outside any list, so its own update has to check the range for both kinds.
    uiWorkerIcon stray(vec2(0, 0), vec2(42, 42), mill, 40);
    stray.update();
    EXPECT_EQ(stray.m_pCitizen, nullptr);
    stray.m_bLaborerSlot = true;
    stray.update();
    EXPECT_EQ(stray.m_pCitizen, nullptr);
}

} // namespace
