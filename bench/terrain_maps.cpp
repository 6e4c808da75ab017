// Rebuilding a level's ground from its map images, the CPU steps a level
// start runs. Goals on a 2-core machine of this class: laying the grid with
// its plant points at most 100 ms, the normals at most 100 ms, the chunk
// bounds at most 20 ms and the elevation image at most 60 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/random.h"
#include "render/terrain/level_maps.h"
#include "render/terrain/terrain_maps.h"
#include "render/terrain/terrain_mesh.h"

namespace {

levelImage wavyImage(int side, int channels)
{
    levelImage image;
    image.m_iWidth = image.m_iHeight = side;
    image.m_iChannels = channels;
    image.m_pPixels = std::make_unique<unsigned char[]>(static_cast<size_t>(side) * side * channels);
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c)
            for (int k = 0; k < channels; ++k)
                image.m_pPixels[(static_cast<size_t>(r) * side + c) * channels + k] =
                    static_cast<unsigned char>(128 + 100 * std::sin(r * 0.02 + k) * std::cos(c * 0.017));
    return image;
}

struct benchLevel {
    levelMaps maps;
    std::unique_ptr<terrainVertex[]> grid = std::make_unique<terrainVertex[]>(terrain::ALL_VERTEX_COUNT);
    std::unique_ptr<terrainVertex[]> plants = std::make_unique<terrainVertex[]>(MAX_PLANT_POINTS);
    benchLevel()
    {
        maps.m_height = wavyImage(terrain::MAP_SIDE, 3);
        maps.m_forest = wavyImage(terrain::MAP_SIDE, 3);
        maps.m_plants = wavyImage(terrain::MAP_SIDE, 3);
        maps.m_background = wavyImage(terrain::BACKGROUND_SIDE, 3);
        maps.m_snowRoad = wavyImage(terrain::MAP_SIDE, 4);
        seedGameRandom(LEVEL_POINTS_SEED);
        layGridFromMaps(grid.get(), maps, plants.get());
        layBackgroundGrid(grid.get(), maps.m_background);
    }
};

void BM_LayGridFromMaps(benchmark::State& state)
{
    benchLevel level;
    for (auto _ : state) {
        seedGameRandom(LEVEL_POINTS_SEED);
        benchmark::DoNotOptimize(layGridFromMaps(level.grid.get(), level.maps, level.plants.get()));
    }
}
BENCHMARK(BM_LayGridFromMaps)->Unit(benchmark::kMillisecond);

void BM_GridNormals(benchmark::State& state)
{
    benchLevel level;
    for (auto _ : state) computeGridNormals(level.grid.get());
}
BENCHMARK(BM_GridNormals)->Unit(benchmark::kMillisecond);

void BM_ChunkHeightBounds(benchmark::State& state)
{
    benchLevel level;
    chunk_array<terrainChunk> chunks;
    layOutChunks(chunks);
    for (auto _ : state) measureChunkHeights(level.grid.get(), chunks);
}
BENCHMARK(BM_ChunkHeightBounds)->Unit(benchmark::kMillisecond);

void BM_ElevationImage(benchmark::State& state)
{
    benchLevel level;
    std::vector<float> rgba;
    for (auto _ : state) {
        fillElevationImage(level.grid.get(), rgba);
        benchmark::DoNotOptimize(rgba.data());
    }
}
BENCHMARK(BM_ElevationImage)->Unit(benchmark::kMillisecond);

} // namespace
