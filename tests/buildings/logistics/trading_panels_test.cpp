/*
 * These tests drive the selection panel of trading posts and river docks by clicking its widgets
 * and then reading the building and the world. The fixture finds controls by translated tooltip or
 * text, so a reworded label makes a lookup come back empty or null. For posts, a click changes the
 * export list, and a later frame or setBuilding call brings the widgets in line with it. For
 * docks, a click puts an order into the world's list, a boatyard takes it, and the boat it builds
 * is sailed to the mooring, with the status line read along the way.
 */
#include "tests/hud/selection_panels_world.h"

#include <string>
#include <vector>

#include "app/ui/ui_button.h"
#include "app/ui/ui_edit_box.h"
#include "app/ui/ui_scrollable_box.h"
#include "app/ui/ui_static.h"
#include "buildings/logistics/building_river_dock.h"
#include "buildings/production/building_boatyard.h"
#include "core/calendar.h"
#include "core/tables.h"
#include "ent/nav_node.h"
#include "ent/plan_type.h"
#include "ent/task.h"
#include "ent/trading_boat.h"
#include "hud/ui_resource_button.h"
#include "hud/ui_resource_select.h"
#include "tests/buildings/town/town_kind_world.h"
#include "trade/building_trading_post.h"
#include "world/vehicle_orders.h"

namespace {

using ent::resource;

class TradePanels : public selectionPanels {
protected:
    ent::building_trading_post* post()
    {
        auto* b = m_h->spawn(new ent::building_trading_post());
        b->m_eState = ent::building::ACTIVE;
        return b;
    }
    // Looks at the panel's direct children alone and needs an exact match with the translated
    // text. Hits keep the order of the children, which is why a test may take index 0 for the
    // first export row; no match gives an empty vector.
    std::vector<uiBox*> withTooltip(const char* tooltip)
    {
        std::vector<uiBox*> out;
        for (uiBox* child : panel().m_aChildren)
            if (child->m_sTooltip == hud::tr(tooltip)) out.push_back(child);
        return out;
    }
    // Returns null both when the add button is absent, as with a full list, and when the click
    // opened no resource chooser, so callers assert on the result before using it.
    uiResourceSelect* openChooser()
    {
        uiBox* add = control("Click to add resource for export");
        if (!add) return nullptr;
        click(centre(add));
        return dynamic_cast<uiResourceSelect*>(m_ui.m_pModalDialog);
    }
    uiButton* orderBoatButton()
    {
        for (uiButton* b : widgetsOf<uiButton>())
            if (b->m_sText == hud::tr("Order a boat")) return b;
        return nullptr;
    }
    uiStatic* boatStatusLine(const char* text)
    {
        for (uiStatic* s : widgetsOf<uiStatic>())
            if (s->m_sText == hud::tr(text)) return s;
        return nullptr;
    }
    // Each comparison yields 0 or 1, so the sum counts the orders this building placed; orders of
    // other clients add nothing.
    int boatOrdersOf(const ent::building* client)
    {
        int orders = 0;
        for (const ::order* o : world().m_aOrders) orders += o->m_pClient == client;
        return orders;
    }
    // A boatyard's update as the world's tick runs it, without the other
    // entities' frames.
    void yardFrame(ent::building& b)
    {
        b.update();
        // What the update created joins the world's entity list here. onlyTradingBoat searches
        // that list, so it depends on this step to find a boat that was just built.
        world().mergeNewEntities();
    }
    // With several boats this returns the last one in the list, so it suits worlds with a single
    // boat; null means there is none.
    ent::trading_boat* onlyTradingBoat()
    {
        ent::trading_boat* found = nullptr;
        for (ent::base* e : world().m_aEnts)
            if (auto* boat = dynamic_cast<ent::trading_boat*>(e)) found = boat;
        return found;
    }
    // A boat's delivery carried out step by step by whoever holds the plan:
    // the worker boards, the boat sails and comes home, the worker steps off.
    static void carryOut(const std::shared_ptr<ai::task>& plan, ent::citizen& worker, ent::agent& boat)
    {
        worker.setTask(plan, false);
        // A plan that never runs out of actions stops after 16 steps instead of hanging the test,
        // so callers still have to check that m_aActions is empty. The holder is looked up anew at
        // each step, because the plan passes between worker and boat.
        for (int guard = 0; guard < 16 && !plan->m_aActions.isEmpty(); ++guard)
            plan->finishAction(boat.m_pTask == plan ? static_cast<ent::agent*>(&boat) : &worker);
    }
    static std::vector<resource::type> listed(uiResourceSelect& chooser)
    {
        std::vector<resource::type> out;
        for (uiBox* child : chooser.m_pList->m_aChildren)
            if (auto* b = dynamic_cast<uiResourceButton*>(child)) out.push_back(b->m_eResource);
        return out;
    }
};

TEST_F(TradePanels, RowsShowTheirSwitchesAndChangeTheList)
{
    auto* p = post();
    // The two flags after the amount are m_bReserved, shown as "Temporary stock", and m_bIncoming,
    // shown as "Buy from local producers". Wood starts with both off, onions as temporary.
    p->m_aExportList.push(resource{resource::WOOD, 300.0f, false, false});
    p->m_aExportList.push(resource{resource::ONIONS, 40.0f, true, false});
    select(p);

    const std::vector<uiEditBox*> targets = widgetsOf<uiEditBox>();
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(targets[0]->m_sEditText, wstr("300"));
    // Rows are 30 apart starting at 154, and the edit box sits 2 above its row, so the second box
    // is at 154 + 30 - 2 = 182.
    EXPECT_EQ(targets[1]->m_vPosition, at(240, 154 + 30 - 2));
    // The box's leading digits set the target; the row is not rebuilt.
    targets[0]->setEditText(wstr("4500"));
    // The edit handler is called by hand with its own box as the argument, so no key presses have
    // to be played.
    targets[0]->m_fnOnEdit(targets[0]);
    EXPECT_FLOAT_EQ(p->m_aExportList[0].m_flAmount, 4500.0f);

    const std::vector<uiBox*> buy = withTooltip("Buy from local producers");
    ASSERT_EQ(buy.size(), 1u) << "produce only";
    // The height 184 is 154 + 30, the onion row. Wood has no such switch, so the single hit
    // belongs to index 1 of the export list.
    EXPECT_EQ(buy[0]->m_vPosition, at(302, 184));
    click(centre(buy[0]));
    EXPECT_TRUE(p->m_aExportList[1].m_bIncoming);
    ASSERT_EQ(withTooltip("Temporary stock").size(), 2u);
    // Index 0 is the wood row, because the hits follow the order of the panel's children.
    click(centre(withTooltip("Temporary stock")[0]));
    EXPECT_TRUE(p->m_aExportList[0].m_bReserved);
    EXPECT_NE(control("Click to add resource for export"), nullptr);
    // The add button takes the place of a third row: 154 + 60 - 2 = 212.
    EXPECT_EQ(control("Click to add resource for export")->m_vPosition, at(42, 154 + 60 - 2));

    // Delete the first row: the onions move up.
    std::vector<uiButton*> buttons = widgetsOf<uiButton>();
    uiButton* remove = nullptr;
    // The delete buttons are told apart by position alone; (354, 154) is the one in the first row.
    for (uiButton* b : buttons)
        if (b->m_vPosition == at(354, 154)) remove = b;
    ASSERT_NE(remove, nullptr);
    click(centre(remove));
    // The frame lets the panel catch up with the shortened list before its edit boxes are counted.
    frame();
    ASSERT_EQ(p->m_aExportList.size(), 1);
    EXPECT_EQ(p->m_aExportList[0].m_eType, resource::ONIONS);
    EXPECT_EQ(widgetsOf<uiEditBox>().size(), 1u);

    // Eight rows leave no add button.
    for (resource::type t : {resource::WOOD, resource::THATCH, resource::SALT, resource::IRON, resource::NAIL,
                             resource::FIREWOOD, resource::APPLES})
        p->addExport(t);
    // The onions left over plus seven new goods make eight rows. They were added behind the
    // panel's back, so it is set to the post again before the add button is looked for.
    select(p);
    panel().setBuilding(p, true);
    frame();
    EXPECT_EQ(p->m_aExportList.size(), 8);
    EXPECT_EQ(control("Click to add resource for export"), nullptr);
    // The limit holds in addExport itself and not just in the panel: a ninth good is refused with
    // false.
    EXPECT_FALSE(p->addExport(resource::BEER));
}

TEST_F(TradePanels, TheChooserOffersUnlistedTradeableGoodsAndNeverANinthRow)
{
    auto* p = post();
    p->m_aExportList.push(resource{resource::WOOD, 0.0f, false, false});
    select(p);
    uiResourceSelect* chooser = openChooser();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->m_pTradingPost, p);
    EXPECT_TRUE(listed(*chooser).empty()) << "the town holds nothing yet";
    chooser->m_bOnlyAvailable = false;
    // The fill callback is run by hand so that the list reflects the changed flag.
    chooser->m_fnFill(chooser);
    const std::vector<resource::type> all = listed(*chooser);
    EXPECT_EQ(all.size(), size_t(gaTradeableResources.size() - 1)) << "every traded good but the listed wood";
    for (resource::type t : all) EXPECT_TRUE(gaTradeableResources.contains(t) && t != resource::WOOD) << t;

    // Meanwhile the list fills up another way: the choice adds nothing.
    for (resource::type t : {resource::THATCH, resource::SALT, resource::FIREWOOD, resource::APPLES, resource::NAIL,
                             resource::ONIONS, resource::FLOUR})
        p->addExport(t);
    // Wood plus seven goods is eight. The open chooser was filled when only wood was listed, so
    // its buttons are out of date by now, which is the case under test.
    ASSERT_EQ(p->m_aExportList.size(), 8);
    const auto firstButton = [](uiResourceSelect& list) -> uiResourceButton* {
        for (uiBox* child : list.m_pList->m_aChildren)
            if (auto* b = dynamic_cast<uiResourceButton*>(child)) return b;
        return nullptr;
    };
    uiResourceButton* late = firstButton(*chooser);
    ASSERT_NE(late, nullptr);
    click(centre(late));
    EXPECT_EQ(m_ui.m_pModalDialog, nullptr) << "the choice was made";
    EXPECT_EQ(p->m_aExportList.size(), 8);
    frame();

    // A choice appends a row with target 0.
    p->m_aExportList.erase(7);
    p->m_aExportList.erase(6);
    // openChooser needs the add button, which eight rows leave out, so the panel is set up again
    // now that the list has room.
    panel().setBuilding(p, true);
    frame();
    chooser = openChooser();
    ASSERT_NE(chooser, nullptr);
    chooser->m_bOnlyAvailable = false;
    chooser->m_fnFill(chooser);
    uiResourceButton* first = firstButton(*chooser);
    ASSERT_NE(first, nullptr);
    // The good is copied out before the click, because the click closes the chooser and its button
    // may go with it.
    const resource::type chosen = first->m_eResource;
    click(centre(first));
    frame();
    ASSERT_EQ(p->m_aExportList.size(), 7);
    EXPECT_EQ(p->m_aExportList[6].m_eType, chosen);
    EXPECT_FLOAT_EQ(p->m_aExportList[6].m_flAmount, 0.0f);
}

TEST_F(TradePanels, TheRiverDockOrdersOneBoatAndShowsIt)
{
    auto* dock = m_h->spawn(new ent::building_river_dock());
    dock->m_eState = ent::building::ACTIVE;
    select(dock);
    const std::vector<uiStatic*> lines = widgetsOf<uiStatic>();
    uiStatic* status = nullptr;
    for (uiStatic* s : lines)
        if (s->m_sText == hud::tr("Boat 1: no")) status = s;
    ASSERT_NE(status, nullptr);
    uiButton* order = nullptr;
    for (uiButton* b : widgetsOf<uiButton>())
        if (b->m_sText == hud::tr("Order a boat")) order = b;
    ASSERT_NE(order, nullptr);
    click(centre(order));
    // The second click must not place a second order; the count below stays at 1.
    click(centre(order));
    int orders = 0;
    // The leading :: is needed because the local button named order hides the type.
    for (const ::order* o : world().m_aOrders) orders += o->m_pClient == dock;
    EXPECT_EQ(orders, 1);
    // The refresh rewrites the text of the existing line, so the status pointer found before the
    // click can still be read.
    dock->refreshInfoPanel(&panel());
    EXPECT_EQ(status->m_sText, hud::tr("Boat 1: ordered"));

    // A loaded dock starts counting again, but the open order still counts.
    dock->m_iBoatsOrdered = 0;
    // With the counter back at 0, the order still in the world's list is what has to hold the dock
    // back from placing another.
    dock->orderBoat();
    orders = 0;
    for (const ::order* o : world().m_aOrders) orders += o->m_pClient == dock;
    EXPECT_EQ(orders, 1);
    freeOrders(world());
    // boatStatusText gives the untranslated key, hence the plain string comparison, while the
    // panel shows its translation.
    EXPECT_STREQ(dock->boatStatusText(), "Boat 1: no");

    // A boat delivered to the mooring is kept as moored until it goes.
    NavNode* mooring = m_h->addNode(vec3(55, 0, 0));
    // This dock was spawned bare, so its mooring is supplied by hand; one node means room for one
    // boat.
    dock->m_aVehicleNodes.push(mooring);
    // The same call returns the mooring while it is free and null once a boat lies there.
    EXPECT_EQ(dock->getVehicleNode(nullptr, VEHICLE_TRADE_BOAT), mooring);
    auto* boat = m_h->spawn(new ent::trading_boat());
    dock->arriveEnt(boat, m_h->addNode(vec3(0, 0, 0)));
    EXPECT_TRUE(dock->m_aMooredBoats.isEmpty()) << "not at the mooring";
    dock->arriveEnt(boat, mooring);
    dock->refreshInfoPanel(&panel());
    EXPECT_EQ(status->m_sText, hud::tr("Boat 1: present"));
    EXPECT_EQ(dock->getVehicleNode(nullptr, VEHICLE_TRADE_BOAT), nullptr) << "the one mooring is taken";
    // The notice is given by hand while the boat still exists; the dock has to drop its pointer on
    // this call alone.
    dock->forgetFreed(boat);
    EXPECT_TRUE(dock->m_aMooredBoats.isEmpty());
}

// The panel's order goes to the boatyard on the dock's own water, and the
// boat that yard builds ends its delivery moored at the dock.
TEST_F(TradePanels, TheRiverDocksBoatComesFromTheBoatyardOnItsWater)
{
    constexpr int kRiver = 3;
    constexpr int kLake = 8;
    world().m_dYearTime = 6.0 * MONTH_LENGTH;
    // Unlike the bare spawn in the previous test, placeKind yields a dock that already has its one
    // mooring node.
    auto* dock = placeKind<ent::building_river_dock>(*m_h, "building_river_dock", vec3(2000, 0, 0));
    ASSERT_EQ(dock->m_aVehicleNodes.size(), 1);
    auto* lakeYard = placeKind<ent::building_boatyard>(*m_h, "building_boatyard", vec3(0, 0, 3000));
    auto* riverYard = placeKind<ent::building_boatyard>(*m_h, "building_boatyard", vec3(0, 0, 0));
    select(dock);
    // The graph's islands, as the navigation thread would have numbered them.
    NavNode* mooring = dock->m_aVehicleNodes[0];
    mooring->iIsland = -1;
    EXPECT_EQ(dock->getBoatIslandId(), -1) << "no water known yet";
    mooring->iIsland = kRiver;
    EXPECT_EQ(dock->getBoatIslandId(), kRiver);
    // Two different numbers put the yards on separate waters; the river yard is the one that
    // shares the dock's.
    lakeYard->m_pLaunchNode->iIsland = kLake;
    riverYard->m_pLaunchNode->iIsland = kRiver;

    uiButton* orderButton = orderBoatButton();
    uiStatic* status = boatStatusLine("Boat 1: no");
    ASSERT_NE(orderButton, nullptr);
    ASSERT_NE(status, nullptr);
    click(centre(orderButton));
    ASSERT_EQ(boatOrdersOf(dock), 1);
    order* o = world().m_aOrders[0];
    EXPECT_EQ(o->m_iKind, VEHICLE_TRADE_BOAT);

    // The yards' workers join the world once its frames are over: nobody
    // but the test sends them anywhere.
    hire(lakeYard, m_h->spawn(new ent::citizen()));
    // The lake yard gets its turn first, while the order is still free, so a yard that ignored the
    // water would take it here.
    yardFrame(*lakeYard);
    EXPECT_EQ(lakeYard->m_pCurrentOrder, nullptr) << "a yard on other water leaves it";
    EXPECT_FALSE(o->m_bTaken);

    ent::citizen* riverHand = m_h->spawn(new ent::citizen());
    hire(riverYard, riverHand);
    yardFrame(*riverYard);
    ASSERT_EQ(riverYard->m_pCurrentOrder, o);
    EXPECT_TRUE(o->m_bTaken);
    // The yard needs wood in stock before it is asked for work, as the plan expected next is the
    // one for building the boat.
    riverYard->addResource(resource::WOOD, 2000.0f);
    std::shared_ptr<ai::task> build = riverYard->getNextTask(riverHand);
    ASSERT_TRUE(build);
    EXPECT_EQ(build->m_iType, ai::PLAN_BUILD_BOAT);
    // The plan is let go because the test drives the building work itself through advanceBoatBuild
    // instead of having the worker carry it out.
    build.reset();
    // A hundred time units of work make the hull.
    world().m_dFrameTime = 100.0;
    EXPECT_TRUE(riverYard->advanceBoatBuild());
    // Frame time goes back to 0 so that the update below adds no further working time.
    world().m_dFrameTime = 0.0;
    // This update turns the finished hull into a boat and closes the order, in one go.
    yardFrame(*riverYard);
    EXPECT_EQ(boatOrdersOf(dock), 0) << "the finished order leaves the list";
    ent::trading_boat* boat = onlyTradingBoat();
    ASSERT_NE(boat, nullptr);
    EXPECT_TRUE(dock->m_aMooredBoats.isEmpty()) << "still at the boatyard";

    std::shared_ptr<ai::task> delivery = riverYard->getNextTask(riverHand);
    ASSERT_TRUE(delivery) << "the boat has somewhere to go";
    ASSERT_EQ(delivery->m_iType, ai::PLAN_DELIVER_BOAT);
    carryOut(delivery, *riverHand, *boat);
    EXPECT_TRUE(delivery->m_aActions.isEmpty());
    ASSERT_EQ(dock->m_aMooredBoats.size(), 1);
    EXPECT_EQ(dock->m_aMooredBoats[0], boat);
    // The link is checked from both sides: the dock lists the boat, and the boat's home is the
    // dock's mooring.
    EXPECT_EQ(boat->m_pHomeNode, mooring);
    dock->refreshInfoPanel(&panel());
    EXPECT_EQ(status->m_sText, hud::tr("Boat 1: present"));
}

} // namespace
