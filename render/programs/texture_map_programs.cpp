/*
 * Builds the two instanced programs that paint roads and tree litter into the terrain's texture
 * map, with the vertex arrays they draw from. The road segment's file goes through byteReader and
 * parseRoadSegment, which check counts and indexes before using them, into static buffers beside a
 * link buffer that starts without contents. The tree spots take their records from
 * m_iTreeInstanceVBO, which createTreesProgram makes, so that method has to run before
 * createTreeMapProgram. Both fragment stages write two colour outputs and put zeros in the one a
 * draw is not meant for.
 */
#include "render/programs/texture_map_programs.h"

#include <cstring>
#include <limits>

#include "core/file.h"
#include "platform/gl_functions.h"
#include "render/programs/program_builder.h"
#include "render/programs/shader_common.h"
#include "world/map_view.h"
#include "world/road_link.h"
#include "world/tree_instance.h"

namespace {

// Eight floats and one int32 bone number: 8 x 4 + 4 = 36. modelVertex is laid out differently and
// also holds tangents, so vertices are copied field by field.
constexpr int kFileVertexBytes = 36;
constexpr int kRoadLinkBytes = sizeof(RoadLink);

// The segment mesh is authored at a tenth of its size; its bone-1 vertices
// are the far end, stretched to the link's length.
constexpr const char* kRoadMapVertexMain = R"(
layout(location = 0) in vec3 in_vPosition;
layout(location = 1) in vec2 in_vTC;
layout(location = 2) in uint in_iBone;
layout(location = 3) in vec2 in_vInstancePos;
layout(location = 4) in float in_flInstanceAngle;
layout(location = 5) in float in_flInstanceLength;
layout(location = 6) in float in_flInstanceAlpha;
uniform mat4 m_mMVP;
out vec2 v_tc;
out float v_alpha;
void main()
{
    vec3 p = in_vPosition * 10.0;
    if (in_iBone == 1u)
        p.x += in_flInstanceLength - 100.0;
    p = rotateY(p, in_flInstanceAngle) + vec3(in_vInstancePos.x, 0.0, in_vInstancePos.y);
    gl_Position = m_mMVP * vec4(p, 1.0);
    v_tc = in_vTC;
    v_alpha = in_flInstanceAlpha;
}
)";

// Mode 0 puts the texture's blue into the first output and mode 1 into the second; any other mode
// puts its red into the first. The link's alpha counts except in mode 1, which uses the texture's
// alone. Both outputs are zeroed first, because an output left unwritten has an undefined value.
constexpr const char* kRoadMapFragmentMain = R"(
in vec2 v_tc;
in float v_alpha;
uniform sampler2D u_texture;
uniform int m_iOut;
layout(location = 0) out vec4 outColor0;
layout(location = 1) out vec4 outColor1;
void main()
{
    vec4 c = texture(u_texture, v_tc);
    outColor0 = vec4(0.0);
    outColor1 = vec4(0.0);
    if (m_iOut == 0)
        outColor0 = vec4(0.0, 0.0, c.b, c.a * v_alpha);
    else if (m_iOut == 1)
        outColor1 = vec4(0.0, 0.0, c.b, c.a);
    else
        outColor0 = vec4(c.r, 0.0, 0.0, c.a * v_alpha);
}
)";

// A spot under the crown, reaching 200 units from the trunk for a tree of
// 120 units and more, nothing under 20.
constexpr const char* kTreeMapVertexMain = R"(
layout(location = 0) in vec3 in_vPosition;
layout(location = 3) in vec3 in_vInstancePos;
layout(location = 4) in float in_flStartTime;
layout(location = 5) in float in_flMaxScale;
layout(location = 6) in int in_iType;
layout(location = 7) in float in_flHeight;
uniform mat4 u_mMVP;
uniform float u_flTime;
uniform float u_flLeavesAmount;
out vec2 v_tc;
out float v_alpha;
void main()
{
    vec3 p = in_vPosition * 2.0;
    float scale = min(in_flMaxScale, 0.2 + (u_flTime - in_flStartTime) * 0.00001);
    if (in_iType == 4 || in_iType == 12)
        scale *= 0.1;
    p *= 100.0 * smoothstep(20.0, 120.0, in_flHeight * scale);
    p += vec3(in_vInstancePos.x, 0.0, in_vInstancePos.z);
    gl_Position = u_mMVP * vec4(p, 1.0);
    v_tc = (in_vPosition.xz + 1.0) * 0.5;
    bool faint = in_iType == 7 || in_iType == 8 || in_iType == 9 || in_iType == 11 || in_iType == 13;
    v_alpha = (faint ? 0.04 : u_flLeavesAmount) * scale;
}
)";

// v_alpha already holds the tree's scale, so a young tree leaves a fainter mark as well as a
// smaller one.
constexpr const char* kTreeMapFragmentMain = R"(
in vec2 v_tc;
in float v_alpha;
uniform sampler2D u_texture;
layout(location = 0) out vec4 outColor0;
layout(location = 1) out vec4 outColor1;
void main()
{
    vec4 c = texture(u_texture, v_tc);
    outColor0 = vec4(0.0);
    outColor1 = vec4(c.r, 0.0, 0.0, c.a * v_alpha);
}
)";

// The vertex stage doubles these corners and scales them by up to 100, hence the reach of 200
// units; a height of 70 gives smoothstep 0.5 and so 100 units. The corners fall on the middles of
// the texture's edges, (1, 0, 0) at (1, 0.5).
constexpr float kDiamond[4][3] = {{0, 0, 1}, {1, 0, 0}, {-1, 0, 0}, {0, 0, -1}};

// Reads forward through a buffer it does not own, which must outlive it. m_iPos never passes
// m_iSize, so left() cannot wrap below zero.
class byteReader {
public:
    byteReader(const uint8_t* data, size_t size) : m_pData(data), m_iSize(size) {}
    size_t left() const { return m_iSize - m_iPos; }
    bool bytes(void* out, size_t n)
    {
        // Comparing with what is left, instead of adding to the position, cannot overflow. A read
        // that does not fit leaves the position and the output untouched.
        if (n > left()) return false;
        std::memcpy(out, m_pData + m_iPos, n);
        m_iPos += n;
        return true;
    }
    bool int32(int32_t& v) { return bytes(&v, 4); }
    bool skipString()
    {
        int32_t length = 0;
        // The sign is tested before the cast, since -1 as a size_t would be a huge number. A
        // length equal to the bytes left is accepted.
        if (!int32(length) || length < 0 || static_cast<size_t>(length) > left()) return false;
        m_iPos += static_cast<size_t>(length);
        return true;
    }

private:
    const uint8_t* m_pData;
    size_t m_iSize;
    size_t m_iPos = 0;
};

// Records a float attribute in the bound vertex array, reading from the buffer bound to
// GL_ARRAY_BUFFER at the time of the call, so both must be bound first.
void attrib(GLuint location, int components, GLsizei stride, size_t offset, bool perInstance)
{
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
    glVertexAttribDivisor(location, perInstance ? 1 : 0);
}

} // namespace

// A failure leaves the mesh empty; error is written only then. Bytes after the last index are
// ignored.
bool parseRoadSegment(const uint8_t* data, size_t size, roadSegmentMesh& mesh, std::string& error)
{
    mesh = {};
    byteReader in(data, size);
    int32_t vertices = 0;
    if (!in.skipString() || !in.skipString() || !in.int32(vertices)) {
        error = "the header is cut short";
        return false;
    }
    // 65536 vertices are the most that 16-bit indexes reach, 0 to 65535. The size test comes
    // before the resize, so a damaged count cannot ask for memory out of proportion to the file.
    if (vertices < 0 || vertices > std::numeric_limits<uint16_t>::max() + 1 ||
        static_cast<size_t>(vertices) * kFileVertexBytes > in.left()) {
        error = "vertex count " + std::to_string(vertices) + " does not fit the file";
        return false;
    }
    mesh.m_aVertices.resize(static_cast<size_t>(vertices));
    // The reads in this loop go unchecked because the test above has shown that 36 bytes per
    // vertex are there.
    for (modelVertex& v : mesh.m_aVertices) {
        float values[8];
        int32_t bone = 0;
        in.bytes(values, sizeof values);
        in.int32(bone);
        v.position = vec3(values[0], values[1], values[2]);
        v.normal = vec3(values[3], values[4], values[5]);
        v.tc = vec2(values[6], values[7]);
        v.bone = static_cast<uint8_t>(bone & 0xff);
        v.tangent = vec3();
        v.bitangent = vec3();
    }
    int32_t triangles = 0;
    // Three int32 indexes take 12 bytes. When the count itself is cut off, triangles is still 0
    // and the message names 0.
    if (!in.int32(triangles) || triangles < 0 || static_cast<size_t>(triangles) * 12 > in.left()) {
        error = "triangle count " + std::to_string(triangles) + " does not fit the file";
        mesh = {};
        return false;
    }
    mesh.m_aIndices.resize(static_cast<size_t>(triangles) * 3);
    for (uint16_t& index : mesh.m_aIndices) {
        int32_t value = 0;
        in.int32(value);
        // Tested while still 32 bits wide: 65536 narrowed to uint16_t would become 0 and pass for
        // a valid index.
        if (value < 0 || value >= vertices) {
            error = "index " + std::to_string(value) + " is past the " + std::to_string(vertices) + " vertices";
            mesh = {};
            return false;
        }
        index = static_cast<uint16_t>(value);
    }
    return true;
}

bool readRoadSegmentFile(const char* path, roadSegmentMesh& mesh, std::string& error)
{
    std::vector<uint8_t> bytes;
    try {
        file in(wstr(path), 0);
        if (!in.isOpen()) {
            error = std::string("\"") + path + "\" cannot be opened";
            return false;
        }
        bytes.resize(static_cast<size_t>(in.bytesLeft()));
        // An empty file skips the read, and the parser then reports its header as cut short.
        if (!bytes.empty()) in.readBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
    } catch (...) {
        error = std::string("\"") + path + "\" cannot be read";
        return false;
    }
    if (!parseRoadSegment(bytes.data(), bytes.size(), mesh, error)) {
        error = std::string("\"") + path + "\": " + error;
        return false;
    }
    return true;
}

// GLSL wants a function declared before its use, so the text with rotateY goes ahead of the main
// part.
std::string roadMapVertexSource() { return std::string(shader::kVersion) + shader::kRotateY + kRoadMapVertexMain; }
std::string roadMapFragmentSource() { return std::string(shader::kVersion) + kRoadMapFragmentMain; }
std::string treeMapVertexSource() { return std::string(shader::kVersion) + kTreeMapVertexMain; }
std::string treeMapFragmentSource() { return std::string(shader::kVersion) + kTreeMapFragmentMain; }

// A missing or damaged segment file ends start-up like a missing model.
void uiMapView::createRoadMapProgram()
{
    logProgramBuilder("createRoadMapProgram");
    m_iRoadMapProgram = buildProgram("road map", roadMapVertexSource(), roadMapFragmentSource());
    setSamplerUnit(m_iRoadMapProgram, "u_texture", 0);
    m_iRoadMapMVPUniform = findUniform(m_iRoadMapProgram, "m_mMVP");
    m_iRoadMapOutUniform = findUniform(m_iRoadMapProgram, "m_iOut");

    roadSegmentMesh mesh;
    std::string error;
    if (!readRoadSegmentFile("models/road_segment.tst", mesh, error))
        throw programBuildError("the road segment mesh is unusable: " + error);
    // The count outlives the local mesh, whose arrays glBufferData copies below.
    m_iRoadSegmentIndexCount = static_cast<int>(mesh.m_aIndices.size());
    m_iRoadSegmentTexture = loadTexture(str("road_distance.png"), false, false);

    GLuint vao = 0, vertices = 0, indices = 0, links = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vertices);
    glBindBuffer(GL_ARRAY_BUFFER, vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.m_aVertices.size() * sizeof(modelVertex)),
                 mesh.m_aVertices.data(), GL_STATIC_DRAW);
    constexpr GLsizei stride = sizeof(modelVertex);
    attrib(0, 3, stride, offsetof(modelVertex, position), false);
    attrib(1, 2, stride, offsetof(modelVertex, tc), false);
    // The shader declares the bone as uint, which needs the integer form of the pointer call; the
    // plain form would hand it over as a float.
    glEnableVertexAttribArray(2);
    glVertexAttribIPointer(2, 1, GL_UNSIGNED_BYTE, stride, reinterpret_cast<const void*>(offsetof(modelVertex, bone)));
    glGenBuffers(1, &indices);
    // This binding is stored in the vertex array, so it must be made while vao is bound and not
    // undone before vao is released.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.m_aIndices.size() * sizeof(uint16_t)),
                 mesh.m_aIndices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &links);
    glBindBuffer(GL_ARRAY_BUFFER, links);
    // Null data reserves room for every slot but leaves the contents undefined until links are
    // uploaded.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(RoadLink::TOTAL_SLOTS) * kRoadLinkBytes, nullptr,
                 GL_DYNAMIC_DRAW);
    // Two floats are read from x on, so the link's other ground coordinate must directly follow x
    // in RoadLink.
    attrib(3, 2, kRoadLinkBytes, offsetof(RoadLink, x), true);
    attrib(4, 1, kRoadLinkBytes, offsetof(RoadLink, angle), true);
    attrib(5, 1, kRoadLinkBytes, offsetof(RoadLink, length), true);
    attrib(6, 1, kRoadLinkBytes, offsetof(RoadLink, alpha), true);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    m_iRoadMapVAO = vao;
    m_iRoadLinkVBO = links;
}

void uiMapView::createTreeMapProgram()
{
    logProgramBuilder("createTreeMapProgram");
    m_iTreeMapProgram = buildProgram("tree map", treeMapVertexSource(), treeMapFragmentSource());
    setSamplerUnit(m_iTreeMapProgram, "u_texture", 0);
    m_iTreeMapMVPUniform = findUniform(m_iTreeMapProgram, "u_mMVP");
    // Must be on the same clock as m_flBirthTime: a tree starts at scale 0.2 and gains 0.00001 per
    // unit, so 50000 units on it stands at 0.7, unless m_flScale caps it lower.
    m_iTreeMapTimeUniform = findUniform(m_iTreeMapProgram, "u_flTime");
    // Sets the spot's strength except for kinds 7, 8, 9, 11 and 13, which use a fixed 0.04.
    m_iTreeMapLeavesUniform = findUniform(m_iTreeMapProgram, "u_flLeavesAmount");

    GLuint vao = 0, diamond = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &diamond);
    glBindBuffer(GL_ARRAY_BUFFER, diamond);
    glBufferData(GL_ARRAY_BUFFER, sizeof(kDiamond), kDiamond, GL_STATIC_DRAW);
    attrib(0, 3, 12, 0, false);
    constexpr GLsizei record = sizeof(TreeInstance);
    // The spots read the same records as the trees' own vertex array, so one upload of a tree
    // serves both.
    glBindBuffer(GL_ARRAY_BUFFER, m_iTreeInstanceVBO);
    attrib(3, 3, record, offsetof(TreeInstance, m_vPos), true);
    attrib(4, 1, record, offsetof(TreeInstance, m_flBirthTime), true);
    attrib(5, 1, record, offsetof(TreeInstance, m_flScale), true);
    glEnableVertexAttribArray(6);
    glVertexAttribIPointer(6, 1, GL_INT, record, nullptr); // the kind is the record's first field
    glVertexAttribDivisor(6, 1);
    attrib(7, 1, record, offsetof(TreeInstance, m_flHeight), true);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    m_iTreeMapVAO = vao;
}
