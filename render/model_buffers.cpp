#include "render/model_buffers.h"

#include "assets/world_assets.h"
#include "platform/gl_functions.h"

namespace {

// Buffers have no fixed kind in GL; uploading through the copy target keeps
// the element binding of whatever vertex array is bound untouched.
template <class T>
uint32_t uploadStatic(const chunk_array<T>& items)
{
    const GLenum target = GL_COPY_WRITE_BUFFER;
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(target, buffer);
    glBufferData(target, static_cast<GLsizeiptr>(items.size()) * static_cast<GLsizeiptr>(sizeof(T)), items.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(target, 0);
    return buffer;
}

modelBufferPair uploadList(const chunk_array<modelVertex>& vertices, const chunk_array<int>& indices)
{
    return {uploadStatic(vertices), uploadStatic(indices)};
}

} // namespace

void createModelBuffers(const worldAssets& assets, modelBuffers& out)
{
    out.m_static = uploadList(assets.m_aModelVertices, assets.m_aModelIndices);
    out.m_animated = uploadList(assets.m_aAnimatedVertices, assets.m_aAnimatedIndices);
    out.m_build = uploadList(assets.m_aBuildVertices, assets.m_aBuildIndices);
}
