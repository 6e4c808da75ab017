/*
 * Checks the statistics side of the HUD: the popups over the state bar, the control panels opened
 * from it, and the functions that count people, wealth, work, vehicles and animals. The fixture's
 * tests spawn entities or write stocks straight into the map view, run a function, layout, draw or
 * frame, and read the resulting fields. A write alone refreshes no widget, so the draw, measure or
 * frame between a change and its check matters. The wealth and unemployment tests need no world
 * and work on plain values.
 */
#include "tests/hud/hud_world.h"

#include "app/ui/ui_button.h"
#include "app/ui/ui_scroll_bar.h"
#include "ent/citizen.h"
#include "ent/family.h"
#include "ent/livestock_animal.h"
#include "hud/town_census.h"
#include "hud/ui_control_panel.h"
#include "hud/ui_resource_stats.h"
#include "hud/ui_state_popups.h"

#include <cmath>
#include <limits>
#include <string>

namespace {

// Spawning this site and calling finished() on it is what brings the panel's adjust buttons into
// view.
class statsTownHall : public hudSite {
public:
    statsTownHall() : hudSite("building_rada") {}
    bool isRada() const override { return true; }
};

// An agent of any type name, in town or not.
class statsAgent : public ent::agent {
public:
    // The pointer is kept, not the text, so the name must outlive the agent; the string literals
    // in the census table do.
    explicit statsAgent(const char* type) : m_szType(type) {}
    const char* className() const override { return m_szType; }
    void update() override {}
    const char* m_szType;
};

class StatisticsPanels : public hudWorld {
protected:
    // Residents are the default because the counts of people leave out anyone whose m_bResident is
    // false.
    ent::citizen* citizen(float age, int sex, bool resident = true)
    {
        auto* c = m_h->spawn(new ent::citizen());
        c->m_flAge = age;
        c->m_iSex = sex;
        c->m_bResident = resident;
        return c;
    }
    uiControlPanel& panel(int page) { return *static_cast<uiControlPanel*>(world().aControlPanels[page]); }
    // Overwrites totals that already have an entry. A type without one is passed over silently, so
    // a stock that seems to have no effect may simply have no entry.
    void setStock(int type, float amount)
    {
        for (resourceTotal& t : world().m_aResourceTotals)
            if (t.m_iResource == type) t.m_flTotal = amount;
    }
};

constexpr int kMale = ent::citizen::MALE;
constexpr int kFemale = ent::citizen::FEMALE;

// Adulthood starts at exactly 18, so 17.99 stays out. Of the five people one is too young and one
// is not resident, which leaves one man and two women.
TEST_F(StatisticsPanels, ThePopupCountsResidentAdultsBySex)
{
    EXPECT_EQ(countAdults(world().m_aEnts).m_iAdults, 0);
    citizen(18.0f, kMale);
    citizen(17.99f, kMale);
    citizen(40.0f, kFemale);
    citizen(30.0f, kMale, false); // still arriving
    citizen(70.0f, kFemale);
    const adultCount a = countAdults(world().m_aEnts);
    EXPECT_EQ(a.m_iAdults, 3);
    EXPECT_EQ(a.m_iMen, 1);
    EXPECT_EQ(a.m_iWomen, 2);
}

// The rows are 20 high at scale 1 and only whole ones count, with at least one to a column. A
// height of 720 leaves 720 - 50 - 40 - 60 = 570, so 28 rows; 160 leaves only 10 and still gives 1.
// Doubling both height and scale keeps the 28.
TEST_F(StatisticsPanels, EconomyPopupColumnsFollowTheScreenHeight)
{
    struct heights {
        float screen;
        float scale;
        int rows;
    };
    // Below the popup's top at 50: 40 of heading, 60 before the rows.
    for (const heights& h : {heights{720, 1.0f, 28}, heights{1080, 1.0f, 46}, heights{160, 1.0f, 1},
                             heights{100, 1.0f, 1}, heights{1440, 2.0f, 28}})
        EXPECT_EQ(economyRowsPerColumn(h.screen, std::round(50 * h.scale), h.scale), h.rows) << h.screen;

    auto& popup = *static_cast<uiEconomyPopup*>(world().m_pEconomyPopup);
    popup.layout();
    // With no rows the size is the bare 210 by 65. Each row adds 20 to the height and a second
    // column adds 200 to the width, which gives the 410 by 625 expected below.
    EXPECT_EQ(popup.m_vSize, vec2(210, 65)) << "an empty town";
    for (int type = 1; type <= 30; ++type) setStock(type, static_cast<float>(type));
    setStock(31, 1e9f);
    popup.layout();
    // 31 rows over 28 a column: two columns, as tall as one full column.
    EXPECT_EQ(popup.m_vSize, vec2(410, 28 * 20 + 65));
}

// No layout() is called here, so draw() has to do the sizing itself: 65 plus one row of 20 makes
// 85.
TEST_F(StatisticsPanels, TheEconomyPopupIsSizedByItsDraw)
{
    auto& popup = *static_cast<uiEconomyPopup*>(world().m_pEconomyPopup);
    setStock(5, 3.0f);
    popup.setVisible(true);
    popup.draw();
    EXPECT_EQ(popup.m_vSize, vec2(210, 85));
}

TEST_F(StatisticsPanels, StateBarButtonsOpenOnePageAtATimeAndPopupsShowOnHover)
{
    uiStateBar& bar = stateBar();
    bar.setVisible(true);
    moveTo(centre(bar.m_pPopulationButton));
    frame();
    EXPECT_TRUE(world().m_pPopulationPopup->m_bVisible);
    EXPECT_FALSE(world().m_pEconomyPopup->m_bVisible);
    // The pointer stays on the button, so the popup has to go although the hover has not ended.
    leftDown();
    leftUp();
    EXPECT_TRUE(panel(1).m_bVisible);
    EXPECT_FALSE(world().m_pPopulationPopup->m_bVisible) << "opening a page hides the popups";
    EXPECT_EQ(m_ui.m_pModalDialog, &panel(1));

    // Panel 1 is still open at this point, so this one call must hide it, show panel 0 and hand
    // over the modal dialog.
    world().toggleEconomyPanel();
    EXPECT_TRUE(panel(0).m_bVisible);
    EXPECT_FALSE(panel(1).m_bVisible);
    EXPECT_EQ(m_ui.m_pModalDialog, &panel(0));
    world().toggleEconomyPanel();
    EXPECT_FALSE(panel(0).m_bVisible);
    EXPECT_EQ(m_ui.m_pModalDialog, nullptr) << "closing the hidden page left no dialog behind";
}

TEST_F(StatisticsPanels, TheFrameIsCentredAndInputStaysWithThePanel)
{
    uiControlPanel& economy = panel(0);
    // The middle of the 1280 by 720 screen is 640, 360. Half the frame is 540.5 by 354.5, taken as
    // 541 and 355, so the corner falls on the whole pixels 99, 5.
    EXPECT_EQ(economy.m_vFramePosition, vec2(640 - 541, 360 - 355));
    EXPECT_EQ(economy.m_vFrameSize, vec2(1081, 709));
    world().toggleEconomyPanel();
    frame();
    // The camera goals are read after the panel has opened, so a difference at the end can only
    // come from the input and the frames that follow.
    const float zoom = world().m_flZoomGoal;
    const vec3 target = world().m_vCameraTargetGoal;
    // Outside the resource list and the buttons, but inside the frame.
    moveTo(economy.m_vFramePosition + vec2(20, 20));
    frame();
    // Windows carries the wheel movement in the high word of this parameter, hence the zero low
    // word.
    send(WM_MOUSEWHEEL, static_cast<uint64_t>(packWords(0, 3 * WHEEL_DELTA)));
    leftDown();
    leftUp();
    send(WM_RBUTTONDOWN);
    send(WM_RBUTTONUP);
    frame();
    EXPECT_TRUE(economy.m_bVisible);
    EXPECT_EQ(world().m_flZoomGoal, zoom);
    EXPECT_EQ(world().m_vCameraTargetGoal, target);
    ASSERT_NE(economy.m_pResourceStats, nullptr) << "made by the first update";
    EXPECT_EQ(economy.m_pResourceStats->m_vPosition, economy.m_vFramePosition + vec2(30, 130));
}

TEST_F(StatisticsPanels, AdjustButtonsStepTheSettingsAndHideWithoutATownHall)
{
    uiControlPanel& economy = panel(0);
    // The steps below address buttons by index, so a changed count must stop the test here. In the
    // rows used, even indices lower a setting and odd ones raise it.
    ASSERT_EQ(economy.m_aAdjustButtons.size(), 16);
    world().toggleEconomyPanel();
    // Visibility is settled while drawing, so each change in the town needs another draw before
    // the buttons are read. The clicks further down rely on the second draw having shown them.
    economy.draw();
    for (uiButton40* b : economy.m_aAdjustButtons) EXPECT_FALSE(b->m_bVisible);
    m_h->spawn(new statsTownHall())->finished();
    economy.draw();
    for (uiButton40* b : economy.m_aAdjustButtons) EXPECT_TRUE(b->m_bVisible);

    uiMapView& w = world();
    struct step {
        const char* what;
        // A pointer to member lets one loop set and read whichever setting the row names.
        float uiMapView::*value;
        float start;
        int button;
        bool shift;
        float after;
    };
    // A plain click moves a wage by 0.1 and the rent by 0.05. With shift held the price factors
    // move by 1.0 and the tavern tax by 0.5. Lowering stops at zero: 0.05 less 0.1 gives 0, not
    // -0.05.
    const step steps[] = {
        {"wage plus", &uiMapView::m_flBasicWage, 2.5f, 1, false, 2.6f},
        {"wage minus", &uiMapView::m_flBasicWage, 2.5f, 0, false, 2.4f},
        {"laborers minus to the floor", &uiMapView::m_flLaborerWage, 0.05f, 2, false, 0.0f},
        {"market price minus at 0", &uiMapView::m_flMarketPriceFactor, 0.0f, 4, false, 0.0f},
        {"market price shift minus", &uiMapView::m_flMarketPriceFactor, 1.0f, 4, true, 0.0f},
        {"purchase price shift plus", &uiMapView::m_flPurchasePriceFactor, 0.9f, 7, true, 1.9f},
        {"rent plus", &uiMapView::m_flHouseRent, 0.3f, 9, false, 0.35f},
        {"taverns tax shift plus", &uiMapView::m_flTavernTax, 0.0f, 15, true, 0.5f},
    };
    for (const step& s : steps) {
        w.*s.value = s.start;
        w.m_bShiftDown = s.shift;
        click(centre(economy.m_aAdjustButtons[s.button]));
        EXPECT_NEAR(w.*s.value, s.after, 1e-5) << s.what;
    }
    w.m_bShiftDown = false;
}

// In each pair of lists, index 0 is this year and index 1 is last year. A resource gets a row when
// it has stock or a yearly record, and a record of an unknown type gets none.
TEST_F(StatisticsPanels, ResourceRowsFilterAndMapTheYearlyLists)
{
    uiMapView& w = world();
    const auto stat = [](int type, float amount) {
        resourceStat s;
        s.m_eType = static_cast<ent::resource::type>(type);
        s.m_flAmount = amount;
        return s;
    };
    setStock(3, 0.0f);
    w.m_aProducedStats[1].push(stat(3, 4.0f)); // last year only: keeps its row
    setStock(4, 1e9f);
    w.m_aProductionStats[0].push(stat(4, 2.0f)); // sold this year
    w.m_aImportedStats[0].push(stat(4, 1.0f));
    w.m_aSoldStats[0].push(stat(4, 0.5f));    // bought from citizens adds to imports
    w.m_aSpentStats[0].push(stat(999, 7.0f)); // no such resource
    w.m_aSpentStats[1].push(stat(4, 6.0f));
    w.m_aSpentStats[1].push(stat(4, 9.0f)); // only the first record counts
    const std::vector<statisticsRow> rows = collectStatisticsRows(w);
    ASSERT_EQ(rows.size(), 2u);
    // The order of the two rows is not part of the check, so each is looked up by its type.
    const statisticsRow* three = rows[0].m_iType == 3 ? &rows[0] : &rows[1];
    const statisticsRow* four = rows[0].m_iType == 4 ? &rows[0] : &rows[1];
    EXPECT_EQ(three->m_aflValues[0], 4.0f);
    EXPECT_EQ(four->m_flStock, 1e9f);
    // Value 2 is last year's 6 from m_aSpentStats, value 5 is the 2 from m_aProductionStats, and
    // value 9 is 1 imported plus 0.5 from m_aSoldStats.
    const float expected[10] = {0, 0, 6, 0, 0, 2, 0, 0, 0, 1.5f};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(four->m_aflValues[i], expected[i]) << i;

    uiControlPanel& economy = panel(0);
    // The list does not exist until the panel's first update, so this call must come before
    // m_pResourceStats is dereferenced.
    economy.update();
    uiResourceStats& list = *economy.m_pResourceStats;
    list.measure();
    EXPECT_EQ(list.getContentSize(), vec2(260, 40));
    // Types 10 to 39 bring 30 more rows to the two already there.
    for (int type = 10; type < 40; ++type) setStock(type, 1.0f);
    list.measure();
    EXPECT_EQ(list.m_iContentHeight, 32 * 20);
    world().toggleEconomyPanel();
    frame();
    EXPECT_NE(list.m_pVScrollBar, nullptr) << "more rows than fit";
    for (int type = 10; type < 40; ++type) setStock(type, 0.0f);
    list.measure();
    frame();
    EXPECT_TRUE(list.m_pVScrollBar == nullptr || !list.m_pVScrollBar->m_bVisible) << "they fit again";
}

TEST(WealthGraph, FamiliesFallIntoFiveClasses)
{
    struct wealthCase {
        const char* what;
        std::vector<float> money;
        std::array<int, 5> counts;
    };
    // NaN fails every ordinary comparison, so it needs a row of its own to pin down the class it
    // lands in.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The classes begin at 5, 20, 40 and 100, each bound belonging to the richer class. In the
    // edges row 5 and 19.9 share the second class, 20 is alone in the third, and debts fall into
    // the first.
    const wealthCase cases[] = {
        {"no families", {}, {0, 0, 0, 0, 0}},
        {"edges", {-3, 4.99f, 5, 19.9f, 20, 40, 99.9f, 100, 1e6f}, {2, 2, 1, 2, 2}},
        {"one class", {50, 60, 70}, {0, 0, 0, 3, 0}},
        {"unreadable money is poorest", {nan, 10}, {1, 1, 0, 0, 0}},
    };
    for (const wealthCase& c : cases) {
        // The vector gets its full size at once because the list keeps pointers to its elements,
        // which a later growth could leave dangling.
        std::vector<ent::family> families(c.money.size());
        chunk_array<ent::family*> list;
        for (size_t i = 0; i < c.money.size(); ++i) {
            families[i].m_flMoney = c.money[i];
            list.push(&families[i]);
        }
        const wealthClasses classes = classifyWealth(list);
        EXPECT_EQ(classes.m_iFamilies, static_cast<int>(c.money.size())) << c.what;
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(classes.m_aiCount[i], c.counts[static_cast<size_t>(i)]) << c.what << " class " << i;
    }
}

TEST(Unemployment, PercentagesOfThePeopleWithoutWork)
{
    struct share {
        float employed;
        float people;
        int percent;
    };
    // Fractions are cut off, not rounded: one employed of three leaves 66.67, shown as 66. Less
    // than one person gives 0, which also avoids dividing by zero, and more employed than people
    // goes negative: 5 of 4 is -25.
    for (const share& s :
         {share{0, 0, 0}, share{3, 0.5f, 0}, share{1, 3, 66}, share{3, 3, 0}, share{0, 4, 100}, share{5, 4, -25}})
        EXPECT_EQ(unemploymentPercent(s.employed, s.people), s.percent) << s.employed << "/" << s.people;
}

TEST_F(StatisticsPanels, TheCensusCountsAgesPostsVehiclesAndAnimals)
{
    citizen(84.2f, kMale);
    citizen(0.5f, kFemale);
    citizen(18.0f, kFemale);
    citizen(250.0f, kMale);  // kept in the last counter
    citizen(-2.0f, kFemale); // kept in the first
    citizen(30.0f, kMale, false);
    townCensus c = takeCensus(world().m_aEnts);
    EXPECT_EQ(c.m_iCounted, 5);
    EXPECT_EQ(c.m_aiAges[84], 1);
    EXPECT_EQ(c.m_aiAges[0], 2);
    EXPECT_EQ(c.m_aiAges[townCensus::AGES - 1], 1);
    // m_iOldest is the index of a counter, so the age of 250 shows up as the last index and not as
    // 250.
    EXPECT_EQ(c.m_iOldest, townCensus::AGES - 1);
    EXPECT_EQ(c.columns(), townCensus::AGES - 1);
    EXPECT_EQ(c.m_adults.m_iAdults, 3);
    EXPECT_EQ(c.m_adults.m_iMen, 2);

    struct animalCase {
        const char* type;
        bool resident;
        bool male;
        bool draft;
        int townCensus::*counter;
    };
    const animalCase animals[] = {
        {"horse_wagon", true, false, false, &townCensus::m_iWagons},
        {"plough_wagon", true, false, false, &townCensus::m_iPloughs},
        {"chumak_wagon", true, false, false, &townCensus::m_iTradeWagons},
        {"fishing_boat", true, false, false, &townCensus::m_iFishingBoats},
        {"trading_boat", true, false, false, &townCensus::m_iTradeBoats},
        {"horse", false, false, false, &townCensus::m_iHorses},
        {"chick", false, false, false, &townCensus::m_iChicks},
    };
    // Agents of earlier rows stay in the world. Each row reads a counter of its own, so they do
    // not disturb the next count.
    for (const animalCase& a : animals) {
        auto* agent = m_h->spawn(new statsAgent(a.type));
        agent->m_bResident = a.resident;
        auto* away = m_h->spawn(new statsAgent(a.type));
        away->m_bResident = false;
        const townCensus after = takeCensus(world().m_aEnts);
        // Vehicles away from town are not counted, animals are.
        const bool vehicle = std::string(a.type).find('_') != std::string::npos;
        EXPECT_EQ(after.*a.counter, vehicle ? 1 : 2) << a.type;
    }

    // A draft male is an ox and any other male a bull, and neither is added to the cows. The boar,
    // by contrast, is counted among the pigs as well, and being away from town does not exclude
    // it.
    auto* ox = m_h->spawn(new ent::cow());
    ox->m_bDraft = true;
    ox->m_bMale = true;
    m_h->spawn(new ent::cow())->m_bMale = true;
    m_h->spawn(new ent::cow());
    auto* boar = m_h->spawn(new ent::pig());
    boar->m_bMale = true;
    boar->m_bResident = false;
    m_h->spawn(new ent::sheep());
    c = takeCensus(world().m_aEnts);
    EXPECT_EQ(c.m_iOxen, 1);
    EXPECT_EQ(c.m_iBulls, 1);
    EXPECT_EQ(c.m_iCows, 1);
    EXPECT_EQ(c.m_iPigs, 1);
    EXPECT_EQ(c.m_iBoars, 1);
    EXPECT_EQ(c.m_iSheep, 1);
    EXPECT_EQ(c.m_iRams, 0);
}

} // namespace
