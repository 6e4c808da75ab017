/*
 * Checks what a dwelling puts on the selected-building panel and what its buttons do when clicked.
 * Each test sets up a dwelling in a small town, has it fill a real panel without a window, then
 * finds the boxes by tooltip, type or position. Clicks run the boxes' own handlers, so their
 * effects are read back from the world: money, the selected building, the open destination pick. A
 * refill deletes the old boxes, so a pointer found earlier must not be used after it.
 */
#include <gtest/gtest.h>

#include "app/ui/ui_check_box.h"
#include "app/ui/ui_text_link.h"
#include "hud/ui_building_properties.h"
#include "hud/ui_hand_button.h"
#include "tests/app/ui/ui_world.h"
#include "tests/buildings/town/dwelling_town.h"
#include "tests/support/recording_seams.h"

namespace {

using ent::uiHandButton;

// A UI system without a window, at scale 1, with the test fonts.
struct panelUi {
    morvena ui;
    panelUi()
    {
        // The UI is reached through this global pointer, so it is set before anything else here
        // and cleared by the destructor. Two of these objects must not be alive at once, since the
        // first one destroyed would clear the pointer for both.
        gpMorvena = &ui;
        ui.m_iScreenWidth = 1920;
        ui.m_iScreenHeight = 1080;
        ui.m_flUIScale = 1.0f;
        loadTestFont(ui.m_fontSmall, 12, 12);
        loadTestFont(ui.m_fontBig, 17, 15);
        loadTestFont(ui.m_fontTitle, 20, 18);
    }
    ~panelUi() { gpMorvena = nullptr; }
};

// The selected-building panel at (1000, 100), 418 x 781, as the game places it.
struct dwellingPanel {
    // The order of these members matters. The UI comes first so that the global pointer is set
    // while the panel is built and still set while it is destroyed. The audio recorder stands
    // before the seam that refers to it, so it outlives that seam.
    panelUi ui;
    dwellingTown t;
    fixtureDwelling* d = t.dwelling();
    uiBuildingProperties panel{vec2(1000, 100), vec2(418, 781)};
    recordingAudio audio;
    scopedSeam<audioSeam> useAudio{t.w.m_seams, audio};

    dwellingPanel()
    {
        // The town's family() gives its citizens first name 0 and surname 0, so each of these
        // tables needs an entry at index 0.
        t.w.m_aMaleNames.push(wstr(u"Ivan"));
        t.w.m_aFemaleNames.push(wstr(u"Maria"));
        t.w.m_aSurnames.push(surnameRecord{wstr(u"Koval"), wstr(u"Kovalova"), wstr(u"Kovaliv")});
    }
    void fill()
    {
        // Fills the panel afresh. Each box is taken off the end of the list before it is deleted,
        // so the panel does not hold a pointer to a freed child.
        while (!panel.m_aChildren.isEmpty()) {
            uiBox* c = panel.m_aChildren[panel.m_aChildren.size() - 1];
            panel.m_aChildren.pop();
            delete c;
        }
        d->fillInfoPanel(&panel);
    }
    uiBox* withTip(const char16_t* tip) const { return panel.childWithTooltip(wstr(tip)); }
    template <class T>
    std::vector<T*> all() const
    {
        std::vector<T*> out;
        for (uiBox* c : panel.m_aChildren)
            if (auto* x = dynamic_cast<T*>(c)) out.push_back(x);
        return out;
    }
    // Hand buttons as (x, y, size) relative to the panel's corner.
    std::vector<vec3> handButtons() const
    {
        std::vector<vec3> out;
        // The subtracted 1000 and 100 are the panel's corner as given to its constructor, and must
        // change with it.
        for (uiHandButton* b : all<uiHandButton>())
            out.push_back(vec3(b->m_vPosition.x - 1000.0f, b->m_vPosition.y - 100.0f, b->m_vSize.x));
        return out;
    }
    // Runs the handler directly, without a mouse position or a hit test. The box must have a
    // handler set.
    static void click(uiBox* b) { b->m_fnOnClick(b); }
};

TEST(DwellingPanel, AFamilyThatStaysGetsHelpAndRelocationAndNoHoldBox)
{
    dwellingPanel p;
    ent::family* f = p.t.family(p.d, {30, 28}, 10.0f);
    p.fill();
    uiBox* help = p.withTip(u"Give 5 hryvnyas from city treasury");
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->m_vPosition, vec2(1040, 575));
    EXPECT_TRUE(p.all<uiCheckBox>().empty());

    p.t.w.m_flTreasury = 0.0f;
    // Three gifts of 5 take the family from 10 to 25 and the treasury from 0 to -15.
    for (int i = 0; i < 3; ++i) p.click(help);
    EXPECT_FLOAT_EQ(f->m_flMoney, 25.0f);
    EXPECT_FLOAT_EQ(p.t.w.m_flTreasury, -15.0f) << "even from an empty treasury";
    EXPECT_EQ(p.audio.files(), (std::vector<std::string>(3, "sounds/money.wav")));

    uiBox* relocate = p.withTip(u"Propose relocation");
    ASSERT_NE(relocate, nullptr);
    // Measured from the panel's right and bottom edges, which gives (1028, 811).
    EXPECT_EQ(relocate->m_vPosition, vec2(1000 + 418 - 390, 100 + 781 - 70));
    p.click(relocate);
    EXPECT_EQ(p.t.w.m_pDestinationSource, p.d);
    EXPECT_EQ(p.t.w.m_iMoveResource, 0);
    EXPECT_EQ(p.t.w.m_sPrompt, wstr(u"Click on a vacant house to relocate"));
    // The click left a destination pick open; it is dropped before the panel is filled again.
    p.t.w.m_pDestinationSource = nullptr;

    f->m_bMovingOut = true;
    p.fill();
    EXPECT_TRUE(p.panel.m_aChildren.isEmpty()) << "a family moving out gets no buttons";
}

TEST(DwellingPanel, VacantHousesHaveTheHoldBoxTentsDoNotAndFlatsGoUp)
{
    struct row {
        bool tent, flat, occupied;
        bool holdBox, upButton;
    } rows[] = {
        {false, false, false, true, false},
        {true, false, false, false, false},
        {false, true, false, true, true},
        {false, true, true, false, true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.tent << r.flat << r.occupied);
        dwellingPanel p;
        p.d->m_bTent = r.tent;
        p.d->m_bFlat = r.flat;
        if (r.occupied) p.t.family(p.d, {30, 28});
        p.fill();
        const auto boxes = p.all<uiCheckBox>();
        ASSERT_EQ(boxes.size(), r.holdBox ? 1u : 0u);
        if (r.holdBox) {
            EXPECT_EQ(boxes[0]->m_vPosition, vec2(1040, 550));
            boxes[0]->setChecked(true);
            // click() does not tick the box itself, so the state is set by hand before the handler
            // runs.
            p.click(boxes[0]);
            EXPECT_TRUE(p.d->m_bOnHold);
            boxes[0]->setChecked(false);
            p.click(boxes[0]);
            EXPECT_FALSE(p.d->m_bOnHold);
        }
        bool up = false;
        // The button up to the block has no tooltip checked here; it is recognised by its place
        // and its 30 x 30 size. The cast in all() also lets through types derived from uiButton.
        for (uiButton* b : p.all<uiButton>())
            up = up || (b->m_vPosition == vec2(1040, 140) && b->m_vSize == vec2(30, 30));
        EXPECT_EQ(up, r.upButton);
    }
}

TEST(FamilyTree, PortraitButtonsFollowTheFamilysShape)
{
    // A = 209 from the panel's corner, B = 150; R(5.5) rounds to 6.
    struct row {
        const char* what;
        std::vector<float> ages; // husband (0: none), wife, children...
        bool husbandParentsElsewhere;
        std::vector<vec3> buttons;
    } rows[] = {
        {"widow with one child", {0, 40, 12}, false, {{209 + 6, 150, 56}, {209 - 15, 240, 30}}},
        {"three children",
         {40, 38, 12, 10, 8},
         false,
         {{209 - 61, 150, 56}, {209 + 6, 150, 56}, {209 - 80, 240, 30}, {209 - 15, 240, 30}, {209 + 50, 240, 30}}},
        {"his parents elsewhere",
         {40, 38},
         true,
         {{209 - 50, 150, 30}, {209 - 115, 150, 30}, {209 - 61, 240, 56}, {209 + 6, 240, 56}}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        dwellingPanel p;
        std::vector<float> ages = r.ages;
        const bool widow = ages[0] == 0;
        if (widow) ages.erase(ages.begin());
        ent::family* f = p.t.family(p.d, ages);
        // family() makes the first member the husband and the second the wife. For the widow, ages
        // {0, 40, 12} become {40, 12}, so the 40-year-old is first made a husband and the child a
        // wife. This moves the first to wife, leaves no husband, and lists the members from index
        // 1 on as children.
        if (widow) {
            f->m_pWife = f->m_pHusband;
            f->m_pWife->m_iSex = ent::citizen::FEMALE;
            f->m_pHusband = nullptr;
            f->m_aChildren.clear();
            for (size_t i = 1; i < ages.size(); ++i) f->m_aChildren.push(f->m_aMembers[static_cast<int>(i)]);
        }
        fixtureDwelling* parentsHome = p.t.dwelling(vec3(900, 0, 0));
        if (r.husbandParentsElsewhere) {
            // With his parents shown in the row at 150, the couple moves down to the row at 240.
            ent::family* parents = p.t.family(parentsHome, {65, 63});
            f->m_pHusband->m_pParentFamily = parents;
        }
        p.fill();
        EXPECT_EQ(p.handButtons(), r.buttons);
        if (r.husbandParentsElsewhere) {
            // The first hand button is one of the parents, as the expected list above starts with
            // them.
            p.click(p.all<uiHandButton>()[0]);
            EXPECT_EQ(p.t.w.m_pSelected, parentsHome) << "a relative living elsewhere selects his home";
        }
    }
}

TEST(FamilyTree, TheOccupationLinkBecomesClickableOnceTheHusbandIsHired)
{
    dwellingPanel p;
    ent::family* f = p.t.family(p.d, {40, 38});
    p.fill();
    ASSERT_NE(p.d->m_pHusbandLink, nullptr);
    EXPECT_TRUE(p.d->m_pHusbandLink->m_bInactive);
    EXPECT_TRUE(p.d->m_pHusbandLink->m_bRightAligned);
    EXPECT_EQ(p.d->m_pHusbandLink->m_vPosition, vec2(1209 - 66, 100 + 150 + 35));
    const size_t children = p.panel.m_aChildren.size();

    fixtureSupplier* work = p.t.supplier(vec3(300, 0, 0));
    f->m_pHusband->m_pWorkplace = work;
    // Called a second time on a filled panel, it must update the existing link in place. The child
    // count taken before would change if boxes were added.
    p.d->drawFamilyTree(&p.panel);
    EXPECT_EQ(p.panel.m_aChildren.size(), static_cast<int>(children)) << "nothing rebuilt";
    EXPECT_FALSE(p.d->m_pHusbandLink->m_bInactive);
    p.click(p.d->m_pHusbandLink);
    EXPECT_EQ(p.t.w.m_pSelected, work);
}

} // namespace
