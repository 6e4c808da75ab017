#pragma once

// A window-sized offscreen GL frame for the HUD's drawing checks: the UI
// system and a headless world on a context of the given size, cleared to
// magenta so that drawn pixels tell themselves apart, read back as an image
// and saved as a PNG for a person to look at.
#include "tests/hud/hud_world.h"

#include "ent/citizen.h"
#include "hud/hud_drawing.h"
#include "platform/gl_functions.h"
#include "tests/support/offscreen_context.h"
#include "tools/content_kit/image.h"
#include "tools/content_kit/png_writer.h"

#include <SDL.h>

#include "tests/support/test_paths.h"
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <vector>

class hudGLFrame : public ::testing::Test {
protected:
    hudGLFrame(int width, int height) : m_iWidth(width), m_iHeight(height) {}

    void SetUp() override
    {
        const std::string glError = m_gl.open(m_iWidth, m_iHeight);
        ASSERT_TRUE(glError.empty()) << glError;
        m_previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(testGameDir());
        m_ui = std::make_unique<morvena>();
        gpMorvena = m_ui.get();
        m_ui->m_iScreenWidth = m_iWidth;
        m_ui->m_iScreenHeight = m_iHeight;
        m_ui->m_flUIScale = 1.0f;
        m_ui->createInterface();
        m_h = std::make_unique<headlessMapView>();
        glViewport(0, 0, m_iWidth, m_iHeight);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    void TearDown() override
    {
        m_ui->m_pHovered = nullptr;
        m_h.reset();
        m_aPeople.clear();
        hud::forgetTextures();
        m_ui.reset();
        gpMorvena = nullptr;
        if (!m_previousFolder.empty()) std::filesystem::current_path(m_previousFolder);
        m_gl.close();
    }

    ent::citizen* person()
    {
        m_aPeople.push_back(std::make_unique<ent::citizen>());
        ent::citizen* c = m_aPeople.back().get();
        c->m_flAge = 31.0f;
        c->setTypeName();
        return c;
    }

    // The frame top down, as the UI lays it out.
    content::Image readFrame() const
    {
        std::vector<unsigned char> bottomUp(static_cast<size_t>(m_iWidth) * static_cast<size_t>(m_iHeight) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, m_iWidth, m_iHeight, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
        content::Image image(m_iWidth, m_iHeight, 4);
        for (int y = 0; y < m_iHeight; ++y)
            for (int x = 0; x < m_iWidth; ++x) {
                const size_t i =
                    (static_cast<size_t>(m_iHeight - 1 - y) * static_cast<size_t>(m_iWidth) + static_cast<size_t>(x)) *
                    4;
                image.set(x, y, content::Colour{bottomUp[i], bottomUp[i + 1], bottomUp[i + 2], 255});
            }
        return image;
    }

    // Pixels of the rectangle that are not the clear colour.
    static int drawnPixels(const content::Image& image, const vec2& p, const vec2& s)
    {
        int drawn = 0;
        for (int y = static_cast<int>(p.y); y < static_cast<int>(p.y + s.y); ++y)
            for (int x = static_cast<int>(p.x); x < static_cast<int>(p.x + s.x); ++x) {
                const content::Colour c = image.get(x, y);
                if (!(c.r == 255 && c.g == 0 && c.b == 255)) ++drawn;
            }
        return drawn;
    }

    static float drawnShare(const content::Image& image, const vec2& p, const vec2& s)
    {
        const int all = (static_cast<int>(p.x + s.x) - static_cast<int>(p.x)) *
                        (static_cast<int>(p.y + s.y) - static_cast<int>(p.y));
        return all > 0 ? static_cast<float>(drawnPixels(image, p, s)) / static_cast<float>(all) : 0.0f;
    }

    // Saved beside the game folder, under the build tree.
    static void save(const content::Image& image, const char* name)
    {
        const std::filesystem::path folder = std::filesystem::path(testGameDir()).parent_path();
        EXPECT_TRUE(content::writePng(folder, name, image));
        std::cout << "frame saved as " << (folder / name).string() << "\n";
    }

    int m_iWidth;
    int m_iHeight;
    offscreenGLContext m_gl;
    std::filesystem::path m_previousFolder;
    std::unique_ptr<morvena> m_ui;
    std::unique_ptr<headlessMapView> m_h;
    std::vector<std::unique_ptr<ent::citizen>> m_aPeople;
};
