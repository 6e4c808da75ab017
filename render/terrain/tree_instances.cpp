// The level's trees as records: made one by one or from the level's tree
// points, kept in the flat list (the index is the tree's id), in their
// chunk's groups and at a fixed slot of the instance buffer, so felling or
// growing a tree rewrites one record and never moves another.

#include <cmath>

#include "buildings/building.h"
#include "buildings/town/building_tree_plant.h"
#include "core/log.h"
#include "core/random.h"
#include "render/terrain/tree_instances.h"
#include "world/map_view.h"
#include "world/nav/nav_graph.h"
#include "world/world_seams.h"

namespace {

// Moves in steps of a thousandth and tops out at 0.999, so 1 itself is never drawn.
float unitDraw() { return static_cast<float>(gameRandom() % 1000) / 1000.0f; }

bool finite(const vec3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Height plays no part. The comparison is strict, so a point exactly on the border is outside.
bool insidePlayArea(const vec3& p)
{
    return std::fabs(p.x) < terrain::PLAY_AREA_HALF && std::fabs(p.z) < terrain::PLAY_AREA_HALF;
}

// Where a tree made at the position stands.
vec3 surfaceAt(const worldState& w, const vec3& position)
{
    // The caller's y is dropped: the height comes from the terrain at x and z alone.
    return vec3(position.x, w.getTerrainHeight(vec3(position.x, 0.0f, position.z), true), position.z);
}

// Felled trees keep their place in the list and in their group, so they have to be passed over
// here by state. Distance is measured on the ground, and a tree at exactly the radius does not
// count.
bool counts(const TreeInstance& t, const vec3& point, float radiusSquared)
{
    if (t.m_iState == TreeInstance::CUT || t.m_iState == TreeInstance::SHRUB || !insidePlayArea(t.m_vPos)) return false;
    const float dx = t.m_vPos.x - point.x, dz = t.m_vPos.z - point.z;
    return dx * dx + dz * dz < radiusSquared;
}

// The chunk's first group of this kind with room, or a new one; null when
// the instance buffer has no group left.
pointerBucket* groupWithRoom(worldState& w, terrainChunk& chunk, int kind)
{
    // A felled tree still fills its slot, so cutting does not make room in a full group.
    for (pointerBucket& g : chunk.m_aTreeGroups)
        if (g.m_iKind == kind && g.m_aItems.size() < trees::GROUP_SLOTS) return &g;
    // The count runs over all chunks together, since they share one instance buffer.
    if (w.m_iTreeGroupCount >= trees::GROUP_CAPACITY) return nullptr;
    pointerBucket fresh;
    fresh.m_iKind = kind;
    // Each group takes a whole block of slots, which keeps groups from overlapping: with 100 slots
    // a group, the one made when the count is 7 owns 700 to 799.
    fresh.m_iFirstSlot = w.m_iTreeGroupCount * trees::GROUP_SLOTS;
    chunk.m_aTreeGroups.push(fresh);
    ++w.m_iTreeGroupCount;
    // The list holds its own copy, so the caller must fill that element and not the local one.
    return &chunk.m_aTreeGroups[chunk.m_aTreeGroups.size() - 1];
}

} // namespace

int treeStateFor(int kind, bool orchard, bool seedling)
{
    if (trees::isNeverFelled(kind)) return TreeInstance::SHRUB;
    if (orchard) return seedling ? TreeInstance::ORCHARD_SEEDLING : TreeInstance::PLANTED;
    return seedling ? TreeInstance::SEEDLING : TreeInstance::WILD;
}

ent::building* worldState::addTreeInstance(const vec3& position, const int& kind, const float& age, const float& scale,
                                           const bool& orchard, const bool& seedling, const bool& skipIslandLookup,
                                           ent::building* owner, const int& island)
{
    // Checked before anything is allocated, so a refused tree uses up no id. Null is also the
    // normal result for a tree that is not a seedling, so callers cannot read it as failure.
    if (kind < 0 || kind >= trees::KIND_COUNT || !finite(position) || !std::isfinite(age) || !std::isfinite(scale)) {
        logLine("WARNING: a tree of kind %d at (%f, %f) is refused", kind, static_cast<double>(position.x),
                static_cast<double>(position.z));
        return nullptr;
    }
    auto* tree = new TreeInstance();
    tree->m_vPos = surfaceAt(*this, position);
    tree->m_flPitch = 0.0f;
    tree->m_bFruitsHarvested = trees::fruitsHarvestedWhenNew(kind);
    // A scale of exactly -1 asks for a random one, from 0.8 to just under 1.2: a draw of 0.5 gives
    // 1.0. Any other value is taken as given.
    tree->m_flScale = scale == -1.0f ? 1.0f + 0.4f * unitDraw() - 0.2f : scale;
    // Age is stored as a moment: a tree aged 30 made at time 100 has a birth time of 70.
    tree->m_flBirthTime = static_cast<float>(getGameTime() - static_cast<double>(age));
    tree->m_iKind = kind;
    tree->m_iChunk = getTerrainChunkIndex(tree->m_vPos);
    // An island of -1 means none was given. A seedling then takes the main island without a
    // lookup, and other trees are looked up only inside the play area.
    if (island != -1)
        tree->m_iIsland = island;
    else if (seedling)
        tree->m_iIsland = m_iMainIsland;
    else if (!skipIslandLookup && insidePlayArea(tree->m_vPos))
        tree->m_iIsland = getLandIslandAt(tree->m_vPos, true);
    tree->m_flHeight = m_aTreeSpecies[kind].m_flHeight;
    tree->m_iState = treeStateFor(kind, orchard, seedling);
    // A seedling stays invisible until the forestry plants it.
    if (seedling) tree->m_flScale = 0.0f;
    m_aTrees.push(tree);

    if (tree->m_iChunk >= 0) {
        pointerBucket* group = groupWithRoom(*this, m_aChunks[tree->m_iChunk], kind);
        if (group) {
            // Read before the push, so the size is the new tree's offset: three trees in a group
            // starting at 700 give slot 703. The upload needs the slot already set.
            tree->m_iSlot = group->m_iFirstSlot + group->m_aItems.size();
            group->m_aItems.push(tree);
            uploadTreeInstance(tree);
        } else {
            logLine("WARNING: no room for tree group %d; tree %d is not drawn", m_iTreeGroupCount, m_iTreeCount);
        }
    }
    ++m_iTreeCount;
    // The tree was pushed last, so its id is the final index of the list.
    return seedling ? addSeedlingMarker(m_aTrees.size() - 1, owner) : nullptr;
}

std::vector<int> landIslandsOfTreePoints(worldState& world, std::span<const vec3> points)
{
    // Results line up with the points by index; a point that is not finite or lies outside the
    // play area keeps -1.
    std::vector<int> islands(points.size(), -1);
    // One lock and one index serve the whole batch. Declared first, the lock is released only
    // after the index is gone.
    const islandReadLock held(world);
    const landIslandIndex index(world);
    for (size_t i = 0; i < points.size(); ++i) {
        if (!finite(points[i])) continue;
        const vec3 surface = surfaceAt(world, points[i]);
        if (insidePlayArea(surface)) islands[i] = index.at(surface);
    }
    return islands;
}

// The marker a forester walks to; an owner's seedling joins the owner's
// entrance only and stands at once.
ent::building* worldState::addSeedlingMarker(int tree, ent::building* owner)
{
    const TreeInstance& t = *m_aTrees[tree];
    auto* marker = new ent::building_tree_plant();
    marker->init();
    marker->m_flAngle = unitDraw() * 350.0f;
    marker->setPosition(vec3(t.m_vPos.x, getTerrainHeight(t.m_vPos, false), t.m_vPos.z));
    marker->m_iTreeIndex = tree;
    marker->m_pOwner = owner;
    marker->updateTransforms();
    m_aNewEnts.push(marker);
    marker->setTypeName();
    // Without an owner, or when the owner has no entrance node, the marker goes through ordinary
    // construction instead.
    NavNode* ownerNode = owner ? owner->getEntranceNode() : nullptr;
    if (ownerNode)
        marker->appearLinkedTo(ownerNode);
    else
        marker->startConstruction();
    return marker;
}

void worldState::uploadTreeInstance(TreeInstance* tree)
{
    if (!tree || tree->m_iSlot < 0) return;
    tree->m_iReserved = 0;
    // Counted up on every upload, so a chunk's trees can be known to have changed by comparing the
    // number with a remembered one.
    if (tree->m_iChunk >= 0 && tree->m_iChunk < m_aChunks.size()) ++m_aChunks[tree->m_iChunk].m_iTreeChanges;
    // The record is copied byte for byte, so the layout of TreeInstance is also the buffer's
    // layout: changing its fields changes what the GPU reads.
    m_seams.gpu().bufferSubData(m_iTreeInstanceVBO, static_cast<size_t>(tree->m_iSlot) * sizeof(TreeInstance),
                                sizeof(TreeInstance), tree);
}

void worldState::cutTreeInstance(int tree)
{
    if (tree < 0 || tree >= m_aTrees.size() || !m_aTrees[tree]) return;
    TreeInstance& cut = *m_aTrees[tree];
    // The record stays in the list, the group and the buffer; erasing it would shift the ids and
    // slots of the trees after it.
    cut.m_flScale = 0.0f;
    cut.m_iState = TreeInstance::CUT;
    uploadTreeInstance(&cut);
}

void worldState::removeTreeFromProjects(int tree)
{
    // cutTreeInstance does not do this itself; a project goes on listing the tree until this is
    // called.
    for (ent::base* e : m_aProjects)
        if (auto* project = e && e->isBuilding() ? dynamic_cast<ent::building*>(e) : nullptr)
            project->m_aTreesToRemove.removeAll(tree);
}

// Only the chunks around the point can hold a tree within the radius; a
// tree outside every chunk lies outside the play area as well.
bool worldState::isTreeNear(const vec3& point, float radius) const
{
    const float radiusSquared = radius * radius;
    // With no chunks to narrow the search, the flat list is walked instead.
    if (m_aChunks.isEmpty()) {
        for (int i = 0; i < m_iTreeCount && i < m_aTrees.size(); ++i)
            if (m_aTrees[i] && counts(*m_aTrees[i], point, radiusSquared)) return true;
        return false;
    }
    // Squaring already ignores the radius's sign, so the chunk window must ignore it too.
    const float reach = std::fabs(radius);
    const float lowX = (point.x - reach - terrain::GRID_ORIGIN) / terrain::CHUNK_SIZE;
    const float highX = (point.x + reach - terrain::GRID_ORIGIN) / terrain::CHUNK_SIZE;
    const float lowZ = (point.z - reach - terrain::GRID_ORIGIN) / terrain::CHUNK_SIZE;
    const float highZ = (point.z + reach - terrain::GRID_ORIGIN) / terrain::CHUNK_SIZE;
    for (const terrainChunk& chunk : m_aChunks) {
        // Floor, not truncation, keeps cells below the origin right: with origin 0 and chunks of
        // 100, x 50 and reach 60 span -0.1 to 1.1, cells -1 to 1.
        if (chunk.m_iCellX < std::floor(lowX) || chunk.m_iCellX > std::floor(highX) ||
            chunk.m_iCellZ < std::floor(lowZ) || chunk.m_iCellZ > std::floor(highZ))
            continue;
        for (const pointerBucket& group : chunk.m_aTreeGroups)
            for (const TreeInstance* t : group.m_aItems)
                if (counts(*t, point, radiusSquared)) return true;
    }
    return false;
}

void uiMapView::clearTreeInstances()
{
    // The flat list owns the trees and the groups only point at them, so each is deleted here once
    // and the groups are emptied below.
    for (TreeInstance* t : m_aTrees) delete t;
    m_aTrees.clear();
    for (terrainChunk& chunk : m_aChunks) {
        chunk.m_aTreeGroups.clear();
        // Raised rather than reset, so a remembered count no longer matches.
        ++chunk.m_iTreeChanges;
    }
    m_iTreeCount = 0;
    // The next group starts again at slot 0. Old records remain in the buffer until overwritten,
    // but no group refers to them.
    m_iTreeGroupCount = 0;
}
