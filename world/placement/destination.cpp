/*
 * Lets the player pick a second building for a source, either to move goods there or to join the
 * two: a field to its farm, granary settings, chickens or a family. startChooseDestination fills
 * the map view's move fields and may reserve goods at the source. pickDestination then hands the
 * selected entity to dispatch and ends the pick through abandonDestination. m_bMoveReserved
 * decides who answers for the goods: while it is set, abandonDestination cancels the reservation,
 * and once orderMove has queued an order it is clear and the goods stay set aside.
 */
#include "app/localisation.h"
#include "buildings/building.h"
#include "buildings/town/building_base_living.h"
#include "ent/family.h"
#include "ent/resource.h"
#include "world/map_view.h"
#include "world/move_requests.h"
#include "world/placement/world_input.h"
#include "world/world_seams.h"

namespace {

constexpr int kHay = 23;
constexpr int kLimestone = 41;
constexpr int kStone = 65;

void post(const char* text, int kind)
{
    wstr translated;
    translate(translated, str(text), str(""));
    seams::frontEnd().postMessage(kind, translated, nullptr, NO_TOWN);
}

bool isActive(const ent::building* b) { return b && b->m_eState == ent::building::ACTIVE; }

// Whether the destination takes a player's move of the resource.
bool acceptsMove(uiMapView& world, ent::building* d, ent::base* s)
{
    const int resource = world.m_iMoveResource;
    // A null destination fails in isActive, so the tests after it can use the pointer.
    if (!isActive(d) || d == s || d->isBaseLiving() || d->m_bEmptying || d->m_bNoStorage) return false;
    if (d->isType("building_stone_mining_camp") && resource != kStone && resource != kLimestone) return false;
    if (d->isHayBarrack() && resource != kHay) return false;
    // Hay alone goes through canAcceptResource; for other resources the type rules above and the
    // full-storage test decide.
    if (resource == kHay && !d->canAcceptResource(kHay, 0.0f)) return false;
    return !d->isStorageFull();
}

void orderMove(uiMapView& world, ent::building* d)
{
    moveRequest order;
    order.m_iVehicle = world.m_bMoveByWagon ? moveRequest::BY_WAGON : moveRequest::BY_CART;
    order.m_iResource = world.m_iMoveResource;
    order.m_flAmount = world.m_flMoveAmount;
    // Must be read before the flag is cleared below, or the order would not know that the source
    // holds the goods.
    order.m_iReserved = world.m_bMoveReserved ? 1 : 0;
    order.m_pSource = static_cast<ent::building*>(world.m_pDestinationSource);
    order.m_pDestination = d;
    world.m_aMoveRequests.push(order);
    d->reserveIncoming(static_cast<ent::resource::type>(world.m_iMoveResource), world.m_flMoveAmount);
    // The order now holds the reservation at the source.
    world.m_bMoveReserved = false;
    post("Resource relocation successfully ordered", MESSAGE_INFO);
}

bool bothDwellingsOfOneKind(const ent::base* d, const ent::base* s)
{
    return (d->isHata() && s->isHata()) || (d->isTavern() && s->isTavern());
}

void assignField(uiMapView& world, ent::building* d, ent::base* field, int owner, const char* message)
{
    seams::kinds().assignField(field, d, owner);
    world.onSelectionChanged();
    post(message, MESSAGE_INFO);
}

void dispatch(uiMapView& world, ent::building* d)
{
    ent::base* s = world.m_pDestinationSource;
    // A non-zero resource means a goods move, and the pick ends here even when it is refused. Zero
    // means that the kinds of the two buildings decide what happens.
    if (world.m_iMoveResource != 0) {
        if (d && acceptsMove(world, d, s))
            orderMove(world, d);
        else
            post("Can't move to this destination", MESSAGE_WARNING);
        return;
    }
    if (!isActive(d)) return;
    if (d->isType("building_grain_farm") && s->isGrainField()) {
        assignField(world, d, s, FIELD_OF_FARM, "Farm assigned");
    } else if (d->isGranary() && s->isGranary()) {
        // The clicked granary takes over the list of the source, not the other way round.
        d->copySettingsFrom(static_cast<ent::building*>(s));
        world.onSelectionChanged();
        post("Resource list applied", MESSAGE_INFO);
    } else if (d->isType("building_cowshed") && s->isGrainField()) {
        assignField(world, d, s, FIELD_OF_COWSHED, "Cowshed assigned");
    } else if (d->isType("building_sheep_farm") && s->isGrainField()) {
        assignField(world, d, s, FIELD_OF_SHEEP_FARM, "Sheep farm assigned");
    } else if (d->isType("building_chick_farm") && s->isType("building_chick_farm") && d != s) {
        seams::kinds().relocateChickens(s, d);
        world.onSelectionChanged();
        post("Relocating", MESSAGE_INFO);
    } else if (bothDwellingsOfOneKind(d, s) && d != s) {
        // Tested before the movers are touched, so a refused move leaves both families where they
        // are.
        if (d->m_pFamily) {
            post("This house is occupied", MESSAGE_WARNING);
            return;
        }
        ent::family* movers = static_cast<ent::building*>(s)->m_pFamily;
        // A source without a family moves nobody, but the house still comes off hold and the
        // message is still posted.
        if (movers) movers->moveToHouse(d);
        if (auto* home = dynamic_cast<ent::building_base_living*>(d)) home->m_bOnHold = false;
        world.onSelectionChanged();
        seams::kinds().familyArrived(d);
        post("Relocating", MESSAGE_INFO);
    }
}

} // namespace

void uiMapView::startChooseDestination(ent::building* source, moveChoice& choice, bool& byWagon)
{
    // A pick still armed gives its goods back before the new one takes any.
    if (m_bMoveReserved) abandonDestination(*this);
    m_bMoveByWagon = byWagon;
    m_iMoveResource = choice.m_iResource;
    m_flMoveAmount = choice.m_flAmount;
    m_iMoveRecordField = choice.m_iExtra;
    m_pDestinationSource = source;
    if (source && choice.m_iResource != 0) {
        // The move asks for no more than the source could set aside, so the
        // order and its reservation agree and a cancel finds that record.
        choice.m_flAmount = reserveForMove(*source, choice.m_iResource, choice.m_flAmount);
        // The choice is a reference, so the caller sees the reduced amount too: if 50 is asked for
        // and reserveForMove answers 30, both the choice and the move field hold 30.
        m_flMoveAmount = choice.m_flAmount;
        // Written as a negation so that a NaN is refused as well as zero. The reserved flag is
        // still false here, so abandonDestination only clears the fields and cancels nothing.
        if (!(m_flMoveAmount > 0.0f)) {
            abandonDestination(*this);
            post("No amount specified", MESSAGE_WARNING);
            return;
        }
        m_bMoveReserved = true;
    }
    translate(m_sPrompt, str("Click on a building to choose a destination"), str(""));
}

void pickDestination(uiMapView& world)
{
    if (!world.m_pDestinationSource) return;
    ent::base* d = world.m_pSelected;
    dispatch(world, d && d->isBuilding() ? static_cast<ent::building*>(d) : nullptr);
    // Runs after a refused pick as well, so the player has to start the choice again.
    abandonDestination(world);
}

void abandonDestination(uiMapView& world)
{
    // This has to come before the resets below, because the cancel needs the same resource and
    // amount that were reserved.
    if (world.m_bMoveReserved && world.m_pDestinationSource)
        world.m_pDestinationSource->cancelReservation(static_cast<ent::resource::type>(world.m_iMoveResource),
                                                      world.m_flMoveAmount);
    world.m_bMoveReserved = false;
    world.m_pDestinationSource = nullptr;
    world.m_iMoveResource = 0;
    world.m_flMoveAmount = 0.0f;
    world.m_iMoveRecordField = 0;
    world.m_bMoveByWagon = false;
    world.m_sPrompt = wstr();
}
