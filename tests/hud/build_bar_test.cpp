/*
 * Checks the building menu from its arithmetic up to its use by a player. The first tests call the
 * plain functions for row counts and title splitting with made-up sizes and a fixed character
 * width. The others use a running HUD whose pages were laid out for the window's height, and
 * reduce each page to a small shape to compare. The last ones open and switch categories, and
 * follow a click into placement or a Find button to a standing building.
 */
#include "tests/hud/hud_world.h"

#include "hud/build_bar_types.h"

#include <string>
#include <vector>

namespace {

using BuildBar = hudWorld;

// Buttons per page of a category: building buttons, and whether the page
// begins with Previous and ends with Next.
struct pageShape {
    int buttons;
    bool previous;
    bool next;
};

// Reduces a category's pages to their counts. Previous and Next share one flag, so position tells
// them apart: a page button in slot 0 is Previous, and one in any other slot is Next.
std::vector<pageShape> shapeOf(uiBuildBar& bar, int category)
{
    std::vector<pageShape> out;
    for (const uiBuildBar::page& p : bar.m_aPages[category]) {
        pageShape shape{0, false, false};
        for (int i = 0; i < p.size(); ++i) {
            if (!p[i]->m_bPageButton)
                ++shape.buttons;
            else if (i == 0)
                shape.previous = true;
            else
                shape.next = true;
        }
        out.push_back(shape);
    }
    return out;
}

// Lets EXPECT_EQ compare whole vectors of shapes; C++ does not supply this operator for a struct
// by itself.
bool operator==(const pageShape& a, const pageShape& b)
{
    return a.buttons == b.buttons && a.previous == b.previous && a.next == b.next;
}

TEST(BuildBarRows, FollowTheWindowHeightAndScaleAndNeverFallBelowOne)
{
    // Height counts after scaling: 2160 at scale 2 gives the same 5 rows as 1080 at scale 1, and
    // 1080 at scale 2 gives 2. A window of height 100 still gets one row.
    struct rows {
        float height, scale;
        int expected;
    };
    for (const rows& r :
         {rows{1080, 1, 5}, rows{720, 1, 3}, rows{2160, 2, 5}, rows{1080, 2, 2}, rows{300, 1, 1}, rows{100, 1, 1}})
        EXPECT_EQ(buildBarRowsFor(r.height, r.scale), r.expected) << r.height << " at " << r.scale;
}

TEST(BuildBarTitles, SplitAtTheSpaceThatLetsTheSecondLineFit)
{
    // At 6 per character a width of 90 holds 15 characters, so the expected splits can be counted
    // by hand.
    const auto sixEach = [](const wstr& t) { return 6.0f * static_cast<float>(t.length()); };
    struct split {
        const char16_t* title;
        const char16_t* first;
        const char16_t* second;
    };
    for (const split& c :
         {split{u"Village house with a garden", u"Village house", u"with a garden"}, split{u"Farm", u"Farm", u""},
          split{u"Slaughterhousesandmoreandmore", u"Slaughterhousesandmoreandmore", u""},
          split{u"Aaaaaaaaaaaaaaaa bbbbbbbbbbbbbbbbbbbbbbbb", u"Aaaaaaaaaaaaaaaa", u"bbbbbbbbbbbbbbbbbbbbbbbb"},
          split{u"a b c d e f g h i j k l m n o p", u"a b c d e f g h", u"i j k l m n o p"}}) {
        wstr first, second;
        // The split falls at the first space after which the rest fits. "with a garden" has 13
        // characters and fits, "house with a garden" has 19 and does not. "i j k l m n o p" is
        // exactly 15, so a line as wide as the limit still fits. Without a space the title stays
        // whole, and with a single space it splits there even if the rest is too wide.
        splitTitle(wstr(c.title), 90.0f, sixEach, first, second);
        EXPECT_EQ(first, wstr(c.first)) << std::u16string(c.title).size();
        EXPECT_EQ(second, wstr(c.second));
    }
    // A first line still too wide splits once more.
    EXPECT_EQ(titleLines(wstr(u"Aaaaaaaaaa bbbbbbbbbb cccccccccc"), 90.0f, sixEach),
              (std::vector<wstr>{wstr(u"Aaaaaaaaaa"), wstr(u"bbbbbbbbbb"), wstr(u"cccccccccc")}));
    EXPECT_EQ(titleLines(wstr(u"Village house with a garden"), 90.0f, sixEach),
              (std::vector<wstr>{wstr(u"Village house"), wstr(u"with a garden")}));
    // The empty second line is dropped, so a short title gives one line and not two.
    EXPECT_EQ(titleLines(wstr(u"Farm"), 90.0f, sixEach), std::vector<wstr>{wstr(u"Farm")});
}

TEST_F(BuildBar, PagesHoldTheirRowsWithNextAndPreviousWhereMoreFollow)
{
    // 720 px high: three rows, fifteen slots a page.
    EXPECT_EQ(giBuildBarRows, 3);
    EXPECT_EQ(gaBuildBarTypes.size(), kBuildBarTypeCount);
    // 29 buildings over three pages of 15 slots: 14 and Next, then Previous, 13 and Next, then
    // Previous and the last 2.
    EXPECT_EQ(shapeOf(bar(), 2), (std::vector<pageShape>{{14, false, true}, {13, true, true}, {2, true, false}}));
    EXPECT_EQ(shapeOf(bar(), 5), (std::vector<pageShape>{{14, false, true}, {10, true, false}}));
    // A category without buildings still has one page, so opening it finds a page to show.
    EXPECT_EQ(shapeOf(bar(), 7), (std::vector<pageShape>{{0, false, false}}));
    EXPECT_EQ(shapeOf(bar(), 0), (std::vector<pageShape>{{3, false, false}}));
}

TEST_F(BuildBar, AFullHdWindowAndAShortOne)
{
    // The fixture is already running at its default size, and the pages depend on the window, so
    // it is closed and started again at the new one.
    TearDown();
    start(1920, 1080, 1.0f);
    EXPECT_EQ(shapeOf(bar(), 2), (std::vector<pageShape>{{24, false, true}, {5, true, false}}));
    // Five rows give 25 slots; 24 buildings fit without any page button, where the lower window
    // needed two pages.
    EXPECT_EQ(shapeOf(bar(), 5), (std::vector<pageShape>{{24, false, false}}));
    TearDown();
    start(800, 300, 1.0f);
    // One row: Production's last page takes its lone last building in the last slot.
    const auto shape = shapeOf(bar(), 2);
    EXPECT_EQ(shape.front(), (pageShape{4, false, true}));
    // The same 29 buildings at five slots a page: 4 on the first, 3 on each of seven middle pages,
    // and 4 here beside Previous. A Next in the last slot would lead to a page with a single
    // building.
    EXPECT_EQ(shape.back(), (pageShape{4, true, false}));
    const uiBuildBar::page& last = bar().m_aPages[2][bar().m_aPages[2].size() - 1];
    EXPECT_EQ(last.size(), 5);
    EXPECT_FALSE(last[4]->m_bPageButton);
}

TEST_F(BuildBar, CategoriesOpenCloseAndSwitchAndTheWorldClosesThem)
{
    uiBuildBar& b = bar();
    // True only if every button of the page is visible, page buttons included.
    const auto pageShown = [&](int c, int p) {
        for (uiBuildingButton* button : b.m_aPages[c][p])
            if (!button->m_bVisible) return false;
        return true;
    };
    b.selectCategory(-1);
    EXPECT_EQ(b.m_iOpenCategory, -1);
    EXPECT_FALSE(b.m_pPopup->m_bVisible);
    b.selectCategory(2);
    EXPECT_TRUE(b.m_pPopup->m_bVisible && pageShown(2, 0));
    EXPECT_EQ(b.m_pPopup->m_iRows, 3);
    // Leads from page 0, the one named here, to page 1.
    b.showNextPage(0);
    EXPECT_TRUE(pageShown(2, 1));
    b.selectCategory(5);
    // Slot 1 is a building, as slot 0 of a second page is Previous. It was visible until the
    // switch, so hiding only the first page would fail here.
    EXPECT_FALSE(b.m_aPages[2][1][1]->m_bVisible) << "every page of the first category hides";
    EXPECT_TRUE(pageShown(5, 0));
    // Selecting the category that is already open closes it.
    b.selectCategory(5);
    EXPECT_EQ(b.m_iOpenCategory, -1);
    EXPECT_FALSE(b.m_pPopup->m_bVisible);
    b.selectCategory(7);
    EXPECT_EQ(b.m_pPopup->m_iRows, 0) << "Health: one empty row and \"Work in progress\"";
    EXPECT_EQ(b.m_pPopup->m_vSize.y, 135.0f + 62.0f + 15.0f);
    EXPECT_TRUE(world().m_seams.frontEnd().isBuildBarCategoryOpen());
    // Any selection through the world closes the menu, even one that selects nothing.
    world().selectBuilding(nullptr);
    EXPECT_FALSE(world().m_seams.frontEnd().isBuildBarCategoryOpen());
    EXPECT_TRUE(world().m_seams.frontEnd().isBuildBarType(str("building_gazebo-building_gazebo2")));
    EXPECT_FALSE(world().m_seams.frontEnd().isBuildBarType(str("building_camp_fire")));
}

TEST_F(BuildBar, HelpAndFindShowUnderThePointerAndABuildingClickStartsPlacement)
{
    uiBuildBar& b = bar();
    b.setVisible(true);
    b.selectCategory(0);
    // Five seconds of frames let the bar come to rest, so the position read below is the one the
    // click will meet.
    for (int i = 0; i < 100; ++i) frame(0.05);
    uiBuildingButton* house = b.m_aPages[0][0][0];
    ASSERT_NE(house->m_pFindButton, nullptr);
    moveTo(centre(house));
    frame();
    EXPECT_TRUE(house->m_pFindButton->m_bVisible);
    moveTo(vec2(5, 5));
    frame();
    EXPECT_FALSE(house->m_pFindButton->m_bVisible);

    EXPECT_TRUE(house->hasInfoPanel());
    EXPECT_FALSE(b.m_aPages[5][0][0]->hasInfoPanel()) << "fence";
    EXPECT_FALSE(b.m_aPages[5][0][8]->hasInfoPanel()) << "bell post";

    click(centre(house));
    EXPECT_EQ(world().m_sHoverType, str("building_hata"));
    EXPECT_EQ(b.m_iOpenCategory, -1);
    EXPECT_FALSE(b.m_pPopup->m_bVisible);
}

TEST_F(BuildBar, FindStepsBackwardsThroughFinishedBuildingsAndBenchesCountTogether)
{
    std::vector<hudSite*> wells;
    for (int i = 0; i < 3; ++i) {
        wells.push_back(site("building_well"));
        wells.back()->finished();
    }
    site("building_well"); // under construction: not found
    auto* bench = site("building_bench-building_bench");
    auto* bench2 = site("building_bench-building_bench2");
    bench->finished();
    bench2->finished();
    // The new sites have to join the world's entities before they can be counted or found.
    world().mergeNewEntities();
    // Both bench variants count under one entry, whichever of them is named.
    EXPECT_EQ(builtCountFor(str("building_bench-building_bench")), 2);
    EXPECT_EQ(builtCountFor(str("building_well")), 3);
    EXPECT_EQ(builtCountFor(str("building_tavern")), 0);

    uiBuildBar& b = bar();
    uiBuildingButton* well = b.m_aPages[1][0][0];
    std::vector<ent::base*> visited;
    for (int i = 0; i < 4; ++i) {
        // Each successful find closes the category, so it is opened again for the next step.
        b.selectCategory(1);
        well->m_pFindButton->m_fnOnClick(well->m_pFindButton);
        visited.push_back(world().m_pSelected);
        EXPECT_EQ(b.m_iOpenCategory, -1);
    }
    // The search runs from the newest well to the oldest and then wraps: the fourth step is back
    // at wells[2]. The unfinished fourth well is never visited.
    EXPECT_EQ(visited, (std::vector<ent::base*>{wells[2], wells[1], wells[0], wells[2]}));

    uiBuildingButton* tavern = b.m_aPages[0][0][2];
    b.selectCategory(0);
    // The last find left a well selected. Clearing it first makes the null check below show that
    // no tavern was selected.
    world().m_pSelected = nullptr;
    tavern->m_pFindButton->m_fnOnClick(tavern->m_pFindButton);
    EXPECT_EQ(world().m_pSelected, nullptr);
    EXPECT_EQ(b.m_iOpenCategory, 0) << "none standing: nothing changes";
}

} // namespace
