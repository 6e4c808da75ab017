/*
 * Keeps a player-edited list of resources with target amounts and plans the transport that fills
 * them. The list lives in m_aTargets: addTarget appends rows, heldTargets pairs them with the
 * stock held for the target_store base, and save and load carry them with the pooling flag. A
 * worker's next task is a transport if one can be planned, and otherwise whatever the building
 * base gives. The pooling flag decides which suppliers the search may use.
 */
#include "buildings/logistics/building_warehouse.h"
#include "buildings/building_geometry.h"

#include <cmath>
#include <limits>

#include "buildings/town/building_granary.h"
#include "buildings/town/town_kit.h"
#include "buildings/town/town_parts.h"
#include "core/archive.h"
#include "core/log.h"
#include "core/tables.h"
#include "world/searches.h"
#include "world/town.h"
#include "world/world_state.h"

namespace ent {

building_warehouse::building_warehouse() : target_store(10000.0f, 3, 290.0f) {}

void building_warehouse::init()
{
    building::init();
    // Parts are added only to an empty list, so a building that already has them does not get a
    // second set.
    if (m_aParts.isEmpty()) {
        addTownPart(*this, "building_warehouse.tst", "building_warehouse.build");
        townKit::addBarrel(*this, vec3(12.0f, 9.6f, 29.0f));
    }
    keepWorkPlaces();
    m_iVacancySex = 2;
}

void building_warehouse::save(archive& ar)
{
    building::save(ar);
    saveRows(ar, m_aTargets);
    ar.writeBool(m_bTakeFromOtherWarehouses);
}

void building_warehouse::load(archive& ar)
{
    building::load(ar);
    // Reads must follow the order of save: base data, target rows, then the flag. Changing one
    // side alone shifts all that is read after it.
    loadRows(ar, m_aTargets, std::numeric_limits<int32_t>::max(), "negative warehouse target count");
    for (warehouseTarget& row : m_aTargets) {
        // A NaN, infinite or negative target becomes 0, but the row stays listed, so the player
        // still sees the resource and can enter a new amount.
        if (std::isfinite(row.m_flTarget) && row.m_flTarget >= 0.0f) continue;
        logLine("WARNING: %s: target of resource %d read as 0", className(), row.m_iResource);
        row.m_flTarget = 0.0f;
    }
    ar.readBool(m_bTakeFromOtherWarehouses);
}

chunk_array<storeTarget> building_warehouse::heldTargets() const
{
    return storeTargets(m_aTargets, [this](int32_t type) { return heldStock(type); });
}

void building_warehouse::createNodes()
{
    m_pEntrance = addNode(m_matWorld.transformPoint(vec3(-35.0f, 0.0f, 0.0f)), true, false, false, true);
    m_pCartNode = addNode(m_matWorld.transformPoint(vec3(-20.0f, 0.0f, 0.0f)), true, false, false, true);
    // At x 60 this lies ten units beyond the yard's edge at x 50, while the entrance and cart
    // nodes lie inside the yard.
    m_pWagonNode = addNode(m_matWorld.transformPoint(vec3(60.0f, 0.0f, 0.0f)), true, false, false, true);
    building::createNodes();
}

chunk_array<chunk_array<vec3>> building_warehouse::getYardPolygons()
{
    return yardFromCorners(*this, {vec3(-70.0f, 0.0f, -40.0f), vec3(50.0f, 0.0f, -40.0f), vec3(50.0f, 0.0f, 40.0f),
                                   vec3(-70.0f, 0.0f, 40.0f)});
}

int building_warehouse::supplySearch() const
{
    return m_bTakeFromOtherWarehouses ? SUPPLY_NO_POOLING_WAREHOUSES : SUPPLY_NO_WAREHOUSES;
}

std::shared_ptr<ai::task> building_warehouse::getNextTask(citizen* c)
{
    if (m_eState != ACTIVE) return building::getNextTask(c);
    if (std::shared_ptr<ai::task> plan = createTransportTask(c, nullptr, nullptr)) return plan;
    return building::getNextTask(c);
}

chunk_array<resource::type> building_warehouse::targetChoices(bool bOnlyAvailable) const
{
    chunk_array<resource::type> offered;
    if (!gpWorld) return offered;
    for (const resourceTotal& total : gpWorld->m_aResourceTotals) {
        const auto type = static_cast<resource::type>(total.m_iResource);
        if (bOnlyAvailable && total.m_flTotal == 0.0f) continue;
        if (!gaTradeableResources.contains(total.m_iResource)) continue;
        // Salt counts as food but may still be stored here, so it has to be let through by name.
        if (resource::isFood(type) && type != resource::SALT) continue;
        bool listed = false;
        for (const warehouseTarget& row : m_aTargets) listed = listed || row.m_iResource == total.m_iResource;
        if (!listed && !offered.contains(type)) offered.push(type);
    }
    return offered;
}

void building_warehouse::addTarget(resource::type type)
{
    // A full list or an invalid type is ignored silently. Duplicates are not checked here:
    // targetChoices leaves listed types out, so other callers must do the same. A new row starts
    // at 0.
    if (m_aTargets.size() >= MAX_TARGETS || !resource::isValidType(type)) return;
    m_aTargets.push(warehouseTarget{type, 0.0f});
}

} // namespace ent
