#pragma once

#include "app/morvena.h"
#include "platform/gl_functions.h"
#include "tests/support/gl_driver_pin.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// The UI system object on an offscreen OpenGL context (no display), inside
// the generated game folder so the fonts and skin are found as in the game.
class OffscreenUI : public ::testing::Test {
public:
    struct rgba {
        int r, g, b, a;
    };

protected:
    static constexpr int kWidth = 256;
    static constexpr int kHeight = 128;

    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
        m_window = SDL_CreateWindow("ui", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(m_window, nullptr) << SDL_GetError();
        m_context = SDL_GL_CreateContext(m_window);
        ASSERT_NE(m_context, nullptr) << SDL_GetError();
        ASSERT_TRUE(initExtensions());
        pinGLDriver();
        m_previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(VADREL_GAME_DIR);
        m_ui = std::make_unique<morvena>();
        m_ui->m_iScreenWidth = kWidth;
        m_ui->m_iScreenHeight = kHeight;
        m_ui->m_flUIScale = 1.0f;
        m_ui->createInterface();
        glViewport(0, 0, kWidth, kHeight);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    void TearDown() override
    {
        m_ui.reset();
        if (!m_previousFolder.empty()) std::filesystem::current_path(m_previousFolder);
        if (m_context) SDL_GL_DeleteContext(m_context);
        if (m_window) SDL_DestroyWindow(m_window);
        SDL_Quit();
    }

    // The frame read back, top row first, so (x, y) are window pixels.
    std::vector<unsigned char> readFrame() const
    {
        std::vector<unsigned char> bottomUp(static_cast<size_t>(kWidth * kHeight * 4));
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
        std::vector<unsigned char> frame(bottomUp.size());
        const size_t row = static_cast<size_t>(kWidth) * 4;
        for (int y = 0; y < kHeight; ++y)
            std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(kHeight - 1 - y) * row), row,
                        frame.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * row));
        return frame;
    }

    static rgba pixel(const std::vector<unsigned char>& frame, int x, int y)
    {
        const size_t i = (static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4;
        return {frame[i], frame[i + 1], frame[i + 2], frame[i + 3]};
    }

    std::unique_ptr<morvena> m_ui;
    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
    std::filesystem::path m_previousFolder;
};
