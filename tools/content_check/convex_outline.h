#pragma once
// Whether a point of a model lies inside a convex outline on the ground (or
// on its edge), seen from above, whichever way round the outline runs.

#include <cstddef>
#include <vector>

#include "assets/point_file.h"

namespace content_check {

inline bool insideConvexOutline(const std::vector<fileVec3>& outline, fileVec3 p)
{
    bool positive = false, negative = false;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const fileVec3 a = outline[i], b = outline[(i + 1) % outline.size()];
        const float s = (b.x - a.x) * (p.z - a.z) - (b.z - a.z) * (p.x - a.x);
        positive |= s > 0, negative |= s < 0;
    }
    return !(positive && negative);
}

} // namespace content_check
