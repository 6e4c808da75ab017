/*
 * Prepares the GL program and vertex array of the plot. The vertices are just the numbers 0 to
 * 255; the vertex shader uses each one both as the x place and as the index into aValues.
 */
#include "app/ui/value_graph.h"

#include "app/gl_program.h"
#include "platform/gl_functions.h"

namespace {

// Point 128 lands at x 0, and a value of 0.25 at y -0.5, so values from 0 to 1 fill the screen's
// height.
const char* const kVertexSource =
    "#version 430 core\nlayout(location = 0) in int point_num; uniform float aValues[256]; uniform int mode; out vec3 "
    "color; void main(void) { gl_Position = vec4(((float(point_num) / 256.0) * 2.0) - 1.0, (aValues[point_num] * 2.0) "
    "- 1.0, 0.0, 1.0); if (mode == 0) { float red = 0.5 + aValues[point_num]; color = vec3(red, 1.0 - red, 1.0 - "
    "red); } else { float blue = 0.5 + aValues[point_num]; color = vec3(1.0 - blue, 1.0 - blue, blue); } }";

const char* const kFragmentSource =
    "#version 430 core\nout vec4 outColor; in vec3 color; void main() { outColor = vec4(color, 1.0); }";

} // namespace

void valueGraph::create()
{
    createShaderProgram(m_iProgram, kVertexSource, kFragmentSource);
    m_iValuesLoc = getUniformLocation(m_iProgram, str("aValues"));
    m_iModeLoc = getUniformLocation(m_iProgram, str("mode"));
    const int pointLoc = getAttribLocation(m_iProgram, str("point_num"));

    int numbers[kPoints];
    for (int i = 0; i < kPoints; ++i) numbers[i] = i;
    glGenVertexArrays(1, &m_iVertexArray);
    glBindVertexArray(m_iVertexArray);
    glGenBuffers(1, &m_iBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, m_iBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(numbers), numbers, GL_STATIC_DRAW);
    // The location is -1 if the program has no such active input, and must not be cast to an
    // index.
    if (pointLoc >= 0) {
        glVertexAttribIPointer(static_cast<GLuint>(pointLoc), 1, GL_INT, 0, nullptr);
        glEnableVertexAttribArray(static_cast<GLuint>(pointLoc));
    }
    glBindVertexArray(0);
}
