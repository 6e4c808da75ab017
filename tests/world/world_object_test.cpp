/*
 * Checks a world without a window: the values it is built with, the order of steps in a tick, the
 * clock, and the clean-up when entities are freed. Entities are spawned into the world's list or
 * left waiting in m_aNewEnts, which a tick merges before it updates entities. Marking m_bTrash
 * frees nothing by itself; the pointers, lists and resource moves that name an entity are cleared
 * when removeTrash runs, either within a tick or called directly. Tests call it directly where
 * another step of the tick could change the same state and hide a reference left behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "buildings/building.h"
#include "core/log.h"
#include "ent/citizen.h"
#include "ent/family.h"
#include "platform/virtual_keys.h"
#include "settings/hotkey.h"
#include "settings/settings.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/recording_seams.h"

// No init and no tick runs here, so the values are those of construction alone. Panels, threads
// and resource totals are expected to be missing at this point, and a change that creates one of
// them in the constructor fails here.
TEST(WorldObject, StartsWithItsInitialValues)
{
    headlessMapView h;
    uiMapView& w = h.world();
    // The conditions are worked out while the table is built, and the loop at the end only reports
    // them. Within an entry the order of the && terms matters: a size is tested before an element
    // such as m_aLinks[39999] is read, so a list that is too short fails the check instead of
    // being read past its end.
    struct check {
        const char* what;
        bool holds;
    };
    // Capacity is checked as well as size, because 64 places are set aside before the first entity
    // arrives. A list that was never given its room would also have size 0.
    const auto emptyOf64 = [](const auto& list) { return list.size() == 0 && list.capacity() == 64; };
    const auto allIdentity = [](std::initializer_list<mat4> ms) {
        return std::all_of(ms.begin(), ms.end(), [](const mat4& x) { return x == mat4(); });
    };
    // A plane of (0, 0, 0, 1) has no normal and a constant of 1, so the plane equation gives 1 for
    // every point and no point falls outside. Each frustum has six of them, hence the fixed count.
    const auto allOpen = [](const vec4* planes) {
        return std::all_of(planes, planes + 6, [](const vec4& p) { return p == vec4(0, 0, 0, 1); });
    };
    // Panels of different classes are gathered as pointers to their common base uiBox, so one
    // comparison covers them. A new panel member is not covered until it is added to this list.
    const auto noPanels = [&w] {
        const uiBox* const panels[] = {w.m_pMainMenu,        w.m_pMiniMap,         w.m_pLevelEditorBar,
                                       w.m_pMessageLog,      w.m_pCampButton,      w.m_pCopyButton,
                                       w.m_pStateBar,        w.m_pBuildBar,        w.m_pWorldMap,
                                       w.m_pBuildQueue,      w.m_pMessageQueue,    w.m_pBuildingProperties,
                                       w.m_pAgentProperties, w.aControlPanels[0],  w.aControlPanels[1],
                                       w.aControlPanels[2],  w.m_pPopulationPopup, w.m_pEconomyPopup,
                                       w.m_pTreePopup,       w.m_pMilestoneDialog, w.m_pHelpDialog};
        return std::all_of(std::begin(panels), std::end(panels), [](const uiBox* b) { return b == nullptr; });
    };
    // Each statistics member is a pair of tables, so both index 0 and index 1 must be empty. The
    // money amounts are a fixed array instead, which has no size to test, so its values are
    // compared with zero for this year and last year.
    const auto noStatistics = [&w] {
        for (const auto* tables : {w.m_aProductionStats, w.m_aSpentStats, w.m_aSoldStats, w.m_aProducedStats,
                                   w.m_aExportedStats, w.m_aImportedStats})
            if (tables[0].size() != 0 || tables[1].size() != 0) return false;
        for (const moneyStats* m : {&w.m_moneyThisYear, &w.m_moneyLastYear})
            if (std::any_of(std::begin(m->m_aflAmounts), std::end(m->m_aflAmounts), [](float a) { return a != 0.0f; }))
                return false;
        return w.m_aResourceTotals.size() == 0; // filled by init
    };
    // The lists inside a department are checked too, not just its head, since a department could
    // lack an advisor and still have staff or reserved places.
    const auto departmentsBare = [&w] {
        return std::all_of(w.m_aDepartments.begin(), w.m_aDepartments.end(), [](const department& d) {
            return !d.m_pHead && d.m_aReserved.size() == 0 && d.m_aStaff.size() == 0 && !d.m_bHiring &&
                   d.m_iVacancies == 0;
        });
    };
    // Besides the values passed in, a policy must be inactive and have no check box yet, as the
    // panels do not exist before init. The index is not tested here, so the list must hold at
    // least i + 1 policies.
    const auto policy = [&w](int i, const char* name, int points, float rate, int dep) {
        const townPolicy& p = w.m_aPolicies[i];
        return p.m_sName == str(name) && p.m_iPoints == points && p.m_flRate == rate && p.m_iDepartment == dep &&
               !p.m_bActive && !p.m_pCheckBox;
    };
    const auto noProblems = [&w] {
        return std::none_of(std::begin(w.m_problems.m_abFlags), std::end(w.m_problems.m_abFlags),
                            [](bool f) { return f; });
    };
    // The thread count has to be 0 along with the empty thread pointers, because init is what
    // works out the count and starts the threads.
    const auto noThreads = [&w] {
        return !w.m_pNavThread && w.m_iThreadCount == 0 &&
               std::all_of(std::begin(w.aPathWorkerThreads), std::end(w.aPathWorkerThreads),
                           [](const auto& t) { return !t; });
    };
    // Some values are derived. A year lasts 20000, so 7/24 of it is about 5833.3, or 3.5 months
    // out of twelve, which getMonth reports as 4. The float 0.75 has the bits 0x3F400000, so
    // 0x3F3FFFFF is the closest float below it; the bits are compared because a decimal literal
    // would hide that difference. The icon check takes each record's index from its address, so
    // its lambda has to take the record by reference: a copy would lie outside the list.
    const std::vector<check> checks = {
        {"year 0", w.m_iYear == 0},
        {"time of year 7/24 of a year", w.m_dYearTime == 20000.0 * 7.0 / 24.0},
        {"month 4 before a level", w.getMonth() == 4},
        {"no step yet", w.m_dFrameTime == 0.0},
        {"speed 1 and target 1", w.m_dGameSpeed == 1.0 && w.m_dTargetGameSpeed == 1.0 && w.m_flGameSpeedCoef == 1.0f},
        {"running, no skipped step", !w.m_bPaused && !w.m_bSkipTimeStep},
        {"no level", !w.m_bLevelStarted && w.m_iStartYear == -1 && !w.m_bCampFounded && !w.m_pCampLeader},
        {"milestones 80 and 120", gaMilestonePopulation[0] == 80 && gaMilestonePopulation[1] == 120},
        {"camera target",
         w.m_vCameraTarget == vec3(-872.3172f, 120.0f, 1318.6313f) && w.m_vCameraTargetGoal == w.m_vCameraTarget},
        {"camera angles", w.m_vCameraAngles == vec3(1.0f, -167.0f, 0.0f) && w.m_vCameraAnglesGoal == w.m_vCameraAngles},
        {"pitch just below 0.75",
         std::bit_cast<uint32_t>(w.m_flPitch) == 0x3F3FFFFFu && w.m_flPitchGoal == w.m_flPitch},
        {"manual pitch and zoom", w.m_flManualPitch == 0.6f && w.m_flZoom == 0.8f && w.m_flZoomGoal == 0.8f},
        {"40000 road links, none in use", w.m_aLinks.size() == 40000 && w.m_aLinks.capacity() == 40000 &&
                                              w.m_iLinksCount == 0 && w.m_aLinks[39999].alpha == 0.0f},
        {"1024 path cache lists", w.m_aPathCache.size() == 1024},
        {"graph lists grow by 2048", w.m_aNodes.capacity() == 2048 && w.m_aWalls.capacity() == 2048},
        {"four departments in order", w.m_aDepartments.size() == 4 &&
                                          w.m_aDepartments[0].m_sName == wstr(u"Department of Agriculture") &&
                                          w.m_aDepartments[1].m_sName == wstr(u"Department of Success") &&
                                          w.m_aDepartments[2].m_sName == wstr(u"Department of Demography") &&
                                          w.m_aDepartments[3].m_sName == wstr(u"Department of Security")},
        {"departments without advisors", !w.m_aDepartments[0].m_pHead && w.m_aDepartments[3].m_iVacancies == 0},
        {"three inactive policies", w.m_aPolicies.size() == 3 && !w.m_aPolicies[0].m_bActive &&
                                        w.m_aPolicies[1].m_sName == str("easy money") &&
                                        w.m_aPolicies[1].m_iPoints == 2 && w.m_aPolicies[2].m_flRate == 1.0f &&
                                        w.m_aPolicies[2].m_iDepartment == 2},
        {"economy", w.m_flBasicWage == 2.5f && w.m_flLaborerWage == 2.5f && w.m_flMarketPriceFactor == 1.0f &&
                        w.m_flPurchasePriceFactor == 0.9f && w.m_flHouseRent == 0.3f && w.m_flLandTax == 0.1f &&
                        w.m_flWealthTax == 0.0f && w.m_flTavernTax == 0.0f},
        {"overlays",
         w.aOverlays[0] && !w.aOverlays[1] && w.aOverlays[2] && w.aOverlays[3] && w.aOverlays[4] && !w.aOverlays[5]},
        {"an icon record per resource", w.m_aResourceIcons.size() == 105 && w.m_aResourceIcons.capacity() == 128 &&
                                            w.m_aResourceIcons[104].m_iResource == 104},
        {"debug switches", w.m_bDrawCitizens && w.m_bDrawSmoke && w.m_bDrawFailedPaths && !w.m_bDrawFishingSpots &&
                               !w.m_bDrawRiverFlow && !w.m_bCheckDuplicateName},
        {"placement idle", w.m_iFieldStage == -1 && w.m_iBridgeStage == -1 && w.m_bPlacementValid &&
                               w.m_iDraggedYardPoint == -1 && !w.m_pHover && !w.m_pSelected},
        {"wind", w.m_vWindDirection == vec3(1, 0, 0) && w.m_flWindStrength == 1.0f},
        {"brush radii", w.m_vBrushRadii == vec2(150.0f, 200.0f) && w.m_flLastAutosaveTime == 0.0f},
        {"no clearing or loading, milestone 0", !w.m_bClearing && !w.m_bLoadingGame && w.m_iMilestone == 0},
        {"entity lists empty", emptyOf64(w.m_aEnts) && emptyOf64(w.m_aNewEnts) && emptyOf64(w.m_aBuildings) &&
                                   emptyOf64(w.m_aAgents) && emptyOf64(w.m_aCitizens) && emptyOf64(w.m_aCarts) &&
                                   emptyOf64(w.m_aPathStarts) && emptyOf64(w.m_aFamilies) && emptyOf64(w.m_aProjects) &&
                                   emptyOf64(w.m_aMoveRequests) && emptyOf64(w.m_aMessengerButtons) &&
                                   emptyOf64(w.m_aEntStats)},
        {"no department building or project", !w.m_pConstructionDepartment && !w.m_pCurrentProject},
        {"selection cleared", !w.m_pPrevSelected && !w.m_pDestinationSource && w.m_vIP == vec3() &&
                                  w.m_vMouseTerrainPos == vec3() && w.m_vPressPoint == vec3() &&
                                  w.m_vStartPoint == vec3() && w.m_vEndPoint == vec3()},
        {"no button held or dragged",
         !w.m_bLeftDown && !w.m_bRightDown && !w.m_bLeftDragged && !w.m_bRightDragged && !w.m_bIgnoreNextLeftUp},
        {"no ghost", w.m_sHoverType.length() == 0 && w.m_iHoverStage == 0 && w.m_flHoverAngle == 0.0f &&
                         w.m_aFieldCorners.size() == 0 && w.m_aYardPoints.size() == 0 &&
                         w.m_iHighlightedYardPoint == -1 && !w.m_bEditingYard && !w.m_bCopyTool},
        {"no problem flag of 26", placementFlags::COUNT == 26 && noProblems()},
        {"no refusal, prompt or pending move",
         w.m_sRefusal.length() == 0 && w.m_sPrompt.length() == 0 && w.m_iMoveResource == 0 && w.m_flMoveAmount == 0.0f},
        {"identity camera and light matrices",
         allIdentity({w.m_mProjection, w.m_mSkyProjection, w.m_matViewProj, w.m_matMapView, w.m_mView,
                      w.m_mLightProjection, w.m_mLightView, w.m_mLightViewProjection, w.m_mLowLightViewProjection,
                      w.m_mReflectionViewProjection})},
        {"three open frustums",
         allOpen(w.m_aViewFrustum) && allOpen(w.m_aWideFrustumPlanes) && allOpen(w.m_aReflectionFrustumPlanes)},
        {"every debug switch", w.m_bDrawBuildings && w.m_bDrawTrees && w.m_bDrawFences && w.m_bDrawHiShadow &&
                                   w.m_bDrawLoShadow && w.m_bViewTargetElevation},
        {"no ground yet",
         !w.m_pTerrain && w.m_aChunks.size() == 0 && w.m_aTrees.size() == 0 && w.m_aChopList.size() == 0 &&
             w.m_aManualChopList.size() == 0 && w.m_aOccupiedSpace.size() == 0 && w.m_aSoilZones.size() == 0 &&
             w.m_aGhostOutlines.size() == 0 && w.m_aDoors.size() == 0 && w.m_aFishingSpots.size() == 0 &&
             w.m_aRiverFlows.size() == 0 && w.m_aTallStructures.size() == 0},
        {"no terrain edits", w.m_aFlattenAreas.size() == 0 && w.m_aFlattenBlendAreas.size() == 0 &&
                                 w.m_aDepositAreas.size() == 0 && w.m_aFlattenTolerances.size() == 0 &&
                                 w.m_iTextureMapRecords == 0},
        {"occupied space hidden, no ghost trees or tree",
         !w.m_bShowOccupiedSpace && w.m_iGhostTreeCount == 0 && w.m_iSelectedTree == -1},
        {"nothing loaded", w.m_aTextures.size() == 0 && w.m_aAnimSets.size() == 0 && w.m_assets.m_aModels.size() == 0 &&
                               w.m_assets.m_aPointLists.size() == 0 && w.m_assets.m_iNextTextureModel == 0 &&
                               w.m_assets.m_flLoadingProgress.load() == 0.0f &&
                               w.m_assets.m_aSkeletonBones.size() == 0 && w.m_aPortraitParts.size() == 0},
        {"no italic face without a UI system", w.m_pItalicFont == nullptr},
        {"no threads before init", noThreads()},
        {"navigation queue idle", w.m_qNavRequests.empty() && w.m_iPathRequests.load() == 0 &&
                                      w.m_iNavRequests.load() == 0 && !w.m_bRoadWearUpdated.load()},
        {"no paved or plowed links", w.m_iPavedLinksCount == 0 && w.m_iPlowedLinksCount == 0},
        {"wall copies grow by 2048", w.m_aWallCopies.capacity() == 2048 && w.m_aWallCopies.size() == 0},
        {"every path cache list empty",
         std::all_of(w.m_aPathCache.begin(), w.m_aPathCache.end(), [](const auto& list) { return list.size() == 0; })},
        {"departments bare", departmentsBare()},
        {"the three policies", policy(0, "do some success", 1, 0.0f, 1) && policy(1, "easy money", 2, 0.0f, 1) &&
                                   policy(2, "do some demography", 1, 1.0f, 2)},
        {"no treasury before a level", w.m_flTreasury == 0.0f},
        {"statistics zero", noStatistics()},
        {"icon records hold their ids",
         std::all_of(w.m_aResourceIcons.begin(), w.m_aResourceIcons.end(),
                     [&w](const resourceIcon& r) { return r.m_iResource == &r - w.m_aResourceIcons.begin(); })},
        {"no panels before init", noPanels()},
    };
    // EXPECT goes on after a failure, so one run names every value that is off.
    for (const check& c : checks) EXPECT_TRUE(c.holds) << c.what;
}

// The tick's order as the game defines it, step by step, written out here
// rather than taken from the tick, so a step moved or dropped shows.
TEST(WorldTick, StepsRunInOrder)
{
    // The names must match the strings the tick hands to m_fnStepHook letter for letter. The order
    // carries rules other tests lean on: trash goes before the merge and the entity updates, and
    // the merge goes before the updates, so a new entity is updated in the tick that merges it.
    const std::vector<std::string> order = {"modifiers",
                                            "camera keys",
                                            "ambience and music",
                                            "autosave",
                                            "path request watches",
                                            "one-time set-up",
                                            "wind",
                                            "trash",
                                            "ghost turning",
                                            "homeless families",
                                            "town conditions",
                                            "tavern keepers, marriages and newcomers",
                                            "month change",
                                            "hay stock",
                                            "statistics",
                                            "new year",
                                            "trade visits",
                                            "merge",
                                            "job seekers reset",
                                            "path restarts",
                                            "entities",
                                            "doors",
                                            "families",
                                            "view flags",
                                            "construction",
                                            "job seeker draw",
                                            "wages and taxes",
                                            "cart repair",
                                            "policies",
                                            "forester count",
                                            "fishing spot regrowth",
                                            "path cache watches",
                                            "resource totals",
                                            "seasons",
                                            "clock",
                                            "road links",
                                            "messenger buttons",
                                            "camera",
                                            "panels"};
    // Steps of systems the game does not have yet: no debug watches.
    const std::set<std::string> notYetBuilt = {"path request watches", "path cache watches"};
    // The two debug watches stay in the full list to keep their place, and are filtered out here.
    // Once the tick reports one of them, its name has to leave notYetBuilt or the comparison
    // fails.
    std::vector<std::string> expected;
    for (const std::string& s : order)
        if (!notYetBuilt.count(s)) expected.push_back(s);

    // A paused world goes through the same steps as a running one. Pausing works through a frame
    // time of 0, not by leaving steps out, so the camera and panels still get their turn.
    for (bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "running");
        headlessMapView h;
        h.world().m_bPaused = paused;
        std::vector<std::string> steps;
        // The hook holds a reference to steps, so clearing the vector between ticks is enough to
        // record the next tick by itself.
        h.world().m_fnStepHook = [&](const char* name) { steps.emplace_back(name); };
        h.tick();
        EXPECT_EQ(steps, expected);
        // The set-up runs once.
        std::vector<std::string> later = expected;
        // The erase needs the name to be present, as find would otherwise return the end, which
        // cannot be erased. Expected holds it because only the two debug watches were filtered
        // out.
        later.erase(std::find(later.begin(), later.end(), "one-time set-up"));
        steps.clear();
        h.tick();
        EXPECT_EQ(steps, later);
    }
}

// The parent spawns during its own update, while the world is going through its entities. The
// child therefore waits in m_aNewEnts, so the list being walked does not grow under the loop.
TEST(WorldTick, EntitiesMadeDuringUpdatesWaitForTheNextTick)
{
    headlessMapView h;
    std::vector<std::string> log;
    auto* parent = h.spawn(new testEntity(testEntity::PLAIN, &log, "parent"));
    testEntity* child = nullptr;
    parent->m_fnOnUpdate = [&](testEntity&) {
        // The test on child makes one child only, though the parent is updated twice. Passing
        // false leaves it waiting, where the default would put it straight among the entities.
        if (!child) child = h.spawn(new testEntity(testEntity::PLAIN, &log, "child"), false);
    };
    h.tick();
    EXPECT_EQ(log, std::vector<std::string>({"parent"}));
    EXPECT_EQ(h.world().m_aNewEnts.size(), 1);
    h.tick();
    // The first tick logs one parent. The second merges the child before the updates and logs the
    // parent again and then the child, which shows that merged entities go behind the older ones.
    EXPECT_EQ(log, std::vector<std::string>({"parent", "parent", "child"}));
}

// The views overlap: a citizen is listed among the agents as well as the citizens, and a stone
// cart counts as a cart. The plain entity is in m_aEnts but in no view, so six entities give one
// building, two agents, one citizen and two carts. Within a view the order of spawning is kept.
TEST(WorldTick, KindViewsAreRebuiltFromTheEntityList)
{
    headlessMapView h;
    uiMapView& w = h.world();
    auto* building = h.spawn(new testEntity(testEntity::BUILDING), false);
    auto* agent = h.spawn(new testEntity(testEntity::AGENT), false);
    auto* citizen = h.spawn(new testEntity(testEntity::CITIZEN), false);
    auto* cart = h.spawn(new testEntity(testEntity::CART), false);
    auto* stoneCart = h.spawn(new testEntity(testEntity::STONE_CART), false);
    h.spawn(new testEntity(testEntity::PLAIN), false);
    h.tick();
    ASSERT_EQ(w.m_aEnts.size(), 6);
    EXPECT_EQ(w.m_aBuildings.size(), 1);
    EXPECT_EQ(w.m_aBuildings[0], building);
    EXPECT_EQ(w.m_aAgents.size(), 2);
    EXPECT_EQ(w.m_aAgents[0], agent);
    EXPECT_EQ(w.m_aAgents[1], citizen);
    EXPECT_EQ(w.m_aCitizens.size(), 1);
    EXPECT_EQ(w.m_aCitizens[0], citizen);
    EXPECT_EQ(w.m_aCarts.size(), 2);
    EXPECT_EQ(w.m_aCarts[0], cart);
    EXPECT_EQ(w.m_aCarts[1], stoneCart);
}

// Each reference gets a world of its own, so a pointer cleared in one pass cannot help the next.
// The slot returns a reference to the pointer member, which lets the test set it and read it back.
// The lambdas spell out their return type because a deduced one would drop the reference and give
// a copy.
TEST(WorldTick, TrashedEntitiesLeaveEveryReference)
{
    using slot = std::function<ent::base*&(uiMapView&)>;
    const std::vector<std::pair<const char*, slot>> references = {
        {"selection", [](uiMapView& w) -> ent::base*& { return w.m_pSelected; }},
        {"previous selection", [](uiMapView& w) -> ent::base*& { return w.m_pPrevSelected; }},
        {"pick source", [](uiMapView& w) -> ent::base*& { return w.m_pDestinationSource; }},
        {"current project", [](uiMapView& w) -> ent::base*& { return w.m_pCurrentProject; }},
        {"camp leader", [](uiMapView& w) -> ent::base*& { return w.m_pCampLeader; }},
        {"ghost", [](uiMapView& w) -> ent::base*& { return w.m_pHover; }},
        {"highlight", [](uiMapView& w) -> ent::base*& { return w.m_pHighlightEnt; }},
    };
    for (const auto& [what, ref] : references) {
        headlessMapView h;
        uiMapView& w = h.world();
        recordingFrontEnd frontEnd;
        // Declared after the world and the recorder, so it is destroyed before both of them.
        scopedSeam<frontEndSeam> useFrontEnd(w.m_seams, frontEnd);
        auto* keeper = h.spawn(new testEntity(testEntity::CITIZEN));
        auto* doomed = h.spawn(new testEntity(testEntity::CITIZEN));
        // The doomed entity is also put in lists that hold entities by pointer, beside the single
        // pointer under test, since a stale entry there would be used after the entity is freed.
        w.m_aProjects.push(doomed);
        w.m_aPathStarts.push(doomed);
        // Outlines of both: only the doomed one's goes.
        for (ent::base* owner : {static_cast<ent::base*>(keeper), static_cast<ent::base*>(doomed)}) {
            occupiedSpace space;
            space.m_pOwner = owner;
            w.m_aOccupiedSpace.push(space);
        }
        ref(w) = doomed;
        bool destroyed = false;
        // The flag lives in the test and not in the entity, so it can still be read once the
        // entity is gone.
        doomed->m_pDestroyed = &destroyed;
        doomed->m_bTrash = true;
        // Called directly instead of through a tick, because a tick also chooses the current
        // project afresh and could clear that pointer even if the removal had left it.
        w.removeTrash();
        EXPECT_TRUE(destroyed) << what;
        EXPECT_EQ(ref(w), nullptr) << what;
        EXPECT_EQ(frontEnd.m_aForgotten, std::vector<ent::base*>{doomed}) << what;
        // From here on doomed is only compared as an address. The object has been freed, so
        // nothing may be read through it.
        EXPECT_EQ(w.m_aEnts.indexOf(doomed), -1) << what;
        EXPECT_EQ(w.m_aAgents.indexOf(doomed), -1) << what;
        EXPECT_EQ(w.m_aCitizens.indexOf(doomed), -1) << what;
        EXPECT_EQ(w.m_aPathStarts.size(), 0) << what;
        EXPECT_EQ(w.m_aEnts.size(), 1) << what;
        EXPECT_EQ(w.m_aEnts[0], keeper) << what;
        ASSERT_EQ(w.m_aOccupiedSpace.size(), 1) << what;
        EXPECT_EQ(w.m_aOccupiedSpace[0].m_pOwner, keeper) << what;
        // The front end hears of a selection change only when the selected entity itself was
        // freed. Clearing the previous selection or the highlight must not count as one.
        EXPECT_EQ(frontEnd.m_iSelectionChanges, std::string(what) == "selection" ? 1 : 0) << what;
    }
}

// The trash mark alone does not remove an entity that is not deletable. It stays in the list and
// goes on being updated, so three ticks give three updates. The mark is kept meanwhile, so the
// first tick after m_bDeletable is set removes it without being marked again, and the building
// view loses it too.
TEST(WorldTick, TrashThatRefusesDeletionStays)
{
    headlessMapView h;
    uiMapView& w = h.world();
    auto* stubborn = h.spawn(new testEntity(testEntity::BUILDING));
    stubborn->m_bTrash = true;
    stubborn->m_bDeletable = false;
    h.tick(3);
    ASSERT_EQ(w.m_aEnts.size(), 1);
    EXPECT_EQ(stubborn->m_iUpdates, 3);
    stubborn->m_bDeletable = true;
    h.tick();
    EXPECT_EQ(w.m_aEnts.size(), 0);
    EXPECT_EQ(w.m_aBuildings.size(), 0);
}

TEST(WorldClock, AdvancesWithTheFrame)
{
    headlessMapView h;
    uiMapView& w = h.world();
    const double start = w.getGameTime();

    // The frame time is the real step times the speed times the coefficient: 0.5 * 1 * 1 = 0.5.
    h.tick(1, 0.5); // speed 1, coefficient 1
    EXPECT_DOUBLE_EQ(w.m_dFrameTime, 0.5);
    EXPECT_DOUBLE_EQ(w.getGameTime(), start + 0.5);

    // With the coefficient at 4 the same step of 0.5 gives a frame time of 2.0.
    w.m_flGameSpeedCoef = 4.0f;
    h.tick(1, 0.5);
    EXPECT_DOUBLE_EQ(w.m_dFrameTime, 2.0);

    // Pausing sets both the frame time and the current speed to 0, and the clock stays exactly
    // where it was, so the comparison needs no tolerance.
    w.m_bPaused = true;
    const double paused = w.getGameTime();
    h.tick(2, 0.5);
    EXPECT_EQ(w.m_dFrameTime, 0.0);
    EXPECT_EQ(w.getGameTime(), paused);
    EXPECT_EQ(w.m_dGameSpeed, 0.0);

    // The frame after loading does not advance, even when running.
    w.m_bPaused = false;
    w.m_bSkipTimeStep = true;
    h.tick(1, 0.5);
    EXPECT_EQ(w.m_dFrameTime, 0.0);
    // The tick that skips its step also clears the flag, so one frame is held back and the next
    // one counts again.
    EXPECT_FALSE(w.m_bSkipTimeStep);
}

// 19999 plus 3 is 20002, which is 2 past the year's length of 20000. The year goes from 0 to 1 and
// the 2 left over is kept; resetting the time to 0 would lose a little of the calendar at each new
// year.
TEST(WorldClock, YearRollsOverWithTheRemainder)
{
    headlessMapView h;
    uiMapView& w = h.world();
    h.setGameTime(19999.0);
    h.tick(1, 3.0);
    EXPECT_EQ(w.m_iYear, 1);
    EXPECT_NEAR(w.m_dYearTime, 2.0, 1e-9);
}

// The speed moves by 20 for each second of real time. A step of 0.25 allows 5, so it goes from 1
// to 6 and then to 11. A step of 2.0 would allow far more than the 1 still missing, so it stops at
// 12. Downward the rate is the same: 0.1 allows 2, and 12 becomes 10.
TEST(WorldClock, SpeedEasesTowardItsTarget)
{
    headlessMapView h;
    uiMapView& w = h.world();
    w.m_dTargetGameSpeed = 12.0;
    h.tick(1, 0.25);
    EXPECT_DOUBLE_EQ(w.m_dGameSpeed, 6.0); // 20 per second
    h.tick(1, 0.25);
    EXPECT_DOUBLE_EQ(w.m_dGameSpeed, 11.0);
    h.tick(1, 2.0); // at most 20 in one frame, never past the target
    EXPECT_DOUBLE_EQ(w.m_dGameSpeed, 12.0);
    w.m_dTargetGameSpeed = 1.0;
    h.tick(1, 0.1);
    EXPECT_DOUBLE_EQ(w.m_dGameSpeed, 10.0);
}

TEST(WorldTick, HeldKeysComeFromTheInput)
{
    headlessMapView h;
    uiMapView& w = h.world();
    // The number passed after the name equals the length of the name: 7 characters here and 12 for
    // the forward key.
    hotkey* zoomIn = findHotkey(gHotkeys, "Zoom in", 7);
    ASSERT_NE(zoomIn, nullptr);
    // The hotkey table is global and outlives this test, so the old binding is kept and put back
    // at the end. Otherwise later tests would run with the wheel binding.
    const int32_t savedZoom = zoomIn->m_iKey;
    zoomIn->m_iKey = -3; // a wheel binding is never held
    const int forward = findHotkey(gHotkeys, "Move forward", 12)->m_iKey;
    // The index is whatever key the table binds to moving forward, so the test still holds if the
    // default binding changes.
    h.input().m_abHeld[forward] = true;
    h.input().m_abHeld[VK_SHIFT] = true;
    h.tick();
    EXPECT_TRUE(w.m_bShiftDown);
    EXPECT_FALSE(w.m_bKeyForward); // no level running: the camera keys rest

    w.m_bLevelStarted = true;
    // An x of 1279 counts as the right edge of the screen, while y at 300 keeps the pointer away
    // from the top.
    h.input().m_vPointer = vec2(1279.0f, 300.0f);
    h.tick();
    EXPECT_TRUE(w.m_bKeyForward);
    EXPECT_FALSE(w.m_bKeyZoomIn);
    // Compared with the setting and not with true, so the test holds whether edge scrolling is
    // switched on or off.
    EXPECT_EQ(w.m_bEdgeRight, gSettings.bEdgeScrolling);
    EXPECT_FALSE(w.m_bEdgeLeft);

    h.input().m_abHeld[forward] = false;
    h.tick();
    EXPECT_FALSE(w.m_bKeyForward);
    zoomIn->m_iKey = savedZoom;
}

namespace {

// A building that adds nothing but a class name, so what the tests see comes from ent::building
// itself.
class testHouse : public ent::building {
public:
    const char* className() const override { return "test_house"; }
};

} // namespace

// The player's resource moves from or to a freed building are dropped;
// moves between buildings that stay are kept.
TEST(WorldTick, TrashedBuildingsLeaveTheResourceMoves)
{
    headlessMapView h;
    uiMapView& w = h.world();
    auto* a = h.spawn(new testHouse());
    auto* b = h.spawn(new testHouse());
    auto* doomed = h.spawn(new testHouse());
    const auto move = [](ent::building* from, ent::building* to) {
        moveRequest m;
        m.m_pSource = from;
        m.m_pDestination = to;
        return m;
    };
    // The four moves cover the doomed building as source, as destination and not at all. The first
    // and third go; a to b and b to a stay, in the order they were pushed, which the checks on
    // index 0 and 1 rely on.
    for (const moveRequest& m : {move(doomed, a), move(a, b), move(b, doomed), move(b, a)}) w.m_aMoveRequests.push(m);
    doomed->m_bTrash = true;
    w.removeTrash();
    ASSERT_EQ(w.m_aMoveRequests.size(), 2);
    EXPECT_EQ(w.m_aMoveRequests[0].m_pSource, a);
    EXPECT_EQ(w.m_aMoveRequests[1].m_pSource, b);
    EXPECT_EQ(w.m_aMoveRequests[1].m_pDestination, a);
}

// A move whose one end is freed gives back what it held at the other: the
// source's reserved stock becomes free again, the destination no longer
// waits for the delivery.
TEST(WorldTick, ATrashedEndReleasesWhatTheMoveHeldAtTheOther)
{
    const auto wood = static_cast<ent::resource::type>(1);
    for (const bool sourceFreed : {false, true}) {
        headlessMapView h;
        uiMapView& w = h.world();
        auto* source = h.spawn(new testHouse());
        auto* destination = h.spawn(new testHouse());
        // The state a pending move leaves behind is built by hand: the source stores 10 and has 4
        // of it reserved, so 6 are free, and the destination expects 4. The move below has to
        // carry the same resource and amount, or giving back would not cancel out.
        source->addResource(wood, 10.0f);
        source->reserveResource(wood, 4.0f);
        destination->reserveIncoming(wood, 4.0f);
        moveRequest m;
        m.m_iResource = wood;
        m.m_flAmount = 4.0f;
        m.m_iReserved = 1;
        m.m_pSource = source;
        m.m_pDestination = destination;
        w.m_aMoveRequests.push(m);
        ASSERT_EQ(source->getResourceAmount(wood, false, false), 6.0f);

        (sourceFreed ? static_cast<ent::building*>(source) : destination)->m_bTrash = true;
        w.removeTrash();
        EXPECT_TRUE(w.m_aMoveRequests.isEmpty());
        if (sourceFreed) {
            EXPECT_EQ(destination->getResourceAmount(wood, true, true), 0.0f) << "no delivery is awaited";
        } else {
            EXPECT_EQ(source->getResourceAmount(wood, false, false), 10.0f) << "the stock is free again";
            // Counted with the first flag on, the amount must be 10 as well. A result of 14 would
            // mean that the 4 given back were added to the stock while still being counted as
            // reserved.
            EXPECT_EQ(source->getResourceAmount(wood, true, false), 10.0f) << "and counted once";
        }
    }
}

// The project builders serve is chosen afresh every tick, so one that left
// the list (finished elsewhere, or paused) is never served from the cache.
TEST(WorldTick, TheCurrentProjectIsChosenAfreshEachTick)
{
    headlessMapView h;
    uiMapView& w = h.world();
    // The project stays alive and stays in m_aProjects, so no removal of trash clears the pointer.
    // Only the fresh choice in the tick can do so, and it passes over a project that is paused.
    auto* paused = h.spawn(new testHouse());
    paused->m_bPaused = true;
    w.m_aProjects.push(paused);
    w.m_pCurrentProject = paused;
    h.tick();
    EXPECT_EQ(w.m_pCurrentProject, nullptr);
    EXPECT_EQ(w.getNextProject(false, false), nullptr);
}

// A home, workplace, school or bench can be freed while its citizens still
// point at it (a tent folds as its family walks away): every pointer goes.
TEST(WorldTick, FreedPlacesLeaveTheirCitizens)
{
    headlessMapView h;
    uiMapView& w = h.world();
    auto* kept = h.spawn(new testHouse());
    auto* doomed = h.spawn(new testHouse());
    auto* walker = h.spawn(new ent::citizen());
    walker->m_pHome = doomed;
    // The workplace is the one place that stays, so the test also shows that only pointers to the
    // freed building are cleared, not every pointer of a citizen who had one.
    walker->m_pWorkplace = kept;
    walker->m_pSchool = doomed;
    walker->m_pBench = doomed;
    walker->m_pVehicle = doomed;
    h.tick();
    auto* newcomer = new ent::citizen();
    newcomer->m_pWorkplace = doomed;
    // Pushed straight into the waiting list with no tick after it, so the newcomer is not yet
    // among the entities. The removal has to search the waiting ones as well, or the newcomer
    // would join the world with a pointer to a freed workplace.
    w.m_aNewEnts.push(newcomer);
    doomed->m_bTrash = true;
    w.removeTrash();
    EXPECT_EQ(walker->m_pHome, nullptr);
    EXPECT_EQ(walker->m_pWorkplace, kept);
    EXPECT_EQ(walker->m_pSchool, nullptr);
    EXPECT_EQ(walker->m_pBench, nullptr);
    EXPECT_EQ(walker->m_pVehicle, nullptr);
    // With the home gone the question must still have an answer: a citizen without a home is not
    // at its entrance.
    EXPECT_FALSE(walker->isAtHomeEntrance());
    EXPECT_EQ(newcomer->m_pWorkplace, nullptr);
}

// A freed citizen leaves its family; a family left without members goes,
// and its dwelling (selected here) is told it has none. Other families stay.
TEST(WorldTick, FamiliesLeftWithoutMembersGo)
{
    headlessMapView h;
    uiMapView& w = h.world();
    recordingFrontEnd frontEnd;
    scopedSeam<frontEndSeam> useFrontEnd(w.m_seams, frontEnd);
    auto* home = h.spawn(new testHouse());
    auto* leaving = h.spawn(new ent::citizen());
    auto* staying = h.spawn(new ent::citizen());
    auto* emptied = new ent::family();
    auto* kept = new ent::family();
    // The link is made on the family's side only, through its member list. The other family gets a
    // member who stays, so it has no reason to go.
    emptied->m_aMembers.push(leaving);
    emptied->m_pDwelling = home;
    home->setFamily(emptied);
    kept->m_aMembers.push(staying);
    w.m_aFamilies.push(emptied);
    w.m_aFamilies.push(kept);
    // The selected building is not freed itself. Its family is, and as the selection shows a
    // dwelling that has changed, the front end must be told once.
    w.m_pSelected = home;
    leaving->m_bTrash = true;
    w.removeTrash();
    ASSERT_EQ(w.m_aFamilies.size(), 1);
    EXPECT_EQ(w.m_aFamilies[0], kept);
    // The dwelling must let go of its family before anything asks it again, because the family has
    // left the world's list.
    EXPECT_EQ(home->m_pFamily, nullptr);
    EXPECT_EQ(frontEnd.m_iSelectionChanges, 1);
    EXPECT_EQ(kept->m_aMembers.size(), 1);
}

// The check for the name pair given twice is off in play; switched on, every
// citizen after the first with that pair is reported.
TEST(WorldTick, DuplicateNameCheckStaysOffUnlessSwitchedOn)
{
    // Both passes use the same three citizens, so the switch is the only difference between no
    // report and one.
    for (bool on : {false, true}) {
        headlessMapView h;
        h.world().m_bCheckDuplicateName = on;
        for (int i = 0; i < 3; ++i) {
            auto* c = h.spawn(new ent::citizen());
            c->m_iFirstName = 82;
            // The surnames come out as 327, 1 and 327, all with first name 82. Only the third
            // citizen repeats a whole pair; the second shares just the first name and must not be
            // reported.
            c->m_iSurname = i == 1 ? 1 : 327;
        }
        // The report goes to standard output, so it is captured, and the global verbose flag is
        // raised for this one call. The old flag is put back at once, so that other tests keep
        // their own setting.
        testing::internal::CaptureStdout();
        const bool verbose = gbVerbose;
        gbVerbose = true;
        h.world().updateEntities();
        gbVerbose = verbose;
        const std::string log = testing::internal::GetCapturedStdout();
        size_t reports = 0;
        // Each search starts one character past the last match, so a report is not counted twice,
        // and the loop ends when find answers npos.
        for (size_t at = log.find("found second"); at != std::string::npos; at = log.find("found second", at + 1))
            ++reports;
        EXPECT_EQ(reports, on ? 1u : 0u) << log;
    }
}
