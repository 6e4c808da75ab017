#include "app/main_loop.h"

#include "assets/model_loader.h"

#include "app/game_front_end.h"
#include "app/morvena.h"
#include "app/ui/ui_debug_tool.h"
#include "app/window_procedure.h"
#include "app/world_textures.h"
#include "assets/texture_upload.h"
#include "core/log.h"
#include "platform/driver_finish.h"
#include "platform/gl_functions.h"
#include "platform/quit_signals.h"
#include "render/programs/program_builder.h"
#include "settings/settings.h"
#include "world/map_view.h"
#include "world/map_view_finish.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace {

// While the loader thread reads the models the frame only draws the
// loading screen's bar; drawing it faster than this takes processor time
// from the loader, most of all with a software driver or no vsync.
constexpr int kLoadingScreenFps = 30;

void setUiDrawState()
{
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
}

} // namespace

mainLoop::mainLoop(morvena& ui, frameLimiter limiter) : m_ui(ui), m_limiter(std::move(limiter)) {}

void mainLoop::drawFirstFrame()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    m_ui.tick();
    m_ui.swapBuffers();
}

void mainLoop::run(uiMapView& world, modelLoaderThread& loader)
{
    while (runFrame(world, loader)) {
    }
    // Its queries go while the context they were made in is still there.
    if (m_pCostLog) m_pCostLog->abandonFrame();
    m_pCostLog.reset();
}

bool mainLoop::runFrame(uiMapView& world, modelLoaderThread& loader)
{
    double frameStart = m_limiter.now();
    // Depth writes are still on from the end of the last frame, so this
    // clears the depth the interface is tested against too.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    setUiDrawState();
    if (!pumpMessages()) return false;
    if (!m_bTexturesDone) m_loading.draw(m_ui, world.m_assets.m_flLoadingProgress.load());
    // The world, and the main menu it opens on, are drawn by the tick once
    // the world has joined the tree.
    const bool drawsTheMenu = m_bTexturesDone;
    if (m_pCostLog && drawsTheMenu) m_pCostLog->beginFrame(frameStart);
    m_ui.tick();
    if (m_pCostLog && drawsTheMenu && !closeRequested()) m_pCostLog->endFrame(m_limiter.now());
    // A close asked for during the frame ends the game at once: the rest of
    // the frame, the start options and the loading's next step would only
    // keep the player waiting.
    if (closeRequested()) return false;
    if (m_bTexturesDone && !m_bWorldInitialisedThisFrame) applyPendingStartOptions(world);
    if (closeRequested()) return false;
    // The world comes up after this frame's tick, so its first update and
    // draw are in the next frame.
    if (!m_bTexturesDone && loader.modelsLoaded()) {
        // Without its models the game cannot go on.
        if (loader.failed()) {
            m_iExitCode = reportModelLoadFailure(loader);
            return false;
        }
        if (m_iWorldStartStep < 0) {
            cacheModelTextures(world);
        } else {
            runWorldStartStep(world);
            if (m_iExitCode != 0) return false;
        }
    }
    // The overlay shows only in the frame that brings the world up.
    if (m_ui.m_pDebugTool && !m_bWorldInitialisedThisFrame) m_ui.m_pDebugTool->setVisible(false);
    m_bWorldInitialisedThisFrame = false;
    presentFrame();
    if (drawsTheMenu && m_bLogFirstMenuFrame && !closeRequested()) {
        logLine("first menu frame shown");
        m_bLogFirstMenuFrame = false;
    }
    m_limiter.waitForFrameEnd(frameStart, frameRateLimit(!m_bTexturesDone && !loader.modelsLoaded()));
    return true;
}

int mainLoop::frameRateLimit(bool waitingForModels)
{
    if (!waitingForModels) return gSettings.iFpsLimit;
    return gSettings.iFpsLimit > 0 ? std::min(gSettings.iFpsLimit, kLoadingScreenFps) : kLoadingScreenFps;
}

void mainLoop::cacheModelTextures(uiMapView& world)
{
    logLine("caching 10 model textures");
    worldTextureSource textures(world);
    if (loadTextureBatch(world.m_assets, textures) < kTextureUploadsPerFrame) {
        logLine("cached textures. initializing gpMap");
        m_iWorldStartStep = 0;
    }
}

void mainLoop::runWorldStartStep(uiMapView& world)
{
    // A program the driver refuses leaves nothing to draw the world with.
    try {
        if (m_iWorldStartStep == 0) {
            worldFinishDeferral later;
            world.init();
        } else {
            finishWorldStart(world, m_iWorldStartStep - 1);
        }
    } catch (const programBuildError& error) {
        logLine("ERROR: %s", error.what());
        std::fprintf(stderr, "vadrel: %s\n", error.what());
        m_iExitCode = 1;
        return;
    }
    ++m_iWorldStartStep;
    std::atomic<float>& progress = world.m_assets.m_flLoadingProgress;
    if (m_iWorldStartStep <= WORLD_FINISH_STEPS) {
        progress.store(progress.load() + kWorldFinishBarShare / static_cast<float>(WORLD_FINISH_STEPS + 1));
        return;
    }
    progress.store(1.0f);
    finishLoading(world);
}

void mainLoop::finishLoading(uiMapView& world)
{
    m_bTexturesDone = true;
    m_bWorldInitialisedThisFrame = true;
    // The game opens on the main menu, which init shows; the menu starts
    // the levels.
    // The world joins the interface with the developer overlay on top of it.
    if (m_ui.m_pDebugTool) world.addChild(m_ui.m_pDebugTool);
    m_ui.getMainFrame()->addChild(&world);
    // Keys and the camera answer the focused box: the world has it from
    // the start, not from the player's first click.
    m_ui.setFocus(&world);
    m_ui.setArrowCursor();
    m_loading.release();
    logLine("deleting tmp textures... done");
    // The menu's level stands on flat ground without its maps: the player
    // learns why, and which file is missing, before anything else.
    gameUi::showUnusableMaps(world);
}

void mainLoop::applyPendingStartOptions(uiMapView& world)
{
    if (!m_startOptions.any()) return;
    applyStartOptions(m_startOptions, world);
    m_startOptions = startOptions();
}

void mainLoop::presentFrame()
{
    glDepthMask(GL_TRUE);
    // A frame cut short by a close request is not waited for nor shown.
    if (!finishUnlessCloseRequested()) return;
    m_ui.swapBuffers();
}
