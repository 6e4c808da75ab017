/*
 * Keeps a rock deposit's model, stock and up to three mining spots. init builds the model through
 * setVariant and, for a restored record without spots, makes the nodes as well. A spot's flag goes
 * down in occupySpot and up again in releaseSpot, which depositStep calls when a miner is done.
 * While active, update also frees spots that no agent's plan will give back, so whoever occupies a
 * spot must hold a plan with a DEPOSIT_STEP for it.
 */
#include "buildings/production/building_base_deposit.h"

#include <algorithm>

#include "buildings/building_placement.h"
#include "buildings/town/town_parts.h"
#include "core/archive.h"
#include "core/log.h"
#include "core/random.h"
#include "ent/agent.h"
#include "ent/nav_node.h"
#include "ent/planned_steps.h"
#include "ent/task.h"
#include "world/world_state.h"

bool gbStandInDepositSave = false;

namespace ent {

namespace {

// Whether some plan still has to give the spot of this deposit back.
bool someoneHoldsSpot(const building* deposit, const NavNode* spot)
{
    // Kind, deposit and node must all match: a plan for another spot of the same deposit does not
    // hold this one.
    return someAgentPlansStep(*gpWorld, [deposit, spot](const ai::action& step) {
        return step.m_iKind == ai::action::DEPOSIT_STEP && step._pEnt == deposit && step.m_pNode == spot;
    });
}

} // namespace

building_base_deposit::building_base_deposit()
{
    m_bNoConstruction = true;
    m_bNoDemolish = true;
    m_bShowHiring = false;
    m_bNoStorage = true;
}

void building_base_deposit::init()
{
    building::init();
    setVariant(m_iVariant);
    // A deposit read from a plain building record has no spots yet.
    const bool noSpots = std::all_of(m_apMiningSpots.begin(), m_apMiningSpots.end(), [](NavNode* n) { return !n; });
    if (m_bRestored && noSpots && gpWorld) createNodes();
}

str building_base_deposit::modelName(int) const { return str("test_stones.tst"); }

depositLayout building_base_deposit::layout() const
{
    return depositLayout{
        {vec3(-80.0f, 0.0f, -40.0f), vec3(-80.0f, 0.0f, 0.0f), vec3(-30.0f, 0.0f, 60.0f)}, 3, false, vec3()};
}

void building_base_deposit::setVariant(const int& variant)
{
    // variant may refer to m_iVariant itself, as in the call from init, so the asked-for number is
    // logged before the member is overwritten. With one model, a variant of 7 becomes 0.
    int chosen = variant;
    if (chosen < 0 || chosen >= variantCount()) {
        chosen = std::clamp(chosen, 0, variantCount() - 1);
        logLine("WARNING: %s: model variant %d does not exist; variant %d stands in", className(), variant, chosen);
    }
    m_iVariant = chosen;
    // Old parts go first, so calling this again swaps the model instead of adding a second one.
    townParts::deleteParts(*this);
    addTownPart(*this, modelName(chosen).c_str(), nullptr);
    m_bNoConstruction = true;
    m_bNoDemolish = true;
    m_bShowHiring = false;
    m_iMaxWorkers = 0;
    m_iMaxLaborers = 0;
    m_bNoStorage = true;
    fillStock();
}

NavNode* building_base_deposit::getFreeSpot()
{
    // m_iSpotCount is a plain public number; the clamp keeps the index inside the arrays of three.
    const int n = std::clamp<int32_t>(m_iSpotCount, 0, MAX_SPOTS);
    for (int i = 0; i < n; ++i)
        if (m_abSpotFree[i]) return m_apMiningSpots[i];
    return nullptr;
}

void building_base_deposit::occupySpot(NavNode* spot)
{
    // Null or a node of another deposit matches nothing and leaves the flags alone.
    const int n = std::clamp<int32_t>(m_iSpotCount, 0, MAX_SPOTS);
    for (int i = 0; i < n; ++i)
        if (spot && m_apMiningSpots[i] == spot) {
            m_abSpotFree[i] = false;
            return;
        }
}

void building_base_deposit::releaseSpot(NavNode* spot)
{
    const int n = std::clamp<int32_t>(m_iSpotCount, 0, MAX_SPOTS);
    for (int i = 0; i < n; ++i)
        if (spot && m_apMiningSpots[i] == spot) {
            m_abSpotFree[i] = true;
            return;
        }
}

void building_base_deposit::save(archive& ar)
{
    building::save(ar);
    if (gbStandInDepositSave) return;
    ar.writeInt(m_iVariant);
    // All three entries are written, null ones included, whatever m_iSpotCount says, so load can
    // read them back without a count.
    for (NavNode* spot : m_apMiningSpots) ai::writeNodeRef(ar, spot);
    for (bool free : m_abSpotFree) ar.writeBool(free);
}

void building_base_deposit::load(archive& ar)
{
    building::load(ar);
    if (gbStandInDepositSave) return;
    ar.readInt(m_iVariant);
    // An unknown variant is clamped by setVariant when init builds the deposit.
    for (NavNode*& spot : m_apMiningSpots) {
        spot = nullptr;
        ar.readNodeRef(&spot);
    }
    for (bool& free : m_abSpotFree) ar.readBool(free);
}

void building_base_deposit::update()
{
    if (m_eState == ACTIVE) {
        freeAbandonedSpots();
        keepStock();
    }
    building::update();
}

void building_base_deposit::keepStock()
{
    // A heap that is still one endless record is left alone; anything else is cleared and replaced
    // by endless stone.
    if (m_aResources.size() == 1 && m_aResources[0].m_flAmount == resource::UNLIMITED) return;
    clearResources(false);
    addResource(resource::STONE, resource::UNLIMITED);
}

void building_base_deposit::fillWithRandomAmount(float least, float spread)
{
    if (!m_aResources.isEmpty()) return;
    // A draw of 250 gives r = 0.25; with least 500 and spread 200 that is 550.
    const float r = static_cast<float>(gameRandom() % 1000) / 1000.0f;
    addResource(depositResource(), least + spread * r);
}

void building_base_deposit::fillUnlimited()
{
    if (m_aResources.isEmpty()) addResource(depositResource(), resource::UNLIMITED);
}

void building_base_deposit::fadeOutWhenUsedUp()
{
    if (getTotalResourceAmount(true, false, false) > 0.0f) return;
    startFadeOut(0.0f);
}

void building_base_deposit::freeAbandonedSpots()
{
    if (!gpWorld) return;
    for (int i = 0; i < MAX_SPOTS; ++i)
        if (!m_abSpotFree[i] && m_apMiningSpots[i] && !someoneHoldsSpot(this, m_apMiningSpots[i]))
            m_abSpotFree[i] = true;
}

void building_base_deposit::createNodes()
{
    const depositLayout places = layout();
    // Nodes that exist are kept, so a second call adds no duplicates. The entrance is spot 0
    // below, so a layout needs at least one spot.
    for (int i = 0; i < places.m_iSpots && i < MAX_SPOTS; ++i)
        if (!m_apMiningSpots[i])
            m_apMiningSpots[i] = addNode(m_matWorld.transformPoint(places.m_aSpots[i]), true, false, false, true);
    m_pEntrance = m_apMiningSpots[0];
    if (places.m_bCartNode && !m_pCartNode)
        m_pCartNode = addNode(m_matWorld.transformPoint(places.m_vCartNode), true, false, false, true);
}

NavNode* building_base_deposit::addNode(const vec3& position, const bool& link, const bool&, const bool&, const bool&)
{
    // Never refused: a deposit stands where the level put it. On another
    // island than the town's its spots stay off the graph, so no miner ever
    // goes there. The navigation thread may be adding nodes meanwhile and
    // takes this one once it is posted, so the island is read under the node
    // lock and set before the post.
    const int island = gpWorld->getLandIslandAt(position, true);
    const bool townIsland = island == gpWorld->m_iMainIsland;
    return placeNode(position, townIsland && link, false, nullptr, false, island);
}

bool building_base_deposit::checkPlacement(placementFlags& flags)
{
    // Set before the base check, which receives them in the same flags object.
    flags[placementFlags::ACCESS_WAIVED] = true;
    flags[placementFlags::UNEVEN] = false;
    return building::checkPlacement(flags);
}

} // namespace ent
