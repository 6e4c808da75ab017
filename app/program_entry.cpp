#include "app/program_entry.h"
#include "platform/quit_signals.h"

#include "app/main_loop.h"
#include "app/morvena.h"
#include "app/startup_settings.h"
#include "app/ui/ui_debug_tool.h"
#include "app/ui/value_graph.h"
#include "assets/model_loader.h"
#include "core/file.h"
#include "core/globals.h"
#include "core/log.h"
#include "core/png.h"
#include "core/random.h"
#include "core/sound_random.h"
#include "core/user_folder.h"
#include "core/utf.h"
#include "platform/display.h"
#include "platform/game_window.h"
#include "platform/gl_functions.h"
#include "platform/log_redirect.h"
#include "platform/message_box.h"
#include "platform/system_info.h"
#include "render/frame_render.h"
#include "save/save_folder_tidy.h"
#include "settings/settings.h"
#include "settings/settings_reader.h"
#include "text/translation_table.h"
#include "world/map_view.h"

#include <IL/il.h>
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <thread>

#ifndef VADREL_VERSION_TEXT
#define VADREL_VERSION_TEXT "Vadrel"
#endif

const char* const kStartupCursors[kStartupCursorCount] = {
    "arrow",     "wait",         "text",     "move",       "rotate",           "hand",     "eyedropper", "drag_boat",
    "drag_cart", "drag_chicken", "drag_cow", "drag_horse", "drag_mining_cart", "drag_pig", "drag_wagon", "drag_plough",
    "drag_sheep"};

namespace {

const char* const kUserFolderMessage =
    "Could not access user directory. Please make sure your antivirus software isn't blocking the access";

// The game folder (where the executable and its content are) becomes the
// working directory, so content paths are relative to it.
void enterGameFolder()
{
    char* base = SDL_GetBasePath();
    if (!base) return;
    std::error_code ignored;
    std::filesystem::current_path(std::filesystem::path(base), ignored);
    SDL_free(base);
}

// Without a display SDL falls back to drawing offscreen, which would leave an
// invisible game running; that is only wanted when asked for by name.
bool hasDisplayOrAskedForNone()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0)) return true;
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    return asked && std::strcmp(asked, driver) == 0;
}

bool redirectLogToUserFolder()
{
    gbVerbose = true;
    if (redirectLog(wideToUtf8(gUserDirectory + wstr("/log.txt")).c_str())) return true;
    showErrorMessage("_wfreopen_s Error", std::string(kUserFolderMessage) + " (3).");
    return false;
}

void logVersionAndSettings()
{
    logLine("%s", VADREL_VERSION_TEXT);
    logLine(" (%s %s)", __DATE__, __TIME__);
    logLine("64 bit version");
    logLine("Settings: anisotropy=%d; multisampling=%d; vsync=%d; max fps=%d; bBloom=%d; texture quality=%d",
            gSettings.bAnisotropic ? 1 : 0, gSettings.bMultisampling ? 1 : 0, gSettings.bVSync ? 1 : 0,
            gSettings.iFpsLimit, gSettings.bBloom ? 1 : 0, gSettings.iTextureQuality);
}

void logMachine()
{
    systemInfo info = querySystemInfo();
    logLine("CPU: %s, %dcores", info.sCpuBrand.c_str(), info.iLogicalProcessors);
    logLine("threads: %u", std::thread::hardware_concurrency());
    logLine("Memory: %lluMB", static_cast<unsigned long long>(info.uMemoryMiB));
}

// English needs no table; Ukrainian is chosen when the settings ask for it.
void loadLanguages(morvena& ui)
{
    ui.loadLanguage("Ukrainian", gaTranslationTable);
    if (gSettings.iLanguage == 1) ui.selectLanguage("Ukrainian");
}

void loadCursors(morvena& ui)
{
    for (const char* name : kStartupCursors) ui.addCursor(name);
    ui.setArrowCursor();
    ui.setCursor("wait");
}

void applyContextSettings(morvena& ui, bool settingsFileOpened)
{
    applyIntelRule(gSettings, settingsFileOpened, reinterpret_cast<const char*>(glGetString(GL_VENDOR)));
    displaySize render = renderSizeForSettings(gSettings, {ui.m_iScreenWidth, ui.m_iScreenHeight});
    ui.m_iRenderWidth = render.iWidth;
    ui.m_iRenderHeight = render.iHeight;
}

void setUpFrameState()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
}

// The window icon, top row first as the window system wants it; none when the
// image is missing, damaged or not a square RGBA picture.
windowIcon loadWindowIcon()
{
    windowIcon icon;
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = nullptr;
    if (!loadPng(u"models/ui_window_icon.png", width, height, channels, pixels)) {
        logLine("WARNING: no window icon");
        return icon;
    }
    if (channels == 4 && width == height) {
        size_t row = static_cast<size_t>(width) * 4;
        icon.iSize = width;
        icon.aPixels.resize(row * static_cast<size_t>(height));
        for (int y = 0; y < height; ++y)
            std::memcpy(&icon.aPixels[row * static_cast<size_t>(y)], pixels + row * static_cast<size_t>(height - 1 - y),
                        row);
    }
    delete[] pixels;
    return icon;
}

int packModels()
{
    try {
        rebuildDataFile();
    } catch (int) {
        logLine("ERROR: could not write data.data");
        return 1;
    }
    return 0;
}

void initImageLibrary()
{
    // DevIL scales textures down for the lower texture qualities.
    if (gSettings.iTextureQuality == 1) return;
    ilInit();
    ilEnable(IL_ORIGIN_SET);
    ilOriginFunc(IL_ORIGIN_LOWER_LEFT);
}

// The time since the close request at each step of the shutdown, so that a
// slow close shows which step held it.
void logShutdownStep(const char* step)
{
    const double since = millisecondsSinceCloseRequest();
    if (since < 0.0) {
        logLine("shutdown: %s", step);
    } else {
        logLine("shutdown: %s (%.0f ms after the close request)", step, since);
    }
}

// An ordinary end leaves nothing to write (the settings were saved when they
// changed, the sound output is closed, the threads have stopped): freeing the
// world piece by piece and tearing down a GL context whose cut-short frame is
// still queued would take seconds on a software driver, and the process's
// end returns all of it at once.
[[noreturn]] void endProcessQuickly()
{
    leaveDesktopAsFound(gpMorvena ? gpMorvena->m_hWnd : nullptr);
    logShutdownStep("desktop left as found");
    logLine("done exiting.");
    std::fflush(stdout);
    std::_Exit(0);
}

} // namespace

bool hasPackingSwitch(int argc, const char* const* argv)
{
    bool packing = false;
    for (int i = 0; i < argc; ++i) {
        if (argv[i] && std::strcmp(argv[i], "rebuild_data_file") == 0) {
            logLine("rebuild_data_file");
            packing = true;
        }
    }
    return packing;
}

bool setUpUserFolder()
{
    std::string folder = resolveUserFolder();
    if (folder.empty()) {
        showErrorMessage("SHGetKnownFolderPath Error", std::string(kUserFolderMessage) + " (2).");
        return false;
    }
    if (!createUserFolders(folder)) {
        showErrorMessage("create_directory error", std::string(kUserFolderMessage) + ".");
        return false;
    }
    gUserDirectory = utf8ToWide(folder.c_str(), static_cast<int32_t>(folder.size()));
    return true;
}

int runGame(int argc, const char* const* argv)
{
    if (argc == 4 && std::strcmp(argv[1], kErrorBoxSwitch) == 0) return runErrorBox(argv[2], argv[3]);
    setErrorBoxCommand({"/proc/self/exe", kErrorBoxSwitch});
    enterGameFolder();
    if (!setUpUserFolder() || !redirectLogToUserFolder()) return 1;
    bool packing = hasPackingSwitch(argc, argv);
    // What a save that a crash or a kill cut short left behind.
    tidySaveFolder();

    logLine("Quelv Edition");
    seedGameRandomFromClock();
    seedPresentationRandomFromClock();
    seedSoundRandomFromClock();
    installQuitSignals();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0 || !hasDisplayOrAskedForNone()) {
        std::string reason = SDL_WasInit(SDL_INIT_VIDEO) ? "no display" : SDL_GetError();
        SDL_Quit();
        logLine("ERROR: the video system could not start: %s", reason.c_str());
        showErrorMessage("Error", "Vadrel could not open a window: " + reason);
        return 1;
    }
    displaySize screen = primaryDisplaySize();
    logLine("new morvena");

    bool settingsFileOpened = readSettings();
    screen = windowSizeForSettings(gSettings, settingsFileOpened, screen, workAreaSize());
    applyScreenFitRule(gSettings, settingsFileOpened, screen.iWidth, screen.iHeight);
    logVersionAndSettings();
    logMachine();

    gpMorvena = new morvena();
    gpMorvena->setEditBoxColors();
    gpMorvena->create(u"Vadrel", screen.iWidth, screen.iHeight, loadWindowIcon(), gSettings.flUIScale);
    loadCursors(*gpMorvena);
    loadLanguages(*gpMorvena);
    gpMorvena->m_iHardwareThreads = static_cast<int>(std::thread::hardware_concurrency());
    applyContextSettings(*gpMorvena, settingsFileOpened);

    setUpFrameState();
    mainLoop loop(*gpMorvena);
    const startOptions options = readStartOptions(argc, argv);
    gbLogFramePasses = options.m_bLogFramePasses;
    loop.setStartOptions(options);
    loop.loadLoadingScreen(screen.iWidth);
    loop.drawFirstFrame();

    // The developer overlay waits outside the tree until the world takes it.
    gpMorvena->m_pDebugTool =
        new uiDebugTool(gpMorvena->scaledSize(vec2(10, 70)), gpMorvena->scaledSize(vec2(290, 200)));
    auto debugGraph = std::make_unique<valueGraph>();
    debugGraph->create();

    if (packing) {
        int status = packModels();
        delete gpMorvena;
        gpMorvena = nullptr;
        SDL_Quit();
        return status;
    }

    initImageLibrary();
    auto* world = new uiMapView();
    gpMap = world;
    modelLoaderThread loader;
    loader.start(world->m_assets, loadAllModels);
    if (gSettings.bVSync) SDL_GL_SetSwapInterval(1);
    gpMorvena->confineCursor(gSettings.bConfineCursorToWindow);
    logLine("Main message loop:");
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    loop.run(*world, loader);
    logShutdownStep("main loop left");
    logLine("exiting...");
    // A game closed during loading does not wait for the remaining models.
    loader.stop();
    world->m_bClearing = true;
    world->stopAudio();
    logShutdownStep("audio closed");
    world->stopThreads();
    loader.join();
    logShutdownStep("threads joined");
    if (loop.exitCode() == 0) endProcessQuickly();
    // A world that joined the interface goes with its tree; one that never
    // came up is freed once the loader no longer writes into it.
    const bool worldInTree = world->m_pParent != nullptr;
    delete gpMorvena;
    gpMorvena = nullptr;
    logShutdownStep("interface freed, GL context destroyed");
    debugGraph.reset();
    if (!worldInTree) delete world;
    SDL_Quit();
    logShutdownStep("video closed");
    logLine("done exiting.");
    return loop.exitCode();
}
