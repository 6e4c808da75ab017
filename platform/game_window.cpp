/*
 * Opens the game's SDL window with its OpenGL context, and closes it again. The driver can tell
 * its sample limit only through a live context, so a plain hidden window is made first and, when
 * multisampling is wanted, replaced by a second one with the right framebuffer. Icon, exclusive
 * display mode and showing follow once the final window stands. A failed step closes what is open
 * before it reports the error. The window and context pointers live in the caller's gameWindow,
 * where null means not open.
 */
#include "platform/game_window.h"

#include <SDL_opengl.h>

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstring>

namespace {

// Upper limit for the samples asked for, however many more the driver offers.
constexpr int kMaxUsedSamples = 8;

// SDL reads these attributes when it creates the window and the context, so they must be set
// before both. The reset first clears what an earlier attempt left, such as its sample count.
void setContextAttributes(int samples)
{
    SDL_GL_ResetAttributes();
    // A driver that cannot give a 4.3 core context makes the context creation fail, which
    // openWindow reports as its error.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    // The two values must agree: 0 samples turns the multisample buffer off, while 4 asks for one
    // buffer with 4 samples.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
}

Uint32 windowFlags(windowMode mode)
{
    // The high-DPI flag allows a drawable with more pixels than the window's size, so the two
    // sizes need not be equal.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALLOW_HIGHDPI;
    if (mode == windowMode::borderlessFullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    else if (mode == windowMode::exclusiveFullscreen)
        flags |= SDL_WINDOW_FULLSCREEN;
    return flags;
}

void setIcon(SDL_Window* window, const windowRequest& request)
{
    // Four bytes per pixel: a 32 × 32 icon needs exactly 4096 bytes. Widening before the
    // multiplication keeps it from overflowing int.
    size_t expected = static_cast<size_t>(request.iIconSize) * static_cast<size_t>(request.iIconSize) * 4;
    // An icon that is absent or does not match its size is skipped without an error, and the
    // window opens all the same. The check also keeps SDL from reading past the end of the pixels.
    if (request.iIconSize <= 0 || request.aIconPixels.size() != expected) return;
    // The surface borrows the request's pixels instead of copying them, so it must not outlive the
    // request. The const_cast is there because SDL takes a plain pointer; the pixels are only
    // read.
    SDL_Surface* icon =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(request.aIconPixels.data()), request.iIconSize,
                                           request.iIconSize, 32, request.iIconSize * 4, SDL_PIXELFORMAT_RGBA32);
    if (icon) {
        // SDL keeps its own copy of the icon, so the surface can be freed right after.
        SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
    }
}

bool switchDisplayMode(SDL_Window* window, const windowRequest& request, const windowLog& log, std::string& error)
{
    SDL_DisplayMode current{};
    // The desktop's present refresh rate is kept for the new mode. When it cannot be asked, 0
    // leaves the rate unspecified.
    int refresh = SDL_GetCurrentDisplayMode(0, &current) == 0 ? current.refresh_rate : 0;
    log("Refresh rate: " + std::to_string(refresh));
    SDL_DisplayMode mode{SDL_PIXELFORMAT_RGB888, request.iWidth, request.iHeight, refresh, nullptr};
    log("Setting up fullscreen mode");
    // The mode must be set first, because real fullscreen switches the display to the mode stored
    // with the window. The second call is skipped when the first fails, so SDL_GetError still
    // tells of the call that went wrong.
    if (SDL_SetWindowDisplayMode(window, &mode) != 0 || SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) != 0) {
        error = std::string("Failed: ") + SDL_GetError();
        log(error);
        return false;
    }
    return true;
}

// Called by dl_iterate_phdr for one loaded module at a time; returning 0 lets it go on to the
// next, since a driver can consist of several modules.
int pinDriverModule(dl_phdr_info* info, size_t, void*)
{
    const char* name = info->dlpi_name;
    // RTLD_NOLOAD finds a module only if it is already loaded, and RTLD_NODELETE marks it to stay
    // when its last user closes it. The handle is dropped because the mark is all that is needed.
    if (name && (std::strstr(name, "/dri/") || std::strstr(name, "_dri.so") || std::strstr(name, "libgallium")))
        dlopen(name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    return 0;
}

// The GL driver stays loaded until the process ends. SDL unloads it when the
// last window goes, and what the driver still holds then (Mesa keeps its
// multisample buffers) would show up as leaks of an unknown module instead of
// the driver's own, which the leak checker's system-library list covers.
void keepGlDriverLoaded()
{
    static bool pinned = false;
    if (!pinned) {
        // The driver is found only while it is loaded, which is why openWindow calls this after
        // the context has been created.
        dl_iterate_phdr(pinDriverModule, nullptr);
        pinned = true;
    }
}

// One window with one context; false leaves nothing open.
bool openWindow(const windowRequest& request, int samples, gameWindow& window, const windowLog& log, std::string& error)
{
    // This comes before SDL_CreateWindow because the sample count and buffer sizes are settled
    // when the window is made.
    setContextAttributes(samples);
    log("screen " + std::to_string(request.iWidth) + "x" + std::to_string(request.iHeight));
    log("CreateWindow");
    // Exclusive mode starts as a plain window and switches once the context stands.
    windowMode startMode = request.mode == windowMode::exclusiveFullscreen ? windowMode::windowed : request.mode;
    // The window stays hidden until createWindowAndContext has finished, so a first window that
    // gets replaced is never seen.
    window.pWindow = SDL_CreateWindow(request.sTitle.c_str(), 0, 0, request.iWidth, request.iHeight,
                                      windowFlags(startMode) | SDL_WINDOW_HIDDEN);
    if (!window.pWindow) {
        error = SDL_GetError();
        return false;
    }
    log("CreateContext");
    window.pContext = SDL_GL_CreateContext(window.pWindow);
    if (!window.pContext || SDL_GL_MakeCurrent(window.pWindow, window.pContext) != 0) {
        // The error text is copied before the clean-up, whose own SDL calls could replace it.
        error = SDL_GetError();
        destroyGameWindow(window);
        return false;
    }
    keepGlDriverLoaded();
    return true;
}

// Declared ahead because createGameWindow calls it before its body appears.
bool createWindowAndContext(const windowRequest& request, gameWindow& window, const windowLog& log, std::string& error,
                            const multisamplingChoice& choice);

} // namespace

// The borderless choice counts only in fullscreen: with fullscreen off the result is windowed,
// whatever borderless says.
windowMode chooseWindowMode(bool fullscreen, bool borderless)
{
    if (!fullscreen) return windowMode::windowed;
    return borderless ? windowMode::borderlessFullscreen : windowMode::exclusiveFullscreen;
}

bool createGameWindow(const windowRequest& request, gameWindow& window, const windowLog& log, std::string& error,
                      const multisamplingChoice& choice)
{
    // Holding the GL library keeps it loaded while the first window is
    // replaced; SDL would otherwise unload and reload the driver in between.
    if (SDL_GL_LoadLibrary(nullptr) != 0) {
        error = SDL_GetError();
        return false;
    }
    bool created = createWindowAndContext(request, window, log, error, choice);
    // SDL counts the users of the library, so this gives back only the hold taken above; an open
    // window has its own. It runs after success and failure alike, which keeps the count balanced.
    SDL_GL_UnloadLibrary();
    return created;
}

namespace {

bool createWindowAndContext(const windowRequest& request, gameWindow& window, const windowLog& log, std::string& error,
                            const multisamplingChoice& choice)
{
    log("windows_createWindow");
    // The first window asks for no samples, so that a driver without multisampling can still open
    // it and be asked.
    if (!openWindow(request, 0, window, log, error)) return false;
    log("current context:");
    const GLenum names[3] = {GL_VENDOR, GL_RENDERER, GL_VERSION};
    std::string driver[3]; // vendor, renderer, version
    for (int i = 0; i < 3; ++i) {
        const auto* text = reinterpret_cast<const char*>(glGetString(names[i]));
        // glGetString may return null, and a std::string must not be built from null, so an empty
        // text stands in.
        driver[i] = text ? text : "";
        log(driver[i]);
    }
    glGetIntegerv(GL_MAX_SAMPLES, &window.iMaxSamples);
    log("max samples=" + std::to_string(window.iMaxSamples));
    // A driver limit of 16 gives 8, a limit of 4 gives 4; the raw limit stays in iMaxSamples for
    // the caller.
    int samples = std::clamp(window.iMaxSamples, 0, kMaxUsedSamples);
    // An empty choice function tests as false, and then the request's own setting decides. The
    // driver's version is logged but not passed to the choice.
    const bool multisampling = choice ? choice(driver[0], driver[1]) : request.bMultisampling;

    // One sample or none would be no better than the plain window, so that window is kept and the
    // second creation is saved.
    if (multisampling && samples > 1) {
        // The framebuffer's sample count is fixed when the window is made, so
        // the first window only served to ask the driver.
        log("recursion");
        // This clears the two pointers but leaves iMaxSamples, so the limit read from the first
        // context survives the replacement.
        destroyGameWindow(window);
        std::string multisampleError;
        // The attempt gets its own error text, so that error stays untouched when the plain window
        // opened after a failure succeeds.
        if (openWindow(request, samples, window, log, multisampleError)) {
            window.iSamples = samples;
        } else {
            log("multisampled window failed: " + multisampleError);
            // The first window is already gone here, so a plain one has to be made anew. If that
            // fails too, openWindow has left nothing open.
            if (!openWindow(request, 0, window, log, error)) return false;
        }
    }

    setIcon(window.pWindow, request);
    // The display is switched only for the final window, after its context stands; if the switch
    // fails, the finished window is closed again.
    if (request.mode == windowMode::exclusiveFullscreen && !switchDisplayMode(window.pWindow, request, log, error)) {
        destroyGameWindow(window);
        return false;
    }
    log("ShowWindow...");
    // Showing comes last, when icon, mode and framebuffer are settled. The context stays current
    // for the caller.
    SDL_ShowWindow(window.pWindow);
    SDL_RaiseWindow(window.pWindow);
    log("ok");
    return true;
}

} // namespace

// The context goes before the window it draws to, and is released from the thread before it is
// deleted. Both pointers become null, so a second call, or a call on a window that never opened,
// does nothing.
void destroyGameWindow(gameWindow& window)
{
    if (window.pContext) {
        SDL_GL_MakeCurrent(window.pWindow, nullptr);
        SDL_GL_DeleteContext(window.pContext);
        window.pContext = nullptr;
    }
    if (window.pWindow) {
        SDL_DestroyWindow(window.pWindow);
        window.pWindow = nullptr;
    }
}

void leaveDesktopAsFound(SDL_Window* window)
{
    if (!window) return;
    // The grab is released first, so the pointer is free before the window changes or disappears.
    SDL_SetWindowGrab(window, SDL_FALSE);
    // The desktop fullscreen flag contains the bit of the exclusive one, so this single test
    // catches both modes, and leaving fullscreen restores a switched display mode.
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) SDL_SetWindowFullscreen(window, 0);
    SDL_HideWindow(window);
    // SDL holds the screen saver back by default while a program uses video, so it is allowed
    // again here.
    SDL_EnableScreenSaver();
}

void confinePointer(SDL_Window* window, bool confine)
{
    // Without a window the call does nothing, so it may come before creation or after the window
    // is closed.
    if (window) SDL_SetWindowGrab(window, confine ? SDL_TRUE : SDL_FALSE);
}
