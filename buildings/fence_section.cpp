/*
 * Lays one straight run of fence between two points: it chooses the model and its measures, fits a
 * whole number of segments to the length and samples the ground under each post. Call setModel
 * before place, because the segment length and triangle counts it sets go into the transform and
 * the index count.
 */
#include "buildings/fence_section.h"

#include <cmath>
#include <cstring>

#include "core/log.h"
#include "world/world_state.h"

namespace {

// The first entry doubles as the fallback for unknown names. A segment length of 0 makes setModel
// keep the length already set.
constexpr fenceMeasures kFenceModels[] = {
    {fence_section::DEFAULT_MODEL, 12.22f, 27, 19}, {"fence_wood15sections.tst", 50.0f, 106, 34},
    {"fence_wood4x15.tst", 30.0f, 82, 34},          {"fence_low14sections.tst", 0.0f, 14, 10},
    {"fence_church.tst", 50.0f, 142, 136},          {"fence4.tst", 25.2f, 62, 42},
    {"fence_wood_massive.tst", 25.0f, 180, 164},
};
const fenceMeasures& measuresOf(const str& name)
{
    for (const fenceMeasures& m : kFenceModels)
        if (std::strcmp(name.c_str(), m.name) == 0) return m;
    return kFenceModels[0];
}

// Gives -1 when there is no world to ask, the same as for a model setModel finds not loaded.
int modelIndexOf(const str& name) { return gpWorld ? gpWorld->m_assets.getModelIndex(name) : -1; }

// Rotation about the vertical axis turning +x toward (cos a, 0, sin a),
// moved to the origin point.
mat4 headingMatrix(float degrees, const vec3& origin)
{
    const double radians = degrees * M_PI / 180.0;
    const float c = static_cast<float>(std::cos(radians));
    const float s = static_cast<float>(std::sin(radians));
    mat4 m;
    m[0] = c;
    m[2] = s;
    m[8] = -s;
    m[10] = c;
    m.setTranslation(origin);
    return m;
}

} // namespace

fence_section::fence_section() : m_strModel(DEFAULT_MODEL), m_iModel(modelIndexOf(m_strModel)) {}

std::span<const fenceMeasures> fence_section::modelMeasures() { return kFenceModels; }

int fence_section::maxSegmentsOf(const char* model)
{
    return std::strcmp(model, DEFAULT_MODEL) == 0 ? MAX_SEGMENTS_DEFAULT_MODEL : MAX_SEGMENTS;
}

void fence_section::setModel(const str& name)
{
    // The requested name is kept even when the default fence has to stand in for it.
    m_strModel = name;
    m_iModel = modelIndexOf(name);
    if (m_iModel < 0) {
        logLine("WARNING: fence model %s is not loaded; the section shows the default fence", name.c_str());
        m_iModel = modelIndexOf(str(DEFAULT_MODEL));
    }
    const fenceMeasures& m = measuresOf(name);
    if (m.segmentLength > 0.0f) m_flSegmentLength = m.segmentLength;
    m_iSegmentTriangles = m.segmentTriangles;
    m_iPostTriangles = m.postTriangles;
}

void fence_section::place(const vec3& a, const vec3& b)
{
    m_vStart = a;
    m_vEnd = b;
    const float dx = b.x - a.x;
    const float dz = b.z - a.z;
    m_flAngle = 0.0f;
    if (dx != 0.0f || dz != 0.0f) {
        m_flAngle = static_cast<float>(std::atan2(dz, dx) * 180.0 / M_PI);
        // Brings the angle into 0 to 360: a run straight toward -z comes out of atan2 as -90 and
        // is stored as 270.
        if (m_flAngle < 0.0f) m_flAngle += 360.0f;
    }
    const mat4 rotation = headingMatrix(m_flAngle, a);

    const int maxSegments = m_strModel == DEFAULT_MODEL ? MAX_SEGMENTS_DEFAULT_MODEL : MAX_SEGMENTS;
    const float length = a.distance(b);
    const float segment = m_flSegmentLength > 0.0f ? m_flSegmentLength : kFenceModels[0].segmentLength;
    // Rounds up, so the segments are squeezed rather than leaving a gap: a length of 30 with
    // segments of 12.22 takes 3, scaled by about 0.82. At the cap they are stretched instead.
    const int segments = std::min(maxSegments, static_cast<int>(std::ceil(length / segment)));
    // A run between two equal points shows no segment; its transform stays
    // unstretched so the closing post still stands at the start.
    mat4 stretch;
    if (segments > 0) stretch[0] = length / (static_cast<float>(segments) * segment);
    m_matTransform = rotation * stretch;

    if (m_aPostHeights.size() != segments + 1) {
        m_aPostHeights.clear();
        m_aPostHeights.resize(segments + 1);
    }
    // One post more than segments. The positions are unstretched because the transform already
    // holds the stretch, which puts the last post at the far end of the run.
    for (int j = 0; j <= segments; ++j) {
        const vec3 post = m_matTransform.transformPoint(vec3(static_cast<float>(j) * segment, 0.0f, 0.0f));
        m_aPostHeights[j] = gpWorld ? gpWorld->getTerrainHeight(post, false) : 0.0f;
    }
    // Three indices per triangle: 3 segments of 27 triangles make 243, plus the closing post's if
    // it is shown.
    m_iIndexCount = 3 * segments * m_iSegmentTriangles + (m_bClosingPost ? 3 * m_iPostTriangles : 0);
}
