// A building's worker arcs and the dotted links of the building under the
// pointer, seen through a real camera, kept as a picture and checked where
// the camera projects them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/geometry.h"
#include "platform/gl_functions.h"
#include "render/camera.h"
#include "render/link_arcs.h"
#include "render/programs/strip_program.h"
#include "tests/render/frame_picture.h"
#include "tests/render/world_gl_fixture.h"
#include "world/terrain/view_matrices.h"

namespace {

// Used for the window, the input's screen size and the projection in colourNear alike, so that
// projected points land on the pixels that were drawn.
constexpr int kGuideSide = 256;

class GuideFrames : public worldGLTest {
protected:
    int windowSide() const override { return kGuideSide; }

    void SetUp() override
    {
        worldGLTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the code below would go on with a half-built fixture.
        if (HasFatalFailure()) return;
        m_world->input().m_vScreen = vec2(kGuideSide, kGuideSide);
        world().createDotsProgram();
        world().createStripProgram();
        makeLookAt(&m_view, vec3(0, 700, 800), vec3(0, 0, 0), vec3(0, 1, 0));
        m_projection = camera::perspective(45.0f, 1.0f);
        // The view applies first, then the projection. The dots program takes the two matrices
        // separately, while the arcs and colourNear take this product.
        m_viewProj = m_projection * m_view;
        // Grey matches neither the pure green nor the pure red looked for later, so bare
        // background can't count as a hit.
        glClearColor(0.3f, 0.3f, 0.3f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    // Whether a pixel of this colour lies within two pixels of where the
    // camera puts the point.
    bool colourNear(const content::Image& image, const vec3& point, content::Colour want) const
    {
        const vec3 at = worldToScreen(point, m_viewProj, kGuideSide, kGuideSide);
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                // The projected position is cut to a whole pixel: 100.7 becomes 100, and columns
                // 98 to 102 are searched.
                const int x = static_cast<int>(at.x) + dx, y = static_cast<int>(at.y) + dy;
                // Pixels outside the picture are skipped, so a point projected well outside it
                // gives false.
                if (x < 0 || y < 0 || x >= kGuideSide || y >= kGuideSide) continue;
                const content::Colour c = image.get(x, y);
                // The match is exact apart from alpha, so a blended or smoothed edge pixel doesn't
                // count.
                if (c.r == want.r && c.g == want.g && c.b == want.b) return true;
            }
        return false;
    }

    mat4 m_view, m_projection, m_viewProj;
};

TEST_F(GuideFrames, WorkerArcsRiseOverTheGroundAndHoverLinksAreDotted)
{
    const chunk_array<vec3> workers{vec3(0, 0, 0), vec3(-300, 0, -100), vec3(-150, 0, -250), vec3(150, 0, -250),
                                    vec3(300, 0, -100)};
    useStripProgramInPixels(vec3(0, 1, 0));
    drawLinkArcs(m_viewProj, workers, false);

    const chunk_array<vec3> hovered{vec3(-300, 0, 250), vec3(300, 0, 250)};
    glBindVertexArray(world().m_iDotsVAO);
    // glUniform calls write to the program in use, so this has to come before them.
    glUseProgram(world().m_iDotsProgram);
    glUniformMatrix4fv(world().m_iDotsViewUniform, 1, GL_FALSE, m_view.m);
    glUniformMatrix4fv(world().m_iDotsProjectionUniform, 1, GL_FALSE, m_projection.m);
    glUniform3f(world().m_iDotsColorUniform, 1, 0, 0);
    world().drawDottedArcs(hovered, false, false);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    const content::Image image = readWindowPicture(kGuideSide, kGuideSide);
    keepPicture(image, "guide_links");
    const content::Colour green{0, 255, 0, 255}, red{255, 0, 0, 255};
    const chunk_array<arcEnds> fan = linkArcEnds(workers, false);
    // Fatal, because with an empty list the loop below would check nothing and still pass.
    ASSERT_EQ(fan.size(), 4);
    for (const arcEnds& arc : fan) {
        EXPECT_TRUE(colourNear(image, archPoint(arc, 0.5f), green)) << "the top of the arch to " << arc.m_vTo.x;
        EXPECT_TRUE(colourNear(image, archPoint(arc, 0.25f), green)) << "its rise";
        // Both ends lie at height 0, so their midpoint is on the ground, where a flat line would
        // show green.
        EXPECT_FALSE(colourNear(image, (arc.m_vFrom + arc.m_vTo) * 0.5f, green)) << "nothing on the ground under it";
    }
    const arcEnds link = linkArcEnds(hovered, false)[0];
    EXPECT_TRUE(colourNear(image, archPoint(link, 0.5f), red)) << "a dot at the top of the hover link";
    EXPECT_FALSE(colourNear(image, vec3(0, 0, 250), red)) << "the link arches too";
    EXPECT_FALSE(colourNear(image, vec3(0, 400, -600), green)) << "the sky above stays clear";
}

} // namespace
