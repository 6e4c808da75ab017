/*
 * Checks the small UI controls on the uiWorld fixture: presses, group selection, hit areas, sizes
 * and labels. Boxes are added under m_pRoot and driven either through pointer helpers such as
 * moveTo, click and drag, or by calling a handler like onLeftDown straight on the box. In the
 * second case the test writes the input state into m_ui itself. Sizes that depend on text are
 * compared with smallWidth and bigWidth, so they follow the font.
 */
#include "ui_world.h"

#include "app/ui/ui_button.h"
#include "app/ui/ui_button_group.h"
#include "app/ui/ui_check_box.h"
#include "app/ui/ui_progress_bar.h"
#include "app/ui/ui_radio.h"
#include "app/ui/ui_slider_bar.h"
#include "app/ui/ui_static.h"
#include "app/ui/ui_text_link.h"

#include <algorithm>
#include <cmath>

namespace {

using uiControls = uiWorld;

// One row of the press test: the flags up to releaseOutside build the situation, and the remaining
// fields say what must come out of it.
struct pressCase {
    const char* name;
    bool checkBox;
    bool enabled;
    bool grouped;
    bool releaseOutside;
    // expectations
    bool downHandled;
    // False for a grouped box even though it handles the press: the group changes the state at the
    // release.
    bool pressedWhileHeld;
    bool upHandled;
    int clicks;
    bool pressedAfter;
    bool checkedAfter;
    // Index within the group, where 0 is the other button and 1 the box under test. Rows without a
    // group expect 0 because an empty group already reports 0.
    int groupSelected;
};

TEST_F(uiControls, PressAndReleaseOfButtonsAndCheckBoxes)
{
    // The rows released outside still expect one click: onLeftUp is called on the box itself, and
    // the handler does not depend on where the pointer is.
    const pressCase cases[] = {
        {"button", false, true, false, false, true, true, true, 1, false, false, 0},
        {"button released outside", false, true, false, true, true, true, true, 1, false, false, 0},
        {"disabled button", false, false, false, false, false, false, false, 0, false, false, 0},
        {"grouped button", false, true, true, false, true, false, true, 1, true, false, 1},
        {"disabled grouped button", false, false, true, false, false, false, false, 0, false, false, 0},
        {"check box", true, true, false, false, true, true, true, 1, false, true, 0},
        {"check box released outside", true, true, false, true, true, true, true, 1, false, true, 0},
        {"disabled check box", true, false, false, false, false, false, false, 0, false, false, 0},
        {"grouped check box", true, true, true, false, true, false, true, 1, false, true, 1},
    };
    for (const pressCase& c : cases) {
        SCOPED_TRACE(c.name);
        uiButtonGroup group;
        uiButton* other = add<uiButton>(m_pRoot, vec2(0, 0), vec2(50, 20), wstr(u"Other"));
        uiButton* b = c.checkBox ? static_cast<uiButton*>(add<uiCheckBox>(m_pRoot, vec2(100, 100), wstr(u"Tick")))
                                 : add<uiButton>(m_pRoot, vec2(100, 100), vec2(80, 20), wstr(u"Go"));
        if (c.grouped) {
            group.addButton(other);
            group.addButton(b);
        }
        b->m_bEnabled = c.enabled;
        int clicks = 0;
        // Adds one only if the callback receives the clicked box itself, so a wrong pointer shows
        // up as a missing click.
        b->setOnClick([&](uiBox* x) { clicks += x == b; });

        moveTo(vec2(105, 105));
        ASSERT_EQ(m_ui.m_pHovered, b);
        // The handlers are called directly below, so the held button and the focus of a real press
        // are set by hand.
        m_ui.m_bLeftHeld = true;
        m_ui.setFocus(b);
        EXPECT_EQ(b->onLeftDown(), c.downHandled);
        EXPECT_EQ(b->m_bPressed, c.pressedWhileHeld);
        if (c.releaseOutside) {
            moveTo(vec2(500, 500));
            moveTo(vec2(501, 500));
        }
        m_ui.m_bLeftHeld = false;
        m_ui.m_bDragging = false;
        EXPECT_EQ(b->onLeftUp(), c.upHandled);
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_EQ(b->m_bPressed, c.pressedAfter);
        if (c.checkBox) {
            EXPECT_EQ(static_cast<uiCheckBox*>(b)->isChecked(), c.checkedAfter);
        }
        EXPECT_EQ(group.m_iSelected, c.groupSelected);

        // The next row puts its boxes at the same place, and the click callback refers to a
        // counter that ends with this pass.
        m_ui.deleteBox(b);
        m_ui.deleteBox(other);
    }
}

TEST_F(uiControls, GroupSelectsOneAndReportsThroughItsOwnCallback)
{
    uiButtonGroup group;
    uiButton* buttons[3];
    for (int i = 0; i < 3; ++i) {
        buttons[i] = add<uiButton>(m_pRoot, vec2(static_cast<float>(100 * i), 0), vec2(90, 20), wstr(u"x"));
        group.addButton(buttons[i]);
        EXPECT_EQ(buttons[i]->m_pGroup, &group);
    }
    // The index starts at 0 without any button being pressed, so m_iSelected alone does not tell
    // whether a choice was made.
    EXPECT_EQ(group.m_iSelected, 0);
    EXPECT_FALSE(buttons[0]->m_bPressed) << "a new group checks nothing";

    std::vector<int> selected;
    group.setOnChange([&](uiBox* box, const int& i) {
        EXPECT_EQ(box, nullptr);
        selected.push_back(i);
    });
    EXPECT_FALSE(group.m_fnOnChange) << "the base change callback stays empty";
    group.select(2);
    EXPECT_EQ(selected, std::vector<int>{2});
    EXPECT_FALSE(buttons[0]->m_bPressed);
    EXPECT_TRUE(buttons[2]->m_bPressed);

    click(vec2(110, 10));
    EXPECT_TRUE(buttons[1]->m_bPressed);
    EXPECT_FALSE(buttons[2]->m_bPressed);
    click(vec2(110, 10));
    EXPECT_EQ(selected, (std::vector<int>{2, 1, 1})) << "the selected member reports again";
    EXPECT_TRUE(buttons[1]->m_bPressed);

    group.select(7); // not a member: nothing changes
    EXPECT_EQ(group.m_iSelected, 1);
}

// Outside a group a check box toggles, but here a second click on the checked one leaves it
// checked. It loses its tick when the other member is selected.
TEST_F(uiControls, GroupedCheckBoxClickedWhileSelectedStaysChecked)
{
    uiButtonGroup group;
    auto* a = add<uiCheckBox>(m_pRoot, vec2(0, 0), wstr(u"A"));
    auto* b = add<uiCheckBox>(m_pRoot, vec2(0, 100), wstr(u"B"));
    group.addButton(a);
    group.addButton(b);
    click(vec2(5, 105));
    EXPECT_TRUE(b->isChecked());
    click(vec2(5, 105));
    EXPECT_TRUE(b->isChecked());
    click(vec2(5, 5));
    EXPECT_TRUE(a->isChecked());
    EXPECT_FALSE(b->isChecked());
}

TEST_F(uiControls, CaptionsAreCentredAndCheckBoxesSizedByTheirLabel)
{
    auto* b = add<uiButton>(m_pRoot, vec2(0, 0), vec2(120, 30), wstr(u"Build"));
    EXPECT_FLOAT_EQ(b->m_vTextOffset.x, 60 - bigWidth(u"Build") / 2);
    EXPECT_FLOAT_EQ(b->m_vTextOffset.y, 15 - 7.5f - 3);
    EXPECT_TRUE(b->isButton());

    auto* c = add<uiCheckBox>(m_pRoot, vec2(0, 0), wstr(u"Show grid"));
    EXPECT_EQ(c->m_vSize, vec2(smallWidth(u"Show grid") + 16, 14));
    EXPECT_EQ(c->m_vTextOffset, vec2(16, 0));
    const vec2 size = c->m_vSize;
    // A later setText centres the caption by its big-font width, as on a button, and keeps the
    // size that was fitted to the first label.
    c->setText(u"Hide");
    EXPECT_FLOAT_EQ(c->m_vTextOffset.x, size.x / 2 - bigWidth(u"Hide") / 2);
    EXPECT_EQ(c->m_vSize, size);

    m_ui.m_flUIScale = 2;
    uiButton80 big(vec2(0, 0));
    uiButton40 small(vec2(0, 0));
    EXPECT_EQ(big.m_vSize, vec2(80, 80));
    EXPECT_EQ(small.m_vSize, vec2(40, 40));
}

TEST_F(uiControls, RadioHoverKeepsTheLastOptionAcrossTheGaps)
{
    auto* radio = add<uiRadio>(m_pRoot, vec2(100, 100));
    radio->addOption(u"Small");
    radio->addOption(u"Medium");
    radio->addOption(u"Large");
    EXPECT_FLOAT_EQ(radio->m_vSize.y, 54);
    float widest = 0;
    for (const char16_t* option : {u"Small", u"Medium", u"Large"})
        widest = std::max(widest, std::trunc(smallWidth(option) + 16));
    EXPECT_FLOAT_EQ(radio->m_vSize.x, widest);
    std::vector<int> changes;
    radio->setOnChange([&](uiBox* b, const int& i) {
        EXPECT_EQ(b, radio);
        changes.push_back(i);
    });

    moveTo(vec2(110, 101)); // above the first option
    EXPECT_EQ(radio->m_iHovered, -1);
    leftDown();
    leftUp();
    EXPECT_EQ(radio->getSelected(), 0);
    EXPECT_TRUE(changes.empty());

    moveTo(vec2(110, 125)); // option 1: 123..137
    EXPECT_EQ(radio->m_iHovered, 1);
    // y = 139 is below option 1, which ends at 137, yet the index stays at 1, so a click in the
    // gap still selects that option.
    moveTo(vec2(110, 139)); // the gap before option 2
    EXPECT_EQ(radio->m_iHovered, 1);
    leftDown();
    leftUp();
    EXPECT_EQ(radio->getSelected(), 1);
    EXPECT_TRUE(radio->getSelectedText() == wstr(u"Medium"));
    leftDown();
    leftUp();
    EXPECT_EQ(changes, std::vector<int>{1}) << "selecting the selected option again is no change";

    moveTo(vec2(700, 500));
    EXPECT_EQ(radio->m_iHovered, -1);
    radio->setSelected(9);
    EXPECT_TRUE(radio->getSelectedText() == wstr()) << "no option there";
}

TEST_F(uiControls, SliderClampsToItsEndsAndReportsEveryMove)
{
    auto* slider = add<uiSliderBar>(m_pRoot, vec2(100, 100), vec2(200, 20));
    std::vector<float> values;
    slider->setOnValueChange([&](uiBox*, const float& v) { values.push_back(v); });
    // The value is (x - 100) / 200 held to 0..1: x = 150 gives 0.25, while 50 and 450 lie past the
    // ends and give 0 and 1.
    const struct {
        float x;
        float value;
    } rows[] = {{50, 0}, {100, 0}, {150, 0.25f}, {300, 1}, {450, 1}};
    for (const auto& r : rows) {
        // The pointer is written directly because x = 50 and x = 450 are off the slider, where a
        // press routed by hover would miss it.
        m_ui.m_vPointer = vec2(r.x, 110);
        slider->onLeftDown();
        EXPECT_FLOAT_EQ(slider->m_flValue, r.value) << r.x;
    }
    // Five presses give five reports although the first two both yield 0, so the callback is not
    // limited to real changes.
    EXPECT_EQ(values.size(), 5u);

    drag(vec2(150, 110), {vec2(160, 110), vec2(200, 110), vec2(20, 110)});
    EXPECT_FLOAT_EQ(slider->m_flValue, 0) << "dragged past the start";
    // x = 200 gives 0.5 and x = 20 gives 0. Finding 0.5 second to last also shows that the release
    // adds no report.
    EXPECT_FLOAT_EQ(values[values.size() - 2], 0.5f);

    slider->m_flLabelScale = 100;
    slider->setValue(0.25f);
    slider->m_bPercentLabel = true;
    EXPECT_TRUE(slider->labelText() == wstr(u"25%"));
    slider->m_bPercentLabel = false;
    slider->m_flLabelScale = 10;
    // 0.26 * 10 is 2.6 and is shown as 3: the label is rounded, not cut.
    slider->setValue(0.26f);
    EXPECT_TRUE(slider->labelText() == wstr(u"3"));
}

TEST_F(uiControls, RightAlignedLinkIsHitLeftOfItsPosition)
{
    auto* link = add<uiTextLink>(m_pRoot, vec2(300, 50), vec2(1, 15));
    link->m_sText = u"Details";
    link->m_bRightAligned = true;
    int clicks = 0;
    link->setOnClick([&](uiBox*) { ++clicks; });
    // The link is created 1 wide and the frame fits its width to the text, so the hit tests have
    // to come after it.
    frame();
    const float w = smallWidth(u"Details");
    ASSERT_FLOAT_EQ(link->m_vSize.x, w);
    EXPECT_EQ(hitAt(vec2(300 - w, 55)), link);
    EXPECT_EQ(hitAt(vec2(299, 55)), link);
    EXPECT_EQ(hitAt(vec2(301, 55)), m_pRoot);
    EXPECT_EQ(hitAt(vec2(300 - w - 1, 55)), m_pRoot);
    click(vec2(295, 55));
    EXPECT_EQ(clicks, 1);

    link->m_bRightAligned = false;
    link->m_bBigFont = true;
    frame();
    EXPECT_FLOAT_EQ(link->m_vSize.x, bigWidth(u"Details"));
    EXPECT_EQ(hitAt(vec2(301, 55)), link);
}

TEST_F(uiControls, ProgressBarFillsNoFurtherThanFull)
{
    uiProgressBar bar(vec2(0, 0), vec2(120, 10));
    bar.m_flValue = 1.7f;
    EXPECT_FLOAT_EQ(bar.fillWidth(), 120);
    bar.m_flValue = 0.25f;
    EXPECT_FLOAT_EQ(bar.fillWidth(), 30);
}

TEST_F(uiControls, StaticTakesTheHeightOfItsWrappedText)
{
    uiStatic one(vec2(0, 0), vec2(100, 10), u"Hi", false);
    uiStatic many(vec2(0, 0), vec2(100, 10),
                  u"A settlement grows where the river bends and the fields are wide enough for all", false);
    // The height follows the wrapped lines while the width stays as given. The long text is
    // compared with a multiple of the short one, since its line breaks depend on the font.
    EXPECT_GT(one.m_vSize.y, 0);
    EXPECT_GE(many.m_vSize.y, 3 * one.m_vSize.y);
    EXPECT_EQ(many.m_vSize.x, 100);
    EXPECT_TRUE(many.isStatic());
}

} // namespace
