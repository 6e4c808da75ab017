/*
 * Checks the vehicle orders and construction projects of a saved game before the simulation works
 * with them. restoreOrders drops records without a usable kind or client, repairs single bad
 * values in the others and adds the new orders to the world's list. restoreProjects filters its
 * list in place. The warnings name the position in the saved list, so an entry can be found again
 * in the save.
 */
#include "world/restored_lists.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "buildings/building.h"
#include "core/log.h"
#include "ent/agent.h"
#include "world/vehicle_orders.h"
#include "world/world_state.h"

namespace {

bool isServable(const savedOrder& s, int index)
{
    if (s.m_iKind < 0 || s.m_iKind >= VEHICLE_KINDS) {
        logLine("WARNING: saved vehicle order %d has the unknown kind %d; dropped", index, s.m_iKind);
        return false;
    }
    if (!s.m_pClient || !s.m_pClient->isBuilding()) {
        logLine("WARNING: saved vehicle order %d has no building that ordered it; dropped", index);
        return false;
    }
    return true;
}

float checkedProgress(float progress, int index)
{
    // NaN and both infinities become 0, while finite values are clamped, so 1.5 gives 1. NaN is
    // unequal to everything, itself included, so the comparison below reports it too.
    const float checked = std::isfinite(progress) ? std::clamp(progress, 0.0f, 1.0f) : 0.0f;
    if (checked != progress)
        logLine("WARNING: saved vehicle order %d has the progress %g; %g taken", index, progress, checked);
    return checked;
}

int checkedAnimalsNeeded(int needed, int index)
{
    if (needed >= 0) return needed;
    logLine("WARNING: saved vehicle order %d needs %d animals; 0 taken", index, needed);
    return 0;
}

void copyAnimals(const chunk_array<ent::base*>& saved, chunk_array<ent::agent*>& animals, int index)
{
    // Null entries count as dropped as well, and one warning covers the whole order.
    int dropped = 0;
    for (ent::base* e : saved) {
        if (e && e->isAgent())
            animals.push(static_cast<ent::agent*>(e));
        else
            ++dropped;
    }
    if (dropped > 0)
        logLine("WARNING: saved vehicle order %d lists %d entries that are no animals; dropped", index, dropped);
}

} // namespace

chunk_array<order*> restoreOrders(worldState& world, const chunk_array<savedOrder>& saved)
{
    chunk_array<order*> bySavedIndex;
    for (int i = 0; i < saved.size(); ++i) {
        const savedOrder& s = saved[i];
        if (!isServable(s, i)) {
            // The null keeps the positions aligned: for good, bad, good the answer is order, null,
            // order, while the world gains two orders.
            bySavedIndex.push(nullptr);
            continue;
        }
        auto* o = new order;
        o->m_iKind = s.m_iKind;
        // isServable has already established that the client is a building, which this unchecked
        // cast relies on.
        o->m_pClient = static_cast<ent::building*>(s.m_pClient);
        o->m_bTaken = s.m_bTaken;
        o->m_flProgress = checkedProgress(s.m_flProgress, i);
        o->m_iAnimalsNeeded = checkedAnimalsNeeded(s.m_iAnimalsNeeded, i);
        copyAnimals(s.m_aAnimals, o->m_aAnimals, i);
        // The world's list and the answer point to the same object, so deleting it through one
        // leaves the other dangling.
        world.m_aOrders.push(o);
        bySavedIndex.push(o);
    }
    return bySavedIndex;
}

void restoreProjects(chunk_array<ent::base*>& projects)
{
    std::unordered_set<ent::base*> seen;
    int kept = 0;
    for (int i = 0; i < projects.size(); ++i) {
        ent::base* e = projects[i];
        if (!e || !e->isBuilding()) {
            logLine("WARNING: saved project %d is no building; dropped", i);
            continue;
        }
        if (!seen.insert(e).second) {
            logLine("WARNING: saved project %d lists a building a second time; dropped", i);
            continue;
        }
        // kept never runs ahead of i, so no unread entry is overwritten. From A, null, B, A the
        // list becomes A, B with kept at 2, and the erase takes off the last two places.
        projects[kept++] = e;
    }
    projects.erase(kept, projects.size() - kept);
}
