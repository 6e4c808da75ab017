#include "render/programs/program_builder.h"

#include "app/gl_program.h"
#include "core/log.h"
#include "platform/gl_functions.h"

void logProgramBuilder(const char* name)
{
    if (gbVerbose)
        logLine("%s", name);
}

uint32_t buildProgram(const std::string& vertexSource, const std::string& fragmentSource)
{
    unsigned program = 0;
    createShaderProgram(program, vertexSource.c_str(), fragmentSource.c_str());
    glUseProgram(program);
    return program;
}

int findUniform(uint32_t program, const char* name)
{
    const int location = glGetUniformLocation(program, name);
    if (location == -1 && gbVerbose)
        logLine("uniform not found: %s", name);
    return location;
}

int findAttrib(uint32_t program, const char* name)
{
    const int location = glGetAttribLocation(program, name);
    if (location == -1 && gbVerbose)
        logLine("attrib not found: %s", name);
    return location;
}

void setSamplerUnit(uint32_t program, const char* name, int unit)
{
    glUniform1i(findUniform(program, name), unit);
}
