/*
 * Builds a bare world and takes it apart again. The constructor fills the tables that exist before
 * any level, installs the simulation's seams and reads the name lists. Teardown goes through
 * releaseSimulation, which the composite may already have called, so the destructor's own call can
 * meet empty lists and null pointers. Threads that use the graph must have stopped before then.
 */
#include "world/world_state.h"

#include <random>

#include "assets/animation.h"
#include "core/log.h"
#include "ent/nav_node.h"
#include "save/level_settings.h"
#include "settings/settings.h"
#include "world/nav/nav_thread.h"
#include "world/nav/path_cache.h"
#include "world/nav/unreachable_pairs.h"
#include "world/terrain/texture_cache.h"
#include "world/tree_instance.h"

std::atomic<bool> gbThreadsRunning{false};

worldState::worldState()
{
    m_aLinks.resize(RoadLink::TOTAL_SLOTS);
    m_aPathCache.resize(PATH_CACHE_LISTS);

    m_aResourceIcons.resize(ent::resource::COUNT);
    // Entry i carries resource id i, so an id is also its index; the texture stays 0 for now.
    for (int i = 0; i < ent::resource::COUNT; ++i) m_aResourceIcons[i] = resourceIcon{i, 0};
    installSimulationSeams(m_seams);

    // A new random_device is made on each call, so no generator state carries over between draws.
    m_fnNameSeed = [] { return static_cast<uint32_t>(std::random_device{}()); };
    readNameLists();

    static const char16_t* const kDepartmentNames[] = {u"Department of Agriculture", u"Department of Success",
                                                       u"Department of Demography", u"Department of Security"};
    for (const char16_t* name : kDepartmentNames) {
        department d;
        d.m_sName = wstr(name);
        m_aDepartments.push(d);
    }

    m_aPolicies.push(townPolicy{"do some success", 1, 0.0f, 1, false, nullptr});
    m_aPolicies.push(townPolicy{"easy money", 2, 0.0f, 1, false, nullptr});
    m_aPolicies.push(townPolicy{"do some demography", 1, 1.0f, 2, false, nullptr});

    m_pLevel = new levelSettings();
    m_pLevel->setLevel("level06", 1);
}

worldState::~worldState()
{
    releaseSimulation();
    // Cleared only after the release, because seams reached while entities are freed resolve
    // through gpWorld. Another world that is current keeps its place.
    if (gpWorld == this) gpWorld = nullptr;
}

// Entities go in list order; work plans still held must not give stock back
// to entities already gone. A second call finds nothing left to free.
void worldState::releaseSimulation()
{
    // Entity destructors below may queue further requests, which is why freeNavigationGraph
    // empties the queue again.
    discardQueuedNavRequests(*this);
    clearPathCache(*this);
    m_bClearing = true;
    deleteAllEntities();
    delete m_pLevel;
    // Null makes the delete of a second call harmless.
    m_pLevel = nullptr;
    freeNavigationGraph();
    for (TreeInstance* t : m_aTrees) delete t;
    m_aTrees.clear();
    for (texture* t : m_aTextures) delete t;
    m_aTextures.clear();
    for (animation* a : m_aAnimSets) delete a;
    m_aAnimSets.clear();
}

// Requests that entity destructors posted go with the graph they name.
void worldState::freeNavigationGraph()
{
    discardQueuedNavRequests(*this);
    {
        // This lock ends with its block, before m_mtxNodes is taken, so the two are never held
        // together here.
        std::lock_guard<std::mutex> walls(m_mtxWalls);
        for (NavWall* wall : m_aWalls) delete wall;
        for (NavWall* wall : m_aWallCopies) delete wall;
        m_aWalls.clear();
        m_aWallCopies.clear();
    }
    {
        std::lock_guard<std::mutex> nodes(m_mtxNodes);
        for (NavNode* node : m_aNodes) delete node;
        m_aNodes.clear();
    }
    // The node itself went with m_aNodes; only the pointer is dropped.
    m_pLandEntryNode = nullptr;
    m_pRiverEntryNode = nullptr;
    forgetTemporaryStartNode();
    // Nodes made for the next graph may come at the freed addresses.
    markNavGraphChanged();
}

int worldState::languageAtStart() { return gSettings.iLanguage; }

void worldState::readNameLists()
{
    // Language 0 reads all three lists as English; 1, for example, passes false to each.
    const bool english = languageAtStart() == 0;
    nameLists::readSurnames("surnames.csv", english, m_aSurnames);
    nameLists::readFirstNames("female_names.csv", english, m_aFemaleNames, m_aFemaleNameWeights);
    logLine("female names: %d", m_aFemaleNames.size());
    nameLists::readFirstNames("male_names.csv", english, m_aMaleNames, m_aMaleNameWeights);
    logLine("male names: %d", m_aMaleNames.size());
}
