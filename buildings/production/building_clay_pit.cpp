/*
 * Runs a pit whose hole deepens with its construction and whose stock is held at unlimited once it
 * stands. A digger is sent to a dig point by getResourceNode, and advanceDig counts his progress
 * frame by frame in m_aDigProgress. The hole is dug when construction starts or a save is loaded,
 * and filled when the fade-out begins; update passes it the current depth in between. The dig
 * records hold plain pointers to agents, so they are dropped when the agent is freed or found to
 * be gone.
 */
#include "buildings/production/building_clay_pit.h"

#include "buildings/town/town_parts.h"
#include "core/archive.h"
#include "core/log.h"
#include "ent/agent.h"
#include "ent/building_part.h"
#include "ent/task.h"
#include "world/construction_management.h"
#include "world/world_state.h"

namespace ent {

int gClayPitDigPointCounter = 0;

namespace {

// Where the dig points lie in the pit, in its own frame.
const vec3 kDigPoints[building_clay_pit::DIG_POINTS] = {vec3(0.0f, 0.0f, 10.0f), vec3(-10.0f, 0.0f, 10.0f),
                                                        vec3(10.0f, 0.0f, -10.0f)};

bool isFadingOut(int32_t state) { return state == building::FADE_OUT || state == building::FADE_OUT_SITE; }

} // namespace

building_clay_pit::building_clay_pit()
{
    // Nothing to empty before the pit goes.
    m_bCanEmpty = false;
}

int& building_clay_pit::digPointCounter() const { return gClayPitDigPointCounter; }

void building_clay_pit::init()
{
    building::init();
    if (m_aParts.isEmpty()) {
        addTownPart(*this, modelFile(), "building_clay_pit.build");
        pitHole::attachSnowBlock(*this);
    }
    m_bShowHiring = false;
    m_iMaxWorkers = 0;
    m_iMaxLaborers = 0;
    // The clay for the pit's own site lies at the hole.
    m_vClayStack = vec3(0.0f, 0.0f, 10.0f);
    m_bStraightCartWalk = true;
    m_bStraightCarryWalk = true;
    m_bNoStorage = true;
    m_bCanEmpty = false;
    if (m_bRestored) dropLostDiggers();
}

void building_clay_pit::save(archive& ar)
{
    building::save(ar);
    for (NavNode* point : m_apDigPoints) ai::writeNodeRef(ar, point);
    ar.writeInt(m_hole.m_flPitDepth);
    // A digger that left the world has no record to come back to.
    int32_t kept = 0;
    // The count uses the same test as the loop below, so it equals the number of records written;
    // load reads exactly that many.
    for (const digProgress& d : m_aDigProgress) kept += isLiveDigger(d.m_pDigger) ? 1 : 0;
    ar.writeInt(kept);
    for (const digProgress& d : m_aDigProgress) {
        if (!isLiveDigger(d.m_pDigger)) continue;
        ar.writeEntRef(d.m_pDigger);
        ar.writeInt(d.m_flProgress);
    }
}

void building_clay_pit::load(archive& ar)
{
    building::load(ar);
    for (NavNode*& point : m_apDigPoints) ar.readNodeRef(&point);
    float depth = 0.0f;
    ar.readInt(depth);
    m_hole.m_flPitDepth = pitHole::checkedDepth(*this, depth);
    int32_t count = 0;
    ar.readInt(count);
    // The count is checked before the resize, so a damaged save cannot ask for a huge array. A
    // record is taken as 8 bytes: with 80 bytes left, 10 records pass and 11 are refused.
    if (count < 0 || count > MAX_DIG_RECORDS || int64_t(count) * 8 > ar.bytesLeft()) {
        logLine("ERROR: %s: dig-record count beyond the record (%d) in the saved building", className(), count);
        throw 0;
    }
    m_aDigProgress.clear();
    m_aDigProgress.resize(count);
    for (digProgress& d : m_aDigProgress) {
        d.m_pDigger = nullptr;
        ar.readEntRef(&d.m_pDigger);
        ar.readInt(d.m_flProgress);
    }
    // The patches of the old game are gone; a pit whose fade-out began has
    // given its hole back already.
    m_hole.m_iFirstTerrainRecord = 0;
    m_hole.m_iTerrainRecordCount = 0;
    // The old hole's bookkeeping is zeroed before dig makes the hole again. The depth read above
    // is kept, and the next update applies it if the pit is under construction or active.
    m_hole.m_flAppliedPitDepth = 0.0f;
    if (!isFadingOut(m_eState)) m_hole.dig(*this);
}

bool building_clay_pit::isLiveDigger(const base* digger) { return digger && !digger->m_bTrash && digger->isAgent(); }

void building_clay_pit::dropLostDiggers()
{
    // Counting down keeps an erase from moving an unvisited entry to an index already passed.
    for (int i = m_aDigProgress.size() - 1; i >= 0; --i)
        if (!isLiveDigger(m_aDigProgress[i].m_pDigger)) m_aDigProgress.erase(i);
}

void building_clay_pit::postLoad()
{
    building::postLoad();
    dropLostDiggers();
}

void building_clay_pit::update()
{
    // The depth follows the progress only during construction; onConstructionFinished then sets it
    // to 1, where it stays.
    if (m_eState == CONSTRUCTION) m_hole.m_flPitDepth = getConstructionProgress();
    if (m_eState == CONSTRUCTION || m_eState == ACTIVE) m_hole.apply(m_hole.m_flPitDepth);
    if (m_eState == ACTIVE) keepUnlimitedStock();
    building::update();
}

void building_clay_pit::keepUnlimitedStock()
{
    // Anything but a single entry at the unlimited amount is thrown out and replaced, so whatever
    // is taken from or brought to the pit is evened out on the next active update.
    if (m_aResources.size() == 1 && m_aResources[0].m_flAmount == resource::UNLIMITED) return;
    clearResources(false);
    addResource(pitResource(), resource::UNLIMITED);
}

void building_clay_pit::createNodes()
{
    if (!m_pEntrance) m_pEntrance = addNode(m_matWorld.transformPoint(vec3()), true, false, false, true);
    if (!m_pCartNode)
        m_pCartNode = addNode(m_matWorld.transformPoint(vec3(20.0f, 0.0f, 0.0f)), true, false, false, true);
    for (int i = 0; i < DIG_POINTS; ++i)
        if (!m_apDigPoints[i])
            m_apDigPoints[i] = addNode(m_matWorld.transformPoint(kDigPoints[i]), true, false, false, true);
    building::createNodes();
}

NavNode* building_clay_pit::getResourceNode(const int& type)
{
    if (type != pitResource()) return building::getResourceNode(type);
    int& counter = digPointCounter();
    // The second modulo keeps the point in range for a negative counter too: -1 gives -1, then 2.
    // After point 2 the counter stands at 3, which wraps to 0. The counter is shared, so the turns
    // run across pits, not within each one.
    const int point = ((counter % DIG_POINTS) + DIG_POINTS) % DIG_POINTS;
    counter = point + 1;
    return m_apDigPoints[point] ? m_apDigPoints[point] : getEntranceNode();
}

void building_clay_pit::startConstruction()
{
    // createNodes makes the points again for the site.
    m_apDigPoints.fill(nullptr);
    m_hole.dig(*this);
    building::startConstruction();
}

void building_clay_pit::onConstructionFinished()
{
    m_hole.m_flPitDepth = 1.0f;
    addResource(pitResource(), resource::UNLIMITED);
    building::onConstructionFinished();
}

void building_clay_pit::startFadeOut(const float& delay)
{
    // A repeated call during the fade-out must not fill the hole again. load uses the same test to
    // tell that the hole has already been given back.
    if (!isFadingOut(m_eState)) m_hole.fill();
    building::startFadeOut(delay);
}

void building_clay_pit::startDemolish()
{
    building::startDemolish();
    // update refills the stock in the ACTIVE state only, so the clearing lasts once the pit has
    // left that state.
    clearResources(false);
    detachBuildingFromAgentTasks(this);
}

int building_clay_pit::getGroundMeshIndex()
{
    if (m_hole.m_flPitDepth > 0.0f || (m_eState == ACTIVE && !m_aParts.isEmpty())) return pitHole::snowList(*this);
    return -1;
}

void building_clay_pit::forgetFreed(base* freed)
{
    for (int i = m_aDigProgress.size() - 1; i >= 0; --i)
        if (m_aDigProgress[i].m_pDigger == freed) m_aDigProgress.erase(i);
}

// The first call for a digger only files a record at 0; later calls add to it. With a frame time
// of 0.5 each adds 0.25, so the fifth call returns true. The record is erased at that point, so
// the digger's next dig starts from the beginning. Without a world no time passes and the dig does
// not advance.
bool building_clay_pit::advanceDig(agent* digger)
{
    base* who = digger;
    for (int i = 0; i < m_aDigProgress.size(); ++i) {
        digProgress& d = m_aDigProgress[i];
        if (d.m_pDigger != who) continue;
        d.m_flProgress += static_cast<float>(gpWorld ? gpWorld->m_dFrameTime : 0.0) * DIG_RATE;
        if (d.m_flProgress < 1.0f) return false;
        m_aDigProgress.erase(i);
        return true;
    }
    m_aDigProgress.push(digProgress{who, 0.0f});
    return false;
}

} // namespace ent
