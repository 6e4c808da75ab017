#include "buildings/building.h"

#include "buildings/fuel_choice.h"
#include "core/random.h"
#include "ent/building_part.h"

namespace ent {

bool gbLegacyBuildNodes = false;

building::building() { m_iRandomVariant = gameRandom() % 8; }

// Kinds without their own set-up still take what their kind decides for
// every building of it.
void building::init() { applyKindFuel(*this); }

NavNode* building::getEntranceNode() { return m_eState == CONSTRUCTION ? getConstructionNode() : m_pEntrance; }

NavNode* building::getVisitorNode() { return m_pVisitorNode ? m_pVisitorNode : m_pEntrance; }

NavNode* building::getConstructionNode() { return m_pWoodNode ? m_pWoodNode : m_pEntrance; }

NavNode* building::getBuildNode(const int& index) { return m_aBuildNodes[index]; }

NavNode* building::getResourceNode(const int& type)
{
    NavNode* node = nullptr;
    switch (type) {
    case resource::WOOD: node = m_pWoodNode; break;
    case resource::THATCH: node = m_pThatchNode; break;
    case resource::CLAY: node = m_pClayNode; break;
    case resource::BRICK: node = m_pBrickNode; break;
    case resource::NAIL: node = m_pNailNode; break;
    case resource::STONE: node = m_pStoneNode; break;
    default: break;
    }
    return node ? node : getEntranceNode();
}

NavNode* building::getEntranceNodeFor(base* agent, const bool&)
{
    if (m_pWagonNode && agent && (agent->isType("horse_wagon") || agent->isType("chumak_wagon"))) return m_pWagonNode;
    if (agent && (agent->isType("cow") || agent->isType("horse") || agent->isType("sheep"))) return getEntranceNode();
    return m_pCartNode ? m_pCartNode : getEntranceNode();
}

int building::getGroundMeshIndex()
{
    // Only a standing building treads the ground and keeps the snow off it;
    // a site shows the bare terrain under its stacks.
    if (m_eState != ACTIVE || m_aParts.isEmpty()) return -1;
    return m_aParts[0]->m_iSnowList;
}

} // namespace ent
