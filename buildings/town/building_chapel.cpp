/*
 * Sets up a chapel with one model, two nodes on its axis and a count of free places that is saved
 * with it. The nodes are placed in the frame of the first part, so init has to add that part
 * before createNodes runs.
 */
#include "buildings/town/building_chapel.h"

#include <algorithm>

#include "buildings/building_geometry.h"
#include "buildings/town/town_parts.h"
#include "core/archive.h"
#include "core/log.h"
#include "ent/building_part.h"

namespace ent {

namespace {
constexpr int kChapelDoor = 4;
}

void building_chapel::init()
{
    // Old parts go first, so a repeated init still leaves one model.
    townParts::deleteParts(*this);
    townParts::addPart(*this, townParts::modelIndex("building_small_chapel1.tst"),
                       townParts::modelIndex("building_small_chapel1.build"));
    m_iMaxLaborers = 0;
    m_iDoorKind = kChapelDoor;
}

void building_chapel::createNodes()
{
    const mat4& frame = firstPartFrame(*this);
    m_pEntrance = addNode(frame.transformPoint(vec3(0.0f, 0.0f, 0.0f)), true, false, false, true);
    m_pCartNode = addNode(frame.transformPoint(vec3(0.0f, 0.0f, 40.0f)), true, false, false, true);
    building::createNodes();
}

void building_chapel::save(archive& ar)
{
    building::save(ar);
    ar.writeInt(m_iFreePlaces);
}

void building_chapel::load(archive& ar)
{
    building::load(ar);
    ar.readInt(m_iFreePlaces);
    // A chapel holds one visitor; any other count is a damaged record.
    if (m_iFreePlaces < 0 || m_iFreePlaces > 1) {
        logLine("WARNING: %s: %d free places read, kept within 0 to 1", m_sTypeName.c_str(), m_iFreePlaces);
        // A count of 3 becomes 1 and a count of -2 becomes 0.
        m_iFreePlaces = std::clamp(m_iFreePlaces, 0, 1);
    }
}

} // namespace ent
