// The CPU side of a frame. Goals on a 2-core machine of this class: the
// camera update over the 1,024 chunks at most 100 us; the entity pass over
// 5,000 entities (its draws recorded, not sent) at most 1 ms; the texture
// map pass submission for 400 buildings with ground meshes at most 0.5 ms.
#include <benchmark/benchmark.h>

#include <memory>

#include "assets/point_list.h"
#include "buildings/building.h"
#include "render/camera.h"
#include "render/entity_pass.h"
#include "render/frame_render.h"
#include "render/texture_map_pass.h"
#include "tests/support/headless_world.h"

namespace {

void lookAtTheMiddle(uiMapView& w) {
    w.m_mProjection = camera::perspective(camera::FIELD_OF_VIEW, 1280.0f / 720.0f);
    w.m_vCameraTarget = w.m_vCameraTargetGoal = vec3(0, 120, 0);
    w.m_vCameraAngles = w.m_vCameraAnglesGoal = vec3(1, 0, 0);
    w.m_flPitch = w.m_flPitchGoal = 0.6f;
    w.m_flZoom = w.m_flZoomGoal = 400.0f;
}

void BM_UpdateCamera(benchmark::State& state) {
    headlessWorld hw;
    hw.buildGround();
    lookAtTheMiddle(hw.world());
    for (auto _ : state) {
        hw.world().updateCamera();
        benchmark::DoNotOptimize(hw.world().m_aChunks[0].m_bVisible);
    }
}
BENCHMARK(BM_UpdateCamera)->Unit(benchmark::kMicrosecond);

// A building that only counts what it is asked to draw.
class countingBuilding : public ent::building {
public:
    explicit countingBuilding(int mesh = -1) : m_iMesh(mesh) {}
    void draw(const mat4&, const mat4&) override { ++m_iDraws; }
    void drawParts(const mat4&, const mat4&) override { ++m_iDraws; }
    void drawAnimated(const mat4&, const mat4&) override { ++m_iDraws; }
    int getGroundMeshIndex() override { return m_iMesh; }
    int m_iMesh;
    int m_iDraws = 0;
};

class countingEntity : public testEntity {
public:
    explicit countingEntity(kind k) : testEntity(k) {}
    void draw(const mat4&, const mat4&) override { ++m_iDraws; }
    void drawAnimated(const mat4&, const mat4&) override { ++m_iDraws; }
    int m_iDraws = 0;
};

class quietPassState : public entityPassState {
public:
    void beginPass(int) override {}
    void beginLoop(entityLoop, int) override {}
    void markSelected(bool) override {}
    void ghostWithoutSnow(bool) override {}
    void endPass(int) override {}
};

void BM_EntityPass(benchmark::State& state) {
    headlessWorld hw;
    for (int i = 0; i < 5000; ++i) {
        ent::base* e = i % 4 == 0 ? static_cast<ent::base*>(hw.spawn(new countingBuilding, false))
                                  : hw.spawn(new countingEntity(i % 2 ? testEntity::CITIZEN : testEntity::AGENT), false);
        e->m_bVisible = e->m_bInShadow = e->m_bInLowShadow = i % 3 != 0;
        e->m_flCameraDistance = static_cast<float>(i % 40) * 100.0f;
    }
    hw.world().mergeNewEntities();
    quietPassState passState;
    const mat4 viewProj, bias;
    for (auto _ : state)
        for (int pass : {RENDER_PASS_SHADOW, RENDER_PASS_LOW_SHADOW, RENDER_PASS_REFLECTION, RENDER_PASS_MAIN})
            runEntityPass(hw.world(), viewProj, bias, pass, passState);
}
BENCHMARK(BM_EntityPass)->Unit(benchmark::kMicrosecond);

class countingMapDraws : public textureMapDraws {
public:
    void begin() override {}
    void beginRoads() override {}
    void drawRoadRange(int, int, int count) override { m_iInstances += count; }
    void drawTrees() override {}
    void beginGroundMeshes() override {}
    void drawGroundMesh(const mat4& mvp, int, int vertices) override {
        m_iInstances += vertices;
        benchmark::DoNotOptimize(mvp.m[0]);
    }
    void end() override {}
    long m_iInstances = 0;
};

void BM_TextureMapPass(benchmark::State& state) {
    headlessWorld hw;
    uiMapView& w = hw.world();
    w.m_mTextureMapProjection = makeTextureMapProjection();
    auto* mesh = new pointList;
    mesh->m_bSnowBlock = true;
    for (int k = 0; k < 36; ++k) mesh->m_aPoints.push(vec3(static_cast<float>(k), 0.0f, 0.0f));
    w.m_assets.m_aPointLists.push(mesh);
    for (int i = 0; i < 400; ++i) hw.spawn(new countingBuilding(0), false);
    w.mergeNewEntities();
    w.m_iUploadedLinks = 20000;
    w.m_iPavedLinksCount = 1000;
    w.m_iPlowedLinksCount = 4000;
    countingMapDraws draws;
    for (auto _ : state) runTextureMapPass(w, draws);
    benchmark::DoNotOptimize(draws.m_iInstances);
}
BENCHMARK(BM_TextureMapPass)->Unit(benchmark::kMicrosecond);

} // namespace
