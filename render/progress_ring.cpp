/*
 * Builds part of a ring as pairs of outer and inner points and draws it as one triangle strip,
 * refilling the map view's m_aRingVertices on each draw.
 */
#include "render/progress_ring.h"

#include "platform/gl_functions.h"
#include "render/programs/strip_program.h"
#include "world/map_view.h"

#include <algorithm>
#include <cmath>

void progressRingVertices(const vec2& center, float radius, float thickness, float fraction, chunk_array<vec3>& out)
{
    out.clear();
    // A NaN fraction counts as no progress.
    const float turn = std::isnan(fraction) ? 0.0f : std::clamp(fraction, 0.0f, 1.0f);
    // 25 pairs span 24 steps: a full turn steps 15 degrees and the last pair lands on the first,
    // closing the ring. At 0 the pairs coincide and nothing shows.
    const double step = turn * 2.0 * M_PI / (kRingPairs - 1);
    const float inner = radius - thickness;
    for (int i = 0; i < kRingPairs; ++i) {
        // Taking off a quarter turn starts at the top; with y down, growing angles run clockwise.
        const double angle = i * step - M_PI / 2.0;
        const float c = static_cast<float>(std::cos(angle));
        const float s = static_cast<float>(std::sin(angle));
        out.push(vec3(center.x + radius * c, center.y + radius * s, 0.0f));
        out.push(vec3(center.x + inner * c, center.y + inner * s, 0.0f));
    }
}

void drawProgressRing(const vec2& center, float radius, float thickness, float fraction, const vec3& colour)
{
    uiMapView& world = *gpMap;
    useStripProgramInPixels(colour);
    progressRingVertices(center, radius, thickness, fraction, world.m_aRingVertices);
    drawStripVertices(world.m_iStripVBO, world.m_aRingVertices, GL_TRIANGLE_STRIP);
}
