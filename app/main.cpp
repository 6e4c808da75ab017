// The game's program entry.
#include "app/program_entry.h"

#include <cstdint>

// Hybrid-graphics drivers look for these in the executable and then run the
// game on the discrete GPU.
extern "C" {
__attribute__((visibility("default"), used)) uint32_t NvOptimusEnablement = 1;
__attribute__((visibility("default"), used)) uint32_t AmdPowerXpressRequestHighPerformance = 1;
}

int main(int argc, char** argv)
{
    return runGame(argc, argv);
}
