/*
 * Opens the selection panels of production buildings and checks both directions of the link
 * between them: what the panel shows of a building, and what a click or a moved slider changes in
 * it. A test usually makes a building with active, sets its state, calls select to build the panel
 * and then looks up widgets by type or translated caption. Later changes to a building's values
 * reach the bars through followBuilding. Widgets belong to the panel as it was built, so after
 * another select, or a click that rebuilds it, they have to be looked up again. Several buildings
 * keep a pointer to their own bar, and the tests check that it is cleared when the selection moves
 * on.
 */
#include "tests/hud/selection_panels_world.h"

#include "app/ui/ui_button.h"
#include "app/ui/ui_check_box.h"
#include "app/ui/ui_edit_box.h"
#include "app/ui/ui_progress_bar.h"
#include "app/ui/ui_slider_bar.h"
#include "app/ui/ui_static.h"
#include "buildings/production/building_brickworks.h"
#include "buildings/production/building_charcoal_pile.h"
#include "buildings/production/building_distillery.h"
#include "buildings/production/building_lime_kiln.h"
#include "buildings/production/building_oil_workshop.h"
#include "buildings/production/building_saddlery.h"
#include "buildings/production/building_saltworks.h"
#include "buildings/production/building_shoemaker.h"
#include "buildings/production/building_smeltery.h"
#include "buildings/production/building_smithy.h"
#include "buildings/production/building_stone_mining_camp.h"
#include "buildings/production/building_tailor.h"
#include "buildings/production/building_tannery.h"
#include "buildings/production/building_thatchery.h"
#include "buildings/production/building_weaver.h"
#include "buildings/production/building_well.h"
#include "hud/ui_animal_list.h"
#include "hud/ui_supply_options.h"
#include "hud/ui_vehicle_slot_buttons.h"
#include "world/vehicle_orders.h"

namespace {

class ProductionPanels : public selectionPanels {
protected:
    // Compares with the translated caption, as the panel shows it, and returns the first match. A
    // null result is a valid answer, used to show that a caption is absent.
    uiStatic* label(const char* text)
    {
        for (uiStatic* s : widgetsOf<uiStatic>())
            if (s->m_sText == hud::tr(text)) return s;
        return nullptr;
    }

    // The switch of a burning works turns it off and on; the panel is built
    // again each time, so the switch shows what a click does next.
    template <class Kind>
    void expectSwitchFlips(Kind* works)
    {
        select(works);
        // The works must be active on entry. Each turn ends with a click, so the three turns go
        // from on to off, to on and to off again, and the works are left switched off.
        for (const bool on : {true, false, true}) {
            SCOPED_TRACE(on ? "on" : "off");
            EXPECT_EQ(works->m_bActive, on);
            // The caption names what a click will do, so active works show "Deactivate". The other
            // caption must be absent, or both buttons would be there at once.
            auto* sw = dynamic_cast<uiButton80*>(control(on ? "Deactivate" : "Activate"));
            ASSERT_NE(sw, nullptr);
            EXPECT_EQ(control(on ? "Activate" : "Deactivate"), nullptr);
            EXPECT_EQ(sw->m_vPosition, at(40, 500));
            EXPECT_EQ(sw->m_iIcon, hud::texture(on ? "ui_button_80_on.png" : "ui_button_80_off.png"));
            // Switching off also withdraws the supply request, and switching on brings it back;
            // works with another number of requests do not fit this helper.
            EXPECT_EQ(works->m_aSupplyRequests.size(), on ? 1 : 0);
            click(centre(sw));
            // Lets the panel be rebuilt before the next turn looks for its button; sw must not be
            // used after this.
            settle();
        }
    }
};

TEST_F(ProductionPanels, TheWellShowsHowFullItIsAndWhoMayUseIt)
{
    auto* well = active<ent::building_well>();
    well->addResource(ent::resource::DRINKING_WATER, 250.0f);
    well->reserveIncoming(ent::resource::DRINKING_WATER, 500.0f); // on its way: not in the well
    select(well);

    uiStatic* filled = label("Filled:");
    ASSERT_NE(filled, nullptr);
    EXPECT_EQ(filled->m_vPosition, at(45, 120));
    const std::vector<uiProgressBar*> bars = widgetsOf<uiProgressBar>();
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars[0], well->m_pFillBar);
    EXPECT_EQ(bars[0]->m_vPosition, at(45, 136));
    EXPECT_EQ(bars[0]->m_vSize, vec2(325, 10));
    // Bars do not move by themselves when the stock changes; this call carries the building's
    // values into them.
    panel().followBuilding();
    EXPECT_NEAR(bars[0]->m_flValue, well->heldWater() / 1000.0f, 1e-6f);
    // With 250 of 1000 the bar stands near 0.25. Counting the 500 that are still on their way
    // would give 0.75, so this bound tells the two apart.
    EXPECT_LT(bars[0]->m_flValue, 0.3f);
    // Far more than the 1000 that make a full bar, so the value has to be held at 1.
    well->addResource(ent::resource::DRINKING_WATER, 2000.0f);
    panel().followBuilding();
    EXPECT_FLOAT_EQ(bars[0]->m_flValue, 1.0f) << "a full well fills the bar and no more";

    const std::vector<uiCheckBox*> boxes = widgetsOf<uiCheckBox>();
    ASSERT_EQ(boxes.size(), 2u);
    // The pointer to member lets one loop check both switches, each against its own flag of the
    // well. The rows follow the order in which the panel creates the boxes.
    const struct {
        float y;
        const char* caption;
        bool ent::building_well::*flag;
    } rows[] = {
        {170, "For citizens", &ent::building_well::m_bForCitizens},
        {190, "For production", &ent::building_well::m_bForProduction},
    };
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(rows[i].caption);
        EXPECT_EQ(boxes[i]->m_vPosition, at(40, rows[i].y));
        EXPECT_EQ(boxes[i]->m_sText, hud::tr(rows[i].caption));
        // Both uses are allowed from the start, so the first click must clear the flag and the
        // second set it again. The same box is clicked twice, which relies on the panel not being
        // rebuilt in between.
        EXPECT_TRUE(boxes[i]->isChecked());
        click(centre(boxes[i]));
        EXPECT_FALSE(well->*rows[i].flag);
        click(centre(boxes[i]));
        EXPECT_TRUE(well->*rows[i].flag);
    }

    // Selecting a second well replaces the panel of the first. The first must then drop its
    // pointer, or it would go on pointing to a bar that belongs to a closed panel.
    select(active<ent::building_well>());
    EXPECT_EQ(well->m_pFillBar, nullptr) << "the bar is forgotten with the panel";
}

TEST_F(ProductionPanels, TheThatcheryShowsItsTwoLimitsAndNothingOfItsOwn)
{
    auto* thatchery = active<ent::building_thatchery>();
    select(thatchery);
    EXPECT_NE(label("Production limits:"), nullptr);
    // One slider for each stock limit.
    EXPECT_EQ(widgetsOf<uiSliderBar>().size(), 2u);
    EXPECT_TRUE(widgetsOf<uiProgressBar>().empty());
}

TEST_F(ProductionPanels, TheSaltworksShowsItsBrineItsLimitAndItsSupplies)
{
    auto* salt = active<ent::building_saltworks>();
    // Set before the panel is built, so the bar must show 0.4 at once, without followBuilding; the
    // later change to 0.7 is shown only after that call.
    salt->m_flBrine = 0.4f;
    select(salt);
    uiStatic* brine = label("Brine stored");
    ASSERT_NE(brine, nullptr);
    EXPECT_EQ(brine->m_vPosition, at(45, 230));
    const std::vector<uiProgressBar*> bars = widgetsOf<uiProgressBar>();
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars[0], salt->m_pBrineBar);
    EXPECT_EQ(bars[0]->m_vPosition, at(45, 246));
    EXPECT_EQ(bars[0]->m_vSize, vec2(325, 10));
    EXPECT_FLOAT_EQ(bars[0]->m_flValue, 0.4f);
    salt->m_flBrine = 0.7f;
    panel().followBuilding();
    EXPECT_FLOAT_EQ(bars[0]->m_flValue, 0.7f);
    EXPECT_NE(label("Production limits:"), nullptr);
    EXPECT_EQ(widgetsOf<uiSliderBar>().size(), 1u) << "salt";
    const std::vector<uiAnimalList*> wheel = widgetsOf<uiAnimalList>();
    ASSERT_EQ(wheel.size(), 1u) << "the animals turning the wheel";
    EXPECT_EQ(wheel[0]->m_vPosition, at(40, 120));
    EXPECT_EQ(wheel[0]->m_vSize, vec2(340, 55));
    // The list is tied to this very building, not just to one of its kind.
    EXPECT_EQ(wheel[0]->m_pOwner, salt);

    select(active<ent::building_saltworks>());
    EXPECT_EQ(salt->m_pBrineBar, nullptr) << "the bar is forgotten with the panel";
}

TEST_F(ProductionPanels, TheCharcoalPileShowsItsBurnAndItsSwitch)
{
    auto* pile = active<ent::building_charcoal_pile>();
    select(pile);
    EXPECT_EQ(label("Current batch progress:"), nullptr) << "the pile's bar has no title";
    const std::vector<uiProgressBar*> bars = widgetsOf<uiProgressBar>();
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars[0], pile->m_pProgressBar);
    EXPECT_EQ(bars[0]->m_vPosition, at(45, 136));
    EXPECT_EQ(bars[0]->m_vSize, vec2(325, 10));
    // The burn progress is already a fraction from 0 to 1 and goes into the bar unchanged.
    pile->m_flBurnProgress = 0.25f;
    panel().followBuilding();
    EXPECT_FLOAT_EQ(bars[0]->m_flValue, 0.25f);
    // Comes last because it selects the pile again and rebuilds the panel, after which the bar
    // found above must not be used.
    expectSwitchFlips(pile);
}

TEST_F(ProductionPanels, TheLimeKilnShowsOnlyItsBurnItsSwitchAndDestroyingACharge)
{
    auto* k = active<ent::building_lime_kiln>();
    select(k);
    EXPECT_EQ(control("Destroy resources"), nullptr) << "an empty kiln waiting for its first layer holds nothing";
    uiStatic* title = label("Current batch progress:");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->m_vPosition, at(45, 120));
    ASSERT_NE(k->m_pProgressBar, nullptr);
    EXPECT_EQ(k->m_pProgressBar->m_vPosition, at(45, 136));
    // A progress of 1.5 goes past the end of the burn, and the bar must stop at 1.
    k->m_ePhase = ent::building_lime_kiln::BURNING;
    k->m_flBurnProgress = 1.5f;
    panel().followBuilding();
    EXPECT_FLOAT_EQ(k->m_pProgressBar->m_flValue, 1.0f);

    // The button for destroying a charge depends on the phase when the panel is built. So the
    // phase is changed first, then another kiln is selected and this one again, to get a fresh
    // panel.
    k->m_ePhase = ent::building_lime_kiln::GATHER_LIMESTONE_2;
    k->m_flBurnProgress = 0.0f;
    select(active<ent::building_lime_kiln>());
    EXPECT_EQ(k->m_pProgressBar, nullptr) << "the bar is forgotten with the panel";
    select(k);
    EXPECT_NE(control("Destroy resources"), nullptr) << "a charge lies in the kiln";
    k->m_ePhase = ent::building_lime_kiln::GATHER_CHARCOAL_1;
    // Two toggles leave the kiln as active as it was, but take it through its own switching after
    // the phase was set by hand. The helper then expects active works with exactly one supply
    // request.
    k->toggleActive();
    k->toggleActive();
    expectSwitchFlips(k);
}

// The batch queue at the UI scale of the parameter: positions and sizes are
// the unscaled ones times the scale.
class BatchQueuePanel : public ProductionPanels, public ::testing::WithParamInterface<float> {
protected:
    // Starts the UI with the scale of the parameter; the SetUp of the base is not called.
    void SetUp() override { start(1920, 1080, GetParam()); }
    // Only the offsets are scaled. The panel's own position is already in screen units and is
    // added as it is: at scale 1.5 an offset of 40, 120 becomes 60, 180.
    vec2 scaledAt(float x, float y) { return panel().m_vPosition + vec2(hud::scaled(x), hud::scaled(y)); }
};

TEST_P(BatchQueuePanel, SlidersRowsAndMissingMaterialIconsWithTheirTooltips)
{
    auto* b = active<ent::building_brickworks>();
    // One batch is being formed and two wait, which gives the three kinds of row checked below:
    // working, first in the queue, and further back.
    b->m_aBatches.push(ent::batch{0.0f, 500.0f, ent::batch::FORMING});
    b->m_aBatches.push(ent::batch{0.0f, 500.0f, ent::batch::QUEUED});
    b->m_aBatches.push(ent::batch{0.0f, 500.0f, ent::batch::QUEUED});
    b->m_iMaxBatches = 3;
    b->addResource(ent::resource::CLAY, 120.0f);
    select(b);

    uiStatic* most = label("Max. batches:");
    uiStatic* size = label("Batch size: ");
    ASSERT_NE(most, nullptr);
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(most->m_vPosition, scaledAt(50, 105));
    EXPECT_EQ(size->m_vPosition, scaledAt(50, 150));
    const std::vector<uiSliderBar*> sliders = widgetsOf<uiSliderBar>();
    ASSERT_EQ(sliders.size(), 2u);
    EXPECT_EQ(sliders[0]->m_vPosition, scaledAt(40, 120));
    EXPECT_EQ(sliders[1]->m_vPosition, scaledAt(40, 165));
    EXPECT_EQ(sliders[0]->m_vSize, hud::scaledSize(340, 20));
    EXPECT_FLOAT_EQ(sliders[0]->m_flLabelScale, 6.0f);
    EXPECT_FLOAT_EQ(sliders[1]->m_flLabelScale, 500.0f);
    // A slider holds a fraction of its label scale: 3 batches of at most 6 give 0.5, and a batch
    // size of 500 of 500 gives 1.
    EXPECT_FLOAT_EQ(sliders[0]->m_flValue, 0.5f);
    EXPECT_FLOAT_EQ(sliders[1]->m_flValue, 1.0f);

    // The first queued batch, the second row, lacks all three; clay shows
    // what is there.
    ASSERT_NE(b->m_pMissingBox, nullptr);
    // The rows begin at 205 and are 54 high, so the icons of the second row start one row further
    // down.
    EXPECT_EQ(b->m_pMissingBox->m_vPosition, scaledAt(40, 205 + 54));
    ASSERT_EQ(b->m_pMissingBox->m_aChildren.size(), 3);
    const char16_t* tips[] = {u"Clay 120/500", u"Sand 0/500", u"Water 0/500"};
    for (int k = 0; k < 3; ++k) {
        uiBox* icon = b->m_pMissingBox->m_aChildren[k];
        EXPECT_EQ(icon->m_sTooltip, wstr(tips[k]));
        EXPECT_EQ(icon->m_vSize, hud::scaledSize(20, 20));
        // The icons are set 24 apart and end at 336: three of them need 72, so they start at 264,
        // 288 and 312 before scaling. With fewer icons the first one would start further right.
        EXPECT_EQ(icon->m_vPosition,
                  b->m_pMissingBox->m_vPosition + vec2(hud::scaled(336 - 72 + 24 * k), hud::scaled(28)));
    }
    EXPECT_EQ(b->rowOf(0).status, hud::tr("Forming bricks"));
    // Only the first queued batch gathers materials and lists what it lacks; the one behind it
    // just waits, with an empty list, although the same materials are short.
    EXPECT_EQ(b->rowOf(1).status, hud::tr("Gathering raw materials"));
    EXPECT_EQ(b->rowOf(1).missing.size(), 3u);
    EXPECT_EQ(b->rowOf(2).status, hud::tr("In queue"));
    EXPECT_TRUE(b->rowOf(2).missing.empty());

    // 120 + 380 makes the 500 clay the batch needs, so its icon goes. Neither followBuilding nor
    // settle is called in between: the delivery itself must rebuild the icons.
    b->addResource(ent::resource::CLAY, 380.0f);
    EXPECT_EQ(b->m_pMissingBox->m_aChildren.size(), 2) << "a delivery rebuilds the icons";

    // Calls the slider's handler directly with a fraction: 0.2 of 500 sets a batch size of 100.
    // The waiting batch takes over the new size, as the tooltip shows with 0/100.
    sliders[1]->m_fnOnValueChange(sliders[1], 0.2f);
    EXPECT_EQ(b->m_iBatchSize, 100);
    ASSERT_EQ(b->m_pMissingBox->m_aChildren.size(), 2) << "the clay covers a batch of 100";
    EXPECT_EQ(b->m_pMissingBox->m_aChildren[0]->m_sTooltip, wstr(u"Sand 0/100"));
    // One sixth of 6 allows a single batch. The two queued ones are dropped, while the one being
    // formed stays.
    sliders[0]->m_fnOnValueChange(sliders[0], 1.0f / 6.0f);
    EXPECT_EQ(b->m_iMaxBatches, 1);
    EXPECT_EQ(b->m_aBatches.size(), 1) << "only the queued ones go";
    // Nothing is compared after this; the panel must simply cope with a queue that is now shorter
    // than the rows it was showing.
    panel().followBuilding();
}

TEST_P(BatchQueuePanel, TheTannerysSwitchesAndItsFiveMissingMaterials)
{
    auto* t = active<ent::building_tannery>();
    t->m_iMaxBatches = 3;
    // The second field holds the progress of a running batch, here 0.5, or QUEUED for one that has
    // not begun. The waiting sheepskin stands before the waiting leather, so it decides which
    // materials are shown first.
    t->m_aBatches.push(ent::tanneryBatch{ent::resource::LEATHER, 0.5f, 500.0f, 0.0f});
    t->m_aBatches.push(ent::tanneryBatch{ent::resource::SHEEPSKIN, batchWorks::QUEUED, 100.0f, 0.0f});
    t->m_aBatches.push(ent::tanneryBatch{ent::resource::LEATHER, batchWorks::QUEUED, 100.0f, 0.0f});
    t->addResource(ent::resource::BARK, 1000.0f);
    // Just below what a batch of 100 needs; so small a gap must not count as missing.
    t->addResource(ent::resource::LIME, 39.95f);
    select(t);

    const std::vector<uiSliderBar*> sliders = widgetsOf<uiSliderBar>();
    ASSERT_EQ(sliders.size(), 2u);
    EXPECT_FLOAT_EQ(sliders[0]->m_flLabelScale, 3.0f);
    EXPECT_FLOAT_EQ(sliders[0]->m_flValue, 1.0f);
    const std::vector<uiCheckBox*> boxes = widgetsOf<uiCheckBox>();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0]->m_vPosition, scaledAt(40, 375));
    EXPECT_EQ(boxes[1]->m_vPosition, scaledAt(200, 375));
    EXPECT_EQ(boxes[0]->m_sText, hud::tr("Tan leather"));
    EXPECT_EQ(boxes[1]->m_sText, hud::tr("Tan sheepskin"));
    EXPECT_TRUE(boxes[0]->isChecked() && boxes[1]->isChecked());

    // The second row waits: sheep hides, salt and water are missing, the
    // lime lacks less than the tolerance and the bark is there.
    ASSERT_NE(t->m_pMissingBox, nullptr);
    EXPECT_EQ(t->m_pMissingBox->m_vPosition, scaledAt(40, 205 + 54));
    ASSERT_EQ(t->m_pMissingBox->m_aChildren.size(), 3);
    // The needs follow the batch size: a batch of 100 takes 100 hides, 30 salt and 1000 water. Of
    // the five materials, lime and bark have no icon, so three icons are left to be placed.
    const char16_t* tips[] = {u"Sheep hides 0/100", u"Salt 0/30", u"Water 0/1000"};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(t->m_pMissingBox->m_aChildren[k]->m_sTooltip, wstr(tips[k]));
        EXPECT_EQ(t->m_pMissingBox->m_aChildren[k]->m_vPosition,
                  t->m_pMissingBox->m_vPosition + vec2(hud::scaled(336 - 72 + 24 * k), hud::scaled(28)));
    }
    t->addResource(ent::resource::SALT, 30.0f);
    EXPECT_EQ(t->m_pMissingBox->m_aChildren.size(), 2) << "a delivery rebuilds the icons";

    // Switching a product off removes its waiting batches at once, so the leather batch moves up
    // and the icons ask for cow hides where they asked for sheep hides.
    click(centre(boxes[1]));
    EXPECT_FALSE(t->m_bTanSheepskin);
    ASSERT_EQ(t->m_aBatches.size(), 2) << "the queued sheepskin batch goes";
    EXPECT_EQ(t->m_pMissingBox->m_aChildren[0]->m_sTooltip, wstr(u"Cow hides 0/100"))
        << "the leather batch is the first queued now";
    // Now no batch is waiting, so there are no icons. The box that held them must still exist, as
    // it is read right after.
    click(centre(boxes[0]));
    EXPECT_FALSE(t->m_bTanLeather);
    EXPECT_EQ(t->m_aBatches.size(), 1) << "the running leather batch stays";
    EXPECT_TRUE(t->m_pMissingBox->m_aChildren.isEmpty());
    panel().followBuilding();
}

// Each test of the queue runs twice, once unscaled and once at one and a half times the size,
// where a forgotten scaling shows up.
INSTANTIATE_TEST_SUITE_P(Scales, BatchQueuePanel, ::testing::Values(1.0f, 1.5f));

TEST_F(ProductionPanels, TheDistillerysQueueHasNoIconsAndItsSupplyDialogOffersTransportAndFuel)
{
    auto* d = active<ent::building_distillery>();
    d->init();
    // A waiting batch with no materials delivered: in the brickworks or the tannery such a row
    // would show icons, here the box exists but stays empty.
    d->m_aBatches.push(ent::distilleryBatch{ent::resource::HORILKA, batchWorks::QUEUED, 500.0f, 0});
    select(d);
    const std::vector<uiSliderBar*> sliders = widgetsOf<uiSliderBar>();
    ASSERT_EQ(sliders.size(), 2u);
    EXPECT_FLOAT_EQ(sliders[0]->m_flLabelScale, 3.0f);
    ASSERT_NE(d->m_pMissingBox, nullptr);
    EXPECT_TRUE(d->m_pMissingBox->m_aChildren.isEmpty()) << "the distillery shows no missing materials";
    EXPECT_TRUE(d->rowOf(0).missing.empty());
    panel().followBuilding();

    ASSERT_NE(control("Resource supply"), nullptr);
    click(centre(control("Resource supply")));
    auto* dialog = dynamic_cast<uiSupplyOptions*>(panel().m_pOptionDialog);
    ASSERT_NE(dialog, nullptr);
    int checks = 0;
    bool fuelLabel = false;
    // Looks only at the direct children of the dialog, so the six boxes and the fuel caption must
    // be placed in it directly.
    for (uiBox* child : dialog->m_aChildren) {
        if (dynamic_cast<uiCheckBox*>(child)) ++checks;
        if (child->m_sText == hud::tr("Type of fuel to use:")) fuelLabel = true;
    }
    EXPECT_EQ(checks, 6) << "the transport rows";
    EXPECT_TRUE(fuelLabel);
    EXPECT_NE(dialog->m_pFuelChoice, nullptr);
}

TEST_F(ProductionPanels, TheMiningCampsSlotButtonsOrderAndCancelMiningCarts)
{
    auto* camp = active<ent::building_stone_mining_camp>();
    camp->createNodes();
    select(camp);
    const std::vector<uiInventoryButton*> buttons = widgetsOf<uiInventoryButton>();
    ASSERT_EQ(buttons.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // The button must point to the camp's own slot and not to a copy, because the orders
        // placed below are read back from the camp.
        EXPECT_EQ(buttons[static_cast<size_t>(i)]->m_pSlot, &camp->m_aVehicleSlots[i]);
        // Buttons 62 wide with gaps of 6 are 68 apart, so four take 68 * 4 - 6 = 266. Centred on
        // 209 they start at 76, 144, 212 and 280.
        EXPECT_EQ(buttons[static_cast<size_t>(i)]->m_vPosition,
                  at(68.0f * i + 209.0f - (68.0f * 4 - 6.0f) * 0.5f, 110));
        EXPECT_EQ(buttons[static_cast<size_t>(i)]->m_vSize, vec2(62, 62));
    }
    EXPECT_NE(label("Production limits:"), nullptr);

    // A left click on an empty slot orders a cart for that slot; the handlers are called directly,
    // without going through the mouse.
    buttons[1]->onLeftUp();
    order* o = camp->m_aVehicleSlots[1].m_pOrder;
    ASSERT_TRUE(o);
    EXPECT_EQ(o->m_iKind, VEHICLE_MINING_CART);
    // A right click cancels. The order has to leave both the slot and the world's list, so o must
    // not be used from here on.
    buttons[1]->onRightUp();
    EXPECT_EQ(camp->m_aVehicleSlots[1].m_pOrder, nullptr);
    EXPECT_TRUE(m_h->world().m_aOrders.isEmpty());
}

} // namespace

// Each slider reaches as far as its default, not as far as the limit stands
// now: a limit pulled down to almost nothing can be raised again once the
// panel is opened anew.
TEST_F(ProductionPanels, ALoweredLimitReachesItsDefaultAgainWhenThePanelReopens)
{
    ent::building* kinds[] = {active<ent::building_stone_mining_camp>(), active<ent::building_smeltery>(),
                              active<ent::building_weaver>()};
    for (ent::building* b : kinds) {
        SCOPED_TRACE(b->className());
        select(b);
        std::vector<uiSliderBar*> sliders = widgetsOf<uiSliderBar>();
        ASSERT_FALSE(sliders.empty());
        // One unit from the left edge of the slider, which gives a value just above zero.
        click(sliders[0]->m_vPosition + vec2(1.0f, sliders[0]->m_vSize.y * 0.5f));
        const float lowered = b->m_aStockLimits[0].m_flAmount;
        EXPECT_LT(lowered, b->m_aDefaultStockLimits[0].m_flAmount * 0.05f);
        // Closes the panel completely, so the next select builds new sliders; the old pointers are
        // fetched again for that reason.
        world().selectBuilding(nullptr);
        settle();
        select(b);
        sliders = widgetsOf<uiSliderBar>();
        ASSERT_FALSE(sliders.empty());
        // The middle tells what the slider's full width stands for. If it reached only as far as
        // the lowered limit, this click would give half of almost nothing instead of half the
        // default.
        click(centre(sliders[0]));
        // A click lands on whole pixels, so some play is allowed: for a default of 500, anything
        // from 224 to 276 passes.
        EXPECT_NEAR(b->m_aStockLimits[0].m_flAmount, b->m_aDefaultStockLimits[0].m_flAmount * 0.5f,
                    b->m_aDefaultStockLimits[0].m_flAmount * 0.05f + 1.0f);
        world().selectBuilding(nullptr);
        settle();
    }
}

TEST_F(ProductionPanels, WorkshopsShowTheirLimitsAndTheirRequestsInTheSupplyOptions)
{
    // The counts are what the panel must show for each workshop: one slider for each limit, and
    // two edit fields in the supply dialog for each request.
    const struct {
        ent::building* b;
        int limits;
        int requests;
    } rows[] = {
        {active<ent::building_weaver>(), 1, 2},       {active<ent::building_tailor>(), 2, 3},
        {active<ent::building_shoemaker>(), 1, 1},    {active<ent::building_saddlery>(), 1, 2},
        {active<ent::building_oil_workshop>(), 1, 1}, {active<ent::building_smithy>(), 3, 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.b->className());
        select(row.b);
        EXPECT_NE(label("Production limits:"), nullptr);
        const std::vector<uiSliderBar*> sliders = widgetsOf<uiSliderBar>();
        ASSERT_EQ(static_cast<int>(sliders.size()), row.limits);
        // A slider moved to its middle sets half the default limit.
        click(centre(sliders[0]));
        EXPECT_NEAR(row.b->m_aStockLimits[0].m_flAmount, row.b->m_aDefaultStockLimits[0].m_flAmount * 0.5f,
                    row.b->m_aDefaultStockLimits[0].m_flAmount * 0.05f + 1.0f);
        uiBox* supply = control("Resource supply");
        ASSERT_NE(supply, nullptr);
        click(centre(supply));
        auto* dialog = dynamic_cast<uiSupplyOptions*>(panel().m_pOptionDialog);
        ASSERT_NE(dialog, nullptr);
        int boxes = 0;
        // Counts the edit fields among the dialog's children: the tailor with three requests must
        // have six, the weaver with two must have four.
        for (uiBox* child : dialog->m_aChildren) boxes += dynamic_cast<uiEditBox*>(child) ? 1 : 0;
        EXPECT_EQ(boxes, 2 * row.requests) << "a stock and a yearly field per request";
        // Key 27 is Escape, pressed while the dialog is open; the UI then settles before the next
        // workshop is selected.
        send(WM_KEYDOWN, 27);
        settle();
    }
}
