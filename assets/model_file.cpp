/*
 * Converts model files between bytes and the modelFile structure. The version and the file name's
 * ending are first turned into a layout, a set of flags saying which fields and sections exist,
 * and both directions follow those flags. Encoding checks the model before it writes anything;
 * decoding reads the sections in the same fixed order, each list behind a count that is checked
 * against the bytes left. Sections carry no markers, so a change to the order or size of a field
 * has to be made on both sides and in the minimum sizes given to readCount.
 */
#include "assets/model_file.h"

#include "assets/asset_file_io.h"

namespace {

// The size test comes first, since the unsigned subtraction would wrap for a string shorter than
// the suffix.
bool endsWith(std::string_view s, std::string_view suffix)
{
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// Sizes as stored in the file: three 4-byte floats make 12 bytes, and a triangle of three corners
// 36.
constexpr std::size_t kVec3Size = 12;
constexpr std::size_t kTriangleSize = 3 * kVec3Size;

void writeTriangles(byteWriter& w, const std::vector<modelFileTriangle>& triangles)
{
    w.writeCount(triangles.size());
    for (const auto& t : triangles)
        for (const auto& c : t.aCorners) w.writeVec3(c);
}

bool readTriangles(byteReader& r, std::vector<modelFileTriangle>& triangles, const char* what)
{
    std::int32_t n = 0;
    if (!r.readCount(kTriangleSize, n, what)) return false;
    triangles.resize(static_cast<std::size_t>(n));
    // Single reads need no check here: after a failure the later ones do nothing, and the return
    // below reports it.
    for (auto& t : triangles)
        for (auto& c : t.aCorners) r.readVec3(c);
    return !r.failed();
}

void writePolyline(byteWriter& w, const modelFilePolyline& line)
{
    w.writeCount(line.size());
    for (const auto& p : line) w.writeVec3(p);
}

bool readPolyline(byteReader& r, modelFilePolyline& line)
{
    std::int32_t n = 0;
    if (!r.readCount(kVec3Size, n, "outline point")) return false;
    line.resize(static_cast<std::size_t>(n));
    for (auto& p : line) r.readVec3(p);
    return !r.failed();
}

void writeOutlines(byteWriter& w, const std::vector<modelFilePolyline>& outlines)
{
    w.writeCount(outlines.size());
    for (const auto& line : outlines) writePolyline(w, line);
}

bool readOutlines(byteReader& r, std::vector<modelFilePolyline>& outlines)
{
    std::int32_t n = 0;
    // An outline takes at least the 4 bytes of its own point count, so an outline without points
    // still passes.
    if (!r.readCount(4, n, "outline")) return false;
    outlines.resize(static_cast<std::size_t>(n));
    for (auto& line : outlines)
        if (!readPolyline(r, line)) return false;
    return true;
}

// Two vectors and two texture coordinates make 32 bytes, or 36 with a bone id.
std::size_t vertexSize(const modelFileLayout& layout) { return 2 * kVec3Size + 8 + (layout.bBones ? 4 : 0); }

// The draw of a stage takes its faces straight from the model's index list,
// from the first face on; it stops at the model's last face, so a count that
// runs past it is only cut short, but a start outside the model is not.
bool stageFitsFaces(const modelFileStage& s, std::size_t faces)
{
    // The signs are tested before the cast, which would turn a negative start into a huge number.
    // A start equal to the face count is allowed and leaves nothing to draw.
    return s.iFirstFace >= 0 && s.iFaceCount >= 0 && static_cast<std::size_t>(s.iFirstFace) <= faces;
}

// Two integers and the work position take 20 bytes. A material adds at least 5, a 4-byte length
// and one character, because empty strings are refused on reading. With a barrier flag the
// smallest stage is 26 bytes.
std::size_t stageMinSize(const modelFileLayout& layout)
{
    return 8 + kVec3Size + (layout.bMaterials ? 5 : 0) + (layout.bBarriers ? 1 : 0);
}

// Expects error to be empty on entry, because an empty text at the end means success. The first
// rule broken gives the message.
bool checkWritable(const modelFile& m, const modelFileLayout& layout, std::string& error)
{
    if (m.iVersion < 1 || m.iVersion > kModelFileNewestVersion)
        error = "model version " + std::to_string(m.iVersion) + " does not exist";
    else if (m.sTexture.empty())
        error = "a model needs a texture name";
    else if (m.aIndices.size() % 3 != 0)
        error = "the index list must hold whole triangles";
    else if (m.iTrailingSections < 0 || m.iTrailingSections > 3)
        error = "trailing sections must be 0 to 3";
    else if (m.iVersion >= 2 && m.iTrailingSections != 3)
        error = "files of version 2 and later carry stages, points and walls, and fence segments";
    else if (m.iTrailingSections < 1 && !m.aStages.empty())
        error = "stages given but their section is left out";
    else if (m.iTrailingSections < 2 && !(m.aPoints.empty() && m.aWalls.empty()))
        error = "points or walls given but their section is left out";
    else if (m.iTrailingSections < 3 && !m.aFenceSegments.empty())
        error = "fence segments given but their section is left out";
    else if (layout.bMaterials)
        for (const auto& s : m.aStages)
            if (s.sMaterial.empty()) {
                error = "a stage of a \".build\" file needs a material";
                break;
            }
    // Runs only when the rules above held, so the index list is known to divide into whole
    // triangles.
    if (error.empty())
        for (const auto& s : m.aStages)
            if (!stageFitsFaces(s, m.aIndices.size() / 3)) {
                error = "a build stage starts outside the model's faces or has a negative face count";
                break;
            }
    return error.empty();
}

} // namespace

// The one place that decides what a file contains; the reader and the writer both ask it, so they
// cannot disagree. Materials depend on the ending alone, barriers on ending and version, and bones
// on either. A ".build" file of version 8, for example, has materials, barriers, double doors and
// a single outline, but no point kinds or snow triangles.
modelFileLayout modelFileLayoutFor(int version, std::string_view fileName)
{
    modelFileLayout l;
    l.iVersion = version;
    l.bBones = version >= 2 || endsWith(fileName, ".tst2");
    l.bMaterials = endsWith(fileName, ".build");
    l.bBarriers = l.bMaterials && version >= 6;
    l.bPointKinds = version >= 10;
    l.bWallGroups = version >= 3;
    l.bAnchors = version >= 2;
    l.bDoors = version >= 4;
    l.bDoubleDoors = version >= 8;
    l.bMaskTriangles = version >= 5;
    // Only versions 7 and 8 store one outline; from version 9 on the ground and path outline lists
    // take its place.
    l.bSingleOutline = version == 7 || version == 8;
    l.bOutlines = version >= 9;
    l.bSnowTriangles = version >= 11;
    return l;
}

bool encodeModelFile(const modelFile& m, std::string_view fileName, std::vector<std::uint8_t>& out, std::string& error)
{
    const modelFileLayout layout = modelFileLayoutFor(m.iVersion, fileName);
    // checkWritable reads this text to tell success from failure, so a message left from an
    // earlier call would make it fail.
    error.clear();
    if (!checkWritable(m, layout, error)) return false;

    byteWriter w;
    // Version 1 has no tag: such a file begins directly with the texture name.
    if (m.iVersion >= 2) w.writeString("version" + std::to_string(m.iVersion));
    w.writeString(m.sTexture);

    w.writeCount(m.aVertices.size());
    for (const auto& v : m.aVertices) {
        w.writeVec3(v.vPosition);
        w.writeVec3(v.vNormal);
        w.writeFloat(v.flU);
        w.writeFloat(v.flV);
        if (layout.bBones) w.writeInt(v.iBone);
    }
    // The file counts triangles, not indices: 6 indices are announced as 2.
    w.writeCount(m.aIndices.size() / 3);
    for (std::int32_t i : m.aIndices) w.writeInt(i);

    // The trailing sections build on each other: a level of 2 means stages, points and walls are
    // written, but no fence segments. A section within the level is written even when empty, as a
    // count of 0.
    if (m.iTrailingSections >= 1) {
        w.writeCount(m.aStages.size());
        for (const auto& s : m.aStages) {
            w.writeInt(s.iFaceCount);
            w.writeInt(s.iFirstFace);
            w.writeVec3(s.vWorkPos);
            if (layout.bMaterials) w.writeString(s.sMaterial);
            if (layout.bBarriers) w.writeByte(s.iBarrier);
        }
    }
    if (m.iTrailingSections >= 2) {
        w.writeCount(m.aPoints.size());
        for (const auto& p : m.aPoints) {
            w.writeVec3(p.vPosition);
            if (layout.bPointKinds) w.writeInt(p.iKind);
        }
        w.writeCount(m.aWalls.size());
        for (const auto& wall : m.aWalls) {
            w.writeVec3(wall.vA);
            w.writeVec3(wall.vB);
            if (layout.bWallGroups) w.writeInt(wall.iGroup);
        }
    }
    if (m.iTrailingSections >= 3) {
        w.writeCount(m.aFenceSegments.size());
        for (const auto& s : m.aFenceSegments) {
            w.writeVec3(s.vA);
            w.writeVec3(s.vB);
        }
    }
    // From here on the version alone decides what is written. The order must match decodeSections,
    // as nothing in the file names a section.
    if (layout.bAnchors) {
        w.writeCount(m.aAnchors.size());
        for (const auto& a : m.aAnchors) {
            w.writeVec3(a.vPosition);
            w.writeInt(a.iLink);
        }
    }
    if (layout.bDoors) {
        w.writeCount(m.aDoors.size());
        for (const auto& d : m.aDoors) {
            w.writeVec3(d.vPosition);
            w.writeByte(d.iFlip);
            w.writeFloat(d.flHeading);
            w.writeInt(d.iReserved);
            if (layout.bDoubleDoors) w.writeByte(d.iDouble);
        }
    }
    if (layout.bMaskTriangles) writeTriangles(w, m.aMaskTriangles);
    if (layout.bSingleOutline) writePolyline(w, m.aSingleOutline);
    if (layout.bOutlines) {
        writeOutlines(w, m.aGroundOutlines);
        writeOutlines(w, m.aPathOutlines);
    }
    if (layout.bSnowTriangles) writeTriangles(w, m.aSnowTriangles);
    // Assigned only after everything is encoded, so a refused model leaves the caller's buffer as
    // it was.
    out = w.take();
    return true;
}

namespace {

// Only an exact tag counts. Any other text gives version 1, and the caller then takes it as the
// texture name.
int versionFromTag(const std::string& s)
{
    for (int v = 2; v <= kModelFileNewestVersion; ++v)
        if (s == "version" + std::to_string(v)) return v;
    return 1;
}

bool readVertices(byteReader& r, const modelFileLayout& layout, modelFile& m)
{
    std::int32_t n = 0;
    if (!r.readCount(vertexSize(layout), n, "vertex")) return false;
    m.aVertices.resize(static_cast<std::size_t>(n));
    for (auto& v : m.aVertices) {
        r.readVec3(v.vPosition);
        r.readVec3(v.vNormal);
        r.readFloat(v.flU);
        r.readFloat(v.flV);
        if (layout.bBones) r.readInt(v.iBone);
    }
    return !r.failed();
}

bool readIndices(byteReader& r, modelFile& m)
{
    std::int32_t t = 0;
    // 12 bytes are the three int32 indices of one triangle.
    if (!r.readCount(12, t, "triangle")) return false;
    m.aIndices.resize(3 * static_cast<std::size_t>(t));
    for (auto& i : m.aIndices) r.readInt(i);
    return !r.failed();
}

bool readStages(byteReader& r, const modelFileLayout& layout, modelFile& m)
{
    std::int32_t n = 0;
    if (!r.readCount(stageMinSize(layout), n, "build stage")) return false;
    m.aStages.resize(static_cast<std::size_t>(n));
    for (auto& s : m.aStages) {
        r.readInt(s.iFaceCount);
        r.readInt(s.iFirstFace);
        r.readVec3(s.vWorkPos);
        if (layout.bMaterials) r.readString(s.sMaterial);
        if (layout.bBarriers) r.readByte(s.iBarrier);
        // Checked for each stage, so that a broken file stops at the first bad one instead of
        // running through the rest of the list.
        if (r.failed()) return false;
    }
    // Needs the index list, so readIndices has to run before the stages are read.
    const std::size_t faces = m.aIndices.size() / 3;
    for (std::size_t k = 0; k < m.aStages.size(); ++k) {
        const modelFileStage& s = m.aStages[k];
        if (!stageFitsFaces(s, faces))
            return r.fail("build stage " + std::to_string(k) + " has " + std::to_string(s.iFaceCount) +
                          " faces from face " + std::to_string(s.iFirstFace) + " of a model with " +
                          std::to_string(faces) + " faces");
    }
    return true;
}

bool readPointsAndWalls(byteReader& r, const modelFileLayout& layout, modelFile& m)
{
    std::int32_t n = 0;
    if (!r.readCount(kVec3Size + (layout.bPointKinds ? 4 : 0), n, "point")) return false;
    m.aPoints.resize(static_cast<std::size_t>(n));
    for (auto& p : m.aPoints) {
        r.readVec3(p.vPosition);
        if (layout.bPointKinds) r.readInt(p.iKind);
    }
    // Also catches a failure among the points above: the reader stays failed, so this count is
    // refused too.
    if (!r.readCount(2 * kVec3Size + (layout.bWallGroups ? 4 : 0), n, "wall")) return false;
    m.aWalls.resize(static_cast<std::size_t>(n));
    for (auto& wall : m.aWalls) {
        r.readVec3(wall.vA);
        r.readVec3(wall.vB);
        if (layout.bWallGroups) r.readInt(wall.iGroup);
    }
    return !r.failed();
}

bool readFenceSegments(byteReader& r, modelFile& m)
{
    std::int32_t n = 0;
    if (!r.readCount(2 * kVec3Size, n, "fence segment")) return false;
    m.aFenceSegments.resize(static_cast<std::size_t>(n));
    for (auto& s : m.aFenceSegments) {
        r.readVec3(s.vA);
        r.readVec3(s.vB);
    }
    return !r.failed();
}

bool readAnchors(byteReader& r, modelFile& m)
{
    std::int32_t n = 0;
    if (!r.readCount(kVec3Size + 4, n, "anchor")) return false;
    m.aAnchors.resize(static_cast<std::size_t>(n));
    for (auto& a : m.aAnchors) {
        r.readVec3(a.vPosition);
        r.readInt(a.iLink);
    }
    return !r.failed();
}

bool readDoors(byteReader& r, const modelFileLayout& layout, modelFile& m)
{
    std::int32_t n = 0;
    // After the position come 9 bytes: the flip flag, the heading and the reserved integer. A door
    // thus takes 21 bytes, or 22 with the double flag.
    if (!r.readCount(kVec3Size + 9 + (layout.bDoubleDoors ? 1 : 0), n, "door")) return false;
    m.aDoors.resize(static_cast<std::size_t>(n));
    for (auto& d : m.aDoors) {
        r.readVec3(d.vPosition);
        r.readByte(d.iFlip);
        r.readFloat(d.flHeading);
        r.readInt(d.iReserved);
        if (layout.bDoubleDoors) r.readByte(d.iDouble);
    }
    return !r.failed();
}

bool decodeSections(byteReader& r, std::string_view fileName, modelFile& m)
{
    std::string first;
    if (!r.readString(first)) return false;
    m.iVersion = versionFromTag(first);
    // Without a tag the string just read is already the texture name; with one, the name follows
    // as a second string.
    if (m.iVersion == 1)
        m.sTexture = first;
    else if (!r.readString(m.sTexture))
        return false;
    // Has to be known before the vertices, whose size depends on whether they carry a bone id.
    const modelFileLayout layout = modelFileLayoutFor(m.iVersion, fileName);

    if (!readVertices(r, layout, m) || !readIndices(r, m)) return false;

    // A version 1 file may end after the indices or after any trailing section; the level records
    // how far it went, so that encoding writes the same sections again. Later versions cannot stop
    // early, because the anchors below are required and their count cannot be read at the end of
    // the file.
    m.iTrailingSections = 0;
    if (!r.atEnd()) {
        if (!readStages(r, layout, m)) return false;
        m.iTrailingSections = 1;
    }
    if (!r.atEnd()) {
        if (!readPointsAndWalls(r, layout, m)) return false;
        m.iTrailingSections = 2;
    }
    if (!r.atEnd()) {
        if (!readFenceSegments(r, m)) return false;
        m.iTrailingSections = 3;
    }
    if (layout.bAnchors && !readAnchors(r, m)) return false;
    if (layout.bDoors && !readDoors(r, layout, m)) return false;
    if (layout.bMaskTriangles && !readTriangles(r, m.aMaskTriangles, "floor triangle")) return false;
    if (layout.bSingleOutline && !readPolyline(r, m.aSingleOutline)) return false;
    // Ground outlines come first in the file; the path outlines are read only if those succeeded.
    if (layout.bOutlines && !(readOutlines(r, m.aGroundOutlines) && readOutlines(r, m.aPathOutlines))) return false;
    if (layout.bSnowTriangles && !readTriangles(r, m.aSnowTriangles, "snow-block triangle")) return false;
    return true;
}

} // namespace

bool decodeModelFile(std::span<const std::uint8_t> bytes, std::string_view fileName, modelFile& out, std::string& error)
{
    // Decodes into a local model, so out keeps its old contents when any section fails.
    modelFile m;
    m.iVersion = 1;
    byteReader r(bytes);
    if (!decodeSections(r, fileName, m)) {
        error = r.error();
        return false;
    }
    out = std::move(m);
    return true;
}

// The ending of the target's name takes part in choosing the layout, so the same model saved as
// ".build" also stores materials. If encoding fails, nothing on disk is touched.
bool saveModelFile(const std::filesystem::path& path, const modelFile& model, std::string& error)
{
    std::vector<std::uint8_t> bytes;
    if (!encodeModelFile(model, path.filename().string(), bytes, error)) return false;
    return writeFileReplacing(path, bytes, error);
}
