/*
 * Compiles and links GL shader programs and looks up their uniforms and attributes by name.
 * createShaderProgram runs both stages through compileStage, links them, and gathers the driver's
 * text in one string along the way, so a caller asking for the failure gets compile and link
 * messages together. A GL context must be current.
 */
#include "app/gl_program.h"

#include "core/log.h"
#include "platform/gl_functions.h"

namespace {

constexpr GLsizei kMaxInfoLog = 2048;

void logShaderInfo(GLuint shader, std::string& messages)
{
    // One byte longer than the limit and zeroed, so the text stays terminated at full length.
    char info[kMaxInfoLog + 1] = {};
    GLsizei length = 0;
    glGetShaderInfoLog(shader, kMaxInfoLog, &length, info);
    if (length > 0) {
        logLine("%s", info);
        messages += info;
    }
}

// Creates and compiles one stage; 0 when no shader object could be made.
GLuint compileStage(GLenum stage, const char* source, const char* failure, std::string& messages)
{
    GLuint shader = glCreateShader(stage);
    if (shader == 0) {
        logLine("%s", failure);
        messages += failure;
        return 0;
    }
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    // A stage that fails to compile is still returned; only a missing shader object gives 0.
    if (!compiled) logShaderInfo(shader, messages);
    return shader;
}

} // namespace

bool createShaderProgram(unsigned& program, const char* vertexSource, const char* fragmentSource, std::string* failure)
{
    std::string messages;
    const auto fail = [&] {
        if (failure) *failure = messages;
        return false;
    };
    program = glCreateProgram();
    if (program == 0) {
        logLine("glCreateProgram failed");
        messages = "glCreateProgram failed";
        return fail();
    }
    GLuint vertex = compileStage(GL_VERTEX_SHADER, vertexSource, "glCreateShader(GL_VERTEX_SHADER) failed", messages);
    if (vertex == 0) return fail();
    GLuint fragment =
        compileStage(GL_FRAGMENT_SHADER, fragmentSource, "glCreateShader(GL_FRAGMENT_SHADER) failed", messages);
    if (fragment == 0) return fail();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    logLine("glLinkProgram - %s", linked == GL_TRUE ? "success" : "fail");
    // The link log is read after success too, since drivers may put warnings there.
    char info[kMaxInfoLog + 1] = {};
    GLsizei length = 0;
    glGetProgramInfoLog(program, kMaxInfoLog, &length, info);
    if (length > 0) {
        logLine("%s", info);
        messages += info;
    }
    // The program keeps what it needs; the stages are not needed once linked.
    glDeleteShader(vertex);
    // GL only marks attached shaders for deletion; they go when the program does.
    glDeleteShader(fragment);
    // On success fail() is not called, so the caller's failure string stays untouched.
    return linked == GL_TRUE || fail();
}

int getUniformLocation(const unsigned& program, const str& name)
{
    // GL also gives -1 for a uniform that is declared but has no effect on the output. Setting
    // location -1 is silently ignored, so callers can go on.
    int location = glGetUniformLocation(program, name.c_str());
    if (location == -1) logLine("uniform not found: %s", name.c_str());
    return location;
}

int getAttribLocation(const unsigned& program, const str& name)
{
    int location = glGetAttribLocation(program, name.c_str());
    if (location == -1) logLine("attrib not found: %s", name.c_str());
    return location;
}
