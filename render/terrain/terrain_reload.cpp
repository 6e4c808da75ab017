// The world's side of the terrain grid: making it, rebuilding it from a
// level's maps and handing the result to the GPU.

#include <SDL.h>

#include <string>
#include <vector>

#include "core/log.h"
#include "core/random.h"
#include "platform/gl_functions.h"
#include "platform/quit_signals.h"
#include "render/terrain/level_maps.h"
#include "render/terrain/terrain_maps.h"
#include "render/terrain/terrain_mesh.h"
#include "world/map_view.h"

namespace {

// Mipmapped, linear, clamped at the edges: how every terrain-aware shader
// samples the elevation textures.
uint32_t makeElevationTexture(int side, GLenum type, const void* pixels)
{
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // The texture stores eight bits a channel, so float input is clamped to 0..1: negative
    // sunlight becomes 0 and heights keep 256 steps.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, side, side, 0, GL_RGBA, type, pixels);
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}

// Setting the name to zero makes a second call harmless and marks the texture as gone.
void deleteTexture(uint32_t& id)
{
    if (id != 0) glDeleteTextures(1, &id);
    id = 0;
}

// The scenery of a level without usable maps: flat at the lowest height.
levelImage flatBackground()
{
    levelImage image;
    image.m_iWidth = image.m_iHeight = terrain::BACKGROUND_SIDE;
    image.m_iChannels = 3;
    const size_t bytes = static_cast<size_t>(terrain::BACKGROUND_SIDE) * terrain::BACKGROUND_SIDE * 3;
    // make_unique zeroes the bytes, which gives red 0 everywhere.
    image.m_pPixels = std::make_unique<unsigned char[]>(bytes);
    return image;
}

} // namespace

// Arrays of the right size are kept with their contents, so repeated calls are cheap; the chunk
// squares are laid out again each time.
void uiMapView::allocateTerrain()
{
    if (!m_pTerrain || m_iTerrainVertexCount != terrain::ALL_VERTEX_COUNT) {
        m_pTerrain = std::make_unique<terrainVertex[]>(terrain::ALL_VERTEX_COUNT);
        m_iTerrainVertexCount = terrain::ALL_VERTEX_COUNT;
    }
    if (!m_aPlantPoints) m_aPlantPoints = std::make_unique<terrainVertex[]>(MAX_PLANT_POINTS);
    layOutChunks(m_aChunks);
}

// Reads the maps, then builds ground, chunk bounds, trees, plant heights, background, normals and
// snow mask in that order, and uploads last. Unreadable maps give flat ground with no trees or
// plants, and the reason stays in m_sUnusableMaps. A requested close returns between steps,
// leaving the earlier results in memory and nothing uploaded by this call.
void uiMapView::reloadMaps(checkedLevelImages* checked)
{
    logLine("reloadMaps");
    if (!m_pTerrain || m_iTerrainVertexCount != terrain::ALL_VERTEX_COUNT || m_aChunks.size() != terrain::CHUNK_COUNT)
        allocateTerrain();
    m_pLevelTreePoints = std::make_unique<vec3[]>(MAX_LEVEL_TREE_POINTS);
    // Zeroed before anything can fail, so an early return never leaves the last level's counts
    // beside new arrays.
    m_iTreeCount = 0;
    m_iPlantPointCount = 0;
    terrainVertex* grid = m_pTerrain.get();

    levelMaps maps;
    std::string error;
    m_sUnusableMaps.clear();
    if (!readLevelMaps(m_sMapFolder, m_sMapLevel, maps, error, checked)) {
        logLine("ERROR: %s; the level's ground is left flat", error.c_str());
        m_sUnusableMaps = error;
        layFlatGrid(grid);
        updateChunkHeightBounds();
        recomputeTerrainNormals();
        uploadTerrain(flatBackground());
        return;
    }

    // A close asked for meanwhile ends the game: the level's start, which
    // asks again after this, is left unfinished and its ground never drawn.
    if (closeRequested()) return;
    // Plants and trees share one sequence from this seed, plants first. An extra draw between here
    // and the end of tree placement would move the trees.
    seedGameRandom(LEVEL_POINTS_SEED);
    m_iPlantPointCount = layGridFromMaps(grid, maps, m_aPlantPoints.get());
    updateChunkHeightBounds();
    m_iTreeCount = placeLevelTreePoints(
        grid, maps, [this](const vec3& p) { return getTerrainHeight(p, true); }, m_pLevelTreePoints.get());
    logLine("Generated %d map trees", m_iTreeCount);
    // Back to a clock seed, so that later random events do not repeat with the level's fixed
    // sequence.
    seedGameRandomFromClock();
    if (closeRequested()) return;

    for (int k = 0; k < m_iPlantPointCount; ++k) {
        vec3& p = m_aPlantPoints[k].m_vPosition;
        // Each point was shifted sideways but kept its vertex's height. The ground under its new
        // place decides its group in createPlants: a point from a vertex at 4 that lands on ground
        // at 6 becomes meadow instead of shore.
        p.y = getTerrainHeight(p, true);
    }
    layBackgroundGrid(grid, maps.m_background);
    if (closeRequested()) return;
    // Comes after both grids have their positions and before the upload, which turns the normals
    // into light.
    recomputeTerrainNormals();
    applySnowRoadMask(grid, maps.m_snowRoad);
    uploadTerrain(maps.m_background);
}

void uiMapView::recomputeTerrainNormals()
{
    if (!m_pTerrain || m_iTerrainVertexCount != terrain::ALL_VERTEX_COUNT) return;
    // Raised only when the normals are really redone, so a call that returns early does not report
    // a change.
    ++m_iGroundChanges;
    computeGridNormals(m_pTerrain.get());
}

void uiMapView::recomputeTerrainNormalsAround(const std::vector<int>& changedVertices)
{
    // An empty list means no work and no counted change.
    if (!m_pTerrain || m_iTerrainVertexCount != terrain::ALL_VERTEX_COUNT || changedVertices.empty()) return;
    ++m_iGroundChanges;
    computeGridNormalsAround(m_pTerrain.get(), changedVertices);
}

void uiMapView::updateChunkHeightBounds()
{
    if (!m_pTerrain) return;
    measureChunkHeights(m_pTerrain.get(), m_aChunks);
}

// For edits to existing ground. Bounds that should shrink again need updateChunkHeightBounds.
void uiMapView::widenChunkHeightBounds(const std::vector<int>& changedVertices)
{
    if (!m_pTerrain) return;
    widenChunkHeights(m_pTerrain.get(), m_aChunks, changedVertices);
}

void uiMapView::uploadTerrain(const levelImage& background)
{
    // Without a current GL context the terrain stays in memory only, and the change counter is not
    // raised.
    if (!SDL_GL_GetCurrentContext()) return;
    ++m_iGroundChanges;
    logLine("Creating elevation texture");
    // The old texture is released before its name is overwritten, or it would stay allocated with
    // nothing left to delete it by.
    deleteTexture(m_iElevationTexture);
    std::vector<float> elevation;
    fillElevationImage(m_pTerrain.get(), elevation);
    m_iElevationTexture = makeElevationTexture(terrain::MAP_SIDE, GL_FLOAT, elevation.data());

    logLine("Creating background elevation texture");
    deleteTexture(m_iBackgroundElevationTexture);
    std::vector<uint8_t> scenery;
    // The light comes from the grid's background normals, while the red values are read from the
    // image itself.
    fillBackgroundElevationImage(m_pTerrain.get(), background, scenery);
    m_iBackgroundElevationTexture = makeElevationTexture(terrain::BACKGROUND_SIDE, GL_UNSIGNED_BYTE, scenery.data());
    glBindTexture(GL_TEXTURE_2D, 0);

    // Before createMapProgram has made the buffer, only the two textures are refreshed.
    if (m_iTerrainVBO == 0) return;
    glBindBuffer(GL_ARRAY_BUFFER, m_iTerrainVBO);
    // Replaces the buffer's whole store with both grids, so size and contents always match the
    // array.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(terrain::ALL_VERTEX_COUNT) * sizeof(terrainVertex),
                 m_pTerrain.get(), GL_DYNAMIC_DRAW);
}
