/*
 * Draws building models, skinned figures, foam, fences and link arcs with the resources of one map
 * view. Most draws read the matrices stored in that view, so a pass has to set them before any
 * building is drawn; drawFoam takes its matrices as arguments instead. install() makes this object
 * the current renderer, and destruction withdraws it if it still is.
 */
#include "render/gl_building_renderer.h"
#include "render/gl_draw_seam.h"

#include "assets/model.h"
#include "buildings/fence_section.h"
#include "platform/gl_functions.h"
#include "render/link_arcs.h"
#include "render/model_draw.h"
#include "world/map_view.h"

glBuildingRenderer::~glBuildingRenderer() { uninstall(); }

void glBuildingRenderer::install() { setBuildingRenderer(this); }

void glBuildingRenderer::uninstall()
{
    // Only the renderer now installed withdraws itself. If another one was installed after it,
    // that one stays in place.
    if (&currentBuildingRenderer() == this) setBuildingRenderer(nullptr);
}

// Mirroring flips the handedness of the triangles, so the front faces turn.
void glBuildingRenderer::setMirrored(bool mirrored) { glFrontFace(mirrored ? GL_CW : GL_CCW); }

// Follows the rules of switchWaterFog: a depth pass ignores the call, and switching on can still
// leave the fog off under full snow.
void glBuildingRenderer::setWaterFog(bool on) { switchWaterFog(m_world, on); }

void glBuildingRenderer::drawModel(int model, const mat4& world, const chunk_array<float>& heights, int stages,
                                   float alpha, float snow)
{
    // No crossfade and no second texture: the two arguments that drawModelBlended fills in.
    const float noCrossfade = 0.0f;
    const int noTexture = -1;
    m_world.drawModel(model, heights, m_world.m_mPassViewProj, m_world.m_mPassShadowBias, world, stages, alpha, snow,
                      noCrossfade, noTexture);
}

void glBuildingRenderer::drawModelBlended(int model, const mat4& world, const chunk_array<float>& heights, int stages,
                                          float blend, const char* blendTexture)
{
    const float opaque = 1.0f, ownSnow = 1.0f;
    const bool scaleByQuality = true, clamp = false;
    // The id is not kept here; each draw asks the map view for the texture by its name.
    const int texture = m_world.loadTexture(str(blendTexture), scaleByQuality, clamp);
    m_world.drawModel(model, heights, m_world.m_mPassViewProj, m_world.m_mPassShadowBias, world, stages, opaque,
                      ownSnow, blend, texture);
}

void glBuildingRenderer::drawStage(int model, const mat4& world, const chunk_array<float>& heights, int stage,
                                   float rise)
{
    drawBuildStageModel(model, heights, m_world.m_mPassViewProj, m_world.m_mPassShadowBias, world, stage, rise);
}

void glBuildingRenderer::drawSkinned(int model, const mat4& world, const mat4* bones, int boneCount)
{
    // The raw array is copied because drawAnimatedModel takes a chunk_array. The list is a member
    // that lives on between calls, so it has to be emptied first: a figure of 25 bones after one
    // of 40 would otherwise pass 65 matrices.
    m_aBones.clear();
    for (int i = 0; i < boneCount; ++i) m_aBones.push(bones[i]);
    const int noStep = -1;
    const int ownTexture = -1;
    const int noOverlay = -1;
    drawAnimatedModel(model, m_aBones, m_world.m_mPassViewProj, m_world.m_mPassShadowBias, world, noStep, ownTexture,
                      noOverlay);
}

void glBuildingRenderer::drawFoam(int modelIndex, const mat4& viewProj, const mat4& shadowBias, const mat4& world,
                                  float alpha)
{
    const model* m = m_world.getModel(modelIndex);
    const uint32_t program = m_world.m_iFoamProgram;
    // An unknown model, a foam program that was not built and fully faded foam all end here,
    // before any GL call.
    if (!m || program == 0 || alpha <= 0.0f) return;
    // Locations hold for one program only. The remembered id starts at 0, which the test above has
    // already turned away, so the first foam draw looks them up.
    if (m_iFoamUniformsOf != program) {
        m_iFoamMVP = glGetUniformLocation(program, "MVP");
        m_iFoamBiasMVP = glGetUniformLocation(program, "biasMVP");
        m_iFoamAlpha = glGetUniformLocation(program, "u_flAlpha");
        m_iFoamUniformsOf = program;
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(m->m_iTexture));
    const mat4 mvp = viewProj * world;
    const mat4 biasMvp = shadowBias * world;
    // Uniforms go to the program in use and the draw reads the bound vertex array. Neither is set
    // here, so the caller must have made the foam program current and bound the models' vertex
    // array.
    glUniformMatrix4fv(m_iFoamMVP, 1, GL_FALSE, mvp.m);
    glUniformMatrix4fv(m_iFoamBiasMVP, 1, GL_FALSE, biasMvp.m);
    glUniform1f(m_iFoamAlpha, alpha);
    // GL wants the start as a byte offset into the index buffer: first index 300 gives 300 * 4 =
    // 1200. The base vertex is then added to each index, so a model's indices can count from its
    // own first vertex.
    glDrawElementsBaseVertex(GL_TRIANGLES, m->m_iIndexCount, GL_UNSIGNED_INT,
                             reinterpret_cast<const void*>(static_cast<size_t>(m->m_iFirstIndex) * sizeof(uint32_t)),
                             m->m_iBaseVertex);
}

void glBuildingRenderer::drawFence(const fence_section& fence)
{
    drawFenceSectionModel(fence.m_iModel, m_world.m_mPassViewProj, fence.m_matTransform, fence.m_aPostHeights,
                          fence.m_iIndexCount, fence.m_flAngle);
}

void glBuildingRenderer::drawGroundLinks(const chunk_array<vec3>& points)
{
    // One arch from the building's centre to each of its people.
    const bool inPairs = false;
    drawLinkArcs(m_world.m_mPassViewProj, points, inPairs);
}

void glBuildingRenderer::drawGroundLinkPairs(const chunk_array<vec3>& points)
{
    const bool inPairs = true;
    drawLinkArcs(m_world.m_mPassViewProj, points, inPairs);
}
