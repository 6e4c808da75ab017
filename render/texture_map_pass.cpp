#include "render/texture_map_pass.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "assets/point_list.h"
#include "buildings/building.h"
#include "core/running_hash.h"
#include "platform/gl_functions.h"
#include "render/gl_gpu_seam.h"
#include "render/programs/overlay_program.h"
#include "render/programs/program_builder.h"
#include "render/programs/texture_map_programs.h"
#include "world/map_view.h"
#include "world/road_link.h"
#include "world/terrain/view_matrices.h"

namespace {

constexpr float MAP_HALF_SIDE = 10000.0f;
// How far past its own point each mark may reach on the map, with a texel's
// filtering to spare: a road past its link's length, a tree's spot under
// the crown, a ground mesh past its farthest point (buildings are drawn at
// their own size; the allowance covers any scale of their matrix).
constexpr float MARK_MARGIN = 12.0f;
constexpr float ROAD_REACH = 150.0f + MARK_MARGIN;
constexpr float TREE_REACH = 200.0f + MARK_MARGIN;
constexpr float MESH_SCALE_ALLOWANCE = 1.5f;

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
        // The layers keep the side they were made with, whatever the
        // setting says since; the unit asked through keeps its texture.
        GLint side = textureMap::SIDE, bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        glBindTexture(GL_TEXTURE_2D, m_world.m_aiTextureMap[0]);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &side);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
        glViewport(0, 0, side, side);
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
        glUniform1f(w.m_iTreeMapLeavesUniform, textureMap::leavesShown(w.m_flLeavesAmount));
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

// Follows the walk into a running hash instead of drawing it.
class fingerprintDraws : public textureMapDraws {
public:
    void begin() override { m_hash.add(1); }
    void beginRoads() override { m_hash.add(2); }
    void drawRoadRange(int output, int firstInstance, int count) override
    {
        m_hash.add(3, output, firstInstance, count);
    }
    void beginTrees() override { m_hash.add(4); }
    void drawTreeGroup(int firstSlot, int count) override { m_hash.add(5, firstSlot, count); }
    void beginGroundMeshes() override { m_hash.add(6); }
    void drawGroundMesh(const mat4& mvp, int firstVertex, int vertices) override
    {
        m_hash.add(7, firstVertex, vertices);
        for (float f : mvp.m) m_hash.add(runningHash::bitsOf(f));
    }
    void end() override { m_hash.add(8); }

    runningHash m_hash;
};

// Chunk cells of the map: the terrain chunks.
int chunkCell(float coordinate)
{
    const int cell = static_cast<int>(std::floor((coordinate - terrain::GRID_ORIGIN) / terrain::CHUNK_SIZE));
    return std::clamp(cell, 0, terrain::CHUNKS_PER_SIDE - 1);
}

void markSquare(paintedChunks::chunks& painted, float x, float z, float reach)
{
    for (int cx = chunkCell(x - reach); cx <= chunkCell(x + reach); ++cx)
        for (int cz = chunkCell(z - reach); cz <= chunkCell(z + reach); ++cz)
            painted.set(static_cast<size_t>(cx * terrain::CHUNKS_PER_SIDE + cz));
}

// The links of one run as the road program reads them from the buffer.
void markRoadRun(paintedChunks::chunks& painted, uint32_t buffer, int firstSlot, int count)
{
    if (count <= 0 || buffer == 0) return;
    std::vector<RoadLink> links(static_cast<size_t>(count));
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glGetBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(firstSlot) * sizeof(RoadLink),
                       static_cast<GLsizeiptr>(count) * sizeof(RoadLink), links.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // The segment mesh runs the link's length from its start, its caps and
    // verges well inside the margin.
    for (const RoadLink& link : links) markSquare(painted, link.x, link.z, std::fabs(link.length) + ROAD_REACH);
}

} // namespace

int textureMap::sideFor(int textureQuality) { return textureQuality > 1 ? SIDE / 2 : SIDE; }

float textureMap::leavesShown(float amount) { return std::round(amount / LEAVES_STEP) * LEAVES_STEP; }

textureMap::cellBox textureMap::treeMarkCells(const uiMapView& w)
{
    cellBox box{terrain::CHUNKS_PER_SIDE, terrain::CHUNKS_PER_SIDE, -1, -1};
    for (const terrainChunk& chunk : w.m_aChunks) {
        if (!chunk.m_bVisible) continue;
        box.m_iMinX = std::min(box.m_iMinX, chunk.m_iCellX);
        box.m_iMinZ = std::min(box.m_iMinZ, chunk.m_iCellZ);
        box.m_iMaxX = std::max(box.m_iMaxX, chunk.m_iCellX);
        box.m_iMaxZ = std::max(box.m_iMaxZ, chunk.m_iCellZ);
    }
    if (box.m_iMinX > box.m_iMaxX) return cellBox{};
    const auto blockStart = [](int cell) { return cell / TREE_MARK_BLOCK * TREE_MARK_BLOCK; };
    return cellBox{blockStart(box.m_iMinX), blockStart(box.m_iMinZ), blockStart(box.m_iMaxX) + TREE_MARK_BLOCK - 1,
                   blockStart(box.m_iMaxZ) + TREE_MARK_BLOCK - 1};
}

namespace {

// The map wraps around: the texels of one edge filter into the other's.
void markAcrossTheEdges(paintedChunks::chunks& painted)
{
    constexpr int last = terrain::CHUNKS_PER_SIDE - 1;
    for (int k = 0; k <= last; ++k) {
        const auto both = [&](int a, int b) {
            const bool either = painted[static_cast<size_t>(a)] || painted[static_cast<size_t>(b)];
            painted.set(static_cast<size_t>(a), either);
            painted.set(static_cast<size_t>(b), either);
        };
        both(k, last * terrain::CHUNKS_PER_SIDE + k);
        both(k * terrain::CHUNKS_PER_SIDE, k * terrain::CHUNKS_PER_SIDE + last);
    }
}

} // namespace

paintedChunks paintedChunks::everywhere()
{
    paintedChunks all;
    all.m_aFurrows.set();
    all.m_aRoads.set();
    all.m_aLeaves.set();
    return all;
}

namespace {

// A mark drawn into both layers' channels of the one kind: its chunks.
paintedChunks::chunks& marksOf(paintedChunks& painted, textureMap::roadOutput output)
{
    return output == textureMap::PLOWED_FURROWS ? painted.m_aFurrows : painted.m_aRoads;
}

} // namespace

paintedChunks findPaintedChunks(uiMapView& w)
{
    paintedChunks painted;
    if (w.m_aChunks.size() != terrain::CHUNK_COUNT) return paintedChunks::everywhere();
    markRoadRun(marksOf(painted, textureMap::REGULAR_ROADS), w.m_iRoadLinkVBO, 0,
                linksInRun(w.m_iUploadedLinks, RoadLink::REGULAR_LIMIT));
    markRoadRun(marksOf(painted, textureMap::PAVED_ROADS), w.m_iRoadLinkVBO, RoadLink::REGULAR_LIMIT,
                linksInRun(w.m_iPavedLinksCount, RoadLink::REGULAR_SLOTS - RoadLink::REGULAR_LIMIT));
    markRoadRun(marksOf(painted, textureMap::PLOWED_FURROWS), w.m_iRoadLinkVBO, RoadLink::REGULAR_SLOTS,
                linksInRun(w.m_iPlowedLinksCount, RoadLink::PLOWED_SLOTS));
    // A tree's spot stays within its chunk's neighbours.
    const textureMap::cellBox treeCells = textureMap::treeMarkCells(w);
    for (const terrainChunk& chunk : w.m_aChunks)
        if (!chunk.m_aTreeGroups.isEmpty() && treeCells.holds(chunk.m_iCellX, chunk.m_iCellZ))
            markSquare(painted.m_aLeaves,
                       terrain::GRID_ORIGIN + (static_cast<float>(chunk.m_iCellX) + 0.5f) * terrain::CHUNK_SIZE,
                       terrain::GRID_ORIGIN + (static_cast<float>(chunk.m_iCellZ) + 0.5f) * terrain::CHUNK_SIZE,
                       terrain::CHUNK_SIZE * 0.5f + TREE_REACH);
    for (ent::base* b : w.m_aBuildings) {
        const pointList* mesh = groundMesh(w, b);
        if (!mesh) continue;
        float reach = 0.0f;
        for (const vec3& p : mesh->m_aPoints) reach = std::max(reach, std::sqrt(p.x * p.x + p.z * p.z));
        markSquare(painted.m_aRoads, b->m_vPos.x, b->m_vPos.z, reach * MESH_SCALE_ALLOWANCE + MARK_MARGIN);
    }
    for (paintedChunks::chunks* kind : {&painted.m_aFurrows, &painted.m_aRoads, &painted.m_aLeaves})
        markAcrossTheEdges(*kind);
    return painted;
}

uint64_t textureMapFingerprint(uiMapView& w)
{
    fingerprintDraws hash;
    runTextureMapPass(w, hash);
    hash.m_hash.add(gpuBufferWrites(w.m_iRoadLinkVBO), gpuBufferWrites(w.m_iTreeInstanceVBO));
    hash.m_hash.add(runningHash::bitsOf(textureMap::leavesShown(w.m_flLeavesAmount)));
    hash.m_hash.add(static_cast<int64_t>(std::floor(w.getGameTime() / textureMap::TREE_AGE_STEP)));
    return hash.m_hash.value();
}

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

// Instanced draws only: three for every road link, one per tree group and
// one per building with a ground mesh.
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

// The trees of the tree mark cells leave their marks, one instanced draw
// per tree group.
void drawTreeGroups(const uiMapView& w, textureMapDraws& draws)
{
    draws.beginTrees();
    const textureMap::cellBox cells = textureMap::treeMarkCells(w);
    for (const terrainChunk& chunk : w.m_aChunks) {
        if (!cells.holds(chunk.m_iCellX, chunk.m_iCellZ)) continue;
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
    // Clearing and drawing 4096 x 4096 texels twice over is the dearest
    // target of the frame on a software driver, and most frames would draw
    // the same picture again.
    const uint64_t fingerprint = textureMapFingerprint(*this);
    if (m_bTextureMapDrawn && fingerprint == m_iTextureMapFingerprint) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDepthMask(GL_TRUE);
        return;
    }
    glTextureMapDraws draws(*this);
    runTextureMapPass(*this, draws);
    m_aPaintedChunks = findPaintedChunks(*this);
    m_bTextureMapDrawn = true;
    m_iTextureMapFingerprint = fingerprint;
    ++m_iTextureMapDraws;
    ++m_iGroundChanges;
}
