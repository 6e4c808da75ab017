/*
 * Sets up a gazebo in one of two variants, which decide its type name, model, seat positions and
 * the turn of each seat. Layouts are in the building's own space and go through its world matrix
 * when nodes are made. Seat order matters: the index that places a seat also picks its angle, so
 * the variant must be set before the nodes are created.
 */
#include "buildings/town/building_gazebo.h"

#include "buildings/town/town_parts.h"
#include "ent/building_part.h"

namespace ent {

namespace {

constexpr int GAZEBO2 = 2;

struct gazeboLayout {
    vec3 seats[6];
    vec3 entrance;
};

const gazeboLayout kSmallGazebo = {
    {vec3(-8, 0, -8), vec3(-8, 0, 0), vec3(-8, 0, 8), vec3(8, 0, 8), vec3(8, 0, 0), vec3(8, 0, -8)}, vec3(0, 0, -40)};
const gazeboLayout kRoundGazebo = {
    {vec3(-10, 0, -10), vec3(-14, 0, 0), vec3(-10, 0, 10), vec3(10, 0, 10), vec3(14, 0, 0), vec3(10, 0, -10)},
    vec3(0, 0, -45)};

} // namespace

void building_gazebo::setTypeName()
{
    m_sTypeName = str(m_iVariant == GAZEBO2 ? "building_gazebo-building_gazebo2" : "building_gazebo");
}

void building_gazebo::setVariant(const int& variant)
{
    m_iVariant = variant;
    const bool second = variant == GAZEBO2;
    townParts::deleteParts(*this);
    townParts::addPart(*this, townParts::modelIndex(second ? "building_gazebo2.tst" : "building_gazebo.tst"),
                       townParts::modelIndex(second ? "building_gazebo2.build" : "building_gazebo.build"));
    m_iMaxLaborers = 0;
    makeSeats();
}

void building_gazebo::createNodes()
{
    makeSeats();
    const gazeboLayout& layout = m_iVariant == GAZEBO2 ? kSmallGazebo : kRoundGazebo;
    for (int i = 0; i < 6; ++i) addSeatNode(i, m_matWorld.transformPoint(layout.seats[i]));
    m_pEntrance = addNode(m_matWorld.transformPoint(layout.entrance), true, false, false, true);
    building::createNodes();
}

float building_gazebo::getSeatAngle(NavNode* seatNode)
{
    const int i = seatOf(seatNode);
    // Seats 0 to 2, on the negative x side, turn by 90 and the rest by -90; an index below 0 also
    // gets -90.
    if (m_iVariant == GAZEBO2) return m_flAngle + (i >= 0 && i < 3 ? 90.0f : -90.0f);
    static constexpr float kTurns[6] = {45.0f, 90.0f, 135.0f, -135.0f, -90.0f, -45.0f};
    return m_flAngle + (i >= 0 ? kTurns[i] : 45.0f);
}

} // namespace ent
