#include "tests/render/model_picture_fixture.h"

#include <vector>

#include "assets/model_loader.h"
#include "assets/skeleton_loader.h"
#include "core/random.h"
#include "ent/building_part.h"
#include "platform/gl_functions.h"
#include "render/camera.h"
#include "render/frame_render.h"
#include "tests/render/frame_picture.h"
#include "tests/support/test_paths.h"
#include "world/door_instances.h"
#include "world/field_instances.h"

void modelPictureGLTest::SetUp()
{
    // The models and their textures are read from the game's folder.
    m_previousFolder = std::filesystem::current_path();
    std::filesystem::current_path(testGameDir());
    // The pictures all look at the sides of the models the game's sun turns
    // away from: it is turned half round here, to stand behind the eye.
    m_previousSun = gvLightDir;
    gvLightDir = vec3(-m_previousSun.x, m_previousSun.y, -m_previousSun.z);
    m_world = std::move(s_world);
    const bool shared = m_world != nullptr;
    worldGLTest::SetUp();
    if (HasFatalFailure()) return;
    if (!shared) {
        loadSuiteWorld();
        if (HasFatalFailure()) return;
    }
    uiMapView& w = world();
    // What one test set here or drew from the game's random numbers is not
    // the next one's start: each sees the frame length its suite prepared
    // and the random draws a test has first in a run.
    w.m_dFrameTime = s_frameTime;
    seedGameRandom(0);
    // The context outlives the test too: what a draw may have switched goes
    // back to how a new context starts.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBindVertexArray(0);
    // No shadow maps are drawn here, so the sun lights every face turned to
    // it, as in a game frame with shadows turned off; sampling the missing
    // maps would leave the models in their ambient light only.
    glUseProgram(w.m_iObjectProgram);
    glUniform1i(w.m_objectUniforms.m_iUseShadow, 0);
    // A fresh renderer per test: what it keeps about the buildings it drew
    // goes with them.
    m_pDraw = std::make_unique<glDrawSeam>(w);
    m_pSeam = std::make_unique<scopedSeam<drawSeam>>(w.m_seams, *m_pDraw);
    if (wantsBuildingRenderer()) {
        m_pRenderer = std::make_unique<glBuildingRenderer>(w);
        m_pRenderer->install();
    }
}

void modelPictureGLTest::loadSuiteWorld()
{
    prepareWorld(*m_world);
    uiMapView& w = world();
    modelLoadFailure failure;
    ASSERT_TRUE(loadAllModels(w.m_assets, failure)) << failure.m_sFile << ": " << failure.m_sReason;
    if (wantsSkeletons()) {
        std::string error;
        ASSERT_TRUE(loadSkeletons(w.m_assets, error)) << error;
    }
    loadTextures(w);
    if (HasFatalFailure()) return;
    w.createDefaultTextures();
    w.createObjectProgram();
    ASSERT_NE(w.m_iObjectProgram, 0u);
    s_loaded = heldBy(w);
    s_frameTime = w.m_dFrameTime;
}

void modelPictureGLTest::TearDown()
{
    m_pRenderer.reset();
    m_pSeam.reset();
    m_pDraw.reset();
    // Only a world that loaded completely is worth handing on.
    if (m_world && !s_loaded.empty()) returnSuiteWorld();
    m_world.reset();
    if (!m_previousFolder.empty()) std::filesystem::current_path(m_previousFolder);
    gvLightDir = m_previousSun;
    worldGLTest::TearDown();
}

void modelPictureGLTest::TearDownTestSuite()
{
    s_world.reset();
    s_loaded.clear();
    closeSuiteContext();
}

void modelPictureGLTest::returnSuiteWorld()
{
    uiMapView& w = world();
    // Every entity goes, so no building need be told another went.
    w.m_aBuildings.clear();
    for (ent::base* e : w.m_aEnts) w.forgetEntity(e);
    for (ent::base* e : w.m_aNewEnts) w.forgetEntity(e);
    w.deleteAllEntities();
    // With every building gone no door and no crop run is held: both start
    // again, as for a new level (the world loaded without a door table).
    w.m_aDoors.clear();
    resetDoorSlots(w);
    resetFieldRuns(w);
    // Smoke and sparks only live a few frames, and none stood in the world as it loaded.
    w.m_aParticles.clear();
    const holdings left = heldBy(w);
    if (left == s_loaded) {
        s_world = std::move(m_world);
        return;
    }
    for (size_t i = 0; i < left.size(); ++i)
        if (left[i] != s_loaded[i])
            ADD_FAILURE() << "the test left " << left[i].second << " " << left[i].first << " in the suite's world, "
                          << s_loaded[i].second << " as loaded; the next test loads its own";
    s_loaded.clear();
}

modelPictureGLTest::holdings modelPictureGLTest::heldBy(const uiMapView& w)
{
    return {
        {"entities", w.m_aEnts.size() + w.m_aNewEnts.size()},
        {"families", w.m_aFamilies.size()},
        {"projects", w.m_aProjects.size()},
        {"vehicle orders", w.m_aOrders.size()},
        {"occupied spaces", w.m_aOccupiedSpace.size()},
        {"move requests", w.m_aMoveRequests.size()},
        {"flattened areas", w.m_aFlattenAreas.size()},
        {"deposit areas", w.m_aDepositAreas.size()},
        {"doors", w.m_aDoors.size()},
        {"tall structures", w.m_aTallStructures.size()},
        {"fishing spots", w.m_aFishingSpots.size()},
        {"soil zones", w.m_aSoilZones.size()},
        {"trees", w.m_aTrees.size()},
        {"navigation nodes", w.m_aNodes.size()},
        {"navigation walls", w.m_aWalls.size()},
        {"models", w.m_assets.m_aModels.size()},
    };
}

void modelPictureGLTest::loadTextures(uiMapView& w)
{
    for (model* m : w.m_assets.m_aModels) loadTexture(w, *m);
}

void modelPictureGLTest::loadTexture(uiMapView& w, model& m)
{
    m.m_iTexture = w.loadTexture(m.m_sTexture, false, false);
}

int modelPictureGLTest::drawnPixels(const mat4& viewProj, const std::string& keepAs)
{
    const int side = windowSide();
    glViewport(0, 0, side, side);
    glClearColor(m_background[0], m_background[1], m_background[2], m_background[3]);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    const mat4 bias;
    world().drawEntities(viewProj, bias, RENDER_PASS_MAIN);
    if (!keepAs.empty()) keepPicture(readWindowPicture(side, side), keepAs);
    glFinish();
    std::vector<float> depth(static_cast<size_t>(side) * side);
    glReadPixels(0, 0, side, side, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    int drawn = 0;
    for (float d : depth) drawn += d < 1.0f;
    return drawn;
}

void modelPictureGLTest::showNear(ent::base& e)
{
    e.m_bVisible = true;
    e.m_flCameraDistance = 100.0f;
}

void modelPictureGLTest::standHalfBuilt(ent::building& b, const std::string& what)
{
    ASSERT_FALSE(b.m_aParts.isEmpty()) << what;
    chunk_array<buildStep>& steps = b.m_aParts[0]->m_aBuildSteps;
    ASSERT_GT(steps.size(), 1) << what << " has construction stages";
    for (int j = 0; j < steps.size(); ++j) {
        steps[j].m_iState = j < steps.size() / 2 ? buildStep::BUILT : buildStep::NOT_BUILT;
        steps[j].m_flProgress = j < steps.size() / 2 ? 1.0f : 0.0f;
    }
    b.m_eState = ent::building::CONSTRUCTION;
}
