/*
 * Checks the captioned resource and action buttons, the box that shows a maker's current order,
 * and the choice dialog, by building them in the panel fixture and driving them with clicks and
 * frames. Dialog tests go through one sequence: create the dialog under the root, fill its list,
 * call updateHeight, then show it, which makes it the UI's modal dialog. Clicks on list items come
 * back through callbacks or flags on the dialog, and a frame is run before the outcome is read.
 * The order box instead reads its order through a pointer's address, so a test changes that
 * pointer and runs a frame.
 */
#include "tests/hud/selection_panels_world.h"

#include "app/ui/ui_check_box.h"
#include "app/ui/ui_progress_bar.h"
#include "app/ui/ui_scrollable_box.h"
#include "hud/ui_action_button.h"
#include "hud/ui_order_box.h"
#include "hud/ui_resource_button.h"
#include "hud/ui_resource_select.h"
#include "world/vehicle_orders.h"

namespace {

using ent::resource;

// Sets only the type, which is all these tests choose about a resource.
resource recordOf(resource::type t)
{
    resource r;
    r.m_eType = t;
    return r;
}

class ChoiceWidgets : public selectionPanels {
protected:
    // A choice dialog as an opener makes it: created, filled, shown.
    uiResourceSelect* openSelect(const vec2& at = vec2(600, 200))
    {
        auto* d = new uiResourceSelect(at, vec2(180, 400));
        m_pRoot->addChild(d);
        return d;
    }
    // Showing must also make the dialog modal; the later checks of m_pModalDialog rely on this
    // start.
    void show(uiResourceSelect* d)
    {
        d->setVisible(true);
        ASSERT_EQ(m_ui.m_pModalDialog, d);
    }
    // The list keeps its scroll bar among its own children, so the bar is left out and the counts
    // cover only rows.
    std::vector<uiBox*> items(const uiResourceSelect& d)
    {
        std::vector<uiBox*> out;
        for (uiBox* child : d.m_pList->m_aChildren)
            if (!d.m_pList->isScrollBar(child)) out.push_back(child);
        return out;
    }
};

TEST_F(ChoiceWidgets, ButtonCaptionsIconsAndTheDisabledLook)
{
    struct row {
        resource::type type;
        int count;
        std::string caption;
    };
    // A count of -1 leaves the caption bare, while 0 is a real count and prints " (0)". Type 500
    // lies outside the known resources: it borrows the name of NONE but the button still stores
    // 500.
    const row rows[] = {
        {resource::WOOD, -1, narrow(resource::getNameByValue(resource::WOOD))},
        {resource::WOOD, 0, narrow(resource::getNameByValue(resource::WOOD)) + " (0)"},
        {resource::IRON, 12, narrow(resource::getNameByValue(resource::IRON)) + " (12)"},
        {resource::NONE, -1, narrow(resource::getNameByValue(resource::NONE))},
        {static_cast<resource::type>(500), 3, narrow(resource::getNameByValue(resource::NONE)) + " (3)"},
    };
    for (const row& r : rows) {
        uiResourceButton b(vec2(0, 0), recordOf(r.type), vec2(140, 30), r.count);
        EXPECT_EQ(narrow(b.m_sText), r.caption) << r.type;
        EXPECT_EQ(b.m_eResource, r.type);
        // NONE and types from 105 up have no picture, which the button marks with texture -1.
        if (r.type == resource::NONE || r.type >= 105) {
            EXPECT_EQ(b.m_iIconTexture, -1) << r.type;
        }
    }
    uiActionButton repair(vec2(0, 0), uiActionButton::FORCE_REPAIR, vec2(140, 30));
    uiActionButton destroy(vec2(0, 0), uiActionButton::DESTROY, vec2(140, 30));
    EXPECT_EQ(narrow(repair.m_sText), "Force repair");
    EXPECT_EQ(narrow(destroy.m_sText), "Destroy");

    // A disabled button under the pointer keeps the plain look and never fires.
    auto* button = new uiResourceButton(vec2(100, 100), recordOf(resource::WOOD), vec2(140, 30), -1);
    int clicks = 0;
    button->setOnClick([&clicks](uiBox*) { ++clicks; });
    button->m_bEnabled = false;
    m_pRoot->addChild(button);
    moveTo(centre(button));
    frame();
    EXPECT_EQ(hud::imageOf(*button), hud::BUTTON_NORMAL);
    click(centre(button));
    EXPECT_EQ(clicks, 0);
    // The same click on the same spot now counts once, which shows that the zero before came from
    // the disabled flag and not from a missed button.
    button->m_bEnabled = true;
    click(centre(button));
    EXPECT_EQ(clicks, 1);
    hud::deleteBox(button);
}

TEST_F(ChoiceWidgets, TheOrderBoxFollowsTheMakersOrderAndItsMaterials)
{
    panelBuilding* carpentry = building("building_carpenter");
    panelBuilding* client = building("building_farm");
    order o;
    o.m_iKind = VEHICLE_WAGON;
    o.m_pClient = client;
    o.m_iAnimalsNeeded = 1;
    // The box is given the address of this pointer, so it follows whatever order the pointer holds
    // at each frame; null keeps it hidden.
    order* current = nullptr;
    auto* box = new uiOrderBox(vec2(1540, 110), vec2(340, 80), &current, carpentry);
    m_pRoot->addChild(box);
    EXPECT_FALSE(box->m_bVisible);
    frame();
    EXPECT_FALSE(box->m_bVisible);

    current = &o;
    carpentry->stock(resource::WOOD, 1200);
    // Wood stocked with the true flag is not counted as material at hand: the line below reads
    // 1200/3000, not 1700/3000.
    carpentry->stock(resource::WOOD, 500, true);
    frame();
    EXPECT_TRUE(box->m_bVisible);
    std::vector<wstr> lines = box->waitingLines();
    // One line for the animals and one for each of the wagon's two materials, since the order asks
    // for one animal.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(narrow(lines[0]), "0/1 animals");
    EXPECT_NE(narrow(lines[1]).find(": 1200/3000"), std::string::npos) << narrow(lines[1]);
    EXPECT_NE(narrow(lines[2]).find(": 0/30"), std::string::npos) << narrow(lines[2]);

    struct row {
        int kind;
        const char* maker;
        std::vector<std::string> ends;
    };
    // Only the needed amounts are compared, as the end of each line. These orders ask for no
    // animals, so the line count equals the material count: two for a cart, one for the boat.
    const row rows[] = {
        {VEHICLE_MINING_CART, "building_carpenter", {"/1500", "/15"}},
        {VEHICLE_CART, "building_carpenter", {"/1500", "/15"}},
        {VEHICLE_PLOUGH, "building_carpenter", {"/2000", "/20"}},
        {VEHICLE_FISHING_BOAT, "building_boatyard", {"/2000"}},
    };
    for (const row& r : rows) {
        order other;
        other.m_iKind = r.kind;
        order* field = &other;
        uiOrderBox maker(vec2(0, 0), vec2(340, 80), &field, building(r.maker));
        const std::vector<wstr> got = maker.waitingLines();
        ASSERT_EQ(got.size(), r.ends.size()) << r.kind;
        for (size_t i = 0; i < got.size(); ++i) {
            const std::string text = narrow(got[i]);
            EXPECT_EQ(text.substr(text.size() - r.ends[i].size()), r.ends[i]) << r.kind;
        }
    }

    // Work has begun: only the name and the bar.
    o.m_flProgress = 0.4f;
    frame();
    EXPECT_TRUE(box->waitingLines().empty());
    EXPECT_FLOAT_EQ(box->m_pProgressBar->m_flValue, 0.4f);

    click(centre(box->m_pClientButton));
    EXPECT_EQ(world().m_pSelected, client);

    current = nullptr;
    frame();
    EXPECT_FALSE(box->m_bVisible);
    hud::deleteBox(box);
}

TEST_F(ChoiceWidgets, OnlyAvailableRefillsAndKeepsTheDialog)
{
    uiResourceSelect* d = openSelect();
    int fills = 0;
    // A fill must clear the list first, because it runs again on each toggle and would otherwise
    // add its rows to the old ones. The check box is part of the list, so it is added anew each
    // time.
    d->m_fnFill = [&fills](uiResourceSelect* s) {
        ++fills;
        s->m_pList->clear();
        s->addOnlyAvailableCheck();
        const int kinds = s->m_bOnlyAvailable ? 2 : 5;
        for (int i = 0; i < kinds; ++i)
            s->m_pList->addChild(
                new uiResourceButton(s->rowPosition(10), recordOf(resource::WOOD), hud::scaledSize(140, 30), i));
        s->updateHeight();
    };
    // The first fill is called by hand, so the click on the check box accounts for the second one.
    d->m_fnFill(d);
    show(d);
    EXPECT_EQ(items(*d).size(), 3u);
    // Each row takes 34 pixels and the frame adds 20: the check and two kinds give 34 * 3 + 20 =
    // 122, and after the toggle six rows give 224.
    EXPECT_FLOAT_EQ(d->m_vFrameSize.y, 34 * 3 + 20);

    auto* check = dynamic_cast<uiCheckBox*>(items(*d).front());
    ASSERT_NE(check, nullptr);
    click(centre(check));
    frame();
    EXPECT_FALSE(d->m_bOnlyAvailable);
    EXPECT_EQ(fills, 2);
    EXPECT_EQ(m_ui.m_pModalDialog, d);
    EXPECT_EQ(items(*d).size(), 6u);
    EXPECT_FLOAT_EQ(d->m_vFrameSize.y, 34 * 6 + 20);
    d->close();
    frame();
    EXPECT_EQ(m_ui.m_pModalDialog, nullptr);
}

// With m_fnFill unset the click still flips the flag, but the list keeps its single row and the
// dialog stays open.
TEST_F(ChoiceWidgets, OnlyAvailableWithoutAFillDoesNothing)
{
    uiResourceSelect* d = openSelect();
    d->addOnlyAvailableCheck();
    d->updateHeight();
    show(d);
    click(centre(items(*d).front()));
    frame();
    EXPECT_FALSE(d->m_bOnlyAvailable);
    EXPECT_EQ(m_ui.m_pModalDialog, d);
    EXPECT_EQ(items(*d).size(), 1u);
    d->close();
    frame();
}

TEST_F(ChoiceWidgets, ALongListScrollsInsideAFrameCappedAtTheScreen)
{
    // Opened at y = 780 on a 1080 high screen, the dialog has 300 pixels left below its top.
    // Twenty rows need 34 * 20 + 20 = 700, so frame and list stop at 300 while the content keeps
    // its full height to scroll through.
    const float top = 1080 - 300;
    uiResourceSelect* d = openSelect(vec2(600, top));
    for (int i = 0; i < 20; ++i)
        d->m_pList->addChild(
            new uiResourceButton(d->rowPosition(10), recordOf(resource::WOOD), hud::scaledSize(140, 30), -1));
    d->updateHeight();
    EXPECT_FLOAT_EQ(d->m_flMaxHeight, 300);
    EXPECT_FLOAT_EQ(d->m_vFrameSize.y, 300);
    EXPECT_FLOAT_EQ(d->m_pList->m_vSize.y, 300);
    EXPECT_FLOAT_EQ(d->m_pList->m_vFixedContentSize.y, 34 * 20 + 20);
    hud::deleteBox(d);
}

TEST_F(ChoiceWidgets, TreeTypeChoicesCloseTheDialogWithTheOrchardsType)
{
    struct row {
        resource::type fruit;
        const char* caption;
        int treeType;
    };
    // The tree type is a separate number from the resource: 0 is a real type, the apricot's, and
    // -1 stands for no choice.
    const row rows[] = {
        {resource::NONE, "Not selected", -1},
        {resource::APPLES, "Apple", 15},
        {resource::APRICOTS, "Apricot", 0},
        {resource::CHERRIES, "Cherry", 14},
    };
    for (const row& r : rows) {
        uiResourceSelect* d = openSelect();
        // Starts at a value no row expects, so a callback that never ran cannot pass for the -1 of
        // "Not selected".
        int chosen = -99;
        d->m_fnTreeType = [&chosen](int t) { chosen = t; };
        // The orchard's panel offers all four, in this order.
        for (const row& offered : rows) d->addTreeTypeButtons(recordOf(offered.fruit));
        show(d);
        uiBox* button = nullptr;
        for (uiBox* item : items(*d))
            if (narrow(item->m_sText) == r.caption) button = item;
        ASSERT_NE(button, nullptr) << r.caption;
        click(centre(button));
        frame();
        EXPECT_EQ(chosen, r.treeType) << r.caption;
        // Choosing also closes the dialog, so each round opens a new one and leaves the old
        // pointer alone.
        EXPECT_EQ(m_ui.m_pModalDialog, nullptr) << r.caption;
    }
}

} // namespace
