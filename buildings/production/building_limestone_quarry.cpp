/*
 * Runs an open pit that needs no construction or workers and starts with a full store. init gives
 * the building its part, its snow block and its stock; the hole in the ground lives in m_hole.
 * That hole is dug at startConstruction or again after a load, held at full depth by each active
 * update and filled once when fading begins. Floor height and ground mesh come from the pit only
 * while the building is active.
 */
#include "buildings/production/building_limestone_quarry.h"

#include "buildings/building_floors.h"
#include "buildings/town/town_parts.h"
#include "ent/building_part.h"

namespace ent {

building_limestone_quarry::building_limestone_quarry()
{
    m_bNoConstruction = true;
    m_bNoStorage = true;
}

void building_limestone_quarry::init()
{
    building::init();
    if (m_aParts.isEmpty()) {
        addTownPart(*this, "ore_quarry.tst", nullptr);
        pitHole::attachSnowBlock(*this);
    }
    m_bNoConstruction = true;
    m_bNoStorage = true;
    m_bShowHiring = false;
    m_iMaxWorkers = 0;
    m_iMaxLaborers = 0;
    // quarryResource() is virtual, so the ore quarry gets iron ore from this same line. The check
    // keeps a second init from adding another STORE.
    if (m_aResources.isEmpty()) addResource(quarryResource(), STORE);
}

void building_limestone_quarry::load(archive& ar)
{
    building::load(ar);
    // The old game's patches are gone: the hole is dug again, and the first
    // active update writes its full depth.
    m_hole = pitHole{};
    if (m_eState != FADE_OUT && m_eState != FADE_OUT_SITE) m_hole.dig(*this);
}

void building_limestone_quarry::update()
{
    if (m_eState == ACTIVE) {
        m_hole.m_flPitDepth = 1.0f;
        m_hole.apply(1.0f);
    }
    building::update();
}

void building_limestone_quarry::createNodes()
{
    if (!m_pEntrance) m_pEntrance = addNode(m_matWorld.transformPoint(vec3()), true, false, false, true);
    if (!m_pCartNode)
        m_pCartNode = addNode(m_matWorld.transformPoint(vec3(20.0f, 0.0f, 0.0f)), true, false, false, true);
    building::createNodes();
}

void building_limestone_quarry::startConstruction()
{
    m_hole.dig(*this);
    building::startConstruction();
}

void building_limestone_quarry::startFadeOut(const float& delay)
{
    // The ground comes back as the clay pit's does.
    if (m_eState != FADE_OUT && m_eState != FADE_OUT_SITE) m_hole.fill();
    building::startFadeOut(delay);
}

float building_limestone_quarry::getFloorHeight(const vec3& point)
{
    // Outside ACTIVE the pit offers no floor of its own.
    if (m_eState != ACTIVE) return NO_FLOOR_HEIGHT;
    return m_hole.floorHeight(*this, point);
}

int building_limestone_quarry::getGroundMeshIndex()
{
    if (m_eState != ACTIVE || m_aParts.isEmpty()) return -1;
    return pitHole::snowList(*this);
}

chunk_array<vec3> building_limestone_quarry::getOutline()
{
    chunk_array<vec3> outline;
    for (const vec3& corner : {vec3(-50.0f, 100.0f, -50.0f), vec3(50.0f, 100.0f, -50.0f), vec3(50.0f, 100.0f, 50.0f),
                               vec3(-50.0f, 100.0f, 50.0f)})
        outline.push(m_matWorld.transformPoint(corner));
    return outline;
}

} // namespace ent
