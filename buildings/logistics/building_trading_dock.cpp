/*
 * Runs a trading post that stands on the shore and serves boats. While the dock is being placed,
 * each update snaps it to the shore, and the placement check then judges the snapped position:
 * land behind, open water ahead, and a water link to the river entry. Creating the nodes fixes the
 * pier wall and the mooring, landing and crate points in world space; the two wall ends are kept
 * because removal finds the wall by them. A trader is first accepted as at any trading post, and a
 * boat with a deal is then sent off if the water link is missing.
 */
#include "buildings/logistics/building_trading_dock.h"

#include <cmath>
#include <mutex>

#include "assets/nav_posting.h"
#include "buildings/building_geometry.h"
#include "buildings/building_placement.h"
#include "buildings/logistics/dock_water.h"
#include "buildings/record_fields.h"
#include "buildings/town/town_parts.h"
#include "core/archive.h"
#include "core/log.h"
#include "ent/agent.h"
#include "ent/nav_node.h"
#include "ent/nav_wall.h"
#include "ent/task.h"
#include "trade/deal.h"
#include "world/nav/nav_graph.h"
#include "world/nav/nav_requests.h"
#include "world/shore_snap.h"
#include "world/world_seams.h"
#include "world/world_state.h"

namespace ent {

namespace {

// clang-format off
const vec3 kDockCrateSlots[building_trading_post::MAX_EXPORTS] = {
    {-45, 0, 9}, {-18, 0, 9}, {-45, 0, -20}, {-18, 0, -20},
    {-45, 0, -50}, {-18, 0, -50}, {-45, 0, -80}, {-18, 0, -80},
};
// clang-format on
const vec3 kDockWaterPoint{60.0f, 0.0f, 0.0f};
const vec3 kDockLanding{40.0f, 0.0f, 0.0f};
// The land behind the pier, and the water in front of it that boats need.
const vec3 kDockLandPoint{-80.0f, 0.0f, 30.0f};
const vec3 kDockWaterAhead[3] = {{140.0f, 0.0f, 60.0f}, {140.0f, 0.0f, 10.0f}, {140.0f, 0.0f, -45.0f}};
// The land behind may rise this much over the water and no more.
constexpr float kDockHighestLand = 20.0f;
// The crate stacks stand on the deck.
constexpr float kDockDeckHeight = 17.0f;

// A coordinate that is infinite or not a number would never come within reach of a wall end in
// joins, so such a pier wall could not be found again.
bool isFinitePoint(const vec3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

bool joins(const NavWall& w, const vec3& a, const vec3& b)
{
    // Ends match within half a unit and in either order: a wall stored from z -100 to z 100 is
    // still the pier's wall that was drawn from 100 to -100.
    const auto near = [](const vec3& p, const vec3& q) { return (p - q).length() < 0.5f; };
    return (near(w.p1, a) && near(w.p2, b)) || (near(w.p1, b) && near(w.p2, a));
}

// The dock's record after the trading post's, in file order.
auto dockFields(building_trading_dock& d) { return std::tie(d.m_pWaterNode, d.m_vPierWallStart, d.m_vPierWallEnd); }

} // namespace

building_trading_dock::building_trading_dock() { m_flStorageCapacity = 15000.0f; }

void building_trading_dock::init()
{
    building::init();
    // Parts are added only when the dock has none, so an init on a dock that already has them does
    // not double the model.
    if (m_aParts.isEmpty()) addTownPart(*this, "building_trading_dock.tst", "building_trading_dock.build");
    m_iMaxWorkers = 4;
    m_bHasManager = true;
    m_iVacancySex = 1;
    m_bHireWomen = false;
    m_bAtWaterLevel = true;
    m_bHasTransportOptions = true;
    if (m_bRestored) dropForeignTrader();
}

void building_trading_dock::save(archive& ar)
{
    building_trading_post::save(ar);
    // Saving and loading both walk dockFields after the trading post's own record, so the field
    // order lives in one place. Reordering that tuple changes how existing records are read.
    recordFields::save(ar, dockFields(*this));
}

void building_trading_dock::load(archive& ar)
{
    building_trading_post::load(ar);
    recordFields::load(ar, dockFields(*this));
    if (!isFinitePoint(m_vPierWallStart) || !isFinitePoint(m_vPierWallEnd))
        townParts::refuseRecord(*this, "pier wall end not a number", 0);
}

void building_trading_dock::update()
{
    // The snap comes before the base update and stops once placing is over, so the flag then keeps
    // its last result. checkPlacement relies on it.
    if (m_eState == PLACING) m_bSnappedToShore = snapBuildingToShore(*this);
    building::update();
}

vec3 building_trading_dock::exportSlot(int32_t i) const { return kDockCrateSlots[i]; }

float building_trading_dock::crateHeight(const vec3& at) const { return at.y + kDockDeckHeight; }

const char* building_trading_dock::noWorkerText(bool import) const
{
    return import ? "No worker to unload trade boat" : "No worker to load trade boat";
}

void building_trading_dock::createNodes()
{
    const auto local = [this](const vec3& p) { return m_matWorld.transformPoint(p); };
    const auto at = [this, &local](const vec3& p) { return addNode(local(p), true, false, false, true); };
    // Local x grows from the land towards the water. The pier spans x -40 to 40, its wall line
    // runs along x 0, the landing lies on the outer edge at 40 and the mooring at 60, clear of the
    // pier.
    m_vPierWallStart = local(vec3(0.0f, 0.0f, 100.0f));
    m_vPierWallEnd = local(vec3(0.0f, 0.0f, -100.0f));
    chunk_array<vec3> pier;
    for (const vec3& corner : {vec3(-40.0f, 0.0f, -100.0f), vec3(40.0f, 0.0f, -100.0f), vec3(40.0f, 0.0f, 100.0f),
                               vec3(-40.0f, 0.0f, 100.0f)})
        pier.push(local(corner));
    addNavWall(pier, m_vPierWallStart, m_vPierWallEnd, this);
    // Each node is made only where its pointer is still empty, so nodes the dock already has keep
    // their identity.
    if (!m_pEntrance) m_pEntrance = at(vec3(-20.0f, 0.0f, 50.0f));
    for (int32_t i = 0; i < MAX_EXPORTS; ++i)
        if (!m_aExportNodes[i]) m_aExportNodes[i] = at(kDockCrateSlots[i]);
    if (!m_pWagonNode) m_pWagonNode = at(vec3(-80.0f, 0.0f, -20.0f));
    if (!m_pCartNode) m_pCartNode = at(vec3(-70.0f, 0.0f, -20.0f));
    if (!m_pWaterNode) m_pWaterNode = at(kDockWaterPoint);
    if (!m_pVisitorNode) m_pVisitorNode = at(kDockLanding);
    building::createNodes();
}

NavNode* building_trading_dock::getEntranceNodeFor(base* agent, const bool& carriersSide)
{
    // A trading boat has two answers here: its carriers go to the landing, the boat itself to the
    // mooring. If either node is missing, the trading post's answer serves for both.
    if (agent && agent->isType(str("trading_boat")) && m_pWaterNode && m_pVisitorNode)
        return carriersSide ? m_pVisitorNode : m_pWaterNode;
    return building_trading_post::getEntranceNodeFor(agent, carriersSide);
}

bool building_trading_dock::checkPlacement(placementFlags& flags)
{
    // The base check is called for the flags it sets; its result is not used. The dock overwrites
    // the flags that differ on a shore and forms its own verdict from them at the end.
    building::checkPlacement(flags);
    flags[placementFlags::NEEDS_WATER] = !m_bSnappedToShore;
    flags[placementFlags::ON_WATER] = false;
    const auto height = [this](const vec3& p) {
        return gpWorld->getTerrainHeight(m_matWorld.transformPoint(p), false);
    };
    const float land = height(kDockLandPoint);
    // Land must lie above 0 and at most 20: a height of 12 passes, while 0 and 21 both count as
    // uneven.
    flags[placementFlags::UNEVEN] = land > kDockHighestLand || land <= 0.0f;
    bool blocked = false;
    // One of the three points rising above the water is enough to block the pier. This is reported
    // only for a snapped dock, since an unsnapped one is already told that it needs water.
    for (const vec3& p : kDockWaterAhead) blocked = blocked || height(p) > 0.0f;
    flags[placementFlags::NO_SPACE_ON_WATER] = m_bSnappedToShore && blocked;
    flags[placementFlags::NO_TRADE_ROUTE] = !waterPointOnTradeRoute();
    return m_bSnappedToShore && !flags[placementFlags::OCCUPIED] && !flags[placementFlags::INACCESSIBLE] &&
           !flags[placementFlags::UNEVEN] && !flags[placementFlags::NO_SPACE_ON_WATER] &&
           !flags[placementFlags::NO_TRADE_ROUTE];
}

void building_trading_dock::removeNodesAndWalls()
{
    building::removeNodesAndWalls();
    // The pier's own wall was cut into the shore and is no wall of ours: it
    // is found by its two ends, saved with the dock for this.
    chunk_array<NavWall*> pierWalls;
    {
        // The lock covers only the search. The matches are gathered first and the delete request
        // is posted after the lock is released; walls already marked deleted are passed over.
        const std::lock_guard<std::mutex> lock(gpWorld->m_mtxWalls);
        for (NavWall* w : gpWorld->m_aWalls)
            if (w && !w->bDeleted && joins(*w, m_vPierWallStart, m_vPierWallEnd)) pierWalls.push(w);
    }
    if (!pierWalls.isEmpty()) postWallsDeleteRequest(worldNavQueue(), pierWalls);
}

chunk_array<chunk_array<vec3>> building_trading_dock::getYardPolygons()
{
    return yardFromCorners(*this, {vec3(-20.0f, 0.0f, 10.0f), vec3(0.0f, 0.0f, 10.0f), vec3(0.0f, 0.0f, -10.0f),
                                   vec3(-20.0f, 0.0f, -10.0f)});
}

int building_trading_dock::getBoatIslandId() { return dockWaterIsland(m_pWaterNode); }

// The ghost asks between ticks, while the navigation thread may renumber the
// waters: the river entry's island is read under the hold that found the
// water point's.
bool building_trading_dock::waterPointOnTradeRoute() const
{
    const NavNode* entry = gpWorld->m_pRiverEntryNode;
    if (!entry) return false;
    const islandReadLock held(*gpWorld);
    const int island = gpWorld->getWaterIslandAt(m_matWorld.transformPoint(kDockWaterPoint), false);
    // A negative island is refused before the comparison, so two places that both carry -1 do not
    // count as joined.
    return island >= 0 && island == entry->iIsland;
}

// The info box asks between ticks too; both islands come from one hold.
bool building_trading_dock::isConnectedToTradeRoute() const
{
    const NavNode* entry = gpWorld ? gpWorld->m_pRiverEntryNode : nullptr;
    if (!m_pWaterNode || !entry) return false;
    const navGraphLock graph(*gpWorld);
    return m_pWaterNode->iIsland == entry->iIsland;
}

bool building_trading_dock::isTradeLinkMissing() const { return !isConnectedToTradeRoute(); }

bool building_trading_dock::acceptTrader(base* transport, deal* d)
{
    // A refusal by the trading post is final. After that the answer is true even for a boat that
    // is turned away, and a transport that comes without a deal is never turned away here.
    if (!building_trading_post::acceptTrader(transport, d)) return false;
    if (isConnectedToTradeRoute() || !d) return true;
    // The boat cannot have come here: its trip ends at once, unserved.
    frontEndSeam& worldMap = seams::frontEnd();
    // The trip is counted only if the world map still lists the deal.
    if (worldMap.dealIndex(d) >= 0) worldMap.countDealTrip(d);
    if (auto* boat = dynamic_cast<agent*>(transport)) {
        boat->setTask(std::make_shared<ai::task>(), false);
        boat->m_bTrash = true;
    }
    return true;
}

} // namespace ent
