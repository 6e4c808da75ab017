/*
 * Sets up the watermill, snaps it to the shore while it is being placed, and turns its wheel while
 * it works outside winter. The wheel angle grows in update, and poseWheel turns it into the wheel
 * part's transform, which the drawing code reads. Parts are found by index, so init must add the
 * house before the wheel.
 */
#include "buildings/production/building_watermill.h"

#include "buildings/town/town_parts.h"
#include "core/calendar.h"
#include "ent/building_part.h"
#include "world/shore_snap.h"
#include "world/world_state.h"

namespace ent {

namespace {

const vec3 kWatermillWheelAt(0.0f, 19.0f, 22.0f);
const vec3 kWatermillEntrance(-30.0f, 0.0f, 0.0f);

} // namespace

building_watermill::building_watermill() { m_bNoConstruction = true; }

void building_watermill::init()
{
    building::init();
    if (m_aParts.isEmpty()) {
        addTownPart(*this, "watermill.tst", nullptr);
        // The mill draws its wheel itself.
        addTownPart(*this, "watermill_wheel.tst", nullptr, kWatermillWheelAt)->m_bVisible = false;
    }
    m_bNoConstruction = true;
    m_bFlatParts = true;
    m_iVacancySex = 1;
    m_bHireWomen = false;
    m_iMaxWorkers = 5;
    m_iFoamModel = townParts::modelIndex("foam.tst");
}

void building_watermill::update()
{
    if (m_eState == PLACING && gpWorld) m_bOnWater = snapBuildingToShore(*this);
    if (m_eState == ACTIVE && gpWorld && !isWinterTime(gpWorld->m_dYearTime))
        m_flWheelAngle += static_cast<float>(gpWorld->m_dFrameTime) * WHEEL_SPEED;
    // The wheel is posed while placing too, since the building moves with the player's choice of
    // spot.
    if (m_eState == PLACING || m_eState == ACTIVE) poseWheel();
    building::update();
}

void building_watermill::poseWheel()
{
    if (m_aParts.size() < PART_COUNT) return;
    mat4 at;
    at.setTranslation(kWatermillWheelAt);
    mat4 turn;
    turn.setRotation(-m_flWheelAngle, 0.0f, 0.0f);
    // Read from right to left: the wheel turns about its own origin, moves to its hub, then
    // follows the building. Swapping the last two would swing it round the building's origin
    // instead.
    m_aParts[PART_WHEEL]->m_matWorld = m_matWorld * at * turn;
}

void building_watermill::createNodes()
{
    createPathNodes();
    if (!m_pEntrance) {
        const mat4& frame = m_aParts.isEmpty() ? m_matWorld : m_aParts[PART_HOUSE]->m_matWorld;
        m_pEntrance = addNode(frame.transformPoint(kWatermillEntrance), true, false, false, true);
    }
    building::createNodes();
}

} // namespace ent
