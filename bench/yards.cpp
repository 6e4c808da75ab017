// Fenced yards. One frame of an orchard ghost: the preview's planting
// positions, the way to the gate and the placement test (goal: under 0.5 ms);
// a finished hopyard's stakes near the camera handed to the renderer (goal:
// under 0.2 ms of draw submission). The ghost frame also counts the heap
// allocations of one warm frame (goal: none).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>

#include "buildings/building_placement.h"
#include "buildings/entity_creators.h"
#include "buildings/farming/building_hopyard.h"
#include "buildings/farming/building_orchard.h"
#include "core/random.h"
#include "core/sanitizers.h"
#include "tests/support/headless_map_view.h"

namespace {

std::atomic<long> gAllocations{0};

} // namespace

// Every allocation of this program (new, the lists' own blocks) reaches the
// C library's allocator through these, so a frame's count is the difference
// of two readings. The sanitizer builds own these names: there nothing is
// counted and the counter reads -1.
#if VADREL_ADDRESS_SANITIZER || VADREL_THREAD_SANITIZER
constexpr bool kCountingAllocations = false;
#else
constexpr bool kCountingAllocations = true;
extern "C" {
void* __libc_malloc(std::size_t size) noexcept;
void* __libc_calloc(std::size_t count, std::size_t size) noexcept;
void* __libc_realloc(void* p, std::size_t size) noexcept;

void* malloc(std::size_t size) noexcept
{
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept
{
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) noexcept
{
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, size);
}
}
#endif

namespace {

template <class Kind>
Kind* yardAt(headlessMapView& h, const char* kind, const vec3& at)
{
    auto* b = static_cast<Kind*>(findEntityCreator(kind)());
    b->setPosition(at);
    h.spawn(b);
    b->m_eState = ent::building::PLACING;
    b->setDefaultCorners();
    b->layYard();
    return b;
}

void BM_OrchardGhostFrame(benchmark::State& state)
{
    headlessMapView h;
    auto* ghost = yardAt<ent::building_orchard>(h, "building_orchard", vec3(500, 0, 500));
    // Neighbours to snap against.
    for (int i = 0; i < 20; ++i) yardAt<ent::building_orchard>(h, "building_orchard", vec3(300.0f * i, 0, 1500));
    int positions = 0;
    long allocations = 0;
    // The way the ghost's yard aids keep from frame to frame.
    chunk_array<vec3> route;
    for (auto _ : state) {
        const long before = gAllocations.load(std::memory_order_relaxed);
        ghost->setDefaultCorners();
        ghost->snapCorners();
        ghost->layYard();
        positions = ghost->previewPositions().size();
        bool ok = false;
        ghost->buildGatePath(route, ok);
        benchmark::DoNotOptimize(route.data());
        placementFlags flags;
        flags.clear();
        benchmark::DoNotOptimize(ghost->checkPlacement(flags));
        allocations = gAllocations.load(std::memory_order_relaxed) - before;
    }
    state.counters["positions"] = positions;
    // The last frame's, by then warm.
    state.counters["allocations"] = kCountingAllocations ? static_cast<double>(allocations) : -1.0;
}
BENCHMARK(BM_OrchardGhostFrame)->Unit(benchmark::kMicrosecond);

void BM_HopyardStakesNearTheCamera(benchmark::State& state)
{
    headlessMapView h;
    seedGameRandom(3);
    auto* yard = yardAt<ent::building_hopyard>(h, "building_hopyard", vec3(500, 0, 500));
    yard->layPlants();
    yard->m_eState = ent::building::ACTIVE;
    yard->m_flCameraDistance = 100.0f;
    const mat4 none;
    for (auto _ : state) yard->draw(none, none);
    state.counters["stakes"] = yard->m_aPlants.size();
}
BENCHMARK(BM_HopyardStakesNearTheCamera)->Unit(benchmark::kMicrosecond);

} // namespace
