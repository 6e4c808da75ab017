/*
 * Draws a run of plants that share one look with a single instanced call, after setting the
 * textures and uniforms of that look.
 */
#include "render/crop_draw.h"

#include <algorithm>
#include <cstdint>

#include "assets/model.h"
#include "platform/gl_functions.h"
#include "render/programs/program_builder.h"
#include "world/map_view.h"

void drawCropRun(const uiMapView& world, const cropLook& look, int first, int count, const mat4& viewProj,
                 const mat4& shadowBias)
{
    const model* crop = look.m_iModel >= 0 ? world.getModel(look.m_iModel) : nullptr;
    // Leaving here touches no GL state.
    if (!crop || count <= 0 || first < 0) return;
    const fieldLocations& l = world.m_fieldLocations;
    // A negative index becomes 0, the GL name for no texture, instead of wrapping to a huge
    // unsigned one.
    bindTextureToUnit(fieldUnit::GREEN, GL_TEXTURE_2D, static_cast<uint32_t>(std::max(0, look.m_iGreenTexture)));
    bindTextureToUnit(fieldUnit::RIPE, GL_TEXTURE_2D, static_cast<uint32_t>(std::max(0, look.m_iRipeTexture)));
    bindTextureToUnit(fieldUnit::BLOSSOM, GL_TEXTURE_2D, static_cast<uint32_t>(std::max(0, look.m_iBlossomTexture)));
    glUniform3f(l.m_iScale, look.m_vScale.x, look.m_vScale.y, look.m_vScale.z);
    glUniform1f(l.m_iRipeness, look.m_flRipeness);
    glUniform1f(l.m_iBlossom, look.m_flBlossom);
    glUniformMatrix4fv(l.m_iMVP, 1, GL_FALSE, viewProj.m);
    glUniformMatrix4fv(l.m_iBiasMVP, 1, GL_FALSE, shadowBias.m);
    // The base instance shifts attributes of divisor 1 to the run's first plant: first 100 and
    // count 20 read entries 100 to 119. gl_InstanceID still starts at 0.
    glDrawElementsInstancedBaseVertexBaseInstance(
        GL_TRIANGLES, crop->m_iIndexCount, GL_UNSIGNED_INT,
        reinterpret_cast<const void*>(static_cast<uintptr_t>(crop->m_iFirstIndex) * sizeof(uint32_t)), count,
        crop->m_iBaseVertex, static_cast<GLuint>(first));
}
