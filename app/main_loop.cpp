#include "app/main_loop.h"

#include "assets/model_loader.h"

#include "app/morvena.h"
#include "app/ui/ui_debug_tool.h"
#include "app/stand_in_world.h"
#include "app/window_procedure.h"
#include "core/log.h"
#include "menus/settings.h"
#include "platform/gl_functions.h"

namespace {

// Model textures uploaded per frame, so the loading screen keeps moving.
constexpr int kTexturesPerFrame = 10;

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

void mainLoop::run(standInWorld& world, modelLoaderThread& loader)
{
    while (runFrame(world, loader)) {
    }
}

bool mainLoop::runFrame(standInWorld& world, modelLoaderThread& loader)
{
    double frameStart = m_limiter.now();
    // Depth writes are still on from the end of the last frame, so this
    // clears the depth the interface is tested against too.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    setUiDrawState();
    if (!pumpMessages())
        return false;
    if (!m_bTexturesDone)
        m_loading.draw(m_ui, world.m_assets.m_flLoadingProgress.load());
    m_ui.tick();
    // The world comes up after this frame's tick, so its first update and
    // draw are in the next frame.
    if (!m_bTexturesDone && loader.modelsLoaded()) {
        // Without its models the game cannot go on.
        if (loader.failed()) {
            m_iExitCode = reportModelLoadFailure(loader);
            return false;
        }
        cacheModelTextures(world);
    }
    // The overlay shows only in the frame that brings the world up.
    if (m_ui.m_pDebugTool && !m_bWorldInitialisedThisFrame)
        m_ui.m_pDebugTool->setVisible(false);
    m_bWorldInitialisedThisFrame = false;
    presentFrame();
    m_limiter.waitForFrameEnd(frameStart, gSettings.iFpsLimit);
    return true;
}

void mainLoop::cacheModelTextures(standInWorld& world)
{
    logLine("caching 10 model textures");
    bool more = true;
    for (int i = 0; i < kTexturesPerFrame; ++i)
        more = world.loadNextTexture();
    if (!more)
        finishLoading(world);
}

void mainLoop::finishLoading(standInWorld& world)
{
    m_bTexturesDone = true;
    m_bWorldInitialisedThisFrame = true;
    logLine("cached textures. initializing gpMap");
    world.init();
    m_ui.setArrowCursor();
    m_loading.release();
    logLine("deleting tmp textures... done");
}

void mainLoop::presentFrame()
{
    glDepthMask(GL_TRUE);
    glFinish();
    m_ui.swapBuffers();
}
