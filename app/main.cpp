// The game's program entry.
#include "app/program_entry.h"
#include "platform/gpu_preference.h"
#include "platform/huge_page_heap.h"

#include <cstdint>

// Hybrid-graphics drivers look for these in the executable and then run the
// game on the discrete GPU.
extern "C" {
__attribute__((visibility("default"), used)) uint32_t NvOptimusEnablement = 1;
__attribute__((visibility("default"), used)) uint32_t AmdPowerXpressRequestHighPerformance = 1;
}

namespace {
[[maybe_unused]] const bool gbGpuPreferenceSet = forceNvidiaGpu();
}

int main(int argc, char** argv)
{
    startWithHugePageHeap(argv);
    return runGame(argc, argv);
}
