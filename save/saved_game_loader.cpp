// The saved-game loader. The whole file is read into a staged game first;
// only a file that reads to its end replaces the running game, so a damaged
// or hostile file is refused with the game untouched.

#include <cmath>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>
#include <utility>

#include "app/localisation.h"
#include "buildings/building.h"
#include "buildings/fence_section.h"
#include "buildings/production/building_base_deposit.h"
#include "buildings/production/building_well.h"
#include "buildings/town/building_hata.h"
#include "core/archive.h"
#include "core/globals.h"
#include "core/log.h"
#include "ent/base.h"
#include "ent/family.h"
#include "save/level_settings.h"
#include "save/save_folder.h"
#include "save/saved_game_items.h"
#include "save/saved_view.h"
#include "save/version_ports.h"
#include "world/door_instances.h"
#include "world/front_end_seam.h"
#include "world/nav/nav_graph.h"
#include "world/nav/path_cache.h"
#include "world/nav/unreachable_pairs.h"
#include "world/restored_lists.h"
#include "world/tree_instance.h"
#include "world/vehicle_orders.h"
#include "world/world_state.h"

namespace {

void postWarning(worldState& w, const wstr& text)
{
    w.m_seams.frontEnd().postMessage(MESSAGE_WARNING, text, nullptr, NO_TOWN);
}

// The header check: the file exists and is of a version this build reads.
bool checkHeader(worldState& w, const wstr& name)
{
    file f(savePath(name), FILE_READ_LOOSE);
    if (!f.isOpen()) {
        postWarning(w, name + wstr(u" not found"));
        return false;
    }
    try {
        str tag;
        int32_t version = 0;
        f.readString(tag);
        if (tag == "version") f.readInt(version);
        if (tag == "version" && version >= saved::OLDEST_VERSION && version <= SAVE_VERSION) return true;
    } catch (int) {
    }
    postWarning(w, translated("wrong save file version (older saves not supported)"));
    return false;
}

// Reads every item into the staged game; false (with the reason in `error`)
// when the file is damaged anywhere.
bool readWholeFile(const wstr& name, saved::stagedGame& g, archive& ar, str& error)
{
    if (!ar.isOpen()) {
        logLine("readWholeFile - failed to load save");
        error = "the file cannot be opened";
        return false;
    }
    if (!saved::readSavedGame(ar, g, error)) {
        logLine("ERROR: saved game %s refused: %s", nativePath(name).c_str(), error.c_str());
        return false;
    }
    return true;
}

// Files written while the camp's well or the level's deposits were plain
// buildings read as damaged the first time: each such file is read once
// more with those kinds as plain buildings, deposits alone first (the wells
// had their class before the deposits), then both; it is damaged only if
// every reading fails.
bool rereadWithStandIns(const wstr& name, std::unique_ptr<saved::stagedGame>& staged, std::unique_ptr<archive>& ar)
{
    const struct {
        bool wells, deposits;
    } readings[] = {{false, true}, {true, true}, {true, false}};
    for (const auto& reading : readings) {
        gbStandInWellSave = reading.wells;
        gbStandInDepositSave = reading.deposits;
        staged = std::make_unique<saved::stagedGame>();
        ar = std::make_unique<archive>(savePath(name), FILE_READ_LOOSE);
        str error;
        const bool read = readWholeFile(name, *staged, *ar, error);
        gbStandInWellSave = false;
        gbStandInDepositSave = false;
        if (!read) continue;
        if (reading.wells)
            logLine("WARNING: %s holds its wells as plain buildings; their sweeps and use boxes start afresh",
                    nativePath(name).c_str());
        if (reading.deposits)
            logLine("WARNING: %s holds its deposits as plain buildings; their shapes and mining spots start afresh",
                    nativePath(name).c_str());
        return true;
    }
    return false;
}

void installClockAndView(worldState& w, saved::stagedGame& g)
{
    w.m_dYearTime = g.m_dYearTime;
    w.m_iYear = g.m_iYear;
    w.m_dFrameTime = 0.0;
    w.m_iStartVersion = g.m_iStartVersion;
    if (!w.m_bPaused) w.m_bSkipTimeStep = true;
    w.m_iMilestone = g.m_iMilestone;
    w.m_iMainIsland = g.m_iTownIsland;
    w.m_bMigrationAllowed = g.m_bMigration;
    w.m_bCampFounded = g.m_bCampFounded;
    if (savedViewState* view = w.savedView()) {
        const saved::savedCamera camera{g.m_vCameraTarget, g.m_vCameraAngles, g.m_flTilt, g.m_flDistance};
        view->restoreSavedView(camera, g.m_abOverlays, g.m_bCampFounded);
    }
    w.m_seams.frontEnd().showCampButton(!g.m_bCampFounded);
}

void installEconomy(worldState& w, saved::stagedGame& g)
{
    w.m_flNextNewcomersTime = g.m_flNextNewcomers;
    w.m_flNextTavernFamilyTime = g.m_flNextTavernFamily;
    w.m_vTargetWindDirection = g.m_vTargetWindDirection;
    w.m_flWindStrength = g.m_flWindStrength;
    w.m_flTargetWindStrength = g.m_flTargetWindStrength;
    w.m_vWindDirection = g.m_vWindDirection;
    w.m_flTargetWindAngle = g.m_flTargetWindAngle;
    w.m_flWindAngle = g.m_flWindAngle;
    w.m_flNextWindChange = g.m_flNextWindChange;
    w.m_flNextTradeVisit = g.m_flNextTradeVisit;
    w.m_flBasicWage = g.m_flBasicWage;
    w.m_flLaborerWage = g.m_flLaborerWage;
    w.m_flMarketPriceFactor = g.m_flMarketPrice;
    w.m_flPurchasePriceFactor = g.m_flPurchasePrice;
    w.m_flLandTax = g.m_flLandTax;
    w.m_flWealthTax = g.m_flWealthTax;
    w.m_flTavernTax = g.m_flTavernTax;
    w.m_flHouseRent = g.m_flHouseRent;
    w.m_flTreasury = g.m_flTreasury;
    w.m_pCampLeader = g.m_pCampLeader;
    w.m_moneyThisYear = g.m_moneyThisYear;
    w.m_moneyLastYear = g.m_moneyLastYear;
    w.m_iLastMonth = g.m_iSeasonalHiringMonth;
    w.m_bSeasonalHiring = g.m_bSeasonalHiring;
    w.m_bSeasonalHiringChoice = g.m_bSeasonalHiringChoice;
    w.m_iLastFamilyMonth = g.m_iSpendingMonth;
    w.m_aDeaths.clear();
    for (const saved::savedBurial& b : g.m_aBurials) {
        deathRecord d = b.m_record;
        d.m_pFamily = b.m_iFamily >= 0 && b.m_iFamily < w.m_aFamilies.size() ? w.m_aFamilies[b.m_iFamily] : nullptr;
        w.m_aDeaths.push(d);
    }
    chunk_array<resourceStat>* tables[12];
    saved::statisticsTables(w, tables);
    for (int t = 0; t < 12; ++t) *tables[t] = g.m_aStats[t];
}

// A saved tree's state, checked against the class it was saved as. A state
// the game never sets takes the class when that is one, else a wild tree's.
int32_t savedTreeState(const saved::savedTree& r, int index)
{
    const auto known = [](int32_t s) { return s >= TreeInstance::WILD && s <= TreeInstance::SEEDLING; };
    if (!known(r.m_iState)) {
        const int32_t state = known(r.m_iClass) ? r.m_iClass : TreeInstance::WILD;
        logLine("WARNING: saved tree %d has the unknown state %d; it stands in state %d", index, r.m_iState, state);
        return state;
    }
    // Older files hold class 0 for every tree.
    if (r.m_iClass != r.m_iState && r.m_iClass != 0)
        logLine("WARNING: saved tree %d was saved as class %d but in state %d; the state is kept", index, r.m_iClass,
                r.m_iState);
    return r.m_iState;
}

void installGround(worldState& w, saved::stagedGame& g)
{
    // Regular links that had faded out are not kept; the rest close up.
    int kept = 0;
    for (const RoadLink& l : g.m_aLinks)
        if (!l.hasFaded()) w.m_aLinks[kept++] = l;
    w.m_iLinksCount = kept;
    w.m_iPlowedLinksCount = g.m_aPlowedLinks.size();
    for (int i = 0; i < g.m_aPlowedLinks.size(); ++i) w.m_aLinks[RoadLink::REGULAR_SLOTS + i] = g.m_aPlowedLinks[i];
    w.m_iUploadedLinks = 0;
    w.m_iUploadedLinksLook = 0;

    w.m_aChopList = g.m_aChopList;
    w.m_aManualChopList = g.m_aManualChopList;
    const double now = w.getGameTime();
    (void)now;
    // Each tree joins its chunk's groups again in list order, so it takes
    // back its slot; what it was (age, state, fruit) is its saved record's.
    for (int i = 0; i < g.m_aTrees.size(); ++i) {
        const saved::savedTree& r = g.m_aTrees[i];
        const int before = w.m_aTrees.size();
        w.addTreeInstance(r.m_vPos, r.m_iKind, 0.0f, r.m_flScale, false, false, true, nullptr, r.m_iIsland);
        if (w.m_aTrees.size() == before) continue;
        TreeInstance* t = w.m_aTrees[w.m_aTrees.size() - 1];
        t->m_vPos = r.m_vPos;
        t->m_flBirthTime = r.m_flBirthTime;
        t->m_iState = savedTreeState(r, i);
        t->m_bFruitsHarvested = r.m_bFlag;
        w.uploadTreeInstance(t);
    }

    w.m_aFishingSpots = g.m_aFishingSpots;
    w.m_aSoilZones = g.m_aSoilZones;
    soil::dropInvalidZones(w.m_aSoilZones);

    // The level start gave the ground of the map; the edits of this game go
    // over it again in their order, each making the normals of its own area.
    for (int i = 0; i < g.m_aFlattenAreas.size(); ++i) {
        w.m_aFlattenAreas.push(g.m_aFlattenAreas[i]);
        w.m_aFlattenBlendAreas.push(g.m_aFlattenBorders[i]);
        w.m_aFlattenTolerances.push(g.m_aFlattenTolerances[i]);
        w.m_seams.gpu().flattenTerrain(g.m_aFlattenAreas[i], g.m_aFlattenBorders[i], g.m_aFlattenTolerances[i]);
    }
}

// The file does not say whether a move holds its goods reserved at the
// source; it does when the source's stock still has them reserved. Moves
// claim the reserved stock of their source in list order, so a source whose
// reservation went elsewhere does not give back more than it holds.
void restoreMoveReservations(worldState& w)
{
    std::unordered_map<const ent::base*, std::unordered_map<int, float>> left;
    for (moveRequest& m : w.m_aMoveRequests) {
        m.m_iReserved = 0;
        if (!m.m_pSource) continue;
        auto& stock = left[m.m_pSource];
        if (stock.empty()) {
            stock[-1] = 0.0f;
            for (const ent::resource& r : m.m_pSource->m_aResources)
                if (r.m_bReserved && !r.m_bIncoming) stock[static_cast<int>(r.m_eType)] += r.m_flAmount;
        }
        float& reserved = stock[m.m_iResource];
        if (reserved + 0.001f < m.m_flAmount) continue;
        reserved -= m.m_flAmount;
        m.m_iReserved = 1;
    }
}

// Hands the staged lists to the world and turns every saved index into a
// pointer. Entities first, then the orders restored from them, then the rest.
void installAndResolve(worldState& w, saved::stagedGame& g, archive& ar, chunk_array<order*>& orders)
{
    ensureDoorTable(w);
    for (int i = 0; i < g.m_aDoors.size(); ++i) w.m_aDoors[i] = g.m_aDoors[i];
    resolveDoorPartners(w.m_aDoors, g.m_aDoorPartners);
    w.m_iDoorSlotsUsed = g.m_aDoors.size();
    chunk_array<DoorInstance*> doorSlots;
    doorSlots.resize(DOOR_SLOTS);
    for (int i = 0; i < DOOR_SLOTS; ++i) doorSlots[i] = &w.m_aDoors[i];

    for (ent::base* e : w.m_aEnts) delete e;
    w.m_aEnts = std::move(g.m_aEnts);
    g.m_aEnts = chunk_array<ent::base*>();
    w.m_aFamilies.append(g.m_aFamilies);
    g.m_aFamilies.clear();
    // The navigation threads run while a game loads: the lists grow under
    // the locks they read them under.
    {
        const std::lock_guard<std::mutex> walls(w.m_mtxWalls);
        w.m_aWalls.append(g.m_aWalls);
        g.m_aWalls.clear();
    }
    {
        const islandReadLock graph(w);
        w.m_aNodes.append(g.m_aNodes);
        g.m_aNodes.clear();
    }

    ar.setEntList(&w.m_aEnts);
    ar.resolveEntityRefs();
    orders = restoreOrders(w, g.m_aOrders);
    ar.m_orderRefs.setList(&orders);
    ar.m_nodeRefs.setList(&w.m_aNodes);
    ar.m_wallRefs.setList(&w.m_aWalls);
    ar.m_doorRefs.setList(&doorSlots);
    // Without a map to take the deals, nothing may keep pointing at them.
    worldMapBlock mapNow;
    if (!w.savedView() || !w.savedView()->savedWorldMap(mapNow)) ar.m_dealRefs.setList(nullptr);
    ar.resolveOtherRefs();
    resolveNavNodeRefs(asSpan(w.m_aNodes), asSpan(g.m_aNodeRefs), asSpan(w.m_aEnts), {w.m_aDoors.data(), DOOR_SLOTS});
    markNavGraphChanged();

    restoreProjects(g.m_aProjects);
    w.m_aProjects = g.m_aProjects;
    w.m_aMoveRequests = g.m_aMoveRequests;
    restoreMoveReservations(w);
    w.m_pLandEntryNode = g.m_pLandEntry;
    w.m_pRiverEntryNode = g.m_pRiverEntry;

    for (chunk_array<PathCacheEntry*>& list : w.m_aPathCache) PathCacheEntry::deleteList(list);
    w.m_aPathCache.resize(worldState::PATH_CACHE_LISTS);
    for (int i = 0; i < g.m_aPathCache.size(); ++i) {
        for (PathCacheEntry* e : g.m_aPathCache[i]) {
            int list = i;
            if (g.m_iVersion < saved::V_PATH_CACHE_LISTS && !e->aPoints.isEmpty())
                list = std::max(0, w.getTerrainChunkIndex(e->aPoints[0].m_vPos));
            if (std::isnan(e->flLength) || list >= worldState::PATH_CACHE_LISTS)
                delete e;
            else
                w.m_aPathCache[list].push(e);
        }
        g.m_aPathCache[i].clear();
    }

    if (savedViewState* view = w.savedView()) {
        for (const saved::savedMessenger& m : g.m_aMessengers) view->restoreMessenger(m);
        view->restoreWorldMap(g.m_worldMap);
    }
}

// Games saved while a building was being placed hold its ghost, which would
// come back as a building in placement that nobody holds. Nothing refers to
// a ghost, so it goes before any entity is set up.
void dropSavedGhosts(worldState& w)
{
    chunk_array<ent::base*> kept;
    for (ent::base* e : w.m_aEnts) {
        if (e->isBuilding() && static_cast<ent::building*>(e)->m_eState == ent::building::PLACING) {
            logLine("WARNING: the saved game holds a %s being placed; it is left out", e->getTypeName().c_str());
            delete e;
            continue;
        }
        kept.push(e);
    }
    w.m_aEnts = std::move(kept);
}

// Every entity finishes its own set-up and joins its kind's list.
void finishEntities(worldState& w, int32_t version)
{
    logLine("finishEntities e->init");
    for (ent::base* e : w.m_aEnts) e->init();
    logLine("finishEntities init buildings");
    for (ent::base* e : w.m_aEnts) {
        if (!e->isBuilding()) continue;
        auto* b = static_cast<ent::building*>(e);
        b->updateTransforms();
        b->updateFootprint();
    }
    for (ent::base* p : w.m_aProjects) w.m_seams.frontEnd().addToBuildQueue(static_cast<ent::building*>(p));
    logLine("finishEntities build parts, fences");
    w.m_aBuildings.clear();
    w.m_aAgents.clear();
    w.m_aCitizens.clear();
    w.m_aCarts.clear();
    for (ent::base* e : w.m_aEnts) {
        if (e->isBuilding()) {
            auto* b = static_cast<ent::building*>(e);
            if (b->m_eState == ent::building::CONSTRUCTION) b->restoreBuildSteps();
            // The file keeps a fence's two ends; its posts follow the ground.
            for (fence_section& f : b->m_aFenceSections) f.place(f.m_vStart, f.m_vEnd);
            w.m_aBuildings.push(e);
        }
        if (e->isAgent()) w.m_aAgents.push(e);
        if (e->isCitizen()) w.m_aCitizens.push(e);
        if (e->isCart() || e->isStoneCart()) w.m_aCarts.push(e);
    }
    w.m_floorIndex.invalidate();
    for (ent::base* e : w.m_aEnts)
        if (e->isGrainField()) static_cast<ent::building*>(e)->updatePlowedLinks();
    applyPortsBeforeFamilies(w, version);
    logLine("finishEntities f->init");
    for (ent::family* f : w.m_aFamilies) f->relink();
    applyPortsAfterFamilies(w, version);
    for (ent::base* e : w.m_aEnts) e->postLoad();
}

} // namespace

bool worldState::loadGame(const wstr& name)
{
    logLine("worldState::loadGame");
    if (!isSafeSaveName(name)) {
        postWarning(*this, name + wstr(u" not found"));
        return false;
    }
    if (!checkHeader(*this, name)) return false;

    m_seams.frontEnd().setCursor("wait");
    logLine("worldState::loadGame - loading settings");
    auto staged = std::make_unique<saved::stagedGame>();
    auto ar = std::make_unique<archive>(savePath(name), FILE_READ_LOOSE);
    str error;
    // Only the houses of this file say whether it is an old one.
    gbLegacyHataSave = false;
    gbStandInWellSave = false;
    gbStandInDepositSave = false;
    if (!readWholeFile(name, *staged, *ar, error) && !rereadWithStandIns(name, staged, ar)) {
        m_seams.frontEnd().setCursor("arrow");
        logLine("ERROR: %s", error.c_str());
        postWarning(*this, name + translated(": the saved game is damaged and was not loaded"));
        return false;
    }
    m_bLoadingGame = true;
    // Tests follow the load through the world's step hook and may fail it.
    const auto step = [this](const char* stepName) {
        logLine("worldState::loadGame - %s", stepName);
        if (m_fnStepHook) m_fnStepHook(stepName);
    };
    bool loaded = false;
    bool refused = false;
    try {
        // A level whose maps cannot be used is refused before anything is
        // cleared: the game running now goes on, and the refusal told why.
        refused = !startLevel(staged->m_sLevel, false, 0);
        if (!refused) {
            step("level started");
            installClockAndView(*this, *staged);
            chunk_array<order*> orders;
            installAndResolve(*this, *staged, *ar, orders);
            dropSavedGhosts(*this);
            installEconomy(*this, *staged);
            installGround(*this, *staged);
            step("version ports");
            applyVersionPorts(*this, staged->m_iVersion);
            step("entities");
            finishEntities(*this, staged->m_iVersion);
            loaded = true;
        }
    } catch (int) {
    } catch (const std::bad_alloc&) {
    }
    if (refused) {
        m_bLoadingGame = false;
        m_seams.frontEnd().setCursor("arrow");
        return false;
    }
    if (!loaded) {
        // The old game is gone and the new one half built: the player gets
        // a clean game of the same map instead, and is told.
        logLine("ERROR: loading %s failed after the level was cleared", nativePath(name).c_str());
        m_bLoadingGame = false;
        const str level = staged->m_sLevel;
        staged.reset();
        startLevel(level, true, 0);
        if (savedViewState* view = savedView()) view->endLoading();
        m_seams.frontEnd().setCursor("arrow");
        postWarning(*this, name + translated(": loading failed, a new game of its map was started"));
        return false;
    }

    if (savedViewState* view = savedView()) view->endLoading();
    m_seams.frontEnd().setCursor("arrow");
    m_bLoadingGame = false;
    m_flLastAutosaveTime = static_cast<float>(realSeconds());
    return true;
}
