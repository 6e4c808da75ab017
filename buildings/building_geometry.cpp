/*
 * Turns a building's model data into navigation input: nodes at marked points and material stacks,
 * walls from model segments and fence sections, and outlines of its ground in world space. Nodes
 * and walls are allocated here and reach the graph only through requests on the world's queue,
 * while m_aNodes and m_aWalls keep the building's own pointers for later removal. createNodes
 * records the stack positions first, because createConstructionNodes then places the delivery
 * nodes on them. linkBuildNodes joins builder nodes only to the delivery nodes that exist when it
 * runs.
 */
#include "buildings/building_geometry.h"

#include <algorithm>
#include <cmath>

#include "assets/model.h"
#include "buildings/building.h"
#include "buildings/construction_variants.h"
#include "ent/building_part.h"
#include "ent/nav_node.h"
#include "ent/nav_wall.h"
#include "world/world_state.h"

using ent::building;
using ent::resource;

// Needs a live world: gpWorld is dereferenced here, whereas partModel and partBuildModel answer
// null without one.
navRequestQueue worldNavQueue() { return {gpWorld->m_qNavRequests, gpWorld->m_mtxNavQueue, &gpWorld->m_cvNavQueue}; }

model* partModel(const buildingPart& part) { return gpWorld ? gpWorld->getModel(part.m_iModel) : nullptr; }

model* partBuildModel(const buildingPart& part) { return gpWorld ? gpWorld->getModel(part.m_iBuildModel) : nullptr; }

namespace {

// The occupied-space outlines belong to the world's placement code; until
// the world keeps them, no point lies inside another entity's outline.
bool isInsideOccupiedSpace(const vec3&, const building*) { return false; }

// Exempts these kinds from addNode's rule that a node may not stand where the terrain lies below
// 0.
bool mayStandUnderWater(building& b)
{
    return b.isWaterside() || b.isBridge() || b.m_sTypeName == "building_tree_harvest" ||
           b.m_sTypeName == "building_resource";
}

// The point's own y is added on top of the clamped surface, not replaced by it. With p.y = 2,
// terrain at 10 gives 10 + 5 + 2 = 17, and terrain at -3 is lifted to 0 and gives 7.
vec3 raisedWallPoint(const vec3& p)
{
    const float surface = gpWorld->getTerrainHeight(p, true);
    return {p.x, std::max(0.0f, surface) + NAV_HEIGHT_ABOVE_SURFACE + p.y, p.z};
}

void appendGroupSegments(const model* m, const buildingPart& part, int group, chunk_array<vec3>& out)
{
    if (!m) return;
    // Segment s has its ends at 2s and 2s + 1. The second bound drops a segment whose points are
    // incomplete: five points yield segments 0 and 1 however many group entries there are.
    for (int s = 0; s < m->m_aWallGroups.size() && 2 * s + 1 < m->m_aWalls.size(); ++s) {
        if (m->m_aWallGroups[s] != group) continue;
        out.push(part.m_matWorld.transformPoint(m->m_aWalls[2 * s]));
        out.push(part.m_matWorld.transformPoint(m->m_aWalls[2 * s + 1]));
    }
}

// The delivery node and stack position of each construction material, in
// the order the nodes are made.
struct deliverySlot {
    resource::type type;
    // Pointers to members, so that one constant table serves every building through
    // this->*slot.node and this->*slot.stack.
    NavNode* building::*node;
    vec3 building::*stack;
};
constexpr deliverySlot kDeliverySlots[] = {
    {resource::WOOD, &building::m_pWoodNode, &building::m_vWoodStack},
    {resource::CLAY, &building::m_pClayNode, &building::m_vClayStack},
    {resource::NAIL, &building::m_pNailNode, &building::m_vNailStack},
    {resource::THATCH, &building::m_pThatchNode, &building::m_vThatchStack},
    {resource::STONE, &building::m_pStoneNode, &building::m_vStoneStack},
    {resource::BRICK, &building::m_pBrickNode, &building::m_vBrickStack},
};
// Delivery nodes in the order they are linked to builders and removed.
constexpr NavNode* building::*kDeliveryNodesClayFirst[] = {
    &building::m_pClayNode,   &building::m_pWoodNode,  &building::m_pNailNode,
    &building::m_pThatchNode, &building::m_pStoneNode, &building::m_pBrickNode,
};

// Null means that the kind is not a material stack; createNodes relies on that to ignore kinds
// such as POINT_PATH.
vec3* stackFor(building& b, int kind)
{
    switch (kind) {
    case POINT_WOOD_STACK: return &b.m_vWoodStack;
    case POINT_NAIL_STACK: return &b.m_vNailStack;
    case POINT_THATCH_STACK: return &b.m_vThatchStack;
    case POINT_CLAY_STACK: return &b.m_vClayStack;
    case POINT_STONE_STACK: return &b.m_vStoneStack;
    case POINT_BRICK_STACK: return &b.m_vBrickStack;
    default: return nullptr;
    }
}

} // namespace

chunk_array<vec3> wallGroupSegments(const building& b, int group)
{
    chunk_array<vec3> segments;
    for (const buildingPart* part : b.m_aParts) {
        // A part whose own model is not loaded adds nothing, not even the walls of its build
        // model. A missing build model alone is harmless, since appendGroupSegments returns on
        // null.
        if (!part || !partModel(*part)) continue;
        appendGroupSegments(partModel(*part), *part, group, segments);
        appendGroupSegments(partBuildModel(*part), *part, group, segments);
    }
    return segments;
}

namespace ent {

// Returns null when the spot is refused, so callers that do not force must allow for that. With
// force set, every test is skipped, including the bounds test that checkBounds asks for; the
// entrance, cart, wagon and delivery nodes are placed that way.
NavNode* building::addNode(const vec3& position, const bool& link, const bool& checkOccupied, const bool& checkBounds,
                           const bool& force)
{
    if (!force) {
        if (checkOccupied && isInsideOccupiedSpace(position, this)) return nullptr;
        if (checkBounds && !isInsideWorldBounds(position)) return nullptr;
    }
    if (!force && gpWorld->getTerrainHeight(position, true) < 0.0f && !mayStandUnderWater(*this)) return nullptr;
    return placeNode(position, link, false, nullptr);
}

} // namespace ent

namespace {

// A count and not a flag, so scopes may nest: leaving an inner one takes it from 2 to 1 and the
// outer one stays active. Being thread-local, a scope does not affect nodes placed on other
// threads.
thread_local int tlBuilderNodeScopes = 0;

} // namespace

builderNodeScope::builderNodeScope() { ++tlBuilderNodeScopes; }
builderNodeScope::~builderNodeScope() { --tlBuilderNodeScopes; }
bool builderNodeScope::active() { return tlBuilderNodeScopes > 0; }

void builderNodeScope::mark(NavNode& node)
{
    node.bBuildingNode = true;
    node.bWater = false;
    node.bManualLinks = true;
}

namespace ent {

// Places the node without any test, so refusing a spot is addNode's task. The y of the position is
// ignored: over terrain at -4 the node stands at 0 + 5 = 5 and counts as water unless dry is set.
NavNode* building::placeNode(const vec3& position, bool link, bool manualLinks, DoorInstance* door, bool dry,
                             int island)
{
    const float surface = gpWorld->getTerrainHeight(position, true);
    auto* node = new NavNode(vec3(position.x, std::max(0.0f, surface) + NAV_HEIGHT_ABOVE_SURFACE, position.z));
    node->bWater = surface <= 0.0f && !dry;
    node->bManualLinks = manualLinks;
    node->pDoor = door;
    node->iChunk = gpWorld->getTerrainChunkIndex(node->vPos);
    node->iIsland = island;
    // Must follow the assignments above, or they would overwrite the dry and hand-linked values
    // that mark sets, and must precede the request below, after which the navigation thread may
    // read the node.
    if (builderNodeScope::active()) builderNodeScope::mark(*node);
    m_aNodes.push(node);
    postNodeAddRequest(worldNavQueue(), node, link, true);
    return node;
}

// Takes one entrance, wagon stop and cart stop for the whole building and notes where its stacks
// are. Path points are left to createPathNodes.
void building::createNodes()
{
    for (buildingPart* part : m_aParts) {
        const model* m = part ? partModel(*part) : nullptr;
        if (!m) continue;
        for (const modelPoint& point : m->m_aPoints) {
            const vec3 world = part->m_matWorld.transformPoint(point.m_vPosition);
            NavNode** slot = nullptr;
            if (point.m_iKind == POINT_ENTRANCE)
                slot = &m_pEntrance;
            else if (point.m_iKind == POINT_WAGON_STOP)
                slot = &m_pWagonNode;
            else if (point.m_iKind == POINT_CART_STOP)
                slot = &m_pCartNode;
            if (slot) {
                // The first point of a kind wins, across all parts; a second entrance in a later
                // part is ignored. Stacks work the other way round: a later point overwrites an
                // earlier one.
                if (!*slot) *slot = addNode(world, true, false, true, true);
            } else if (vec3* stack = stackFor(*this, point.m_iKind)) {
                *stack = point.m_vPosition;
            }
        }
    }
    // Gives a building without any node an entrance at its own position, so that there is
    // something to walk to. It tests the whole node list, so a model with only a cart stop does
    // not get this entrance.
    if (m_aNodes.isEmpty()) m_pEntrance = addNode(m_vPos, true, false, true, true);
    if (!m_bNoConstruction) createConstructionNodes();
}

// These nodes are not forced: a path point in occupied space, outside the world or under water is
// left out without notice.
void building::createPathNodes()
{
    for (buildingPart* part : m_aParts) {
        const model* m = part ? partModel(*part) : nullptr;
        if (!m) continue;
        for (const modelPoint& point : m->m_aPoints)
            if (point.m_iKind == POINT_PATH)
                addNode(part->m_matWorld.transformPoint(point.m_vPosition), true, true, true, false);
    }
}

// Makes delivery nodes only for the materials that this type's construction uses. Stack positions
// were stored untransformed by createNodes and are placed here by the building's matrix, not by
// the matrix of the part they came from.
void building::createConstructionNodes()
{
    const chunk_array<resource> materials = getConstructionResources(m_sTypeName);
    for (const deliverySlot& slot : kDeliverySlots) {
        const bool needed = materials.findIf([&](const resource& r) { return r.m_eType == slot.type; }) >= 0;
        if (needed) this->*slot.node = addNode(m_matWorld.transformPoint(this->*slot.stack), true, false, true, true);
    }
}

void building::removeConstructionNodes()
{
    for (NavNode* building::*member : kDeliveryNodesClayFirst) {
        NavNode*& node = this->*member;
        if (!node) continue;
        // The request is posted while the pointer is still at hand; then the building forgets the
        // node in both places. Clearing the member makes a second call do nothing for that node.
        postNodeDeleteRequest(worldNavQueue(), node);
        m_aNodes.removeAll(node);
        node = nullptr;
    }
}

// Posts one link per builder node to the entrance and one to each existing delivery node. Three
// builder nodes on a site with clay and wood give 3 * (1 + 2) = 9 requests.
void building::linkBuildNodes()
{
    if (m_eState != CONSTRUCTION) return;
    for (NavNode* builder : m_aBuildNodes) {
        postInterconnectRequest(worldNavQueue(), builder, m_pEntrance, false);
        for (NavNode* building::*member : kDeliveryNodesClayFirst)
            if (NavNode* delivery = this->*member) postInterconnectRequest(worldNavQueue(), builder, delivery, false);
    }
}

NavWall* building::addWall(const vec3& a, const vec3& b, const bool& reRoute, const bool& keep)
{
    return postNewWall(a, b, reRoute, keep, false);
}

// The temporary flag is set before the wall is posted: from then on the
// navigation thread may read it.
NavWall* building::postNewWall(const vec3& a, const vec3& b, bool reRoute, bool keep, bool temporary)
{
    auto* wall = new NavWall(raisedWallPoint(a), raisedWallPoint(b));
    wall->bGroupWall = temporary;
    NavRequest request;
    request.m_pWallAdd = std::make_unique<wallAddRequest>(wallAddRequest{wall, reRoute});
    {
        // The lock covers only the push, so the wall and its request are built without holding up
        // other users of the queue.
        const std::lock_guard<std::mutex> lock(gpWorld->m_mtxNavQueue);
        gpWorld->m_qNavRequests.push_back(std::move(request));
    }
    // A wall that is not kept cannot be found by removeWalls later, because that searches only
    // m_aWalls.
    if (keep) m_aWalls.push(wall);
    return wall;
}

// Only groups above 0, the temporary site walls, are flagged as group walls and ask for rerouting;
// groups 0 and -1 do neither.
void building::addWalls(const int& group)
{
    const chunk_array<vec3> segments = wallGroupSegments(*this, group);
    for (int s = 0; 2 * s + 1 < segments.size(); ++s) {
        postNewWall(segments[2 * s], segments[2 * s + 1], group > 0, true, group > 0);
    }
}

// Finds the walls again by recomputing the group's segments, as walls do not record their group.
// This works only while the part matrices are the same as when addWalls ran.
void building::removeWalls(const int& group)
{
    const chunk_array<vec3> segments = wallGroupSegments(*this, group);
    // Heights are left out because raisedWallPoint changed them when the wall was made. The x and
    // z values are compared exactly and in order, so a segment with swapped ends does not match.
    auto sameEnds = [](const NavWall* wall, const vec3& a, const vec3& b) {
        return wall->p1.x == a.x && wall->p1.z == a.z && wall->p2.x == b.x && wall->p2.z == b.z;
    };
    chunk_array<NavWall*> removed;
    for (int w = 0; w < m_aWalls.size();) {
        NavWall* wall = m_aWalls[w];
        bool listed = false;
        for (int s = 0; wall && !listed && 2 * s + 1 < segments.size(); ++s)
            listed = sameEnds(wall, segments[2 * s], segments[2 * s + 1]);
        if (listed) {
            removed.push(wall);
            // The index stays put after an erase, since the next wall has moved into this slot.
            m_aWalls.erase(w);
        } else {
            ++w;
        }
    }
    postWallsDeleteRequest(worldNavQueue(), removed);
}

// Builds the fence once: a building that already has sections keeps them, whatever model name is
// passed. Two points make a section, so seven points give three and the last point is unused.
void building::createFence(const str& modelName)
{
    if (!m_aFenceSections.isEmpty() || m_aParts.isEmpty() || !m_aParts[0]) return;
    const model* m = partModel(*m_aParts[0]);
    if (!m) return;
    const int sections = m->m_aFenceSegments.size() / 2;
    m_aFenceSections.resize(sections);
    for (int i = 0; i < sections; ++i) {
        m_aFenceSections[i].setModel(modelName);
        m_aFenceSections[i].place(m_matWorld.transformPoint(m->m_aFenceSegments[2 * i]),
                                  m_matWorld.transformPoint(m->m_aFenceSegments[2 * i + 1]));
    }
}

// Walls run 3 units past both ends of a section, so sections that meet at a corner overlap and
// leave no gap. The nodes lie 15 units out, 12 beyond the wall's end, which gives routes a point
// to turn round it. Being unforced, a node may be refused where the spot is taken or under water.
void building::addFenceWalls()
{
    auto direction = [](const fence_section& f) {
        vec3 d(f.m_vEnd.x - f.m_vStart.x, f.m_vEnd.y - f.m_vStart.y, f.m_vEnd.z - f.m_vStart.z);
        d.normalize();
        return d;
    };
    for (const fence_section& f : m_aFenceSections) {
        const vec3 d = direction(f);
        addWall(f.m_vStart - d * 3.0f, f.m_vEnd + d * 3.0f, true, true);
    }
    for (const fence_section& f : m_aFenceSections) {
        const vec3 d = direction(f);
        addNode(f.m_vStart - d * 15.0f, true, true, true, false);
        addNode(f.m_vEnd + d * 15.0f, true, true, true, false);
    }
}

} // namespace ent

// Returns a reference into the building or its first part, so it must not be held longer than they
// live.
const mat4& firstPartFrame(const ent::building& b)
{
    return b.m_aParts.isEmpty() || !b.m_aParts[0] ? b.m_matWorld : b.m_aParts[0]->m_matWorld;
}

chunk_array<chunk_array<vec3>> yardFromCorners(const ent::building& b, std::initializer_list<vec3> corners)
{
    return yardFromCorners(b.m_matWorld, corners);
}

// Corners keep the order they are given in, which becomes the order of the polygon's points.
chunk_array<chunk_array<vec3>> yardFromCorners(const mat4& frame, std::initializer_list<vec3> corners)
{
    chunk_array<vec3> yard;
    for (const vec3& corner : corners) yard.push(frame.transformPoint(corner));
    chunk_array<chunk_array<vec3>> polygons;
    polygons.push(yard);
    return polygons;
}

// The first point lies on the building's local x axis and is not repeated at the end. Eight points
// give steps of 45 degrees, from 0 to 315. It takes at least three to enclose an area.
chunk_array<chunk_array<vec3>> roundOutline(const ent::building& b, float radius, int points)
{
    const float stepDegrees = 360.0f / static_cast<float>(points);
    chunk_array<vec3> ring;
    for (int i = 0; i < points; ++i) {
        const float a = static_cast<float>(i) * stepDegrees * 3.14159265f / 180.0f;
        ring.push(b.m_matWorld.transformPoint(vec3(radius * std::cos(a), 0.0f, radius * std::sin(a))));
    }
    chunk_array<chunk_array<vec3>> outlines;
    outlines.push(ring);
    return outlines;
}
