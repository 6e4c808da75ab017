/*
 * Sorts a level's plant points into per-chunk lists by ground height and packs those lists into
 * one instance buffer. createPlants finds each point's chunk through a cell table, appends an
 * instance to that chunk's list for the group, then joins the lists group by group and uploads
 * them. Each chunk keeps a first record and a count per group, so a draw can pick out its part of
 * the buffer. createPlants only appends, so clearPlantGroups has to empty the lists before another
 * level is filled in. Both raise a shared atomic counter that tells readers the plants have
 * changed.
 */
#include "render/terrain/plant_instances.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#include "core/log.h"
#include "core/random.h"
#include "world/map_view.h"
#include "world/world_seams.h"

// Each lower bound belongs to the group above it: 5.0 is meadow, 4.9 and -5.0 are shore, -5.1 is
// water, and 10.0 gets no plant.
int plantGroupForHeight(float height)
{
    if (height >= 10.0f) return -1;
    if (height >= 5.0f) return PLANTS_MEADOW;
    if (height >= -5.0f) return PLANTS_SHORE;
    return PLANTS_WATER;
}

namespace {
// A level may be made on another thread than the one drawing.
std::atomic<uint64_t> gPlantGroupChanges{0};
} // namespace

uint64_t plantGroupChanges() { return gPlantGroupChanges; }

void clearPlantGroups(uiMapView& world)
{
    ++gPlantGroupChanges;
    for (terrainChunk& chunk : world.m_aChunks) {
        for (chunk_array<plantInstance>& group : chunk.m_aPlantGroups) group.clear();
        for (int& run : chunk.m_aiPlantRuns) run = 0;
    }
}

namespace {

plantInstance plantAt(const vec3& point, int group)
{
    plantInstance p;
    p.m_vPos = point;
    // One draw per plant, giving a whole number from 0 to 179.
    p.m_flAngle = static_cast<float>(gameRandom() % 180);
    p.m_flScale = 1.0f;
    if (group == PLANTS_WATER) p.m_vPos.y = plants::LILY_HEIGHT;
    if (group == PLANTS_SHORE) p.m_iAtlasCell = plants::SHORE_ATLAS_CELL;
    return p;
}

// The chunk list by cell, so that each point finds its chunk at once.
std::vector<int> chunksByCell(const chunk_array<terrainChunk>& chunks)
{
    std::vector<int> byCell(terrain::CHUNK_COUNT, -1);
    // Walking backwards lets the first chunk in the list win if two claim the same cell. Cells
    // without a chunk stay -1.
    for (int n = chunks.size() - 1; n >= 0; --n) {
        const int x = chunks[n].m_iCellX, z = chunks[n].m_iCellZ;
        if (x >= 0 && x < terrain::CHUNKS_PER_SIDE && z >= 0 && z < terrain::CHUNKS_PER_SIDE)
            byCell[x * terrain::CHUNKS_PER_SIDE + z] = n;
    }
    return byCell;
}

int plantCell(float coordinate)
{
    // The floor matters just below the origin: -0.5 becomes -1 and is refused, where a plain cast
    // would make it cell 0.
    const float cell = std::floor((coordinate - terrain::GRID_ORIGIN) / terrain::CHUNK_SIZE);
    return cell >= 0.0f && cell < terrain::CHUNKS_PER_SIDE ? static_cast<int>(cell) : -1;
}

int chunkOf(const std::vector<int>& byCell, const vec3& point)
{
    const int x = plantCell(point.x), z = plantCell(point.z);
    return x < 0 || z < 0 ? -1 : byCell[x * terrain::CHUNKS_PER_SIDE + z];
}

} // namespace

void uiMapView::createPlants()
{
    ++gPlantGroupChanges;
    const std::vector<int> byCell = chunksByCell(m_aChunks);
    if (m_aPlantPoints)
        for (int i = 0; i < m_iPlantPointCount; ++i) {
            const vec3& point = m_aPlantPoints[i].m_vPosition;
            const int chunk = chunkOf(byCell, point);
            const int group = plantGroupForHeight(point.y);
            // Points off the grid, in a cell without a chunk or on high ground are dropped here,
            // before plantAt spends a random draw on them.
            if (chunk < 0 || chunk >= m_aChunks.size() || group < 0) continue;
            chunk_array<plantInstance>& list = m_aChunks[chunk].m_aPlantGroups[group];
            list.push(plantAt(point, group));
        }

    // Each group's runs one after the other in chunk order, the groups in
    // drawing order, so one upload per group fills the buffer.
    std::vector<plantInstance> staging;
    int groupStart = 0;
    for (int g = 0; g < PLANT_GROUP_COUNT; ++g) {
        staging.clear();
        for (terrainChunk& chunk : m_aChunks) {
            const chunk_array<plantInstance>& list = chunk.m_aPlantGroups[g];
            // The first record counts from the start of the whole buffer, not of the group. It is
            // set even for an empty list, whose count is 0.
            chunk.m_aiPlantRuns[2 * g] = groupStart + static_cast<int>(staging.size());
            chunk.m_aiPlantRuns[2 * g + 1] = list.size();
            staging.insert(staging.end(), list.begin(), list.end());
        }
        // With 15000 records placed and 6000 in this group, room is 5000, so 1000 are left out and
        // groupStart ends at 20000. Later groups then have no room and upload nothing.
        const int room = plants::INSTANCE_CAPACITY - groupStart;
        int count = static_cast<int>(staging.size());
        if (count > room) {
            logLine("WARNING: %d wild plants do not fit the plant buffer; %d are left out", count, count - room);
            count = room;
        }
        if (count > 0)
            m_seams.gpu().bufferSubData(m_iPlantInstanceVBO, static_cast<size_t>(groupStart) * sizeof(plantInstance),
                                        static_cast<size_t>(count) * sizeof(plantInstance), staging.data());
        groupStart += count;
    }
    // Runs past the buffer's end would draw records of another group.
    for (terrainChunk& chunk : m_aChunks)
        for (int g = 0; g < PLANT_GROUP_COUNT; ++g) {
            int& first = chunk.m_aiPlantRuns[2 * g];
            int& count = chunk.m_aiPlantRuns[2 * g + 1];
            // The runs were noted before the cut, so they are trimmed to match: first 19990 with
            // count 30 keeps 10, and first 20500 becomes 20000 with count 0.
            first = std::min(first, plants::INSTANCE_CAPACITY);
            count = std::min(count, plants::INSTANCE_CAPACITY - first);
        }
}
