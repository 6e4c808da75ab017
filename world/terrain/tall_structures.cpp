/*
 * Answers from one list of structure tops how high a flier must stay and how much wind a mill
 * gets. Clearance keeps the largest answer and shading the smallest factor, so overlapping
 * structures do not add up. Without a world the answers are 0 and 1.
 */
#include "world/terrain/tall_structures.h"

#include <algorithm>

#include "world/world_state.h"

namespace {

constexpr float SHADE_RANGE = 250.0f;
constexpr float SHADE_HEIGHT = 200.0f;
constexpr float UPWIND_COSINE = 0.8f;

vec2 groundDirection(float x, float z)
{
    const float length = vec2(x, z).length();
    return length == 0.0f ? vec2() : vec2(x / length, z / length);
}

// Shade a structure casts on the mill, 1 when it casts none.
float shadeFrom(const vec3& structure, const vec3& mill, const vec3& wind)
{
    if (structure.x == mill.x && structure.z == mill.z) return 1.0f; // the mill's own
    const vec2 toMill = groundDirection(mill.x - structure.x, mill.z - structure.z);
    if (toMill.dot(groundDirection(wind.x, wind.z)) < UPWIND_COSINE) return 1.0f;
    const float rise = structure.y - mill.y;
    if (rise < 0.0f) return 1.0f;
    const float distance = vec2(mill.x - structure.x, mill.z - structure.z).length();
    if (distance > SHADE_RANGE) return 1.0f;
    // A structure 50 higher and 100 away leaves 0.75 - 0.5 = 0.25; at 250 away the distance part
    // has faded to 0.
    const float shade = (1.0f - std::min(0.5f, rise / SHADE_HEIGHT)) - std::min(0.5f, 1.0f - distance / SHADE_RANGE);
    return std::max(0.0f, shade);
}

} // namespace

void worldState::addTallStructure(const vec3& top) { m_aTallStructures.push(top); }

float getTallStructureDepth(const vec3& point)
{
    float depth = 0.0f;
    if (!gpWorld) return depth;
    for (const vec3& s : gpWorld->m_aTallStructures) {
        const float h = s.y;
        if (h <= 0.0f) continue; // a structure without height lifts nothing
        const float d = vec2(point.x - s.x, point.z - s.z).length();
        // A structure 20 high at distance 5 asks for 15; capping d at h makes the answer 0 from
        // distance 20 on.
        depth = std::max(depth, (1.0f - std::min(d, h) / h) * h);
    }
    return depth;
}

float getWindShading(const vec3& mill)
{
    if (!gpWorld) return 1.0f;
    float shade = 1.0f;
    for (const vec3& s : gpWorld->m_aTallStructures)
        shade = std::min(shade, shadeFrom(s, mill, gpWorld->m_vWindDirection));
    // Only a factor still at 1 earns the height bonus: 0.3 at height 30, capped at 0.5 from height
    // 50.
    if (shade == 1.0f) shade = 1.0f + std::min(0.5f, mill.y / 100.0f);
    return shade * gpWorld->m_flWindStrength;
}
