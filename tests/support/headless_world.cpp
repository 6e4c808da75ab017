/*
 * Builds and runs a world without a window, fed by scripted input and a clock that counts frames.
 * The constructor remembers the global world pointers, creates the world, points a global at it
 * and lets setUp swap in the input and clock; tick then drives it frame by frame. The destructor
 * destroys the world before putting the globals back, so worlds that overlap must close in reverse
 * order of opening.
 */
#include "tests/support/headless_world.h"

#include <cmath>
#include <type_traits>

#include "render/terrain/terrain_maps.h"
#include "settings/settings.h"
#include "world/map_view.h"

namespace {

// Worlds may overlap (a saved town loaded into a fresh one): the setting
// comes back when the last of them goes.
int gHeadlessWorlds = 0;
int gAutosaveIntervalBefore = 0;

} // namespace

void headlessWorldBase::setUp(worldState& state)
{
    m_pState = &state;
    auto input = std::make_unique<scriptedTickInput>();
    m_pInput = input.get();
    state.m_pInput = std::move(input);
    // Real time is the frames run, so a run replays however loaded the machine.
    auto clock = std::make_unique<frameClock>();
    m_pClock = clock.get();
    state.m_pClock = std::move(clock);
    // Only the first world saves the setting: with an interval of 5, a second world would
    // otherwise store the 0 set by the first, and the 5 would be lost.
    if (gHeadlessWorlds++ == 0) gAutosaveIntervalBefore = gSettings.iAutosaveInterval;
    gSettings.iAutosaveInterval = 0;

    state.m_pLandEntryNode = addNode(vec3(-4800.0f, heightAt(-4800.0f, 2000.0f), 2000.0f));
    state.m_pRiverEntryNode = addNode(vec3(-4800.0f, heightAt(-4800.0f, 0.0f), 0.0f));
    state.m_pRiverEntryNode->bWater = true;
}

headlessWorldBase::~headlessWorldBase()
{
    if (--gHeadlessWorlds == 0) gSettings.iAutosaveInterval = gAutosaveIntervalBefore;
}

void headlessWorldBase::queueEntity(ent::base* entity, bool merge)
{
    m_pState->m_aNewEnts.push(entity);
    if (merge) m_pState->mergeNewEntities();
}

void headlessWorldBase::setGameTime(double gameTime)
{
    // Floor, not truncation, keeps the time of year from going negative: a quarter year before
    // zero becomes year -1 with three quarters of the year elapsed.
    m_pState->m_iYear = static_cast<int>(std::floor(gameTime / worldState::YEAR_LENGTH));
    m_pState->m_dYearTime = gameTime - m_pState->m_iYear * worldState::YEAR_LENGTH;
}

NavNode* headlessWorldBase::addNode(const vec3& pos, int island)
{
    auto* node = new NavNode(pos);
    node->iIsland = island;
    m_pState->m_aNodes.push(node);
    return node;
}

NavWall* headlessWorldBase::addWall(const vec3& a, const vec3& b, int chunk)
{
    auto* wall = new NavWall(a, b);
    wall->iChunk = chunk;
    m_pState->m_aWalls.push(wall);
    // The copy list gets its own NavWall, so later changes to the returned wall do not reach it.
    m_pState->m_aWallCopies.push(new NavWall(a, b));
    m_pState->m_aWallCopies.last()->iChunk = chunk;
    return wall;
}

float headlessWorldBase::heightAt(float x, float z)
{
    // At x = 0 the river bed lies at 20 - 40 = -20, and the ground crosses 0 near z = 118 on
    // either side, where the exponential falls to one half.
    return 20.0f + x * 0.002f - 40.0f * std::exp(-(z * z) / 20000.0f);
}

void addBareChunks(chunk_array<terrainChunk>& chunks)
{
    const int first = chunks.size();
    chunks.resize(first + terrain::CHUNK_COUNT);
    for (int x = 0; x < terrain::CHUNKS_PER_SIDE; ++x)
        for (int z = 0; z < terrain::CHUNKS_PER_SIDE; ++z) {
            // Chunks run through z within each x: with 32 per side, cell (1, 2) is entry 34 after
            // those already held.
            terrainChunk& chunk = chunks[first + x * terrain::CHUNKS_PER_SIDE + z];
            chunk.m_iCellX = x;
            chunk.m_iCellZ = z;
        }
}

void headlessWorldBase::buildChunks()
{
    m_pState->m_aChunks.clear();
    addBareChunks(m_pState->m_aChunks);
}

void headlessWorldBase::buildGround(const std::function<float(float, float)>& height)
{
    m_pState->m_pTerrain = std::make_unique<terrainVertex[]>(terrain::VERTEX_COUNT);
    for (int i = 0; i < terrain::GRID_VERTICES; ++i)
        for (int j = 0; j < terrain::GRID_VERTICES; ++j) {
            const float x = terrain::GRID_ORIGIN + terrain::CELL_SIZE * static_cast<float>(i);
            const float z = terrain::GRID_ORIGIN + terrain::CELL_SIZE * static_cast<float>(j);
            m_pState->m_pTerrain[i * terrain::GRID_VERTICES + j].m_vPosition = vec3(x, height(x, z), z);
        }
    buildChunks();
    // As a level's ground does once laid: the chunks' boxes hold its heights.
    measureChunkHeights(m_pState->m_pTerrain.get(), m_pState->m_aChunks);
}

// The bare state is the simulation's world alone: gpWorld points at it and
// gpMap, gpView and gpPlacement stay null, as nothing watches it.
template <class World>
headlessWorldOf<World>::headlessWorldOf() : m_pPreviousState(gpWorld), m_pPreviousMap(gpMap)
{
    m_pWorld = std::make_unique<World>();
    if constexpr (std::is_same_v<World, uiMapView>) {
        gpMap = m_pWorld.get();
    } else {
        gpMap = nullptr;
        gpWorld = m_pWorld.get();
    }
    setUp(*m_pWorld);
}

template <class World>
headlessWorldOf<World>::~headlessWorldOf()
{
    m_pWorld.reset();
    gpMap = m_pPreviousMap;
    gpWorld = m_pPreviousState;
}

template <class World>
void headlessWorldOf<World>::tick(int count, double seconds)
{
    // The length stays in the input after the loop, until the next call sets it again.
    m_pInput->m_dFrameSeconds = seconds;
    for (int i = 0; i < count; ++i) {
        if constexpr (std::is_same_v<World, uiMapView>) {
            m_pWorld->update();
        } else {
            m_pWorld->tick();
        }
    }
}

template class headlessWorldOf<worldState>;
template class headlessWorldOf<uiMapView>;
