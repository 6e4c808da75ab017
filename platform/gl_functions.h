/*
 * One list of function names and pointer types drives the whole binding: here it becomes extern
 * declarations, in the source file the definitions and the fetching code. The defines at the end
 * then map the GL names to the prefixed pointers, so a plain call of glFenceSync goes through
 * vadrel_glFenceSync. initExtensions must run with a context current before such a call, because
 * the pointers are null until then. A new function needs two additions, an entry in the list and a
 * define of its own; with only one of them, code that calls it does not compile.
 */
#pragma once

// OpenGL for the game: the functions of OpenGL 1.1 come from the system
// library; every later one is fetched at run time by initExtensions into a
// pointer that code calls by the GL function's own name. Include this header
// instead of the system GL headers.

#include <GL/gl.h>
#include <GL/glext.h>

#include <string>
#include <vector>

// The entry points the game fetches, in the order they are fetched.
#define VADREL_GL_FUNCTIONS(X)                                                                                         \
    X(glGetStringi, PFNGLGETSTRINGIPROC)                                                                               \
    X(glActiveTexture, PFNGLACTIVETEXTUREPROC)                                                                         \
    X(glCreateProgram, PFNGLCREATEPROGRAMPROC)                                                                         \
    X(glLinkProgram, PFNGLLINKPROGRAMPROC)                                                                             \
    X(glUseProgram, PFNGLUSEPROGRAMPROC)                                                                               \
    X(glCreateShader, PFNGLCREATESHADERPROC)                                                                           \
    X(glCompileShader, PFNGLCOMPILESHADERPROC)                                                                         \
    X(glShaderSource, PFNGLSHADERSOURCEPROC)                                                                           \
    X(glAttachShader, PFNGLATTACHSHADERPROC)                                                                           \
    X(glGetProgramInfoLog, PFNGLGETPROGRAMINFOLOGPROC)                                                                 \
    X(glGetShaderInfoLog, PFNGLGETSHADERINFOLOGPROC)                                                                   \
    X(glGetProgramiv, PFNGLGETPROGRAMIVPROC)                                                                           \
    X(glGetShaderiv, PFNGLGETSHADERIVPROC)                                                                             \
    X(glGenVertexArrays, PFNGLGENVERTEXARRAYSPROC)                                                                     \
    X(glBindVertexArray, PFNGLBINDVERTEXARRAYPROC)                                                                     \
    X(glGenBuffers, PFNGLGENBUFFERSPROC)                                                                               \
    X(glBindBuffer, PFNGLBINDBUFFERPROC)                                                                               \
    X(glBufferData, PFNGLBUFFERDATAPROC)                                                                               \
    X(glBufferSubData, PFNGLBUFFERSUBDATAPROC)                                                                         \
    X(glGetAttribLocation, PFNGLGETATTRIBLOCATIONPROC)                                                                 \
    X(glVertexAttribPointer, PFNGLVERTEXATTRIBPOINTERPROC)                                                             \
    X(glVertexAttribIPointer, PFNGLVERTEXATTRIBIPOINTERPROC)                                                           \
    X(glEnableVertexAttribArray, PFNGLENABLEVERTEXATTRIBARRAYPROC)                                                     \
    X(glVertexAttribDivisor, PFNGLVERTEXATTRIBDIVISORPROC)                                                             \
    X(glUniform1i, PFNGLUNIFORM1IPROC)                                                                                 \
    X(glUniform1f, PFNGLUNIFORM1FPROC)                                                                                 \
    X(glUniform1fv, PFNGLUNIFORM1FVPROC)                                                                               \
    X(glUniform2f, PFNGLUNIFORM2FPROC)                                                                                 \
    X(glUniform3f, PFNGLUNIFORM3FPROC)                                                                                 \
    X(glUniform4f, PFNGLUNIFORM4FPROC)                                                                                 \
    X(glUniformMatrix4fv, PFNGLUNIFORMMATRIX4FVPROC)                                                                   \
    X(glUniform2fv, PFNGLUNIFORM2FVPROC)                                                                               \
    X(glUniform3fv, PFNGLUNIFORM3FVPROC)                                                                               \
    X(glUniform4fv, PFNGLUNIFORM4FVPROC)                                                                               \
    X(glGetUniformLocation, PFNGLGETUNIFORMLOCATIONPROC)                                                               \
    X(glGetUniformiv, PFNGLGETUNIFORMIVPROC)                                                                           \
    X(glGetUniformfv, PFNGLGETUNIFORMFVPROC)                                                                           \
    X(glGenFramebuffers, PFNGLGENFRAMEBUFFERSPROC)                                                                     \
    X(glBindFramebuffer, PFNGLBINDFRAMEBUFFERPROC)                                                                     \
    X(glBlitFramebuffer, PFNGLBLITFRAMEBUFFERPROC)                                                                     \
    X(glFramebufferTexture2D, PFNGLFRAMEBUFFERTEXTURE2DPROC)                                                           \
    X(glFramebufferTextureLayer, PFNGLFRAMEBUFFERTEXTURELAYERPROC)                                                     \
    X(glDrawBuffers, PFNGLDRAWBUFFERSPROC)                                                                             \
    X(glCheckFramebufferStatus, PFNGLCHECKFRAMEBUFFERSTATUSPROC)                                                       \
    X(glGenRenderbuffers, PFNGLGENRENDERBUFFERSPROC)                                                                   \
    X(glBindRenderbuffer, PFNGLBINDRENDERBUFFERPROC)                                                                   \
    X(glRenderbufferStorage, PFNGLRENDERBUFFERSTORAGEPROC)                                                             \
    X(glFramebufferRenderbuffer, PFNGLFRAMEBUFFERRENDERBUFFERPROC)                                                     \
    X(glClearBufferfv, PFNGLCLEARBUFFERFVPROC)                                                                         \
    X(glDrawElementsBaseVertex, PFNGLDRAWELEMENTSBASEVERTEXPROC)                                                       \
    X(glDrawElementsInstancedBaseVertex, PFNGLDRAWELEMENTSINSTANCEDBASEVERTEXPROC)                                     \
    X(glDrawElementsInstanced, PFNGLDRAWELEMENTSINSTANCEDPROC)                                                         \
    X(glDrawElementsInstancedBaseInstance, PFNGLDRAWELEMENTSINSTANCEDBASEINSTANCEPROC)                                 \
    X(glDrawElementsInstancedBaseVertexBaseInstance, PFNGLDRAWELEMENTSINSTANCEDBASEVERTEXBASEINSTANCEPROC)             \
    X(glDrawArraysInstancedBaseInstance, PFNGLDRAWARRAYSINSTANCEDBASEINSTANCEPROC)                                     \
    X(glDrawArraysInstanced, PFNGLDRAWARRAYSINSTANCEDPROC)                                                             \
    X(glGenerateMipmap, PFNGLGENERATEMIPMAPPROC)                                                                       \
    X(glMultiDrawArrays, PFNGLMULTIDRAWARRAYSPROC)                                                                     \
    X(glTexImage2DMultisample, PFNGLTEXIMAGE2DMULTISAMPLEPROC)                                                         \
    X(glRenderbufferStorageMultisample, PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC)                                       \
    X(glColorMaski, PFNGLCOLORMASKIPROC)                                                                               \
    X(glTexImage3D, PFNGLTEXIMAGE3DPROC)                                                                               \
    X(glTexSubImage3D, PFNGLTEXSUBIMAGE3DPROC)                                                                         \
    X(glTexStorage3D, PFNGLTEXSTORAGE3DPROC)                                                                           \
    X(glDeleteBuffers, PFNGLDELETEBUFFERSPROC)                                                                         \
    X(glDeleteVertexArrays, PFNGLDELETEVERTEXARRAYSPROC)                                                               \
    X(glDeleteProgram, PFNGLDELETEPROGRAMPROC)                                                                         \
    X(glDeleteShader, PFNGLDELETESHADERPROC)                                                                           \
    X(glDeleteFramebuffers, PFNGLDELETEFRAMEBUFFERSPROC)                                                               \
    X(glDeleteRenderbuffers, PFNGLDELETERENDERBUFFERSPROC)                                                             \
    X(glDisableVertexAttribArray, PFNGLDISABLEVERTEXATTRIBARRAYPROC)                                                   \
    X(glGetBufferSubData, PFNGLGETBUFFERSUBDATAPROC)                                                                   \
    X(glGetRenderbufferParameteriv, PFNGLGETRENDERBUFFERPARAMETERIVPROC)                                               \
    X(glGenQueries, PFNGLGENQUERIESPROC)                                                                               \
    X(glDeleteQueries, PFNGLDELETEQUERIESPROC)                                                                         \
    X(glBeginQuery, PFNGLBEGINQUERYPROC)                                                                               \
    X(glEndQuery, PFNGLENDQUERYPROC)                                                                                   \
    X(glGetQueryObjectui64v, PFNGLGETQUERYOBJECTUI64VPROC)                                                             \
    X(glFenceSync, PFNGLFENCESYNCPROC)                                                                                 \
    X(glClientWaitSync, PFNGLCLIENTWAITSYNCPROC)                                                                       \
    X(glDeleteSync, PFNGLDELETESYNCPROC)

// The prefix is pasted in front of the name, so the entry for glFenceSync becomes "extern
// PFNGLFENCESYNCPROC vadrel_glFenceSync;". Variables with the bare GL names could clash with
// functions of the same names exported by the system's GL library, and the prefix keeps them
// apart. Being extern, the declarations reserve no storage: the one definition is in the source
// file, the including files share it, and a single run of initExtensions serves them together.
#define VADREL_GL_DECLARE(name, type) extern type vadrel_##name;
// A macro handed to the list must take a name and a type and bring its own semicolon, since the
// list puts nothing between its entries. It must also use the name directly with # or ##, which
// take it unexpanded. That is what lets the source file expand the list again after the defines
// below are in force. A macro that first passed the name on to another macro would turn
// glFenceSync into vadrel_glFenceSync and then paste the prefix a second time, giving a variable
// that does not exist.
VADREL_GL_FUNCTIONS(VADREL_GL_DECLARE)
#undef VADREL_GL_DECLARE

#define glGetStringi vadrel_glGetStringi
#define glActiveTexture vadrel_glActiveTexture
#define glCreateProgram vadrel_glCreateProgram
#define glLinkProgram vadrel_glLinkProgram
#define glUseProgram vadrel_glUseProgram
#define glCreateShader vadrel_glCreateShader
#define glCompileShader vadrel_glCompileShader
#define glShaderSource vadrel_glShaderSource
#define glAttachShader vadrel_glAttachShader
#define glGetProgramInfoLog vadrel_glGetProgramInfoLog
#define glGetShaderInfoLog vadrel_glGetShaderInfoLog
#define glGetProgramiv vadrel_glGetProgramiv
#define glGetShaderiv vadrel_glGetShaderiv
#define glGenVertexArrays vadrel_glGenVertexArrays
#define glBindVertexArray vadrel_glBindVertexArray
#define glGenBuffers vadrel_glGenBuffers
#define glBindBuffer vadrel_glBindBuffer
#define glBufferData vadrel_glBufferData
#define glBufferSubData vadrel_glBufferSubData
#define glGetAttribLocation vadrel_glGetAttribLocation
#define glVertexAttribPointer vadrel_glVertexAttribPointer
#define glVertexAttribIPointer vadrel_glVertexAttribIPointer
#define glEnableVertexAttribArray vadrel_glEnableVertexAttribArray
#define glVertexAttribDivisor vadrel_glVertexAttribDivisor
#define glUniform1i vadrel_glUniform1i
#define glUniform1f vadrel_glUniform1f
#define glUniform1fv vadrel_glUniform1fv
#define glUniform2f vadrel_glUniform2f
#define glUniform3f vadrel_glUniform3f
#define glUniform4f vadrel_glUniform4f
#define glUniformMatrix4fv vadrel_glUniformMatrix4fv
#define glUniform2fv vadrel_glUniform2fv
#define glUniform3fv vadrel_glUniform3fv
#define glUniform4fv vadrel_glUniform4fv
#define glGetUniformLocation vadrel_glGetUniformLocation
#define glGetUniformiv vadrel_glGetUniformiv
#define glGetUniformfv vadrel_glGetUniformfv
#define glGenFramebuffers vadrel_glGenFramebuffers
#define glBindFramebuffer vadrel_glBindFramebuffer
#define glBlitFramebuffer vadrel_glBlitFramebuffer
#define glFramebufferTexture2D vadrel_glFramebufferTexture2D
#define glFramebufferTextureLayer vadrel_glFramebufferTextureLayer
#define glDrawBuffers vadrel_glDrawBuffers
#define glCheckFramebufferStatus vadrel_glCheckFramebufferStatus
#define glGenRenderbuffers vadrel_glGenRenderbuffers
#define glBindRenderbuffer vadrel_glBindRenderbuffer
#define glRenderbufferStorage vadrel_glRenderbufferStorage
#define glFramebufferRenderbuffer vadrel_glFramebufferRenderbuffer
#define glClearBufferfv vadrel_glClearBufferfv
#define glDrawElementsBaseVertex vadrel_glDrawElementsBaseVertex
#define glDrawElementsInstancedBaseVertex vadrel_glDrawElementsInstancedBaseVertex
#define glDrawElementsInstanced vadrel_glDrawElementsInstanced
#define glDrawElementsInstancedBaseInstance vadrel_glDrawElementsInstancedBaseInstance
#define glDrawElementsInstancedBaseVertexBaseInstance vadrel_glDrawElementsInstancedBaseVertexBaseInstance
#define glDrawArraysInstancedBaseInstance vadrel_glDrawArraysInstancedBaseInstance
#define glDrawArraysInstanced vadrel_glDrawArraysInstanced
#define glGenerateMipmap vadrel_glGenerateMipmap
#define glMultiDrawArrays vadrel_glMultiDrawArrays
#define glTexImage2DMultisample vadrel_glTexImage2DMultisample
#define glRenderbufferStorageMultisample vadrel_glRenderbufferStorageMultisample
#define glColorMaski vadrel_glColorMaski
#define glTexImage3D vadrel_glTexImage3D
#define glTexSubImage3D vadrel_glTexSubImage3D
#define glTexStorage3D vadrel_glTexStorage3D
#define glDeleteBuffers vadrel_glDeleteBuffers
#define glDeleteVertexArrays vadrel_glDeleteVertexArrays
#define glDeleteProgram vadrel_glDeleteProgram
#define glDeleteShader vadrel_glDeleteShader
#define glDeleteFramebuffers vadrel_glDeleteFramebuffers
#define glDeleteRenderbuffers vadrel_glDeleteRenderbuffers
#define glDisableVertexAttribArray vadrel_glDisableVertexAttribArray
#define glGetBufferSubData vadrel_glGetBufferSubData
#define glGetRenderbufferParameteriv vadrel_glGetRenderbufferParameteriv
#define glGenQueries vadrel_glGenQueries
#define glDeleteQueries vadrel_glDeleteQueries
#define glBeginQuery vadrel_glBeginQuery
#define glEndQuery vadrel_glEndQuery
#define glGetQueryObjectui64v vadrel_glGetQueryObjectui64v
#define glFenceSync vadrel_glFenceSync
#define glClientWaitSync vadrel_glClientWaitSync
#define glDeleteSync vadrel_glDeleteSync

// Fetches every entry point from the current context (SDL's loader). Returns
// true when all were found; otherwise the names of the missing ones are put
// in missing, so start-up can refuse to go on instead of calling null later.
bool initExtensions(std::vector<std::string>* missing = nullptr);
