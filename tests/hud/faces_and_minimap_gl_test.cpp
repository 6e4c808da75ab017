// Frames for a person to look at: a sheet of portraits drawn from the
// generated face drawings, and the minimap panel with the town's ground and
// the camera's wedge over its map.
#include "tests/hud/hud_gl_frame.h"

#include "ent/citizen_looks.h"
#include "hud/ui_mini_map.h"
#include "render/face_parts.h"
#include "render/gl_draw_seam.h"
#include "render/minimap.h"

namespace {

// Six portraits of 100 pixels stand 105 apart from x = 10, so the last one ends at 10 + 5 * 105 +
// 100 = 635, inside the 640 wide frame. They fill y 60 to 160, which leaves the lower rows bare
// for the check at the end.
class PortraitSheet : public hudGLFrame {
protected:
    PortraitSheet() : hudGLFrame(640, 240) {}
};

TEST_F(PortraitSheet, EveryFaceOfTheSheetHasInk)
{
    uiMapView& w = m_h->world();
    // Emptied first so that the count below comes from this fill alone.
    w.m_aPortraitParts.clear();
    fillFacePartTable(w.m_aPortraitParts, faceDrawingPresent);
    ASSERT_EQ(w.m_aPortraitParts.size(), FACE_LAYER_COUNT) << "the generated face drawings";
    w.createPortraitProgram();
    glDrawSeam seam(w);
    const chunk_array<facePart>& parts = w.m_aPortraitParts;
    const auto part = [&](int kind, bool male, int age, int variant) {
        return citizenLooks::findPart(parts, kind, male, age, variant);
    };
    std::vector<vec2> places;
    // Even places are male and odd ones female, with two adults, two teens and two children in
    // turn. Place 3, for example, is a teen girl of variant 1 at x = 10 + 3 * 105 = 325.
    for (int i = 0; i < 6; ++i) {
        const bool male = i % 2 == 0;
        const int age = i < 2 ? facePart::AGE_ADULT : i < 4 ? facePart::AGE_TEEN : facePart::AGE_CHILD;
        ent::portraitRequest r;
        r.m_vPosition = vec2(10.0f + 105.0f * static_cast<float>(i), 60.0f);
        r.m_vSize = vec2(100, 100);
        r.m_bButton = true;
        r.m_layers.m_iHead = part(facePart::HEAD, male, age, i % 2);
        r.m_layers.m_iHair = part(facePart::HAIR, male, age, i % 2);
        r.m_layers.m_iEyes = part(facePart::EYES, male, age, i % 2);
        r.m_layers.m_iNose = part(facePart::NOSE, male, age, i % 2);
        r.m_layers.m_iLips = part(facePart::LIPS, male, age, i % 2);
        // Teens and children keep the request's initial values for these layers. The moustache is
        // looked up under AGE_BABY although the face is an adult's, so the age passed here is not
        // the age of the face.
        if (age == facePart::AGE_ADULT) {
            r.m_layers.m_iNeck = part(facePart::NECK, male, age, 0);
            r.m_layers.m_iEyebrows = part(facePart::EYEBROWS, male, age, 1);
            if (male) r.m_layers.m_iMoustache = part(facePart::MOUSTACHE, true, facePart::AGE_BABY, 3);
        }
        // A negative index would mean no head to draw, so the test stops before drawing this face.
        ASSERT_GE(r.m_layers.m_iHead, 0) << i;
        seam.drawPortrait(r);
        places.push_back(r.m_vPosition);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // A scissor test left on would clip whatever the HUD draws next.
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    const content::Image image = readFrame();
    for (const vec2& p : places) {
        // Dark ink on the light button: the face's lines are there.
        int ink = 0;
        for (int y = static_cast<int>(p.y); y < static_cast<int>(p.y) + 100; ++y)
            for (int x = static_cast<int>(p.x); x < static_cast<int>(p.x) + 100; ++x) {
                const content::Colour c = image.get(x, y);
                // The magenta clear colour has red and blue at 255, so bare background cannot pass
                // for ink. More than 100 of the 10000 pixels in the square have to be dark.
                if (c.r < 80 && c.g < 80 && c.b < 80) ++ink;
            }
        EXPECT_GT(ink, 100) << p.x;
    }
    EXPECT_EQ(drawnPixels(image, vec2(0, 180), vec2(640, 60)), 0) << "nothing outside the faces";
    save(image, "portrait_sheet.png");
}

class MinimapPanelFrame : public hudGLFrame {
protected:
    MinimapPanelFrame() : hudGLFrame(640, 400) {}
};

TEST_F(MinimapPanelFrame, TheGroundAndTheWedgeLieOnTheMap)
{
    uiMapView& w = m_h->world();
    w.createMinimapProgram();
    // A square of 2000 units about the origin. The map spans 10000 units, so on its 228 pixels the
    // hall is about 46 pixels wide, from 91 to 137, around the sampled middle at 114.
    occupiedSpace hall;
    for (const vec3& p : {vec3(-1000, 0, -1000), vec3(1000, 0, -1000), vec3(1000, 0, 1000), vec3(-1000, 0, 1000)})
        hall.m_aPolygon.push(p);
    w.m_aOccupiedSpace.push(hall);
    // South-east of the hall: (2500 + 5000) / 10000 * 228 = 171 pixels along both axes of the map.
    w.m_vCameraTargetGoal = vec3(2500, 0, 2500);
    // The map image: white with the north edge painted black, as the level
    // start paints it (world z = -5000 at the top).
    w.createMinimapFBO();
    // Framebuffer 0 is the default one, so painting with a zero name would miss the map image.
    ASSERT_NE(w.m_iMinimapFBO, 0u);
    glBindFramebuffer(GL_FRAMEBUFFER, w.m_iMinimapFBO);
    // The viewport does not follow the framebuffer binding, so it is set to the image's side here
    // and put back to the frame's size afterwards.
    glViewport(0, 0, kMinimapImageSide, kMinimapImageSide);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // With culling off, both triangles of the strip are painted whatever their winding.
    glDisable(GL_CULL_FACE);
    glUseProgram(w.m_iMinimapProgram);
    glUniform1i(glGetUniformLocation(w.m_iMinimapProgram, "mode"), MINIMAP_BLACK);
    // Two triangles cover z from -5000 to -4000, the top tenth of the map, about 23 of its 228
    // pixel rows. The sample at row 5 lands inside it, and the one at row 222 lies far south in
    // the white.
    const minimapVertex north[6] = {{vec3(-5000, 0, -5000), 1}, {vec3(5000, 0, -5000), 1}, {vec3(5000, 0, -4000), 1},
                                    {vec3(-5000, 0, -5000), 1}, {vec3(5000, 0, -4000), 1}, {vec3(-5000, 0, -4000), 1}};
    glBindVertexArray(w.m_iMinimapOutlineVAO);
    glBindBuffer(GL_ARRAY_BUFFER, w.m_iMinimapOutlineVBO);
    glBufferData(GL_ARRAY_BUFFER, sizeof(north), north, GL_STATIC_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, 640, 400);
    // Turned on again before the panel draws, so that the check after the draw can tell whether
    // the panel leaves culling as it found it.
    glEnable(GL_CULL_FACE);

    auto* panel = new uiMiniMap(vec2(0, 400 - 254), vec2(294, 254), &w);
    w.addChild(panel);
    panel->draw();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    const content::Image image = readFrame();
    const vec2 area = panel->m_pMapArea->m_vPosition;
    // The hall fills the middle fifth of the map in black.
    const content::Colour centre = image.get(static_cast<int>(area.x + 114), static_cast<int>(area.y + 114));
    EXPECT_EQ(centre.r + centre.g + centre.b, 0);
    const content::Colour top = image.get(static_cast<int>(area.x + 114), static_cast<int>(area.y + 5));
    const content::Colour bottom = image.get(static_cast<int>(area.x + 114), static_cast<int>(area.y + 222));
    EXPECT_EQ(top.r + top.g + top.b, 0) << "north is up on the map image";
    EXPECT_EQ(bottom.r + bottom.g + bottom.b, 3 * 255);
    // Red has to exceed both green and blue by more than 60. Black, white and the magenta
    // background all fail that, since in each of them red equals blue.
    int red = 0;
    for (int y = 0; y < 228; ++y)
        for (int x = 0; x < 228; ++x) {
            const content::Colour c = image.get(static_cast<int>(area.x) + x, static_cast<int>(area.y) + y);
            if (c.r > c.g + 60 && c.r > c.b + 60) ++red;
        }
    EXPECT_GT(red, 20) << "the wedge";
    // The rectangle starts at x = 300, past the panel's right edge at 294, and ends at y = 140,
    // above its top at 400 - 254 = 146.
    EXPECT_EQ(drawnPixels(image, vec2(300, 0), vec2(340, 140)), 0) << "nothing beside the panel";
    save(image, "minimap_panel.png");
}

} // namespace
