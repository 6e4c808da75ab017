#pragma once

#include "core/chunk_array.h"
#include "core/mat4.h"
#include "core/str.h"
#include "core/vec.h"

#include <span>

// The measures of a fence model drawn section by section: segment length L
// (0: the section keeps the length it has), triangles per segment and per
// post. The content generator builds its fence models from the same table.
struct fenceMeasures {
    const char* name;
    float segmentLength;
    int segmentTriangles;
    int postTriangles;
};

// One straight run of a fence. Its model holds a row of equal segments along
// x (segment i spans i * L to (i + 1) * L) and, after them, a closing post.
// Laying the run picks how many segments to show, stretches them to fill the
// run exactly and records the ground height under every post, so that the
// draw can bend the fence over the terrain.
struct fence_section {
    static constexpr const char* DEFAULT_MODEL = "fence14sections.tst";
    // The default fence is short-segmented and may show twice as many.
    static constexpr int MAX_SEGMENTS_DEFAULT_MODEL = 28;
    static constexpr int MAX_SEGMENTS = 14;

    str m_strModel;
    int m_iModel = -1;
    mat4 m_matTransform;
    int m_iIndexCount = 0;
    chunk_array<float> m_aPostHeights;
    vec3 m_vStart;
    vec3 m_vEnd;
    float m_flSegmentLength = 12.22f;
    int m_iSegmentTriangles = 27;
    int m_iPostTriangles = 19;
    bool m_bClosingPost = false;
    float m_flAngle = 0.0f;

    // The default fence, looked up in the world's models at once.
    fence_section();

    // Sets the model and its measures by file name. A name no loaded model
    // answers to (saved games carry these names) keeps the default fence
    // model under the given name and logs a WARNING line.
    void setModel(const str& name);
    // Lays the run from a to b.
    void place(const vec3& a, const vec3& b);
    // Every fence model drawn by sections, the default fence first.
    static std::span<const fenceMeasures> modelMeasures();
    // The most segments a section of the model shows.
    static int maxSegmentsOf(const char* model);

    // Segments the last place showed.
    int segmentCount() const { return m_aPostHeights.isEmpty() ? 0 : m_aPostHeights.size() - 1; }
};
