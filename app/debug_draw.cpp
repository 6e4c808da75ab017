/*
 * Draws debug lines, boxes and text labels given in world coordinates. createDebugLineState has to
 * run before the first line is drawn: it builds a buffer holding just the numbers 0 and 1, and
 * drawDebugLine then sends the real end points as uniforms, so no vertex data is uploaded per
 * line. drawDebugBox is built on drawDebugLine. Labels use no line state: worldTextPosition
 * projects the point and drawWorldText passes the result to the text drawing of gpMorvena. Both
 * drawing paths read gpMorvena without a check, so it must exist by then.
 */
#include "app/debug_draw.h"

#include "app/gl_program.h"
#include "app/morvena.h"
#include "core/geometry.h"
#include "platform/gl_functions.h"

namespace {

// The only vertex input is the end number: 0 picks the start uniform, anything else the end
// uniform.
const char* const kDebugLineVertex = R"(#version 430 core
uniform mat4 RotationMatrix;
uniform vec3 u_vStart;
uniform vec3 u_vEnd;
in int in_iBone;
void main()
{
    vec3 position = in_iBone == 0 ? u_vStart : u_vEnd;
    gl_Position = RotationMatrix * vec4(position, 1.0);
}
)";

const char* const kDebugLineFragment = R"(#version 430 core
uniform vec4 LineColor;
out vec4 fragColor;
void main()
{
    fragColor = LineColor;
}
)";

} // namespace

void createDebugLineState(debugLineState& state)
{
    const GLint ends[2] = {0, 1};
    glGenVertexArrays(1, &state.m_iVAO);
    glBindVertexArray(state.m_iVAO);
    glGenBuffers(1, &state.m_iVBO);
    glBindBuffer(GL_ARRAY_BUFFER, state.m_iVBO);
    glBufferData(GL_ARRAY_BUFFER, sizeof ends, ends, GL_STATIC_DRAW);
    createShaderProgram(state.m_iProgram, kDebugLineVertex, kDebugLineFragment);
    int bone = getAttribLocation(state.m_iProgram, "in_iBone");
    if (bone >= 0) {
        glVertexAttribIPointer(static_cast<GLuint>(bone), 1, GL_INT, sizeof(GLint), nullptr);
        glEnableVertexAttribArray(static_cast<GLuint>(bone));
    }
    state.m_iMatrixLoc = getUniformLocation(state.m_iProgram, "RotationMatrix");
    state.m_iColorLoc = getUniformLocation(state.m_iProgram, "LineColor");
    state.m_iStartLoc = getUniformLocation(state.m_iProgram, "u_vStart");
    state.m_iEndLoc = getUniformLocation(state.m_iProgram, "u_vEnd");
    glBindVertexArray(0);
}

void deleteDebugLineState(debugLineState& state)
{
    if (state.m_iProgram) glDeleteProgram(state.m_iProgram);
    if (state.m_iVBO) glDeleteBuffers(1, &state.m_iVBO);
    if (state.m_iVAO) glDeleteVertexArrays(1, &state.m_iVAO);
    // Back to zero names and -1 locations, so a second delete does nothing.
    state = debugLineState();
}

void drawDebugLine(const vec3& start, const vec3& end, const mat4& viewProjection, const vec4& colour,
                   const bool& withPoints)
{
    const debugLineState& state = gpMorvena->m_debugLines;
    glBindVertexArray(state.m_iVAO);
    glUseProgram(state.m_iProgram);
    glUniformMatrix4fv(state.m_iMatrixLoc, 1, GL_FALSE, viewProjection.m);
    glUniform4f(state.m_iColorLoc, colour.x, colour.y, colour.z, colour.w);
    glUniform3f(state.m_iStartLoc, start.x, start.y, start.z);
    glUniform3f(state.m_iEndLoc, end.x, end.y, end.z);
    glDrawArrays(GL_LINES, 0, 2);
    if (withPoints) glDrawArrays(GL_POINTS, 0, 2);
}

void drawDebugBox(const vec3& min, const vec3& max, const mat4& viewProjection, const vec4& colour)
{
    // Bits 0, 1 and 2 of the corner number choose max over min for x, y and z: corner 5 (binary
    // 101) is max.x, min.y, max.z. Walking only from a clear bit to a set one visits each edge
    // once, 12 in all.
    auto corner = [&](int i) { return vec3(i & 1 ? max.x : min.x, i & 2 ? max.y : min.y, i & 4 ? max.z : min.z); };
    // Each edge joins two corners that differ in one axis.
    for (int from = 0; from < 8; ++from)
        for (int axis = 1; axis < 8; axis <<= 1)
            if (!(from & axis)) drawDebugLine(corner(from), corner(from | axis), viewProjection, colour, true);
}

// On false the position is left as it was. The negated comparison also turns away a w that is not
// a number.
bool worldTextPosition(const vec3& point, const mat4& viewProjection, float width, float height, vec2& position)
{
    // After the perspective divide a point behind the camera gets a depth in
    // front of it, so the side of the camera is read from w before dividing.
    if (!(viewProjection.transform(point).w > 0.0f)) return false;
    vec3 screen = worldToScreen(point, viewProjection, width, height);
    position = vec2(screen.x, screen.y);
    return true;
}

void drawWorldText(const vec3& point, const wstr& text, const mat4& viewProjection, const vec3& colour)
{
    vec2 position;
    if (worldTextPosition(point, viewProjection, static_cast<float>(gpMorvena->m_iScreenWidth),
                          static_cast<float>(gpMorvena->m_iScreenHeight), position))
        gpMorvena->drawText(text, position.x, position.y, colour, gpMorvena->m_fontSmall, false);
}
