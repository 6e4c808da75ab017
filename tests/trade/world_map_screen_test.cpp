/*
 * Drives the world map dialog as a player would, with pointer moves, clicks and right clicks, then
 * reads the map's state and the texts it shows. The WorldMapScreen fixture starts a HUD world and
 * adds shortcuts for towns, trading buildings, contact states and panel texts; DealList builds on
 * it for the rows of the deal list. Status line, travel days, trade buttons and deal rows all
 * depend on the selected town, so the cases select one before they read them. Some checks follow a
 * frame, because the HUD catches up with a change there.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/localisation.h"
#include "app/window_procedure.h"
#include "ent/citizen.h"
#include "hud/hud_drawing.h"
#include "hud/ui_resource_button.h"
#include "tests/hud/hud_world.h"
#include "text/translation_table.h"
#include "trade/ui_deal.h"
#include "trade/ui_deal_dialog.h"
#include "trade/ui_deal_list.h"
#include "trade/ui_world_map.h"
#include "world/map_messages.h"

namespace {

using res = ent::resource;

// Keeps one byte of each character, which is exact for the English texts compared here. Cyrillic
// would be mangled, so the Ukrainian tooltip is compared as a wstr instead.
std::string narrow(const wstr& text)
{
    std::string out;
    for (int i = 0; i < text.length(); ++i) out += static_cast<char>(text[i]);
    return out;
}

// The world map as the world makes it, on a full HD screen so that the
// whole frame and some screen around it can be pointed at.
class WorldMapScreen : public hudWorld {
protected:
    void SetUp() override
    {
        start(1920, 1080, 1.0f);
        world().m_flTreasury = 1000.0f;
    }

    // The cast gives null when the world's map is missing or of another type, and the dereference
    // would then crash, so start() has to have run.
    uiWorldMap& map() { return *dynamic_cast<uiWorldMap*>(world().m_pWorldMap); }
    vec2 townPoint(int town) { return map().m_vFramePosition + map().m_aTowns[town].m_vPosition; }
    void open() { map().setVisible(true); }
    void rightClick(const vec2& p)
    {
        moveTo(p);
        send(WM_RBUTTONDOWN);
        send(WM_RBUTTONUP);
    }
    // An ACTIVE trading post or dock, with a manager when asked.
    hudSite* tradingBuilding(const char* type, bool managed)
    {
        hudSite* b = site(type);
        b->finished();
        if (managed) b->m_pManager = m_h->spawn(new ent::citizen());
        return b;
    }
    // Puts a town into a contact state directly, without a messenger. Callers select the town
    // afterwards, since that is when its trade buttons are built.
    void contact(int town, int state, float months = 0.0f)
    {
        map().m_aTowns[town].m_iContactState = state;
        map().m_aTowns[town].m_flContactTimer = months;
    }
    std::string status() { return narrow(map().statusLine()); }
    std::vector<std::string> panel()
    {
        std::vector<std::string> texts;
        for (const worldMapPanelText& t : map().panelTexts()) texts.push_back(narrow(t.m_sText));
        return texts;
    }
    std::vector<int> resourcesOf(const chunk_array<uiResourceButton*>& buttons)
    {
        std::vector<int> kinds;
        for (const uiResourceButton* b : buttons) kinds.push_back(b->m_eResource);
        return kinds;
    }
};

TEST_F(WorldMapScreen, PressesSelectOnTheMapAndLeaveThePanelSideAlone)
{
    open();
    // The marker reaches a little past 17 pixels: (10, 10) is 14.1 pixels from its centre and
    // hovers, (0, 17) further down still selects, and (13, 13) does not.
    moveTo(townPoint(3) + vec2(10, 10));
    EXPECT_EQ(map().m_iHoveredTown, 3);
    EXPECT_EQ(map().m_vPointerPos, gpMorvena->m_vPointer);
    moveTo(townPoint(3) + vec2(13, 13)); // 18.4 pixels away: outside the marker
    EXPECT_EQ(map().m_iHoveredTown, -1);

    click(townPoint(3) + vec2(0, 17));
    EXPECT_EQ(map().m_iSelectedTown, 3);
    EXPECT_TRUE(map().m_bVisible);

    // The panel side starts 490 pixels before the frame's right edge.
    const float panelLeft = map().m_vFramePosition.x + map().m_vFrameSize.x - 490.0f;
    // The two presses lie one pixel either side of the border at the same height, so the side
    // alone decides what happens to the selection.
    click(vec2(panelLeft + 1.0f, map().m_vFramePosition.y + 20.0f));
    EXPECT_EQ(map().m_iSelectedTown, 3) << "the panel side keeps the selection";
    click(vec2(panelLeft - 1.0f, map().m_vFramePosition.y + 20.0f));
    EXPECT_EQ(map().m_iSelectedTown, -1) << "empty map clears it";
    EXPECT_TRUE(map().panelTexts().size() == 0);

    // Two markers within reach: the town earlier in the list wins.
    map().m_aTowns[2].m_vPosition = map().m_aTowns[1].m_vPosition + vec2(12, 0);
    // Town 2 now lies 12 pixels right of town 1 and the point is 6 pixels from both, so distance
    // cannot decide and the list order has to.
    moveTo(townPoint(1) + vec2(6, 0));
    EXPECT_EQ(map().m_iHoveredTown, 1);
    click(townPoint(1) + vec2(6, 0));
    EXPECT_EQ(map().m_iSelectedTown, 1);

    // A press outside the frame is the dialog's: it closes and keeps the town.
    click(map().m_vFramePosition + vec2(-5, 400));
    EXPECT_FALSE(map().m_bVisible);
    EXPECT_EQ(map().m_iSelectedTown, 1);
}

TEST_F(WorldMapScreen, ARightClickAnywhereClosesTheMapAndTheSelectionOutlivesIt)
{
    // The panel's own ground, below its lists and buttons.
    const vec2 panel = map().m_vFramePosition + vec2(1500, 800);
    for (const vec2 at : {townPoint(2), panel, vec2(5, 500)}) {
        open();
        click(townPoint(2));
        rightClick(at);
        EXPECT_FALSE(map().m_bVisible) << at.x;
        EXPECT_EQ(gpMorvena->m_pModalDialog, nullptr);
        open();
        EXPECT_EQ(map().m_iSelectedTown, 2);
        // Closes the map again, so that the next round's open() starts from a hidden map.
        rightClick(at);
    }
}

TEST_F(WorldMapScreen, ARightClickOnTheMapsButtonsAndRowsClosesItButOtherBoxesKeepTheirs)
{
    tradingBuilding("building_trading_post", true);
    // The children under test need their conditions met: a staffed post, an open contact for the
    // offer and demand buttons, and a deal for the row. Town 3 stays without contact, which is
    // what shows its messenger button.
    contact(2, CONTACT_OPEN, 1.0f);
    map().addDeal(2, res::CHARCOAL, 100, 1.0f, false, false, chunk_array<res>());
    uiWorldMap& m = map();
    const struct {
        const char* name;
        int town;
        // A function and not a stored pointer, because the rows and trade buttons are built when
        // the town is selected, after this table is filled. It is called after the click on the
        // town.
        std::function<uiBox*()> box;
    } children[] = {
        {"deal row", 2, [&] { return m.m_pDealList->m_aRows[0]; }},
        {"offer button", 2, [&] { return m.m_aOfferButtons[0]; }},
        {"demand button", 2, [&] { return m.m_aDemandButtons[0]; }},
        {"messenger button", 3, [&] { return m.m_pSendMessengerButton; }},
    };
    for (const auto& c : children) {
        open();
        click(townPoint(c.town));
        uiBox* child = c.box();
        moveTo(centre(child));
        // If the child were not the hovered box, the right click would land on something else and
        // the checks below could pass without testing the child.
        ASSERT_EQ(m_ui.m_pHovered, child) << c.name;
        rightClick(centre(child));
        EXPECT_FALSE(map().m_bVisible) << c.name;
        EXPECT_EQ(gpMorvena->m_pModalDialog, nullptr) << c.name;
    }

    // The deal dialog over the map keeps its own: a right click on its
    // button does nothing, one outside its frame closes it alone.
    open();
    click(townPoint(2));
    click(centre(map().m_aOfferButtons[0]));
    uiDealDialog& dialog = *map().m_pDealDialog;
    ASSERT_TRUE(dialog.m_bVisible);
    moveTo(centre(dialog.m_pCancelButton));
    ASSERT_EQ(m_ui.m_pHovered, dialog.m_pCancelButton);
    rightClick(centre(dialog.m_pCancelButton));
    EXPECT_TRUE(dialog.m_bVisible);
    EXPECT_TRUE(map().m_bVisible);
    rightClick(vec2(5, 500));
    EXPECT_FALSE(dialog.m_bVisible);
    EXPECT_TRUE(map().m_bVisible);
    rightClick(vec2(5, 500));

    // With the map closed, a right click on the build bar's button stays
    // with the button; on the ground the world closes the open category.
    bar().setVisible(true);
    bar().selectCategory(0);
    uiBox* other = bar().m_aCategoryButtons[1];
    moveTo(centre(other));
    ASSERT_EQ(m_ui.m_pHovered, other);
    rightClick(centre(other));
    // Had the button let the click through to the world, the open category would be closed and
    // this would be -1, as it is after the click on the ground.
    EXPECT_EQ(bar().m_iOpenCategory, 0);
    moveTo(vec2(900, 300));
    ASSERT_EQ(m_ui.m_pHovered, &world());
    rightClick(vec2(900, 300));
    EXPECT_EQ(bar().m_iOpenCategory, -1);
}

TEST_F(WorldMapScreen, ACaravansTooltipNamesItsDealOnlyOverItsPicture)
{
    // The last flag makes the first deal an import and the second an export, so the tooltip's
    // first word tells which caravan was picked.
    deal* ore = map().addDeal(3, res::IRON_ORE, 100, 1.0f, false, true, chunk_array<res>());
    deal* coal = map().addDeal(3, res::CHARCOAL, 100, 1.0f, false, false, chunk_array<res>());
    const int route = map().routeOf(3);
    const auto trip = [](int r, float progress, deal* d) {
        worldMapTrip t;
        t.m_iRoute = r;
        t.m_flProgress = progress;
        t.m_pDeal = d;
        return t;
    };
    // A trip without a route or a deal has no picture to point at.
    map().m_aCaravans.push(trip(-1, 0.5f, ore));
    map().m_aCaravans.push(trip(route, 0.5f, nullptr));
    map().m_aCaravans.push(trip(route, 0.5f, ore));
    map().m_aCaravans.push(trip(route, 0.5f, coal));
    const vec2 pin = map().m_aRoutes[route].getPointAt(0.5f);
    // The picture is 30 pixels square. Its corner lies 15 pixels left of the pin's tip and 67
    // above it, so its lower edge is 37 pixels above the tip.
    const vec2 picture = pin - vec2(15, 67);
    const auto tooltip = [&] {
        wstr text;
        map().getCaravanTooltip(&text);
        return narrow(text);
    };

    open();
    moveTo(picture + vec2(15, 15));
    ASSERT_EQ(m_ui.m_pHovered, &map());
    ASSERT_TRUE(map().hasTooltip());
    const std::string import = "Import: " + narrow(ent::resource::getNameByValue(res::IRON_ORE));
    EXPECT_EQ(tooltip(), import) << "the first caravan in the list";
    wstr text;
    map().getCaravanTooltip(&text);
    EXPECT_EQ(map().getTooltipSize(), vec2(hud::textWidth(text, hud::BIG_FONT) + 10, 20));
    // The pin below the picture, its tip on the route, shows nothing.
    for (const vec2 at : {pin, pin - vec2(0, 30)}) {
        // The tip itself and a point 30 pixels above it, still 7 below the picture's lower edge,
        // both miss.
        moveTo(at);
        EXPECT_FALSE(map().hasTooltip()) << at.y - pin.y;
    }

    // The picture's edges count.
    const struct {
        vec2 offset;
        bool shown;
    } edges[] = {{{0, 0}, true}, {{30, 30}, true}, {{-0.5f, 10}, false}, {{10, 30.5f}, false}, {{30.5f, 0}, false}};
    for (const auto& e : edges) {
        // The position is written straight into the map, which lets half pixels be tried: 30 still
        // counts, 30.5 does not, and -0.5 is already out.
        map().m_vPointerPos = picture + e.offset;
        EXPECT_EQ(map().hasTooltip(), e.shown) << e.offset.x << " " << e.offset.y;
    }

    // The import moves on: the export under the pointer speaks.
    map().m_aCaravans[2].m_flProgress = 0.9f;
    // Index 2 is the ore trip, since the two trips without a picture come first. At 0.9 its
    // picture has left the pointer, and the search goes on to the coal trip behind it.
    moveTo(picture + vec2(15, 15));
    EXPECT_EQ(tooltip(), "Export: " + narrow(ent::resource::getNameByValue(res::CHARCOAL)));

    m_ui.m_aLanguages.push(new language(str("Ukrainian")));
    // The language is listed, then loaded, then selected. The caravan and the pointer stay where
    // they are, so the next call alone has to bring the translated text.
    m_ui.loadLanguage("Ukrainian", gaTranslationTable);
    m_ui.selectLanguage("Ukrainian");
    map().getCaravanTooltip(&text);
    EXPECT_EQ(text, wstr(u"Експорт: ") + ent::resource::getNameByValue(res::CHARCOAL));

    // Closed, the map is not under the pointer and shows no tooltip.
    rightClick(picture + vec2(15, 15));
    moveTo(picture + vec2(15, 15));
    EXPECT_NE(m_ui.m_pHovered, &map());
}

// The steps add up: a building stays once placed, and a new one is placed when the step's name
// changes. In the manager step a staffed post joins the empty one, and that is enough to clear the
// line. With an empty line the messenger button shows, except for our own town 0.
TEST_F(WorldMapScreen, StatusLinesAndTheMessengerButtonFollowTheTownsTradingBuilding)
{
    open();
    uiButton& messenger = *map().m_pSendMessengerButton;
    const struct {
        const char* step;
        int town;
        const char* line;
        bool button;
    } cases[] = {
        // clang-format off
        {"none",    0, "We don't have a trading post", false},
        {"none",    1, "We don't have a trading post", false},
        {"none",    4, "We don't have a trading dock", false},
        {"post",    0, "No manager at trading post",   false},
        {"post",    2, "No manager at trading post",   false},
        {"post",    5, "We don't have a trading dock", false},
        {"manager", 0, "",                             false},
        {"manager", 3, "",                             true},
        {"manager", 4, "We don't have a trading dock", false},
        {"dock",    4, "No manager at trading dock",   false},
        {"docker",  5, "",                             true},
        // clang-format on
    };
    std::string step = "none";
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.step) + " " + std::to_string(c.town));
        if (step != c.step) {
            step = c.step;
            if (step == "post") tradingBuilding("building_trading_post", false);
            if (step == "manager") tradingBuilding("building_trading_post", true);
            if (step == "dock") tradingBuilding("building_trading_dock", false);
            if (step == "docker") tradingBuilding("building_trading_dock", true);
        }
        click(townPoint(c.town));
        ASSERT_EQ(map().m_iSelectedTown, c.town);
        EXPECT_EQ(status(), c.line);
        EXPECT_EQ(messenger.m_bVisible, c.button);
        const std::vector<std::string> texts = panel();
        // A status line has to appear among the panel's texts, but an empty one must not be added
        // as a blank text: for an empty line the right side is false, so finding it would fail.
        EXPECT_EQ(std::find(texts.begin(), texts.end(), c.line) != texts.end(), *c.line != 0);
    }

    // The button names the price the messenger costs: five per day.
    click(townPoint(3));
    // getTravelDays() takes no town and answers for the selected one, so the click above has to
    // come first. Zero days would make the price and treasury checks meaningless.
    const int days = map().getTravelDays();
    ASSERT_GT(days, 0);
    wstr price;
    price.format("Send messenger (cost %1.2f)", days * 5.0);
    EXPECT_EQ(narrow(messenger.m_sText), narrow(price));

    // Sent, it is on the way: the line says so and the button goes.
    click(centre(&messenger));
    EXPECT_EQ(map().m_aTowns[3].m_iContactState, CONTACT_MESSENGER_SENT);
    EXPECT_FLOAT_EQ(world().m_flTreasury, 1000.0f - days * 5.0f);
    // The contact state and the treasury change with the click itself, while the button is looked
    // at after a frame has run.
    frame();
    EXPECT_FALSE(messenger.m_bVisible);
    EXPECT_EQ(status(), "Our messenger is on the way");
    click(townPoint(0));
    EXPECT_EQ(status(), "") << "our own town never waits for a messenger";
}

TEST_F(WorldMapScreen, TheSelectedTownsPanelTexts)
{
    tradingBuilding("building_trading_post", true);
    tradingBuilding("building_trading_dock", true);
    open();
    click(townPoint(0));
    EXPECT_EQ(panel(), (std::vector<std::string>{"Our city"}));

    click(townPoint(5));
    wstr distance;
    distance.format("distance: %i days (by river)", map().getTravelDays());
    EXPECT_EQ(panel(), (std::vector<std::string>{narrow(map().m_aTowns[5].m_sName), narrow(distance)}));

    // In contact: days left rounded from the months, the two columns, no status.
    contact(2, CONTACT_OPEN, 0.3f);
    click(townPoint(2));
    distance.format("distance: %i days", map().getTravelDays());
    // 0.3 months of 30 days are 9 days. The order counts too: name, distance, time left, then the
    // headings of the two columns.
    EXPECT_EQ(panel(), (std::vector<std::string>{narrow(map().m_aTowns[2].m_sName), narrow(distance),
                                                 "Visiting for 9 more days", "Offers:", "Demands:"}));
    // The heading is centred on the panel's column, 1298.5 pixels in.
    const worldMapPanelText heading = map().panelTexts()[0];
    const float width = hud::textWidth(heading.m_sText, hud::TITLE_FONT);
    // The text is placed by its left edge, so half its width is added to get back to the centre.
    EXPECT_FLOAT_EQ(heading.m_vAt.x + width / 2, map().m_vFramePosition.x + 1298.5f);
    EXPECT_FLOAT_EQ(heading.m_vAt.y, map().m_vFramePosition.y + 55.0f);
}

TEST_F(WorldMapScreen, TradeButtonsListTheTownsGoodsWhileInContact)
{
    tradingBuilding("building_trading_post", true);
    worldMapTown& town = map().m_aTowns[2];
    town.m_aOffers.resize(0);
    town.m_aDemands.resize(0);
    // Nine kinds are offered but three buttons are expected: BULL, OX, PIG_BOAR, HORSE_FEMALE,
    // DRAFT_HORSE and SHEEP_RAM get none among the offers. The demands follow another rule, since
    // the BULL pushed there does get a button.
    for (const res::type kind : {res::COW, res::BULL, res::OX, res::CHARCOAL, res::PIG_BOAR, res::HORSE_FEMALE,
                                 res::DRAFT_HORSE, res::SHEEP_RAM, res::IRON_ORE}) {
        res r;
        r.m_eType = kind;
        // Shown as (12): a button cuts the amount to whole units instead of rounding it to 13.
        r.m_flAmount = 12.7f;
        town.m_aOffers.push(r);
    }
    for (const res::type kind : {res::BULL, res::WOOL}) {
        res r;
        r.m_eType = kind;
        r.m_flAmount = 3.0f;
        town.m_aDemands.push(r);
    }
    open();
    click(townPoint(2));
    EXPECT_EQ(map().m_aOfferButtons.size() + map().m_aDemandButtons.size(), 0) << "not in contact";

    contact(2, CONTACT_OPEN, 1.0f);
    click(townPoint(2));
    EXPECT_EQ(resourcesOf(map().m_aOfferButtons), (std::vector<int>{res::COW, res::CHARCOAL, res::IRON_ORE}));
    EXPECT_EQ(resourcesOf(map().m_aDemandButtons), (std::vector<int>{res::BULL, res::WOOL}));
    const vec2 corner = map().m_vFramePosition;
    const uiResourceButton& third = *map().m_aOfferButtons[2];
    // Rows are 34 pixels apart, a 30-pixel button and a gap of 4, so the third begins at 470 + 68
    // = 538. The demand column starts at 1308, which is 4 pixels after the offers end at 1154 +
    // 150.
    EXPECT_EQ(third.m_vPosition, corner + vec2(1154, 470 + 2 * 34));
    EXPECT_EQ(third.m_vSize, vec2(150, 30));
    EXPECT_EQ(map().m_aDemandButtons[1]->m_vPosition, corner + vec2(1308, 470 + 34));
    EXPECT_TRUE(narrow(third.m_sText).find("(12)") != std::string::npos) << narrow(third.m_sText);
    EXPECT_EQ(third.m_pParent, &map());

    // A rebuild replaces every button and shows the amounts as they are now.
    town.m_aOffers[0].m_flAmount = 40.0f;
    const int children = map().m_aChildren.size();
    map().rebuildTradeButtons();
    // The children are counted after a frame, by which time the replaced buttons must be gone and
    // not pile up beside the new ones.
    frame();
    EXPECT_EQ(map().m_aChildren.size(), children);
    EXPECT_TRUE(narrow(map().m_aOfferButtons[0]->m_sText).find("(40)") != std::string::npos);

    // Our own town never trades through buttons; deselecting takes them away.
    contact(0, CONTACT_OPEN, 1.0f);
    // The open contact rules out a missing contact as the reason: town 0 gets no buttons because
    // it is ours.
    click(townPoint(0));
    EXPECT_EQ(map().m_aOfferButtons.size() + map().m_aDemandButtons.size(), 0);
    click(townPoint(2));
    click(map().m_vFramePosition + vec2(30, 30));
    EXPECT_EQ(map().m_aOfferButtons.size() + map().m_aDemandButtons.size(), 0);
    frame();
    EXPECT_EQ(map().m_aChildren.size(), children - 5);
}

TEST_F(WorldMapScreen, RoutesTakeTheColourOfTheirState)
{
    // Apart from the grey, the components are whole 256ths (brown is 117, 64 and 43), which a
    // float holds exactly, so plain equality works in the checks below.
    const vec3 grey(0.2f, 0.2f, 0.2f), brown(0.45703125f, 0.25f, 0.16796875f),
        blue(0.2578125f, 0.54296875f, 0.60546875f), amber(0.75f, 0.55078125f, 0.2421875f);
    map().addDeal(1, res::CHARCOAL, 10, 1.0f, false, false, chunk_array<res>());
    map().addDeal(4, res::CHARCOAL, 10, 1.0f, false, false, chunk_array<res>());
    // Set by hand, with no pointer involved. Town 5 has no deal, so its amber comes from the hover
    // alone.
    map().m_iHoveredTown = 5;
    const int routeTo1 = map().routeOf(1), routeTo2 = map().routeOf(2), routeTo4 = map().routeOf(4),
              routeTo5 = map().routeOf(5);
    const struct {
        int route;
        vec3 colour;
    } cases[] = {{routeTo2, grey}, {routeTo1, brown}, {routeTo4, blue}, {routeTo5, amber}};
    for (const auto& c : cases) {
        const vec3 got = map().routeColour(c.route);
        EXPECT_EQ(got.x, c.colour.x) << c.route;
        EXPECT_EQ(got.y, c.colour.y) << c.route;
        EXPECT_EQ(got.z, c.colour.z) << c.route;
    }
    map().m_iHoveredTown = 4;
    EXPECT_EQ(map().routeColour(routeTo4).x, amber.x) << "hover wins over a river route with a deal";
}

TEST_F(WorldMapScreen, AMessagesTownLinkAndAMessengerButtonOpenTheMapAtTheirTown)
{
    world().m_seams.frontEnd().postMessage(MESSAGE_GOOD, wstr(u"visit"), nullptr, 4);
    frame();
    click(centre(messages().row(0)));
    EXPECT_TRUE(map().m_bVisible);
    EXPECT_EQ(map().m_iSelectedTown, 4);
    rightClick(vec2(5, 500));

    // The map was closed just before, so the button has to open it and also replace town 4 by town
    // 3.
    uiMessengerButton* button = createMessengerButton(wstr(u"Messenger"), 3);
    ASSERT_NE(button, nullptr);
    click(centre(button));
    EXPECT_TRUE(map().m_bVisible);
    EXPECT_EQ(map().m_iSelectedTown, 3);
}

} // namespace

namespace {

// Adds the deal list, a settable month and quick charcoal exports to the map screen. Row positions
// are measured from the list's top, so rows scrolled out above it come out negative.
class DealList : public WorldMapScreen {
protected:
    uiDealList& list() { return *map().m_pDealList; }
    // A year has 20000 units. The time is three full years plus the middle of the month, with
    // January as 0: December gives 60000 + 11.5 * 1666.7, about 79167.
    void setMonth(int month) { m_h->setGameTime(3 * 20000.0 + (month + 0.5) * 20000.0 / 12.0); }
    // Small deals of one trip each, so none is finished at the next update.
    deal* sell(int town, int amount = 500)
    {
        return map().addDeal(town, res::CHARCOAL, amount, 1.0f, false, false, chunk_array<res>());
    }
    std::vector<float> rowTops()
    {
        std::vector<float> tops;
        for (const uiDeal* row : list().m_aRows) tops.push_back(row->m_vPosition.y - list().m_vPosition.y);
        return tops;
    }
};

TEST_F(DealList, RowsListTheSelectedTownsDealsBelowTheRiverNotice)
{
    EXPECT_EQ(list().m_vPosition, map().m_vFramePosition + vec2(1155, 110));
    setMonth(11);
    map().selectTown(4);
    EXPECT_TRUE(list().m_aRows.size() == 0);
    EXPECT_FALSE(list().showsWinterNotice()) << "December without deals: only the empty line";

    sell(4);
    // This deal of town 2 sits between the two of town 4 and must not get a row while town 4 is
    // selected.
    sell(2);
    sell(4);
    map().selectTown(4);
    // The notice takes 40 pixels and rows follow 72 apart, 64 of height and 8 of gap, so the
    // second starts at 112.
    EXPECT_EQ(rowTops(), (std::vector<float>{40, 112}));
    EXPECT_TRUE(list().showsWinterNotice());
    EXPECT_EQ(list().m_aRows[0]->m_vPosition.x, list().m_vPosition.x + 2);
    EXPECT_EQ(list().m_aRows[1]->m_vSize, vec2(260, 64));

    setMonth(3);
    map().selectTown(4);
    EXPECT_EQ(rowTops(), (std::vector<float>{0, 72}));
    EXPECT_FALSE(list().showsWinterNotice());

    // Making a deal and removing one rebuild the rows at once.
    deal* more = sell(4);
    EXPECT_EQ(list().m_aRows.size(), 3);
    EXPECT_EQ(list().m_aRows[2]->m_pDeal, more);
    // The first deal in the map's list is the oldest one of town 4, so its other two stay and the
    // newest moves up to the second row.
    map().removeDeal(map().m_aDeals[0]);
    ASSERT_EQ(list().m_aRows.size(), 2);
    EXPECT_EQ(list().m_aRows[1]->m_pDeal, more);

    map().selectTown(-1);
    EXPECT_TRUE(list().m_aRows.size() == 0);
}

TEST_F(DealList, FourDealsScrollTheList)
{
    for (int i = 0; i < 4; ++i) sell(1);
    open();
    click(townPoint(1));
    EXPECT_EQ(list().getContentSize().y, 288.0f);
    frame();
    ASSERT_NE(list().m_pVScrollBar, nullptr) << "288 pixels of rows in a 260-pixel list";
    list().setScrollOffset(vec2(0, 30));
    EXPECT_EQ(rowTops(), (std::vector<float>{-30, 42, 114, 186}));
    list().setScrollOffset(vec2(0, 10));
    // The offset is absolute: 10 after 30 gives -10, not -40.
    EXPECT_EQ(rowTops(), (std::vector<float>{-10, 62, 134, 206}));
    // A new selection starts again from the top.
    click(townPoint(1));
    EXPECT_EQ(rowTops(), (std::vector<float>{0, 72, 144, 216}));
}

TEST_F(DealList, RowsShowDirectionProgressAndMoney)
{
    // Filled in by hand and unknown to the map, since lines() is handed the deal itself. 2500 at
    // 0.1 is worth 250.00, and the 500 traded so far 50.00.
    deal d;
    d.m_iResource = res::IRON_ORE;
    d.m_iAmount = 2500;
    d.m_flPrice = 0.1f;
    d.m_flTraded = 500.0f;
    res named;
    named.m_eType = res::IRON_ORE;
    const std::string name = narrow(ent::resource::getName(named));
    const struct {
        bool import;
        const char* line1;
        const char* line3;
    } cases[] = {{true, "Import", "Spent 50.00 of 250.00"}, {false, "Export", "Earned 50.00 of 250.00"}};
    for (const auto& c : cases) {
        d.m_bImport = c.import;
        wstr lines[3];
        uiDeal::lines(d, lines);
        EXPECT_EQ(narrow(lines[0]), c.line1);
        EXPECT_EQ(narrow(lines[1]), name + ", 500 of 2500");
        EXPECT_EQ(narrow(lines[2]), c.line3);
    }

    // A livestock deal counts its animals, whatever its own amount.
    deal cattle;
    cattle.m_iResource = res::COW;
    cattle.m_iAmount = 9;
    // 3 cows, 1 bull and no oxen make 4 animals; the amount of 9 set above must not appear in the
    // text.
    for (const auto& [kind, amount] : {std::pair{res::COW, 3.0f}, {res::BULL, 1.0f}, {res::OX, 0.0f}}) {
        res item;
        item.m_eType = kind;
        item.m_flAmount = amount;
        cattle.m_aItems.push(item);
    }
    wstr lines[3];
    uiDeal::lines(cattle, lines);
    EXPECT_TRUE(narrow(lines[1]).find(", 0 of 4") != std::string::npos) << narrow(lines[1]);
}

TEST_F(DealList, RemovingADealTheMapDoesNotListStillTakesItsCaravans)
{
    // This deal lives on the stack and did not come from addDeal(), so removeDeal() must drop its
    // caravans without trying to delete it.
    deal kept;
    deal* listed = sell(1);
    // The trips to remove stand before and after the one that stays, so a search that stops at the
    // first match would fail.
    for (deal* d : {&kept, listed, &kept}) {
        worldMapTrip trip;
        trip.m_iRoute = 0;
        trip.m_pDeal = d;
        map().m_aCaravans.push(trip);
    }
    map().removeDeal(&kept);
    ASSERT_EQ(map().m_aCaravans.size(), 1);
    EXPECT_EQ(map().m_aCaravans[0].m_pDeal, listed);
    EXPECT_EQ(map().m_aDeals.size(), 1);
}

} // namespace
