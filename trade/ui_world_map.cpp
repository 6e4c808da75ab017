/*
 * Runs trade with the other towns: their goods lists, the deals, and the messengers and caravans
 * that travel the routes. Towns are built before routes, because each route ends at a town's
 * position. update() moves messengers, counts down dispatch timers, moves caravans, sends new ones
 * and drops finished deals, in that order. The map owns its deals while caravans, list rows and
 * agents' actions merely point at them, so removeDeal() clears those pointers before it frees one.
 */
#include "trade/ui_world_map.h"

#include <algorithm>
#include <cmath>

#include "app/ui/ui_button.h"
#include "core/geometry.h"
#include "core/log.h"
#include "core/random.h"
#include "ent/agent.h"
#include "ent/task.h"
#include "text/translated.h"
#include "trade/building_trading_post.h"
#include "trade/ui_deal_dialog.h"
#include "trade/ui_deal_list.h"
#include "trade/world_map_table.h"
#include "world/map_messages.h"
#include "world/map_view.h"
#include "world/trader_arrivals.h"

namespace {

constexpr int MONEY_FLOW_MESSENGER = 1;
constexpr float MESSENGER_COST_PER_DAY = 10.0f * 0.5f;

// Rounds to whole units after scaling, so 265 at a scale of 1.5 becomes 398.
float roundedScaled(float v, float scale) { return std::round(v * scale); }

chunk_array<ent::resource> goodsList(const std::vector<worldMapGood>& goods)
{
    chunk_array<ent::resource> list;
    for (const worldMapGood& g : goods) {
        ent::resource r;
        r.m_eType = g.m_eType;
        r.m_flAmount = g.m_flYearly;
        list.push(r);
    }
    return list;
}

// Months count from 0, so these are December, January and February.
bool isWinter(int month) { return month == 11 || month == 0 || month == 1; }

// Lowers every entry of the kind, never below 0; with onlyFirst the first one.
void lowerEntries(chunk_array<ent::resource>& list, int kind, float amount, bool onlyFirst)
{
    for (ent::resource& r : list) {
        if (r.m_eType != kind) continue;
        r.m_flAmount -= std::min(r.m_flAmount, amount);
        if (onlyFirst) return;
    }
}

// Adds the share f of the yearly amount and stops at the yearly amount: with 100 a year and f =
// 0.1, 60 becomes 70 and 95 becomes 100. Entries are paired by index, so both lists must keep the
// same order.
void refill(chunk_array<ent::resource>& current, const chunk_array<ent::resource>& yearly, float f)
{
    for (int i = 0; i < current.size() && i < yearly.size(); ++i)
        current[i].m_flAmount = std::min(yearly[i].m_flAmount, current[i].m_flAmount + f * yearly[i].m_flAmount);
}

} // namespace

uiWorldMap::uiWorldMap(const vec2& framePosition, const vec2& frameSize, uiMapView& world)
    : uiModalDialog(framePosition, frameSize), m_world(world)
{
    // The scale must be known before the towns and routes are built, as both multiply their table
    // positions by it. Without an input object it is 1.
    m_flUIScale = world.m_pInput ? world.m_pInput->uiScale() : 1.0f;
    // Hidden without leaving the modal stack: another dialog may be on top.
    m_bVisible = false;
    // A right click anywhere closes the map, on its buttons and deal rows too.
    m_bTakesChildRightClicks = true;
    buildTowns();
    buildRoutes(framePosition);
    const float s = m_flUIScale;
    m_pSendMessengerButton =
        new uiButton(framePosition + vec2(roundedScaled(1155, s), roundedScaled(450, s)),
                     vec2(roundedScaled(260, s), roundedScaled(30, s)), translated("Send messenger"));
    makeStandardButton(*m_pSendMessengerButton);
    m_pSendMessengerButton->setOnClick([this](uiBox*) { sendMessenger(); });
    m_pSendMessengerButton->setVisible(false);
    addChild(m_pSendMessengerButton);
    m_pDealList = new uiDealList(framePosition + vec2(roundedScaled(1155, s), roundedScaled(110, s)),
                                 vec2(roundedScaled(280, s), roundedScaled(260, s)), *this);
    addChild(m_pDealList);
    const vec2 screen = world.m_pInput ? world.m_pInput->screenSize() : vec2(m_vSize.x, m_vSize.y);
    const vec2 dealSize(roundedScaled(530, s), roundedScaled(355, s));
    // Half of 530 by 355 is 265 by 177.5, which centres the dialog on the screen, or on the map's
    // own size when there is no input object.
    const vec2 dealAt(screen.x / 2 - roundedScaled(265, s), screen.y / 2 - roundedScaled(177.5f, s));
    m_pDealDialog = new uiDealDialog(dealAt, dealSize, *this, world, s);
    addChild(m_pDealDialog);
}

uiWorldMap::~uiWorldMap()
{
    deleteRouteProgram();
    for (deal* d : m_aDeals) delete d;
}

void uiWorldMap::buildTowns()
{
    const auto& table = worldMapTownTable();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const worldMapTownRow& row = table[i];
        worldMapTown town;
        town.m_sName = translated(row.m_szName);
        town.m_vPosition = vec2(roundedScaled(row.m_flX, m_flUIScale), roundedScaled(row.m_flY, m_flUIScale));
        // The table's first row is our own town. Index 0 is treated as ours throughout, and deals
        // and messengers to it are refused.
        town.m_bOurTown = i == 0;
        town.m_bRiver = row.m_bRiver;
        town.m_aBaseDemands = goodsList(row.m_aDemands);
        town.m_aBaseOffers = goodsList(row.m_aOffers);
        town.resetLists();
        m_aTowns.push(town);
    }
    for (int i = 0; i < m_aTowns.size(); ++i) m_aTowns[i].m_iIndex = i;
}

// Each route runs from our town to the other one, so a trip's progress is 0 at home and 1 at the
// far town. Points are joined in scaled map units and shifted by the frame position once the line
// is complete.
void uiWorldMap::buildRoutes(const vec2& framePosition)
{
    const float s = m_flUIScale;
    const vec2 ours = m_aTowns[0].m_vPosition;
    for (const worldMapRouteRow& row : worldMapRouteTable()) {
        worldMapRoute route;
        route.m_iFrom = 0;
        route.m_iTo = row.m_iTo;
        route.m_bRiver = row.m_bRiver;
        chunk_array<vec2> line;
        line.push(ours);
        // Points are stored flat as x, y, x, y; the bound i + 1 leaves out a trailing number
        // without a partner.
        for (std::size_t i = 0; i + 1 < row.m_aPoints.size(); i += 2) {
            const vec2 p(roundedScaled(row.m_aPoints[i], s), roundedScaled(row.m_aPoints[i + 1], s));
            // Some rows give their points as offsets from our town, others as positions on the
            // map.
            line.push(row.m_bFromOurTown ? ours + p : p);
        }
        line.push(m_aTowns[row.m_iTo].m_vPosition);
        for (vec2& p : line) p = p + framePosition;
        route.m_aPoints = cutPolylineCorners(line, 0.1f * s, 3);
        addRouteStrip(route);
        m_aRoutes.push(route);
    }
}

// All strips share one vertex array, and a route remembers its first vertex and count. The count
// is set to 0 before the capacity check, so a route that does not fit has an empty range.
void uiWorldMap::addRouteStrip(worldMapRoute& route)
{
    const chunk_array<vec2> strip = offsetPolyline2D(route.m_aPoints, 3.0f * m_flUIScale);
    route.m_iFirstVertex = m_aRouteVertices.size();
    route.m_iVertexCount = 0;
    // A strip beyond the buffer's end is left undrawn rather than written past it.
    if (strip.size() > ROUTE_VERTEX_CAPACITY - m_aRouteVertices.size()) {
        logLine("WARNING: the world map's routes exceed their vertex buffer; route to town %d is not drawn",
                route.m_iTo);
        return;
    }
    for (const vec2& v : strip) m_aRouteVertices.push(v);
    route.m_iVertexCount = strip.size();
    m_bRouteUploadDue = true;
}

// Our own town and a selection of -1 have no route and give -1.
int uiWorldMap::routeOf(int town) const { return town > 0 ? routeIndexOf(m_aRoutes, town) : -1; }

int uiWorldMap::getTravelDays() const { return travelDays(m_aRoutes, m_iSelectedTown, m_flUIScale); }

int uiWorldMap::tripsFor(int resource, int amount, bool river, bool hasItems)
{
    // Pigs, live chickens and deals with an item list go in a single trip, whatever the amount.
    if (hasItems || resource == ent::resource::PIG || resource == ent::resource::LIVE_CHICKEN) return 1;
    const bool small = resource == ent::resource::LIVE_CHICKEN || resource == ent::resource::HORSE_TACK;
    const float capacity =
        small ? (river ? SMALL_RIVER_CAPACITY : SMALL_LAND_CAPACITY) : (river ? RIVER_CAPACITY : LAND_CAPACITY);
    // Rounds up to whole loads: at a capacity of 100, an amount of 250 gives 2.5 and so 3 trips,
    // while 200 gives 2. The 0.01 tolerance keeps a rounding error from adding a trip. An amount
    // of 0 gives no trips.
    const float q = static_cast<float>(amount) / capacity;
    const int n = static_cast<int>(q);
    return q - static_cast<float>(n) > 0.01f ? n + 1 : n;
}

// Time is turned into months and wrapped to a year: 14.7 months floors to 14, which is index 2,
// March.
int uiWorldMap::monthIndex() const { return static_cast<int>(std::floor(m_world.m_dYearTime * MONTHS_PER_TIME)) % 12; }

// Creates a deal, which the map then owns, and takes the goods off the town's list. Returns null
// for an invalid town or our own, in which case nothing has changed.
deal* uiWorldMap::addDeal(const int& town, const ent::resource::type& resource, const int& amount, const float& price,
                          const bool& bOwnTransport, const bool& bBuy, const chunk_array<ent::resource>& items)
{
    if (!isTown(town) || town == 0) return nullptr;
    worldMapTown& t = m_aTowns[town];
    auto* d = new deal();
    d->m_iTown = town;
    d->m_iResource = resource;
    d->m_bImport = bBuy;
    d->m_iAmount = amount;
    d->m_bRiver = t.m_bRiver;
    d->m_bOwnTransport = bOwnTransport;
    d->m_bKeep = false;
    d->m_flPrice = price;
    d->m_aItems = items;
    // The deal's copies start with neither flag, whatever the caller's resources carried.
    for (ent::resource& item : d->m_aItems) item.m_bReserved = item.m_bIncoming = false;
    d->m_iTrips = d->m_iTripsToSend = tripsFor(resource, amount, d->m_bRiver, items.size() > 0);
    m_aDeals.push(d);

    // Buying uses up what the town offers, selling uses up what it demands.
    chunk_array<ent::resource>& list = bBuy ? t.m_aOffers : t.m_aDemands;
    const bool species = resource == ent::resource::COW || resource == ent::resource::PIG ||
                         resource == ent::resource::HORSE || resource == ent::resource::SHEEP;
    // For these four species the deal's amount is not taken off here; their entries are lowered
    // only through the items on the next line, kind by kind.
    if (!species) lowerEntries(list, resource, static_cast<float>(amount), false);
    for (const ent::resource& item : items) lowerEntries(list, item.m_eType, item.m_flAmount, true);
    // Comes after the push, so that the new deal already gets its row.
    m_pDealList->showTown(m_iSelectedTown);
    rebuildTradeButtons();
    return d;
}

// Only compares pointers and does not read the deal. The cast is there for the list's element
// type; nothing is modified.
bool uiWorldMap::hasDeal(const deal* d) const { return d && m_aDeals.indexOf(const_cast<deal*>(d)) >= 0; }

// Makes caravans, traders and agents let go of the deal, so that it can be freed. An action in an
// agent's current task stays in the plan and only loses its pointer.
void uiWorldMap::releaseHolders(deal* d)
{
    removeCaravansOf(d);
    ent::releaseTradersOfDeal(d);
    for (ent::base* e : m_world.m_aAgents) {
        if (!e || !e->isAgent()) continue;
        const std::shared_ptr<ai::task> plan = static_cast<ent::agent*>(e)->getTask();
        if (!plan) continue;
        for (ai::action* step : plan->m_aActions)
            if (step && step->m_pDeal == d) step->m_pDeal = nullptr;
    }
}

// Removes a listed deal in a fixed order: release the holders, take it off the list, rebuild the
// rows, free it. Rebuilding the rows before the erase would give the deal a row again.
void uiWorldMap::removeDeal(deal* d)
{
    const int index = d ? m_aDeals.indexOf(d) : -1;
    // Caravans of a deal the map no longer lists would carry a freed pointer.
    if (index < 0) {
        removeCaravansOf(d);
        return;
    }
    releaseHolders(d);
    m_aDeals.erase(index, 1);
    // The rows point at the deal: rebuild them before it is freed.
    m_pDealList->showTown(m_iSelectedTown);
    delete d;
}

void uiWorldMap::removeCaravansOf(const deal* d)
{
    // After an erase the next trip slides into slot i, so the index advances only when nothing was
    // removed.
    for (int i = 0; i < m_aCaravans.size();) {
        if (m_aCaravans[i].m_pDeal == d)
            m_aCaravans.erase(i, 1);
        else
            ++i;
    }
}

// Returns the map to a state without trade. Deals go one at a time through removeDeal(), so agents
// and traders release them as well, and the towns fall back to no contact and reset lists.
void uiWorldMap::clear()
{
    while (m_aDeals.size() > 0) removeDeal(m_aDeals.last());
    m_aMessengers.resize(0);
    m_aCaravans.resize(0);
    for (worldMapTown& town : m_aTowns) {
        town.m_iContactState = CONTACT_NONE;
        town.m_flContactTimer = 0.0f;
        town.resetLists();
    }
    selectTown(-1);
}

void uiWorldMap::fillBlock(worldMapBlock& block) const
{
    // The block receives the same deal pointers, not copies of the deals; this flag records that
    // the map remains their owner.
    block.m_bOwnsDeals = false;
    block.m_aDeals = m_aDeals;
    block.m_aMessengers = m_aMessengers;
    block.m_aCaravans = m_aCaravans;
    block.m_aTowns.resize(0);
    for (const worldMapTown& town : m_aTowns) {
        worldMapTownRecord record;
        record.m_flContactTimer = town.m_flContactTimer;
        record.m_iContactState = town.m_iContactState;
        record.m_aDemands = town.m_aDemands;
        record.m_aOffers = town.m_aOffers;
        record.m_aYearlyDemands = town.m_aYearlyDemands;
        record.m_aYearlyOffers = town.m_aYearlyOffers;
        block.m_aTowns.push(record);
    }
}

// Replaces the map's trade state with the block's. Clearing comes first, so a block that was not
// read leaves an empty map rather than the previous one.
void uiWorldMap::install(worldMapBlock& block)
{
    clear();
    if (!block.m_bRead) return;
    m_aDeals = block.m_aDeals;
    // Ownership passes to the map, and emptying the block's list leaves a single owner for the
    // deals.
    if (block.m_bOwnsDeals) block.m_aDeals.resize(0);
    m_aMessengers = block.m_aMessengers;
    m_aCaravans = block.m_aCaravans;
    // Our messengers still on the road keep their towns waiting; a saved
    // town's own state stands over this.
    for (const worldMapTrip& trip : m_aMessengers)
        if (trip.m_flProgress > 0.0f && trip.m_flProgress < 1.0f && hasRoute(trip))
            m_aTowns[m_aRoutes[trip.m_iRoute].m_iTo].m_iContactState = CONTACT_MESSENGER_SENT;
    // Stops at the shorter list: towns the block does not cover keep the state set above.
    for (int i = 0; i < block.m_aTowns.size() && i < m_aTowns.size(); ++i) {
        const worldMapTownRecord& record = block.m_aTowns[i];
        worldMapTown& town = m_aTowns[i];
        town.m_flContactTimer = record.m_flContactTimer;
        town.m_iContactState = record.m_iContactState;
        // Without this flag only the contact is restored, and the town keeps the lists that
        // clear() gave it.
        if (!record.m_bListsStand) continue;
        town.m_aDemands = record.m_aDemands;
        town.m_aOffers = record.m_aOffers;
        town.m_aYearlyDemands = record.m_aYearlyDemands;
        town.m_aYearlyOffers = record.m_aYearlyOffers;
    }
}

// Sends a messenger to the selected town. Cost and season are checked before anything changes, so
// a refusal posts its message and leaves the treasury and the town as they were.
void uiWorldMap::sendMessenger()
{
    if (!isTown(m_iSelectedTown) || m_iSelectedTown == 0) return;
    worldMapTown& town = m_aTowns[m_iSelectedTown];
    // A day costs 10 * 0.5 = 5, so a journey of 12 days costs 60.
    const float cost = static_cast<float>(getTravelDays()) * MESSENGER_COST_PER_DAY;
    if (cost > m_world.m_flTreasury) {
        m_world.postMessage(translated("Not enough money"), nullptr, NO_TOWN, false);
        return;
    }
    if (isWinter(monthIndex()) && town.m_bRiver) {
        m_world.postMessage(translated("Trade by river is suspended until the next spring"), nullptr, NO_TOWN, false);
        return;
    }
    worldMapTrip trip;
    trip.m_iRoute = routeOf(m_iSelectedTown);
    m_aMessengers.push(trip);
    // Besides marking the wait, this keeps startTownVisit() from choosing the town, as it takes
    // only towns without contact.
    town.m_iContactState = CONTACT_MESSENGER_SENT;
    m_world.addMoneyFlow(-cost, MONEY_FLOW_MESSENGER);
}

// Lets a random town without contact open one by itself. River towns qualify with a trading dock
// and outside winter, land towns with a trading post.
void uiWorldMap::startTownVisit()
{
    const bool post = m_world.findNextBuildingByName(str("building_trading_post"), nullptr, true) != nullptr;
    const bool dock = m_world.findNextBuildingByName(str("building_trading_dock"), nullptr, true) != nullptr;
    const bool winter = isWinter(monthIndex());
    chunk_array<int> candidates;
    for (const worldMapTown& town : m_aTowns) {
        if (town.m_bOurTown || town.m_iContactState != CONTACT_NONE || town.m_flContactTimer != 0.0f) continue;
        if (town.m_bRiver ? (!winter && dock) : post) candidates.push(town.m_iIndex);
    }
    // Also protects the modulo below from a count of zero.
    if (candidates.size() == 0) return;
    worldMapTown& town = m_aTowns[candidates[gameRandom() % candidates.size()]];
    worldMapTrip trip;
    trip.m_iRoute = routeOf(town.m_iIndex);
    // The trip starts at the end of its route and does not travel. It is still needed, because
    // updateMessengers() counts a contact down only through its trip.
    trip.m_flProgress = 1.0f;
    m_aMessengers.push(trip);
    town.m_iContactState = CONTACT_OPEN;
    // Gives between 0.4 and just under 1 month of contact; a remainder of 500 gives 0.5 * 0.6 +
    // 0.4 = 0.7.
    town.m_flContactTimer = static_cast<float>(gameRandom() % 1000) / 1000.0f * 0.6f + 0.4f;
    m_world.postMessage(translated("Messenger from ") + town.m_sName + translated(" is visiting now"), nullptr,
                        town.m_iIndex, true);
    m_world.m_seams.audio().playSound("sounds/messenger_1.wav");
    rebuildTradeButtons();
}

void uiWorldMap::replenishTowns(const float& elapsed)
{
    // A full yearly amount comes back over 20000 units of elapsed time; 2000 units return a tenth,
    // or 5 of a yearly 50.
    const float f = elapsed / 20000.0f;
    for (worldMapTown& town : m_aTowns) {
        refill(town.m_aDemands, town.m_aYearlyDemands, f);
        refill(town.m_aOffers, town.m_aYearlyOffers, f);
    }
    // An open deal dialog keeps the buttons, and the amounts it was opened with.
    if (m_bVisible && !m_pDealDialog->m_bVisible) rebuildTradeButtons();
}

// The share of a route covered in one frame. At scale 1 a frame time of 4 moves 2 units, which is
// 0.01 of a route 200 long. The scale is in the speed because the route's points are scaled too,
// so travel time does not depend on it.
float uiWorldMap::tripStep(int route) const
{
    const float length = m_aRoutes[route].getLength();
    // Written as a negation so that NaN is caught along with zero; such a route is finished in one
    // step.
    if (!(length > 0.0f)) return 1.0f;
    return static_cast<float>(m_flUIScale * 0.5 * m_world.m_dFrameTime) / length;
}

void uiWorldMap::updateMessengers()
{
    const float months = static_cast<float>(m_world.m_dFrameTime) * MONTHS_PER_TIME;
    for (int i = 0; i < m_aMessengers.size();) {
        worldMapTrip& trip = m_aMessengers[i];
        // A trip without a route can never move nor end.
        if (!hasRoute(trip)) {
            ++i;
            continue;
        }
        const int t = m_aRoutes[trip.m_iRoute].m_iTo;
        worldMapTown& town = m_aTowns[t];
        // One trip serves twice: it travels until it arrives, then stays in the list as the clock
        // of the open contact.
        if (town.m_iContactState == CONTACT_OPEN) {
            town.m_flContactTimer -= months;
            if (town.m_flContactTimer <= 0.0f) {
                town.m_iContactState = CONTACT_NONE;
                town.m_flContactTimer = 0.0f;
                // The reference to the trip is no longer usable after this, and i already stands
                // at the next one.
                m_aMessengers.erase(i, 1);
                selectTown(t);
                continue;
            }
        } else {
            trip.m_flProgress = std::min(1.0f, trip.m_flProgress + tripStep(trip.m_iRoute));
            // The exact comparison works because std::min above caps the progress at 1.
            if (trip.m_flProgress == 1.0f) {
                m_world.postMessage(translated("Messenger arrived at ") + town.m_sName, nullptr, t, true);
                m_world.m_seams.audio().playSound("sounds/messenger_2.wav");
                town.m_iContactState = CONTACT_OPEN;
                town.m_flContactTimer = 1.0f;
                rebuildTradeButtons();
            }
        }
        ++i;
    }
}

// Moves caravans out to 1 and back to 0. A returning caravan that is not our own transport is
// erased and its deal handed to the matching arrival function.
void uiWorldMap::updateCaravans()
{
    for (int i = 0; i < m_aCaravans.size();) {
        worldMapTrip& trip = m_aCaravans[i];
        // A trip whose deal pointer is gone has nothing to deliver.
        if (!trip.m_pDeal) {
            m_aCaravans.erase(i, 1);
            continue;
        }
        if (!hasRoute(trip)) {
            ++i;
            continue;
        }
        const float step = tripStep(trip.m_iRoute);
        if (trip.m_bOutbound) {
            trip.m_flProgress = std::min(1.0f, trip.m_flProgress + step);
            if (trip.m_flProgress == 1.0f) trip.m_bOutbound = false;
            ++i;
            continue;
        }
        trip.m_flProgress = std::max(0.0f, trip.m_flProgress - step);
        // A trip of our own transport stays at 0 until its agent collects it through
        // endDealTrip().
        if (trip.m_flProgress != 0.0f || trip.m_pDeal->m_bOwnTransport) {
            ++i;
            continue;
        }
        // The deal is copied out first, since the trip's slot is gone after the erase.
        deal* d = trip.m_pDeal;
        m_aCaravans.erase(i, 1);
        switch (d->m_iResource) {
        case ent::resource::COW: createLandTradeShepherd(d); break;
        case ent::resource::HORSE: createLandHorseTrader(d); break;
        case ent::resource::SHEEP: createLandSheepTrader(d); break;
        default: onTraderArrived(d); break;
        }
    }
}

void uiWorldMap::dispatchAndTerminate()
{
    const int month = monthIndex();
    for (int i = 0; i < m_aDeals.size(); ++i) {
        deal* d = m_aDeals[i];
        // One failure is tolerated, the second ends the deal. With its trips set to 0 it counts as
        // finished, and removeFinishedDeals() drops it in the same update unless m_bKeep holds it.
        if (d->m_iFailures > 1) {
            m_world.postMessage(translated("A trade deal is terminated"), nullptr, NO_TOWN, false);
            d->m_iTrips = 0;
            d->m_iTripsToSend = 0;
            removeCaravansOf(d);
        }
        // Our own transport is sent through startDealTrip() instead. River deals wait outside
        // March to October (indices 2 to 9) and keep their remaining trips.
        if (!d->m_bOwnTransport && d->m_flDispatchTimer <= 0.0001f && d->m_iTripsToSend > 0 &&
            (!d->m_bRiver || (month >= 2 && month <= 9))) {
            worldMapTrip trip;
            trip.m_iRoute = routeOf(d->m_iTown);
            // The town's caravan starts at the far end and already inbound, so it travels the
            // route once.
            trip.m_flProgress = 1.0f;
            trip.m_bOutbound = false;
            trip.m_pDeal = d;
            m_aCaravans.push(trip);
            d->m_iTripsToSend -= 1;
            // update() lowers this from 1 by frame time over the deal's interval: an interval of
            // 200 and a frame time of 2 take off 0.01 a frame, or 100 frames between caravans.
            d->m_flDispatchTimer = 1.0f;
        }
    }
}

void uiWorldMap::removeFinishedDeals()
{
    for (int i = 0; i < m_aDeals.size();) {
        deal* d = m_aDeals[i];
        // removeDeal() takes the entry out of this same list, so i must stay where it is.
        if (!d->m_bKeep && d->m_iTripsDone >= d->m_iTrips)
            removeDeal(d);
        else
            ++i;
    }
}

void uiWorldMap::update()
{
    updateMessengers();
    for (deal* d : m_aDeals)
        if (d->m_flDispatchTimer > 0.0f && d->m_flDispatchInterval > 0.0f)
            d->m_flDispatchTimer = std::max(0.0f, d->m_flDispatchTimer - static_cast<float>(m_world.m_dFrameTime) /
                                                                             d->m_flDispatchInterval);
    updateCaravans();
    // Runs before the removal below, so a terminated deal disappears in the same frame.
    dispatchAndTerminate();
    removeFinishedDeals();
    if (m_iSelectedTown > 0 && isTown(m_iSelectedTown) && m_aTowns[m_iSelectedTown].m_iContactState != CONTACT_NONE)
        m_pSendMessengerButton->setVisible(false);
    uiModalDialog::update();
}

void uiWorldMap::startDealTrip(ent::agent* agent, deal* d)
{
    // A deal no longer listed gets no trip; endDealTrip() then finds none for the agent and lets
    // it go on.
    if (!hasDeal(d)) return;
    worldMapTrip trip;
    trip.m_iRoute = routeOf(d->m_iTown);
    trip.m_pDeal = d;
    trip.m_pAgent = agent;
    m_aCaravans.push(trip);
}

// Tells whether the agent may stop waiting. A trip that is back home is erased and gives true; one
// still under way gives false.
bool uiWorldMap::endDealTrip(ent::agent* agent)
{
    bool onTheRoad = false;
    for (int i = 0; i < m_aCaravans.size(); ++i) {
        const worldMapTrip& trip = m_aCaravans[i];
        if (trip.m_pAgent != agent) continue;
        // A trip that has just set out can stand at 0 too, so the direction decides. The exact 0
        // is reached because updateCaravans() clamps the progress there.
        if (!trip.m_bOutbound && trip.m_flProgress == 0.0f) {
            m_aCaravans.erase(i, 1);
            return true;
        }
        onTheRoad = true;
    }
    // With its trip gone (its deal was removed) the agent waits for nothing.
    return !onTheRoad;
}
