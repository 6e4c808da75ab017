/*
 * Sets up the church's model, its material stacks, its two nodes and the outline of its yard. The
 * yard is measured in the frame of the first part, so init must have added the part before, while
 * the nodes use the building's own matrix.
 */
#include "buildings/town/building_church.h"

#include "buildings/building_geometry.h"
#include "buildings/town/town_parts.h"
#include "ent/building_part.h"

namespace ent {

namespace {
constexpr int kChurchDoor = 4;
}

void building_church::init()
{
    townParts::deleteParts(*this);
    townParts::addPart(*this, townParts::modelIndex("building_church1.tst"),
                       townParts::modelIndex("building_church1.build"));
    m_iMaxLaborers = 0;
    m_bHasManager = true;
    m_iDoorKind = kChurchDoor;
    m_vWoodStack = vec3(20.0f, 0.0f, -20.0f);
    m_vNailStack = vec3(20.0f, 0.0f, -50.0f);
    m_vStoneStack = vec3(0.0f, 0.0f, -20.0f);
}

void building_church::createNodes()
{
    m_pEntrance = addNode(m_matWorld.transformPoint(vec3(0.0f, 0.0f, -30.0f)), true, false, false, true);
    m_pCartNode = addNode(m_matWorld.transformPoint(vec3(0.0f, 0.0f, -110.0f)), true, false, false, true);
    building::createNodes();
}

chunk_array<chunk_array<vec3>> building_church::getYardPolygons()
{
    // The yard narrows towards the back: 120 wide at z -80 and 90 wide at z 105.
    return yardFromCorners(firstPartFrame(*this),
                           {vec3(-60, 0, -80), vec3(60, 0, -80), vec3(45, 0, 105), vec3(-45, 0, 105)});
}

} // namespace ent
