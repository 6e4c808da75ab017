#pragma once

#include <gtest/gtest.h>

#include <SDL.h>

#include "tests/support/offscreen_context.h"

// An OpenGL 4.3 core forward-compatible context from SDL's offscreen driver
// (Mesa llvmpipe), with no display needed. Tests that draw or upload derive
// from this fixture; a context that cannot be made fails the test with SDL's
// reason, so a missing package never hides behind a skipped test.
class offscreenGLTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Side of the hidden window the default framebuffer belongs to.
    virtual int windowSide() const { return 16; }
    // A debug context whose error messages (and a GL error left at the end)
    // fail the test; the messages are shown with the failure.
    virtual bool failOnGLErrors() const { return false; }

    // A suite whose tests share one world keeps one context for all of them:
    // the suite's first test opens it, and the suite's TearDownTestSuite
    // releases the world and then calls closeSuiteContext().
    virtual bool keepsContextForSuite() const { return false; }
    static void closeSuiteContext();

    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;

private:
    offscreenGLContext m_gl;
    void startDebugOutput();
    void reportDebugErrors();
};
