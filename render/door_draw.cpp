/*
 * Draws all used door slots with one instanced call, after binding its own vertex array, program
 * and texture and sending its uniforms. The far shadow pass leaves before any of this.
 */
#include "render/door_draw.h"

#include <cstdint>

#include "assets/model.h"
#include "platform/gl_functions.h"
#include "render/programs/program_builder.h"
#include "world/map_view.h"

namespace {

void setMatrix(uint32_t program, const char* name, const mat4& m)
{
    glUniformMatrix4fv(findUniform(program, name), 1, GL_FALSE, m.m);
}

void setInt(uint32_t program, const char* name, int value) { glUniform1i(findUniform(program, name), value); }

const void* indexOffset(int firstIndex)
{
    // GL takes a byte offset into the bound index buffer, passed as a pointer: first index 300
    // becomes 1200.
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(firstIndex) * sizeof(uint32_t));
}

} // namespace

void uiMapView::drawDoors(int pass, const mat4& viewProj, const mat4& shadowBias)
{
    if (pass == FAR_SHADOW_PASS) return;
    // The search by name runs while the index is DOOR_MODEL_UNKNOWN, and its result is kept. A
    // negative index gives no model, and the draw at the end is skipped.
    if (m_iDoorModel == DOOR_MODEL_UNKNOWN) m_iDoorModel = m_assets.getModelIndex(str("door01.tst"));
    const model* door = m_iDoorModel >= 0 ? m_assets.m_aModels[m_iDoorModel] : nullptr;

    glBindVertexArray(m_iDoorVAO);
    glActiveTexture(GL_TEXTURE0 + DOOR_TEXTURE_UNIT);
    glBindTexture(GL_TEXTURE_2D, door ? static_cast<GLuint>(door->m_iTexture) : 0);
    const uint32_t program = m_iDoorProgram;
    glUseProgram(program);
    setMatrix(program, "MVP", viewProj);
    setMatrix(program, "biasMVP", shadowBias);
    setMatrix(program, "biasMVP_low", m_mLowShadowBias);
    glUniform3f(findUniform(program, "u_vEyePos"), m_vEyePos.x, m_vEyePos.y, m_vEyePos.z);
    // Without its pass the program would cut the reflection at the water
    // line in no pass and test alpha in every pass but the near shadow map.
    setInt(program, "pass", pass);
    // Samplers take the plain unit number, while glActiveTexture above takes GL_TEXTURE0 plus that
    // number.
    setInt(program, "texture0", DOOR_TEXTURE_UNIT);
    setInt(program, "ShadowMap", NEAR_SHADOW_UNIT);
    setInt(program, "ShadowMap_low", LOW_SHADOW_UNIT);
    glUniform1f(findUniform(program, "u_flSnowAmount"), m_flSnowAmount);

    // The bindings have already changed here, so a caller can't count on its own program or vertex
    // array even when no door is drawn.
    if (!door || m_iDoorSlotsUsed <= 0) return;
    glDrawElementsInstancedBaseVertexBaseInstance(GL_TRIANGLES, door->m_iIndexCount, GL_UNSIGNED_INT,
                                                  indexOffset(door->m_iFirstIndex), m_iDoorSlotsUsed,
                                                  door->m_iBaseVertex, 0);
}
