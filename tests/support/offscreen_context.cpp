/*
 * Makes the window and its context in steps, each failing step returning its reason as text.
 * Whatever was made before a failure stays in the members, and close() takes apart just those
 * pieces, so a failed open needs no cleanup of its own.
 */
#include "tests/support/offscreen_context.h"

#include <cstdlib>

#include "platform/gl_functions.h"
#include "tests/support/gl_driver_pin.h"

std::string offscreenGLContext::open(int width, int height, bool debug)
{
    close();
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // SDL would turn Ctrl+C and a plain kill into a quit event that nothing
    // here reads: a benchmark or test then could not be stopped.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return SDL_GetError();
    m_bSdlStarted = true;
    // SDL reads these attributes while it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    int flags = SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG;
    if (debug) flags |= SDL_GL_CONTEXT_DEBUG_FLAG;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, flags);
    m_window = SDL_CreateWindow("offscreen", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!m_window) return SDL_GetError();
    m_context = SDL_GL_CreateContext(m_window);
    if (!m_context) return SDL_GetError();
    if (!initExtensions()) return "the GL 4.3 context lacks functions the game uses";
    pinGLDriver();
    return {};
}

void offscreenGLContext::close()
{
    // The context goes before its window and both before SDL_Quit(). The resets below make a
    // second close() do nothing.
    if (m_context) SDL_GL_DeleteContext(m_context);
    if (m_window) SDL_DestroyWindow(m_window);
    if (m_bSdlStarted) SDL_Quit();
    m_context = nullptr;
    m_window = nullptr;
    m_bSdlStarted = false;
}
