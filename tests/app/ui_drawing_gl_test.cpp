/*
 * Tests the drawing calls of the UI system on an offscreen frame: text, skin images, tinted
 * rectangles and the edit line. A test draws, reads the frame back and compares pixels with values
 * worked out from the arguments or read from the texture itself. The image calls draw with the
 * skin bound before them, so the bind has to come first. The last test also saves its frame as a
 * picture.
 */
#include "offscreen_ui.h"

#include "core/log.h"
#include "tools/content_kit/png_writer.h"

#include <gtest/gtest.h>

#include "tests/support/test_paths.h"
#include <cstdlib>
#include <iostream>

namespace {

using UIDrawing = OffscreenUI;

bool isBackground(const OffscreenUI::rgba& p) { return p.r == 255 && p.g == 255 && p.b == 255; }

TEST_F(UIDrawing, MeasuringMakesEachGlyphOnceAndDrawingReusesIt)
{
    font& f = m_ui->m_fontSmall;
    // The font starts empty; a glyph is made when a text first needs it, and measuring is enough
    // for that.
    ASSERT_EQ(f.glyphCount(), 0u);
    const float width = m_ui->getTextWidth(wstr(u"Abba"), f);
    EXPECT_GT(width, 0.0f);
    // "Abba" has four letters but three different glyphs, as "A" and "a" are separate and "b" is
    // shared.
    ASSERT_EQ(f.glyphCount(), 3u);
    const unsigned texture = f.find(u'A')->m_iTexture;
    EXPECT_NE(texture, 0u);
    // glIsTexture is true once a name has been bound as a texture, so this shows more than that a
    // number was handed out.
    EXPECT_TRUE(glIsTexture(texture));
    m_ui->drawText(wstr(u"Abba"), 10.0f, 10.0f, vec3(0, 0, 0), f);
    // An unchanged count and texture name show that drawing took the stored glyphs and uploaded
    // nothing again.
    EXPECT_EQ(f.glyphCount(), 3u);
    EXPECT_EQ(f.find(u'A')->m_iTexture, texture);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(UIDrawing, TextInksOnlyInsideItsLine)
{
    // Cyrillic and Latin letters in one line, so both go through the same measuring and drawing.
    const wstr text(u"Мир Hello");
    const float x = 20.0f, y = 30.0f;
    font& f = m_ui->m_fontBig;
    m_ui->drawText(text, x, y, vec3(0.0f, 0.0f, 0.0f), f, true);
    const float width = m_ui->getTextWidth(text, f);
    const auto frame = readFrame();
    int inked = 0;
    // The whole frame is scanned, not just the text's area, so ink that strays anywhere fails the
    // test.
    for (int py = 0; py < kHeight; ++py) {
        for (int px = 0; px < kWidth; ++px) {
            if (isBackground(pixel(frame, px, py))) continue;
            ++inked;
            // The shadow reaches one pixel further right and down.
            EXPECT_GE(px, x - 1);
            EXPECT_LE(px, x + width + 1);
            EXPECT_GE(py, y);
            EXPECT_LE(py, y + f.cellSide() + 1);
        }
    }
    // An empty frame would pass all the bounds above, so a minimum of ink is required as well.
    EXPECT_GT(inked, 60);
}

TEST_F(UIDrawing, NineSliceFrameCopiesTheCornersOfItsImage)
{
    const int skin = morvena::kSkinButton;
    // A negative entry means the image was not loaded, and the comparison below would have nothing
    // to read.
    ASSERT_GE(m_ui->m_aSkinTextures[skin], 0) << "morvena/button.png";
    m_ui->bindSkinTexture(skin);
    GLint tw = 0, th = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &tw);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &th);
    // Two borders of 4 pixels need more than 8, so that something is left between them to stretch.
    ASSERT_GT(tw, 8);
    ASSERT_GT(th, 8);
    std::vector<unsigned char> texels(static_cast<size_t>(tw * th * 4));
    // Rows are read without padding, which the index computed in texel() relies on.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    // Texture rows are stored bottom-up: the picture's row r is texture row th - 1 - r.
    auto texel = [&](int cx, int r) {
        // Converts a picture row to its texture row and then to a byte index. In an image 32 wide
        // and 16 high, picture row 0 is texture row 15, so its first texel starts at byte 15 x 32
        // x 4 = 1920.
        const size_t i = (static_cast<size_t>(th - 1 - r) * static_cast<size_t>(tw) + static_cast<size_t>(cx)) * 4;
        return rgba{texels[i], texels[i + 1], texels[i + 2], texels[i + 3]};
    };

    glDisable(GL_BLEND); // compare the copied texels themselves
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
            // At the far corners i and j count inwards from the edge, in the frame and in the
            // image alike, so corner pixels are compared one to one without scaling.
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
    // White times the tint leaves the tint: 0.25, 0.5 and 0.75 of 255 are about 64, 128 and 191.
    // The tolerance of 1 covers rounding.
    m_ui->drawImageTinted(vec2(10, 10), vec2(30, 20), vec3(0.25f, 0.5f, 0.75f), 0);
    m_ui->drawRect(vec2(60, 10), vec2(30, 20), vec3(1.0f, 0.0f, 0.0f), 1.0f);
    m_ui->drawRect(vec2(110, 10), vec2(30, 20), vec3(0.0f, 0.0f, 1.0f), 0.5f);
    const auto frame = readFrame();
    const rgba tint = pixel(frame, 25, 20);
    EXPECT_NEAR(tint.r, 64, 1);
    EXPECT_NEAR(tint.g, 128, 1);
    EXPECT_NEAR(tint.b, 191, 1);
    const rgba red = pixel(frame, 60, 10); // the corner too: a 1-texel image has no border to copy
    EXPECT_EQ(red.r, 255);
    EXPECT_EQ(red.g, 0);
    const rgba halfBlue = pixel(frame, 125, 20);
    // Half blue over the white background keeps 255 x 0.5, about 128, of the red, while blue stays
    // full.
    EXPECT_NEAR(halfBlue.r, 128, 1);
    EXPECT_EQ(halfBlue.b, 255);
}

TEST_F(UIDrawing, MissingSkinImageIsLoggedAndBindsNoTexture)
{
    gbVerbose = true;
    testing::internal::CaptureStdout();
    // The message is looked for on standard output, so the capture has to surround the load.
    EXPECT_EQ(m_ui->loadSkinTexture(wstr(u"morvena/none.png")), -1);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("ERROR: could not open file morvena/none.png"), std::string::npos) << log;
    // Puts the slot in the state a failed load reports. Binding it must then bind texture 0 and
    // not pass -1 on as a name.
    m_ui->m_aSkinTextures[3] = -1;
    m_ui->bindSkinTexture(3);
    // Starts at a value other than 0, so the check below shows that OpenGL wrote the result.
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);
    // Drawing with no texture bound must still be valid for OpenGL.
    m_ui->drawImage(vec2(0, 0), vec2(20, 20), 4, 1.0f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A frame with a bit of everything, saved for a person to look at; the caret
// blinks in the first half of each second.
TEST_F(UIDrawing, SampleFrameWithEditTextAndCaret)
{
    const wstr text(u"Поле 12");
    const vec3 ink(0.1f, 0.1f, 0.1f);
    m_ui->drawDarkFrame(vec2(4, 4), vec2(120, 60));
    m_ui->drawLightFrame(vec2(132, 4), vec2(120, 60));
    m_ui->drawTextSized(wstr(u"Title"), 10, 8, vec3(1, 1, 1), false, true);
    m_ui->drawText(wstr(u"Heading"), 140, 8, ink, m_ui->m_fontHeading);
    m_ui->drawTextBox(wstr(u"Small text in a box that wraps"), vec2(140, 34), 100, true, ink, m_ui->m_fontSmall, false,
                      false);
    const vec2 edit(10, 80);
    // The time 0.2 lies in the visible half of the blink and 0.5 is the first moment of the hidden
    // half, so the two rows test both sides of the limit.
    m_ui->m_flBlinkTimer = 0.2f;
    m_ui->drawEditText(text, edit, ink, vec3(0.3f, 0.5f, 0.9f), 0, 4, text.length());
    m_ui->m_flBlinkTimer = 0.5f;
    // Same text 24 pixels lower, with an empty selection from 0 to 0 and the caret again at the
    // end.
    m_ui->drawEditText(text, edit + vec2(0, 24), ink, vec3(0.3f, 0.5f, 0.9f), 0, 0, text.length());
    const auto frame = readFrame();

    // The caret stands right after the last character, in the first row only.
    const int caretX = static_cast<int>(edit.x + m_ui->getTextWidth(text, m_ui->m_fontSmall));
    const rgba caret = pixel(frame, caretX, static_cast<int>(edit.y) + 6);
    EXPECT_NEAR(caret.r, 200, 1);
    EXPECT_NEAR(caret.g, 200, 1);
    EXPECT_TRUE(isBackground(pixel(frame, caretX, static_cast<int>(edit.y) + 24 + 6)));
    // The selection covers the first four characters.
    const int selectionEnd = static_cast<int>(edit.x + m_ui->getTextWidth(wstr(u"Поле"), m_ui->m_fontSmall));
    // Two pixels past the measured end of the selection the background must show again.
    EXPECT_TRUE(isBackground(pixel(frame, selectionEnd + 2, static_cast<int>(edit.y) + 1)));
    const rgba selected = pixel(frame, static_cast<int>(edit.x) + 1, static_cast<int>(edit.y) + 1);
    // The blue part of the selection colour is 0.9 x 255, about 230.
    EXPECT_NEAR(selected.b, 230, 1);

    content::Image image(kWidth, kHeight, 4);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const rgba p = pixel(frame, x, y);
            // Alpha is written as 255, so the saved picture is opaque whatever alpha the frame
            // holds.
            image.set(x, y,
                      content::Colour{static_cast<std::uint8_t>(p.r), static_cast<std::uint8_t>(p.g),
                                      static_cast<std::uint8_t>(p.b), 255});
        }
    // The picture goes next to the game folder, not into it.
    const std::filesystem::path folder = std::filesystem::path(testGameDir()).parent_path();
    EXPECT_TRUE(content::writePng(folder, "ui_drawing_frame.png", image));
    std::cout << "frame saved as " << (folder / "ui_drawing_frame.png").string() << "\n";
}

} // namespace
