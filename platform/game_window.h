#pragma once

#include <SDL_video.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The three ways the game window can fill the screen; the window has no
// caption or border in any of them.
enum class windowMode {
    borderlessFullscreen, // the display's size, the display mode untouched
    exclusiveFullscreen,  // the display switched to the window's size
    windowed,             // the work area
};

windowMode chooseWindowMode(bool fullscreen, bool borderless);

struct windowRequest {
    std::string sTitle;
    int iWidth = 0;
    int iHeight = 0;
    windowMode mode = windowMode::borderlessFullscreen;
    bool bMultisampling = true;
    // RGBA pixels of the window icon, top row first; empty for none.
    int iIconSize = 0;
    std::vector<uint8_t> aIconPixels;
};

// The window with its OpenGL 4.3 core forward-compatible context.
struct gameWindow {
    SDL_Window* pWindow = nullptr;
    SDL_GLContext pContext = nullptr;
    int iMaxSamples = 0; // GL_MAX_SAMPLES of the first context, before clamping
    int iSamples = 0;    // samples of the window's own framebuffer
};

using windowLog = std::function<void(const std::string&)>;
// Told the first context's vendor and renderer before multisampling is
// settled; its answer replaces the request's bMultisampling.
using multisamplingChoice = std::function<bool(const std::string& vendor, const std::string& renderer)>;

// Creates the window and its context and makes the context current. A first
// context tells how many samples the driver can do; with multisampling asked
// for, the window is then made again with a multisampled framebuffer of at
// most 8 samples (a failure there keeps the plain one). Each step is reported
// to log. Returns false with the reason in error; nothing is left open then.
// With a choice, the driver the first context names decides multisampling.
bool createGameWindow(const windowRequest& request, gameWindow& window, const windowLog& log, std::string& error,
                      const multisamplingChoice& choice = {});

// Releases the context and the window.
void destroyGameWindow(gameWindow& window);
// Gives the desktop back as it was (its display mode, the pointer, the
// window out of sight) without touching the GL context, for a game that
// ends its process next: a software driver would first finish the frame's
// queued drawing before it let the context go.
void leaveDesktopAsFound(SDL_Window* window);

// Keeps the pointer inside the window, or frees it.
void confinePointer(SDL_Window* window, bool confine);
