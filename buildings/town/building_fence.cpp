/*
 * Keeps a fence as one run from m_vPos to m_vEnd. During placement snapToFences moves these ends
 * together with the first fence section, and checkPlacement judges the ground between them.
 * updateFootprint turns the world matrix along the run before it measures, and createNodes derives
 * the wall and the nodes from the same two points. The far end is not written to the record on its
 * own but taken back from the first section on loading.
 */
#include "buildings/town/building_fence.h"

#include <cmath>

#include "buildings/building_placement.h"
#include "core/archive.h"
#include "core/geometry.h"
#include "settings/hotkey.h"
#include "world/placement_state.h"
#include "world/world_state.h"

namespace ent {

namespace {

float groundDistance(const vec3& a, const vec3& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z));
}

// Any of the three points along the run at or below the water line.
bool runTouchesWater(const vec3& from, const vec3& to)
{
    // Samples the run at its middle and quarters: from x 0 to x 100 these are 50, 25 and 75. The
    // world must exist, which checkPlacement tests before calling.
    const vec3 d = to - from;
    for (float along : {0.5f, 0.25f, 0.75f})
        if (gpWorld->getTerrainHeight(from + d * along, true) <= 0.0f) return true;
    return false;
}

} // namespace

void building_fence::init() { setFenceModel(m_sVariant + str(".tst")); }

void building_fence::setFenceModel(const str& modelFile)
{
    // An existing section keeps its ends and its model when init runs again.
    if (m_aFenceSections.isEmpty()) {
        m_aFenceSections.resize(1);
        m_aFenceSections[0] = fence_section();
        m_aFenceSections[0].setModel(modelFile);
    }
    // Cuts the four characters of the extension, so "fence4.tst" gives "fence4", and init puts
    // them back on. A name of four characters or fewer leaves the variant empty.
    m_sVariant = modelFile.length() > 4 ? modelFile.left(modelFile.length() - 4) : str();
    m_bNoConstruction = true;
    m_iMaxLaborers = 0;
    m_bNoStorage = true;
}

float building_fence::getLength() const { return groundDistance(m_vPos, m_vEnd); }

bool building_fence::isSnappingDisabled() const
{
    if (!gpWorld || !gpWorld->m_pInput) return false;
    const hotkey* noSnap = findHotkey(gHotkeys, "Disable snapping", 16);
    return noSnap && noSnap->m_iKey > 0 && gpWorld->m_pInput->isKeyHeld(noSnap->m_iKey);
}

bool building_fence::snapToFences(const vec3& point, const bool& endOnly)
{
    vec3 result = point;
    float best = 1e9f;
    // Distance is measured on the ground from the point as given, not from the best target so far.
    // A target exactly 10 away is out of reach, and of two equally near ones the first found wins.
    const auto consider = [&](const vec3& candidate, float height) {
        const float d = groundDistance(candidate, point);
        if (d < SNAP_DISTANCE && d < best) {
            result = vec3(candidate.x, height, candidate.z);
            best = d;
        }
    };
    if (gpWorld && !isSnappingDisabled()) {
        for (base* e : gpWorld->m_aBuildings) {
            if (e == this || !e->isBuilding()) continue;
            auto* other = static_cast<building*>(e);
            for (const fence_section& f : other->m_aFenceSections) {
                consider(f.m_vStart, f.m_vStart.y);
                consider(f.m_vEnd, f.m_vEnd.y);
            }
            for (const vec3& post : other->m_aSnapPoints) consider(post, 0.0f);
        }
    }
    if (!endOnly) m_vPos = result;
    m_vEnd = result;
    // The end sits slightly above the start, so a run whose ends meet on the ground still differs
    // in height and is not quite of length zero in three dimensions.
    m_vEnd.y = 0.001f;
    m_vPos.y = 0.0f;
    m_matWorld.setTranslation(m_vPos);
    if (!m_aFenceSections.isEmpty()) m_aFenceSections[0].place(m_vPos, vec3(m_vEnd.x + 0.000001f, 0.001f, m_vEnd.z));
    // A target found is less than 10 away, while best stays at 1e9 without one, so this limit
    // separates the two cases clearly.
    return best < 5e8f;
}

bool building_fence::checkPlacement(placementFlags& flags)
{
    building::checkPlacement(flags);
    const float length = getLength();
    flags[placementFlags::TOO_LONG] = length > MAX_LENGTH;
    const placementState* ghost = worldPlacement();
    // A run is too short only after the ghost has passed hover stage 1; before that a length near
    // zero is accepted.
    flags[placementFlags::TOO_SHORT] = ghost && ghost->m_iHoverStage > 1 && length < MIN_LENGTH;
    if (!flags[placementFlags::ON_WATER] && gpWorld) {
        flags[placementFlags::ON_WATER] = runTouchesWater(m_vPos, m_vEnd);
        // The far end must lie on the main island. A run of 0.1 or less skips the test, as its end
        // has hardly left the start.
        if (length > 0.1f && gpWorld->getLandIslandAt(m_vEnd, true) != gpWorld->m_iMainIsland) {
            flags[placementFlags::INACCESSIBLE] = true;
            return false;
        }
    }
    // UNEVEN is not in this list, so uneven ground alone does not refuse a fence here.
    for (int refusal : {placementFlags::TOO_LONG, placementFlags::TOO_SHORT, placementFlags::OCCUPIED,
                        placementFlags::INACCESSIBLE, placementFlags::ON_WATER})
        if (flags[refusal]) return false;
    return true;
}

void building_fence::update()
{
    // A run of no length has no direction; a nudge gives it one.
    if (m_vEnd.x == m_vPos.x && m_vEnd.y == m_vPos.y && m_vEnd.z == m_vPos.z)
        m_vEnd = vec3(m_vEnd.x + 0.001f, m_vEnd.y + 0.001f, m_vEnd.z + 0.001f);
    building::update();
}

void building_fence::updateFootprint()
{
    building::updateFootprint();
    const float dx = m_vEnd.x - m_vPos.x;
    const float dz = m_vEnd.z - m_vPos.z;
    const float length = std::sqrt(dx * dx + dz * dz);
    // A run of length zero keeps angle 0, which avoids dividing by zero.
    m_flAngle = length > 0.0f ? angleOfVector(vec2(dx / length, dz / length)) : 0.0f;
    m_matWorld.setTransform(m_vPos, vec3(0.0f, m_flAngle, 0.0f));
    m_vFootprintMin = vec3(1e9f, 1e9f, 1e9f);
    m_vFootprintMax = vec3(-1e9f, -1e9f, -1e9f);
    // The corners are in the run's own frame with z along it. A run of 100 is covered from z -5 to
    // z 110 and 5 to each side, so the matrix must be set before this loop.
    for (const vec3& corner : {vec3(-5, -5, -5), vec3(5, 0, -5), vec3(-5, 0, length + 10), vec3(5, 0, length + 10)}) {
        const vec3 p = m_matWorld.transformPoint(corner);
        m_vFootprintMin = vec3(std::min(m_vFootprintMin.x, p.x), -5.0f, std::min(m_vFootprintMin.z, p.z));
        m_vFootprintMax = vec3(std::max(m_vFootprintMax.x, p.x), 0.0f, std::max(m_vFootprintMax.z, p.z));
    }
}

void building_fence::createNodes()
{
    vec3 d = m_vEnd - m_vPos;
    const float length3 = d.length();
    if (length3 > 0.0f) d = d * (1.0f / length3);
    const float length = getLength();
    // A vector of length 10 square to the run on the ground: a run of 100 along x gives (0, 0,
    // 10).
    const vec3 side =
        length > 0.0f ? vec3(-(m_vEnd.z - m_vPos.z), 0.0f, m_vEnd.x - m_vPos.x) * (10.0f / length) : vec3();
    // The wall reaches 5.1 past each end, and the nodes below stand at 5.11, just beyond its tips
    // and 10 to either side, so a walker can get round it.
    addWall(m_vPos - d * 5.1f, m_vEnd + d * 5.1f, true, true);
    const vec3 before = m_vPos - d * 5.11f;
    const vec3 after = m_vEnd + d * 5.11f;
    for (const vec3& p : {before + side, before - side, after + side, after - side})
        addNode(p, true, false, false, true);
    if (length > MIDDLE_NODES_LENGTH) {
        const vec3 middle = (m_vPos + m_vEnd) * 0.5f;
        addNode(middle + side, true, false, false, true);
        addNode(middle - side, true, false, false, true);
    }
}

void building_fence::save(archive& ar)
{
    building::save(ar);
    ar.writeString(m_sVariant);
}

void building_fence::load(archive& ar)
{
    building::load(ar);
    ar.readString(m_sVariant);
    // building::load has to come first, since the far end is read from the first section as it
    // stands afterwards.
    if (!m_aFenceSections.isEmpty()) m_vEnd = m_aFenceSections[0].m_vEnd;
}

} // namespace ent
