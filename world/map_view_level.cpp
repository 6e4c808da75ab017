// The world object's part of clearing a level and starting one: the
// threads, the placement, the panels, the sound, the ground's mesh and the
// camera, around the simulation's own steps (save/level_lifecycle.cpp).

#include <string>

#include "app/morvena.h"
#include "audio/playing_sound.h"
#include "buildings/building.h"
#include "core/log.h"
#include "core/random.h"
#include "core/sound_random.h"
#include "ent/bird.h"
#include "platform/quit_signals.h"
#include "render/terrain/plant_instances.h"
#include "render/terrain/terrain_mesh.h"
#include "save/level_images.h"
#include "save/level_settings.h"
#include "trade/ui_world_map.h"
#include "world/map_view.h"
#include "world/nav/nav_requests.h"
#include "world/nav/nav_thread.h"
#include "world/nav/path_cache.h"
#include "world/nav/road_wear.h"

namespace {

// A close asked for while a level starts ends the game: the steps left would
// only keep the player waiting (a second and more on a software driver), and
// the half-built level is never updated or drawn, as the frame ends with it.
bool levelStartMayGoOn(const char* step)
{
    if (!closeRequested()) return true;
    logLine("close requested: the level start stops before %s (%.0f ms after the request)", step,
            millisecondsSinceCloseRequest());
    return false;
}

} // namespace

void uiMapView::clearLevel()
{
    logLine("uiMapView::clearLevel");
    m_bClearing = true;
    stopThreads();
    m_bRoadWearUpdated = true;
    clearPathCache(*this);
    discardQueuedNavRequests(*this);
    m_iLinksCount = 0;
    m_iUploadedLinks = 0;
    m_iUploadedLinksLook = 0;
    m_iPavedLinksCount = 0;
    m_iPlowedLinksCount = 0;
    for (RoadLink& link : m_aLinks) link = RoadLink{};
    // The emptied table needs a new index, and its wear no fade from the old clock.
    resetRoadWearClock();

    // The ghost goes with the level's entities; the hints and the autosave
    // must not go on reading it.
    cancelPlacement();
    frontEndSeam& front = m_seams.frontEnd();
    front.hidePanels();
    front.hideTreePopup();
    // The deals go before the entities that hold them.
    if (auto* map = dynamic_cast<uiWorldMap*>(m_pWorldMap)) map->clear();
    for (ent::base* project : m_aProjects) front.removeFromBuildQueue(static_cast<ent::building*>(project));
    // No message row may point at an entity of the old level.
    for (ent::base* e : m_aEnts) front.forgetEntity(e);
    for (ent::base* e : m_aNewEnts) front.forgetEntity(e);
    deleteAllEntities();
    // The level's sounds go with it; the overlay, the ambience and the music run on.
    playingSound::stopAll(m_aPlayingSounds);
    m_aPlayingSounds.clear();
    clearLevelLists();
    m_aGroundStripFirst.clear();
    m_aGroundStripCount.clear();
    m_aPathStripFirst.clear();
    m_aPathStripCount.clear();
    m_iGroundStripVertices = 0;

    m_pSelected = nullptr;
    m_pPrevSelected = nullptr;
    m_pHighlightEnt = nullptr;
    m_pDestinationSource = nullptr;
    m_bMoveReserved = false;
    m_iSelectedTree = -1;
    front.closeBuildBarCategory();
    m_bIgnoreNextLeftUp = true;
    removeMessengerButtons();

    freeNavigationGraph();

    clearTreeInstances();
    clearPlantGroups(*this);

    // Fresh threads only once nothing they could reach is left to free, and
    // with counts that match the empty queue.
    m_iPathRequests = 0;
    m_iNavRequests = 0;
    startThreads();
    m_bClearing = false;
}

bool uiMapView::startLevel(const str& levelName, const bool& newGame, const int& option)
{
    // The name may be the level record's own, which the start rewrites.
    const str name = levelName;
    logLine("uiMapView::startLevel %s", name.c_str());
    std::string error;
    bool usable = false;
    checkedLevelImages images;
    if (!isSafeLevelName(name))
        error = std::string("\"") + name.c_str() + "\" is not a level name";
    else
        usable = checkLevelImages(m_sMapFolder, name, error, &images);
    if (!usable) {
        logLine("ERROR: level %s cannot start: %s", name.c_str(), error.c_str());
        m_sUnusableMaps = error;
        m_seams.frontEnd().postMessage(MESSAGE_WARNING, wstr(u"This level cannot be started: its maps are damaged"),
                                       nullptr, NO_TOWN);
        return false;
    }

    if (!levelStartMayGoOn("clearing the level")) return false;
    clearLevel();
    m_pLevel->setLevel(name, option);
    m_sMapLevel = name;
    resetClockForLevel();

    if (m_pMiniMap) m_pMiniMap->setVisible(true);
    if (m_pStateBar) m_pStateBar->setVisible(true);
    if (m_pBuildBar) m_pBuildBar->setVisible(false);
    if (m_pCopyButton) m_pCopyButton->setVisible(false);
    m_seams.frontEnd().showCampButton(true);

    if (!levelStartMayGoOn("its maps")) return false;
    reloadMaps(&images);
    if (m_fnLevelSeed) seedGameRandom(m_fnLevelSeed());
    // The smoke and dust the level will keep, and the way its birds turn,
    // follow its seed, whatever the program did for the levels before it.
    restartPresentationRandomFromGame();
    ent::bird::resetTurnSign();

    if (!levelStartMayGoOn("its ground and entities")) return false;
    if (newGame) {
        createTerrainNodes();
        populateNewLevel();
        placeCameraForLevel(m_pLevel->m_vStart);
    } else {
        loadLevel(true);
        m_pLevelTreePoints.reset();
        m_iTreeCount = 0;
    }
    claimEntrySquares();

    if (!levelStartMayGoOn("its plants")) return false;
    logLine("creating plants");
    createPlants();
    if (!levelStartMayGoOn("its ground's normals")) return false;
    // The maps' reading made the normals of their ground; only a new game's
    // level objects come onto it after that. A loaded game's own edits
    // recompute them once they are all made.
    if (newGame) recomputeTerrainNormals();
    if (!levelStartMayGoOn("its minimap")) return false;
    generateMinimap();
    logLine("adding level sounds");
    return true;
}
