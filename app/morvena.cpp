/*
 * Opens the window with its GL context, prepares the context's basic state and takes everything
 * down again. create stores the sizes and scale, opens the window, then reads the driver's limits
 * and builds the interface, steps that need the context to be current. If the window, context or
 * GL functions cannot be had, it shows a message and ends the process. The destructor frees boxes,
 * interface resources and cursors while the window and context still exist, and destroys those two
 * last.
 */
#include "app/morvena.h"

#include "app/startup_settings.h"
#include "app/ui/ui_debug_tool.h"
#include "app/ui/ui_main_frame.h"

#include "core/file.h"
#include "core/log.h"
#include "core/utf.h"
#include "platform/cursor_size.h"
#include "platform/display.h"
#include "platform/game_window.h"
#include "platform/gl_functions.h"
#include "platform/message_box.h"
#include "render/ground_cover_draw.h"
#include "settings/settings.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string>

morvena* gpMorvena = nullptr;

namespace {

// These cap what the driver reports; a lower driver limit stands.
constexpr int kMaxTextureSize = 16384;
constexpr int kMaxSamples = 8;

} // namespace

morvena::morvena() = default;

morvena::~morvena()
{
    // The whole interface tree goes with the root.
    m_pHovered = nullptr;
    // Hover and focus are cleared before the boxes are freed, so nothing that runs during their
    // deletion can find a dangling pointer here.
    m_pFocused = nullptr;
    // An overlay the world never took into the tree is still ours; one in the
    // tree goes with it.
    if (m_pDebugTool && !m_pDebugTool->m_pParent) delete m_pDebugTool;
    m_pDebugTool = nullptr;
    delete m_pRoot;
    m_pRoot = nullptr;
    freeInterface();
    if (m_hWnd) confinePointer(m_hWnd, false);
    for (namedCursor& cursor : m_aCursors)
        if (cursor.m_hCursor) SDL_FreeCursor(cursor.m_hCursor);
    // The debug line state is created only after a context exists, so without one there is nothing
    // to delete. With one, it must go before the context does.
    if (m_hGLRC) deleteDebugLineState(m_debugLines);
    // Only the two handles were kept from creation, so the struct that destroyGameWindow takes is
    // put together again around them.
    gameWindow window{m_hWnd, m_hGLRC, 0, 0};
    destroyGameWindow(window);
    m_hWnd = nullptr;
    m_hGLRC = nullptr;
}

void morvena::setEditBoxColors()
{
    m_vEditBoxColor = vec3(0.69921875f, 0.62890625f, 0.515625f);
    m_vEditBoxBackColor = vec3(0.34765625f, 0.296875f, 0.234375f);
}

void morvena::create(const wstr& title, const int& width, const int& height, const windowIcon& icon,
                     const float& uiScale)
{
    // The sizes are stored first because createWindowAndContext builds its window request from
    // these members.
    m_iScreenWidth = width;
    m_iScreenHeight = height;
    m_flUIScale = uiScale;
    logLine("Getting system cursor size:");
    m_iCursorSize = 32;
    // A result of 0 means no desktop cursor size was found, and the 32 above stands.
    if (int size = desktopCursorSize()) {
        m_iCursorSize = size;
        logLine("Success: %d", size);
    } else {
        logLine("CursorBaseSize not found");
    }
    if (!createWindowAndContext(title, icon)) {
        showOpenGLFailure();
        // Callers can count on a window and context once create returns. std::exit does not unwind
        // the stack, so local objects of the callers are not destroyed.
        std::exit(1);
    }
    logContextDetails();
    createDebugLineState(m_debugLines);
    createInterface();
}

bool morvena::createWindowAndContext(const wstr& title, const windowIcon& icon)
{
    windowRequest request;
    request.sTitle = wideToUtf8(title).c_str();
    request.iWidth = m_iScreenWidth;
    request.iHeight = m_iScreenHeight;
    request.mode = chooseWindowMode(gSettings.bFullscreen, gSettings.bFullscreenBorderlessWindow);
    request.bMultisampling = gSettings.bMultisampling;
    request.iIconSize = icon.iSize;
    request.aIconPixels = icon.aPixels;

    gameWindow window;
    std::string error;
    // The first context names the driver; a first start on a software
    // renderer drops the dearest settings before the framebuffer is made.
    const multisamplingChoice fitTheDriver = [](const std::string&, const std::string& renderer) {
        const bool settingsFileOpened = !isFirstStart();
        applySoftwareRendererRule(gSettings, settingsFileOpened, renderer);
        gbDrawGrass = denseGroundCoverFits(settingsFileOpened, renderer);
        // Read after the rule above has run, so a change it makes to multisampling reaches the
        // framebuffer; request.bMultisampling was copied earlier and would miss it.
        return gSettings.bMultisampling;
    };
    if (!createGameWindow(
            request, window, [](const std::string& line) { logLine("%s", line.c_str()); }, error, fitTheDriver)) {
        logLine("windows_createWindow FAILED %s", error.c_str());
        return false;
    }
    // The handles are stored before the GL functions are loaded, so the members already hold the
    // window and context if that later step fails.
    m_hWnd = window.pWindow;
    m_hGLRC = window.pContext;
    m_iMaxSamples = std::min(window.iMaxSamples, kMaxSamples);
    int w = 0, h = 0;
    // On a high-density display the drawable can have more pixels than the window has units, for
    // example 2560 x 1440 for a 1280 x 720 window. The viewport needs the pixel size;
    // m_iScreenWidth and m_iScreenHeight keep the requested one.
    SDL_GL_GetDrawableSize(m_hWnd, &w, &h);
    glViewport(0, 0, w, h);
    glClearColor(0.66796875f, 0.59375f, 0.51171875f, 0.0f);
    // Depth is cleared to the far end, so with GL_LESS the first fragment nearer than that passes,
    // and a later one at equal depth does not replace it.
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_MULTISAMPLE);

    logLine("initExtensions");
    std::vector<std::string> missing;
    if (!initExtensions(&missing)) {
        for (const std::string& name : missing) logLine("ERROR: OpenGL entry point not found: %s", name.c_str());
        return false;
    }
    return true;
}

void morvena::logContextDetails()
{
    GLint maxTexture = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    // Besides logging, this function sets the texture limit: a driver reporting 32768 gives 16384,
    // one reporting 8192 keeps 8192.
    m_iMaxTextureSize = std::min(maxTexture, kMaxTextureSize);

    logLine("---------------------");
    logLine("EXTENSIONS:");
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    std::string names;
    // Extensions are asked for one by one because a core profile context no longer returns them as
    // a single string.
    for (GLint i = 0; i < count; ++i) {
        const auto* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (name) names.append(name).append(" ");
    }
    logLine("%s", names.c_str());
    logLine("---------------------");
    logLine("---------------------");
    for (GLenum what : {GL_VENDOR, GL_RENDERER, GL_VERSION, GL_SHADING_LANGUAGE_VERSION}) {
        const auto* text = reinterpret_cast<const char*>(glGetString(what));
        // glGetString may return null, which must not be passed to a %s format.
        logLine("%s", text ? text : "");
    }
}

void morvena::showOpenGLFailure()
{
    const char* renderer = nullptr;
    // glGetString needs a current context. There may be none when window creation failed, and the
    // name is then left blank; after a missing entry point the context is still there and the
    // renderer can be named.
    if (SDL_GL_GetCurrentContext()) renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    std::string text = std::string("Failed to initialize OpenGL on ") + (renderer ? renderer : "") +
                       ". Make sure you have installed the latest video drivers and your video card supports OpenGL "
                       "4.3 or higher";
    showErrorMessage("Error", text);
}

void morvena::swapBuffers()
{
    if (m_hWnd) SDL_GL_SwapWindow(m_hWnd);
}

void morvena::getScreenSize(int& width, int& height, const bool& render) const
{
    width = getScreenWidth(render);
    height = getScreenHeight(render);
}

// The render size is a separate pair that starts at 0; create fills in the screen pair.
int morvena::getScreenWidth(const bool& render) const { return render ? m_iRenderWidth : m_iScreenWidth; }
int morvena::getScreenHeight(const bool& render) const { return render ? m_iRenderHeight : m_iScreenHeight; }
