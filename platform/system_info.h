#pragma once

#include <cstdint>
#include <string>

// What the log records about the machine at start.
struct systemInfo {
    std::string sCpuBrand;
    int iLogicalProcessors = 0;
    uint64_t uMemoryMiB = 0;
};

systemInfo querySystemInfo();
