#pragma once

#include "app/frame_cost_log.h"
#include "app/loading_screen.h"
#include "app/start_options.h"
#include "platform/frame_clock.h"

#include <memory>
#include <utility>

class morvena;
class modelLoaderThread;
class uiMapView;

// The frame loop of the game: input, the UI tick, the model-texture uploads
// that end the loading, the swap and the frame limit.
class mainLoop {
public:
    explicit mainLoop(morvena& ui, frameLimiter limiter = frameLimiter());

    // The loading screen's pictures, for a screen of this width.
    void loadLoadingScreen(int screenWidth) { m_loading.load(screenWidth); }
    // The frame start-up shows before anything is loaded: the clear colour only.
    void drawFirstFrame();
    // Developer options carried out once the world is up and has had a frame.
    void setStartOptions(startOptions options)
    {
        m_bLogFirstMenuFrame = options.m_bLogFirstMenuFrame;
        if (options.m_bLogFrameCosts) m_pCostLog = std::make_unique<frameCostLog>();
        m_startOptions = std::move(options);
    }
    // Runs frames until the quit message.
    void run(uiMapView& world, modelLoaderThread& loader);
    // One frame; false when the quit message arrived.
    bool runFrame(uiMapView& world, modelLoaderThread& loader);

    // True once the world is up and in the interface tree.
    bool texturesDone() const { return m_bTexturesDone; }
    // What the program ends with: 0, or the code of a model load that stopped.
    int exitCode() const { return m_iExitCode; }

private:
    void cacheModelTextures(uiMapView& world);
    // The world's init, then each of its finishing steps, one a frame and
    // each a step of the bar.
    void runWorldStartStep(uiMapView& world);
    void finishLoading(uiMapView& world);
    void presentFrame();
    // The frame limit: the player's, and at most the loading screen's rate
    // while the models are still being read.
    static int frameRateLimit(bool waitingForModels);
    void applyPendingStartOptions(uiMapView& world);

    morvena& m_ui;
    frameLimiter m_limiter;
    loadingScreen m_loading;
    bool m_bTexturesDone = false;
    // The world's next start-up step once the textures are up; -1 before.
    int m_iWorldStartStep = -1;
    bool m_bWorldInitialisedThisFrame = false;
    int m_iExitCode = 0;
    startOptions m_startOptions;
    // Cleared once the first frame that drew the menu is logged.
    bool m_bLogFirstMenuFrame = false;
    // Set by the start option that logs what the world's frames cost.
    std::unique_ptr<frameCostLog> m_pCostLog;
};
