/*
 * Holds the state world entities share: placement, owned parts, one list of stock records and a
 * queue of work plans. Position and angle are kept as plain values and again in the world matrix,
 * and the setters write both. Stock calls pass the one list to the stock functions, while saving
 * and loading walk the same fields in the same order. The weekly clock reads game time from the
 * world, so updating needs a world to exist.
 */
#include "ent/base.h"

#include "core/archive.h"
#include "core/log.h"

#include "ent/building_part.h"
#include "ent/stock.h"
#include "ent/task.h"
#include "world/world_state.h"

namespace ent {

base::base() = default;

// The entity owns its parts, so a part must not sit in two entities' lists.
base::~base()
{
    for (buildingPart* part : m_aParts) delete part;
}

// A virtual call made during construction would still reach the base version, so this has to run
// once the object is complete.
void base::setTypeName() { m_sTypeName = className(); }

// The first call only records the time; from then on a weekly update comes
// once more than a week has passed and receives the whole gap.
void base::update()
{
    m_bFirstUpdate = false;
    const float now = static_cast<float>(gpWorld->getGameTime());
    const float elapsed = now - m_flLastWeeklyTick;
    // Exactly -1 means the clock has not started, which is also how an entity stays after loading
    // a save older than VERSION_WEEKLY_TICK.
    if (m_flLastWeeklyTick == -1.0f) {
        m_flLastWeeklyTick = now;
        return;
    }
    if (static_cast<double>(elapsed) > WEEK) {
        updateWeekly(elapsed);
        // The clock restarts from now, not from the missed due time: with a last tick at 1000 and
        // now at 1400, the update receives 400 and the next comes after about 1788.9. A gap of
        // several weeks gives one call.
        m_flLastWeeklyTick = now;
    }
}

void base::setRotation(const float& angle)
{
    m_flAngle = angle;
    m_matWorld.setRotation(0.0f, angle, 0.0f);
    // The mirror is applied again on each rotation, so a changed flag shows in the matrix only
    // after the next call.
    if (m_bMirrored) {
        mat4 flip;
        flip[10] = -1.0f;
        m_matWorld = m_matWorld * flip;
    }
}

// Stock records are saved as type, reserved, incoming, amount: 10 bytes.
constexpr int kSavedStockBytes = 10;
// A queued work plan takes at least its count fields.
constexpr int kSavedTaskMinBytes = 4;

void base::save(archive& ar)
{
    ar.writeVec3(m_vPos);
    ar.writeInt(m_flAngle);
    ar.writeInt(m_flFadeEndTime);
    ar.writeInt(m_flFade);
    if (ar.m_iVersion >= VERSION_WEEKLY_TICK) ar.writeInt(m_flLastWeeklyTick);
    ar.writeInt(m_aResources.size());
    for (const resource& r : m_aResources) {
        ar.writeInt(static_cast<int32_t>(r.m_eType));
        ar.writeBool(r.m_bReserved);
        ar.writeBool(r.m_bIncoming);
        ar.writeInt(r.m_flAmount);
    }
    ar.writeInt(m_aTaskQueue.size());
    for (const auto& task : m_aTaskQueue) task->save(ar);
}

void base::load(archive& ar)
{
    m_bRestored = true;
    vec3 pos;
    ar.readVec3(pos);
    setPosition(pos);
    float angle;
    ar.readInt(angle);
    // The call is virtual, so a derived class's own rotation handling runs during loading too.
    setRotation(angle);
    ar.readInt(m_flFadeEndTime);
    ar.readInt(m_flFade);
    if (ar.m_iVersion >= VERSION_WEEKLY_TICK) ar.readInt(m_flLastWeeklyTick);

    int32_t count;
    ar.readInt(count);
    // The count is checked before it sizes the array: 100 records need at least 1000 bytes.
    ar.checkCount(count, kSavedStockBytes);
    chunk_array<resource> records;
    records.resize(count);
    for (resource& r : records) {
        int32_t type;
        ar.readInt(type);
        // The raw number is tested before the cast, so no unknown type enters the stock list.
        if (!resource::isValidType(type)) {
            logLine("ERROR: stock record of unknown resource %d", type);
            throw 0;
        }
        r.m_eType = static_cast<resource::type>(type);
        ar.readBool(r.m_bReserved);
        ar.readBool(r.m_bIncoming);
        ar.readInt(r.m_flAmount);
    }
    // Records are gathered aside first, so a throw above leaves the previous stock list untouched.
    m_aResources = records;

    ar.readInt(count);
    ar.checkCount(count, kSavedTaskMinBytes);
    m_aTaskQueue.clear();
    for (int32_t i = 0; i < count; ++i) m_aTaskQueue.push(ai::task::load(ar));
}

bool base::isType(const str& name) const { return m_sTypeName == name; }

// Writing m_vPos directly would leave the matrix at the old place.
void base::setPosition(const vec3& pos)
{
    m_vPos = pos;
    m_matWorld.setTranslation(pos);
}

bool base::hasQueuedTaskFor(const base* ent) const
{
    for (const auto& task : m_aTaskQueue) {
        if (task && task->usesEnt(ent)) return true;
    }
    return false;
}

bool base::hasQueuedTaskAtNode(const NavNode* node) const
{
    for (const auto& task : m_aTaskQueue) {
        if (task && task->usesNode(node)) return true;
    }
    return false;
}

void base::cancelQueuedTasks()
{
    // Reservations are given back while the queue still holds the plans; emptying it first could
    // destroy them with their reservations outstanding.
    for (const auto& task : m_aTaskQueue)
        if (task) task->releaseReservations();
    // clear() would keep the plans alive in their slots, and with them the
    // node counts their steps hold.
    m_aTaskQueue.resize(0);
}

bool base::hasQueuedTaskOfType(int type) const
{
    for (const auto& task : m_aTaskQueue) {
        if (task && static_cast<int>(task->m_iType) == type) return true;
    }
    return false;
}

void base::reserveResource(const resource::type& type, const float& amount)
{
    stock::reserve(m_aResources, type, amount);
}

void base::reserveIncoming(const resource::type& type, const float& amount)
{
    stock::reserveIncoming(m_aResources, type, amount);
}

void base::clearResources(const bool& onlyFree) { stock::clear(m_aResources, onlyFree); }

void base::addResource(const resource::type& type, const float& amount) { stock::add(m_aResources, type, amount); }

float base::getResourceAmount(const resource::type& type, bool withReserved, bool withIncoming) const
{
    return stock::amountOf(m_aResources, type, withReserved, withIncoming);
}

float base::getTotalResourceAmount(bool withReserved, bool withIncoming, bool storageMeasure) const
{
    return stock::total(m_aResources, withReserved, withIncoming, storageMeasure);
}

float base::getFoodAmount(bool eggsAsHundredths) const { return stock::food(m_aResources, eggsAsHundredths); }

resource base::getFirstResource() const { return stock::first(m_aResources); }

chunk_array<resource> base::getResourceSummary(chunk_array<float>& reservedOut, chunk_array<float>& incomingOut) const
{
    return stock::summary(m_aResources, reservedOut, incomingOut);
}

bool base::hasIncomingReservation() const { return stock::hasIncoming(m_aResources); }

void base::cancelIncoming(const resource::type& type, const float& amount)
{
    stock::cancelIncoming(m_aResources, type, amount);
}

// The amount goes back through the entity's own addResource, so buildings
// keep their bookkeeping and a matching announced delivery is consumed too.
void base::cancelReservation(const resource::type& type, const float& amount)
{
    if (stock::removeReservation(m_aResources, type, amount)) addResource(type, amount);
}

// Records go straight into the target's list, bypassing its virtual addResource and any
// bookkeeping there.
void base::appendInventory(base* target) const { stock::appendTo(m_aResources, target->m_aResources); }

} // namespace ent
