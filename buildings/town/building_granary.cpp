/*
 * Keeps a list of goods at their targets, buys from households and hands goods on to shops nearby.
 * A worker's next task is tried in a fixed order: restocking when a row has run low, then
 * supplying a stall, then whatever the base class offers. The target list is the shared state: it
 * steers household buying, restocking and the targets reported to the base store. Trade with
 * households needs an active granary with workers that is not being emptied.
 */
#include "buildings/town/building_granary.h"
#include "buildings/building_geometry.h"

#include <cmath>

#include "buildings/town/building_shop.h"
#include "buildings/town/town_kit.h"
#include "buildings/town/town_parts.h"
#include "core/archive.h"
#include "core/random.h"
#include "ent/building_part.h"
#include "ent/nav_node.h"
#include "world/searches.h"
#include "world/world_state.h"

namespace ent {

building_granary::building_granary() : target_store(20000.0f, 1, 362.0f) {}

void building_granary::init()
{
    building::init();
    // Parts are added only when there are none, so a repeated init does not double the model or
    // its barrels.
    if (m_aParts.isEmpty()) {
        addTownPart(*this, "building_granary.tst", "building_granary.build");
        for (const vec3& at :
             {vec3(26.0f, 9.6f, randomFloat(-55.0f, -30.0f)), vec3(17.0f, 9.6f, 51.0f), vec3(19.0f, 9.6f, 43.0f)}) {
            buildingPart* barrel = townKit::addBarrel(*this, at);
            barrel->m_flShade = 0.5f;
            barrel->m_flLodDistance = 1500.0f;
        }
    }
    keepWorkPlaces();
}

void building_granary::save(archive& ar)
{
    // The load method reads these fields in the same order; a missing node is written as -1.
    building::save(ar);
    ar.writeInt(m_pReservedNode ? static_cast<int32_t>(m_pReservedNode->iSaveIndex) : int32_t(-1));
    saveRows(ar, m_aTargets);
    ar.writeBool(m_bTakeFromOtherGranaries);
}

void building_granary::load(archive& ar)
{
    building::load(ar);
    ar.readNodeRef(&m_pReservedNode);
    loadRows(ar, m_aTargets, MAX_TARGETS, "granary list longer than its panel");
    ar.readBool(m_bTakeFromOtherGranaries);
}

chunk_array<storeTarget> building_granary::heldTargets() const
{
    return storeTargets(m_aTargets, [this](int32_t type) { return heldStock(type); });
}

bool building_granary::tradesWithHouseholds() const
{
    return m_eState == ACTIVE && !m_bEmptying && !m_aWorkers.isEmpty();
}

bool building_granary::buysResource(const resource::type& type)
{
    if (isStorageFull() || !tradesWithHouseholds()) return false;
    for (const granaryTarget& row : m_aTargets)
        if (row.m_iResource == type && row.m_bBuy && row.m_flTarget - heldStock(type) > 0.0f) return true;
    return false;
}

float building_granary::getBuyAmount(const resource::type& type)
{
    if (!tradesWithHouseholds()) return 0.0f;
    for (const granaryTarget& row : m_aTargets) {
        // With a target of 300 and 120 held, 180 is bought; a row at or over its target is passed
        // over.
        const float missing = row.m_flTarget - heldStock(type);
        if (row.m_iResource == type && row.m_bBuy && missing > 0.0f) return missing;
    }
    return 0.0f;
}

void building_granary::createNodes()
{
    m_pEntrance = addNode(m_matWorld.transformPoint(vec3(-20.0f, 0.0f, 0.0f)), true, false, true, true);
    m_pWagonNode = addNode(m_matWorld.transformPoint(vec3(70.0f, 0.0f, 0.0f)), true, false, true, true);
    building::createNodes();
}

chunk_array<chunk_array<vec3>> building_granary::getYardPolygons()
{
    return yardFromCorners(*this, {vec3(-60.0f, 0.0f, -95.0f), vec3(40.0f, 0.0f, -95.0f), vec3(40.0f, 0.0f, 85.0f),
                                   vec3(-60.0f, 0.0f, 85.0f)});
}

int building_granary::supplySearch() const
{
    return m_bTakeFromOtherGranaries ? SUPPLY_NO_POOLING_GRANARIES : SUPPLY_NO_GRANARIES;
}

std::shared_ptr<ai::task> building_granary::getNextTask(citizen* c)
{
    if (m_eState != ACTIVE) return building::getNextTask(c);
    bool restock = false;
    // One low row is enough. A target of 400 triggers at under 100 held; a target of 0 with
    // nothing held does not.
    for (const granaryTarget& row : m_aTargets)
        restock = restock || row.m_flTarget * RESTOCK_SHARE > heldStock(row.m_iResource);
    if (restock)
        if (std::shared_ptr<ai::task> plan = createTransportTask(c, nullptr, nullptr)) return plan;
    if (std::shared_ptr<ai::task> plan = stockStalls(c)) return plan;
    return building::getNextTask(c);
}

// Picks from active, staffed shops within reach and returns the first task one of them can make
// for goods this granary supplies; null when there is none.
std::shared_ptr<ai::task> building_granary::stockStalls(citizen* c)
{
    chunk_array<building_shop*> stalls;
    for (base* e : gpWorld->m_aBuildings) {
        if (!e->isShop()) continue;
        auto* stall = static_cast<building_shop*>(e);
        if (stall->m_eState != ACTIVE || stall->m_aWorkers.isEmpty()) continue;
        const float dx = stall->m_vPos.x - m_vPos.x;
        const float dz = stall->m_vPos.z - m_vPos.z;
        if (std::sqrt(dx * dx + dz * dz) > STALL_REACH) continue;
        // A stall 600 away in a straight line but 850 by road is left out.
        if (gpWorld->getPathDistance(stall->getEntranceNode(), getEntranceNode(), false) >= STALL_REACH) continue;
        stalls.push(stall);
    }
    // The shuffle keeps the stalls that come first in the building list from being served first
    // every time.
    for (int32_t n = stalls.size(); n > 1; --n) std::swap(stalls[n - 1], stalls[gameRandom() % n]);
    for (building_shop* stall : stalls)
        for (const resource& wanted : stall->getWantedGoods()) {
            if (!isSourceOf(wanted.m_eType)) continue;
            if (std::shared_ptr<ai::task> plan = stall->createTransportTask(c, this, &wanted)) return plan;
        }
    return nullptr;
}

void building_granary::copySettingsFrom(building* other)
{
    if (!other || !other->isGranary()) return;
    // Replaces the whole list; the setting for taking from other granaries stays as it was.
    m_aTargets = static_cast<building_granary*>(other)->m_aTargets;
}

} // namespace ent
