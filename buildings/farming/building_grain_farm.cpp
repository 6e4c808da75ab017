/*
 * Runs a farm with three plough places, its fields and its harvest stacks. A harnessed ox is no
 * entity but an age in its plough's m_aflHarnessedAge, below zero where no ox stands; addOx()
 * turns an arriving animal into such an age. update() tidies the incoming animals, works out how
 * many laborers are wanted and then lets the oxen die of age, eat, and die of shortage, in that
 * order. Fields, stacks and animals are held as raw pointers, so forgetFreed() has to take a freed
 * entity out of each list.
 */
#include "buildings/farming/building_grain_farm.h"

#include <algorithm>

#include "buildings/building_geometry.h"
#include "buildings/building_resource.h"
#include "buildings/farming/building_grain_field.h"
#include "buildings/farming/field_crops.h"
#include "buildings/record_fields.h"
#include "buildings/town/town_parts.h"
#include "core/archive.h"
#include "core/calendar.h"
#include "core/log.h"
#include "core/random.h"
#include "core/tables.h"
#include "ent/building_part.h"
#include "ent/plough_wagon.h"
#include "text/translated.h"
#include "world/front_end_seam.h"
#include "world/placement_state.h"
#include "world/vehicle_orders.h"
#include "world/world_seams.h"
#include "world/world_state.h"

namespace ent {

namespace {

// A stock of this size or more counts as endless in freeStock().
constexpr float kUnlimited = 1e9f;
constexpr float kSupplyPerOrder = 300.0f;
// A shortage kills its first ox between half a day-set and a whole one
// (a tenth of a month) after it began.
constexpr double kShortageGrace = 166.66666666666669;
constexpr int64_t kSavedRefBytes = 4;

const vec3 kEntrance(-134.0f, 0.0f, 10.0f);
const vec3 kCartNode(-170.0f, 0.0f, 105.0f);
const vec3 kYardNode(-12.0f, 0.0f, 34.0f);
const vec3 kPloughPlaces[building_grain_farm::PLOUGH_PLACES] = {vec3(-60.0f, 0.0f, 130.0f), vec3(-100.0f, 0.0f, 130.0f),
                                                                vec3(-30.0f, 0.0f, 130.0f)};

// Null and vehicles of another kind both give null, so callers need a single test.
plough_wagon* asPlough(base* e) { return e && e->isPloughWagon() ? static_cast<plough_wagon*>(e) : nullptr; }

// An age of 0 is a newborn but present ox: {2.5, -1} counts one, {0, 3} counts two.
int oxenOf(const plough_wagon& p) { return (p.m_aflHarnessedAge[0] >= 0.0f) + (p.m_aflHarnessedAge[1] >= 0.0f); }

void postFarmMessage(building& farm, const char* text)
{
    seams::frontEnd().postMessage(MESSAGE_WARNING, translated(text), &farm, NO_TOWN);
}

} // namespace

building_grain_farm::building_grain_farm()
{
    m_bWorkerByHands = true;
    m_bWorkerByCart = true;
    m_bLaborerByHands = true;
    m_bLaborerByCart = true;
    m_flStorageCapacity = 10000.0f;
    m_aflPanelLayout[1] = 540.0f;
    m_aflPanelLayout[2] = 90.0f;
    m_aflPanelLayout[3] = 560.0f;
}

vehicleSlotSpan building_grain_farm::slots()
{
    // A view built afresh for each call; the slots and nodes themselves stay in the farm's own
    // members.
    return vehicleSlotSpan{m_aVehicleSlots, PLOUGH_PLACES, &m_aVehicleNodes};
}

plough_wagon* building_grain_farm::ploughAt(int place) const
{
    // Null for a place out of range, an empty one, or one with a vehicle that is no plough.
    return place >= 0 && place < PLOUGH_PLACES ? asPlough(m_aVehicleSlots[place].m_pVehicle) : nullptr;
}

void building_grain_farm::init()
{
    building::init();
    // Parts and fence are added only when there are none, so those already present are not
    // doubled.
    if (m_aParts.isEmpty()) {
        addTownPart(*this, "building_grain_farm.tst", "building_grain_farm.build");
        // The sacks show the grain in store; the farm draws them itself.
        if (buildingPart* sacks = addTownPart(*this, "sack_stack.tst", nullptr, vec3(-70.0f, 0.0f, -20.0f)))
            sacks->m_bVisible = false;
    }
    if (m_aFenceSections.isEmpty()) createFence(str("fence14sections.tst"));
    // The place only: the player opens the post, and a loaded farm keeps the
    // post as it was saved.
    m_bHasManager = true;
    m_iMaxWorkers = 5;
    m_iVacancySex = 2;
    m_iLaborerVacancySex = 2;
    m_iSkill = 5;
    m_bHasTransportOptions = true;
    m_bHasSupplyRequests = true;
    m_vWoodStack = vec3(-70.0f, 0.0f, 26.0f);
    m_vNailStack = vec3(-50.0f, 0.0f, 80.0f);
    m_vThatchStack = vec3(-70.0f, 0.0f, 50.0f);
    m_vClayStack = vec3(-50.0f, 0.0f, 50.0f);
    // Only a new farm gets the default requests. A restored farm whose list is empty keeps it
    // empty.
    if (m_aSupplyRequests.isEmpty() && !m_bRestored) {
        m_aSupplyRequests.push(supply_request{resource::WATER, kSupplyPerOrder, 0.0f, 0.0f});
        m_aSupplyRequests.push(supply_request{resource::HAY, kSupplyPerOrder, 0.0f, 0.0f});
    }
}

// --- saved record ---------------------------------------------------------

namespace {

// The farm's record after its cart slots, in file order.
auto farmFields(building_grain_farm& f)
{
    // One list of references serves both save() and load(), so their order cannot drift apart.
    // Adding, removing or moving a member here changes the saved record.
    return std::tie(f.m_bPrioritizeGathering, f.m_bSupplyForOxen, f.m_flShortageDeadline, f.m_aIncomingAnimals);
}

} // namespace

void building_grain_farm::save(archive& ar)
{
    building::save(ar);
    recordFields::save(ar, std::tie(m_aFields, m_aHarvestStacks));
    slots().save(ar);
    recordFields::save(ar, farmFields(*this));
}

void building_grain_farm::load(archive& ar)
{
    building::load(ar);
    // Reads in the order save() writes: base, fields and stacks, slots, then farmFields().
    recordFields::load(ar, std::tie(m_aFields, m_aHarvestStacks));
    slots().load(ar);
    recordFields::load(ar, farmFields(*this));
}

void building_grain_farm::postLoad()
{
    building::postLoad();
    slots().checkLoaded(*this);
    // References that came back as none, or as another kind, leave the lists.
    m_aFields.removeAll(nullptr);
    m_aHarvestStacks.removeAll(nullptr);
    m_aIncomingAnimals.removeAll(nullptr);
    // A vehicle that is no plough only loses its place; it is not trashed. The relocating mark
    // goes with it, so the emptied place does not look busy.
    for (int i = 0; i < PLOUGH_PLACES; ++i) {
        vehicleSlot& s = m_aVehicleSlots[i];
        if (!s.m_pVehicle || s.m_pVehicle->isPloughWagon()) continue;
        logLine("WARNING: %s: plough place %d holds a %s; the place is emptied", className(), i,
                s.m_pVehicle->className());
        s.m_pVehicle = nullptr;
        s.m_bRelocating = false;
    }
    // Comes last, because dropping lost fields shifts the ones behind them.
    renumberFields();
}

// --- fields ---------------------------------------------------------------

void building_grain_farm::renumberFields()
{
    // Numbers are list positions counted from 1: when the second of three fields goes, the third
    // becomes number 2.
    for (int i = 0; i < m_aFields.size(); ++i)
        if (m_aFields[i]) m_aFields[i]->m_iFieldNumber = i + 1;
}

void building_grain_farm::addField(building_grain_field* field)
{
    if (!field) return;
    m_aFields.push(field);
    renumberFields();
}

void building_grain_farm::removeField(building_grain_field* field)
{
    m_aFields.removeAll(field);
    renumberFields();
}

void building_grain_farm::moveField(int from, int to)
{
    if (from < 0 || from >= m_aFields.size()) return;
    building_grain_field* field = m_aFields[from];
    m_aFields.erase(from);
    // `to` is a position in the list after the field was taken out, and its size then means the
    // end. Moving A in [A, B, C] to 2 leaves [B, C], then gives [B, C, A]; a `to` of 9 is brought
    // down to 2 as well.
    to = std::clamp(to, 0, m_aFields.size());
    m_aFields.insert(to, field);
    renumberFields();
}

// --- oxen -----------------------------------------------------------------

void building_grain_farm::addOx(agent* ox)
{
    // Done before any return, so the animal stops counting as on its way even if no plough has
    // room.
    m_aIncomingAnimals.removeAll(ox);
    if (!ox) return;
    plough_wagon* target = nullptr;
    int placeIndex = 0;
    // A plough with one ox is completed first, because hasActiveWork() counts a plough as able to
    // work only with two. The new ox takes the free side: ages {3, -1} give index 1.
    for (int i = 0; i < PLOUGH_PLACES && !target; ++i)
        if (plough_wagon* p = ploughAt(i); p && oxenOf(*p) == 1) {
            target = p;
            placeIndex = p->m_aflHarnessedAge[0] >= 0.0f ? 1 : 0;
        }
    for (int i = 0; i < PLOUGH_PLACES && !target; ++i)
        if (plough_wagon* p = ploughAt(i); p && oxenOf(*p) == 0) target = p;
    // With every plough full the animal stays an entity and is not trashed.
    if (!target) return;
    // From here on the ox lives only as this age, so its entity can go.
    target->m_aflHarnessedAge[placeIndex] = ox->m_flAge;
    ox->m_bTrash = true;
}

bool building_grain_farm::needsOxen() const
{
    int empty = 0;
    for (int i = 0; i < PLOUGH_PLACES; ++i)
        if (const plough_wagon* p = ploughAt(i)) empty += 2 - oxenOf(*p);
    // Animals on their way already have a place set against them: one plough with one ox and one
    // with none leave 3 places, and 3 incoming animals mean no more are needed.
    return empty - m_aIncomingAnimals.size() > 0;
}

bool building_grain_farm::hasActiveWork(bool anyFlag) const
{
    for (int i = 0; i < PLOUGH_PLACES; ++i) {
        const vehicleSlot& s = m_aVehicleSlots[i];
        // With `anyFlag` a place counts as soon as a vehicle, an order or an awaited arrival is
        // there; without it only an unbroken plough with two oxen does.
        if (anyFlag && (s.m_pVehicle || s.m_pOrder || s.m_bAwaitingRelocation || s.m_bAwaitingVehicle)) return true;
        if (const plough_wagon* p = ploughAt(i); p && oxenOf(*p) == 2 && p->m_eMode != transport::MODE_BROKEN)
            return true;
    }
    return false;
}

int building_grain_farm::harnessedOxen() const
{
    int n = 0;
    for (int i = 0; i < PLOUGH_PLACES; ++i)
        if (const plough_wagon* p = ploughAt(i)) n += oxenOf(*p);
    return n;
}

float building_grain_farm::freeStock(int type) const
{
    float sum = 0.0f;
    for (const resource& r : m_aResources) {
        // Reserved goods and goods still on their way cannot be used now, so they are left out.
        if (r.m_eType != type || r.m_bReserved || r.m_bIncoming) continue;
        if (r.m_flAmount >= kUnlimited) return kUnlimited;
        sum += r.m_flAmount;
    }
    return sum;
}

void building_grain_farm::oldAgeDeaths()
{
    for (int i = 0; i < PLOUGH_PLACES; ++i) {
        plough_wagon* p = ploughAt(i);
        // Oxen at work or being relocated are spared until their plough stands idle at its place.
        if (!p || p->m_eMode != agent::MODE_IDLE || m_aVehicleSlots[i].m_bRelocating) continue;
        for (float& age : p->m_aflHarnessedAge) {
            if (age <= OX_OLD_AGE) continue;
            age = -1.0f;
            postFarmMessage(*this, "An ox died of old age");
            // At most one ox per plough dies in a call; a second old one goes in a later call.
            break;
        }
    }
}

void building_grain_farm::feedOxen(float dt, bool winter)
{
    // 0.0006 is one part in about 1667, the length of a month in game time of which kShortageGrace
    // is a tenth. It turns the monthly need into the need for `dt`.
    const float w = static_cast<float>(harnessedOxen()) * OX_MONTHLY_NEED * 0.0006f * dt;
    // Hay is eaten in winter only, water is drunk all year. Stock is taken out as a negative
    // amount, while the world's tally of spent goods gets it as a positive one.
    if (winter) {
        addResource(resource::HAY, -w);
        gpWorld->addResourceSpent(resource::HAY, w);
    }
    addResource(resource::WATER, -w);
    gpWorld->addResourceSpent(resource::WATER, w);
}

// When the deadline comes the shortage is looked at again: an ox dies only
// of a lack that still lasts.
void building_grain_farm::checkShortage(bool winter)
{
    // Missing hay is no shortage outside winter.
    const bool noHay = winter && freeStock(resource::HAY) <= 0.0f;
    const bool noWater = freeStock(resource::WATER) <= 0.0f;
    const double now = gpWorld->getGameTime();
    // -1 means no deadline is running. A running one is not moved: with game time 1000 and a
    // random 0.5 it is set to 1000 + 0.75 * 166.7 = 1125.
    if ((noHay || noWater) && m_flShortageDeadline == -1.0f)
        m_flShortageDeadline = static_cast<float>(now + (0.5 + 0.5 * randomFloat(0.0f, 1.0f)) * kShortageGrace);
    if (m_flShortageDeadline == -1.0f || now < m_flShortageDeadline) return;
    // Cleared before the second look, so a lasting shortage starts a new deadline in the next call
    // and takes one ox per deadline, not one per frame.
    m_flShortageDeadline = -1.0f;
    if (!noHay && !noWater) return;
    for (int i = 0; i < PLOUGH_PLACES; ++i) {
        plough_wagon* p = ploughAt(i);
        // The first idle plough that still has an ox pays; if there is none, no ox dies this time.
        if (!p || p->m_eMode != agent::MODE_IDLE || m_aVehicleSlots[i].m_bRelocating || oxenOf(*p) == 0) continue;
        float& age = p->m_aflHarnessedAge[0] >= 0.0f ? p->m_aflHarnessedAge[0] : p->m_aflHarnessedAge[1];
        age = -1.0f;
        // When both hay and water are missing, starvation is reported.
        postFarmMessage(*this, noHay ? "An ox died of starvation" : "An ox died of thirst");
        return;
    }
}

void building_grain_farm::update()
{
    if (m_eState == ACTIVE && gpWorld) {
        // Runs backwards, since erasing shifts the entries behind.
        for (int i = m_aIncomingAnimals.size() - 1; i >= 0; --i) {
            base* a = m_aIncomingAnimals[i];
            if (!a || a->m_bTrash || !a->isType("cow")) m_aIncomingAnimals.erase(i);
        }
        // Work units not yet started on active, cropped fields that are being sown or harvested.
        int openUnits = 0;
        for (const building_grain_field* f : m_aFields)
            if (f && f->m_bActive && f->m_iCrop != fieldCrops::FALLOW &&
                (f->m_ePhase == PHASE_SOWING || f->m_ePhase == PHASE_HARVESTING))
                openUnits += f->workUnitCount() - f->m_iWorkUnitsStarted;
        // Each stack, each laborer already here and each open unit asks for one laborer, up to the
        // maximum: 2 stacks, 1 laborer and 3 open units want 6.
        m_iWantedLaborers = std::min(m_iMaxLaborers, m_aHarvestStacks.size() + m_aLaborers.size() + openUnits);
        if (harnessedOxen() > 0) {
            const bool winter = isWinterTime(gpWorld->m_dYearTime);
            // Deaths come before feeding, so a dead ox eats nothing, and feeding before the
            // shortage check, so the check sees the stock as it is after this frame's meal.
            oldAgeDeaths();
            feedOxen(static_cast<float>(gpWorld->getFrameTime()), winter);
            checkShortage(winter);
        }
    }
    building::update();
}

bool building_grain_farm::isSourceOf(const resource::type& type)
{
    // Unthreshed harvest, water and hay are kept for the farm's own use, however much is in stock.
    if (gaCropHarvests.contains(type) || type == resource::WATER || type == resource::HAY) return false;
    return freeStock(type) > 0.0f;
}

resource building_grain_farm::chooseResourceToFetch()
{
    // Switching the ox supply off stops the farm's fetching altogether, not just that of hay and
    // water.
    return m_bSupplyForOxen ? building::chooseResourceToFetch() : resource{};
}

void building_grain_farm::setManager(citizen* manager)
{
    building::setManager(manager);
    const placementState* p = worldPlacement();
    // The shown panel depends on the manager, so it is refreshed if this farm is the selected
    // building.
    if (p && p->m_pSelected == this) gpWorld->m_seams.frontEnd().refreshSelection();
}

// --- nodes and yard ---------------------------------------------------------

void building_grain_farm::createNodes()
{
    // Nodes that already exist are kept; the list of plough nodes tells whether they were placed.
    if (m_aVehicleNodes.isEmpty() && gpWorld) {
        const mat4& part = firstPartFrame(*this);
        if (!m_pEntrance) m_pEntrance = placeNode(part.transformPoint(kEntrance), true, false, nullptr);
        if (!m_pCartNode) m_pCartNode = placeNode(m_matWorld.transformPoint(kCartNode), true, false, nullptr);
        if (!m_pYardNode) m_pYardNode = placeNode(m_matWorld.transformPoint(kYardNode), true, false, nullptr);
        // The order of these nodes is the order of the plough places.
        for (const vec3& at : kPloughPlaces)
            m_aVehicleNodes.push(placeNode(m_matWorld.transformPoint(at), true, false, nullptr));
    }
    building::createNodes();
}

chunk_array<chunk_array<vec3>> building_grain_farm::getYardPolygons()
{
    return yardFromCorners(*this, {vec3(-170.0f, 0.0f, -60.0f), vec3(30.0f, 0.0f, -60.0f), vec3(30.0f, 0.0f, 80.0f),
                                   vec3(-170.0f, 0.0f, 80.0f)});
}

// --- plough places --------------------------------------------------------

bool building_grain_farm::hasFreeVehicleSlot(const int&) { return slots().hasFree(); }

NavNode* building_grain_farm::reserveVehicleSlotFor(order* o) { return slots().reserve(o); }

void building_grain_farm::arriveEnt(base* vehicle, NavNode* node)
{
    // Arrivals at a node that is no plough place are ignored.
    if (slots().slotAt(node) < 0 || !vehicle) return;
    slots().arrive(vehicle, node, false);
    if (plough_wagon* p = asPlough(vehicle)) {
        // The plough's home becomes the place it has just reached.
        p->m_pHomeNode = node;
        p->m_bHomeFlag = false;
    }
}

void building_grain_farm::removeEnt(base*, NavNode* node) { slots().remove(node); }

void building_grain_farm::relocateVehicle(vehicleSlot* slot, building* target) { slots().relocateOwn(slot, target); }

void building_grain_farm::forgetFreed(base* freed)
{
    // The freed entity is only compared by address, never read, since it may be half gone.
    slots().forget(freed);
    // Addresses are compared as entities: the freed one may be no building.
    for (int i = m_aHarvestStacks.size() - 1; i >= 0; --i)
        if (static_cast<base*>(m_aHarvestStacks[i]) == freed) m_aHarvestStacks.erase(i);
    m_aIncomingAnimals.removeAll(freed);
    for (int i = m_aFields.size() - 1; i >= 0; --i)
        if (static_cast<base*>(m_aFields[i]) == freed) m_aFields.erase(i);
    // A field may have been among the erased entries, so the numbers are made continuous again.
    renumberFields();
}

// --- demolition -----------------------------------------------------------

// A plough with no ox may go with the farm; one with an ox, one on its way
// or a taken order holds it back.
bool building_grain_farm::canDemolish(wstr& reason)
{
    bool openOrder = false;
    for (int i = 0; i < PLOUGH_PLACES; ++i) {
        const vehicleSlot& s = m_aVehicleSlots[i];
        const plough_wagon* p = ploughAt(i);
        // An order not yet taken does not count here; it can still be cancelled, which is the next
        // reason.
        if ((p && oxenOf(*p) > 0) || s.m_bAwaitingVehicle || s.m_bRelocating || (s.m_pOrder && s.m_pOrder->m_bTaken)) {
            reason = translated("Need to relocate ploughs first");
            return false;
        }
        openOrder = openOrder || s.m_pOrder;
    }
    // Reported only after all places were looked at, so a plough in a later place takes precedence
    // over an order in an earlier one.
    if (openOrder) {
        reason = translated("Need to cancel orders first");
        return false;
    }
    if (!m_aFields.isEmpty()) {
        reason = translated("Need to unassign all fields first");
        return false;
    }
    if (!m_aHarvestStacks.isEmpty()) {
        reason = translated("Need to finish gathering harvest first");
        return false;
    }
    return building::canDemolish(reason);
}

void building_grain_farm::startDemolish()
{
    wstr reason;
    // When demolition is refused the ploughs and their places stay as they are, and the base takes
    // the call.
    if (!canDemolish(reason)) {
        building::startDemolish();
        return;
    }
    for (vehicleSlot& s : m_aVehicleSlots) {
        // canDemolish() has ruled out oxen, awaited vehicles and orders by now, so what is trashed
        // is an idle plough without oxen, and resetting the slot loses nothing else.
        if (s.m_pVehicle) s.m_pVehicle->m_bTrash = true;
        s = vehicleSlot();
    }
    building::startDemolish();
}

// --- alerts ---------------------------------------------------------------

bool building_grain_farm::lacksRotationManager() const
{
    if (m_pManager) return false;
    // One active field with more than one entry in its rotation is enough; a single entry leaves
    // nothing to rotate.
    for (const building_grain_field* f : m_aFields)
        if (f && f->m_bActive && f->m_aRotation.size() > 1) return true;
    return false;
}

// Holds only while the farm has no workers at all; one worker is enough to end it.
bool building_grain_farm::hasHarvestToThresh() const { return m_aWorkers.isEmpty() && chooseHarvestToThresh() != 0; }

// An ordered or awaited plough counts too, so this can hold before any ox has arrived.
bool building_grain_farm::isOxSupplyOff() const { return hasActiveWork(true) && !m_bSupplyForOxen; }

} // namespace ent
