/*
 * Joins the game's measures of each fence with the two sizes kept here, matching them by name,
 * into one list of layouts. The list is built at first use and not changed afterwards, so the
 * spans and pointers handed out stay valid.
 */
#include "fence_layouts.h"

#include "buildings/fence_section.h"

#include <vector>

namespace content {
namespace {

// What only the models need beyond the game's own measures of each fence.
struct FenceShape {
    std::string_view name;
    float clusterRadius;
    float postHeight;
};

constexpr FenceShape kShapes[] = {
    {"fence14sections.tst", 5, 8}, {"fence_wood15sections.tst", 3, 10},
    {"fence_wood4x15.tst", 3, 10}, {"fence_low14sections.tst", 3, 4},
    {"fence4.tst", 3, 9},          {"fence_wood_massive.tst", 5, 14},
    {"fence_church.tst", 5, 12},
};

const FenceShape* shapeOf(std::string_view name)
{
    for (const FenceShape& shape : kShapes)
        if (shape.name == name) return &shape;
    return nullptr;
}

// A fence that keeps its section's length is drawn at the default fence's.
std::vector<FenceLayout> buildLayouts()
{
    const std::span<const fenceMeasures> measures = fence_section::modelMeasures();
    std::vector<FenceLayout> layouts;
    for (const fenceMeasures& m : measures) {
        const FenceShape* shape = shapeOf(m.name);
        // A measured fence without a row in kShapes gets no layout, and fenceLayoutFor then
        // answers nullptr for it.
        if (!shape) continue;
        // The fallback is the first entry's length, so the default fence has to come first in the
        // measures, with a length above 0.
        const float length = m.segmentLength > 0.0f ? m.segmentLength : measures[0].segmentLength;
        layouts.push_back(FenceLayout{m.name, length, m.segmentTriangles, m.postTriangles,
                                      fence_section::maxSegmentsOf(m.name), shape->clusterRadius, shape->postHeight});
    }
    return layouts;
}

} // namespace

std::span<const FenceLayout> fenceLayouts()
{
    static const std::vector<FenceLayout> layouts = buildLayouts();
    return layouts;
}

const FenceLayout* fenceLayoutFor(std::string_view name)
{
    for (const FenceLayout& layout : fenceLayouts())
        if (layout.name == name) return &layout;
    return nullptr;
}

} // namespace content
