/*
 * Turns a list of ground points into arches and draws them either as one solid ribbon or as a row
 * of dots. Both ways pair the points in linkArcEnds and take positions from archPoint, so they
 * follow the same curve. The ribbon is built in window pixels and keeps its width at any distance,
 * while the dots stay in world space. The vertex lists live on the world and are refilled by each
 * draw.
 */
#include "render/link_arcs.h"

#include "app/morvena.h"
#include "core/geometry.h"
#include "platform/gl_functions.h"
#include "render/programs/dots_program.h"
#include "render/programs/strip_program.h"
#include "world/map_view.h"
#include "world/tick_input.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kCoincidentEnds = 0.01f;
constexpr float kLinkWidthPixels = 4.0f;
constexpr float kDotSpacing = 10.0f;
constexpr int kMinDotSteps = 40;
// Far beyond any map; keeps a corrupt position from asking for endless dots.
constexpr int kMaxDotSteps = 100000;
// Dots advance one step this many times a second.
constexpr float kDotStepsPerSecond = 5.0f;

float groundDistance(const vec3& a, const vec3& b) { return a.xz().distance(b.xz()); }

arcEnds standingArc(vec3 from, const vec3& to)
{
    // Ends at the same ground spot, whatever their heights, are moved 0.01 apart in x, so the arch
    // keeps a direction on the ground.
    if (groundDistance(from, to) < kCoincidentEnds) from.x += kCoincidentEnds;
    return {from, to};
}

// Arcs under 400 units get the minimum of 40 steps; one of 1000 units gets 100. The cap is applied
// while the value is still a float, as converting an oversized one to int is undefined.
int dotSteps(const arcEnds& arc)
{
    const float length = groundDistance(arc.m_vFrom, arc.m_vTo);
    const float steps = std::max(static_cast<float>(kMinDotSteps), length / kDotSpacing);
    return static_cast<int>(std::min(steps, static_cast<float>(kMaxDotSteps)));
}

// The arch's samples in window pixels. An arch that reaches behind the eye
// is left out whole: its projection would fold across the window.
bool projectArch(const arcEnds& arc, const mat4& matrix, const vec2& windowSize, chunk_array<vec3>& out)
{
    out.clear();
    for (int i = 0; i < kArcSamples; ++i) {
        const vec3 p = archPoint(arc, static_cast<float>(i) / (kArcSamples - 1));
        // The negated test also rejects a NaN w. On false, `out` holds only part of an arch.
        if (!(matrix.transform(p).w > 0.0f)) return false;
        out.push(worldToScreen(p, matrix, windowSize.x, windowSize.y));
    }
    return true;
}

void pushTwice(chunk_array<vec3>& out, const vec3& v)
{
    out.push(v);
    out.push(v);
}

} // namespace

// Five points give arcs 0-1 and 2-3 as pairs, the odd last one ignored, or four arcs from point 0
// as a fan.
chunk_array<arcEnds> linkArcEnds(const chunk_array<vec3>& points, bool pairs)
{
    chunk_array<arcEnds> arcs;
    if (pairs) {
        for (int i = 0; i + 1 < points.size(); i += 2) arcs.push(standingArc(points[i], points[i + 1]));
    } else {
        for (int i = 1; i < points.size(); ++i) arcs.push(standingArc(points[0], points[i]));
    }
    return arcs;
}

// Half an ellipse over the straight line between the ends: s = 0.5 gives the midpoint raised by
// kArcRise, which doesn't grow with the arc's length.
vec3 archPoint(const arcEnds& arc, float s)
{
    const double t = s * M_PI;
    const float u = static_cast<float>(0.5 - 0.5 * std::cos(t));
    const float h = static_cast<float>(kArcRise * std::sin(t));
    return arc.m_vFrom + (arc.m_vTo - arc.m_vFrom) * u + vec3(0.0f, h, 0.0f);
}

void buildLinkArcStrip(const chunk_array<vec3>& points, bool pairs, const mat4& matrix, const vec2& windowSize,
                       float width, chunk_array<vec3>& out)
{
    out.clear();
    // Projected before any strip is built, so that a pair's jump leads to the next arch really
    // drawn, not to one left out.
    chunk_array<chunk_array<vec3>> arches;
    chunk_array<vec3> screen;
    for (const arcEnds& arc : linkArcEnds(points, pairs))
        if (projectArch(arc, matrix, windowSize, screen)) arches.push(screen);
    for (int k = 0; k < arches.size(); ++k) {
        const chunk_array<vec3> strip = offsetPolyline(arches[k], width);
        for (const vec3& v : strip) out.push(v);
        out.push(strip.last());
        // The joining points make degenerate triangles, so every arch goes
        // into one strip: a fan returns to its shared start, pairs jump on.
        if (!pairs)
            pushTwice(out, arches[k][0]);
        else if (k + 1 < arches.size())
            pushTwice(out, arches[k + 1][0]);
    }
}

void buildDottedArcs(const chunk_array<vec3>& points, bool pairs, float phase, chunk_array<vec3>& out)
{
    out.clear();
    for (const arcEnds& arc : linkArcEnds(points, pairs)) {
        const int steps = dotSteps(arc);
        // As phase nears 1 each dot reaches the next one's place, so the wrap to 0 doesn't show.
        // With 40 steps and phase 0.5, dot 3 sits at s = 3.5 / 40.
        for (int j = 0; j <= steps; ++j)
            out.push(archPoint(arc, (static_cast<float>(j) + phase) / static_cast<float>(steps)));
    }
}

void drawLinkArcs(const mat4& matrix, const chunk_array<vec3>& points, bool pairs)
{
    if (points.size() < 2) return;
    uiMapView& world = *gpMap;
    const float width = kLinkWidthPixels * world.m_pInput->uiScale();
    buildLinkArcStrip(points, pairs, matrix, world.m_pInput->screenSize(), width, world.m_aLinkArcVertices);
    drawStripVertices(world.m_iStripVBO, world.m_aLinkArcVertices, GL_TRIANGLE_STRIP);
}

void uiMapView::drawDottedArcs(const chunk_array<vec3>& points, bool pairs, bool moving)
{
    if (points.size() < 2) return;
    float phase = 0.0f;
    if (moving) {
        // After 2.5 seconds 12.5 steps have passed, which leaves a phase of 0.5.
        const float steps = static_cast<float>(realSeconds()) * kDotStepsPerSecond;
        phase = steps - std::floor(steps);
    }
    buildDottedArcs(points, pairs, phase, m_aDotPositions);
    glBindBuffer(GL_ARRAY_BUFFER, m_iDotsVBO);
    // Each batch overwrites the buffer's start, so it must be drawn before the next is uploaded.
    for (int first = 0; first < m_aDotPositions.size(); first += kDotsBufferPositions) {
        const int count = std::min(kDotsBufferPositions, m_aDotPositions.size() - first);
        glBufferSubData(GL_ARRAY_BUFFER, 0, count * static_cast<GLsizeiptr>(sizeof(vec3)),
                        m_aDotPositions.data() + first);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, count);
    }
}
