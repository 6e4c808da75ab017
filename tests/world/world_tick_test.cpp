#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/morvena.h"
#include "app/ui/ui_debug_tool.h"
#include "core/random.h"
#include "tests/support/headless_map_view.h"
#include "world/frustum.h"
#include "world/gpu_seam.h"

namespace {

// An entity seen through a box of its own, so the frustum planes decide.
class boxedEntity : public testEntity {
public:
    bool isInFrustum() override
    {
        m_BoundingVolume.m_vMin = m_vPos - vec3(1, 1, 1);
        m_BoundingVolume.m_vMax = m_vPos + vec3(1, 1, 1);
        m_BoundingVolume.computeCorners(0.0f);
        return isBoxInFrustum(m_BoundingVolume, gpMap->m_aViewFrustum);
    }
};

// Everything with x above `minX` is inside; the other five planes pass all.
void planesKeepingXAbove(vec4 planes[6], float minX)
{
    planes[0] = vec4(1, 0, 0, -minX);
    for (int i = 1; i < 6; ++i) planes[i] = vec4(0, 0, 0, 1);
}

} // namespace

TEST(WorldTick, ViewFlagsFollowEachPassesPlanes)
{
    headlessMapView h;
    uiMapView& w = h.world();
    auto* east = new boxedEntity();
    east->setPosition(vec3(500, 0, 0));
    auto* west = new boxedEntity();
    west->setPosition(vec3(-500, 0, 0));
    h.spawn(east);
    h.spawn(west);
    planesKeepingXAbove(w.m_aViewFrustum, 0.0f);
    planesKeepingXAbove(w.m_aWideFrustumPlanes, -1000.0f);
    planesKeepingXAbove(w.m_aReflectionFrustumPlanes, 1000.0f);
    w.m_matViewProj[10] = 2.0f; // depth: twice the z
    west->setPosition(vec3(-500, 0, 7));
    // The camera at the end of the tick makes planes of its own; the main
    // planes must be back in place as soon as the flags are set.
    vec4 afterFlags;
    w.m_fnStepHook = [&](const char* name) {
        if (std::strcmp(name, "view flags") == 0) afterFlags = w.m_aViewFrustum[0];
    };
    h.tick();
    EXPECT_TRUE(east->m_bVisible);
    EXPECT_FALSE(west->m_bVisible);
    EXPECT_TRUE(east->m_bInShadow && west->m_bInShadow);
    EXPECT_FALSE(east->m_bInLowShadow || west->m_bInLowShadow);
    EXPECT_FLOAT_EQ(west->m_flCameraDistance, 14.0f);
    EXPECT_EQ(afterFlags, vec4(1, 0, 0, 0));
}

// The links go up when the navigation thread has worn or faded them and
// the texture map would show them otherwise: wear fades by far less than
// the map's 1/255 steps from one tick to the next, and each upload draws
// the map again.
TEST(WorldTick, RoadLinksUploadOnlyWhenFlaggedAndTheMapWouldShowThemOtherwise)
{
    headlessMapView h;
    uiMapView& w = h.world();
    w.m_iRoadLinkVBO = 11;
    w.m_iLinksCount = 3;
    w.m_aLinks[2].alpha = 0.4f; // 102 of the map's 255 steps
    recordingGpuSeam seam;
    scopedSeam<gpuSeam> use(w.m_seams, seam);
    const auto uploads = [&] {
        std::vector<const recordingGpuSeam::call*> found;
        for (const auto& c : seam.m_aCalls) {
            if (c.m_iTarget == 11) found.push_back(&c);
        }
        return found;
    };
    h.tick();
    EXPECT_TRUE(uploads().empty());

    w.m_bRoadWearUpdated = true;
    h.tick();
    ASSERT_EQ(uploads().size(), 1u);
    const auto* upload = uploads()[0];
    EXPECT_EQ(upload->m_iOffset, 0u);
    ASSERT_EQ(upload->m_aBytes.size(), 3 * sizeof(RoadLink));
    EXPECT_EQ(std::memcmp(upload->m_aBytes.data(), w.m_aLinks.data(), 3 * sizeof(RoadLink)), 0);
    EXPECT_FALSE(w.m_bRoadWearUpdated);
    EXPECT_EQ(w.m_iUploadedLinks, 3);
    h.tick();
    EXPECT_EQ(uploads().size(), 1u) << "no wear, no upload";

    // Each change in turn after the last, as the navigation thread makes it.
    RoadLink& faded = w.m_aLinks[2];
    const struct {
        const char* change;
        std::function<void()> make;
        bool uploads;
    } changes[] = {
        {"a fade finer than a step", [&] { faded.alpha -= 0.0005f; }, false},
        {"the wear alone, which the map does not show", [&] { faded.wear += 0.1; }, false},
        {"a fade past a step", [&] { faded.alpha -= 1.0f / 255.0f; }, true},
        {"a link moved", [&] { w.m_aLinks[1].x += 5.0f; }, true},
        {"a link turned", [&] { w.m_aLinks[1].angle += 0.1f; }, true},
        {"a new link", [&] { w.m_aLinks[w.m_iLinksCount++].alpha = 1.0f; }, true},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        const size_t before = uploads().size();
        c.make();
        w.m_bRoadWearUpdated = true;
        h.tick();
        EXPECT_EQ(uploads().size(), before + (c.uploads ? 1u : 0u));
        EXPECT_FALSE(w.m_bRoadWearUpdated) << "the navigation thread may fade again";
        if (c.uploads) {
            ASSERT_EQ(uploads().back()->m_aBytes.size(), static_cast<size_t>(w.m_iLinksCount) * sizeof(RoadLink));
            EXPECT_EQ(
                std::memcmp(uploads().back()->m_aBytes.data(), w.m_aLinks.data(), uploads().back()->m_aBytes.size()),
                0);
        }
    }
    EXPECT_EQ(w.m_iUploadedLinks, 4);

    // A new level's links go up even where they look as the last level's.
    w.clearLevel();
    w.m_iLinksCount = 1;
    w.m_aLinks[0].alpha = 0.4f;
    const size_t before = uploads().size();
    w.m_bRoadWearUpdated = true;
    h.tick();
    EXPECT_EQ(uploads().size(), before + 1);
}

TEST(WorldTick, WindTurnsTowardItsTarget)
{
    headlessMapView h;
    uiMapView& w = h.world();
    seedGameRandom(3);
    h.tick(1, 1.0);
    const float target = w.m_flTargetWindAngle;
    EXPECT_GE(target, -40.0f);
    EXPECT_LE(target, 40.0f);
    EXPECT_GE(w.m_flTargetWindStrength, 0.7f);
    EXPECT_LT(w.m_flTargetWindStrength, 1.2f);
    EXPECT_NEAR(w.m_flNextWindChange, w.getGameTime() - 1.0 + 200.0, 1e-2);
    h.tick(60, 1.0); // 20 degrees a time unit at most
    EXPECT_NEAR(w.m_flWindAngle, target, 1e-3);
    EXPECT_NEAR(w.m_vWindDirection.length(), 1.0f, 1e-5);
    EXPECT_NEAR(w.m_flWindStrength, w.m_flTargetWindStrength, 1e-3);

    // Paused, the game time stands and the target never changes.
    w.m_bPaused = true;
    h.tick(1000, 1.0);
    EXPECT_EQ(w.m_flTargetWindAngle, target);
}

TEST(WorldTick, SoilRecoversOnlyWithoutSnow)
{
    headlessMapView h;
    uiMapView& w = h.world();
    chunk_array<vec3> outline;
    outline.push(vec3(0, 0, 0));
    outline.push(vec3(10, 0, 0));
    outline.push(vec3(10, 0, 10));
    w.rememberFieldSoil(outline, vec3(0.001f, 0.0f, 0.0f));

    h.setGameTime(1000.0); // January: snow lies
    h.tick(5, 10.0);
    ASSERT_EQ(w.m_aSoilZones.size(), 1);
    EXPECT_EQ(w.m_aSoilZones[0].m_vDeficits.x, 0.001f);

    h.setGameTime(8000.0); // summer: 0.000075 a time unit
    h.tick(1, 10.0);
    ASSERT_EQ(w.m_aSoilZones.size(), 1);
    EXPECT_NEAR(w.m_aSoilZones[0].m_vDeficits.x, 0.001f - 0.00075f, 1e-6);
    h.tick(1, 10.0);
    EXPECT_EQ(w.m_aSoilZones.size(), 0); // forgotten once healed
    EXPECT_EQ(w.getFieldSoilNutrients(outline), vec3(1, 1, 1));
}

TEST(WorldObject, RegistersItsDebugValuesInOrder)
{
    morvena ui;
    morvena* previous = gpMorvena;
    gpMorvena = &ui;
    ui.m_pDebugTool = new uiDebugTool(vec2(0, 0), vec2(300, 600));
    {
        headlessMapView h;
        uiDebugTool& tool = *ui.m_pDebugTool;
        ASSERT_EQ(tool.m_aLines.size(), 4);
        EXPECT_EQ(tool.m_aLines[0]->name, wstr(u"ip"));
        EXPECT_EQ(tool.m_aLines[0]->pVec3, &h.world().m_vIP);
        EXPECT_EQ(tool.m_aLines[3]->name, wstr(u"m_iPlowedLinksCount"));
        const char* const switches[] = {"_bDrawCitizens",     "_bDrawBuildings",       "_bDrawTrees",
                                        "_bDrawSmoke",        "_bDrawFences",          "_bDrawHiShadow",
                                        "_bDrawLoShadow",     "_bViewTargetElevation", "_bDrawFailedPaths",
                                        "Draw Fishing Spots", "Draw river flow"};
        ASSERT_EQ(tool.m_aWatches.size(), 11);
        for (int i = 0; i < 11; ++i) EXPECT_EQ(tool.m_aWatches[i]->name, wstr(switches[i])) << i;
        EXPECT_EQ(tool.m_aWatches[3]->pBool, &h.world().m_bDrawSmoke);
        // No font folder here: the regular face stands in for italics.
        EXPECT_EQ(h.world().m_pItalicFont, &ui.m_fontSmall);
    }
    delete ui.m_pDebugTool;
    ui.m_pDebugTool = nullptr;
    gpMorvena = previous;
}

namespace {

class graphGrabber : public testEntity {
public:
    ~graphGrabber() override { gpMap->lockGraphMutex(0); }
};

} // namespace

TEST(WorldTickDeathTest, EntityDestructorsMayNotTakeGraphMutexes)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The rule is checked by an assertion: a build without them only logs.
    EXPECT_DEBUG_DEATH(
        {
            headlessMapView h;
            auto* e = h.spawn(new graphGrabber());
            e->m_bTrash = true;
            h.world().removeTrash();
        },
        "graph mutex");
    headlessMapView h;
    auto lock = h.world().lockGraphMutex(0); // outside a destructor it is fine
    EXPECT_TRUE(lock.owns_lock());
}
