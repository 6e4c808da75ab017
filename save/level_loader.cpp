// Reading a level's file at its start: the outcrops and deposits, the fishing
// spots with their water nodes, and the river's flow.

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "buildings/entity_creators.h"
#include "core/log.h"
#include "ent/nav_node.h"
#include "save/level_node_grid.h"
#include "save/level_settings.h"
#include "world/hover_type.h"
#include "world/level_file.h"
#include "world/nav/nav_graph.h"
#include "world/nav/nav_requests.h"
#include "world/nav/unreachable_pairs.h"
#include "world/world_state.h"

namespace {

// A level file lists a few dozen records; anything far larger is not one.
constexpr std::streamoff kMaxLevelFileBytes = 16 * 1024 * 1024;
constexpr float kWorldHalf = 10000.0f;
constexpr float kSpotLinkDistance = 3000.0f;
constexpr int kStoneDepositModels = 4;
constexpr int kLimestoneDepositModels = 1;

// The outcrop or deposit of the record; null for a kind no class answers to.
ent::building* makeLevelObject(const std::string& kind)
{
    if (const entityCreator create = findEntityCreator(kind.c_str()))
        if (ent::base* made = create()) {
            if (ent::building* b = ent::asBuilding(made)) return b;
            delete made;
        }
    return nullptr;
}

bool isFinite(const fileVec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool insideWorld(const fileVec3& v)
{
    return isFinite(v) && std::fabs(v.x) <= kWorldHalf && std::fabs(v.z) <= kWorldHalf;
}

vec3 toVec3(const fileVec3& v) { return vec3(v.x, v.y, v.z); }

// The hover kind that sets a deposit's model and how many models it has;
// PLAIN for the outcrops, which have no variant.
hoverType::kind depositKind(const std::string& kind, int& models)
{
    models = 1;
    if (kind == "building_finite_deposit_stone") {
        models = kStoneDepositModels;
        return hoverType::STONE_DEPOSIT;
    }
    if (kind == "building_finite_deposit_limestone") {
        models = kLimestoneDepositModels;
        return hoverType::LIMESTONE_DEPOSIT;
    }
    if (kind == "building_infinite_deposit_stone") return hoverType::STONE_DEPOSIT;
    if (kind == "building_infinite_deposit_limestone") return hoverType::LIMESTONE_DEPOSIT;
    return hoverType::PLAIN;
}

bool readWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& problem)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        problem = "cannot be opened";
        return false;
    }
    const std::streamoff size = in.tellg();
    if (size < 0 || size > kMaxLevelFileBytes) {
        problem = "is " + std::to_string(size) + " bytes, not a level file";
        return false;
    }
    bytes.resize(static_cast<size_t>(size));
    in.seekg(0);
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        problem = "could not be read";
        return false;
    }
    return true;
}

// A spot linked to water nodes of two islands joins them: boats can go
// through it, so the river's parts must carry one island, or a dock on one
// part would count as cut off from the river entry on the other.
void joinIslandsThroughSpots(worldState& world)
{
    for (const fishingSpot& spot : world.m_aFishingSpots) {
        NavNode* node = spot.m_pNode;
        if (!node || node->iIsland == -1) continue;
        const bool joins = std::any_of(node->aNeighbours.begin(), node->aNeighbours.end(), [&](NavNode* n) {
            return n && n->iIsland != -1 && n->iIsland != node->iIsland;
        });
        if (joins) node->setIslandRecursive(node->iIsland, false, -1);
    }
}

} // namespace

void worldState::loadLevel(const bool& skipObjects)
{
    logLine("worldState::loadLevel");
    const std::string path = std::string(m_sMapFolder.c_str()) + "maps/" + m_pLevel->m_sName.c_str() + ".level_save";
    std::vector<std::uint8_t> bytes;
    std::string problem;
    if (!readWholeFile(path, bytes, problem)) {
        logLine("WARNING: level file %s %s; the level has no outcrops, deposits, fishing spots or river flow",
                path.c_str(), problem.c_str());
        return;
    }
    levelFile level;
    std::string error;
    if (!decodeLevelFile(bytes, level, error))
        logLine("WARNING: level file %s: %s; the records before it are used", path.c_str(), error.c_str());

    if (!skipObjects) {
        for (const levelObject& object : level.aObjects) {
            if (!insideWorld(object.vPosition) || !std::isfinite(object.flHeading)) {
                logLine("WARNING: level file %s: a %s outside the world or not a number is left out", path.c_str(),
                        object.sTypeName.c_str());
                continue;
            }
            ent::building* b = makeLevelObject(object.sTypeName);
            if (!b) {
                logLine("WARNING: level file %s: a %s is of no known kind and is left out", path.c_str(),
                        object.sTypeName.c_str());
                continue;
            }
            b->m_vPos = toVec3(object.vPosition);
            b->m_matWorld.setTranslation(b->m_vPos);
            b->setRotation(object.flHeading);
            int models = 1;
            const hoverType::kind kind = depositKind(object.sTypeName, models);
            if (kind != hoverType::PLAIN) {
                int variant = object.iVariant;
                if (variant < 0 || variant >= models) {
                    logLine("WARNING: level file %s: %s model %d does not exist; model %d stands in", path.c_str(),
                            object.sTypeName.c_str(), variant, variant < 0 ? 0 : models - 1);
                    variant = variant < 0 ? 0 : models - 1;
                }
                // Without the kinds' answers (a silent seam) the deposit
                // still gets its model and stock, of its first shape.
                if (!m_seams.kinds().applyVariant(b, kind, variant, str())) b->init();
            } else if (object.sTypeName == "building_stones") {
                b->init();
            }
            m_aNewEnts.push(b);
            b->setTypeName();
            b->update();
            b->updateTransforms();
            b->startConstruction();
        }
    }

    m_aFishingSpots.clear();
    if (!skipObjects && !level.aFishingSpots.empty()) {
        // The navigation thread already runs and adds the nodes the level's
        // buildings asked for just above: the spots join the graph in one
        // turn of the main thread, after those nodes, whatever the thread's
        // speed. The list is filed once, and each spot's node joins the file
        // as it joins the list.
        const islandReadLock turn(*this);
        levelNodeGrid nodesByCell(asSpan(m_aNodes));
        std::vector<NavNode*> inReach;
        for (const fileVec3& at : level.aFishingSpots) {
            if (!insideWorld(at)) continue;
            fishingSpot spot;
            spot.m_vPos = toVec3(at);
            spot.m_flStock = fishingSpot::READY;
            spot.m_pNode = createNavNode(spot.m_vPos, false);
            spot.m_pNode->bWater = true;
            // The spot links across island labels (it has none while it
            // links): the river is one body even where its shore nodes lie
            // too far apart to link, and the spot joins the parts.
            int island = -1;
            nodesByCell.collectWithin(spot.m_vPos, kSpotLinkDistance, inReach);
            for (NavNode* other : inReach) {
                if (!spot.m_pNode->canLinkTo(other, false)) continue;
                linkNavNodes(spot.m_pNode, other);
                island = other->iIsland;
            }
            spot.m_pNode->iIsland = island;
            m_aNodes.push(spot.m_pNode);
            nodesByCell.add(spot.m_pNode);
            m_aFishingSpots.push(spot);
        }
        joinIslandsThroughSpots(*this);
        markNavGraphChanged();
    }

    m_aRiverFlows.clear();
    for (const levelFlowVector& v : level.aRiverFlowVectors) {
        if (!insideWorld(v.vFrom) || !insideWorld(v.vTo)) continue;
        m_aRiverFlows.push(toVec3(v.vFrom));
        m_aRiverFlows.push(toVec3(v.vTo));
    }
}
