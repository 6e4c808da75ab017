/*
 * Lays hop plants over the yard's planting positions when the building is finished and keeps them
 * as 32-byte records for the saved game and the crop buffer. layPlants() and load() both end in
 * uploadPlants(), which takes the run that the drawing finds through m_iFirstPlantSlot.
 */
#include "buildings/farming/building_hopyard.h"

#include <cstring>

#include "buildings/town/town_parts.h"
#include "core/archive.h"
#include "core/log.h"
#include "core/random.h"
#include "world/field_instances.h"
#include "world/world_state.h"

namespace ent {

namespace {

float hopDraw() { return static_cast<float>(gameRandom() % 1000) / 1000.0f; }

} // namespace

const yardLayout building_hopyard::LAYOUT = {0.95f, 30.0f, 10.0f};

float& building_hopyard::growth()
{
    // Returned by reference, so that the debug overlay can change the very value drawHopPlants()
    // reads.
    static float size = 0.0f;
    return size;
}

void building_hopyard::init()
{
    if (m_aParts.isEmpty()) addTownPart(*this, "building_hopyard.tst", nullptr);
    building_fenced_yard::init();
}

void building_hopyard::onConstructionFinished()
{
    layPlants();
    building::onConstructionFinished();
}

void building_hopyard::layPlants()
{
    chunk_array<vec3> positions;
    layoutPositions(positions);
    for (const vec3& p : positions) {
        hopPlant plant;
        // Each plant shifts by up to 2 units along z and x: a draw of 0.75 gives +1. The ground
        // height is then read at the shifted point.
        const float z = p.z + 4.0f * hopDraw() - 2.0f;
        const float x = p.x + 4.0f * hopDraw() - 2.0f;
        plant.m_flAngle = 359.0f * hopDraw();
        plant.m_flScale = 0.9f + 0.1f * hopDraw();
        plant.m_vPos = vec3(x, gpWorld ? gpWorld->getTerrainHeight(vec3(x, 0.0f, z), true) : 0.0f, z);
        m_aPlants.push(plant);
        ++m_iPlantCount;
    }
    uploadPlants();
}

void building_hopyard::uploadPlants()
{
    // Reset first, so that leaving early on the next line keeps no stale slot.
    m_iFirstPlantSlot = -1;
    if (!gpWorld || m_aPlants.isEmpty()) return;
    chunk_array<fieldInstance> records;
    records.resize(m_aPlants.size());
    for (int i = 0; i < m_aPlants.size(); ++i)
        std::memcpy(static_cast<void*>(&records[i]), &m_aPlants[i], sizeof(hopPlant));
    // A full buffer refuses the run: the plants are then not drawn.
    m_iFirstPlantSlot = reserveFieldRun(*gpWorld, &records[0], records.size());
}

void building_hopyard::startDemolish()
{
    wstr reason;
    // The plants go only when demolition is allowed; a refused one must leave the yard as it was.
    if (canDemolish(reason)) m_aPlants.clear();
    building::startDemolish();
}

void building_hopyard::save(archive& ar)
{
    building::save(ar);
    saveCornerPoints(ar);
    ar.writeInt(m_aPlants.size());
    if (!m_aPlants.isEmpty()) ar.writeBytes(&m_aPlants[0], m_aPlants.size() * static_cast<int32_t>(sizeof(hopPlant)));
}

void building_hopyard::load(archive& ar)
{
    building::load(ar);
    checkLoadedCorners();
    loadCornerPoints(ar);
    m_iPlantCount = readCount(ar, sizeof(hopPlant));
    m_aPlants.resize(m_iPlantCount);
    if (m_iPlantCount > 0) ar.readBytes(&m_aPlants[0], m_iPlantCount * static_cast<int32_t>(sizeof(hopPlant)));
    // The slot is not saved, so loaded plants take a new run.
    uploadPlants();
}

} // namespace ent
