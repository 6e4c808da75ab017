/*
 * Fills the caller's array with 6 x 6 x 5 = 180 flakes and keeps nothing between calls. The
 * block's centre moves in whole cells, so flakes hold their places in the world while the camera
 * moves a little.
 */
#include "render/snowfall.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kCell = 90.0f;
constexpr float kFallHeight = 500.0f;

// For example, an eye at 100 looking along +1 gives 190 / 90 = 2.1, rounded to 2, hence 180.
float snapToCell(float eye, float toward) { return std::round((eye + toward * kCell) / kCell) * kCell; }

// Smooth step of s: flakes fade out over the last tenth of their fall.
float fadeOut(float fallen)
{
    // A flake 0.95 of the way down gets s = 0.5 and alpha 0.5.
    const float s = std::clamp((1.0f - fallen) / 0.1f, 0.0f, 1.0f);
    return s * s * (3.0f - 2.0f * s);
}

} // namespace

void layOutSnowfall(const vec3& eye, const vec3& target, double yearTime, particle* flakes)
{
    const vec3 d = (target - eye).normalized();
    const float cx = snapToCell(eye.x, d.x);
    const float cy = snapToCell(eye.y, d.y);
    const float cz = snapToCell(eye.z, d.z);
    int n = 0;
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 6; ++j) {
            for (int k = 0; k < 5; ++k, ++n) {
                const float x = static_cast<float>(i) * kCell - 270.0f + cx;
                const float z = static_cast<float>(j) * kCell - 270.0f + cz;
                // The five layers are a fifth of a fall apart. Taking the floor keeps the fraction
                // within one fall, and the fade hides the jump back to the top.
                const double cycle = k * 0.2 + yearTime * 0.1;
                const float fallen = static_cast<float>(cycle - std::floor(cycle));
                particle& p = flakes[n];
                p.m_vPos = vec3(x, cy + 150.0f - fallen * kFallHeight, z);
                p.m_flAngle = (static_cast<float>(k) + z + x) * 0.6789654f * 0.1f;
                p.m_flSize = 55.0f;
                p.m_flAlpha = fadeOut(fallen);
            }
        }
    }
}
