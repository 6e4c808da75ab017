#include "assets/frame_lookup.h"

frameBlend lookupFrames(std::span<const float> times, float t, bool noLoop)
{
    frameBlend b;
    const int count = static_cast<int>(times.size());
    if (count == 0)
        return b;
    int prev = -1, next = -1;
    for (int i = 0; i < count; ++i) {
        if (times[i] <= t && (prev < 0 || times[i] >= times[prev]))
            prev = i;
        if (times[i] >= t && (next < 0 || times[i] <= times[next]))
            next = i;
    }
    if (prev < 0)
        prev = 0;
    if (next < 0)
        next = count - 1;
    if (prev == next && !noLoop)
        next = 0;
    b.iPrev = prev;
    b.iNext = next;
    b.flWeight = (t - times[prev]) / (1.0f / static_cast<float>(count));
    return b;
}
