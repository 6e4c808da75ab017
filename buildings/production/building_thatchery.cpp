/*
 * Runs the thatchery: picks gathering points among the shore plants, and hands its workers plans
 * that cut reed there or turn stored reed into thatch. The points are navigation nodes held both
 * in the building's node list and in m_apReedPoints, so the two must change together. A request
 * for new points only sets a flag, which the next update acts on; createNodes chooses them at
 * once. Saving and loading treat a point that is missing from the node list as no point.
 */
#include "buildings/production/building_thatchery.h"

#include <algorithm>
#include <cmath>

#include "buildings/building_geometry.h"
#include "buildings/stock_defaults.h"
#include "buildings/town/town_parts.h"
#include "core/archive.h"
#include "core/globals.h"
#include "core/log.h"
#include "core/random.h"
#include "ent/citizen.h"
#include "ent/nav_node.h"
#include "ent/plan_type.h"
#include "ent/task.h"
#include "world/nav/nav_graph.h"
#include "world/terrain/terrain_grid.h"
#include "world/world_state.h"

namespace ent {

namespace {

// Marks a free slot. It is compared with squared distances: opposite corners of the reachable
// square are 10000 apart on each axis, which squares and adds up to 2e8, still well below this.
constexpr float kNoPoint = 1e9f;

void setThatcheryDefaults(building& b)
{
    b.m_bShowHiring = false;
    b.m_iMaxLaborers = 0;
    b.m_iVacancySex = 2;
    b.m_iMaxWorkers = 4;
    b.m_iSkill = 14;
}

resource reedRecord(resource::type type) { return resource{type, 0.0f, false, false}; }

// A shore plant the reed cutters may walk to: dry ground of the town's own
// island, inside the square the town can reach.
bool isReedCandidate(worldState& w, const vec3& p)
{
    if (std::fabs(p.x) >= building_thatchery::REED_REACH || std::fabs(p.z) >= building_thatchery::REED_REACH)
        return false;
    if (w.getTerrainHeight(p, false) <= 0.0f) return false;
    // The navigation thread adds and deletes nodes meanwhile: the node list
    // is read under its lock.
    return w.getLandIslandAt(p, true) == w.m_iMainIsland;
}

} // namespace

building_thatchery::building_thatchery() { setThatcheryDefaults(*this); }

void building_thatchery::init()
{
    building::init();
    // Parts are added only when there are none, so a building that already has them does not get a
    // second set.
    if (m_aParts.isEmpty()) {
        addTownPart(*this, "building_thatchery.tst", "building_thatchery.build");
        createFence(str("fence_wood15sections.tst"));
    }
    setThatcheryDefaults(*this);
    limitByDefault(*this, {{resource::THATCH, DEFAULT_LIMIT}, {resource::REED, DEFAULT_LIMIT}});
}

void building_thatchery::save(archive& ar)
{
    building::save(ar);
    // One reference is written for every slot, empty or not, because load reads exactly
    // REED_POINTS of them. Another value of that constant would shift whatever follows in the
    // save.
    for (NavNode* point : m_apReedPoints) ai::writeNodeRef(ar, m_aNodes.contains(point) ? point : nullptr);
}

void building_thatchery::load(archive& ar)
{
    building::load(ar);
    for (NavNode*& point : m_apReedPoints) {
        point = nullptr;
        ar.readNodeRef(&point);
    }
}

// Runs after load has filled the slots. The test compares pointers without reading through them,
// so a stray point is never touched before it is dropped.
void building_thatchery::postLoad()
{
    building::postLoad();
    for (NavNode*& point : m_apReedPoints)
        if (point && !m_aNodes.contains(point)) {
            logLine("WARNING: %s: a reed point is not one of its nodes; it is dropped", className());
            point = nullptr;
        }
}

void building_thatchery::createNodes()
{
    chooseReedPoints();
    if (!m_pEntrance)
        m_pEntrance = addNode(m_matWorld.transformPoint(vec3(0.0f, 0.0f, 20.0f)), true, false, false, true);
    building::createNodes();
}

chunk_array<chunk_array<vec3>> building_thatchery::getYardPolygons()
{
    return yardFromCorners(*this, {vec3(-30.0f, 0.0f, -55.0f), vec3(30.0f, 0.0f, -55.0f), vec3(30.0f, 0.0f, 55.0f),
                                   vec3(-30.0f, 0.0f, 55.0f)});
}

int building_thatchery::reedPointCount() const
{
    return static_cast<int>(
        std::count_if(m_apReedPoints.begin(), m_apReedPoints.end(), [](const NavNode* p) { return p != nullptr; }));
}

void building_thatchery::dropReedPoints()
{
    // A point the building's nodes no longer hold went with them already.
    for (NavNode*& point : m_apReedPoints) {
        // The node leaves the building's list before it is removed from the graph, so the list
        // never holds a removed node.
        if (point && m_aNodes.contains(point)) {
            m_aNodes.removeAll(point);
            removeNavNode(point);
        }
        point = nullptr;
    }
    if (gpWorld) gpWorld->rebuildWallSnapshot();
}

void building_thatchery::reconsiderReedPoints() { m_bReedPointsStale = true; }

void building_thatchery::update()
{
    if (m_bReedPointsStale) chooseReedPoints();
    building::update();
}

// Rebuilds the choice from nothing: the old nodes go first, so repeated calls do not pile up
// nodes. Without a world the slots simply stay empty. The flag is cleared at the start, so a call
// from createNodes also settles a pending request.
void building_thatchery::chooseReedPoints()
{
    if (gbVerbose) logLine("building_thatchery::reconsiderReedPoints");
    m_bReedPointsStale = false;
    dropReedPoints();
    if (!gpWorld) return;
    worldState& w = *gpWorld;
    float distance[REED_POINTS] = {kNoPoint, kNoPoint, kNoPoint};
    vec3 chosen[REED_POINTS];
    for (const terrainChunk& chunk : w.m_aChunks)
        for (const plantInstance& plant : chunk.m_aPlantGroups[PLANTS_SHORE]) {
            const vec3& p = plant.m_vPos;
            const float dx = p.x - m_vPos.x, dz = p.z - m_vPos.z;
            // Squared distance is enough for comparing, and height is left out.
            const float d = dx * dx + dz * dz;
            // A point no nearer than every slot would change nothing: the
            // island look-up is spared.
            if (d >= *std::max_element(distance, distance + REED_POINTS) || !isReedCandidate(w, p)) continue;
            // The first farther slot takes it; the near points are not kept in order.
            for (int slot = 0; slot < REED_POINTS; ++slot)
                if (distance[slot] > d) {
                    distance[slot] = d;
                    chosen[slot] = p;
                    break;
                }
        }
    // A slot no plant filled stays empty: nobody is sent to the world's origin.
    for (int slot = 0; slot < REED_POINTS; ++slot)
        if (distance[slot] < kNoPoint) m_apReedPoints[slot] = addNode(chosen[slot], true, false, false, true);
}

// Making thatch comes before cutting reed, so workers go to the shore only when thatch is at its
// limit or there is too little reed for a batch. With neither to do, or when the building is not
// active, the common plans apply.
std::shared_ptr<ai::task> building_thatchery::getNextTask(citizen* c)
{
    if (m_eState != ACTIVE) return building::getNextTask(c);
    if (std::shared_ptr<ai::task> plan = planThatchMaking()) return plan;
    if (std::shared_ptr<ai::task> plan = planReedGathering()) return plan;
    return building::getNextTask(c);
}

// Turns reed into the same amount of thatch, at most BATCH at a time. With 50 reed in stock a
// sitting uses 20. With 12 in stock and a reed limit of 500 it waits for more, but with a limit of
// 10 it uses the 12.
std::shared_ptr<ai::task> building_thatchery::planThatchMaking()
{
    if (getStockLimit(resource::THATCH) <= getResourceAmount(resource::THATCH, false, true)) return nullptr;
    const float reed = getResourceAmount(resource::REED, false, false);
    // A limit below one batch lets the last few stalks be used up.
    if (reed < BATCH && getStockLimit(resource::REED) >= BATCH) return nullptr;
    const float n = std::min(BATCH, reed);
    NavNode* entrance = getEntranceNode();
    auto plan = std::make_shared<ai::task>();
    // The reed is taken in the first step and the thatch added in the second, which carries the
    // working time. Both use the same n, so nothing is gained or lost.
    plan->addResourceTransfer(entrance, 0.0f, -1, this, reedRecord(resource::REED), -n, 0.0f, ai::action::STAT_SPENT);
    plan->addResourceTransfer(entrance, BATCH_TIME, -1, this, reedRecord(resource::THATCH), n, 0.0f,
                              ai::action::STAT_PRODUCED);
    return plan;
}

// Plans one trip: walk to a point, reap, wait there, then bring REED_TRIP home. The limit is
// tested only before setting out, so at 1950 of 2000 a worker still goes for a full 100.
std::shared_ptr<ai::task> building_thatchery::planReedGathering()
{
    if (m_bEmptying || isStorageFull()) return nullptr;
    if (getResourceAmount(resource::REED, false, true) >= getStockLimit(resource::REED)) return nullptr;
    // Filled slots are packed together before drawing one at random: with slots 0 and 2 filled,
    // count is 2 and the draw is between those two. The check for zero must stay ahead of the
    // modulo.
    NavNode* points[REED_POINTS];
    int count = 0;
    for (NavNode* p : m_apReedPoints)
        if (p) points[count++] = p;
    if (count == 0) return nullptr;
    NavNode* point = points[gameRandom() % count];
    const int sickle = townParts::modelIndex("citizen_tool_sickle.tst2");
    auto plan = std::make_shared<ai::task>();
    plan->addWalkAndWait(point, 0.0f, sickle);
    plan->addAction(point, 0.0f, this, ai::action::REAP, false, sickle, nullptr, 0.0f);
    plan->addWalkAndWait(point, REAP_TIME, sickle);
    plan->addResourceTransfer(getEntranceNode(), 0.0f, resource::getCarryModel(resource::REED), this,
                              reedRecord(resource::REED), REED_TRIP, 0.0f, ai::action::STAT_PRODUCED);
    plan->m_iType = ai::PLAN_GATHER_REED;
    return plan;
}

} // namespace ent
