#pragma once
// A small headless world in an offscreen context, drawn into straight: the
// viewport is the whole square window, with neither depth test nor face
// culling. Tests of one of the world's programs derive from it, build the
// program in their own SetUp and set the blending and clear colour they need.

#include <gtest/gtest.h>

#include <memory>

#include "platform/gl_functions.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/offscreen_gl_context.h"

class worldGLTest : public offscreenGLTest {
protected:
    bool failOnGLErrors() const override { return true; }

    // A derived SetUp calls this first and returns on a fatal failure. A
    // world the derived fixture already holds (one its suite shares) stays.
    void SetUp() override
    {
        offscreenGLTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(initExtensions());
        if (!m_world) m_world = std::make_unique<headlessMapView>();
        glViewport(0, 0, windowSide(), windowSide());
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
    }

    void TearDown() override
    {
        m_world.reset();
        offscreenGLTest::TearDown();
    }

    uiMapView& world() { return m_world->world(); }

    std::unique_ptr<headlessMapView> m_world;
};
