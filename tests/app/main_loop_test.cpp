#include "app/main_loop.h"
#include "app/morvena.h"
#include "assets/model_loader.h"
#include "menus/ui_main_menu.h"
#include "platform/game_window.h"
#include "platform/message_box.h"
#include "settings/settings.h"
#include "tests/core/temp_folder.h"
#include "world/map_view.h"
#include "world/map_view_finish.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include "tests/support/test_paths.h"
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>
#include <vector>

namespace {

void pushMouse(Uint32 type, const vec2& at)
{
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.x = static_cast<Sint32>(at.x);
        event.motion.y = static_cast<Sint32>(at.y);
    } else {
        event.button.button = SDL_BUTTON_LEFT;
        event.button.clicks = 1;
        event.button.x = static_cast<Sint32>(at.x);
        event.button.y = static_cast<Sint32>(at.y);
    }
    SDL_PushEvent(&event);
}

} // namespace

// The frames of the loading run on the offscreen driver until the world is
// up: from then on the world has the keyboard focus, so keys and the camera
// answer before the player has clicked anywhere. The game opens on the main
// menu with no level running, and a click on "Exit" ends the loop with 0.
// Here the menu's level has no maps: the ground stays flat, and a message
// box names the missing file as loading ends.
TEST(MainLoop, TheWorldHasTheFocusWhenLoadingEndsAndExitEndsTheGame)
{
    // A game folder without "maps": its models are the game's.
    tempFolder noMaps;
    std::filesystem::create_directory_symlink(std::filesystem::path(testGameDir()) / "models", noMaps / "models");
    const std::filesystem::path told = noMaps / "box.txt";
    setErrorBoxCommand({"/bin/sh", "-c", "printf '%s' \"$2\" > \"$0\"", told.string()});
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(testGameDir());
    gSettings.bVSync = false;
    gSettings.iFpsLimit = 0;
    gpMorvena = new morvena();
    gpMorvena->create(u"focus", 800, 768, windowIcon(), 1.0f);
    // The world joins the interface tree and goes with it; it is the running
    // world, as the game makes it, since the level it starts uses it.
    auto* world = new uiMapView();
    world->m_sMapFolder = (noMaps.path().string() + "/").c_str();
    uiMapView* const previousWorld = gpMap;
    gpMap = world;
    modelLoaderThread loader;
    loader.start(world->m_assets, [](worldAssets&, modelLoadFailure&) { return true; });
    mainLoop loop(*gpMorvena);
    std::vector<float> bar;
    for (int frame = 0; frame < 10000 && !loop.texturesDone(); ++frame) {
        EXPECT_NE(gpMorvena->m_pFocused, world) << "frame " << frame;
        ASSERT_TRUE(loop.runFrame(*world, loader));
        bar.push_back(world->m_assets.m_flLoadingProgress.load());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(loop.texturesDone());
    std::string box;
    std::getline(std::ifstream(told), box, '\0');
    EXPECT_NE(box.find("could not load the level's maps"), std::string::npos) << box;
    EXPECT_NE(box.find("maps/level06_heightmap.png"), std::string::npos) << box;
    setErrorBoxCommand({});
    // With no models to read, the whole bar is the world's start-up: a frame
    // and a step of the bar for each of its steps, full once the world is up.
    EXPECT_TRUE(std::is_sorted(bar.begin(), bar.end()));
    EXPECT_GE(std::set<float>(bar.begin(), bar.end()).size(), static_cast<size_t>(WORLD_FINISH_STEPS + 1));
    EXPECT_FLOAT_EQ(bar.back(), 1.0f);
    EXPECT_EQ(world->m_pParent, gpMorvena->getMainFrame());
    EXPECT_EQ(gpMorvena->m_pFocused, world);
    ASSERT_TRUE(loop.runFrame(*world, loader));
    EXPECT_EQ(gpMorvena->m_pFocused, world) << "and keeps it";

    ASSERT_NE(gpMainMenu, nullptr);
    EXPECT_EQ(world->m_pMainMenu, gpMainMenu);
    EXPECT_TRUE(gpMainMenu->m_bVisible);
    EXPECT_TRUE(gpMainMenu->isTitlePageOpen());
    EXPECT_FALSE(world->m_bLevelStarted);
    uiBox* exitButton = gpMainMenu->m_aTitlePage[5];
    const vec2 centre = exitButton->m_vPosition + exitButton->m_vSize * 0.5f;
    pushMouse(SDL_MOUSEMOTION, centre);
    pushMouse(SDL_MOUSEBUTTONDOWN, centre);
    pushMouse(SDL_MOUSEBUTTONUP, centre);
    bool ended = false;
    for (int frame = 0; frame < 10 && !ended; ++frame) ended = !loop.runFrame(*world, loader);
    EXPECT_TRUE(ended) << "Exit ends the main loop";
    EXPECT_EQ(loop.exitCode(), 0);

    loader.join();
    const bool worldInTree = world->m_pParent != nullptr;
    delete gpMorvena;
    gpMorvena = nullptr;
    if (!worldInTree) delete world;
    gpMap = previousWorld;
    gSettings = settings();
    std::filesystem::current_path(previous);
    SDL_Quit();
}
