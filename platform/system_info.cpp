/*
 * Gathers the processor's name, logical processor count and memory size, leaving the name empty
 * where CPUID cannot give it.
 */
#include "platform/system_info.h"

#include <SDL_cpuinfo.h>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include <cstring>

namespace {

std::string cpuBrand()
{
#if defined(__x86_64__) || defined(__i386__)
    unsigned highest = __get_cpuid_max(0x80000000u, nullptr);
    if (highest < 0x80000004u) return {};
    // Three leaves of 16 bytes fill 48; the 49th stays zero and ends the string.
    char brand[49] = {};
    for (unsigned leaf = 0; leaf < 3; ++leaf) {
        unsigned regs[4] = {};
        __get_cpuid(0x80000002u + leaf, &regs[0], &regs[1], &regs[2], &regs[3]);
        std::memcpy(brand + leaf * 16, regs, 16);
    }
    return brand;
#else
    return {};
#endif
}

} // namespace

systemInfo querySystemInfo()
{
    systemInfo info;
    info.sCpuBrand = cpuBrand();
    info.iLogicalProcessors = SDL_GetCPUCount();
    int ram = SDL_GetSystemRAM();
    // A result of zero or less is stored as 0, not wrapped to a huge unsigned value.
    info.uMemoryMiB = ram > 0 ? static_cast<uint64_t>(ram) : 0;
    return info;
}
