/*
 * Checks that what the world writes through its GPU seam arrives in the right bytes of real GL
 * buffers, and that the world keeps running when a buffer or the whole context is absent. The
 * fixture looks up the GL entry points, a test gives the world zero-filled buffers, ticks it, and
 * compares the bytes of a slot with the object in memory. The zero filling is what makes an
 * untouched slot recognizable. The last test uses no fixture and so runs without a context.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_opengl.h>
#include <SDL_opengl_glext.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "ent/door_instance.h"
#include "ent/particle_emitter.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/offscreen_gl_context.h"
#include "world/gpu_seam.h"

namespace {

// The world's uploads into real buffers of an offscreen GL 4.3 core context,
// read back with glGetBufferSubData.
class glUploads : public offscreenGLTest {
protected:
    // The base SetUp runs first because the lookups below need the GL context it provides.
    void SetUp() override
    {
        offscreenGLTest::SetUp();
        // A fatal assertion only leaves the function it stands in, so a failure in the base SetUp
        // would otherwise carry on into the lookups.
        if (HasFatalFailure()) return;
        m_genBuffers = reinterpret_cast<PFNGLGENBUFFERSPROC>(SDL_GL_GetProcAddress("glGenBuffers"));
        m_bindBuffer = reinterpret_cast<PFNGLBINDBUFFERPROC>(SDL_GL_GetProcAddress("glBindBuffer"));
        m_bufferData = reinterpret_cast<PFNGLBUFFERDATAPROC>(SDL_GL_GetProcAddress("glBufferData"));
        m_getBufferSubData = reinterpret_cast<PFNGLGETBUFFERSUBDATAPROC>(SDL_GL_GetProcAddress("glGetBufferSubData"));
        ASSERT_TRUE(m_genBuffers && m_bindBuffer && m_bufferData && m_getBufferSubData);
    }

    GLuint makeBuffer(size_t bytes)
    {
        GLuint buffer = 0;
        m_genBuffers(1, &buffer);
        m_bindBuffer(GL_ARRAY_BUFFER, buffer);
        // The zeros are passed explicitly because glBufferData with a null pointer leaves the
        // contents undefined, and a test reads zeros back from a slot that was not written.
        std::vector<uint8_t> zeros(bytes, 0);
        m_bufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), zeros.data(), GL_DYNAMIC_DRAW);
        m_bindBuffer(GL_ARRAY_BUFFER, 0);
        return buffer;
    }

    // Offset and length are in bytes and must lie inside the buffer. Past its end
    // glGetBufferSubData only raises a GL error, and the result would stay all zeros.
    std::vector<uint8_t> readBack(GLuint buffer, size_t offset, size_t bytes)
    {
        std::vector<uint8_t> out(bytes);
        m_bindBuffer(GL_ARRAY_BUFFER, buffer);
        m_getBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes), out.data());
        m_bindBuffer(GL_ARRAY_BUFFER, 0);
        return out;
    }

    PFNGLGENBUFFERSPROC m_genBuffers = nullptr;
    PFNGLBINDBUFFERPROC m_bindBuffer = nullptr;
    PFNGLBUFFERDATAPROC m_bufferData = nullptr;
    PFNGLGETBUFFERSUBDATAPROC m_getBufferSubData = nullptr;
};

} // namespace

TEST_F(glUploads, DoorAndEmitterUploadsLandInTheirSlots)
{
    headlessMapView h;
    uiMapView& w = h.world();
    ASSERT_TRUE(w.m_seams.gpu().hasContext()) << "the game's own seam writes into the current context";
    w.m_iDoorInstanceVBO = makeBuffer(4 * sizeof(DoorInstance));
    w.m_iParticleVBO = makeBuffer(400 * sizeof(particle));

    // Index and array position agree, so door 2 is expected at byte 2 * sizeof(DoorInstance). The
    // nonzero open angle keeps a door's bytes from being all zero, so a stray upload of door 0
    // would show in its slot.
    for (int i = 0; i < 3; ++i) {
        DoorInstance d;
        d.m_iIndex = i;
        d.m_flOpenAngle = 1.0f;
        w.m_aDoors.push(d);
    }
    w.m_aDoors[2].open();
    h.tick(3, 0.1);
    EXPECT_EQ(readBack(w.m_iDoorInstanceVBO, 2 * sizeof(DoorInstance), sizeof(DoorInstance)),
              std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(w.m_aDoors.at(2)),
                                   reinterpret_cast<const uint8_t*>(w.m_aDoors.at(2)) + sizeof(DoorInstance)));
    // Only door 2 was opened, so the slot of door 0 must still hold the zeros from makeBuffer.
    EXPECT_EQ(readBack(w.m_iDoorInstanceVBO, 0, sizeof(DoorInstance)), std::vector<uint8_t>(sizeof(DoorInstance), 0));

    auto* smoke = new ent::particle_emitter();
    smoke->setPosition(vec3(10, 20, 30));
    h.spawn(smoke);
    smoke->m_bActive = true;
    h.tick(3, 0.5);
    // The pool size is in bytes, while m_iFirstInstance counts particles and is scaled to bytes
    // for the offset.
    const size_t pool = static_cast<size_t>(smoke->m_aParticles.size()) * sizeof(particle);
    const auto uploaded = readBack(w.m_iParticleVBO, smoke->m_iFirstInstance * sizeof(particle), pool);
    EXPECT_EQ(std::memcmp(uploaded.data(), smoke->m_aParticles.data(), pool), 0);
}

// A world whose programs have not made their buffers and textures yet
// uploads into none of them: the GL calls are left out, not made on object 0
// (which the fixture's debug output would report).
TEST_F(glUploads, UploadsBeforeTheBuffersAreMadeAreLeftOut)
{
    headlessMapView h;
    uiMapView& w = h.world();
    ASSERT_EQ(w.m_iDoorInstanceVBO, 0u);
    DoorInstance d;
    d.m_flOpenAngle = 1.0f;
    w.m_aDoors.push(d);
    w.m_aDoors[0].open();
    h.tick(3, 0.1);
    const uint8_t texel[4] = {1, 2, 3, 4};
    const float floatTexel[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    w.m_seams.gpu().texel(0, 0, 0, texel);
    w.m_seams.gpu().floatTexel(0, 0, 0, floatTexel);
    // The door still starts to open: leaving out the upload must not hold up the simulation.
    EXPECT_EQ(w.m_aDoors[0].m_eState, DoorInstance::OPENING);
}

TEST(HeadlessUploads, NoGlCallWithoutAContext)
{
    headlessMapView h;
    EXPECT_FALSE(h.world().m_seams.gpu().hasContext());
    DoorInstance d;
    d.m_flOpenAngle = 1.0f;
    h.world().m_aDoors.push(d);
    h.world().m_aDoors[0].open();
    h.tick(3, 0.1); // would crash on a GL call without a context
    EXPECT_EQ(h.world().m_aDoors[0].m_eState, DoorInstance::OPENING);
}
