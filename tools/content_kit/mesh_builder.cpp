/*
 * Appends flat-shaded solids to the vertex and index lists of a model. The solids all come down to
 * triangle and quad, which give each face vertices of its own with one shared normal, stamped with
 * the bone and texture area current at that moment. Bone, swatch, texture rectangle and anchor
 * must therefore be set before the faces they apply to. Build stages are ranges of the same
 * triangle list, so a stage's geometry has to be added between its begin and end calls. The
 * builder keeps a reference to the model, which must outlive it.
 */
#include "mesh_builder.h"

#include "palette.h"

#include <cmath>

namespace content {

fileVec3 operator+(fileVec3 a, fileVec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
fileVec3 operator-(fileVec3 a, fileVec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
fileVec3 operator*(fileVec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
fileVec3 cross(fileVec3 a, fileVec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
fileVec3 normalised(fileVec3 v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A zero vector yields straight up, so a collapsed face still gets a unit normal instead of a
    // division by zero.
    return length > 0 ? v * (1.0f / length) : fileVec3{0, 1, 0};
}

void MeshBuilder::setUvRect(float u0, float v0, float u1, float v1)
{
    // Nothing clears this flag, so from here on the builder ignores its swatch.
    m_bUvRect = true;
    m_aUvRect[0] = u0, m_aUvRect[1] = v0, m_aUvRect[2] = u1, m_aUvRect[3] = v1;
}

// Corner 0..3 of a face goes to the corners of a rectangle inset in the swatch,
// so neighbouring swatches never bleed in and no triangle is degenerate.
void MeshBuilder::faceUv(float& u, float& v, int corner) const
{
    float u0, v0, u1, v1;
    if (m_bUvRect) {
        u0 = m_aUvRect[0], v0 = m_aUvRect[1], u1 = m_aUvRect[2], v1 = m_aUvRect[3];
    } else {
        const float inset = 3.0f;
        // Swatches are numbered row by row: with 8 in a row, number 10 would be column 2 of row 1.
        const int sx = (m_iSwatch % kSwatchesPerRow) * kSwatchSize, sy = (m_iSwatch / kSwatchesPerRow) * kSwatchSize;
        u0 = (sx + inset) / kPaletteSize, u1 = (sx + kSwatchSize - inset) / kPaletteSize;
        // The game reads pictures bottom row first, so v counts from the
        // palette's bottom edge while its swatches are laid out from the top.
        v0 = 1.0f - (sy + inset) / kPaletteSize, v1 = 1.0f - (sy + kSwatchSize - inset) / kPaletteSize;
    }
    // Corners 0 and 1 take v1, which for a swatch is its lower edge, so walls listed from the
    // bottom stand upright in the texture. Corners 0 to 2 span half the rectangle, which gives a
    // lone triangle its area too.
    const float us[4] = {u0, u1, u1, u0}, vs[4] = {v1, v1, v0, v0};
    u = us[corner & 3];
    v = vs[corner & 3];
}

void MeshBuilder::triangle(fileVec3 a, fileVec3 b, fileVec3 c)
{
    // Counter-clockwise corners give a normal towards the viewer: (0,0,0), (1,0,0), (0,1,0) yields
    // +z.
    const fileVec3 normal = normalised(cross(b - a, c - a));
    const auto first = static_cast<std::int32_t>(m_model.aVertices.size());
    const fileVec3 corners[3] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
        modelFileVertex vertex;
        vertex.vPosition = corners[i];
        vertex.vNormal = normal;
        faceUv(vertex.flU, vertex.flV, i);
        vertex.iBone = m_iBone;
        m_model.aVertices.push_back(vertex);
        m_model.aIndices.push_back(first + i);
    }
}

void MeshBuilder::quad(fileVec3 a, fileVec3 b, fileVec3 c, fileVec3 d)
{
    // The fourth corner has no say in the normal, so it should lie in the plane of the other
    // three.
    const fileVec3 normal = normalised(cross(b - a, c - a));
    const auto first = static_cast<std::int32_t>(m_model.aVertices.size());
    const fileVec3 corners[4] = {a, b, c, d};
    for (int i = 0; i < 4; ++i) {
        modelFileVertex vertex;
        vertex.vPosition = corners[i];
        vertex.vNormal = normal;
        faceUv(vertex.flU, vertex.flV, i);
        vertex.iBone = m_iBone;
        m_model.aVertices.push_back(vertex);
    }
    // Splits the face along a-c; both halves keep the winding of the whole.
    for (int i : {0, 1, 2, 0, 2, 3}) m_model.aIndices.push_back(first + i);
}

void MeshBuilder::box(fileVec3 lo, fileVec3 hi)
{
    // Each face listed counter-clockwise as seen from outside.
    quad({lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}); // +z
    quad({hi.x, lo.y, lo.z}, {lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}); // -z
    quad({hi.x, lo.y, hi.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}); // +x
    quad({lo.x, lo.y, lo.z}, {lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}, {lo.x, hi.y, lo.z}); // -x
    quad({lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z}); // +y
    quad({lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}); // -y
}

void MeshBuilder::block(float x, float z, float halfX, float halfZ, float bottom, float top)
{
    // bottom and top are both y coordinates, not a base and a height.
    box({x - halfX, bottom, z - halfZ}, {x + halfX, top, z + halfZ});
}

void MeshBuilder::orientedBox(fileVec3 centre, fileVec3 ax, fileVec3 ay, fileVec3 az)
{
    // Signs select a corner, the axes being half the box's size. In a left-handed frame the same
    // corner order would turn the faces inside out.
    auto c = [&](float sx, float sy, float sz) { return centre + ax * sx + ay * sy + az * sz; };
    // The faces of box(), with the frame's axes in place of x, y and z.
    quad(c(-1, -1, 1), c(1, -1, 1), c(1, 1, 1), c(-1, 1, 1));
    quad(c(1, -1, -1), c(-1, -1, -1), c(-1, 1, -1), c(1, 1, -1));
    quad(c(1, -1, 1), c(1, -1, -1), c(1, 1, -1), c(1, 1, 1));
    quad(c(-1, -1, -1), c(-1, -1, 1), c(-1, 1, 1), c(-1, 1, -1));
    quad(c(-1, 1, 1), c(1, 1, 1), c(1, 1, -1), c(-1, 1, -1));
    quad(c(-1, -1, -1), c(1, -1, -1), c(1, -1, 1), c(-1, -1, 1));
}

void MeshBuilder::taperedBox(fileVec3 b, float bx, float bz, fileVec3 t, float tx, float tz)
{
    // The middle argument picks the lower or upper rectangle. Upper half sizes of 0 make a
    // pyramid; its collapsed top face still counts towards the 12 triangles.
    auto c = [&](float sx, int top, float sz) {
        return top ? fileVec3{t.x + sx * tx, t.y, t.z + sz * tz} : fileVec3{b.x + sx * bx, b.y, b.z + sz * bz};
    };
    quad(c(-1, 0, 1), c(1, 0, 1), c(1, 1, 1), c(-1, 1, 1));
    quad(c(1, 0, -1), c(-1, 0, -1), c(-1, 1, -1), c(1, 1, -1));
    quad(c(1, 0, 1), c(1, 0, -1), c(1, 1, -1), c(1, 1, 1));
    quad(c(-1, 0, -1), c(-1, 0, 1), c(-1, 1, 1), c(-1, 1, -1));
    quad(c(-1, 1, 1), c(1, 1, 1), c(1, 1, -1), c(-1, 1, -1));
    quad(c(-1, 0, -1), c(1, 0, -1), c(1, 0, 1), c(-1, 0, 1));
}

void MeshBuilder::plank(fileVec3 from, fileVec3 to, float halfWidth, float halfThickness)
{
    const fileVec3 along = normalised(to - from);
    // Across the board: horizontal unless the board stands upright.
    fileVec3 across = cross(along, fileVec3{0, 1, 0});
    // For an upright board the cross product almost vanishes and has no usable direction, so the
    // width is laid along x.
    if (across.x * across.x + across.z * across.z < 1e-6f) across = {1, 0, 0};
    across = normalised(across);
    // Both inputs are unit vectors, at right angles or very nearly so, and the product needs no
    // scaling.
    const fileVec3 up = cross(across, along);
    const float halfLength = std::sqrt((to.x - from.x) * (to.x - from.x) + (to.y - from.y) * (to.y - from.y) +
                                       (to.z - from.z) * (to.z - from.z)) /
                             2;
    // along, up, across form a right-handed frame as x, y, z.
    orientedBox((from + to) * 0.5f, along * halfLength, up * halfThickness, across * halfWidth);
}

// With no inset the ridge reaches both ends, so the end triangles stand vertical as gables.
void MeshBuilder::gableRoof(fileVec3 lo, fileVec3 hi, float ridgeHeight) { hipRoof(lo, hi, ridgeHeight, 0); }

void MeshBuilder::hipRoof(fileVec3 lo, fileVec3 hi, float ridgeHeight, float inset)
{
    const float midZ = (lo.z + hi.z) / 2, top = hi.y + ridgeHeight, eave = hi.y;
    // With x from 0 to 10 and an inset of 2, the ridge runs from 2 to 8. An inset beyond half the
    // length would swap its ends. The eaves sit at hi.y, and the underside stays open.
    const float r0 = lo.x + inset, r1 = hi.x - inset;
    quad({lo.x, eave, hi.z}, {hi.x, eave, hi.z}, {r1, top, midZ}, {r0, top, midZ}); // +z slope
    quad({hi.x, eave, lo.z}, {lo.x, eave, lo.z}, {r0, top, midZ}, {r1, top, midZ}); // -z slope
    triangle({hi.x, eave, hi.z}, {hi.x, eave, lo.z}, {r1, top, midZ});              // +x end
    triangle({lo.x, eave, lo.z}, {lo.x, eave, hi.z}, {r0, top, midZ});              // -x end
}

void MeshBuilder::tube(fileVec3 a, fileVec3 b, float radiusA, float radiusB, int sides)
{
    constexpr float tau = 6.2831853f;
    const fileVec3 axis = normalised(b - a);
    // The reference must not be near parallel to the axis, or the cross product below would shrink
    // to nothing.
    const fileVec3 reference = std::fabs(axis.y) > 0.9f ? fileVec3{1, 0, 0} : fileVec3{0, 1, 0};
    const fileVec3 u = normalised(cross(reference, axis));
    // u, v and the axis form a right-handed frame, so the rim runs counter-clockwise seen from b's
    // end and the sides face outwards.
    const fileVec3 v = cross(axis, u);
    auto rim = [&](fileVec3 centre, float radius, int i) {
        const float angle = tau * i / sides;
        return centre + u * (radius * std::cos(angle)) + v * (radius * std::sin(angle));
    };
    for (int i = 0; i < sides; ++i)
        quad(rim(a, radiusA, i), rim(a, radiusA, i + 1), rim(b, radiusB, i + 1), rim(b, radiusB, i));
    // Each cap is a fan from rim point 0, with the order reversed at a so that it faces away from
    // the tube. Six sides give 12 triangles around and 4 per cap, 20 in all.
    for (int i = 1; i + 1 < sides; ++i) {
        triangle(rim(b, radiusB, 0), rim(b, radiusB, i), rim(b, radiusB, i + 1));
        triangle(rim(a, radiusA, 0), rim(a, radiusA, i + 1), rim(a, radiusA, i));
    }
}

void MeshBuilder::prism(fileVec3 base, float radius, float height, int sides)
{
    constexpr float tau = 6.2831853f;
    auto rim = [&](int i, float y) {
        const float a = tau * i / sides;
        // z is subtracted so that rising angles run counter-clockwise seen from above, which the
        // side and cap orders below depend on.
        return fileVec3{base.x + radius * std::cos(a), y, base.z - radius * std::sin(a)};
    };
    for (int i = 0; i < sides; ++i)
        quad(rim(i, base.y), rim(i + 1, base.y), rim(i + 1, base.y + height), rim(i, base.y + height));
    for (int i = 1; i + 1 < sides; ++i) {
        triangle(rim(0, base.y + height), rim(i, base.y + height), rim(i + 1, base.y + height));
        triangle(rim(0, base.y), rim(i + 1, base.y), rim(i, base.y));
    }
}

void MeshBuilder::card(fileVec3 c, float halfWidth, float height, float angle)
{
    // At angle 0 the card runs along x; a quarter turn lays it along -z. c is the middle of its
    // bottom edge.
    const fileVec3 side{std::cos(angle) * halfWidth, 0, -std::sin(angle) * halfWidth};
    const fileVec3 up{0, height, 0};
    quad(c - side, c + side, c + side + up, c - side + up);
    // The same corners in mirrored order, so the back has a normal of its own.
    quad(c + side, c - side, c - side + up, c + side + up);
}

void MeshBuilder::groundRectangle(float minX, float minZ, float maxX, float maxZ)
{
    m_model.aGroundOutlines.push_back({{minX, 0, minZ}, {maxX, 0, minZ}, {maxX, 0, maxZ}, {minX, 0, maxZ}});
}

void MeshBuilder::door(fileVec3 hinge, float headingDegrees, bool doubleLeaf)
{
    modelFileDoor record;
    record.vPosition = hinge;
    record.flHeading = headingDegrees;
    record.iDouble = doubleLeaf ? 1 : 0;
    m_model.aDoors.push_back(record);
}

int MeshBuilder::anchor(fileVec3 position)
{
    m_model.aAnchors.push_back({position, -1});
    // The anchor's index serves as the bone number of later vertices, until setBone or another
    // anchor replaces it. The first anchor is number 0, which is also the starting bone, so faces
    // added earlier with that default share it.
    m_iBone = static_cast<int>(m_model.aAnchors.size()) - 1;
    return m_iBone;
}

void MeshBuilder::beginStage(fileVec3 workPos, std::string material, bool barrier)
{
    modelFileStage stage;
    // Faces are counted as triangles, and the face count stays open until endStage fills it in.
    stage.iFirstFace = triangleCount();
    stage.vWorkPos = workPos;
    stage.sMaterial = std::move(material);
    stage.iBarrier = barrier ? 1 : 0;
    m_model.aStages.push_back(stage);
    m_iStageStart = stage.iFirstFace;
}

void MeshBuilder::endStage()
{
    // A stage begun at triangle 12 and ended at 24 gets 12 faces. Without an open stage nothing is
    // written, so a repeated call cannot change the count.
    if (m_iStageStart >= 0 && !m_model.aStages.empty())
        m_model.aStages.back().iFaceCount = triangleCount() - m_iStageStart;
    m_iStageStart = -1;
}

} // namespace content
