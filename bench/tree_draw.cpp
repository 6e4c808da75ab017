// Tree drawing. Goals on a 2-core machine of this class: the walk over the
// 17 kinds and 1,024 chunks of a forested level, its draws recorded, at most
// 0.3 ms a pass. The "gpu_bytes" counter gives the memory of the tree
// texture arrays as the game builds them, one full and one low-detail array
// per texture name (mipmaps included).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/random.h"
#include "platform/gl_functions.h"
#include "render/frame_render.h"
#include "render/terrain/tree_draw.h"
#include "render/terrain/tree_textures.h"
#include "save/level_settings.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/offscreen_context.h"
#include "tests/support/test_paths.h"
#include "world/map_view.h"

namespace {

// Every chunk visible, at distances from near to far, with the forest of a
// large level in it.
void BM_PlanTreeDraws(benchmark::State& state)
{
    headlessMapView hw;
    hw.buildGround();
    uiMapView& w = hw.world();
    w.m_pLevel->m_iOption = 0;
    for (int k = 0; k < trees::KIND_COUNT; ++k) w.m_aTreeSpecies[k].m_iModel = w.m_aTreeSpecies[k].m_iLodModel = 0;
    constexpr int forest = 80000;
    w.m_pLevelTreePoints = std::make_unique<vec3[]>(forest);
    for (int k = 0; k < forest; ++k) {
        const float u = std::fmod(static_cast<float>(k) * 0.6180339f, 1.0f);
        const float v = std::fmod(static_cast<float>(k) * 0.7548776f, 1.0f);
        w.m_pLevelTreePoints[k] = vec3((u - 0.5f) * 9800.0f, 20.0f, (v - 0.5f) * 9800.0f);
    }
    w.m_iTreeCount = forest;
    seedGameRandom(123456789);
    w.addLevelTrees();
    for (int i = 0; i < w.m_aChunks.size(); ++i) {
        w.m_aChunks[i].m_bVisible = true;
        w.m_aChunks[i].m_flCameraDist = static_cast<float>(i % 32) * 150.0f;
    }
    std::vector<treeDraw> draws;
    for (auto _ : state) {
        draws.clear();
        planTreeDraws(w, RENDER_PASS_MAIN, true, draws);
        benchmark::DoNotOptimize(draws.data());
    }
    state.counters["draws"] = static_cast<double>(draws.size());
}
BENCHMARK(BM_PlanTreeDraws)->Unit(benchmark::kMicrosecond);

long long arrayBytes(uint32_t texture)
{
    if (texture == 0) return 0;
    glBindTexture(GL_TEXTURE_2D_ARRAY, texture);
    long long bytes = 0;
    for (int level = 0;; ++level) {
        GLint width = 0, height = 0, depth = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D_ARRAY, level, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D_ARRAY, level, GL_TEXTURE_HEIGHT, &height);
        glGetTexLevelParameteriv(GL_TEXTURE_2D_ARRAY, level, GL_TEXTURE_DEPTH, &depth);
        if (width == 0) break;
        bytes += 4LL * width * height * depth;
    }
    return bytes;
}

// The arrays of the generated content, built once on an offscreen context.
void BM_TreeArrayBytes(benchmark::State& state)
{
    offscreenGLContext gl;
    if (const std::string error = gl.open(16, 16); !error.empty()) {
        state.SkipWithError(error.c_str());
    } else {
        const std::filesystem::path previous = std::filesystem::current_path();
        std::filesystem::current_path(testGameDir());
        headlessMapView hw;
        uiMapView& w = hw.world();
        fillTreeSpecies(w.m_aTreeSpecies, w.m_assets);
        long long bytes = 0;
        std::set<uint32_t> arrays;
        for (auto _ : state) {
            buildTreeTextureArrays(w.m_aTreeSpecies);
            arrays.clear();
            for (const treeSpecies& s : w.m_aTreeSpecies)
                for (uint32_t a : {s.m_iTextureArray, s.m_iLodTextureArray}) arrays.insert(a);
            bytes = 0;
            for (uint32_t a : arrays) bytes += arrayBytes(a);
            for (uint32_t a : arrays) glDeleteTextures(1, &a);
        }
        std::filesystem::current_path(previous);
        state.counters["arrays"] = static_cast<double>(arrays.size());
        state.counters["gpu_bytes"] = static_cast<double>(bytes);
        state.counters["gpu_MiB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
    }
}
BENCHMARK(BM_TreeArrayBytes)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
