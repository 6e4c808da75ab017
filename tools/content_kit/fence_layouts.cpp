#include "fence_layouts.h"

namespace content {
namespace {

constexpr FenceLayout kFences[] = {
    {"fence14sections.tst", 12.22f, 27, 19, 28, 5, 8},
    {"fence_wood15sections.tst", 50, 106, 34, 14, 3, 10},
    {"fence_wood4x15.tst", 30, 82, 34, 14, 3, 10},
    {"fence_low14sections.tst", 12.22f, 14, 10, 14, 3, 4},
    {"fence4.tst", 25.2f, 62, 42, 14, 3, 9},
    {"fence_wood_massive.tst", 25, 180, 164, 14, 5, 14},
    {"fence_church.tst", 50, 142, 136, 14, 5, 12},
};

} // namespace

std::span<const FenceLayout> fenceLayouts()
{
    return kFences;
}

const FenceLayout* fenceLayoutFor(std::string_view name)
{
    for (const FenceLayout& layout : kFences)
        if (layout.name == name)
            return &layout;
    return nullptr;
}

} // namespace content
