/*
 * Exercises the selection panels of the market stall and the granary, along with the name order
 * their resource choices use. A test spawns a building, selects it, collects the panel's widgets
 * by type, then clicks them or calls the building directly and reads the result from both sides.
 * Clicks are followed by a frame before their effect is looked up. Widgets belong to the panel's
 * current filling, so after setBuilding refills it they are collected again instead of being
 * reused.
 */
#include "tests/hud/selection_panels_world.h"

#include "app/ui/ui_check_box.h"
#include "app/ui/ui_edit_box.h"
#include "app/ui/ui_scrollable_box.h"
#include "buildings/town/building_granary.h"
#include "buildings/town/building_shop.h"
#include "buildings/town/compare_resource_names.h"
#include "hud/ui_resource_button.h"
#include "hud/ui_resource_select.h"
#include "hud/ui_sale_records_list.h"
#include "hud/ui_slot_card.h"
#include "tests/buildings/town/dwelling_town.h"
#include "tests/buildings/town/town_kind_world.h"

namespace {

using ent::building_granary;
using ent::building_shop;
using ent::granaryTarget;
using ent::resource;

class StoragePanels : public selectionPanels {
protected:
    // Spawns the kind directly, without its creator, a position or nodes. That is enough for panel
    // tests; the purchase test needs a stall with nodes and uses placeKind instead.
    template <class Kind>
    Kind* kind()
    {
        auto* b = m_h->spawn(new Kind());
        b->m_eState = ent::building::ACTIVE;
        return b;
    }
    // Looks at the panel's direct children and keeps their order, so the index of a slot card is
    // also the index of its sale slot.
    template <class Widget>
    std::vector<Widget*> widgets()
    {
        std::vector<Widget*> out;
        for (uiBox* child : panel().m_aChildren)
            if (auto* w = dynamic_cast<Widget*>(child)) out.push_back(w);
        return out;
    }
    // Gives null both when no dialog is open and when the open one is of another type, so callers
    // assert the result before using it.
    uiResourceSelect* openChoice() { return dynamic_cast<uiResourceSelect*>(m_ui.m_pModalDialog); }
    std::vector<resource::type> offered(uiResourceSelect& d)
    {
        std::vector<resource::type> out;
        for (uiBox* child : d.m_pList->m_aChildren)
            if (auto* b = dynamic_cast<uiResourceButton*>(child)) out.push_back(b->m_eResource);
        return out;
    }
};

TEST(ResourceNameOrder, ProperPrefixFirstAndUnitsInOrder)
{
    ent::resource::forgetBuiltTables();
    // By the units of the English names: a proper prefix first, capitals
    // before small letters ("BEER" before "Beef").
    struct orderCase {
        resource::type a, b;
        bool before;
    };
    // The pairs tried both ways round and SALT against itself ask for a strict order: equal names
    // are not before each other, which sorting relies on.
    for (const orderCase& c :
         {orderCase{resource::MEAD, resource::MILK, true}, orderCase{resource::MILK, resource::MEAD, false},
          orderCase{resource::FLAX, resource::FLAX_HARVEST, true},
          orderCase{resource::FLAX_HARVEST, resource::FLAX, false}, orderCase{resource::SALT, resource::SALT, false},
          orderCase{resource::BEER, resource::BEEF, true}}) {
        EXPECT_EQ(compareResourceNames(c.a, c.b), c.before)
            << narrow(resource::getNameByValue(c.a)) << " / " << narrow(resource::getNameByValue(c.b));
    }
    chunk_array<resource::type> goods;
    for (resource::type t : {resource::WOOL, resource::WOOD, resource::BEER, resource::APPLES}) goods.push(t);
    sortByResourceName(goods);
    // Looks for a neighbour that belongs before its predecessor, which avoids spelling out the
    // expected order of the English names.
    for (int i = 1; i < goods.size(); ++i) EXPECT_FALSE(compareResourceNames(goods[i], goods[i - 1]));
}

TEST_F(StoragePanels, StallCardsShowTheSlotsAndTheChoiceSetsOne)
{
    auto* stall = kind<building_shop>();
    // Set before select, so the panel already finds the potato when it is filled.
    stall->m_aSaleSlots[1] = resource::POTATO;
    select(stall);
    const std::vector<ent::uiSlotCard*> cards = widgets<ent::uiSlotCard>();
    ASSERT_EQ(cards.size(), 4u);
    EXPECT_EQ(cards[1]->m_iResource, resource::POTATO);
    EXPECT_EQ(cards[0]->m_iResource, 0);
    EXPECT_FLOAT_EQ(cards[2]->m_vPosition.x - cards[1]->m_vPosition.x, 86.0f);

    click(centre(cards[3]));
    frame();
    uiResourceSelect* choice = openChoice();
    ASSERT_TRUE(choice);
    EXPECT_FLOAT_EQ(choice->m_vFramePosition.x, cards[3]->m_vPosition.x + 84 - 160) << "the fourth opens leftwards";
    const std::vector<resource::type> goods = offered(*choice);
    ASSERT_FALSE(goods.empty());
    EXPECT_EQ(goods[0], resource::NONE) << "the empty choice first";
    // Starts at 2 because goods[0] is the empty choice, which stands outside the name order; the
    // first pair compared is goods[2] with goods[1].
    for (size_t i = 2; i < goods.size(); ++i) EXPECT_FALSE(compareResourceNames(goods[i], goods[i - 1]));
    for (resource::type extra : {resource::FIREWOOD, resource::SHOES, resource::HORILKA})
        EXPECT_NE(std::find(goods.begin(), goods.end(), extra), goods.end()) << extra;

    stall->chooseSlot(3, resource::MEAD);
    EXPECT_EQ(stall->m_aSaleSlots[3], resource::MEAD);
    // The card collected before the call must show the new good, so the panel is not refilled
    // between the choice and this check.
    EXPECT_EQ(cards[3]->m_iResource, resource::MEAD);
    choice->close();
    frame();

    stall->m_bEmptying = true;
    // The flag was set directly on the stall, so the panel is filled again before its cards are
    // counted.
    panel().setBuilding(stall, true);
    EXPECT_TRUE(widgets<ent::uiSlotCard>().empty()) << "no cards while the stall is emptied";
}

// A home 400 from the stall whose family of two has money and no firewood.
fixtureDwelling* homeWithFamily(headlessMapView& hw)
{
    auto* home = hw.spawn(new fixtureDwelling);
    home->m_eState = ent::building::ACTIVE;
    // The entrance node is added by hand at the home's own position, where placeKind would have
    // the building make its nodes.
    home->m_pEntrance = hw.addNode(home->m_vPos, 0);
    auto* f = new ent::family();
    f->m_flMoney = 100.0f;
    hw.world().m_aFamilies.push(f);
    for (int i = 0; i < 2; ++i) {
        auto* c = hw.spawn(new ent::citizen());
        c->m_iSex = i == 0 ? ent::citizen::MALE : ent::citizen::FEMALE;
        c->m_flAge = 30.0f;
        // Membership is linked from both ends: the citizen points to family and home, and the
        // family lists the citizen.
        c->m_pFamily = f;
        c->m_pHome = home;
        f->m_aMembers.push(c);
    }
    // Relies on the loop above, which makes the man first and the woman second.
    f->m_pHusband = f->m_aMembers[0];
    f->m_pWife = f->m_aMembers[1];
    f->m_pDwelling = home;
    home->setFamily(f);
    return home;
}

TEST_F(StoragePanels, StallListsWhatAHouseholdBoughtThere)
{
    auto* stall = placeKind<building_shop>(*m_h, "building_shop", vec3(400, 0, 0));
    select(stall);
    const std::vector<uiSaleRecordsList*> lists = widgets<uiSaleRecordsList>();
    ASSERT_EQ(lists.size(), 1u);
    uiSaleRecordsList& sales = *lists[0];
    EXPECT_EQ(sales.m_vPosition, panel().m_vPosition + vec2(40, 280));
    EXPECT_EQ(sales.m_vSize, vec2(340, 100));
    // The list points at sales records instead of holding rows, so the purchase below shows up in
    // it without selecting the stall again.
    ASSERT_TRUE(sales.m_pThisYear && sales.m_pLastYear);
    EXPECT_TRUE(sales.m_pThisYear->isEmpty()) << "nothing sold yet";
    EXPECT_EQ(sales.getContentSize().y, 0.0f);

    // Firewood goes on sale as the player puts it there; the keeper and the
    // stock are given.
    click(centre(widgets<ent::uiSlotCard>()[0]));
    frame();
    uiResourceSelect* choice = openChoice();
    ASSERT_TRUE(choice);
    uiResourceButton* firewood = nullptr;
    for (uiBox* child : choice->m_pList->m_aChildren)
        if (auto* b = dynamic_cast<uiResourceButton*>(child); b && b->m_eResource == resource::FIREWOOD) firewood = b;
    ASSERT_TRUE(firewood);
    firewood->m_fnOnClick(firewood); // the choice closes itself
    ASSERT_EQ(stall->m_aSaleSlots[0], resource::FIREWOOD);
    hireWorker(*m_h, *stall);
    // The qualified name calls the base version without virtual dispatch, so the stock is simply
    // given and no override in a derived class takes part.
    stall->ent::base::addResource(resource::FIREWOOD, 100);

    // The household's own purchase, step by step as its member finishes them.
    fixtureDwelling* home = homeWithFamily(*m_h);
    home->buyFirewood();
    const auto plans = queuedPlans(*home->m_pFamily);
    ASSERT_EQ(plans.size(), 1u);
    // The plan's second action carries the amount with a minus sign, so -10 there would mean 10
    // bought. It is read now because finishing the plan leaves it without actions.
    const float bought = -plans[0]->m_aActions[1]->m_flAmount;
    ASSERT_GT(bought, 0.0f);
    ent::citizen* buyer = nullptr;
    // The buyer is the member who already has the plan as the current task or has something
    // queued; the plan may be in either place.
    for (ent::citizen* c : home->m_pFamily->m_aMembers)
        if (c->m_pTask == plans[0] || !c->m_aTaskQueue.isEmpty()) buyer = c;
    ASSERT_TRUE(buyer);
    // The limit of eight steps ends the loop even if an action never finishes; the check after it
    // then reports the plan as incomplete.
    for (int step = 0; step < 8 && plans[0]->hasActions(); ++step) plans[0]->finishAction(buyer);
    EXPECT_FALSE(plans[0]->hasActions());
    // What arrives at home must equal what the plan set out to buy, and the stall's record below
    // must show the same amount.
    EXPECT_FLOAT_EQ(home->getResourceAmount(resource::FIREWOOD, false, false), bought);

    ASSERT_EQ(sales.m_pThisYear->size(), 1);
    EXPECT_EQ((*sales.m_pThisYear)[0].m_eType, resource::FIREWOOD);
    EXPECT_FLOAT_EQ((*sales.m_pThisYear)[0].m_flAmount, bought);
    ASSERT_EQ(sales.m_pLastYear->size(), 1) << "last year's row at the same index";
    EXPECT_EQ((*sales.m_pLastYear)[0].m_eType, resource::FIREWOOD);
    EXPECT_FLOAT_EQ((*sales.m_pLastYear)[0].m_flAmount, 0.0f);
    EXPECT_EQ(sales.getContentSize(), vec2(260, 22)) << "one row";

    // Emptying the stall takes its cards, not its takings.
    stall->m_bEmptying = true;
    panel().setBuilding(stall, true);
    EXPECT_EQ(widgets<uiSaleRecordsList>().size(), 1u);
    releaseQueuedRequests(world());
}

TEST_F(StoragePanels, GranaryRowsEditBuyDeleteAndAdd)
{
    auto* granary = kind<building_granary>();
    granary->m_aTargets.push(granaryTarget{resource::POTATO, 200, 0, false});
    granary->m_aTargets.push(granaryTarget{resource::APPLES, 50, 0, false});
    select(granary);
    std::vector<uiEditBox*> edits = widgets<uiEditBox>();
    ASSERT_EQ(edits.size(), 2u);
    EXPECT_EQ(narrow(edits[0]->m_sEditText), "200");
    // Calls the handler with text directly instead of typing into the box: 75 is taken as it
    // stands, while a negative number becomes 0.
    granary->setTargetFromText(0, wstr("75"));
    EXPECT_FLOAT_EQ(granary->m_aTargets[0].m_flTarget, 75.0f);
    granary->setTargetFromText(0, wstr("-4"));
    EXPECT_FLOAT_EQ(granary->m_aTargets[0].m_flTarget, 0.0f);

    uiBox* buy = panel().childWithTooltip(hud::tr("Buy from local producers"));
    ASSERT_TRUE(buy) << "apples are orchard produce";
    click(centre(buy));
    frame();
    // The one buy box found belongs to the second row, so the click must reach the apples and
    // leave the potatoes alone.
    EXPECT_TRUE(granary->m_aTargets[1].m_bBuy);
    EXPECT_FALSE(granary->m_aTargets[0].m_bBuy);

    uiBox* add = panel().childWithTooltip(hud::tr("Click to add resource"));
    ASSERT_TRUE(add);
    click(centre(add));
    frame();
    uiResourceSelect* choice = openChoice();
    ASSERT_TRUE(choice);
    const std::vector<resource::type> goods = offered(*choice);
    EXPECT_EQ(std::find(goods.begin(), goods.end(), resource::POTATO), goods.end()) << "listed goods are not offered";
    EXPECT_NE(std::find(goods.begin(), goods.end(), resource::BARLEY), goods.end());
    choice->close();
    frame();

    while (granary->m_aTargets.size() < building_granary::MAX_TARGETS) granary->addTarget(resource::FLOUR);
    // The loop above filled the list with FLOUR, so repeated goods are accepted: two rows plus
    // eight make ten. At that size a further addTarget has no effect.
    granary->addTarget(resource::BEEF);
    EXPECT_EQ(granary->m_aTargets.size(), building_granary::MAX_TARGETS);
    panel().setBuilding(granary, true);
    EXPECT_FALSE(panel().childWithTooltip(hud::tr("Click to add resource"))) << "no eleventh row";
    // Ten rows yet one check box: the apples keep theirs, while potatoes and flour have none.
    EXPECT_EQ(widgets<uiCheckBox>().size(), 1u);
}

} // namespace
