#pragma once

#include "core/mat4.h"
#include "core/str.h"
#include "core/vec.h"

// GL objects of the debug line: two integer vertices (0 and 1) that the
// program places at the start and end uniforms.
struct debugLineState {
    unsigned m_iVAO = 0;
    unsigned m_iVBO = 0;
    unsigned m_iProgram = 0;
    int m_iMatrixLoc = -1;
    int m_iColorLoc = -1;
    int m_iStartLoc = -1;
    int m_iEndLoc = -1;
};

// Builds the debug line's vertex array and program; needs a current context.
void createDebugLineState(debugLineState& state);
void deleteDebugLineState(debugLineState& state);

// A world-space line (and, with withPoints, its two end points) in one colour.
void drawDebugLine(const vec3& start, const vec3& end, const mat4& viewProjection, const vec4& colour,
                   const bool& withPoints);
// The twelve edges of the axis-aligned box between two corners.
void drawDebugBox(const vec3& min, const vec3& max, const mat4& viewProjection, const vec4& colour);

// Where a world point's label goes in a window of the given size; false when
// the point is behind the camera (its label would come out mirrored).
bool worldTextPosition(const vec3& point, const mat4& viewProjection, float width, float height, vec2& position);

// A label at a world point, in the small font; nothing for points behind the camera.
void drawWorldText(const vec3& point, const wstr& text, const mat4& viewProjection, const vec3& colour);
