/*
 * Drives the trade dialog of the world map through simulated clicks and key presses and checks
 * what it shows, what it stores and what it changes in the town. The fixture gives two towns known
 * offers and demands, opens the map and selects the land town, so a test only has to press a trade
 * button. From there the dialog holds the town, the kind and up to three row amounts, and pressing
 * Deal! turns them into a deal on the map and lowers the town's lists. Later checks in a test
 * depend on earlier deals, because the lists and the deals live in the shared map for the whole of
 * that test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ui/ui_button.h"
#include "app/ui/ui_edit_box.h"
#include "app/window_procedure.h"
#include "ent/citizen.h"
#include "ent/livestock_animal.h"
#include "hud/hud_drawing.h"
#include "hud/ui_resource_button.h"
#include "platform/virtual_keys.h"
#include "tests/hud/hud_world.h"
#include "trade/ui_deal.h"
#include "trade/ui_deal_dialog.h"
#include "trade/ui_deal_list.h"
#include "trade/ui_world_map.h"

namespace {

using res = ent::resource;

// A land town and a river town; the test gives both their lists.
constexpr int LAND_TOWN = 2;
constexpr int RIVER_TOWN = 4;

// Narrows each character by a plain cast, so the result is only meaningful for text whose
// characters fit in one char, such as the English labels and digits compared here.
std::string plainText(const wstr& text)
{
    std::string out;
    for (int i = 0; i < text.length(); ++i) out += static_cast<char>(text[i]);
    return out;
}

res goods(res::type kind, float amount)
{
    res r;
    r.m_eType = kind;
    r.m_flAmount = amount;
    return r;
}

// A trading building holding goods for export.
class exportingSite : public hudSite {
public:
    exportingSite(const char* type, float amount) : hudSite(type), m_flExport(amount) {}
    // Only charcoal has a stock, so any other kind reads as zero and cannot pass for an export
    // amount by accident.
    float exportAmount(const res::type& type) override { return type == res::CHARCOAL ? m_flExport : 0.0f; }
    float m_flExport;
};

// The world map open at a town in contact, on a full HD screen; the dialog
// is reached through the town's trade buttons, as the player reaches it.
class DealDialog : public hudWorld {
protected:
    // The contact and the lists are set before the map is shown and the town clicked, so that the
    // trade buttons made for the selected town come from these lists.
    void SetUp() override
    {
        start(1920, 1080, 1.0f);
        world().m_flTreasury = 1000.0f;
        for (const int t : {LAND_TOWN, RIVER_TOWN}) {
            worldMapTown& town = map().m_aTowns[t];
            town.m_iContactState = CONTACT_OPEN;
            town.m_flContactTimer = 1.0f;
            town.m_aOffers = offers();
            town.m_aDemands = demands();
        }
        map().setVisible(true);
        select(LAND_TOWN);
    }
    // The amounts are picked for edge cases: 5.9 cows must be offered as 5 whole animals, cattle
    // come in all three kinds, and pigs in two.
    static chunk_array<res> offers()
    {
        chunk_array<res> list;
        for (const res& r : {goods(res::COW, 5.9f), goods(res::BULL, 2), goods(res::OX, 1), goods(res::IRON_ORE, 50),
                             goods(res::HORSE, 2), goods(res::PIG, 4), goods(res::PIG_BOAR, 1)})
            list.push(r);
        return list;
    }
    // Bulls are demanded without cows or oxen, which gives the case of a companion kind traded on
    // its own; sheep and rams give a deal of two rows.
    static chunk_array<res> demands()
    {
        chunk_array<res> list;
        for (const res& r : {goods(res::CHARCOAL, 800), goods(res::BULL, 3), goods(res::SHEEP, 5),
                             goods(res::SHEEP_RAM, 2), goods(res::NAIL, 10)})
            list.push(r);
        return list;
    }

    uiWorldMap& map() { return *dynamic_cast<uiWorldMap*>(world().m_pWorldMap); }
    uiDealDialog& dialog() { return *map().m_pDealDialog; }
    worldMapTown& town(int t = LAND_TOWN) { return map().m_aTowns[t]; }
    void select(int t) { click(map().m_vFramePosition + map().m_aTowns[t].m_vPosition); }
    // Clicks the selected town's trade button of the kind.
    void trade(res::type kind, bool buy)
    {
        // The two button lists are separate because one kind can stand in both: bulls are offered
        // and demanded, and the flag decides which button is pressed.
        for (uiResourceButton* b : buy ? map().m_aOfferButtons : map().m_aDemandButtons) {
            if (b->m_eResource != kind) continue;
            click(centre(b));
            return;
        }
        // This records a failure but does not stop the test, so a test that cannot go on without
        // the dialog has to assert that it is visible.
        ADD_FAILURE() << "no trade button for " << kind;
    }
    // Types into a row's box at the end of its text; '<' is Backspace.
    void type(int row, const char* keys)
    {
        // The click gives the box the keyboard, and End puts the caret behind the last digit so
        // that Backspace removes from the right. With "5" in the box, the keys "<3" leave "3".
        click(centre(dialog().amountEdit(row)));
        send(WM_KEYDOWN, VK_END);
        for (const char* k = keys; *k; ++k) {
            if (*k == '<')
                send(WM_KEYDOWN, VK_BACK);
            else
                send(WM_CHAR, static_cast<uint64_t>(*k));
        }
    }
    std::string boxText(int row) { return plainText(dialog().amountEdit(row)->m_sEditText); }
    std::vector<std::string> shownTexts(bool overChildren)
    {
        std::vector<std::string> out;
        // The dialog hands out its texts in two groups, chosen by the flag, and the figures are
        // computed anew on each call, so the result reflects the state at that moment.
        for (const worldMapPanelText& t : dialog().texts(dialog().figures(), overChildren))
            out.push_back(plainText(t.m_sText));
        return out;
    }
    bool shows(const std::string& text)
    {
        // Looks through both groups, for checks where it does not matter which of them a text
        // belongs to.
        for (const bool over : {false, true})
            for (const std::string& t : shownTexts(over))
                if (t == text) return true;
        return false;
    }
    const worldMapPanelText* textAt(const std::string& text, bool overChildren)
    {
        // Static, so that the returned pointer outlives the call. The next call replaces the list,
        // so a caller must finish with one result before asking for another.
        static chunk_array<worldMapPanelText> kept;
        kept = dialog().texts(dialog().figures(), overChildren);
        for (const worldMapPanelText& t : kept)
            if (plainText(t.m_sText) == text) return &t;
        return nullptr;
    }
    // The town's contact runs out, as the map's update ends it.
    void contactEnds()
    {
        // A messenger's trip already at its end is put on the town's route and the contact timer
        // is left almost at zero, so a single update with a long frame time is enough. The frame
        // time goes back to zero afterwards so that later frames do not advance the game.
        worldMapTrip visit;
        visit.m_iRoute = map().routeOf(LAND_TOWN);
        visit.m_flProgress = 1.0f;
        map().m_aMessengers.push(visit);
        town().m_flContactTimer = 0.0001f;
        world().m_dFrameTime = 100.0;
        map().update();
        world().m_dFrameTime = 0.0;
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(town().m_iContactState, CONTACT_NONE);
    }
    float amountOfKind(const chunk_array<res>& list, res::type kind)
    {
        for (const res& r : list)
            if (r.m_eType == kind) return r.m_flAmount;
        // A kind missing from the list gives -1, which keeps it apart from a kind that is still
        // listed with nothing left. The checks for 0 after a deal therefore also prove that the
        // entry stays in the list.
        return -1.0f;
    }
};

TEST_F(DealDialog, ATradeButtonOpensTheDialogOverTheMapProposingAllTheTownHas)
{
    trade(res::IRON_ORE, true);
    ASSERT_TRUE(dialog().m_bVisible);
    EXPECT_EQ(gpMorvena->m_pModalDialog, &dialog());
    EXPECT_EQ(dialog().m_iTown, LAND_TOWN);
    EXPECT_EQ(dialog().m_eResource, res::IRON_ORE);
    EXPECT_TRUE(dialog().m_bBuy);
    EXPECT_EQ(boxText(0), "50");
    EXPECT_FALSE(dialog().m_pAmountEdit2->m_bVisible);
    EXPECT_FALSE(dialog().m_pAmountEdit3->m_bVisible);

    // A frame of 530 x 355 in the middle of the screen; boxes and buttons in it.
    EXPECT_EQ(dialog().m_vFrameSize, vec2(530, 355));
    // Half of the height 355 is 177.5, which is rounded to 178 before it is taken from the
    // screen's middle.
    EXPECT_EQ(dialog().m_vFramePosition, vec2(960 - 265, 540 - 178));
    const vec2 corner = dialog().m_vFramePosition;
    EXPECT_EQ(dialog().m_pAmountEdit->m_vPosition, corner + vec2(155, 140));
    EXPECT_EQ(dialog().m_pAmountEdit3->m_vPosition, corner + vec2(155, 190));
    EXPECT_EQ(dialog().m_pAmountEdit->m_vSize, vec2(60, 22));
    EXPECT_EQ(dialog().m_pDealButton->m_vPosition, corner + vec2(100, 355 - 50));
    EXPECT_EQ(dialog().m_pCancelButton->m_vPosition, corner + vec2(300, 355 - 50));

    // One row, its price and its sum; the row's label right-aligned at 145.
    EXPECT_EQ(shownTexts(false),
              (std::vector<std::string>{"Make a deal", "Product:", "Iron ore", "Seller:", plainText(town().m_sName),
                                        "Can buy:", "Town's storage:", "In export stock:", "50", "0", "0",
                                        "Price per unit:", "0.05", "Sum:", "2.50"}));
    const worldMapPanelText* label = textAt("Iron ore", true);
    ASSERT_NE(label, nullptr);
    // The label's left edge depends on the width of its text, so the check adds that width back
    // and compares the right edge.
    EXPECT_FLOAT_EQ(label->m_vAt.x + hud::textWidth(label->m_sText, hud::BIG_FONT), corner.x + 145);
    EXPECT_FLOAT_EQ(label->m_vAt.y, corner.y + 140);
    const worldMapPanelText* sum = textAt("Sum:", false);
    ASSERT_NE(sum, nullptr);
    // The sum stands 165 below the top plus 25 for each row, here a single one.
    EXPECT_FLOAT_EQ(sum->m_vAt.y, corner.y + 165 + 25);
}

TEST_F(DealDialog, AmountsStayWithinWhatTheTownHas)
{
    // Each case starts from the proposed amount, as the dialog is opened and cancelled within the
    // loop. Amounts above the maximum are brought back to it: "<4" turns 50 into 5 and then 54,
    // which becomes 50. Letters and a minus sign change nothing, and an emptied box reads as 0,
    // which disables the deal button and gives it a tooltip naming the direction.
    const struct {
        res::type kind;
        bool buy;
        const char* keys;
        const char* text;
        bool enabled;
        const char* tooltip;
    } cases[] = {
        // clang-format off
        {res::IRON_ORE, true,  "",         "50", true,  ""},
        {res::IRON_ORE, true,  "12345678", "50", true,  ""},
        {res::IRON_ORE, true,  "<<",       "0",  false, "Specify an amount to buy"},
        {res::IRON_ORE, true,  "<<7",      "7",  true,  ""},
        {res::IRON_ORE, true,  "<<7a-",    "7",  true,  ""},
        {res::IRON_ORE, true,  "<4",       "50", true,  ""},
        {res::IRON_ORE, true,  "<",        "5",  true,  ""},
        {res::IRON_ORE, true,  "<<00",     "0",  false, "Specify an amount to buy"},
        {res::CHARCOAL, false, "<<<999",   "800", true, ""},
        {res::CHARCOAL, false, "<<<",      "0",  false, "Specify an amount to sell"},
        {res::NAIL,     false, "<<12",     "10", true,  ""},
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " '" + c.keys + "'");
        trade(c.kind, c.buy);
        ASSERT_TRUE(dialog().m_bVisible);
        type(0, c.keys);
        EXPECT_EQ(boxText(0), c.text);
        // The stored amount has to follow the box after each edit, without Enter or a loss of
        // focus.
        EXPECT_EQ(dialog().m_flAmount, std::stof(c.text));
        EXPECT_EQ(dialog().m_pDealButton->m_bEnabled, c.enabled);
        EXPECT_EQ(plainText(dialog().m_pDealButton->m_sTooltip), c.tooltip);
        click(centre(dialog().m_pCancelButton));
        ASSERT_FALSE(dialog().m_bVisible);
    }

    // A good the town no longer has: nothing to propose and nothing to make.
    dialog().open(LAND_TOWN, goods(res::WOOL, 0), true);
    EXPECT_EQ(boxText(0), "0");
    EXPECT_EQ(dialog().m_flMaxAmount, 0.0f);
    EXPECT_FALSE(dialog().m_pDealButton->m_bEnabled);
    // With a maximum of 0 even a valid digit is cut back to 0, so the button cannot become enabled
    // by typing.
    type(0, "5");
    EXPECT_EQ(boxText(0), "0");
    click(centre(dialog().m_pDealButton));
    EXPECT_TRUE(dialog().m_bVisible) << "a disabled Deal! does nothing";
    EXPECT_EQ(map().m_aDeals.size(), 0);
}

TEST_F(DealDialog, ADealInCattleCarriesEachKindAndLowersTheTownsOffers)
{
    trade(res::COW, true);
    EXPECT_EQ(dialog().rowCount(), 3);
    EXPECT_EQ(shownTexts(true),
              (std::vector<std::string>{"Amount:", "Cows", "Bulls", "Oxen", "Warning: no cowshed built in our town!"}));
    EXPECT_EQ(dialog().m_flMaxAmount, 5.0f) << "5.9 cows are five";
    EXPECT_EQ(dialog().m_flMaxAmount2, 2.0f);
    EXPECT_EQ(dialog().m_flMaxAmount3, 1.0f);
    EXPECT_TRUE(dialog().m_pAmountEdit2->m_bVisible && dialog().m_pAmountEdit3->m_bVisible);
    EXPECT_EQ(boxText(1), "0");

    // Row 0 goes from the proposed 5 to 3, and row 1 from 0 to 1, while the oxen stay at 0.
    type(0, "<3");
    type(1, "1");
    // The rows share one price: 3 + 1 + 0 animals at 40 each make 160.
    EXPECT_FLOAT_EQ(dialog().sum(), 160.0f);
    EXPECT_TRUE(shows("40.00"));
    EXPECT_TRUE(shows("160.00"));
    EXPECT_TRUE(shows("Town's livestock:"));

    click(centre(dialog().m_pDealButton));
    EXPECT_FALSE(dialog().m_bVisible);
    // Closing the dialog gives the modal place back to the map beneath it rather than clearing it.
    EXPECT_EQ(gpMorvena->m_pModalDialog, &map());
    ASSERT_EQ(map().m_aDeals.size(), 1);
    const deal& d = *map().m_aDeals[0];
    EXPECT_EQ(d.m_iTown, LAND_TOWN);
    EXPECT_EQ(d.m_iResource, res::COW);
    EXPECT_TRUE(d.m_bImport);
    EXPECT_FALSE(d.m_bOwnTransport);
    // The deal's own amount is that of the first row alone, 3 and not 4; the full load is in the
    // items.
    EXPECT_EQ(d.m_iAmount, 3);
    EXPECT_EQ(d.m_flPrice, 40.0f);
    EXPECT_EQ(d.m_iTrips, 1);
    // A row left at 0 still gets its item, so an item's index matches its row.
    ASSERT_EQ(d.m_aItems.size(), 3);
    const res::type kinds[] = {res::COW, res::BULL, res::OX};
    const float counts[] = {3, 1, 0};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(d.m_aItems[i].m_eType, kinds[i]);
        EXPECT_EQ(d.m_aItems[i].m_flAmount, counts[i]);
    }
    // The deal list shows it, and the buttons the lowered offers.
    ASSERT_EQ(map().m_pDealList->m_aRows.size(), 1);
    EXPECT_EQ(map().m_pDealList->m_aRows[0]->m_pDeal, &d);
    // The deal takes 3 from the unrounded 5.9, so the fraction stays with the town; the button
    // below shows the remaining 2.9 as 2.
    EXPECT_FLOAT_EQ(amountOfKind(town().m_aOffers, res::COW), 2.9f);
    EXPECT_EQ(amountOfKind(town().m_aOffers, res::BULL), 1.0f);
    EXPECT_EQ(amountOfKind(town().m_aOffers, res::OX), 1.0f);
    ASSERT_GT(map().m_aOfferButtons.size(), 0);
    EXPECT_TRUE(plainText(map().m_aOfferButtons[0]->m_sText).find("(2)") != std::string::npos);
}

TEST_F(DealDialog, CompanionRowsAloneAndAsTheOnlyAmount)
{
    // Selling two rams and no sheep still makes a deal, in Sheep.
    trade(res::SHEEP, false);
    EXPECT_EQ(dialog().rowCount(), 2);
    EXPECT_TRUE(dialog().m_pAmountEdit2->m_bVisible);
    EXPECT_FALSE(dialog().m_pAmountEdit3->m_bVisible);
    EXPECT_TRUE(shows("Sheep (rams)"));
    // Backspace empties the sheep row to 0, so only the companion row can keep the deal button
    // enabled.
    type(0, "<");
    type(1, "2");
    EXPECT_TRUE(dialog().m_pDealButton->m_bEnabled);
    click(centre(dialog().m_pDealButton));
    ASSERT_EQ(map().m_aDeals.size(), 1);
    const deal& d = *map().m_aDeals[0];
    EXPECT_EQ(d.m_iResource, res::SHEEP);
    // Zero here does not mean an empty deal, because the rams are carried by the second item. Code
    // that reads a deal of several kinds has to look at the items too.
    EXPECT_EQ(d.m_iAmount, 0);
    EXPECT_FALSE(d.m_bImport);
    ASSERT_EQ(d.m_aItems.size(), 2);
    EXPECT_EQ(d.m_aItems[1].m_eType, res::SHEEP_RAM);
    EXPECT_EQ(d.m_aItems[1].m_flAmount, 2.0f);
    EXPECT_EQ(amountOfKind(town().m_aDemands, res::SHEEP), 5.0f);
    EXPECT_EQ(amountOfKind(town().m_aDemands, res::SHEEP_RAM), 0.0f);

    // A bull demanded on its own: three stripes, one label, a tenth a head.
    trade(res::BULL, false);
    EXPECT_EQ(dialog().rowCount(), 3);
    // The row count stays 3 for the cattle layout although only the first box can be edited, so
    // the count must not be read as the number of boxes shown.
    EXPECT_FALSE(dialog().m_pAmountEdit2->m_bVisible);
    EXPECT_EQ(dialog().m_flMaxAmount2 + dialog().m_flMaxAmount3, 0.0f);
    EXPECT_EQ(shownTexts(true), (std::vector<std::string>{"Amount:", "Bull"}));
    EXPECT_TRUE(shows("Town's livestock:"));
    EXPECT_TRUE(shows("0.10"));
    click(centre(dialog().m_pDealButton));
    ASSERT_EQ(map().m_aDeals.size(), 2);
    // The proposal of all 3 demanded bulls is accepted untouched. A deal in a single kind has no
    // items, so this amount is the whole of it.
    EXPECT_EQ(map().m_aDeals[1]->m_iAmount, 3);
    EXPECT_EQ(map().m_aDeals[1]->m_aItems.size(), 0);
    EXPECT_EQ(amountOfKind(town().m_aDemands, res::BULL), 0.0f);
}

TEST_F(DealDialog, OurAnimalsStockAndExportStockAreCountedForTheRows)
{
    // Two females, one male that is no draft animal and one draft male are counted as 2 cows, 1
    // bull and 1 ox.
    for (const auto& [male, draft] : {std::pair{false, false}, {false, false}, {true, false}, {true, true}}) {
        auto* c = m_h->spawn(new ent::cow());
        c->m_bMale = male;
        c->m_bDraft = draft;
    }
    // Among horses the draft animals are counted together whatever their sex, so these four give
    // 1, 1 and 2.
    for (const auto& [male, draft] : {std::pair{true, false}, {false, false}, {false, true}, {true, true}}) {
        auto* h = m_h->spawn(new ent::horse());
        h->m_bMale = male;
        h->m_bDraft = draft;
    }
    trade(res::COW, true);
    // The figures are a snapshot, so they have to be fetched again after the town changes, as is
    // done once the cowshed is finished.
    dealDialogFigures f = dialog().figures();
    EXPECT_EQ(std::vector<int>(f.m_aiOurs, f.m_aiOurs + 3), (std::vector<int>{2, 1, 1}));
    EXPECT_EQ(plainText(f.m_sWarning), "Warning: no cowshed built in our town!");
    site("building_cowshed")->finished();
    EXPECT_TRUE(dialog().figures().m_sWarning.isEmpty()) << "any finished cowshed, staffed or not";
    click(centre(dialog().m_pCancelButton));

    trade(res::HORSE, true);
    f = dialog().figures();
    EXPECT_EQ(std::vector<int>(f.m_aiOurs, f.m_aiOurs + 3), (std::vector<int>{1, 1, 2}));
    EXPECT_EQ(plainText(f.m_sWarning), "Warning: no stable built in our town!");
    EXPECT_TRUE(dialog().m_pDealButton->m_bEnabled) << "the warning does not stop the deal";
    click(centre(dialog().m_pCancelButton));

    // Goods: the town's total, and what the posts or, for a river town, the
    // docks hold for export.
    world().m_aResourceTotals.insert(0, resourceTotal{res::CHARCOAL, 42.7f});
    // The two sites hold different amounts so that the result tells which kind of building was
    // read: 30.5 at the post shows as 30 for the land town, and 70 at the dock for the river town,
    // never their total.
    for (const auto& [type, amount] : {std::pair{"building_trading_post", 30.5f}, {"building_trading_dock", 70.0f}})
        m_h->spawn(new exportingSite(type, amount))->finished();
    trade(res::CHARCOAL, false);
    f = dialog().figures();
    EXPECT_EQ(f.m_aiOurs[0], 42);
    EXPECT_EQ(f.m_iExportStock, 30);
    EXPECT_TRUE(f.m_sWarning.isEmpty());
    click(centre(dialog().m_pCancelButton));
    select(RIVER_TOWN);
    trade(res::CHARCOAL, false);
    EXPECT_EQ(dialog().figures().m_iExportStock, 70);
}

TEST_F(DealDialog, CancelEscapeAndAPressOutsideLeaveEverythingAsItWas)
{
    const float treasury = world().m_flTreasury;
    const int children = map().m_aChildren.size();
    for (const char* way : {"cancel", "escape", "outside"}) {
        SCOPED_TRACE(way);
        trade(res::COW, true);
        // A row is edited first, so that leaving the dialog has a change to throw away.
        type(1, "2");
        if (std::string(way) == "cancel") click(centre(dialog().m_pCancelButton));
        if (std::string(way) == "escape") {
            // The press on the frame's corner lands inside the dialog, on none of its boxes or
            // buttons, before Escape is sent. One Escape may close only the dialog, and the map
            // has to stay open.
            click(dialog().m_vFramePosition + vec2(10, 10));
            send(WM_KEYDOWN, VK_ESCAPE);
        }
        if (std::string(way) == "outside") click(dialog().m_vFramePosition + vec2(-20, 100));
        EXPECT_FALSE(dialog().m_bVisible);
        EXPECT_TRUE(map().m_bVisible);
        EXPECT_EQ(gpMorvena->m_pModalDialog, &map());
        // The press outside the frame is used up by closing the dialog and must not change which
        // town is selected on the map behind it.
        EXPECT_EQ(map().m_iSelectedTown, LAND_TOWN);
    }
    EXPECT_EQ(map().m_aDeals.size(), 0);
    EXPECT_EQ(world().m_flTreasury, treasury);
    EXPECT_FLOAT_EQ(amountOfKind(town().m_aOffers, res::COW), 5.9f);
    EXPECT_EQ(amountOfKind(town().m_aOffers, res::BULL), 2.0f);
    // The children are counted after a full frame, so anything that opening the dialog three times
    // left behind on the map would show up in the number.
    frame();
    EXPECT_EQ(map().m_aChildren.size(), children);
}

TEST_F(DealDialog, TheDialogClosesWithTheMapAndStaysClosedWhenItOpensAgain)
{
    trade(res::IRON_ORE, true);
    // A refill while it is open keeps the panel's buttons and the maximum.
    const uiResourceButton* first = map().m_aOfferButtons[0];
    map().replenishTowns(20000.0f);
    // Compares addresses, not contents: the refill must keep the very same button objects while
    // the dialog is open.
    EXPECT_EQ(map().m_aOfferButtons[0], first);
    EXPECT_EQ(dialog().m_flMaxAmount, 50.0f);

    world().toggleWorldMap();
    EXPECT_FALSE(map().m_bVisible);
    EXPECT_FALSE(dialog().m_bVisible);
    // Hiding the map has to release the modal place held by the dialog as well; a pointer left
    // there would keep a hidden dialog modal.
    EXPECT_EQ(gpMorvena->m_pModalDialog, nullptr);
    world().toggleWorldMap();
    EXPECT_TRUE(map().m_bVisible);
    EXPECT_FALSE(dialog().m_bVisible);
    EXPECT_EQ(gpMorvena->m_pModalDialog, &map());

    trade(res::IRON_ORE, true);
    // The same result is required when the panels are closed together instead of by the map's own
    // toggle.
    world().closePanels();
    EXPECT_FALSE(dialog().m_bVisible);
    EXPECT_EQ(gpMorvena->m_pModalDialog, nullptr);
}

TEST_F(DealDialog, AContactEndingWhileItIsOpenStillLetsTheDealBeMade)
{
    trade(res::IRON_ORE, true);
    // The dialog was opened with its amount and maximum already set, and these have to outlast the
    // contact, so the full 50 can still be bought below.
    contactEnds();
    EXPECT_TRUE(dialog().m_bVisible);
    click(centre(dialog().m_pDealButton));
    ASSERT_EQ(map().m_aDeals.size(), 1);
    EXPECT_EQ(map().m_aDeals[0]->m_iAmount, 50);
    EXPECT_EQ(amountOfKind(town().m_aOffers, res::IRON_ORE), 0.0f);
}

TEST_F(DealDialog, EveryOffsetIsScaledAndRoundedOnItsOwn)
{
    // Built directly with a frame of 530 x 355 at a scale of 1.5, where 532.5 is rounded to 533.
    uiDealDialog scaledDialog(vec2(10, 20), vec2(795, 533), map(), world(), 1.5f);
    const vec2 corner(10, 20);
    EXPECT_EQ(scaledDialog.m_pAmountEdit2->m_vPosition, corner + vec2(233, 248)); // 232.5 and 247.5 round up
    EXPECT_EQ(scaledDialog.m_pAmountEdit2->m_vSize, vec2(90, 33));
    EXPECT_EQ(scaledDialog.m_pCancelButton->m_vPosition, corner + vec2(450, 533 - 75));
    // The town and the kind are set by hand instead of through open(), as the texts need no more
    // than that here. Pigs give two rows, the smallest number that shows the row spacing.
    scaledDialog.m_iTown = LAND_TOWN;
    scaledDialog.m_eResource = res::PIG;
    // Row 2 lies a rounded 37.5 below row 1, the sum a rounded 247.5 below the top plus two rows.
    const chunk_array<worldMapPanelText> texts = scaledDialog.texts(scaledDialog.figures(), false);
    // Picks out the texts of one column below the heading area by position; the limit on the count
    // keeps the writes inside the array.
    float maxima[2] = {0, 0};
    int found = 0;
    for (const worldMapPanelText& t : texts)
        if (t.m_vAt.x == corner.x + 360 && t.m_vAt.y > corner.y + 180 && found < 2) maxima[found++] = t.m_vAt.y;
    ASSERT_EQ(found, 2);
    EXPECT_EQ(maxima[0], corner.y + 210);
    EXPECT_EQ(maxima[1], corner.y + 210 + 38);
    // The rounded parts are added: 248 + 2 * 38 = 324. Scaling the whole offset at once would give
    // 215 * 1.5 = 322.5, rounded to 323, so this check tells the two ways apart.
    EXPECT_EQ(texts.last().m_vAt.y, corner.y + 248 + 2 * 38);
}

} // namespace
