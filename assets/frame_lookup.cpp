#include "assets/frame_lookup.h"

#include <algorithm>
#include <cmath>

namespace {

// Owners keep counting time past the end of a run; a loop starts over and a
// held animation stays on its ends, so the blend never reaches beyond the
// two frames it names.
float timeWithinRun(float t, bool noLoop)
{
    if (noLoop) return std::clamp(t, 0.0f, 1.0f);
    if (t < 0.0f || t > 1.0f) return t - std::floor(t);
    return t;
}

} // namespace

frameBlend lookupFrames(std::span<const float> times, float t, bool noLoop)
{
    frameBlend b;
    const int count = static_cast<int>(times.size());
    if (count == 0) return b;
    t = timeWithinRun(t, noLoop);
    int prev = -1, next = -1;
    for (int i = 0; i < count; ++i) {
        if (times[i] <= t && (prev < 0 || times[i] >= times[prev])) prev = i;
        if (times[i] >= t && (next < 0 || times[i] <= times[next])) next = i;
    }
    if (prev < 0) prev = 0;
    if (next < 0) next = count - 1;
    if (prev == next && !noLoop) next = 0;
    b.iPrev = prev;
    b.iNext = next;
    b.flWeight = (t - times[prev]) / (1.0f / static_cast<float>(count));
    return b;
}
