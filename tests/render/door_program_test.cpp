#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ent/door_instance.h"
#include "platform/gl_functions.h"
#include "render/model_buffers.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/offscreen_gl_context.h"
#include "world/door_instances.h"
#include "world/gpu_seam.h"

namespace {

// Five door types side by side, one colour each.
constexpr unsigned char kTypeColours[5][4] = {
    {200, 0, 0, 255}, {0, 200, 0, 255}, {0, 0, 200, 255}, {200, 200, 0, 255}, {0, 200, 200, 255}};

// The world sees 0..20 in x and y across the whole window.
mat4 viewOfTheDoors()
{
    mat4 m;
    m[0] = 0.1f;
    m[5] = 0.1f;
    m[10] = 0.001f;
    m[12] = -1.0f;
    m[13] = -1.0f;
    return m;
}

// A real world's door table and program in an offscreen context, with the
// uploads going to the GL buffers.
class DoorProgram : public offscreenGLTest {
protected:
    void SetUp() override
    {
        offscreenGLTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(initExtensions());
        ASSERT_TRUE(w().m_seams.gpu().hasContext());
        addModels();
        createModelBuffers(w().m_assets, w().m_modelBuffers);
        w().createDoorProgram();
        w().m_vEyePos = vec3(0, 0, 100);
    }

    uiMapView& w() { return h.world(); }

    // Another model first, so the door's indices and vertices start past
    // the beginning of the shared lists.
    void addModels()
    {
        worldAssets& a = w().m_assets;
        addQuad(a, "other.tst", vec3(0, 1, 0));
        // A leaf 10 wide and 20 high from its hinge. Its normal lies across
        // the sun, so it shows the plain ambient light whatever the shadows.
        addQuad(a, "door01.tst", vec3(0.866f, -0.5f, 0.0f));
    }

    static void addQuad(worldAssets& a, const char* name, const vec3& normal)
    {
        const int firstIndex = a.m_aModelIndices.size();
        const int baseVertex = a.m_aModelVertices.size();
        for (const vec3& p : {vec3(0, 0, 0), vec3(10, 0, 0), vec3(10, 20, 0), vec3(0, 20, 0)}) {
            modelVertex v;
            v.position = p;
            v.normal = normal;
            v.tc = vec2(0.1f, 0.5f); // the middle of the first type's column
            a.m_aModelVertices.push(v);
        }
        for (int i : {0, 1, 2, 0, 2, 3}) a.m_aModelIndices.push(i);
        auto* m = new model(firstIndex, baseVertex, 6, str(""), str(name));
        m->m_iTexture = static_cast<int>(typeTexture());
        a.m_aModels.push(m);
    }

    static GLuint typeTexture()
    {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 5, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, kTypeColours);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        return texture;
    }

    std::vector<uint8_t> bufferBytes(size_t bytes)
    {
        std::vector<uint8_t> held(bytes);
        glBindBuffer(GL_COPY_READ_BUFFER, w().m_iDoorInstanceVBO);
        glGetBufferSubData(GL_COPY_READ_BUFFER, 0, static_cast<GLsizeiptr>(bytes), held.data());
        glBindBuffer(GL_COPY_READ_BUFFER, 0);
        return held;
    }

    static std::vector<int> pixel(int x, int y)
    {
        unsigned char rgba[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return {rgba[0], rgba[1], rgba[2]};
    }

    // The colour a texel takes under the plain ambient light of a snowless
    // day, with the selection's fill when the leaf is highlighted.
    static std::vector<int> lit(const unsigned char* texel, bool selected)
    {
        const float ambient[3] = {0.4f, 0.4f, 0.45f};
        const float highlight[3] = {1.0f, 0.933f, 0.478f};
        std::vector<int> out;
        for (int c = 0; c < 3; ++c) {
            float v = texel[c] / 255.0f * ambient[c];
            if (selected) v = v * 0.8f + highlight[c] * 0.2f;
            out.push_back(static_cast<int>(v * 255.0f + 0.5f));
        }
        return out;
    }

    static void expectNear(const std::vector<int>& got, const std::vector<int>& want, const char* what)
    {
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], want[c], 3) << what << " channel " << c;
    }

    headlessMapView h;
};

TEST_F(DoorProgram, TheBufferMirrorsTheTableAndOneDrawShowsEveryLeafByItsType)
{
    int linked = 0;
    glGetProgramiv(w().m_iDoorProgram, GL_LINK_STATUS, &linked);
    ASSERT_TRUE(linked);
    const size_t tableBytes = static_cast<size_t>(DOOR_SLOTS) * sizeof(DoorInstance);
    EXPECT_EQ(tableBytes, 448000u);

    DoorInstance* plain = addDoorInstance(vec3(0, 0, 0), 0.0f, false, 3);
    DoorInstance* gone = addDoorInstance(vec3(5, 0, 0), 0.0f, false, 0);
    gone->m_pPartner = addDoorInstance(vec3(5, 0, 18), 180.0f, true, 0);
    DoorInstance* selected = addDoorInstance(vec3(10, 0, 0), 0.0f, false, 1);
    removeDoorInstance(gone);
    selected->m_iHighlight = 1;
    selected->upload();
    ASSERT_EQ(plain->m_iIndex, 0);
    ASSERT_EQ(w().m_iDoorSlotsUsed, 4);

    const std::vector<uint8_t> held = bufferBytes(tableBytes);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "the buffer holds the whole table";
    EXPECT_EQ(std::memcmp(held.data(), w().m_aDoors.data(), tableBytes), 0);

    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    w().drawDoors(1, viewOfTheDoors(), mat4());
    glFinish();
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(static_cast<uint32_t>(current), w().m_iDoorProgram);
    expectNear(pixel(4, 8), lit(kTypeColours[3], false), "type 3 leaf");
    // The freed double door stood over the first leaf from x = 5 on.
    expectNear(pixel(6, 8), lit(kTypeColours[3], false), "type 3 leaf where the freed one stood");
    expectNear(pixel(12, 8), lit(kTypeColours[1], true), "selected type 1 leaf");
}

TEST_F(DoorProgram, TheFarShadowMapGetsNoDoors)
{
    addDoorInstance(vec3(0, 0, 0), 0.0f, false, 3);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    w().drawDoors(5, viewOfTheDoors(), mat4());
    glFinish();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(pixel(4, 8), (std::vector<int>{0, 0, 0}));
    // The reflection pass does draw them.
    w().drawDoors(3, viewOfTheDoors(), mat4());
    glFinish();
    expectNear(pixel(4, 8), lit(kTypeColours[3], false), "reflected leaf");
}

} // namespace
