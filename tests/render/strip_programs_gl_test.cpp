/*
 * Draws guide shapes into a small OpenGL window and reads single pixels back to see where they
 * landed. Before each test the fixture builds both programs and clears the window to black, so a
 * black pixel means that nothing visible was drawn there. Vertex array, program and uniforms are
 * GL context state, so the tests that set them do so before the draw that uses them.
 */
#include <gtest/gtest.h>

#include <array>

#include "assets/model.h"
#include "ent/agent.h"
#include "platform/gl_functions.h"
#include "render/link_arcs.h"
#include "render/marker_mesh.h"
#include "render/path_ribbon.h"
#include "render/programs/strip_program.h"
#include "render/progress_ring.h"
#include "tests/render/world_gl_fixture.h"

namespace {

using rgb = std::array<int, 3>;
const rgb kBlack{0, 0, 0};
const rgb kRed{255, 0, 0};
const rgb kGreen{0, 255, 0};

// Clip space spans 2 units over 64 pixels: x lands on column 32 + 32x and y on row 32 - 32y, so
// 0.75 is column 56 or row 8.
constexpr int kSide = 64;

// A world with both guide programs built, drawing into a black 64-pixel
// window it knows the size of.
class StripPrograms : public worldGLTest {
protected:
    int windowSide() const override { return kSide; }
    // The tests call glGetError themselves. It also clears the error it returns, so a check
    // reports what went wrong since the previous one.
    bool failOnGLErrors() const override { return false; }

    void SetUp() override
    {
        worldGLTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so without this
        // check the lines below would run on a half-built world.
        if (HasFatalFailure()) return;
        m_world->input().m_vScreen = vec2(kSide, kSide);
        world().createDotsProgram();
        world().createStripProgram();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    // Window pixel, y down as the UI counts it.
    static rgb pixel(int x, int y)
    {
        // Waits for the queued draws to complete. GL counts rows from the bottom, so y = 0 reads
        // row 63.
        glFinish();
        unsigned char rgba[4] = {};
        glReadPixels(x, kSide - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return {rgba[0], rgba[1], rgba[2]};
    }

    void useStripProgram(uint32_t vao, const mat4& mvp, const vec3& colour)
    {
        glBindVertexArray(vao);
        // glUniform calls write to the program in use, so this has to come before them.
        glUseProgram(world().m_iStripProgram);
        glUniformMatrix4fv(world().m_iStripMVPUniform, 1, GL_FALSE, mvp.m);
        glUniform3f(world().m_iStripColorUniform, colour.x, colour.y, colour.z);
    }

    static GLint bufferSize(uint32_t buffer)
    {
        // Only this test asks a buffer its size, so it fetches the call itself.
        const auto getParameter =
            reinterpret_cast<PFNGLGETBUFFERPARAMETERIVPROC>(SDL_GL_GetProcAddress("glGetBufferParameteriv"));
        GLint size = 0;
        // The copy-read target is used so that the query leaves the array and element buffer
        // bindings alone.
        glBindBuffer(GL_COPY_READ_BUFFER, buffer);
        getParameter(GL_COPY_READ_BUFFER, GL_BUFFER_SIZE, &size);
        glBindBuffer(GL_COPY_READ_BUFFER, 0);
        return size;
    }

    static mat4 scaled(float x, float y, float z)
    {
        mat4 m;
        m[0] = x, m[5] = y, m[10] = z;
        return m;
    }
};

TEST_F(StripPrograms, BothProgramsLinkWithTheirUniformsAndFullSizeBuffers)
{
    for (uint32_t program : {world().m_iStripProgram, world().m_iDotsProgram}) {
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE);
    }
    // A location of -1 means the linked program has no active uniform of that name, which includes
    // one the shader declares but never uses.
    EXPECT_NE(world().m_iStripMVPUniform, -1);
    EXPECT_NE(world().m_iStripColorUniform, -1);
    EXPECT_NE(world().m_iDotsColorUniform, -1);
    EXPECT_NE(world().m_iDotsViewUniform, -1);
    EXPECT_NE(world().m_iDotsProjectionUniform, -1);
    EXPECT_NE(world().m_iStripVAO, world().m_iPathStripVAO);
    EXPECT_EQ(bufferSize(world().m_iStripVBO), 72000);
    EXPECT_EQ(bufferSize(world().m_iPathStripVBO), 72000);
    EXPECT_EQ(bufferSize(world().m_iDotsVBO), 12000);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(StripPrograms, AQuarterProgressRingCoversTwelveToThreeOClockOnly)
{
    drawProgressRing(vec2(32, 32), 20.0f, 6.0f, 0.25f, vec3(1, 0, 0));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The probes on the ring lie about 17 pixels from its centre: this one 12 right and 12 up, the
    // later ones 17 straight left or down.
    EXPECT_EQ(pixel(44, 20), kRed) << "half past one, on the ring";
    EXPECT_EQ(pixel(32, 32), kBlack) << "the hole in the middle";
    EXPECT_EQ(pixel(15, 32), kBlack) << "nine o'clock is still to come";
    EXPECT_EQ(pixel(32, 49), kBlack) << "six o'clock is still to come";

    // Drawn over the first ring without a clear, so the pixel at nine o'clock turns from black to
    // green.
    drawProgressRing(vec2(32, 32), 20.0f, 6.0f, 1.0f, vec3(0, 1, 0));
    EXPECT_EQ(pixel(15, 32), kGreen) << "a full ring goes all the way round";
    EXPECT_EQ(pixel(32, 32), kBlack);
}

TEST_F(StripPrograms, LinkArcsDrawAnArchAboveTheLineBetweenTheirPoints)
{
    // World units to clip space at 1/200: the arch of two points 300 apart
    // spans the window, its top 150 above them.
    const mat4 viewProj = scaled(1.0f / 200, 1.0f / 200, 1.0f / 200);
    useStripProgramInPixels(vec3(0, 1, 0));
    drawLinkArcs(viewProj, {vec3(-150, -100, 0), vec3(150, -100, 0)}, false);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The end points have clip y -100/200 = -0.5, row 48. A top 150 higher is at 50/200 = 0.25,
    // row 24.
    EXPECT_EQ(pixel(32, 24), kGreen) << "top of the arch";
    EXPECT_EQ(pixel(32, 48), kBlack) << "no straight line under it";
    EXPECT_EQ(pixel(32, 10), kBlack);
}

TEST_F(StripPrograms, DottedArcsDrawTheirDotsInOneInstancedPass)
{
    glBindVertexArray(world().m_iDotsVAO);
    glUseProgram(world().m_iDotsProgram);
    mat4 view;
    // Moves the arch down to centre it: a height of 150 becomes 75 in view space, then 0.75 in
    // clip space, which is row 8.
    view.setTranslation(vec3(0, -75, 0));
    const mat4 projection = scaled(1.0f / 40, 1.0f / 100, 1.0f / 100);
    glUniformMatrix4fv(world().m_iDotsViewUniform, 1, GL_FALSE, view.m);
    glUniformMatrix4fv(world().m_iDotsProjectionUniform, 1, GL_FALSE, projection.m);
    glUniform3f(world().m_iDotsColorUniform, 1, 0, 0);
    world().drawDottedArcs({vec3(-30, 0, 0), vec3(30, 0, 0)}, false, false);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(pixel(32, 8), kRed) << "the dot on top of the arch";
    EXPECT_EQ(pixel(32, 40), kBlack) << "under the arch";

    // Thousands of dots (a very long arch) go up in several batches.
    world().drawDottedArcs({vec3(-30000, 0, 0), vec3(30000, 0, 0)}, false, true);
    // Read after the second call, so positions left over from the first arch would make the count
    // too high.
    EXPECT_EQ(world().m_aDotPositions.size(), 6001);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(StripPrograms, APathRibbonIsWrittenToItsOwnBufferAndDrawnAsAStrip)
{
    chunk_array<pathPoint> path;
    for (float x : {-6.0f, 6.0f}) {
        pathPoint p;
        p.m_vPos = vec3(x, 0, 0);
        path.push(p);
    }
    // Starts at a value no ribbon can have, so a call that never writes the count fails the check.
    // Two path points give 4 vertices, a pair for each.
    int count = -1;
    buildPathRibbon(path, count);
    EXPECT_EQ(count, 4);
    // Ground x to window x and ground z to window y, at 1/8.
    mat4 topDown;
    // Matrices are column-major, so element 9 feeds z into y. Clearing 5 and 10 drops height and
    // flattens depth to 0. A pixel is a quarter of a unit, so row 20 lies about 3 units beside the
    // path.
    topDown[0] = 1.0f / 8, topDown[5] = 0, topDown[9] = 1.0f / 8, topDown[10] = 0;
    useStripProgram(world().m_iPathStripVAO, topDown, vec3(1, 0, 0));
    glDrawArrays(GL_TRIANGLE_STRIP, 0, count);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(pixel(32, 32), kRed) << "on the path";
    EXPECT_EQ(pixel(32, 20), kBlack) << "beside it";

    buildPathRibbon(chunk_array<pathPoint>{}, count);
    EXPECT_EQ(count, 0) << "an empty path leaves nothing to draw";
}

TEST_F(StripPrograms, TheMarkerIsDrawnFromItsModelsTriangles)
{
    auto* marker = new model(0, 0, 0, "marker.png", kMarkerModelName);
    // The vertices must exist before the triangle takes pointers to them.
    marker->m_aVertices.resize(3);
    marker->m_aVertices[0].position = vec3(-0.5f, -0.5f, 0);
    marker->m_aVertices[1].position = vec3(0.5f, -0.5f, 0);
    marker->m_aVertices[2].position = vec3(0, 0.5f, 0);
    modelTriangle t;
    t.a = &marker->m_aVertices[0], t.b = &marker->m_aVertices[1], t.c = &marker->m_aVertices[2];
    marker->m_aTriangles.push(t);
    world().m_assets.m_aModels.push(marker);

    useStripProgram(world().m_iStripVAO, mat4(), vec3(0, 1, 0));
    world().drawMarkerMesh();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(pixel(32, 36), kGreen) << "inside the triangle";
    EXPECT_EQ(pixel(4, 4), kBlack);
}

TEST_F(StripPrograms, AMissingMarkerModelDrawsNothing)
{
    useStripProgram(world().m_iStripVAO, mat4(), vec3(0, 1, 0));
    world().drawMarkerMesh();
    // The second call covers drawing again after the model was not found the first time.
    world().drawMarkerMesh();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(world().m_aMarkerVertices.isEmpty());
    EXPECT_EQ(pixel(32, 32), kBlack);
}

} // namespace
