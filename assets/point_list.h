#pragma once
// Floor and snow-block triangle lists, found by name: a floor gives the
// heights people stand on inside a building, a snow block the ground the
// building keeps free of snow.

#include "core/chunk_array.h"
#include "core/str.h"
#include "core/vec.h"

class pointList {
public:
    pointList() = default;
    pointList(const pointList&) = delete;
    pointList& operator=(const pointList&) = delete;

    str m_sName;                 // the point file, or the model file of a model's own snow block
    chunk_array<vec3> m_aPoints; // three per triangle, in the model space of the building's model
    int m_iFirstVertex = 0;      // in the renderer's snow-block vertex buffer
    bool m_bSnowBlock = false;
};
