/*
 * Drives the selection panels of grain farms and fields with simulated clicks and drags, and
 * checks both the widgets and the entities behind them. The fixture creates entities, links fields
 * to a farm and selects one to open its panel; tests then look up widgets by caption or type.
 * Phases, work units and growth are written straight into the field instead of playing a season,
 * so bars and rows are refreshed before they are read. Widgets belong to the panel of the current
 * selection, which is why tests fetch them again after selecting anew or editing the crop plan.
 */
#include "tests/hud/selection_panels_world.h"

#include <cmath>
#include <limits>
#include <string>

#include "app/ui/ui_button.h"
#include "app/ui/ui_check_box.h"
#include "app/ui/ui_progress_bar.h"
#include "app/ui/ui_static.h"
#include "buildings/farming/building_cowshed.h"
#include "buildings/farming/building_grain_farm.h"
#include "buildings/farming/building_grain_field.h"
#include "buildings/farming/field_crops.h"
#include "hud/ui_crop_selector.h"
#include "hud/ui_field_list.h"
#include "hud/ui_field_resource_select.h"
#include "hud/ui_nutrients_indicator.h"
#include "hud/ui_resource_button.h"
#include "hud/ui_vehicle_slot_buttons.h"

namespace {

using ent::building_grain_farm;
using ent::building_grain_field;

constexpr double kJanuary = 100.0;
// At this time an active idle field reports that its sowing season is over, while the bar of a
// growing field still shows growth.
constexpr double kEarlyJuly = 10100.0;
// The bar of a growing field changes from m_flGrowth to m_flRipeness somewhere between kEarlyJuly
// and this time, so the two constants must stay on opposite sides of that change.
constexpr double kLateJuly = 11500.0;

// Shared helpers for the panel tests. Lookups return nullptr when nothing matches, so a test can
// use them to check that a control is absent; check for null before clicking the result.
class GrainPanels : public selectionPanels {
protected:
    void SetUp() override
    {
        // The base set-up goes first because setTime() works through the inherited m_h.
        selectionPanels::SetUp();
        setTime(kJanuary);
    }
    void setTime(double gameTime) { m_h->setGameTime(gameTime); }
    // Takes the last child of the root, which must have at least one. With no dialog open this is
    // some other box, so callers test the result with dynamic_cast.
    uiBox* topDialog() { return m_pRoot->m_aChildren[m_pRoot->m_aChildren.size() - 1]; }

    building_grain_farm* farm(bool manager)
    {
        auto* f = active<building_grain_farm>();
        // The manager is what unlocks the Next button, the adding of crops and the changing of
        // later crops in the tests below.
        if (manager) f->m_pManager = citizen();
        return f;
    }
    // Makes an active field whose rotation holds just its current crop, so m_iCrop and
    // m_aRotation[0] agree. A null owner leaves it unassigned. Call it before select() when the
    // panel has to show the field.
    building_grain_field* field(building_grain_farm* owner, int crop = fieldCrops::WHEAT)
    {
        auto* f = active<building_grain_field>();
        f->m_iCrop = crop;
        f->m_aRotation.clear();
        f->m_aRotation.push(crop);
        if (owner) f->assignToFarm(owner);
        return f;
    }
    uiButton* button(const char* caption)
    {
        // Check boxes turn up in the uiButton search too, so they are skipped here and have their
        // own lookup. Captions are compared in translated form, as the widgets hold them.
        for (uiButton* b : widgetsOf<uiButton>())
            if (b->m_sText == hud::tr(caption) && !dynamic_cast<uiCheckBox*>(b)) return b;
        return nullptr;
    }
    uiCheckBox* checkBox(const char* caption)
    {
        for (uiCheckBox* b : widgetsOf<uiCheckBox>())
            if (b->m_sText == hud::tr(caption)) return b;
        return nullptr;
    }
    uiFieldList* list()
    {
        const std::vector<uiFieldList*> lists = widgetsOf<uiFieldList>();
        // Two lists count as a failure just like none, so a leftover panel cannot pass unnoticed.
        return lists.size() == 1 ? lists[0] : nullptr;
    }
    uiCropSelector* selector()
    {
        const std::vector<uiCropSelector*> s = widgetsOf<uiCropSelector>();
        return s.size() == 1 ? s[0] : nullptr;
    }
    int messageCount() { return messages().rowCount(); }
    // The empty case is handled first, since row(messageCount() - 1) would otherwise ask for row
    // -1.
    std::string lastMessage() { return messageCount() ? narrow(messages().row(messageCount() - 1)->m_sText) : ""; }
    // The panel's per-frame refresh, without a tick of the world.
    void refresh() { panel().followBuilding(); }
    // Presses at one point, travels to the other in four equal steps and releases there. From y =
    // 100 to y = 20 the stops are 80, 60, 40 and 20, the last being exactly the target. Nothing
    // runs after the release, so call settle() before reading row positions.
    void drag(const vec2& from, const vec2& to)
    {
        moveTo(from);
        leftDown();
        // A small first move with the button held separates the start of the drag from the long
        // travel.
        moveTo(from + vec2(0, 1));
        for (int i = 1; i <= 4; ++i) {
            moveTo(from + (to - from) * (static_cast<float>(i) / 4.0f));
            // A frame between the moves lets the list follow the row step by step; the 0.0 keeps
            // it from advancing time.
            frame(0.0);
        }
        leftUp();
    }
    // A free spot of a row to take it by.
    static vec2 handle(const uiFieldItem* row) { return row->m_vPosition + vec2(10, 35); }
};

// --- the field panel

struct fieldOwnerCase {
    const char* name;
    int owner; // 0 none, 1 farm, 2 farm with manager, 3 cowshed, 4 reforestation of a farm
    bool selector, next, plough, activationShown, link;
    // Null means that neither go-to control may be present.
    const char* goTo;
};

// Each row builds its own field and selects it, so the panel is made afresh for that owner. The
// columns list which controls must exist; the activation button is different, as it exists in each
// case and is merely hidden.
TEST_F(GrainPanels, TheFieldPanelShowsTheControlsItsOwnerAllows)
{
    // clang-format off
    const fieldOwnerCase cases[] = {
        {"no owner",          0, false, false, false, false, true,  nullptr},
        {"farm",              1, true,  false, true,  true,  true,  "Go to farm"},
        {"managed farm",      2, true,  true,  true,  true,  true,  "Go to farm"},
        {"cowshed pasture",   3, false, false, false, false, true,  "Go to cowshed"},
        {"reforestation",     4, true,  false, true,  true,  false, "Go to farm"},
    };
    // clang-format on
    for (const fieldOwnerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Cases 0 and 3 yield no farm here; the cowshed is linked separately below, before the
        // field is selected.
        building_grain_farm* owner = c.owner == 1 || c.owner == 4 ? farm(false) : c.owner == 2 ? farm(true) : nullptr;
        building_grain_field* f = field(owner, c.owner == 4 ? fieldCrops::REFORESTATION : fieldCrops::WHEAT);
        if (c.owner == 3) f->assignToCowshed(active<ent::building_cowshed>());
        select(f);
        refresh();
        EXPECT_EQ(selector() != nullptr, c.selector);
        EXPECT_EQ(button("Next") != nullptr, c.next);
        // The plough control has one of two captions, depending on the field's current setting,
        // and either counts as present.
        EXPECT_EQ(control("Plough this field") != nullptr || control("Don't plough this field") != nullptr, c.plough);
        ASSERT_NE(f->m_pActivateButton, nullptr);
        EXPECT_EQ(f->m_pActivateButton->m_bVisible, c.activationShown);
        // The position is checked for hidden buttons as well, so the layout may not depend on the
        // owner.
        EXPECT_EQ(f->m_pActivateButton->m_vPosition, at(40, 425));
        EXPECT_EQ(control("Link to another farm or cowshed") != nullptr, c.link);
        EXPECT_EQ(c.goTo ? control(c.goTo) != nullptr : !control("Go to farm") && !control("Go to cowshed"), true);
        for (uiProgressBar* bar : f->m_apPhaseBars) EXPECT_FALSE(bar->m_bVisible) << "an idle field shows no bars";
        if (uiCropSelector* s = selector()) {
            EXPECT_EQ(s->addButton() != nullptr, c.owner == 2) << "only a manager adds crops";
        }
        // Reforestation is the one case here that hides the nutrients.
        EXPECT_EQ(f->m_pNutrientsIndicator->m_bVisible, c.owner != 4);
    }
}

// Feeds the bars values that would break a plain division or an unclamped copy: zero totals, a
// NaN, a negative and a value above one. Bars 0, 1 and 4 stand for ploughing, sowing and harvest,
// and bar 3 for ripeness.
TEST_F(GrainPanels, TheFieldPanelsBarsFollowTheSeasonAndNeverDivideByNothing)
{
    building_grain_farm* owner = farm(true);
    building_grain_field* f = field(owner);
    f->m_bActive = true;
    select(f);
    setTime(kJanuary);
    f->m_ePhase = ent::PHASE_SOWING;
    // Three units done out of none would divide by zero; the sowing bar has to read 0 instead.
    f->m_iWorkUnitsDone = 3; // and no work units at all
    f->m_flPloughProgress = std::numeric_limits<float>::quiet_NaN();
    f->m_flGrowth = -2.0f;
    f->m_flRipeness = 7.0f;
    refresh();
    for (uiProgressBar* bar : f->m_apPhaseBars) {
        EXPECT_TRUE(bar->m_bVisible);
        // A NaN fails both comparisons, so this rejects it along with values out of range.
        EXPECT_TRUE(bar->m_flValue >= 0.0f && bar->m_flValue <= 1.0f) << bar->m_flValue;
    }
    EXPECT_FLOAT_EQ(f->m_apPhaseBars[1]->m_flValue, 0.0f);
    // The ripeness of 7.0 is cut down to a full bar.
    EXPECT_FLOAT_EQ(f->m_apPhaseBars[3]->m_flValue, 1.0f);
    EXPECT_EQ(narrow(f->m_apPhaseBars[0]->m_sText), narrow(hud::tr("Ploughing (skipped)")))
        << "the farm has no ready plough";

    f->m_ePhase = ent::PHASE_HARVESTING;
    f->m_iPlantCount = 0;
    refresh();
    // With no plants counted the harvest bar stays empty, again without a division by zero.
    EXPECT_FLOAT_EQ(f->m_apPhaseBars[4]->m_flValue, 0.0f);
    // Once harvesting has begun the sowing bar is full because its phase has passed, although the
    // work units still read 3 of none.
    EXPECT_FLOAT_EQ(f->m_apPhaseBars[1]->m_flValue, 1.0f);
    f->m_iPlantCount = 200;
    f->m_iPlantsLeft = 50;
    refresh();
    // Of 200 plants 50 are left, so 150 are harvested: 150 / 200 = 0.75.
    EXPECT_FLOAT_EQ(f->m_apPhaseBars[4]->m_flValue, 0.75f);

    f->m_ePhase = ent::PHASE_IDLE;
    setTime(kEarlyJuly);
    refresh();
    EXPECT_EQ(narrow(f->m_pStatusText->m_sText), narrow(hud::tr("Sowing season is over")));
    // An inactive field has no status to report, so the text must be cleared and not left over
    // from the previous refresh.
    f->m_bActive = false;
    refresh();
    EXPECT_TRUE(f->m_pStatusText->m_sText.isEmpty());
}

// Walks one field through its phases to show where the lock lies: idle and ploughing still accept
// changes, sowing refuses them with a message, and a fallow crop is exempt even during growth. The
// steps build on each other's state, so their order matters.
TEST_F(GrainPanels, TheFieldPanelRefusesNextAndActivationInSeason)
{
    building_grain_farm* owner = farm(true);
    building_grain_field* f = field(owner);
    // A second crop gives Next something to turn to.
    f->m_aRotation.push(87);
    select(f);

    click(centre(f->m_pActivateButton));
    EXPECT_TRUE(f->m_bActive);
    EXPECT_EQ(f->m_pActivateButton->m_sTooltip, hud::tr("Deactivate"));

    f->m_ePhase = ent::PHASE_SOWING;
    // Counting the messages proves that the refusal posted exactly one, which the text alone would
    // not show.
    int before = messageCount();
    click(centre(f->m_pActivateButton));
    EXPECT_TRUE(f->m_bActive);
    EXPECT_EQ(messageCount(), before + 1);
    EXPECT_EQ(lastMessage(), narrow(hud::tr("Can't deactivate during season")));

    click(centre(button("Next")));
    EXPECT_EQ(f->m_ePhase, ent::PHASE_SOWING);
    EXPECT_EQ(lastMessage(), narrow(hud::tr("Can't change crop during its season")));

    // Ploughing does not tie the field to its crop yet: Next drops it back to idle and moves on to
    // the second crop.
    f->m_ePhase = ent::PHASE_PLOUGHING;
    click(centre(button("Next")));
    EXPECT_EQ(f->m_ePhase, ent::PHASE_IDLE);
    EXPECT_EQ(f->m_iCrop, 87) << "a manager turns the rotation on";

    f->m_iCrop = fieldCrops::FALLOW;
    f->m_ePhase = ent::PHASE_GROWTH;
    click(centre(f->m_pActivateButton));
    EXPECT_FALSE(f->m_bActive) << "a resting fallow field may be switched";

    // One box carries both captions. The pointer is kept over the click to see its tooltip flip
    // along with m_bPlough.
    uiBox* plough = control("Don't plough this field");
    ASSERT_NE(plough, nullptr);
    click(centre(plough));
    EXPECT_FALSE(f->m_bPlough);
    EXPECT_EQ(plough->m_sTooltip, hud::tr("Plough this field"));

    building_grain_field* alone = field(nullptr);
    // Called directly, as this field is not selected. Without an owner it returns false and
    // explains why in a message.
    EXPECT_FALSE(alone->toggleActive());
    EXPECT_EQ(lastMessage(), narrow(hud::tr("No farm assigned")));
}

// Linking takes two steps: the button only records the field as m_pDestinationSource. During
// sowing the click must leave that pointer empty.
TEST_F(GrainPanels, TheLinkButtonArmsTheDestinationPick)
{
    building_grain_field* f = field(farm(false));
    select(f);
    click(centre(control("Link to another farm or cowshed")));
    EXPECT_EQ(world().m_pDestinationSource, f);
    // Cleared by hand, or the check after the refused click would find the value of the first one.
    world().m_pDestinationSource = nullptr;

    f->m_ePhase = ent::PHASE_SOWING;
    select(f);
    click(centre(control("Link to another farm or cowshed")));
    EXPECT_EQ(world().m_pDestinationSource, nullptr);
    EXPECT_EQ(lastMessage(), narrow(hud::tr("Can't reassign during season")));
}

// --- the farm panel and its field list

TEST_F(GrainPanels, TheFarmPanelAddsFieldsAndWritesItsFlags)
{
    building_grain_farm* owner = farm(false);
    select(owner);
    ASSERT_NE(list(), nullptr);
    EXPECT_TRUE(list()->m_aItems.isEmpty());
    // The farm has its three inventory buttons even before it owns a field.
    EXPECT_EQ(widgetsOf<uiFarmInventoryButton>().size(), 3u);
    EXPECT_EQ(widgetsOf<uiFarmInventoryButton>()[2]->m_vPosition, at(128, 105));

    click(centre(checkBox("Prioritize gathering")));
    click(centre(checkBox("Supply for oxen")));
    EXPECT_TRUE(owner->m_bPrioritizeGathering);
    EXPECT_TRUE(owner->m_bSupplyForOxen);

    uiButton* add = button("Add field");
    ASSERT_NE(add, nullptr);
    click(centre(add));
    // The hover type names the crop as well as the building, so the placement starts out with
    // wheat.
    EXPECT_EQ(world().m_sHoverType, str("building_grain_field-wheat"));
    EXPECT_EQ(world().m_pPrevSelected, owner) << "the field drawn next joins this farm";

    building_grain_field* a = field(owner);
    building_grain_field* b = field(owner);
    // Selecting the farm again rebuilds its panel, so that the two new fields get rows.
    select(owner);
    ASSERT_EQ(list()->m_aItems.size(), 2);
    // Rows update without a tick of the world, which would finish the site.
    b->m_eState = ent::building::CLEARING_TREES;
    list()->update();
    EXPECT_TRUE(list()->m_aItems[0]->m_pActive->m_bVisible);
    EXPECT_FALSE(list()->m_aItems[1]->m_pActive->m_bVisible) << "a field still laid out shows no controls";
    b->m_eState = ent::building::ACTIVE;
    list()->update();
    EXPECT_TRUE(list()->m_aItems[1]->m_pActive->m_bVisible);
    // A null farm unlinks the field, and the rebuilt list is left with one row.
    a->assignToFarm(nullptr);
    select(owner);
    EXPECT_EQ(list()->m_aItems.size(), 1) << "the rebuilt panel shows the farm's fields";
}

// Checks the farm's own field order after each drop, as the rows are just a view of it. Targets
// far outside the list must clamp to the first or last place.
TEST_F(GrainPanels, DraggingARowReordersTheFarmsFields)
{
    building_grain_farm* owner = farm(false);
    building_grain_field* f[3] = {field(owner), field(owner), field(owner)};
    select(owner);
    uiFieldList* l = list();
    ASSERT_EQ(l->m_aItems.size(), 3);

    // Dropping the third row just above the first turns the order 0, 1, 2 into 2, 0, 1.
    drag(handle(l->m_aItems[2]), handle(l->m_aItems[0]) - vec2(0, 10));
    ASSERT_EQ(owner->m_aFields.size(), 3);
    EXPECT_EQ(owner->m_aFields[0], f[2]);
    // Field numbers follow the new order and count from 1, so index 0 gets number 1.
    EXPECT_EQ(f[2]->m_iFieldNumber, 1);
    EXPECT_EQ(f[0]->m_iFieldNumber, 2);
    EXPECT_EQ(l->m_pDraggedItem, nullptr);
    EXPECT_EQ(l->m_iDragFromIndex, -1);
    // The farm's order is already final here, but the rows still have to glide. The next drag aims
    // by row position, so it must wait for this.
    settle();
    EXPECT_LT(l->m_aItems[0]->m_vPosition.y, l->m_aItems[1]->m_vPosition.y) << "the rows glide to their places";
    EXPECT_EQ(l->m_aItems[0]->m_pField, f[2]);

    drag(handle(l->m_aItems[0]), handle(l->m_aItems[0]) + vec2(0, 900));
    EXPECT_EQ(owner->m_aFields[2], f[2]) << "released below the list: last";
    settle();
    drag(handle(l->m_aItems[2]), handle(l->m_aItems[2]) - vec2(0, 900));
    EXPECT_EQ(owner->m_aFields[0], f[2]) << "released above the list: first";
}

// The row's switches write to the field at once, while its bar picks its source by phase and,
// during growth, by the time of year.
TEST_F(GrainPanels, FieldRowsSwitchPloughAndActiveAndFollowTheCrop)
{
    building_grain_farm* owner = farm(false);
    building_grain_field* f = field(owner);
    select(owner);
    uiFieldItem* row = list()->m_aItems[0];
    click(centre(row->m_pPlough));
    EXPECT_FALSE(f->m_bPlough);
    click(centre(row->m_pActive));
    EXPECT_TRUE(f->m_bActive);

    f->m_ePhase = ent::PHASE_SOWING;
    click(centre(row->m_pActive));
    EXPECT_TRUE(f->m_bActive);
    // The field refused, so the check box has to return to the field's state instead of keeping
    // the click.
    EXPECT_TRUE(row->m_pActive->isChecked()) << "a refused switch snaps back";
    EXPECT_EQ(lastMessage(), narrow(hud::tr("Can't deactivate during season")));

    f->m_ePhase = ent::PHASE_GROWTH;
    // Growth and ripeness differ on purpose, so the bar's value tells which of the two it shows.
    f->m_flGrowth = 0.4f;
    f->m_flRipeness = 0.9f;
    setTime(kEarlyJuly);
    row->update();
    EXPECT_FLOAT_EQ(row->m_pProgressBar->m_flValue, 0.4f);
    setTime(kLateJuly);
    row->update();
    EXPECT_FLOAT_EQ(row->m_pProgressBar->m_flValue, 0.9f);
    EXPECT_TRUE(row->m_pProgressBar->m_bVisible);
    f->m_ePhase = ent::PHASE_SOWING;
    f->m_iWorkUnitsDone = 4;
    row->update();
    EXPECT_FLOAT_EQ(row->m_pProgressBar->m_flValue, 0.0f) << "no work units: an empty bar";
}

// The list holds raw pointers to a row and its field while the mouse is down. When the entity is
// forgotten, the drag, the row's field pointer and the row's place in the list must all go, and
// later mouse events must do no harm.
TEST_F(GrainPanels, AFieldFreedDuringItsRowsDragEndsTheDrag)
{
    building_grain_farm* owner = farm(false);
    building_grain_field* f[2] = {field(owner), field(owner)};
    select(owner);
    uiFieldList* l = list();
    uiFieldItem* row = l->m_aItems[1];
    moveTo(handle(row));
    leftDown();
    moveTo(handle(row) - vec2(0, 40));
    ASSERT_EQ(l->m_pDraggedItem, row);
    // Sends the notice alone; the field object itself stays alive in this test.
    world().m_seams.frontEnd().forgetEntity(f[1]);
    EXPECT_EQ(l->m_pDraggedItem, nullptr);
    EXPECT_EQ(row->m_pField, nullptr);
    EXPECT_EQ(l->m_aItems.size(), 1);
    // The row is read here after leaving m_aItems, so removal from the list must not destroy it at
    // once.
    moveTo(handle(row) - vec2(0, 80));
    frame();
    leftUp();
    EXPECT_EQ(owner->m_aFields[0], f[0]) << "the release of a forgotten row moves nothing";
}

// --- the crop plan

TEST_F(GrainPanels, TheCropSelectorKeepsItsRulesWithAndWithoutAManager)
{
    // One click on a crop slot: slot 0 is the current crop, slot 1 the next. A null refusal means
    // that no message may appear.
    struct cropCase {
        const char* name;
        bool manager;
        int phase;
        bool active;
        int slot;
        bool opens;
        const char* refusal;
    };
    // clang-format off
    const cropCase cases[] = {
        {"current crop, no manager",        false, ent::PHASE_IDLE,   false, 0, true,  nullptr},
        {"later crop, no manager",          false, ent::PHASE_IDLE,   false, 1, false, "Can't change crop rotation without manager"},
        {"current crop in season",          true,  ent::PHASE_SOWING, true,  0, false, "Can't change crop during its season"},
        {"later crop in season, manager",   true,  ent::PHASE_SOWING, true,  1, true,  nullptr},
        {"current crop of an idle field",   true,  ent::PHASE_SOWING, false, 0, true,  nullptr},
    };
    // clang-format on
    for (const cropCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The field is prepared in full before select(), so the panel opens on the state of this
        // case. The last case differs from the third only in m_bActive: the season locks the
        // current crop just when the field is active too.
        building_grain_field* f = field(farm(c.manager));
        f->m_aRotation.push(87);
        f->m_ePhase = c.phase;
        f->m_bActive = c.active;
        select(f);
        uiCropSelector* s = selector();
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(s->buttons().size(), 2);
        // Messages from earlier cases stay in the log, so silence is measured against this count.
        const int before = messageCount();
        click(centre(s->buttons()[c.slot]));
        auto* dialog = dynamic_cast<uiFieldResourceSelect*>(topDialog());
        EXPECT_EQ(dialog != nullptr, c.opens);
        if (c.refusal) {
            EXPECT_EQ(lastMessage(), narrow(hud::tr(c.refusal)));
        } else {
            EXPECT_EQ(messageCount(), before);
        }
        // Closed and followed by a frame, or the next case could find this dialog on top.
        if (dialog) dialog->close();
        frame();
    }
}

// Edits one plan through adding, choosing and removing crops. The selector is looked up again
// after each edit, because a pointer from before may belong to a replaced widget.
TEST_F(GrainPanels, TheCropDialogChoosesAndTheSelectorAddsAndRemovesSlots)
{
    building_grain_field* f = field(farm(true));
    f->m_ePhase = ent::PHASE_IDLE;
    select(f);
    uiCropSelector* s = selector();
    s->update();
    EXPECT_TRUE(s->buttons()[0]->m_bHighlighted);
    EXPECT_EQ(s->buttons()[0]->m_sTooltip2, wstr()) << "a single crop cannot be removed";
    // Slot i is labelled with getYear() + 1721 + i, so the second slot below shows one more.
    EXPECT_EQ(narrow(s->yearLabel(0)), " (" + std::to_string(world().getYear() + 1721) + ")");

    click(centre(s->addButton()));
    s = selector();
    ASSERT_EQ(f->m_aRotation.size(), 2);
    EXPECT_EQ(f->m_aRotation[1], fieldCrops::FALLOW);
    s->update();
    EXPECT_EQ(s->buttons()[1]->m_sTooltip2, hud::tr("Right click to remove"));
    EXPECT_EQ(narrow(s->yearLabel(1)), " (" + std::to_string(world().getYear() + 1722) + ")");

    click(centre(s->buttons()[0]));
    auto* dialog = dynamic_cast<uiFieldResourceSelect*>(topDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->m_iRows, 8);
    // Eight rows of 34 plus 20 make a height of 292.
    EXPECT_FLOAT_EQ(dialog->m_vFrameSize.y, 34.0f * 8 + 20);
    std::vector<uiNutrientsIndicator*> squares;
    uiResourceButton* fallow = nullptr;
    for (uiBox* child : dialog->m_pList->m_aChildren) {
        if (auto* n = dynamic_cast<uiNutrientsIndicator*>(child)) squares.push_back(n);
        if (auto* b = dynamic_cast<uiResourceButton*>(child); b && b->m_eResource == fieldCrops::FALLOW) fallow = b;
    }
    ASSERT_EQ(squares.size(), 8u);
    // Relies on fallow being the last of the eight rows.
    for (float v : squares.back()->m_aflValues) EXPECT_FLOAT_EQ(v, 0.0f) << "fallow gives back: shown as 0";
    ASSERT_NE(fallow, nullptr);
    click(centre(fallow));
    EXPECT_EQ(f->m_iCrop, fieldCrops::FALLOW) << "the current slot changes the field at once";
    frame();

    // From two slots, four clicks fill the plan to six. The add button is then gone, so the
    // remaining two passes do nothing.
    for (int i = 0; i < 6; ++i)
        if (uiButton* add = selector()->addButton()) click(centre(add));
    EXPECT_EQ(f->m_aRotation.size(), building_grain_field::MAX_ROTATION);
    EXPECT_EQ(selector()->addButton(), nullptr);

    rightClick(centre(selector()->buttons()[3]));
    frame();
    EXPECT_EQ(f->m_aRotation.size(), 5);
    EXPECT_NE(selector()->addButton(), nullptr);
    // Slot 0 cannot be removed even while other crops remain, so the size stays at five.
    rightClick(centre(selector()->buttons()[0]));
    frame();
    EXPECT_EQ(f->m_aRotation.size(), 5) << "the current crop stays";
}

TEST_F(GrainPanels, APlanRestoredLongerThanSixShowsSixSlotsAndNoAdd)
{
    building_grain_field* f = field(farm(true));
    // One crop from field() plus seven more makes a plan of eight, above what the add button
    // allows. The selector must limit its buttons without relying on the size of the plan.
    for (int i = 0; i < 7; ++i) f->m_aRotation.push(fieldCrops::WHEAT);
    select(f);
    EXPECT_EQ(selector()->buttons().size(), building_grain_field::MAX_ROTATION);
    EXPECT_EQ(selector()->addButton(), nullptr);

    uiNutrientsIndicator n(vec2(0, 0), vec2(55, 15));
    // Infinite and negative shares both become 0, in the stored values and in the tooltip, while
    // 0.5 reads as 50%.
    n.set(vec3(std::numeric_limits<float>::infinity(), -1.0f, 0.5f));
    EXPECT_FLOAT_EQ(n.m_aflValues[0], 0.0f);
    EXPECT_FLOAT_EQ(n.m_aflValues[1], 0.0f);
    EXPECT_EQ(narrow(n.m_sTooltip), narrow(hud::trFormat("%i%%, %i%%, %i%%", 0, 0, 50)));
}

} // namespace
