#include "buildings/town/building_house.h"

#include "buildings/building_geometry.h"
#include "buildings/town/town_kit.h"
#include "ent/building_part.h"
#include "ent/door_instance.h"
#include "world/door_instances.h"

namespace ent {

namespace {

// The door leaf in the house's own frame (x, height, z).
const vec3 kDoorSpot(-26.0f, 5.5f, 2.0f);

} // namespace

void building_house::init()
{
    m_iMaxWorkers = 1;
    m_bNoConstruction = true;
    if (!m_aParts.isEmpty()) return;
    townKit::addPart(*this, "house01.tst", nullptr);
}

void building_house::createNodes()
{
    // The wall runs round three sides; the yard side stays open.
    const mat4& frame = firstPartFrame(*this);
    const vec3 corners[] = {frame.transformPoint(vec3(-35, 0, -53)), frame.transformPoint(vec3(122, 0, -50)),
                            frame.transformPoint(vec3(122, 0, 60)), frame.transformPoint(vec3(-35, 0, 60))};
    for (int i = 0; i < 3; ++i) addWall(corners[i], corners[i + 1], true, true);

    townKit::addEntrance(*this, vec3(-20.0f, 0.0f, 6.0f));
    for (const vec3& at : {vec3(-50, 0, -70), vec3(-50, 0, 70), vec3(140, 0, 70), vec3(140, 0, -70)})
        addNode(m_matWorld.transformPoint(at), true, false, false, true);
    building::createNodes();
}

void building_house::onConstructionFinished()
{
    if (!m_pDoor) {
        mat4 turn;
        turn.setRotation(0.0f, m_flAngle, 0.0f);
        const float lift =
            m_aParts.isEmpty() || m_aParts[0]->m_aInstances.isEmpty() ? 0.0f : m_aParts[0]->m_aInstances[0];
        // A full table gives no door; the house is finished all the same.
        m_pDoor = addDoorInstance(m_vPos + turn.transformPoint(kDoorSpot) + vec3(0.0f, lift, 0.0f), -m_flAngle, false,
                                  m_iDoorKind);
        if (m_pDoor) m_pDoor->upload();
    }
    building_base_living::onConstructionFinished();
}

} // namespace ent
