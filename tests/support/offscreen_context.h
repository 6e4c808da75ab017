#pragma once

#include <SDL.h>

#include <string>

// An OpenGL 4.3 core forward-compatible context on a hidden window of SDL's
// offscreen driver (Mesa llvmpipe), with the GL functions loaded: for
// fixtures that derive from something else and for benchmarks. Closing (or
// destroying) it deletes the context and the window and shuts SDL down.
class offscreenGLContext {
public:
    offscreenGLContext() = default;
    offscreenGLContext(const offscreenGLContext&) = delete;
    offscreenGLContext& operator=(const offscreenGLContext&) = delete;
    ~offscreenGLContext() { close(); }

    // Empty when the context is current, otherwise why it could not be made.
    // A debug context reports its errors to glDebugMessageCallback.
    std::string open(int width, int height, bool debug = false);
    void close();

    SDL_Window* window() const { return m_window; }
    SDL_GLContext context() const { return m_context; }

private:
    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
    bool m_bSdlStarted = false;
};
