#pragma once

#include <cstddef>

#include "core/sanitizers.h"

// Work-plan steps come and go by the hundred thousand; each thread keeps the
// blocks of the steps it let go and hands them out again before asking the
// system for more. Sanitizer builds take every step from the system so that
// a step used after its deletion is still caught.
#if VADREL_ADDRESS_SANITIZER || VADREL_THREAD_SANITIZER
#define VADREL_STEP_POOL 0
#else
#define VADREL_STEP_POOL 1
#endif

namespace ai::stepPool {

#if VADREL_STEP_POOL

// The free blocks of one size, as a stack of addresses rather than a list
// through the blocks: handing one out then reads no block, which a list
// would have to, one cache miss after another. Plain data, so that a thread
// reaches its own stack without an initialisation check.
struct freeStack {
    void** items;
    std::size_t count;
    std::size_t capacity;
};

inline constinit thread_local freeStack tFree{nullptr, 0, 0};

// Fills the stack with a new slab of blocks of the given size.
void refill(std::size_t blockSize);
// Makes room for one more address; false when the system has none to give.
bool grow();

inline void* allocate(std::size_t blockSize)
{
    if (tFree.count == 0) refill(blockSize);
    return tFree.items[--tFree.count];
}

// A block freed on another thread than the one that made it simply joins
// this thread's stack; should there be no room for its address it is kept
// out of use.
inline void release(void* block) noexcept
{
    if (tFree.count == tFree.capacity && !grow()) return;
    tFree.items[tFree.count++] = block;
}

#else

inline void* allocate(std::size_t blockSize) { return ::operator new(blockSize); }
inline void release(void* block) noexcept { ::operator delete(block); }

#endif

} // namespace ai::stepPool
