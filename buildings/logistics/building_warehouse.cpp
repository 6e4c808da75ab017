#include "buildings/logistics/building_warehouse.h"
#include "buildings/building_geometry.h"

#include <cmath>

#include "buildings/town/building_granary.h"
#include "buildings/town/town_parts.h"
#include "core/archive.h"
#include "core/log.h"
#include "core/random.h"
#include "core/tables.h"
#include "world/searches.h"
#include "world/town.h"
#include "world/world_state.h"

namespace ent {

building_warehouse::building_warehouse()
{
    m_flStorageCapacity = 10000.0f;
    m_iMaxWorkers = 4;
    m_bWorkerByHands = true;
    m_bWorkerByCart = true;
    m_bHasTransportOptions = true;
    m_bStraightCartWalk = true;
    m_bStraightCarryWalk = true;
    m_iDoorKind = 3;
    m_aflPanelLayout[2] = 290.0f;
}

void building_warehouse::init()
{
    building::init();
    if (m_aParts.isEmpty()) {
        addTownPart(*this, "building_warehouse.tst", "building_warehouse.build");
        addTownPart(*this, "prop_barrel.tst", nullptr, vec3(12.0f, 9.6f, 29.0f),
                    static_cast<float>(gameRandom() % 1000) / 1000.0f * 350.0f);
    }
    m_iMaxWorkers = 4;
    m_iVacancySex = 2;
    m_bHasTransportOptions = true;
}

void building_warehouse::save(archive& ar)
{
    building::save(ar);
    ar.writeInt(m_aTargets.size());
    // Field by field: flags and spare bytes are always zero in the file.
    for (const warehouseTarget& row : m_aTargets) {
        ar.writeInt(row.m_iResource);
        ar.writeInt(row.m_flTarget);
        const uint8_t tail[4] = {0, 0, 0, 0};
        ar.writeBytes(tail, 4);
    }
    ar.writeBool(m_bTakeFromOtherWarehouses);
}

void building_warehouse::load(archive& ar)
{
    building::load(ar);
    int32_t count = 0;
    ar.readInt(count);
    if (count < 0) failLoad("negative warehouse target count", count);
    ar.checkCount(count, 12);
    m_aTargets.resize(count);
    for (warehouseTarget& row : m_aTargets) {
        row = warehouseTarget{};
        row.m_iResource = readResourceType(ar);
        ar.readInt(row.m_flTarget);
        if (!std::isfinite(row.m_flTarget) || row.m_flTarget < 0.0f) {
            logLine("WARNING: %s: target of resource %d read as 0", className(), row.m_iResource);
            row.m_flTarget = 0.0f;
        }
        uint8_t tail[4] = {0, 0, 0, 0};
        ar.readBytes(tail, 4);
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
        if (resource::isFood(type) && type != resource::SALT) continue;
        bool listed = false;
        for (const warehouseTarget& row : m_aTargets) listed = listed || row.m_iResource == total.m_iResource;
        if (!listed && !offered.contains(type)) offered.push(type);
    }
    return offered;
}

void building_warehouse::addTarget(resource::type type)
{
    if (m_aTargets.size() >= MAX_TARGETS || !resource::isValidType(type)) return;
    m_aTargets.push(warehouseTarget{type, 0.0f});
}

} // namespace ent
