/*
 * Carries one tree from standing to log in three stages: chopping, falling and cutting. Each step
 * method adds a frame's worth to its own progress, and returns true once that reaches 1, so it is
 * meant to be called repeatedly. Falling tilts the world's tree instance, and the cut hands over
 * from tree to visible log. A linked second site is brought to the same point by the first one's
 * cut. Progress, links and tree index are saved after the building's own record.
 */
#include "buildings/town/building_tree_harvest.h"

#include <algorithm>
#include <cmath>

#include "assets/nav_posting.h"
#include "buildings/building_geometry.h"
#include "buildings/record_fields.h"
#include "buildings/town/town_parts.h"
#include "core/archive.h"
#include "ent/agent.h"
#include "ent/nav_node.h"
#include "world/tree_instance.h"
#include "world/world_seams.h"
#include "world/world_state.h"

namespace ent {

namespace {

// Saves up to this version may hold any value for the orphan flag.
constexpr int32_t VERSION_ORPHANED_LOGS = 303;
// The fall starts slowly and speeds up.
constexpr float kFallStart = 0.01f;
constexpr float kFallRate = 2.0f;
constexpr float kRightAngle = 1.5707963f;
// Heard where the crown hits the ground.
constexpr float kFallSoundLift = 30.0f;
constexpr float kFallSoundRange = 800.0f;
// A second log shows cut at once: its own steps end on its first frame.
constexpr float kAlmostCut = 0.99999f;

float frameTime() { return gpWorld ? static_cast<float>(gpWorld->m_dFrameTime) : 0.0f; }

// Gives null for a missing world, an index out of range or an empty entry, so a result that is not
// null also proves gpWorld is set.
TreeInstance* treeAt(int index)
{
    if (!gpWorld || index < 0 || index >= gpWorld->m_aTrees.size()) return nullptr;
    return gpWorld->m_aTrees[index];
}

// The felling site's record after the building's, in file order.
auto fellingSiteFields(building_tree_harvest& t)
{
    // Save and load share this list, so its order is the file's order; moving an entry breaks
    // existing saves.
    return std::tie(t.m_pFeller, t.m_pPartner, t.m_pLinkedLogSite, t.m_pFarNode, t.m_bOrphaned, t.m_flChopProgress,
                    t.m_flFallProgress, t.m_flCutProgress, t.m_iTreeIndex, t.m_bLogVisible);
}

} // namespace

void building_tree_harvest::init()
{
    building::init();
    if (m_aParts.isEmpty()) addTownPart(*this, "harvest_log.tst", nullptr);
    m_bNoConstruction = true;
    m_iMaxLaborers = 0;
    m_bNoStorage = true;
}

void building_tree_harvest::save(archive& ar)
{
    building::save(ar);
    recordFields::save(ar, fellingSiteFields(*this));
}

void building_tree_harvest::load(archive& ar)
{
    building::load(ar);
    recordFields::load(ar, fellingSiteFields(*this));
    if (ar.m_iVersion <= VERSION_ORPHANED_LOGS) m_bOrphaned = false;
    // A NaN fails both comparisons in chopStep, which would then play the fall sound on every
    // call.
    for (float* progress : {&m_flChopProgress, &m_flFallProgress, &m_flCutProgress})
        if (!std::isfinite(*progress)) *progress = 0.0f;
}

void building_tree_harvest::postLoad()
{
    building::postLoad();
    keepSavedTree(m_iTreeIndex, "the site fades out");
}

void building_tree_harvest::update()
{
    // A site without its tree has nothing to fell: it goes.
    if (m_eState == ACTIVE && m_iTreeIndex < 0 && !m_bLogVisible) startFadeOut(1.0f);
    building::update();
}

void building_tree_harvest::forgetFreed(base* freed)
{
    // The tests are independent because one freed object may be held in more than one of these
    // pointers.
    if (freed == m_pFeller) m_pFeller = nullptr;
    if (freed == m_pPartner) m_pPartner = nullptr;
    if (freed == m_pLinkedLogSite) m_pLinkedLogSite = nullptr;
}

building* building_tree_harvest::getNextSite() { return m_pLinkedLogSite; }

// Unit vector from the world's origin to the site: a site at (300, 0, 400) has length 500 and
// gives (0.6, 0, 0.8).
vec3 building_tree_harvest::directionFromOrigin() const
{
    const vec3 p = m_matWorld.transformPoint(vec3());
    const float length = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    // At the origin itself there is no direction; world x serves.
    if (!std::isfinite(length) || length < 1e-4f) return vec3(1.0f, 0.0f, 0.0f);
    return vec3(p.x / length, p.y / length, p.z / length);
}

void building_tree_harvest::createNodes()
{
    if (!gpWorld) return;
    const vec3 p = m_matWorld.transformPoint(vec3());
    const vec3 d = directionFromOrigin();
    // Shifted from the site's centre along the line through the world's origin, against d.
    const vec3 entrance(p.x - ENTRANCE_OFFSET * d.x, p.y - ENTRANCE_OFFSET * d.y, p.z - ENTRANCE_OFFSET * d.z);
    m_pEntrance = addNode(entrance, true, false, false, true);
    // The far end is reached only from the entrance, along the log.
    m_pFarNode = placeNode(vec3(entrance.x - LOG_LENGTH, entrance.y, entrance.z), false, true, nullptr);
    if (m_pEntrance && m_pFarNode) postInterconnectRequest(worldNavQueue(), m_pFarNode, m_pEntrance, false);
}

bool building_tree_harvest::chopStep()
{
    // Leaving early once finished keeps the sound to a single playing.
    if (m_flChopProgress >= 1.0f) return true;
    m_flChopProgress += frameTime() * CHOP_RATE;
    if (m_flChopProgress < 1.0f) return false;
    vec3 at = m_vPos;
    at.y = (gpWorld ? gpWorld->getTerrainHeight(at, true) : 0.0f) + kFallSoundLift;
    seams::audio().playSound3D(str("sounds/tree_fall.wav"), at, 1.0f, kFallSoundRange);
    return true;
}

void building_tree_harvest::uploadPitch()
{
    if (TreeInstance* tree = treeAt(m_iTreeIndex)) {
        // Full progress lays the tree flat at a quarter turn; 0.5 tilts it by 45 degrees.
        tree->m_flPitch = m_flFallProgress * kRightAngle;
        gpWorld->uploadTreeInstance(tree);
    }
}

bool building_tree_harvest::fallStep()
{
    const float p = m_flFallProgress;
    // Speed grows with the progress itself. With a frame time of 0.1, a step from 0 adds 0.002 and
    // a step from 0.5 adds 0.1. Without the kFallStart floor a tree at 0 would never move.
    m_flFallProgress = std::min(1.0f, p + std::max(kFallStart, p) * frameTime() * kFallRate);
    // Once the tree is down the progress stops changing, and nothing more is uploaded.
    if (m_flFallProgress != p) uploadPitch();
    return m_flFallProgress >= 1.0f;
}

bool building_tree_harvest::cutStep()
{
    if (m_flCutProgress >= 1.0f) return true;
    m_flCutProgress += frameTime() * CUT_RATE;
    if (m_flCutProgress < 1.0f) return false;
    if (gpWorld) gpWorld->cutTreeInstance(m_iTreeIndex);
    // Also keeps update from fading the site out when it no longer has a tree index.
    m_bLogVisible = true;
    if (building_tree_harvest* second = m_pLinkedLogSite) {
        second->m_bLogVisible = true;
        second->m_flChopProgress = 1.0f;
        second->m_flFallProgress = 1.0f;
        // Kept just short of 1 because a finished cut returns early, and the second site would
        // then skip its own cutTreeInstance call and any site linked after it.
        second->m_flCutProgress = kAlmostCut;
    }
    return true;
}

} // namespace ent
