/*
 * Advances a building by one frame through its life: the placing ghost, tree clearing,
 * construction or demolition, and fading in or out. update() hands control to updateStateStep(),
 * which picks one handler by m_eState; handlers move the building on by writing m_eState and share
 * m_flFade and m_flFadeEndTime. Demolition runs inside the CONSTRUCTION state under
 * m_bDemolishing, ends in startFadeOut() and leaves the stored resources behind as piles. A
 * finished fade out withdraws navigation nodes and walls before the building is marked as trash.
 * Some steps use real frame time and others game time, so check the clock before changing a rate.
 */
#include "buildings/building.h"

#include <algorithm>

#include "assets/model.h"
#include "assets/nav_posting.h"
#include "buildings/building_geometry.h"
#include "buildings/building_resource.h"
#include "core/log.h"
#include "core/random.h"
#include "ent/agent.h"
#include "ent/building_part.h"
#include "ent/nav_node.h"
#include "ent/particle_emitter.h"
#include "ent/particle_once.h"
#include "ent/task.h"
#include "world/world_state.h"

namespace ent {

namespace {

// Rising steps and the appearance run on the real frame time, so they go on
// while the game is paused.
double realFrameSeconds() { return gpWorld->m_pInput ? gpWorld->m_pInput->frameSeconds() : 0.0; }

navRequestQueue navQueue() { return worldNavQueue(); }

// One burst of dust: how many puffs, the full width of the cube they scatter in, and the four
// color components copied into each puff.
struct dustLook {
    int count;
    float spread;
    float color[4];
};

// Returns a pointer into static data, valid for the whole run, or null for a material that raises
// no dust; removeBuildStep() takes null as "no puffs".
const dustLook* dustFor(int material)
{
    static const dustLook clay{10, 10.0f, {0.54296875f, 0.44140625f, 0.38671875f, 1.0f}};
    static const dustLook wood{5, 6.0f, {0.50390625f, 0.45703125f, 0.40625f, 1.0f}};
    if (material == resource::CLAY) return &clay;
    if (material == resource::WOOD) return &wood;
    return nullptr;
}

// Spreads values evenly around zero in steps of a thousandth of the spread. With spread 10 and a
// remainder of 250 the result is 0.25 * 10 - 5 = -2.5; a remainder of 999 gives 4.99, so the upper
// edge itself is not reached.
float randomOffset(float spread) { return static_cast<float>(gameRandom() % 1000) / 1000.0f * spread - spread * 0.5f; }

} // namespace

// The state step comes before the water and activity steps, so these two already see the staff and
// state this frame's step left behind.
void building::update()
{
    base::update();
    updateStateStep();
    dropWaterWhileEmptying();
    // Half activity needs three things together: no workers, at least one worker place, and no
    // manager. A building without worker places therefore stays at 1.0, and a manager alone is
    // enough to keep it there.
    m_flActivity = (m_aWorkers.isEmpty() && m_iMaxWorkers >= 1 && !m_pManager) ? 0.5f : 1.0f;
}

// Runs one handler per call. The state is read once, so when a handler changes m_eState the
// handler of the new state first runs on the next update. States not listed, ACTIVE among them,
// need no step here.
void building::updateStateStep()
{
    switch (m_eState) {
    case PLACING: updatePlacing(); break;
    case CONSTRUCTION: updateConstruction(); break;
    // Only waits here: construction starts on the first update that finds the list of trees empty,
    // which is at once if there were none.
    case CLEARING_TREES:
        if (m_aTreesToRemove.isEmpty()) startConstruction();
        break;
    case APPEAR: updateAppear(); break;
    case FADE_IN: updateFadeIn(); break;
    case FADE_OUT:
    case FADE_OUT_SITE: updateFadeOut(); break;
    default: break;
    }
}

// The transforms are refreshed before the fence is placed, because the fence ends go through
// m_matWorld. Without parts, or without a loaded model for the first part, the fence is left where
// it was.
void building::updatePlacing()
{
    updateTransforms();
    if (m_aParts.isEmpty()) return;
    const model* shape = gpWorld->getModel(m_aParts[0]->m_iModel);
    if (!shape) return;
    // The ghost's fence follows the cursor.
    const chunk_array<vec3>& segments = shape->m_aFenceSegments;
    // Segment points come in pairs, start then end: section 3 uses points 6 and 7 and needs at
    // least 8 points. The second condition stops at a model with fewer pairs than there are
    // sections, or with an odd point at the end.
    for (int32_t i = 0; i < m_aFenceSections.size() && 2 * i + 1 < segments.size(); ++i)
        m_aFenceSections[i].place(m_matWorld.transformPoint(segments[2 * i]),
                                  m_matWorld.transformPoint(segments[2 * i + 1]));
}

// A building without parts or build steps counts as standing, so its construction ends on the
// first update.
bool building::allBuildStepsStand() const
{
    for (const buildingPart* part : m_aParts)
        for (const buildStep& step : part->m_aBuildSteps)
            if (step.m_iState != buildStep::BUILT) return false;
    return true;
}

// Over means that nobody is still bringing something in and no step is rising, standing or being
// removed. The reservation test keeps the site alive until a delivery under way is settled, even
// when the last step is already gone.
bool building::isDemolitionOver() const
{
    if (hasIncomingReservation()) return false;
    for (const buildingPart* part : m_aParts)
        for (const buildStep& step : part->m_aBuildSteps)
            if (step.m_iState == buildStep::RISING || step.m_iState == buildStep::BUILT ||
                step.m_iState == buildStep::REMOVING)
                return false;
    return true;
}

// Serves building and demolition alike: first it raises the steps in progress, then refreshes the
// needed resources, and only then asks whether the work is over.
void building::updateConstruction()
{
    // Progress runs from 0 to 1 at 2.5 per real second, so a step rises in 0.4 seconds; a frame of
    // 0.016 seconds adds 0.04, which makes about 25 frames.
    const float rise = static_cast<float>(2.5 * realFrameSeconds());
    for (buildingPart* part : m_aParts)
        for (buildStep& step : part->m_aBuildSteps)
            if (step.m_iState == buildStep::RISING) {
                // The cap sets progress to exactly 1.0, which is what makes the equality test on
                // the next line reliable.
                step.m_flProgress = std::min(1.0f, step.m_flProgress + rise);
                if (step.m_flProgress == 1.0f) step.m_iState = buildStep::BUILT;
            }
    // Comes after the loop so that it sees steps which became BUILT in this same frame.
    rebuildNeededResources();
    // While demolishing, the function must return here. Otherwise a site whose steps still stand
    // would pass allBuildStepsStand() and fade in as a finished building.
    if (m_bDemolishing) {
        if (isDemolitionOver()) {
            gpWorld->m_aProjects.removeAll(this);
            // Called while the state is still CONSTRUCTION; startFadeOut() relies on that to leave
            // the piles and to choose FADE_OUT_SITE.
            startFadeOut(5.0f);
        }
        return;
    }
    if (!allBuildStepsStand()) return;
    logLine("%s starting FADE_IN", m_sTypeName.c_str());
    m_eState = FADE_IN;
    m_flFade = 0.0f;
    // updateFadeIn() holds the fade at 0 until this moment, 0.5 of game time from now.
    m_flFadeEndTime = static_cast<float>(gpWorld->getGameTime() + 0.5);
    // The builders are released, but a manager who is already appointed keeps the post.
    dismissAll(false);
    gpWorld->m_aProjects.removeAll(this);
}

// Brings m_flFade to 1 on the real clock and then activates the building directly, without the
// delay and the build node cleanup of updateFadeIn().
void building::updateAppear()
{
    const double dt = realFrameSeconds();
    // The factors 10 and 0.1 cancel out, so the fade moves by the frame time itself: 0.016 for a
    // 0.016 second frame, about one second from 0 to 1. The clamp limits a long frame to 0.1, so
    // even with slow frames the rise from 0 takes about ten updates.
    const float step = std::clamp(static_cast<float>(dt * 10.0 * (m_flFade < 1.0f ? 0.1 : -0.1)), -0.1f, 0.1f);
    m_flFade = std::min(1.0f, m_flFade + step);
    if (m_flFade == 1.0f) {
        m_eState = ACTIVE;
        onConstructionFinished();
    }
}

// The finished fade is tested before the fade is advanced, so the building spends one more update
// at full fade before it becomes ACTIVE.
void building::updateFadeIn()
{
    if (m_flFade == 1.0f) {
        m_eState = ACTIVE;
        // These nodes served the building site only. Each is withdrawn from navigation and also
        // struck from m_aNodes, so that removeNodesAndWalls() does not ask for its removal a
        // second time later.
        for (NavNode* node : m_aBuildNodes) {
            if (node) removeNavNode(navQueue(), node);
            m_aNodes.removeAll(node);
        }
        m_aBuildNodes.clear();
        // Called last, when the state is ACTIVE and the site's nodes are out of both lists.
        onConstructionFinished();
        return;
    }
    // Once the delay is over the fade gains 0.5 per unit of game time, so it takes 2 units from 0
    // to 1; the cap lands on exactly 1.0 for the test above.
    if (gpWorld->getGameTime() >= m_flFadeEndTime)
        m_flFade = std::min(1.0f, static_cast<float>(m_flFade + 0.5 * gpWorld->getFrameTime()));
}

// Does nothing until the delay set by startFadeOut() has passed, and pauses for as long as
// m_bFadeHeld is set.
void building::updateFadeOut()
{
    if (!(gpWorld->getGameTime() > m_flFadeEndTime) || m_bFadeHeld) return;
    const double dt = gpWorld->getFrameTime();
    // The rate is 2.5 per unit of game time, so the fade lasts 0.4. The lower bound gives exactly
    // 0.0, which the final test compares with.
    m_flFade = std::max(0.0f, static_cast<float>(m_flFade - 0.5 * 5.0 * dt));
    // The building sinks into the ground while it fades.
    const float sink = static_cast<float>(0.5 * 50.0 * dt);
    // The heights are changed in place, in step with the fade: 25 per unit of game time, about 10
    // by the time the fade reaches 0. Fence posts need the same shift or they would stay standing
    // above the sinking building.
    for (buildingPart* part : m_aParts)
        for (float& height : part->m_aInstances) height -= sink;
    for (fence_section& fence : m_aFenceSections)
        for (float& height : fence.m_aPostHeights) height -= sink;
    if (m_flFade == 0.0f) {
        // Nodes and walls go only now, at the end of the fade, and before the building is marked
        // as trash.
        removeNodesAndWalls();
        m_bTrash = true;
    }
}

// Repeats on every update while the building is being emptied, so water that arrives meanwhile is
// dropped too. Only free water counts; reserved records are left for whoever reserved them.
void building::dropWaterWhileEmptying()
{
    if (!m_bEmptying) return;
    float water = 0.0f;
    for (const resource& r : m_aResources) {
        if (r.m_eType != resource::WATER || !r.isFree()) continue;
        // UNLIMITED is a marker, not a quantity to add up, so one such record replaces the sum and
        // ends the search.
        if (r.m_flAmount == resource::UNLIMITED) {
            water = resource::UNLIMITED;
            break;
        }
        water += r.m_flAmount;
    }
    // A negative amount takes water out: free records of 30 and 20 give one call with -50. The
    // qualified call goes straight to the base version and bypasses any override.
    if (water > 0.0f) base::addResource(resource::WATER, -water);
}

// Calling it again during a fade out changes nothing, so the delay does not restart and no second
// set of piles is laid.
void building::startFadeOut(const float& delay)
{
    if (m_eState == FADE_OUT || m_eState == FADE_OUT_SITE) return;
    logLine("%s building::startFadeOut", m_sTypeName.c_str());
    dismissAll(true);
    // getLaborerVacancies() reads its wanted number in any state, so without these zeros a fading
    // building could go on asking for laborers.
    m_iWantedWorkers = 0;
    m_iWantedLaborers = 0;
    // An unfinished site ends in FADE_OUT_SITE, a building in any other state in FADE_OUT; both
    // share updateFadeOut(). Piles are left only when the site was being demolished.
    if (m_eState == CONSTRUCTION || m_eState == CLEARING_TREES) {
        if (m_bDemolishing) leaveDemolitionPiles();
        m_eState = FADE_OUT_SITE;
    } else {
        m_eState = FADE_OUT;
    }
    // Starts from full even if the building was still fading in. With game time 100 and delay 5 it
    // starts to fade after 105 and is gone about 0.4 later.
    m_flFade = 1.0f;
    m_flFadeEndTime = static_cast<float>(gpWorld->getGameTime() + delay);
}

// Turns the site's stock into resource piles, one per resource type, and keeps the reservations
// and errands attached to it. Records of the same type share a pile: free wood of 40 and reserved
// wood of 10 become one pile of 50 with 10 reserved.
void building::leaveDemolitionPiles()
{
    chunk_array<building_resource*> piles;
    // The list may grow while piles are filled, so it is walked by index.
    for (int32_t i = 0; i < m_aResources.size(); ++i) {
        // A copy, because a reference into m_aResources could go stale when the list grows.
        const resource record = m_aResources[i];
        if (record.m_eType == resource::NONE || record.m_eType == resource::DRINKING_WATER ||
            record.m_eType == resource::WATER)
            continue;
        building_resource* pile = nullptr;
        // A pile is recognized by the type of its first record, so the empty check must come
        // before the access.
        for (building_resource* p : piles)
            if (!p->m_aResources.isEmpty() && p->m_aResources[0].m_eType == record.m_eType) pile = p;
        if (!pile) {
            pile = new building_resource();
            pile->init();
            // The pile goes where the site kept this resource if there is a node for it, otherwise
            // to the building's own position, in both cases at height 0.
            const NavNode* node = getResourceNode(record.m_eType);
            const vec3 spot = node ? node->vPos : m_vPos;
            pile->setPosition(vec3(spot.x, 0.0f, spot.z));
            pile->setRotation(0.0f);
            pile->update();
            pile->updateTransforms();
            gpWorld->m_aNewEnts.push(pile);
            pile->setTypeName();
            pile->startConstruction();
            piles.push(pile);
        }
        // The amount is added before it is reserved, since a reservation needs stock in the pile
        // to refer to.
        pile->addResource(record.m_eType, record.m_flAmount);
        if (record.m_bReserved) pile->reserveResource(record.m_eType, record.m_flAmount);
        // Carriers on their way to fetch it from the site fetch it from the pile.
        for (base* e : gpWorld->m_aAgents) {
            // The cast is made only after isAgent() confirms the type. Agents without a task have
            // no errand to redirect.
            auto* carrier = e && e->isAgent() ? static_cast<agent*>(e) : nullptr;
            if (carrier && carrier->m_pTask) carrier->m_pTask->retarget(carrier, record, this, pile);
        }
    }
}

// Hands over the delete requests before the lists are cleared, as the lists hold what has to be
// deleted. m_aBuildNodes is only cleared, since its nodes are also in m_aNodes and would otherwise
// be requested twice.
void building::removeNodesAndWalls()
{
    if (!m_aWalls.isEmpty()) postWallsDeleteRequest(navQueue(), m_aWalls);
    m_aWalls.clear();
    for (NavNode* node : m_aNodes)
        if (node) removeNavNode(navQueue(), node);
    m_aBuildNodes.clear();
    m_aNodes.clear();
}

// Marks one build step as gone and raises dust where it stood. A step that can't be found is
// ignored.
void building::removeBuildStep(const int& part, const int& step)
{
    buildStep* found = findBuildStep(part, step, "a removal step");
    if (!found) return;
    buildStep& removed = *found;
    // Set before the dust is considered, because isDemolitionOver() waits for this state even with
    // materials that raise no dust.
    removed.m_iState = buildStep::NOT_BUILT;
    const dustLook* look = removed.m_pStage ? dustFor(removed.m_pStage->m_iResource) : nullptr;
    if (!look) return;
    // The work position is transformed by the first part's matrix, whichever part the step belongs
    // to, and then raised by that part's first instance height.
    const buildingPart* first = m_aParts[0];
    vec3 at = first->m_matWorld.transformPoint(removed.m_pStage->m_vWorkPos);
    if (!first->m_aInstances.isEmpty()) at.y += first->m_aInstances[0];
    for (int i = 0; i < look->count; ++i) {
        // The offsets are drawn in separate statements because C++ leaves the evaluation order of
        // function arguments open; this way z, y and x always take their random numbers in the
        // same order.
        const float dz = randomOffset(look->spread);
        const float dy = randomOffset(look->spread);
        const float dx = randomOffset(look->spread);
        auto* puff = new particle_once();
        puff->setup(vec3(at.x + dx, at.y + dy, at.z + dz));
        std::copy(look->color, look->color + 4, puff->m_aflColor);
        gpWorld->m_aNewEnts.push(puff);
        puff->setTypeName();
    }
}

// The cast gives null both for a building without an emitter and for an entity of another class,
// and then nothing happens. stopEmitter() works the same way.
void building::startEmitter()
{
    if (auto* emitter = dynamic_cast<particle_emitter*>(m_pEmitter)) emitter->m_bActive = true;
}

void building::stopEmitter()
{
    if (auto* emitter = dynamic_cast<particle_emitter*>(m_pEmitter)) emitter->m_bActive = false;
}

} // namespace ent
