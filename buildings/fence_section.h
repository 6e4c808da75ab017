#pragma once

#include "core/chunk_array.h"
#include "core/str.h"
#include "core/vec.h"

// One straight run of a yard fence: the model it is built from, its two end
// points and the post heights it stands on. Laying and drawing the run belong
// to the fence code; the building keeps and saves the runs.
struct fence_section {
    str m_sModelName;
    int m_iModel = -1;
    vec3 m_vStart;
    vec3 m_vEnd;
    bool m_bFlag = false;
    chunk_array<float> m_aPostHeights;

    // Looks the model up by name in the world's models; a name no loaded
    // model answers to keeps the plain fence measures, with a WARNING line.
    void setModel(const str& name);
    // Lays the run between two world points.
    void place(const vec3& a, const vec3& b);
};
