#include "offscreen_ui.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using UIDrawing = OffscreenUI;

bool isBackground(const OffscreenUI::rgba& p)
{
    return p.r == 255 && p.g == 255 && p.b == 255;
}

TEST_F(UIDrawing, MeasuringMakesEachGlyphOnceAndDrawingReusesIt)
{
    font& f = m_ui->m_fontSmall;
    ASSERT_EQ(f.glyphCount(), 0u);
    const float width = m_ui->getTextWidth(wstr(u"Abba"), f);
    EXPECT_GT(width, 0.0f);
    ASSERT_EQ(f.glyphCount(), 3u);
    const unsigned texture = f.find(u'A')->m_iTexture;
    EXPECT_NE(texture, 0u);
    EXPECT_TRUE(glIsTexture(texture));
    m_ui->drawText(wstr(u"Abba"), 10.0f, 10.0f, vec3(0, 0, 0), f);
    EXPECT_EQ(f.glyphCount(), 3u);
    EXPECT_EQ(f.find(u'A')->m_iTexture, texture);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(UIDrawing, TextInksOnlyInsideItsLine)
{
    const wstr text(u"Мир Hello");
    const float x = 20.0f, y = 30.0f;
    font& f = m_ui->m_fontBig;
    m_ui->drawText(text, x, y, vec3(0.0f, 0.0f, 0.0f), f, true);
    const float width = m_ui->getTextWidth(text, f);
    const auto frame = readFrame();
    int inked = 0;
    for (int py = 0; py < kHeight; ++py) {
        for (int px = 0; px < kWidth; ++px) {
            if (isBackground(pixel(frame, px, py)))
                continue;
            ++inked;
            // The shadow reaches one pixel further right and down.
            EXPECT_GE(px, x - 1);
            EXPECT_LE(px, x + width + 1);
            EXPECT_GE(py, y);
            EXPECT_LE(py, y + f.cellSide() + 1);
        }
    }
    EXPECT_GT(inked, 60);
}

TEST_F(UIDrawing, NineSliceFrameCopiesTheCornersOfItsImage)
{
    const int skin = morvena::kSkinButton;
    ASSERT_GE(m_ui->m_aSkinTextures[skin], 0) << "morvena/button.png";
    m_ui->bindSkinTexture(skin);
    GLint tw = 0, th = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &tw);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &th);
    ASSERT_GT(tw, 8);
    ASSERT_GT(th, 8);
    std::vector<unsigned char> texels(static_cast<size_t>(tw * th * 4));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    // Texture rows are stored bottom-up: the picture's row r is texture row th - 1 - r.
    auto texel = [&](int cx, int r) {
        const size_t i = (static_cast<size_t>(th - 1 - r) * static_cast<size_t>(tw) + static_cast<size_t>(cx)) * 4;
        return rgba{texels[i], texels[i + 1], texels[i + 2], texels[i + 3]};
    };

    glDisable(GL_BLEND);  // compare the copied texels themselves
    const int border = 4, px = 100, py = 20, w = 90, h = 60;
    m_ui->drawImage(vec2(px, py), vec2(w, h), border, 1.0f);
    const auto frame = readFrame();
    auto expectNear = [](const rgba& got, const rgba& want, const char* where) {
        EXPECT_NEAR(got.r, want.r, 3) << where;
        EXPECT_NEAR(got.g, want.g, 3) << where;
        EXPECT_NEAR(got.b, want.b, 3) << where;
    };
    for (int j = 0; j < border; ++j) {
        for (int i = 0; i < border; ++i) {
            expectNear(pixel(frame, px + i, py + j), texel(i, j), "top left");
            expectNear(pixel(frame, px + w - 1 - i, py + h - 1 - j), texel(tw - 1 - i, th - 1 - j), "bottom right");
            expectNear(pixel(frame, px + w - 1 - i, py + j), texel(tw - 1 - i, j), "top right");
        }
    }
    // The inside is one stretched texel.
    expectNear(pixel(frame, px + w / 2, py + h / 2), pixel(frame, px + border + 3, py + border + 5), "inside");
}

TEST_F(UIDrawing, WhiteSkinDrawsThePlainTint)
{
    m_ui->bindSkinTexture(morvena::kSkinWhite);
    m_ui->drawImageTinted(vec2(10, 10), vec2(30, 20), vec3(0.25f, 0.5f, 0.75f), 0);
    m_ui->drawRect(vec2(60, 10), vec2(30, 20), vec3(1.0f, 0.0f, 0.0f), 1.0f);
    m_ui->drawRect(vec2(110, 10), vec2(30, 20), vec3(0.0f, 0.0f, 1.0f), 0.5f);
    const auto frame = readFrame();
    const rgba tint = pixel(frame, 25, 20);
    EXPECT_NEAR(tint.r, 64, 1);
    EXPECT_NEAR(tint.g, 128, 1);
    EXPECT_NEAR(tint.b, 191, 1);
    const rgba red = pixel(frame, 60, 10);  // the corner too: a 1-texel image has no border to copy
    EXPECT_EQ(red.r, 255);
    EXPECT_EQ(red.g, 0);
    const rgba halfBlue = pixel(frame, 125, 20);
    EXPECT_NEAR(halfBlue.r, 128, 1);
    EXPECT_EQ(halfBlue.b, 255);
}

} // namespace
