#include "app/main_loop.h"
#include "app/morvena.h"
#include "assets/model_loader.h"
#include "settings/settings.h"
#include "world/map_view.h"

#include <benchmark/benchmark.h>

#include <SDL.h>

#include "tests/support/test_paths.h"
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

// One frame of the main loop once the world is up with no level, on an
// offscreen context: the pump, the GL state, the world's tick, the finish
// and swap. The goal is well under a millisecond besides the swap itself.
static void BM_EmptyMainLoopFrame(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    gSettings.bVSync = false;
    gSettings.iFpsLimit = 0;
    // The game runs in its game folder, where the fonts are.
    std::filesystem::current_path(testGameDir());
    gpMorvena = new morvena();
    gpMorvena->create(u"bench", 640, 480, windowIcon(), 1.0f);
    // The world joins the interface tree once it is up and goes with it.
    auto* world = new uiMapView();
    // As in the game: the level the loop starts once loading ends reaches
    // the world through the global.
    gpMap = world;
    modelLoaderThread loader;
    // Nothing to load: the frames measured are the loop's own.
    loader.start(world->m_assets, [](worldAssets&, modelLoadFailure&) { return true; });
    mainLoop loop(*gpMorvena);
    // The frame that ends the loading sets the world up; that is start-up,
    // not a frame, and is left out of the timing.
    for (int frame = 0; frame < 10000 && !loop.texturesDone(); ++frame) {
        loop.runFrame(*world, loader);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!loop.texturesDone()) state.SkipWithError("the world never came up");
    for (auto _ : state) benchmark::DoNotOptimize(loop.runFrame(*world, loader));
    loader.join();
    const bool worldInTree = world->m_pParent != nullptr;
    delete gpMorvena;
    if (!worldInTree) delete world;
    gpMorvena = nullptr;
    SDL_Quit();
}
BENCHMARK(BM_EmptyMainLoopFrame)->Unit(benchmark::kMicrosecond);
