#pragma once
// Builds the geometry of a model file from simple solids. Faces wind
// counter-clockwise seen from outside (y up), each face maps to a small
// triangle of texture space with a non-zero area, and every vertex carries the
// bone (or height anchor) set when it was added.

#include "assets/model_file.h"

#include <string>

namespace content {

fileVec3 operator+(fileVec3 a, fileVec3 b);
fileVec3 operator-(fileVec3 a, fileVec3 b);
fileVec3 operator*(fileVec3 a, float s);
fileVec3 cross(fileVec3 a, fileVec3 b);
fileVec3 normalised(fileVec3 v);

class MeshBuilder {
public:
    explicit MeshBuilder(modelFile& model) : m_model(model) {}

    void setBone(int bone) { m_iBone = bone; }
    void setSwatch(int swatch) { m_iSwatch = swatch; }
    // Texture space of the faces that follow: a rectangle in 0..1 instead of a
    // palette swatch (for textures of their own, such as the door leaves).
    void setUvRect(float u0, float v0, float u1, float v1);

    int triangleCount() const { return static_cast<int>(m_model.aIndices.size() / 3); }

    void triangle(fileVec3 a, fileVec3 b, fileVec3 c);
    // a, b, c, d counter-clockwise seen from the front.
    void quad(fileVec3 a, fileVec3 b, fileVec3 c, fileVec3 d);
    // An axis-aligned box: 12 triangles.
    void box(fileVec3 min, fileVec3 max);
    // A box standing on the ground around (x, z) with the given half sizes and height.
    void block(float x, float z, float halfX, float halfZ, float bottom, float top);
    // A box whose half axes need not follow x, y, z (a right-handed frame):
    // 12 triangles.
    void orientedBox(fileVec3 centre, fileVec3 halfX, fileVec3 halfY, fileVec3 halfZ);
    // A box whose top rectangle differs from its bottom one (a skirt, a
    // torso, a stack of sheaves): 12 triangles.
    void taperedBox(fileVec3 bottomCentre, float bottomHalfX, float bottomHalfZ, fileVec3 topCentre, float topHalfX,
                    float topHalfZ);
    // A board from one point to another, lying flat (its thickness upright
    // unless the board itself stands upright): 12 triangles.
    void plank(fileVec3 from, fileVec3 to, float halfWidth, float halfThickness);
    // A gable roof over the rectangle, ridge along x: 6 triangles.
    void gableRoof(fileVec3 min, fileVec3 max, float ridgeHeight);
    // A hip roof: the ridge stops inset short of both ends, which slope down
    // to the eaves as triangles: 6 triangles.
    void hipRoof(fileVec3 min, fileVec3 max, float ridgeHeight, float inset);
    // An upright n-sided prism (a post, a trunk, a barrel): 4n - 4 triangles.
    void prism(fileVec3 base, float radius, float height, int sides);
    // A closed tube from a to b whose radius runs from radiusA to radiusB (a
    // limb, a log lying on a stack, a tool's shaft): 4n - 4 triangles.
    void tube(fileVec3 a, fileVec3 b, float radiusA, float radiusB, int sides);
    // A flat card standing along x through (x, z), both sides: 4 triangles.
    void card(fileVec3 centre, float halfWidth, float height, float angleRadians);

    // Points, walls, outlines, doors and height anchors of the model.
    void point(fileVec3 position, int kind) { m_model.aPoints.push_back({position, kind}); }
    void wall(fileVec3 a, fileVec3 b, int group) { m_model.aWalls.push_back({a, b, group}); }
    // A closed ground outline around the rectangle at ground level.
    void groundRectangle(float minX, float minZ, float maxX, float maxZ);
    void door(fileVec3 hinge, float headingDegrees, bool doubleLeaf = false);
    // Adds a height anchor and binds the vertices that follow to it.
    int anchor(fileVec3 position);

    // Every triangle added between beginStage and endStage forms one build stage.
    void beginStage(fileVec3 workPos, std::string material = {}, bool barrier = false);
    void endStage();

private:
    void faceUv(float& u, float& v, int corner) const;

    modelFile& m_model;
    int m_iBone = 0;
    int m_iSwatch = 0;
    bool m_bUvRect = false;
    float m_aUvRect[4] = {0, 0, 1, 1};
    int m_iStageStart = -1;
};

} // namespace content
