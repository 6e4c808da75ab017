/*
 * Wraps the GL calls that program set-up repeats: building a program, finding its inputs by name
 * and describing vertex data. buildProgram leaves the new program current, which the uniform
 * setters after it depend on. The attribute helpers write into the bound vertex array and take
 * their data from the bound array buffer, so both must be bound first; attachModelVertices binds
 * the buffer itself.
 */
#include "render/programs/program_builder.h"

#include <cstddef>

#include "app/gl_program.h"
#include "assets/model.h"
#include "core/log.h"
#include "platform/gl_functions.h"

void logProgramBuilder(const char* name)
{
    if (gbVerbose) logLine("%s", name);
}

uint32_t buildProgram(const char* name, const std::string& vertexSource, const std::string& fragmentSource)
{
    unsigned program = 0;
    std::string failure;
    // On failure the exception leaves before glUseProgram, so no program id reaches the caller.
    if (!createShaderProgram(program, vertexSource.c_str(), fragmentSource.c_str(), &failure))
        throw programBuildError(std::string("the ") + name + " program could not be built: " + failure);
    glUseProgram(program);
    return program;
}

int findUniform(uint32_t program, const char* name)
{
    const int location = glGetUniformLocation(program, name);
    if (location == -1 && gbVerbose) logLine("uniform not found: %s", name);
    return location;
}

int findAttrib(uint32_t program, const char* name)
{
    const int location = glGetAttribLocation(program, name);
    if (location == -1 && gbVerbose) logLine("attrib not found: %s", name);
    return location;
}

// glUniform1i writes to the current program; the argument serves only the lookup. A location of -1
// is silently ignored by GL.
void setSamplerUnit(uint32_t program, const char* name, int unit) { glUniform1i(findUniform(program, name), unit); }

namespace {

const void* byteOffset(size_t offset) { return reinterpret_cast<const void*>(offset); }

// A divisor of 0 advances the input per vertex, 1 per instance.
void floatAttrib(uint32_t program, const char* name, int components, int stride, size_t offset, unsigned divisor)
{
    const int location = findAttrib(program, name);
    // Must come before the casts, which would turn -1 into a huge attribute index.
    if (location < 0) return;
    glEnableVertexAttribArray(static_cast<GLuint>(location));
    glVertexAttribPointer(static_cast<GLuint>(location), components, GL_FLOAT, GL_FALSE, stride, byteOffset(offset));
    glVertexAttribDivisor(static_cast<GLuint>(location), divisor);
}

} // namespace

void attachModelVertices(uint32_t program, uint32_t vertexBuffer)
{
    constexpr int stride = sizeof(modelVertex);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    floatAttrib(program, "position", 3, stride, offsetof(modelVertex, position), 0);
    floatAttrib(program, "normal", 3, stride, offsetof(modelVertex, normal), 0);
    floatAttrib(program, "tc", 2, stride, offsetof(modelVertex, tc), 0);
}

void instanceFloats(uint32_t program, const char* name, int components, int stride, size_t offset)
{
    floatAttrib(program, name, components, stride, offset, 1);
}

void instanceInt(uint32_t program, const char* name, int stride, size_t offset)
{
    const int location = findAttrib(program, name);
    if (location < 0) return;
    glEnableVertexAttribArray(static_cast<GLuint>(location));
    glVertexAttribIPointer(static_cast<GLuint>(location), 1, GL_INT, stride, byteOffset(offset));
    glVertexAttribDivisor(static_cast<GLuint>(location), 1);
}

void bindTextureToUnit(int unit, unsigned target, uint32_t texture)
{
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    glBindTexture(static_cast<GLenum>(target), texture);
}
