#include "buildings/town/building_tree_plant.h"

#include <cmath>

#include "assets/nav_posting.h"
#include "buildings/building_geometry.h"
#include "buildings/record_fields.h"
#include "buildings/town/town_parts.h"
#include "core/archive.h"
#include "core/random.h"
#include "ent/nav_node.h"
#include "world/tree_instance.h"
#include "world/tree_kinds.h"
#include "world/world_state.h"

namespace ent {

namespace {

// A planted tree is a grown tree of 0.9 to 1.1 its species' size, nine to
// ten time units old.
constexpr float kPlantedScale = 0.9f;
constexpr float kPlantedScaleSpan = 0.2f;
constexpr float kPlantedAge = 10.0f;
constexpr int kOutlinePoints = 12;

float thousandths() { return static_cast<float>(gameRandom() % 1000) / 1000.0f; }

const char* const kMarkers[] = {"marker_tree.tst", "marker_tree2.tst", "marker_tree3.tst"};

// The planting spot's record after the building's, in file order.
auto plantingFields(building_tree_plant& p) { return std::tie(p.m_iTreeIndex, p.m_bPlantingReserved, p.m_pOwner); }

} // namespace

void building_tree_plant::init()
{
    building::init();
    if (m_aParts.isEmpty()) addTownPart(*this, kMarkers[gameRandom() % 3], nullptr);
    m_bNoConstruction = true;
    m_bCanEmpty = false;
    m_iMaxLaborers = 0;
}

void building_tree_plant::save(archive& ar)
{
    building::save(ar);
    recordFields::save(ar, plantingFields(*this));
}

void building_tree_plant::load(archive& ar)
{
    building::load(ar);
    recordFields::load(ar, plantingFields(*this));
}

void building_tree_plant::postLoad()
{
    building::postLoad();
    keepSavedTree(m_iTreeIndex, "the seedling fades out");
}

void building_tree_plant::update()
{
    // A seedling without its tree has nothing to plant: it goes.
    if (m_eState == ACTIVE && m_iTreeIndex < 0) startFadeOut(1.0f);
    building::update();
}

void building_tree_plant::forgetFreed(base* freed)
{
    if (freed == m_pOwner) m_pOwner = nullptr;
}

NavNode* building_tree_plant::addEntrance(bool link)
{
    const vec3 at(m_vPos.x + ENTRANCE_OFFSET, m_vPos.y, m_vPos.z);
    m_pEntrance = link ? addNode(at, true, false, false, true) : placeNode(at, false, true, nullptr);
    return m_pEntrance;
}

void building_tree_plant::createNodes() { addEntrance(true); }

void building_tree_plant::appearLinkedTo(NavNode* node)
{
    NavNode* entrance = addEntrance(false);
    if (gpWorld && entrance && node) postInterconnectRequest(worldNavQueue(), entrance, node, false);
    m_eState = APPEAR;
    m_flFade = 1.0f;
    updateFootprint();
}

void building_tree_plant::startDemolish()
{
    // An unplanted seedling leaves no tree behind.
    if (gpWorld) gpWorld->cutTreeInstance(m_iTreeIndex);
    building::startDemolish();
}

chunk_array<chunk_array<vec3>> building_tree_plant::getGroundOutlines()
{
    chunk_array<chunk_array<vec3>> outlines;
    chunk_array<vec3> ring;
    // A seedling of a planting area shows as part of the area.
    if (!m_pOwner)
        for (int i = 0; i < kOutlinePoints; ++i) {
            const float a = static_cast<float>(i) * 30.0f * 3.14159265f / 180.0f;
            ring.push(vec3(m_vPos.x + OUTLINE_RADIUS * std::cos(a), m_vPos.y, m_vPos.z + OUTLINE_RADIUS * std::sin(a)));
        }
    outlines.push(ring);
    return outlines;
}

void building_tree_plant::plantSeedling()
{
    TreeInstance* tree = gpWorld && m_iTreeIndex >= 0 && m_iTreeIndex < gpWorld->m_aTrees.size()
                             ? gpWorld->m_aTrees[m_iTreeIndex]
                             : nullptr;
    if (tree) {
        tree->m_flScale = kPlantedScale + thousandths() * kPlantedScaleSpan;
        tree->m_flBirthTime = static_cast<float>(gpWorld->getGameTime()) - kPlantedAge + thousandths();
        // The yearly reset counted the years the site waited as the tree's
        // own; planted, it is a new tree and fruits when grown.
        tree->m_bFruitsHarvested = trees::fruitsHarvestedWhenNew(tree->m_iKind);
        // A tree planted for its looks is never felled by the forestry's own
        // choice; a forest seedling grows into a forest tree.
        tree->m_iState = tree->m_iState == TreeInstance::ORCHARD_SEEDLING ? TreeInstance::PLANTED : TreeInstance::WILD;
        gpWorld->uploadTreeInstance(tree);
    }
    m_bPlantingReserved = false;
    if (m_pOwner) m_pOwner->removeSeedling(this);
    if (m_eState != FADE_OUT) startFadeOut(PLANTED_FADE_OUT);
}

} // namespace ent
