/*
 * Lays a level deck between two points, checks the span and opens it to builders and walkers
 * through the navigation graph. While the bridge is being placed, update derives the segment count
 * and the angle from both ends and rebuilds the parts. startConstruction fixes that layout and
 * makes the bank and build nodes; onConstructionFinished links the two deck nodes and merges the
 * far island. Graph changes are queued as requests, and the merge reads and sets node islands
 * under the graph lock, because the navigation thread changes them too.
 */
#include "buildings/town/building_bridge.h"

#include <algorithm>
#include <cmath>

#include "assets/nav_posting.h"
#include "buildings/building_geometry.h"
#include "buildings/building_placement.h"
#include "buildings/town/town_parts.h"
#include "buildings/yard_rules.h"
#include "core/archive.h"
#include "core/geometry.h"
#include "ent/building_part.h"
#include "ent/nav_node.h"
#include "ent/task.h"
#include "world/nav/nav_requests.h"
#include "world/nav/path_cache.h"
#include "world/nav_request.h"
#include "world/placement_state.h"
#include "world/tree_instance.h"
#include "world/world_state.h"

namespace ent {

namespace {

// The bridge's models, looked up by name once for the loaded model list
// (again only when another list has been loaded since).
struct bridgeModels {
    int end = -1, endStages = -1, segment = -1, segmentStages = -1, support = -1;
    const void* list = nullptr;
    // No real list has a size of -1, so the first call looks the models up even without a world.
    int count = -1;
};

const bridgeModels& models()
{
    static bridgeModels m;
    const void* list = gpWorld ? static_cast<const void*>(&gpWorld->m_assets) : nullptr;
    const int count = gpWorld ? gpWorld->m_assets.m_aModels.size() : 0;
    if (m.list != list || m.count != count) {
        m = {townParts::modelIndex("bridge_end.tst"),
             townParts::modelIndex("bridge_end.build"),
             townParts::modelIndex("bridge_seg.tst"),
             townParts::modelIndex("bridge_seg.build"),
             townParts::modelIndex("bridge_support.tst"),
             list,
             count};
    }
    return m;
}

// The push is made under the queue's own mutex. The request carries just the node, not an island
// number.
void postSetIsland(NavNode* node)
{
    const navRequestQueue queue = worldNavQueue();
    const std::lock_guard<std::mutex> lock(queue.m_mtxNavQueue);
    NavRequest r;
    r.m_pSetIsland = node;
    queue.m_qNavRequests.push_back(std::move(r));
}

} // namespace

int building_bridge::supportModel() { return models().support; }

float building_bridge::getDeckHeight() const
{
    return gpWorld ? gpWorld->getTerrainHeight(vec3(m_vPos.x, 0.0f, m_vPos.z), true) : 0.0f;
}

vec3 building_bridge::local(float x, float z) const { return m_matWorld.transformPoint(vec3(x, 0.0f, z)); }

vec3 building_bridge::towardsEnd() const
{
    vec3 d(m_vEnd.x - m_vPos.x, 0.0f, m_vEnd.z - m_vPos.z);
    const float n = d.length();
    // Ends that coincide have no direction; +x avoids a division by zero and agrees with the angle
    // 0 that update picks for the same case.
    return n > 0.0f ? d * (1.0f / n) : vec3(1.0f, 0.0f, 0.0f);
}

void building_bridge::init()
{
    townParts::deleteParts(*this);
    townParts::addPart(*this, models().end, models().endStages);
    m_iBuilders = 2;
    m_iMaxLaborers = 0;
    m_bNoStorage = true;
    m_vWoodStack = vec3(-25.0f, 0.0f, -5.0f);
    m_vNailStack = vec3(-25.0f, 0.0f, 5.0f);
    // Outside placement the segment count is already settled, so the whole run is built here; a
    // ghost gets its run from update.
    if (m_eState != PLACING) buildParts();
}

// The order of the parts is relied on elsewhere: part 0 is the near end, parts 1 to n are the
// segments and part n + 1 is the far end. With 3 segments the deck pieces start at 0, 40 and 80
// and the turned end piece sits at 120.
void building_bridge::buildParts()
{
    townParts::deleteParts(*this);
    const bridgeModels& m = models();
    townParts::addPart(*this, m.end, m.endStages);
    for (int i = 1; i <= m_iSegments; ++i)
        townParts::addPart(*this, m.segment, m.segmentStages, vec3(SEGMENT * float(i - 1), 0.0f, 0.0f));
    townParts::addPart(*this, m.end, m.endStages, vec3(SEGMENT * float(m_iSegments), 0.0f, 0.0f), 180.0f);
    // Taking the minimum and maximum per axis keeps the box valid when the bridge runs towards
    // negative x or z.
    const vec3 lo(std::min(m_vPos.x, m_vEnd.x), std::min(m_vPos.y, m_vEnd.y), std::min(m_vPos.z, m_vEnd.z));
    const vec3 hi(std::max(m_vPos.x, m_vEnd.x), std::max(m_vPos.y, m_vEnd.y), std::max(m_vPos.z, m_vEnd.z));
    m_BoundingVolume.m_vMin = lo - vec3(40.0f, 40.0f, 40.0f);
    m_BoundingVolume.m_vMax = hi + vec3(40.0f, 40.0f, 40.0f);
    m_BoundingVolume.computeCorners(200.0f);
    updateTransforms();
}

void building_bridge::updateTransforms()
{
    building::updateTransforms();
    const float h = getDeckHeight();
    for (buildingPart* part : m_aParts) {
        // Each part gets one height, that of the deck, so the bridge stays level instead of
        // following the ground below it.
        part->m_aInstances.clear();
        part->m_aInstances.push(h);
    }
}

void building_bridge::update()
{
    if (m_eState == PLACING) {
        m_vPos.y = 0.0f;
        const float dx = m_vEnd.x - m_vPos.x;
        const float dz = m_vEnd.z - m_vPos.z;
        // Rounding down leaves any remainder unbridged: ends 130 apart give 3 segments, 120 long,
        // and the deck stops 10 short of m_vEnd.
        m_iSegments = static_cast<int32_t>(std::floor(std::sqrt(dx * dx + dz * dz) / SEGMENT));
        float a = (dx == 0.0f && dz == 0.0f) ? 0.0f : static_cast<float>(std::atan2(dz, dx) * 180.0 / M_PI);
        // Angles are brought into 0 to 360 before they are negated: an end straight towards
        // negative z gives -90, then 270, and setRotation receives -270.
        if (a < 0.0f) a += 360.0f;
        setRotation(-a);
        buildParts();
    }
    building::update();
    // Done after the base update, so the ghost's other parts end the frame with the same heights
    // as part 0.
    if (m_eState == PLACING && !m_aParts.isEmpty())
        for (int i = 1; i < m_aParts.size(); ++i) m_aParts[i]->m_aInstances = m_aParts[0]->m_aInstances;
}

void building_bridge::updateFootprint()
{
    building::updateFootprint();
    m_vFootprintMin = vec3(1e9f, 0.0f, 1e9f);
    m_vFootprintMax = vec3(-1e9f, 0.0f, -1e9f);
    // The box reaches 30 past both ends and 30 to each side, then is taken along the world axes.
    // With 3 segments the local x runs from -30 to 150.
    const float far = SEGMENT * float(m_iSegments) + 30.0f;
    for (const vec3& p : {local(-30, -30), local(-30, 30), local(far, -30), local(far, 30)}) {
        m_vFootprintMin = vec3(std::min(m_vFootprintMin.x, p.x), 0.0f, std::min(m_vFootprintMin.z, p.z));
        m_vFootprintMax = vec3(std::max(m_vFootprintMax.x, p.x), 0.0f, std::max(m_vFootprintMax.z, p.z));
    }
}

chunk_array<chunk_array<vec3>> building_bridge::getGroundOutlines()
{
    const float n40 = SEGMENT * float(m_iSegments);
    chunk_array<chunk_array<vec3>> outlines;
    outlines.push(clockwiseOutline({local(-20, -35), local(-20, 35), local(n40 + 20, 35), local(n40 + 20, -35)}));
    return outlines;
}

chunk_array<chunk_array<vec3>> building_bridge::getPathOutlines()
{
    const float n40 = SEGMENT * float(m_iSegments);
    chunk_array<chunk_array<vec3>> outlines;
    // The path strips begin where the ground outline stops, so the two do not overlap. With 3
    // segments the ground covers -20 to 140, and the paths cover -80 to -20 and 140 to 200.
    outlines.push(clockwiseOutline({local(-80, -35), local(-80, 35), local(-20, 35), local(-20, -35)}));
    outlines.push(
        clockwiseOutline({local(n40 + 80, 35), local(n40 + 80, -35), local(n40 + 20, -35), local(n40 + 20, 35)}));
    return outlines;
}

chunk_array<chunk_array<vec3>> building_bridge::getYardPolygons()
{
    const float n40 = SEGMENT * float(m_iSegments);
    chunk_array<chunk_array<vec3>> yards;
    // Just the banks get a yard; what lies under the middle stays out of it. With 3 segments the
    // yards span -40 to 20 and 100 to 160.
    yards.push(chunk_array<vec3>{local(-40, -50), local(20, -50), local(20, 50), local(-40, 50)});
    yards.push(chunk_array<vec3>{local(n40 + 40, 50), local(n40 - 20, 50), local(n40 - 20, -50), local(n40 + 40, -50)});
    return yards;
}

bool building_bridge::checkPlacement(placementFlags& flags)
{
    // The base method's answer is dropped and its flags are kept: the list at the end of this
    // method decides which of them refuse a bridge.
    building::checkPlacement(flags);
    if (gpWorld->getTerrainHeight(m_vEnd, true) < 1.0f) flags[placementFlags::ON_WATER] = true;
    flags[placementFlags::TOO_LOW] = getDeckHeight() < 10.0f;
    const placementState* ghost = worldPlacement();
    flags[placementFlags::TREES_UNREACHABLE] =
        ghost && ghost->m_iGhostTreeCount > 0 && !ghost->m_bTreesToRemoveReachable;
    const float deck = getDeckHeight();
    for (int i = 1; i <= m_iSegments && i < m_aParts.size(); ++i) {
        // Ground below zero counts as zero, so the depth of water does not add to the clearance. A
        // deck at 60 over a bed at -30 counts as 60 and passes; a deck at 75 there is over the
        // limit of 70.
        const float ground =
            std::max(0.0f, gpWorld->getTerrainHeight(m_aParts[i]->m_matWorld.transformPoint(vec3()), true));
        if (deck < ground || deck - ground > 70.0f) {
            flags[placementFlags::UNEVEN] = true;
            break;
        }
    }
    for (int refusal : {placementFlags::UNEVEN, placementFlags::OCCUPIED, placementFlags::INACCESSIBLE,
                        placementFlags::ON_WATER, placementFlags::TOO_LOW, placementFlags::TREES_UNREACHABLE})
        if (flags[refusal]) return false;
    return true;
}

void building_bridge::startConstruction()
{
    // Looked up now and kept, saved with the bridge, until the finished deck joins this island to
    // the main one.
    m_iFarIsland = gpWorld->getLandIslandAt(m_vEnd, true);
    buildParts();
    if (m_bNoConstruction) {
        m_flFade = (m_aParts.isEmpty() || m_aParts[0]->m_iBuildModel == -1) ? 1.0f : 0.0f;
        m_eState = APPEAR;
        createNodes();
    } else {
        m_eState = CONSTRUCTION;
        // These nodes come first because createBuildNodes links its own to m_pDeckStartNode, which
        // is made here.
        createNodes();
        m_iBuildStepCount = 5 * m_iSegments + 2;
        createBuildNodes();
    }
    updateFootprint();
}

NavNode* building_bridge::manualNode(const vec3& at, int island)
{
    return placeNode(at, false, true, nullptr, false, island);
}

void building_bridge::createNodes()
{
    const int n = m_iSegments;
    const float n40 = SEGMENT * float(n);
    const float c = getDeckHeight();
    const auto groundAt = [&](float x) { return gpWorld->getTerrainHeight(local(x, 0.0f), true); };

    // Counts the steps from the near bank until the ground lies more than 30 below the deck, so
    // the side walls cover the stretch where the deck is low. With the deck at 50 and ground of
    // 45, 30 and 10 at x 20, 60 and 100, the drops are 5, 20 and 40: two steps, and the walls end
    // at 80.
    int nearSteps = 0;
    while (nearSteps < n && !(c - groundAt(SEGMENT * float(nearSteps) + 20.0f) > 30.0f)) ++nearSteps;
    const float b = SEGMENT * float(nearSteps);
    addWall(local(-25, -25), local(b, -25), true, true);
    addWall(local(-25, 25), local(b, 25), true, true);
    for (const vec3& p : {local(-30, -30), local(-30, 30), local(b + 5, -30), local(b + 5, 30)})
        addNode(p, true, false, false, true);

    // The same walk from the far bank, with a limit of 20; its walls run 10 further than the
    // steps. With 3 segments and one step they go from 145 back to 70.
    int farSteps = 0;
    while (farSteps < n && !(c - groundAt(SEGMENT * float(n - farSteps) - 20.0f) > 20.0f)) ++farSteps;
    const float a = SEGMENT * float(farSteps);
    addWall(local(n40 + 25, 25), local(n40 - a - 10, 25), true, true);
    addWall(local(n40 + 25, -25), local(n40 - a - 10, -25), true, true);
    // The far bank's nodes are made without an island: it joins the graph
    // only once the bridge stands.
    for (const vec3& p : {local(n40 + 30, 30), local(n40 + 30, -30), local(n40 - a - 15, 30), local(n40 - a - 15, -30)})
        addNode(p, false, false, false, true);
    m_pSecondEntrance = addNode(local(n40 + 40, 0), false, false, false, true);

    m_pEntrance = addNode(local(-30, 0), true, false, false, true);
    // Without an entrance no deck node is made here, so later code tests m_pDeckStartNode before
    // linking to it.
    if (m_pEntrance) {
        m_pDeckStartNode = manualNode(m_pEntrance->vPos + towardsEnd() * 20.0f);
        postInterconnectRequest(worldNavQueue(), m_pDeckStartNode, m_pEntrance, false);
    }
    building::createNodes();
}

void building_bridge::createBuildNodes()
{
    const float h = getDeckHeight() + 10.0f;
    const int n = m_iSegments;
    m_aBuildNodes.clear();
    for (int i = 0; i < m_aParts.size(); ++i) {
        // Parts 0 and 1 share the same spot, since the first segment starts at the near end. With
        // 3 segments the five parts get 0, 0, 40, 80 and 120.
        const float x = i == 0 ? 0.0f : (i <= n ? SEGMENT * float(i - 1) : SEGMENT * float(n));
        vec3 at = local(x, 0.0f);
        at.y = h;
        NavNode* node = nullptr;
        {
            builderNodeScope marking;
            // The island is set before the graph sees the node: the path
            // threads read it from then on.
            node = manualNode(at, gpWorld->m_iMainIsland);
        }
        if (!node) continue;
        m_aBuildNodes.push(node);
        for (buildStep& step : m_aParts[i]->m_aBuildSteps) step.m_pBuilderNode = node;
        // Every build node is linked straight to the deck's start rather than to its neighbour, so
        // reaching one part does not depend on the others.
        if (m_pDeckStartNode) postInterconnectRequest(worldNavQueue(), node, m_pDeckStartNode, false);
    }
    // The check keeps a bridge from being listed twice when its build nodes are made again.
    if (!gpWorld->m_aProjects.contains(this)) gpWorld->m_aProjects.push(this);
}

void building_bridge::mergeFarIsland(const chunk_array<NavNode*>& relinked)
{
    const int main = gpWorld->m_iMainIsland;
    for (TreeInstance* tree : gpWorld->m_aTrees)
        if (tree && tree->m_iIsland == m_iFarIsland) tree->m_iIsland = main;
    // The navigation thread is relinking the far bank's nodes, just queued,
    // and sets islands as it goes: islands are read and set under its lock.
    chunk_array<building*> farDeposits;
    {
        const navGraphLock graph(*gpWorld);
        for (base* e : gpWorld->m_aBuildings) {
            if (!e->isDeposit() || !e->isBuilding()) continue;
            auto* deposit = static_cast<building*>(e);
            // A deposit belongs to the far bank by the island of its entrance; one without an
            // entrance is passed over.
            NavNode* entrance = deposit->getEntranceNode();
            if (entrance && entrance->iIsland == m_iFarIsland) farDeposits.push(deposit);
        }
        if (m_pSecondEntrance) m_pSecondEntrance->iIsland = main;
    }
    for (building* deposit : farDeposits)
        for (NavNode* node : deposit->m_aNodes) postNodeAddRequest(worldNavQueue(), node, true, false);
    // Queued after the graph lock is released, so postSetIsland does not take the queue's mutex
    // while holding it. Water nodes are left out.
    for (NavNode* node : relinked)
        if (!node->bWater) postSetIsland(node);
}

void building_bridge::onConstructionFinished()
{
    const float n40 = SEGMENT * float(m_iSegments);
    // The end walls cross the line between entrance and deck node, which is why those pairs are
    // linked by explicit requests. With 3 segments the walls stand at -19 and 139, between -30 and
    // -10 on the near side and between 130 and 160 on the far side.
    addWall(local(-19, -25), local(-19, 25), true, true);
    addWall(local(n40 + 19, 25), local(n40 + 19, -25), true, true);
    if (m_pSecondEntrance && m_pDeckStartNode) {
        m_pDeckEndNode = manualNode(m_pSecondEntrance->vPos - towardsEnd() * 30.0f);
        postInterconnectRequest(worldNavQueue(), m_pDeckEndNode, m_pDeckStartNode, false);
        postInterconnectRequest(worldNavQueue(), m_pDeckEndNode, m_pSecondEntrance, false);
    }
    // Requests queued before may still be relinking these nodes on the
    // navigation thread, which sets islands as it links: read them under its lock.
    chunk_array<NavNode*> relinked;
    {
        const navGraphLock graph(*gpWorld);
        // Picks the nodes that still have no island, as the far bank's were made. The deck's end
        // node is left out because it was created and linked just above.
        for (NavNode* node : m_aNodes)
            if (node && node != m_pDeckEndNode && node->iIsland == -1) relinked.push(node);
    }
    for (NavNode* node : relinked) postNodeAddRequest(worldNavQueue(), node, true, false);
    // Without a land island at the far end there is nothing to join.
    if (m_iFarIsland != -1 && gpWorld->m_iMainIsland != m_iFarIsland) mergeFarIsland(relinked);
    gpWorld->reconsiderAllReedPoints();
    // Paths cached before the bridge stood were found without this crossing.
    invalidatePathsNearSegment(*gpWorld, vec2(m_vPos.x, m_vPos.z), vec2(m_vEnd.x, m_vEnd.z));
    building::onConstructionFinished();
}

void building_bridge::startDemolish()
{
    wstr reason;
    // Asked here as well, so a refused demolition does not cost the standing bridge its crossing.
    if (canDemolish(reason)) {
        if (m_pDeckEndNode) {
            removeNavNode(worldNavQueue(), m_pDeckEndNode);
            // The node leaves the graph, the building's list and the pointer together, so nothing
            // here refers to it afterwards.
            m_aNodes.removeAll(m_pDeckEndNode);
            m_pDeckEndNode = nullptr;
        }
        invalidatePathsInRect(*gpWorld, vec2(m_vPos.x, m_vPos.z), vec2(m_vEnd.x, m_vEnd.z), false);
    }
    building::startDemolish();
}

void building_bridge::save(archive& ar)
{
    building::save(ar);
    ar.writeVec3(m_vEnd);
    ar.writeInt(m_iSegments);
    ai::writeNodeRef(ar, m_pDeckStartNode);
    ai::writeNodeRef(ar, m_pDeckEndNode);
    ar.writeInt(m_iFarIsland);
}

void building_bridge::load(archive& ar)
{
    building::load(ar);
    ar.readVec3(m_vEnd);
    ar.readInt(m_iSegments);
    // No bridge reaches across more than the world's width.
    constexpr int32_t kMostSegments = static_cast<int32_t>(10000.0f / SEGMENT);
    // 10000 / 40 makes the limit 250, so 251 or a negative count is refused. The bound matters
    // because buildParts adds one part for each segment.
    if (m_iSegments < 0 || m_iSegments > kMostSegments)
        townParts::refuseRecord(*this, "bridge segment count out of range", m_iSegments);
    ar.readNodeRef(&m_pDeckStartNode);
    ar.readNodeRef(&m_pDeckEndNode);
    ar.readInt(m_iFarIsland);
}

} // namespace ent
