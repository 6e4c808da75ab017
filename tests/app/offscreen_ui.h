/*
 * Gives a test a working interface on a 256 by 128 off-screen picture and lets it check single
 * pixels of the result. SetUp opens the context, enters the game folder, builds the interface and
 * clears to white; the test then draws, takes a copy with readFrame() and looks into it with
 * pixel(). TearDown undoes these steps, with the context going last.
 */
#pragma once

#include "app/morvena.h"
#include "platform/gl_functions.h"
#include "tests/support/offscreen_context.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include "tests/support/test_paths.h"
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// The UI system object on an offscreen OpenGL context (no display), inside
// the generated game folder so the fonts and skin are found as in the game.
class OffscreenUI : public ::testing::Test {
public:
    // Plain ints, so that channels can be subtracted without wrapping and print as numbers, not
    // characters.
    struct rgba {
        int r, g, b, a;
    };

protected:
    static constexpr int kWidth = 256;
    static constexpr int kHeight = 128;

    void SetUp() override
    {
        // The context has to be current before any GL call below. On failure the assertion leaves
        // SetUp early, but TearDown still runs.
        const std::string glError = m_gl.open(kWidth, kHeight);
        ASSERT_TRUE(glError.empty()) << glError;
        m_previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(testGameDir());
        m_ui = std::make_unique<morvena>();
        m_ui->m_iScreenWidth = kWidth;
        m_ui->m_iScreenHeight = kHeight;
        m_ui->m_flUIScale = 1.0f;
        m_ui->createInterface();
        glViewport(0, 0, kWidth, kHeight);
        // Without a depth test, what is drawn later covers what was drawn earlier.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // A pixel that nothing has drawn on reads back as 255 in all four channels.
        glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    void TearDown() override
    {
        // The interface is destroyed while the context is still open, since GL objects can be
        // released only then.
        m_ui.reset();
        // The path is empty when SetUp stopped before storing it, and then there is no folder to
        // return to.
        if (!m_previousFolder.empty()) std::filesystem::current_path(m_previousFolder);
        m_gl.close();
    }

    // The frame read back, top row first, so (x, y) are window pixels.
    std::vector<unsigned char> readFrame() const
    {
        std::vector<unsigned char> bottomUp(static_cast<size_t>(kWidth * kHeight * 4));
        // Rows must follow each other without padding, as the copy below counts on exactly kWidth
        // * 4 bytes a row.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
        std::vector<unsigned char> frame(bottomUp.size());
        const size_t row = static_cast<size_t>(kWidth) * 4;
        // GL returns the bottom row first, so row 0 of the result comes from row 127 of what was
        // read.
        for (int y = 0; y < kHeight; ++y)
            std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(kHeight - 1 - y) * row), row,
                        frame.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * row));
        return frame;
    }

    // x must lie in 0..255 and y in 0..127. Pixel (10, 2) starts at byte (2 * 256 + 10) * 4 =
    // 2088.
    static rgba pixel(const std::vector<unsigned char>& frame, int x, int y)
    {
        const size_t i = (static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4;
        return {frame[i], frame[i + 1], frame[i + 2], frame[i + 3]};
    }

    std::unique_ptr<morvena> m_ui;
    offscreenGLContext m_gl;
    std::filesystem::path m_previousFolder;
};
