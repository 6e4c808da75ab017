#pragma once
// What every program builder of the renderer shares: the builder's log line,
// compiling and linking, sampler units and location lookups. Lookups that
// fail log only while verbose logging is on; the -1 is kept, so later calls
// on it do nothing.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

// Logs the builder's name as a line of its own while verbose logging is on.
void logProgramBuilder(const char* name);
// A program the driver would not compile or link: the world cannot be drawn
// without it, so start-up ends with the driver's message.
class programBuildError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Compiles and links the two sources and makes the program current; throws
// programBuildError naming the program when the driver refuses them.
uint32_t buildProgram(const char* name, const std::string& vertexSource, const std::string& fragmentSource);
int findUniform(uint32_t program, const char* name);
int findAttrib(uint32_t program, const char* name);
// The program must be current; the unit stays for the life of the program.
void setSamplerUnit(uint32_t program, const char* name, int unit);
// Binds a texture of this target (GL_TEXTURE_2D, GL_TEXTURE_2D_ARRAY, ...)
// to a texture unit, leaving that unit active.
void bindTextureToUnit(int unit, unsigned target, uint32_t texture);

// Vertex array set-up for the bound vertex array. Inputs are found by name;
// one the program lacks is skipped (its lookup logs as above).
// Per-vertex `position`, `normal` and `tc` from a model vertex buffer
// (60-byte records), as every program that draws model meshes reads them.
void attachModelVertices(uint32_t program, uint32_t vertexBuffer);
// A per-instance input of `components` floats, or one int, at `offset` in
// records of `stride` bytes of the bound array buffer.
void instanceFloats(uint32_t program, const char* name, int components, int stride, size_t offset);
void instanceInt(uint32_t program, const char* name, int stride, size_t offset);
