#include "tests/support/headless_world.h"

#include <cmath>

headlessWorld::headlessWorld() : m_pPrevious(gpMap)
{
    m_pWorld = std::make_unique<uiMapView>();
    gpMap = m_pWorld.get();
    auto input = std::make_unique<scriptedTickInput>();
    m_pInput = input.get();
    m_pWorld->m_pInput = std::move(input);

    m_pWorld->m_pLandEntryNode = addNode(vec3(-4800.0f, heightAt(-4800.0f, 2000.0f), 2000.0f));
    m_pWorld->m_pRiverEntryNode = addNode(vec3(-4800.0f, heightAt(-4800.0f, 0.0f), 0.0f));
    m_pWorld->m_pRiverEntryNode->bWater = true;
}

headlessWorld::~headlessWorld()
{
    m_pWorld.reset();
    gpMap = m_pPrevious;
}

void headlessWorld::tick(int count, double seconds)
{
    m_pInput->m_dFrameSeconds = seconds;
    for (int i = 0; i < count; ++i) m_pWorld->update();
}

void headlessWorld::setGameTime(double gameTime)
{
    m_pWorld->m_iYear = static_cast<int>(std::floor(gameTime / uiMapView::YEAR_LENGTH));
    m_pWorld->m_dYearTime = gameTime - m_pWorld->m_iYear * uiMapView::YEAR_LENGTH;
}

NavNode* headlessWorld::addNode(const vec3& pos, int island)
{
    auto* node = new NavNode(pos);
    node->iIsland = island;
    m_pWorld->m_aNodes.push(node);
    return node;
}

NavWall* headlessWorld::addWall(const vec3& a, const vec3& b, int chunk)
{
    auto* wall = new NavWall(a, b);
    wall->iChunk = chunk;
    m_pWorld->m_aWalls.push(wall);
    m_pWorld->m_aWallCopies.push(new NavWall(a, b));
    m_pWorld->m_aWallCopies.last()->iChunk = chunk;
    return wall;
}

float headlessWorld::heightAt(float x, float z) { return 20.0f + x * 0.002f - 40.0f * std::exp(-(z * z) / 20000.0f); }

void headlessWorld::buildChunks()
{
    m_pWorld->m_aChunks.clear();
    for (int x = 0; x < terrain::CHUNKS_PER_SIDE; ++x)
        for (int z = 0; z < terrain::CHUNKS_PER_SIDE; ++z) m_pWorld->m_aChunks.push(terrainChunk{x, z});
}

void headlessWorld::buildGround(const std::function<float(float, float)>& height)
{
    m_pWorld->m_pTerrain = std::make_unique<terrainVertex[]>(terrain::VERTEX_COUNT);
    for (int i = 0; i < terrain::GRID_VERTICES; ++i)
        for (int j = 0; j < terrain::GRID_VERTICES; ++j) {
            const float x = terrain::GRID_ORIGIN + terrain::CELL_SIZE * static_cast<float>(i);
            const float z = terrain::GRID_ORIGIN + terrain::CELL_SIZE * static_cast<float>(j);
            m_pWorld->m_pTerrain[i * terrain::GRID_VERTICES + j].m_vPosition = vec3(x, height(x, z), z);
        }
    buildChunks();
    // As a level's ground does once laid: the chunks' boxes hold its heights.
    m_pWorld->updateChunkHeightBounds();
}
