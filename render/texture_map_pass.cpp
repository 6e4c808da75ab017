#include "render/texture_map_pass.h"

#include <algorithm>

#include "assets/point_list.h"
#include "buildings/building.h"
#include "platform/gl_functions.h"
#include "render/programs/overlay_program.h"
#include "render/programs/program_builder.h"
#include "render/programs/texture_map_programs.h"
#include "world/map_view.h"
#include "world/road_link.h"
#include "world/terrain/view_matrices.h"

namespace {

constexpr float MAP_HALF_SIDE = 10000.0f;

// The ground mesh a building keeps free of snow and marks as trodden, or
// null when it has none or its list found no room in the vertex buffer.
const pointList* groundMesh(uiMapView& w, ent::base* e)
{
    auto* b = dynamic_cast<ent::building*>(e);
    if (!b) return nullptr;
    const int index = b->getGroundMeshIndex();
    if (index < 0 || index >= w.m_assets.m_aPointLists.size()) return nullptr;
    const pointList* list = w.m_assets.m_aPointLists[index];
    if (!list || list->m_iFirstVertex < 0 || list->m_aPoints.isEmpty()) return nullptr;
    return list;
}

// A count of links never reaches past the slots of its run.
int linksInRun(int count, int capacity) { return std::clamp(count, 0, capacity); }

class glTextureMapDraws : public textureMapDraws {
public:
    explicit glTextureMapDraws(uiMapView& world) : m_world(world) {}

    void begin() override
    {
        glBindFramebuffer(GL_FRAMEBUFFER, m_world.m_iTextureMapFBO);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glViewport(0, 0, textureMap::SIDE, textureMap::SIDE);
    }

    void beginRoads() override
    {
        glDepthMask(GL_FALSE);
        const uint32_t program = m_world.m_iRoadMapProgram;
        if (program == 0 || m_world.m_iRoadSegmentIndexCount == 0) return;
        glBindVertexArray(m_world.m_iRoadMapVAO);
        glUseProgram(program);
        glUniformMatrix4fv(m_world.m_iRoadMapMVPUniform, 1, GL_FALSE, m_world.m_mTextureMapProjection.m);
        bindTextureToUnit(0, GL_TEXTURE_2D,
                          m_world.m_iRoadSegmentTexture > 0 ? static_cast<uint32_t>(m_world.m_iRoadSegmentTexture)
                                                            : 0u);
    }

    void drawRoadRange(int output, int firstInstance, int count) override
    {
        if (m_world.m_iRoadMapProgram == 0 || m_world.m_iRoadSegmentIndexCount == 0) return;
        glUniform1i(m_world.m_iRoadMapOutUniform, output);
        glDrawElementsInstancedBaseInstance(GL_TRIANGLES, m_world.m_iRoadSegmentIndexCount, GL_UNSIGNED_SHORT, nullptr,
                                            count, static_cast<GLuint>(firstInstance));
    }

    void beginTrees() override
    {
        uiMapView& w = m_world;
        if (w.m_iTreeMapProgram == 0) return;
        if (w.m_iTreePointTexture < 0) w.m_iTreePointTexture = w.loadTexture(str("tree_point.png"), false, false);
        glBindVertexArray(w.m_iTreeMapVAO);
        bindTextureToUnit(0, GL_TEXTURE_2D,
                          w.m_iTreePointTexture > 0 ? static_cast<uint32_t>(w.m_iTreePointTexture) : 0u);
        glUseProgram(w.m_iTreeMapProgram);
        glUniformMatrix4fv(w.m_iTreeMapMVPUniform, 1, GL_FALSE, w.m_mTextureMapProjection.m);
        glUniform1f(w.m_iTreeMapTimeUniform, static_cast<float>(w.getGameTime()));
        glUniform1f(w.m_iTreeMapLeavesUniform, w.m_flLeavesAmount);
    }

    void drawTreeGroup(int firstSlot, int count) override
    {
        if (m_world.m_iTreeMapProgram == 0) return;
        glDrawArraysInstancedBaseInstance(GL_TRIANGLE_STRIP, 0, 4, count, static_cast<GLuint>(firstSlot));
    }

    void beginGroundMeshes() override
    {
        glDepthMask(GL_TRUE);
        if (m_world.m_iOverlayProgram == 0) return;
        glUseProgram(m_world.m_iOverlayProgram);
        glBindVertexArray(m_world.m_iSnowBlockVAO);
        glUniform1i(m_world.m_overlayLocations.m_iMode, OVERLAY_GREEN);
    }

    void drawGroundMesh(const mat4& mvp, int firstVertex, int vertices) override
    {
        if (m_world.m_iOverlayProgram == 0) return;
        glUniformMatrix4fv(m_world.m_overlayLocations.m_iMVP, 1, GL_FALSE, mvp.m);
        glDrawArrays(GL_TRIANGLES, firstVertex, vertices);
    }

    void end() override { glBindFramebuffer(GL_FRAMEBUFFER, 0); }

private:
    uiMapView& m_world;
};

} // namespace

mat4 makeTextureMapProjection()
{
    mat4 ortho, look;
    makeOrtho(&ortho, -MAP_HALF_SIDE, MAP_HALF_SIDE, -MAP_HALF_SIDE, MAP_HALF_SIDE, -MAP_HALF_SIDE, MAP_HALF_SIDE);
    makeLookAt(&look, vec3(0.0f, 1.0f, 0.0f), vec3(0.0f, 0.0f, 0.0f), vec3(0.0f, 0.0f, -1.0f));
    return ortho * look;
}

// The three runs of the road link buffer, each only when it holds links.
void drawRoadRuns(uiMapView& w, textureMapDraws& draws)
{
    draws.beginRoads();
    const int regular = linksInRun(w.m_iUploadedLinks, RoadLink::REGULAR_LIMIT);
    const int paved = linksInRun(w.m_iPavedLinksCount, RoadLink::REGULAR_SLOTS - RoadLink::REGULAR_LIMIT);
    const int plowed = linksInRun(w.m_iPlowedLinksCount, RoadLink::PLOWED_SLOTS);
    if (regular > 0) draws.drawRoadRange(textureMap::REGULAR_ROADS, 0, regular);
    if (paved > 0) draws.drawRoadRange(textureMap::PAVED_ROADS, RoadLink::REGULAR_LIMIT, paved);
    if (plowed > 0) draws.drawRoadRange(textureMap::PLOWED_FURROWS, RoadLink::REGULAR_SLOTS, plowed);
}

void drawTextureMapRoads(uiMapView& w)
{
    glTextureMapDraws draws(w);
    drawRoadRuns(w, draws);
}

// Instanced draws only: three for every road link, one per tree group of the
// visible chunks and one per building with a ground mesh.
void runTextureMapPass(uiMapView& w, textureMapDraws& draws)
{
    draws.begin();
    drawRoadRuns(w, draws);
    drawTreeGroups(w, draws);
    draws.beginGroundMeshes();
    for (ent::base* b : w.m_aBuildings)
        if (const pointList* mesh = groundMesh(w, b))
            draws.drawGroundMesh(w.m_mTextureMapProjection * b->m_matWorld, mesh->m_iFirstVertex,
                                 mesh->m_aPoints.size());
    draws.end();
}

// Only the trees of the chunks seen this frame leave their marks: one
// instanced draw per tree group.
void drawTreeGroups(const uiMapView& w, textureMapDraws& draws)
{
    draws.beginTrees();
    for (const terrainChunk& chunk : w.m_aChunks) {
        if (!chunk.m_bVisible) continue;
        for (const pointerBucket& group : chunk.m_aTreeGroups)
            draws.drawTreeGroup(group.m_iFirstSlot, group.m_aItems.size());
    }
}

void drawTextureMapTrees(uiMapView& w)
{
    glTextureMapDraws draws(w);
    drawTreeGroups(w, draws);
}

void uiMapView::renderTextureMap()
{
    if (m_iTextureMapFBO == 0) return;
    glTextureMapDraws draws(*this);
    runTextureMapPass(*this, draws);
}
