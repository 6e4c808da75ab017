// The ground cover pass. Goals on a 2-core machine of this class: sorting a
// level's 20,000 plant points into the chunks' plant groups at most 10 ms;
// the CPU side of the pass for a close view (about 30 chunks within the
// grass distance, each with its wild plants, grass and 96 meadow flowers),
// main view and reflection, at most 1 ms.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "assets/model.h"
#include "core/random.h"
#include "platform/gl_functions.h"
#include "render/frame_render.h"
#include "render/model_buffers.h"
#include "render/terrain/plant_instances.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/offscreen_context.h"
#include "world/gpu_seam.h"

namespace {

// Plant points over the middle of the map at shore, meadow and water heights.
void scatterPlantPoints(uiMapView& w, int count)
{
    w.m_aPlantPoints = std::make_unique<terrainVertex[]>(count);
    w.m_iPlantPointCount = count;
    seedGameRandom(5);
    for (int i = 0; i < count; ++i) {
        const float x = static_cast<float>(gameRandom() % 8000) - 4000.0f;
        const float z = static_cast<float>(gameRandom() % 8000) - 4000.0f;
        const float y = static_cast<float>(gameRandom() % 30) - 12.0f;
        w.m_aPlantPoints[i].m_vPosition = vec3(x, y, z);
    }
}

void BM_CreatePlants(benchmark::State& state)
{
    headlessMapView hw;
    hw.buildChunks();
    uiMapView& w = hw.world();
    scatterPlantPoints(w, plants::INSTANCE_CAPACITY);
    for (auto _ : state) {
        clearPlantGroups(w);
        w.createPlants();
        benchmark::DoNotOptimize(w.m_aChunks[0].m_aiPlantRuns[1]);
    }
}
BENCHMARK(BM_CreatePlants)->Unit(benchmark::kMillisecond);

// An offscreen context with the ground cover programs over small stand-in
// models of every grass, flower and plant file the pass draws.
class groundCoverScene {
public:
    bool build(std::string& error)
    {
        if (const std::string glError = m_offscreen.open(64, 64); !glError.empty()) return fail(error, glError);
        m_world = std::make_unique<headlessMapView>();
        uiMapView& w = m_world->world();
        for (const char* name :
             {"grass_cluster.tst", "plant_flower1.tst", "plant_flower2.tst", "plant_flower3.tst", "plant_flower4.tst",
              "plant_cane.tst", "plant_lopuh.tst", "latattya.tst", "plant_underwater.tst"})
            addCard(w, name);
        createModelBuffers(w.m_assets, w.m_modelBuffers);
        w.makeLitShadowMaps();
        m_world->buildChunks();
        scatterPlantPoints(w, plants::INSTANCE_CAPACITY);
        w.createFieldProgram();
        w.createPlantsProgram();
        w.createGrassProgram();
        // A close view: the 30 chunks around the middle are near, the rest hidden.
        int near = 0;
        for (terrainChunk& c : w.m_aChunks) {
            const bool close = c.m_iCellX >= 13 && c.m_iCellX < 19 && c.m_iCellZ >= 14 && c.m_iCellZ < 19;
            c.m_bVisible = close;
            c.m_flCameraDist = close ? 600.0f : 5000.0f;
            near += close ? 1 : 0;
        }
        w.m_bDrawTrees = false;
        return near == 30;
    }

    ~groundCoverScene()
    {
        m_world.reset();
        m_offscreen.close();
    }

    uiMapView& world() { return m_world->world(); }

private:
    static bool fail(std::string& error, const std::string& why)
    {
        error = why;
        return false;
    }

    static void addCard(uiMapView& w, const char* name)
    {
        worldAssets& a = w.m_assets;
        const int firstIndex = a.m_aModelIndices.size(), baseVertex = a.m_aModelVertices.size();
        for (const vec3& p : {vec3(-2, 0, 0), vec3(2, 0, 0), vec3(2, 4, 0), vec3(-2, 4, 0)}) {
            modelVertex v;
            v.position = p;
            v.normal = vec3(0, 0, 1);
            a.m_aModelVertices.push(v);
        }
        for (int i : {0, 1, 2, 0, 2, 3}) a.m_aModelIndices.push(i);
        a.m_aModels.push(new model(firstIndex, baseVertex, 6, str(""), str(name)));
    }

    offscreenGLContext m_offscreen;
    std::unique_ptr<headlessMapView> m_world;
};

void BM_GroundCoverSubmission(benchmark::State& state)
{
    groundCoverScene scene;
    std::string error;
    if (!scene.build(error)) {
        state.SkipWithError(error.empty() ? "the close view has not 30 near chunks" : error.c_str());
        return;
    }
    const mat4 view;
    for (auto _ : state) {
        scene.world().drawGroundCover(view, view, RENDER_PASS_REFLECTION);
        scene.world().drawGroundCover(view, view, RENDER_PASS_MAIN);
    }
    glFinish();
}
BENCHMARK(BM_GroundCoverSubmission)->Unit(benchmark::kMicrosecond);

} // namespace
