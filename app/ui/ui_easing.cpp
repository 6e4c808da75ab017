/*
 * Moves floats gradually towards a target, frame by frame.
 */
#include "app/ui/ui_easing.h"

#include "app/morvena.h"

#include <algorithm>
#include <cmath>

void easeTowards(float& value, float target, float rate, float frameTime, float limit)
{
    // From 0 to 100 at rate 10, a frame time of 0.01 steps by 10; 0.2 would step by 200, so the
    // value lands on 100.
    const float step = std::clamp((target - value) * frameTime * rate, -limit, limit);
    // A long frame would overshoot; the value stops at its target.
    if (std::fabs(step) >= std::fabs(target - value))
        value = target;
    else
        value += step;
}

void easeTowardsOnFrame(float& value, float target, float rate, float limit)
{
    const float frameTime = gpMorvena ? static_cast<float>(gpMorvena->getFrameTime()) : 0.0f;
    easeTowards(value, target, rate, frameTime, limit);
}
