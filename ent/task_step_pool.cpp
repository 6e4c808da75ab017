#include "ent/task_step_pool.h"

#include <cstdlib>
#include <new>

namespace ai::stepPool {

#if VADREL_STEP_POOL

namespace {

// Blocks are taken from the system a slab at a time and never given back.
constexpr std::size_t SLAB_BLOCKS = 1024;
// Blocks start on 16-byte boundaries, so a step's leading fields never
// straddle two cache lines.
constexpr std::size_t BLOCK_ALIGN = 16;

bool reserve(std::size_t capacity)
{
    if (capacity <= tFree.capacity) return true;
    auto* items = static_cast<void**>(std::realloc(tFree.items, capacity * sizeof(void*)));
    if (!items) return false;
    tFree.items = items;
    tFree.capacity = capacity;
    return true;
}

} // namespace

void refill(std::size_t blockSize)
{
    const std::size_t stride = (blockSize + BLOCK_ALIGN - 1) / BLOCK_ALIGN * BLOCK_ALIGN;
    auto* slab = static_cast<unsigned char*>(std::aligned_alloc(BLOCK_ALIGN, stride * SLAB_BLOCKS));
    if (!slab || !reserve(tFree.count + SLAB_BLOCKS)) {
        std::free(slab);
        throw std::bad_alloc();
    }
    // Handed out from the slab's start onward.
    for (std::size_t i = SLAB_BLOCKS; i-- > 0;) tFree.items[tFree.count++] = slab + i * stride;
}

bool grow() { return reserve(tFree.capacity == 0 ? SLAB_BLOCKS : tFree.capacity * 2); }

#endif

} // namespace ai::stepPool
