/*
 * Fills the static and build-stage lists of a small asset set, uploads them with
 * createModelBuffers and reads the GL buffers back to compare them byte by byte with the lists.
 * The animated lists stay empty, so for them the test asks just for non-zero buffer names. SetUp
 * has to load the extension functions before a test makes its first buffer call.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "assets/world_assets.h"
#include "platform/gl_functions.h"
#include "render/model_buffers.h"
#include "tests/support/offscreen_gl_context.h"

namespace {

class ModelBuffers : public offscreenGLTest {
protected:
    void SetUp() override
    {
        offscreenGLTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so without this
        // check the extensions would be loaded after a failed setup.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(initExtensions());
    }

    template <class T>
    static void expectHolds(uint32_t buffer, const chunk_array<T>& items)
    {
        const size_t size = static_cast<size_t>(items.size()) * sizeof(T);
        std::vector<uint8_t> expected(size), held(size);
        std::memcpy(expected.data(), items.data(), size);
        // The copy-read target is used because binding here leaves the vertex and element array
        // bindings as they were.
        glBindBuffer(GL_COPY_READ_BUFFER, buffer);
        glGetBufferSubData(GL_COPY_READ_BUFFER, 0, static_cast<GLsizeiptr>(size), held.data());
        glBindBuffer(GL_COPY_READ_BUFFER, 0);
        EXPECT_EQ(held, expected);
    }
};

// Each list goes up as it stands, byte for byte, and an empty list still
// gets buffers so vertex arrays can be made over every list.
TEST_F(ModelBuffers, EachListIsUploadedByteForByteAndAnEmptyListStillGetsBuffers)
{
    worldAssets assets;
    modelVertex v;
    v.position = vec3(1, 2, 3);
    v.bone = 7;
    assets.m_aModelVertices.push(v);
    v.position = vec3(4, 5, 6);
    assets.m_aModelVertices.push(v);
    for (int i : {0, 1, 1}) assets.m_aModelIndices.push(i);
    assets.m_aBuildVertices.push(v);
    assets.m_aBuildIndices.push(0);

    modelBuffers buffers;
    createModelBuffers(assets, buffers);

    expectHolds(buffers.m_static.m_iVertices, assets.m_aModelVertices);
    expectHolds(buffers.m_static.m_iIndices, assets.m_aModelIndices);
    expectHolds(buffers.m_build.m_iVertices, assets.m_aBuildVertices);
    expectHolds(buffers.m_build.m_iIndices, assets.m_aBuildIndices);
    EXPECT_NE(buffers.m_animated.m_iVertices, 0u);
    EXPECT_NE(buffers.m_animated.m_iIndices, 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
