#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "core/log.h"
#include "ent/citizen.h"
#include "ent/family.h"
#include "tests/support/headless_world.h"
#include "menus/hotkey.h"
#include "menus/settings.h"
#include "platform/virtual_keys.h"

TEST(WorldObject, StartsWithItsInitialValues) {
    headlessWorld h;
    uiMapView& w = h.world();
    struct check {
        const char* what;
        bool holds;
    };
    const std::vector<check> checks = {
        {"year 0", w.m_iYear == 0},
        {"time of year 7/24 of a year", w.m_dYearTime == 20000.0 * 7.0 / 24.0},
        {"month 4 before a level", w.getMonth() == 4},
        {"no step yet", w.m_dFrameTime == 0.0},
        {"speed 1 and target 1", w.m_dGameSpeed == 1.0 && w.m_dTargetGameSpeed == 1.0 && w.m_flGameSpeedCoef == 1.0f},
        {"running, no skipped step", !w.m_bPaused && !w.m_bSkipTimeStep},
        {"no level", !w.m_bLevelStarted && w.m_iStartYear == -1 && !w.m_bCampFounded && !w.m_pCampLeader},
        {"milestones 80 and 120", gaMilestonePopulation[0] == 80 && gaMilestonePopulation[1] == 120},
        {"camera target", w.m_vCameraTarget == vec3(-872.3172f, 120.0f, 1318.6313f) &&
                              w.m_vCameraTargetGoal == w.m_vCameraTarget},
        {"camera angles", w.m_vCameraAngles == vec3(1.0f, -167.0f, 0.0f) && w.m_vCameraAnglesGoal == w.m_vCameraAngles},
        {"pitch just below 0.75", std::bit_cast<uint32_t>(w.m_flPitch) == 0x3F3FFFFFu && w.m_flPitchGoal == w.m_flPitch},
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
                                        w.m_aPolicies[1].m_sName == str("easy money") && w.m_aPolicies[1].m_iPoints == 2 &&
                                        w.m_aPolicies[2].m_flRate == 1.0f && w.m_aPolicies[2].m_iDepartment == 2},
        {"economy", w.m_flBasicWage == 2.5f && w.m_flLaborerWage == 2.5f && w.m_flMarketPriceFactor == 1.0f &&
                        w.m_flPurchasePriceFactor == 0.9f && w.m_flHouseRent == 0.3f && w.m_flLandTax == 0.1f &&
                        w.m_flWealthTax == 0.0f && w.m_flTavernTax == 0.0f},
        {"overlays", w.aOverlays[0] && !w.aOverlays[1] && w.aOverlays[2] && w.aOverlays[3] && w.aOverlays[4] &&
                         !w.aOverlays[5]},
        {"an icon record per resource", w.m_aResourceIcons.size() == 105 && w.m_aResourceIcons[104].m_iResource == 104},
        {"debug switches", w.m_bDrawCitizens && w.m_bDrawSmoke && w.m_bDrawFailedPaths && !w.m_bDrawFishingSpots &&
                               !w.m_bDrawRiverFlow && !w.m_bCheckDuplicateName},
        {"placement idle", w.m_iFieldStage == -1 && w.m_iBridgeStage == -1 && w.m_bPlacementValid &&
                               w.m_iDraggedYardPoint == -1 && !w.m_pHover && !w.m_pSelected},
        {"wind", w.m_vWindDirection == vec3(1, 0, 0) && w.m_flWindStrength == 1.0f},
        {"brush radii", w.m_vBrushRadii == vec2(150.0f, 200.0f) && w.m_flLastAutosaveTime == 0.0f},
    };
    for (const check& c : checks) EXPECT_TRUE(c.holds) << c.what;
}

TEST(WorldTick, StepsRunInOrder) {
    headlessWorld h;
    std::vector<std::string> steps;
    h.world().m_fnStepHook = [&](const char* name) { steps.emplace_back(name); };
    h.tick();
    const std::vector<std::string> expected = {"keys",          "one-time set-up", "wind",       "trash",
                                               "town rules",    "merge",           "path restarts", "entities",
                                               "doors",         "families",        "view flags",    "town payments",
                                               "seasons",       "clock",           "road links",    "panels"};
    EXPECT_EQ(steps, expected);
    steps.clear();
    h.tick();
    EXPECT_EQ(steps.size(), expected.size() - 1);  // the set-up runs once per process
}

TEST(WorldTick, EntitiesMadeDuringUpdatesWaitForTheNextTick) {
    headlessWorld h;
    std::vector<std::string> log;
    auto* parent = h.spawn(new testEntity(testEntity::PLAIN, &log, "parent"));
    testEntity* child = nullptr;
    parent->m_fnOnUpdate = [&](testEntity&) {
        if (!child) child = h.spawn(new testEntity(testEntity::PLAIN, &log, "child"), false);
    };
    h.tick();
    EXPECT_EQ(log, std::vector<std::string>({"parent"}));
    EXPECT_EQ(h.world().m_aNewEnts.size(), 1);
    h.tick();
    EXPECT_EQ(log, std::vector<std::string>({"parent", "parent", "child"}));
}

TEST(WorldTick, KindViewsAreRebuiltFromTheEntityList) {
    headlessWorld h;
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

TEST(WorldTick, TrashedEntitiesLeaveEveryReference) {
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
        headlessWorld h;
        uiMapView& w = h.world();
        int selectionChanges = 0;
        w.m_fnSelectionChanged = [&] { ++selectionChanges; };
        ent::base* forgotten = nullptr;
        w.m_aForgetHooks.push([&](ent::base* e) { forgotten = e; });
        auto* keeper = h.spawn(new testEntity(testEntity::CITIZEN));
        auto* doomed = h.spawn(new testEntity(testEntity::CITIZEN));
        w.m_aProjects.push(doomed);
        w.m_aPathStarts.push(doomed);
        ref(w) = doomed;
        bool destroyed = false;
        doomed->m_pDestroyed = &destroyed;
        doomed->m_bTrash = true;
        w.removeTrash();
        EXPECT_TRUE(destroyed) << what;
        EXPECT_EQ(ref(w), nullptr) << what;
        EXPECT_EQ(forgotten, doomed) << what;
        EXPECT_EQ(w.m_aEnts.indexOf(doomed), -1) << what;
        EXPECT_EQ(w.m_aAgents.indexOf(doomed), -1) << what;
        EXPECT_EQ(w.m_aCitizens.indexOf(doomed), -1) << what;
        EXPECT_EQ(w.m_aPathStarts.size(), 0) << what;
        EXPECT_EQ(w.m_aEnts.size(), 1) << what;
        EXPECT_EQ(w.m_aEnts[0], keeper) << what;
        EXPECT_EQ(selectionChanges, std::string(what) == "selection" ? 1 : 0) << what;
    }
}

TEST(WorldTick, TrashThatRefusesDeletionStays) {
    headlessWorld h;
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

TEST(WorldClock, AdvancesWithTheFrame) {
    headlessWorld h;
    uiMapView& w = h.world();
    const double start = w.getGameTime();

    h.tick(1, 0.5);  // speed 1, coefficient 1
    EXPECT_DOUBLE_EQ(w.m_dFrameTime, 0.5);
    EXPECT_DOUBLE_EQ(w.getGameTime(), start + 0.5);

    w.m_flGameSpeedCoef = 4.0f;
    h.tick(1, 0.5);
    EXPECT_DOUBLE_EQ(w.m_dFrameTime, 2.0);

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
    EXPECT_FALSE(w.m_bSkipTimeStep);
}

TEST(WorldClock, YearRollsOverWithTheRemainder) {
    headlessWorld h;
    uiMapView& w = h.world();
    h.setGameTime(19999.0);
    h.tick(1, 3.0);
    EXPECT_EQ(w.m_iYear, 1);
    EXPECT_NEAR(w.m_dYearTime, 2.0, 1e-9);
}

TEST(WorldClock, SpeedEasesTowardItsTarget) {
    headlessWorld h;
    uiMapView& w = h.world();
    w.m_dTargetGameSpeed = 12.0;
    h.tick(1, 0.25);
    EXPECT_DOUBLE_EQ(w.m_dGameSpeed, 6.0);  // 20 per second
    h.tick(1, 0.25);
    EXPECT_DOUBLE_EQ(w.m_dGameSpeed, 11.0);
    h.tick(1, 2.0);  // at most 20 in one frame, never past the target
    EXPECT_DOUBLE_EQ(w.m_dGameSpeed, 12.0);
    w.m_dTargetGameSpeed = 1.0;
    h.tick(1, 0.1);
    EXPECT_DOUBLE_EQ(w.m_dGameSpeed, 10.0);
}

TEST(WorldTick, HeldKeysComeFromTheInput) {
    headlessWorld h;
    uiMapView& w = h.world();
    hotkey* zoomIn = findHotkey(gHotkeys, "Zoom in", 7);
    ASSERT_NE(zoomIn, nullptr);
    const int32_t savedZoom = zoomIn->m_iKey;
    zoomIn->m_iKey = -3;  // a wheel binding is never held
    const int forward = findHotkey(gHotkeys, "Move forward", 12)->m_iKey;
    h.input().m_abHeld[forward] = true;
    h.input().m_abHeld[VK_SHIFT] = true;
    h.tick();
    EXPECT_TRUE(w.m_bShiftDown);
    EXPECT_FALSE(w.m_bKeyForward);  // no level running: the camera keys rest

    w.m_bLevelStarted = true;
    h.input().m_vPointer = vec2(1279.0f, 300.0f);
    h.tick();
    EXPECT_TRUE(w.m_bKeyForward);
    EXPECT_FALSE(w.m_bKeyZoomIn);
    EXPECT_EQ(w.m_bEdgeRight, gSettings.bEdgeScrolling);
    EXPECT_FALSE(w.m_bEdgeLeft);

    h.input().m_abHeld[forward] = false;
    h.tick();
    EXPECT_FALSE(w.m_bKeyForward);
    zoomIn->m_iKey = savedZoom;
}

namespace {

class testHouse : public ent::building {
public:
    const char* className() const override { return "test_house"; }
};

} // namespace

// A freed citizen leaves its family; a family left without members goes,
// and its dwelling (selected here) is told it has none. Other families stay.
TEST(WorldTick, FamiliesLeftWithoutMembersGo) {
    headlessWorld h;
    uiMapView& w = h.world();
    int selectionChanges = 0;
    w.m_fnSelectionChanged = [&] { ++selectionChanges; };
    auto* home = h.spawn(new testHouse());
    auto* leaving = h.spawn(new ent::citizen());
    auto* staying = h.spawn(new ent::citizen());
    auto* emptied = new ent::family();
    auto* kept = new ent::family();
    emptied->m_aMembers.push(leaving);
    emptied->m_pDwelling = home;
    home->setFamily(emptied);
    kept->m_aMembers.push(staying);
    w.m_aFamilies.push(emptied);
    w.m_aFamilies.push(kept);
    w.m_pSelected = home;
    leaving->m_bTrash = true;
    w.removeTrash();
    ASSERT_EQ(w.m_aFamilies.size(), 1);
    EXPECT_EQ(w.m_aFamilies[0], kept);
    EXPECT_EQ(home->m_pFamily, nullptr);
    EXPECT_EQ(selectionChanges, 1);
    EXPECT_EQ(kept->m_aMembers.size(), 1);
}

// The check for the name pair given twice is off in play; switched on, every
// citizen after the first with that pair is reported.
TEST(WorldTick, DuplicateNameCheckStaysOffUnlessSwitchedOn) {
    for (bool on : {false, true}) {
        headlessWorld h;
        h.world().m_bCheckDuplicateName = on;
        for (int i = 0; i < 3; ++i) {
            auto* c = h.spawn(new ent::citizen());
            c->m_iFirstName = 82;
            c->m_iSurname = i == 1 ? 1 : 327;
        }
        testing::internal::CaptureStdout();
        const bool verbose = gbVerbose;
        gbVerbose = true;
        h.world().updateEntities();
        gbVerbose = verbose;
        const std::string log = testing::internal::GetCapturedStdout();
        size_t reports = 0;
        for (size_t at = log.find("found second"); at != std::string::npos; at = log.find("found second", at + 1)) ++reports;
        EXPECT_EQ(reports, on ? 1u : 0u) << log;
    }
}
