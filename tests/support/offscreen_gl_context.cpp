#include "tests/support/offscreen_gl_context.h"

#include "platform/gl_functions.h"
#include "tests/support/gl_driver_pin.h"

#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace {

// The driver calls back on the drawing thread, but llvmpipe may call from
// its own threads too.
std::mutex gDebugMutex;
std::vector<std::string> gDebugErrors;

void GLAPIENTRY collectDebugMessage(GLenum, GLenum type, GLuint, GLenum severity, GLsizei, const GLchar* message,
                                    const void*)
{
    if (type != GL_DEBUG_TYPE_ERROR && severity != GL_DEBUG_SEVERITY_HIGH) return;
    std::lock_guard<std::mutex> lock(gDebugMutex);
    gDebugErrors.emplace_back(message ? message : "(no message)");
}

} // namespace

void offscreenGLTest::SetUp()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    int flags = SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG;
    if (failOnGLErrors()) flags |= SDL_GL_CONTEXT_DEBUG_FLAG;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, flags);
    const int side = windowSide();
    m_window = SDL_CreateWindow("offscreen test", 0, 0, side, side, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(m_window, nullptr) << SDL_GetError();
    m_context = SDL_GL_CreateContext(m_window);
    ASSERT_NE(m_context, nullptr) << SDL_GetError();
    pinGLDriver();
    if (failOnGLErrors()) startDebugOutput();
}

void offscreenGLTest::startDebugOutput()
{
    auto callback = reinterpret_cast<PFNGLDEBUGMESSAGECALLBACKPROC>(SDL_GL_GetProcAddress("glDebugMessageCallback"));
    ASSERT_NE(callback, nullptr) << "the driver has no debug output";
    {
        std::lock_guard<std::mutex> lock(gDebugMutex);
        gDebugErrors.clear();
    }
    glEnable(GL_DEBUG_OUTPUT);
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    callback(collectDebugMessage, nullptr);
}

void offscreenGLTest::reportDebugErrors()
{
    const GLenum left = glGetError();
    EXPECT_EQ(left, static_cast<GLenum>(GL_NO_ERROR)) << "a GL error was left unchecked";
    std::lock_guard<std::mutex> lock(gDebugMutex);
    for (const std::string& message : gDebugErrors) ADD_FAILURE() << "GL debug output: " << message;
    gDebugErrors.clear();
}

void offscreenGLTest::TearDown()
{
    if (m_context && failOnGLErrors()) {
        reportDebugErrors();
        auto callback =
            reinterpret_cast<PFNGLDEBUGMESSAGECALLBACKPROC>(SDL_GL_GetProcAddress("glDebugMessageCallback"));
        if (callback) callback(nullptr, nullptr);
    }
    if (m_context) SDL_GL_DeleteContext(m_context);
    if (m_window) SDL_DestroyWindow(m_window);
    m_context = nullptr;
    m_window = nullptr;
    SDL_Quit();
}
