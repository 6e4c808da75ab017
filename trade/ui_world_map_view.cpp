// The world map as a screen: the pointer, the selected town and its panel's
// buttons and texts. Drawing is in ui_world_map_draw.cpp.
#include "trade/ui_world_map.h"

#include <cmath>

#include "app/morvena.h"
#include "buildings/building.h"
#include "hud/hud_drawing.h"
#include "hud/ui_resource_button.h"
#include "text/translated.h"
#include "trade/ui_deal_dialog.h"
#include "trade/ui_deal_list.h"
#include "world/map_messages.h"
#include "world/map_view.h"

namespace {

// Markers answer the pointer within this many pixels of the town point.
constexpr float TOWN_PICK_RADIUS = 18.0f;
// The panel takes this much of the frame's right side.
constexpr float PANEL_WIDTH = 490.0f;
// Comes to 5 for each one-way day, so the button for a town 12 days away names a cost of 60.00.
constexpr float MESSENGER_PRICE_PER_DAY = 10.0f * 0.5f;

const vec3 kPanelHeadingColour{0.1953125f, 0.1953125f, 0.1953125f};
const vec3 kOfferColour{0.6640625f, 0.52734375f, 0.1484375f};
const vec3 kDemandColour{0.109375f, 0.41796875f, 0.07421875f};

// These strings are compared with a building's getTypeName(), so they must match it exactly or no
// building is ever found.
const char* tradingTypeName(bool river) { return river ? "building_trading_dock" : "building_trading_post"; }

// Measures with the same font that the text is drawn in; a different one would put it off centre.
worldMapPanelText centredText(const wstr& text, float centre, float y, hud::fontSize font, const vec3& colour)
{
    return panelText(text, vec2(centre - hud::textWidth(text, font) * 0.5f, y), font, colour);
}

} // namespace

// Rounds to whole pixels, halves away from zero: 18 at scale 1.25 is 22.5 and becomes 23. Because
// each length is rounded by itself, a sum of scaled parts can differ by a pixel from the scaled
// sum.
float uiWorldMap::scaled(float v) const { return std::round(v * m_flUIScale); }

int uiWorldMap::townAt(const vec2& point) const
{
    const float radius = scaled(TOWN_PICK_RADIUS);
    for (const worldMapTown& town : m_aTowns) {
        const vec2 marker = m_vFramePosition + town.m_vPosition;
        // The comparison is strict: at scale 1 a pointer 17 pixels away hits the town and one
        // exactly 18 away misses.
        if (std::hypot(marker.x - point.x, marker.y - point.y) < radius) return town.m_iIndex;
    }
    return -1;
}

// With a frame starting at x = 0 and 1600 wide, the panel starts at 1110 at scale 1.
float uiWorldMap::panelLeft() const { return m_vFramePosition.x + m_vFrameSize.x - scaled(PANEL_WIDTH); }

bool uiWorldMap::onLeftDown()
{
    m_vPointerPos = gpMorvena->m_vPointer;
    const vec2& p = m_vPointerPos;
    const bool inside = m_vFramePosition.x <= p.x && p.x <= m_vFramePosition.x + m_vFrameSize.x &&
                        m_vFramePosition.y <= p.y && p.y <= m_vFramePosition.y + m_vFrameSize.y;
    // The frame's edges count as inside; a press beyond them is reported as not handled and leaves
    // the selection alone.
    if (!inside) return false;
    if (p.x < panelLeft()) {
        // Clearing first means that a press on bare map drops the selection. A press on a town
        // then selects it again, rebuilding the panel even if it was already selected.
        selectTown(-1);
        const int town = townAt(p);
        if (town >= 0) selectTown(town);
    }
    return true;
}

// Takes the press without acting on it; the map closes on the release, in onRightUp.
bool uiWorldMap::onRightDown()
{
    m_vPointerPos = gpMorvena->m_vPointer;
    return true;
}

bool uiWorldMap::onRightUp()
{
    setVisible(false);
    return true;
}

void uiWorldMap::setVisible(bool visible)
{
    // Needs m_pDealDialog to be set before the first hide. Showing the map again does not reopen
    // the dialog.
    if (!visible && m_pDealDialog->m_bVisible) m_pDealDialog->setVisible(false);
    uiModalDialog::setVisible(visible);
}

bool uiWorldMap::onMouseMove(const vec2& pos)
{
    m_vPointerPos = pos;
    m_iHoveredTown = -1;
    // The hovered town feeds routeColour and the name colours, so both follow the pointer from the
    // next frame drawn.
    m_iHoveredTown = townAt(pos);
    return false;
}

bool uiWorldMap::getCaravanTooltip(wstr* text) const
{
    const vec2& p = m_vPointerPos;
    const float side = scaled(ROUTE_ICON_SIZE);
    for (const worldMapTrip& trip : m_aCaravans) {
        if (!trip.m_pDeal || !hasRoute(trip)) continue;
        const vec2 corner = routeIconCorner(m_aRoutes[trip.m_iRoute].getPointAt(trip.m_flProgress));
        // Tests the same corner that drawRouteIcon uses, so the sensitive square moves with the
        // picture. The rest of the pin, including its tip, does not answer.
        if (p.x < corner.x || p.x > corner.x + side || p.y < corner.y || p.y > corner.y + side) continue;
        // hasTooltip passes null to ask only whether there is a caravan. A given string is
        // replaced on a hit and left untouched when the result is false.
        if (text) {
            const deal& d = *trip.m_pDeal;
            *text = d.m_bImport ? translated("Import") : translated("Export");
            *text += wstr(u": ");
            *text += ent::resource::getNameByValue(static_cast<ent::resource::type>(d.m_iResource));
        }
        return true;
    }
    return false;
}

bool uiWorldMap::hasTooltip() { return getCaravanTooltip(nullptr); }

// The toolkit's tooltip of one line, its text the caravan's under the pointer.
vec2 uiWorldMap::getTooltipSize()
{
    getCaravanTooltip(&m_sTooltip);
    return uiBox::getTooltipSize();
}

void uiWorldMap::drawTooltip(const vec2& position, const vec2& size)
{
    // Asks again instead of relying on getTooltipSize, as the caravan may have moved on; with none
    // under the pointer nothing is drawn.
    if (getCaravanTooltip(&m_sTooltip)) uiBox::drawTooltip(position, size);
}

void uiWorldMap::selectTown(const int& town)
{
    // Must come first, since the button updates below read m_iSelectedTown. An index outside the
    // town list becomes -1, so later code can index with any selection that is not negative.
    m_iSelectedTown = isTown(town) ? town : -1;
    m_pDealList->showTown(m_iSelectedTown);
    updateMessengerButton();
    rebuildTradeButtons();
}

void uiWorldMap::updateMessengerButton()
{
    bool show = false;
    // Leaves out both no selection (-1) and our own town (0).
    if (m_iSelectedTown >= 1) {
        const worldMapTown& town = m_aTowns[m_iSelectedTown];
        show = town.m_iContactState == CONTACT_NONE && hasManagedTradingBuilding(town.m_bRiver);
    }
    m_pSendMessengerButton->setVisible(show);
    if (!show) return;
    wstr caption;
    // Built only when the button shows, because the travel days are those of the selected town.
    // Seven days give 35.00.
    caption.format(translated("Send messenger (cost %1.2f)").c_str(),
                   static_cast<double>(static_cast<float>(getTravelDays()) * MESSENGER_PRICE_PER_DAY));
    m_pSendMessengerButton->setText(caption);
}

bool uiWorldMap::hasTradingBuilding(bool river) const
{
    const char* type = tradingTypeName(river);
    for (ent::base* e : m_world.m_aBuildings) {
        const ent::building* b = ent::asBuilding(e);
        if (b && b->m_eState == ent::building::ACTIVE && b->getTypeName() == type) return true;
    }
    return false;
}

bool uiWorldMap::hasManagedTradingBuilding(bool river) const
{
    const char* type = tradingTypeName(river);
    for (ent::base* e : m_world.m_aBuildings) {
        const ent::building* b = ent::asBuilding(e);
        // All the tests fall on one building: an active post without a manager beside an inactive
        // one with a manager still gives false.
        if (b && b->m_eState == ent::building::ACTIVE && b->getTypeName() == type && b->m_pManager) return true;
    }
    return false;
}

void uiWorldMap::deleteTradeButtons()
{
    for (chunk_array<uiResourceButton*>* list : {&m_aDemandButtons, &m_aOfferButtons}) {
        for (uiResourceButton* button : *list) hud::deleteBox(button);
        // Empties the list at once, so that no pointer to a deleted button stays behind;
        // addTradeButton also takes its row numbers from these sizes.
        list->resize(0);
    }
}

void uiWorldMap::addTradeButton(const ent::resource& entry, bool bBuy, int row)
{
    // The row step is rounded before it is multiplied, which keeps the rows evenly spaced. At
    // scale 1 row 2 lies at 470 + 2 * 34 = 538 below the frame's top, with 4 pixels between
    // buttons 30 high.
    const vec2 at = m_vFramePosition + vec2(scaled(bBuy ? 1154.0f : 1308.0f), scaled(470.0f) + row * scaled(34.0f));
    auto* button = new uiResourceButton(at, entry, vec2(scaled(150), scaled(30)), static_cast<int>(entry.m_flAmount));
    // The click may come long after this call, when the town's list entry has changed or gone, so
    // the handler keeps its own copy. It therefore passes on the amount as it was when the button
    // was made.
    const ent::resource copy = entry;
    button->setOnClick([this, copy, bBuy](uiBox*) { openDealDialog(copy, bBuy); });
    addChild(button);
    (bBuy ? m_aOfferButtons : m_aDemandButtons).push(button);
}

void uiWorldMap::rebuildTradeButtons()
{
    // Runs before the early returns, so a town without trade ends up with no buttons instead of
    // the previous town's.
    deleteTradeButtons();
    if (m_iSelectedTown < 1 || !isTown(m_iSelectedTown)) return;
    const worldMapTown& town = m_aTowns[m_iSelectedTown];
    if (town.m_iContactState != CONTACT_OPEN) return;
    // The row is the number of buttons made so far, not the offer's index, so a skipped offer
    // leaves no gap: with the second of three skipped, the others take rows 0 and 1.
    for (const ent::resource& offer : town.m_aOffers)
        // The deal dialog buys these together with their species.
        if (!uiDealDialog::soldWithSpecies(offer.m_eType)) addTradeButton(offer, true, m_aOfferButtons.size());
    for (const ent::resource& demand : town.m_aDemands) addTradeButton(demand, false, m_aDemandButtons.size());
}

void uiWorldMap::openDealDialog(const ent::resource& item, bool bBuy)
{
    // The town is read at the click, not stored in the button, so the buttons must be rebuilt
    // whenever the selection changes, as selectTown does.
    m_pDealDialog->open(m_iSelectedTown, item, bBuy);
}

wstr uiWorldMap::statusLine() const
{
    if (!isTown(m_iSelectedTown)) return wstr();
    const worldMapTown& town = m_aTowns[m_iSelectedTown];
    if (town.m_iContactState == CONTACT_OPEN) return wstr();
    // The order sets which obstacle is named: a missing building before a missing manager, and
    // both before the messenger. If the manager leaves while a messenger is travelling, the line
    // speaks of the manager.
    if (!hasTradingBuilding(town.m_bRiver))
        return translated(town.m_bRiver ? "We don't have a trading dock" : "We don't have a trading post");
    if (!hasManagedTradingBuilding(town.m_bRiver))
        return translated(town.m_bRiver ? "No manager at trading dock" : "No manager at trading post");
    if (m_iSelectedTown != 0 && town.m_iContactState == CONTACT_MESSENGER_SENT)
        return translated("Our messenger is on the way");
    return wstr();
}

chunk_array<worldMapPanelText> uiWorldMap::panelTexts() const
{
    chunk_array<worldMapPanelText> texts;
    if (!isTown(m_iSelectedTown)) return texts;
    const worldMapTown& town = m_aTowns[m_iSelectedTown];
    const float left = m_vFramePosition.x + scaled(1184);
    const float top = m_vFramePosition.y + scaled(55);
    // At scale 1 this is 1184 + 2 - 50 + 162.5 = 1298.5 from the frame's left edge.
    const float centre = left + scaled(2) - scaled(50) + scaled(325) / 2.0f;

    const wstr heading = town.m_bOurTown ? translated("Our city") : town.m_sName;
    texts.push(centredText(heading, centre, top, hud::TITLE_FONT, kPanelHeadingColour));
    if (!town.m_bOurTown) {
        wstr pattern = translated("distance: %i days");
        // The suffix joins the pattern before it is formatted, so the translations together must
        // hold exactly one %i and no other format mark.
        if (town.m_bRiver) pattern += translated(" (by river)");
        wstr distance;
        distance.format(pattern.c_str(), getTravelDays());
        texts.push(centredText(distance, centre, top + scaled(30), hud::BIG_FONT, kPanelHeadingColour));
        if (town.m_iContactState == CONTACT_OPEN) {
            wstr visiting;
            visiting.format(translated("Visiting for %i more days").c_str(),
                            static_cast<int>(std::lround(town.m_flContactTimer * 30.0f)));
            texts.push(centredText(visiting, left + scaled(245) / 2.0f, m_vFramePosition.y + scaled(400),
                                   hud::SMALL_FONT, hud::kBlack));
            const float y = m_vFramePosition.y + scaled(440);
            texts.push(panelText(translated("Offers:"), vec2(left, y), hud::BIG_FONT, kOfferColour));
            texts.push(panelText(translated("Demands:"), vec2(left + scaled(150), y), hud::BIG_FONT, kDemandColour));
        }
    }
    const wstr line = statusLine();
    // The line can stand in the messenger button's place because it is empty under the very
    // conditions for which updateMessengerButton shows that button.
    if (!line.isEmpty()) texts.push(panelText(line, m_pSendMessengerButton->m_vPosition, hud::BIG_FONT, hud::kBlack));
    return texts;
}

vec3 uiWorldMap::routeColour(int route) const
{
    const worldMapRoute& r = m_aRoutes[route];
    // Each later test overrides the earlier ones, so hovering beats river and river beats a deal:
    // a river route with a deal stays blue. The route must be a valid index.
    vec3 colour(0.2f, 0.2f, 0.2f);
    for (const deal* d : m_aDeals)
        if (d->m_iTown == r.m_iTo) colour = vec3(0.45703125f, 0.25f, 0.16796875f);
    if (r.m_bRiver) colour = vec3(0.2578125f, 0.54296875f, 0.60546875f);
    if (r.m_iTo == m_iHoveredTown) colour = vec3(0.75f, 0.55078125f, 0.2421875f);
    return colour;
}

int uiWorldMap::caravanIconKind(const deal& d)
{
    // The animal cases come before the river test, so cows sent by river still show the shepherd
    // and not a boat.
    switch (d.m_iResource) {
    case ent::resource::COW: return ROUTE_ICON_SHEPHERD;
    case ent::resource::HORSE: return ROUTE_ICON_HORSE_TRADER;
    case ent::resource::SHEEP: return ROUTE_ICON_SHEEP_TRADER;
    default: return d.m_bRiver ? ROUTE_ICON_BOAT : ROUTE_ICON_WAGON;
    }
}
