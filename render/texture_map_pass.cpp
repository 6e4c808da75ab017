// The terrain texture map: the whole map seen from above into two colour
// layers that the terrain program reads for roads, furrows, leaves and the
// trodden ground under buildings.

#include "platform/gl_functions.h"
#include "render/programs/program_builder.h"
#include "render/programs/texture_map_programs.h"
#include "world/map_view.h"
#include "world/terrain/view_matrices.h"

namespace {
constexpr int TEXTURE_MAP_SIDE = 4096;
}

mat4 textureMapProjection()
{
    mat4 ortho, look;
    makeOrtho(&ortho, -10000.0f, 10000.0f, -10000.0f, 10000.0f, -10000.0f, 10000.0f);
    makeLookAt(&look, vec3(0.0f, 1.0f, 0.0f), vec3(0.0f, 0.0f, 0.0f), vec3(0.0f, 0.0f, -1.0f));
    return ortho * look;
}

void uiMapView::drawRoadMap(const mat4& projection)
{
    if (m_iRoadMapProgram == 0 || m_iRoadSegmentIndexCount == 0)
        return;
    glBindVertexArray(m_iRoadMapVAO);
    glUseProgram(m_iRoadMapProgram);
    glUniformMatrix4fv(m_iRoadMapMVPUniform, 1, GL_FALSE, projection.m);
    bindTextureToUnit(0, GL_TEXTURE_2D, m_iRoadSegmentTexture > 0 ? static_cast<uint32_t>(m_iRoadSegmentTexture) : 0u);
    glDepthMask(GL_FALSE);
    const struct {
        int m_iOut, m_iFirst, m_iCount;
    } ranges[] = {{roadMapOut::REGULAR, 0, m_iUploadedLinks},
                  {roadMapOut::PAVED, kPavedLinkSlot, m_iPavedLinks},
                  {roadMapOut::PLOUGHED, kPloughedLinkSlot, m_iPloughedLinks}};
    for (const auto& r : ranges) {
        if (r.m_iCount <= 0)
            continue;
        glUniform1i(m_iRoadMapOutUniform, r.m_iOut);
        glDrawElementsInstancedBaseInstance(GL_TRIANGLES, m_iRoadSegmentIndexCount, GL_UNSIGNED_SHORT, nullptr,
                                            r.m_iCount, static_cast<GLuint>(r.m_iFirst));
    }
}

// Only the trees of the chunks seen this frame leave their marks.
void uiMapView::drawTreeMap(const mat4& projection)
{
    if (m_iTreeMapProgram == 0)
        return;
    if (m_iTreePointTexture < 0)
        m_iTreePointTexture = loadTexture(str("tree_point.png"), false, false);
    glBindVertexArray(m_iTreeMapVAO);
    bindTextureToUnit(0, GL_TEXTURE_2D, m_iTreePointTexture > 0 ? static_cast<uint32_t>(m_iTreePointTexture) : 0u);
    glUseProgram(m_iTreeMapProgram);
    glUniformMatrix4fv(m_iTreeMapMVPUniform, 1, GL_FALSE, projection.m);
    glUniform1f(m_iTreeMapTimeUniform, static_cast<float>(getGameTime()));
    glUniform1f(m_iTreeMapLeavesUniform, m_flLeavesAmount);
    for (const terrainChunk& chunk : m_aChunks) {
        if (!chunk.m_bVisible)
            continue;
        for (const pointerBucket& group : chunk.m_aTreeGroups)
            glDrawArraysInstancedBaseInstance(GL_TRIANGLE_STRIP, 0, 4, group.m_aItems.size(),
                                              static_cast<GLuint>(group.m_iFirstSlot));
    }
}

void uiMapView::renderTextureMap() {
    if (m_iTextureMapFBO == 0) return;
    glBindFramebuffer(GL_FRAMEBUFFER, m_iTextureMapFBO);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glViewport(0, 0, TEXTURE_MAP_SIDE, TEXTURE_MAP_SIDE);
    const mat4 projection = textureMapProjection();
    drawRoadMap(projection);
    drawTreeMap(projection);
    glDepthMask(GL_TRUE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}
