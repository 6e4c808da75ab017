/*
 * Gives a test its GL context, its own or one held in a file-wide pointer for the suite, and turns
 * the driver's error messages into test failures. SetUp opens or reuses the context and installs
 * the callback, messages gather in a shared list under a mutex, and TearDown reports them before
 * it closes a context of the test's own.
 */
#include "tests/support/offscreen_gl_context.h"

#include "platform/gl_functions.h"

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

// The driver calls back on the drawing thread, but llvmpipe may call from
// its own threads too.
std::mutex gDebugMutex;
std::vector<std::string> gDebugErrors;

// The context a suite keeps across its tests.
std::unique_ptr<offscreenGLContext> gSuiteContext;

void GLAPIENTRY collectDebugMessage(GLenum, GLenum type, GLuint, GLenum severity, GLsizei, const GLchar* message,
                                    const void*)
{
    // Errors count at any severity, other kinds of message only at high severity.
    if (type != GL_DEBUG_TYPE_ERROR && severity != GL_DEBUG_SEVERITY_HIGH) return;
    std::lock_guard<std::mutex> lock(gDebugMutex);
    gDebugErrors.emplace_back(message ? message : "(no message)");
}

} // namespace

void offscreenGLTest::SetUp()
{
    std::string error;
    offscreenGLContext* gl = &m_gl;
    if (keepsContextForSuite()) {
        if (!gSuiteContext) {
            gSuiteContext = std::make_unique<offscreenGLContext>();
            // A failed open leaves the object in place with a null or partly set up context. If
            // the context is null, later tests of the suite fail through the branch below without
            // trying again.
            error = gSuiteContext->open(windowSide(), windowSide(), failOnGLErrors());
        } else if (!gSuiteContext->context()) {
            error = "the suite's context could not be made";
        }
        gl = gSuiteContext.get();
    } else {
        error = m_gl.open(windowSide(), windowSide(), failOnGLErrors());
    }
    m_window = gl->window();
    m_context = gl->context();
    ASSERT_TRUE(error.empty()) << error;
    if (failOnGLErrors()) startDebugOutput();
}

void offscreenGLTest::closeSuiteContext() { gSuiteContext.reset(); }

void offscreenGLTest::startDebugOutput()
{
    auto callback = reinterpret_cast<PFNGLDEBUGMESSAGECALLBACKPROC>(SDL_GL_GetProcAddress("glDebugMessageCallback"));
    ASSERT_NE(callback, nullptr) << "the driver has no debug output";
    {
        std::lock_guard<std::mutex> lock(gDebugMutex);
        gDebugErrors.clear();
    }
    glEnable(GL_DEBUG_OUTPUT);
    // Synchronous output makes the driver call back before the GL call that caused the message
    // returns.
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
    // gtest runs TearDown even after a fatal failure in SetUp, so the context may be null here.
    if (m_context && failOnGLErrors()) {
        reportDebugErrors();
        auto callback =
            reinterpret_cast<PFNGLDEBUGMESSAGECALLBACKPROC>(SDL_GL_GetProcAddress("glDebugMessageCallback"));
        // A kept context outlives this test, so the callback is taken off it rather than left to
        // the next one.
        if (callback) callback(nullptr, nullptr);
    }
    if (!keepsContextForSuite()) m_gl.close();
    m_context = nullptr;
    m_window = nullptr;
}
