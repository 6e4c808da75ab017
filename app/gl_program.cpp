#include "app/gl_program.h"

#include "core/log.h"
#include "platform/gl_functions.h"

namespace {

constexpr GLsizei kMaxInfoLog = 2048;

void logShaderInfo(GLuint shader)
{
    char info[kMaxInfoLog + 1] = {};
    GLsizei length = 0;
    glGetShaderInfoLog(shader, kMaxInfoLog, &length, info);
    if (length > 0)
        logLine("%s", info);
}

// Creates and compiles one stage; 0 when no shader object could be made.
GLuint compileStage(GLenum stage, const char* source, const char* failure)
{
    GLuint shader = glCreateShader(stage);
    if (shader == 0) {
        logLine("%s", failure);
        return 0;
    }
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled)
        logShaderInfo(shader);
    return shader;
}

} // namespace

void createShaderProgram(unsigned& program, const char* vertexSource, const char* fragmentSource)
{
    program = glCreateProgram();
    if (program == 0) {
        logLine("glCreateProgram failed");
        return;
    }
    GLuint vertex = compileStage(GL_VERTEX_SHADER, vertexSource, "glCreateShader(GL_VERTEX_SHADER) failed");
    if (vertex == 0)
        return;
    GLuint fragment = compileStage(GL_FRAGMENT_SHADER, fragmentSource, "glCreateShader(GL_FRAGMENT_SHADER) failed");
    if (fragment == 0)
        return;
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    logLine("glLinkProgram - %s", linked == GL_TRUE ? "success" : "fail");
    char info[kMaxInfoLog + 1] = {};
    GLsizei length = 0;
    glGetProgramInfoLog(program, kMaxInfoLog, &length, info);
    if (length > 0)
        logLine("%s", info);
    // The program keeps what it needs; the stages are not needed once linked.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
}

int getUniformLocation(const unsigned& program, const str& name)
{
    int location = glGetUniformLocation(program, name.c_str());
    if (location == -1)
        logLine("uniform not found: %s", name.c_str());
    return location;
}

int getAttribLocation(const unsigned& program, const str& name)
{
    int location = glGetAttribLocation(program, name.c_str());
    if (location == -1)
        logLine("attrib not found: %s", name.c_str());
    return location;
}
