#pragma once
// Model file descriptions shared by the format and the loader tests.

#include "assets/model_file.h"

#include <string>

namespace fixtures {

inline fileVec3 p(float x, float y, float z) { return {x, y, z}; }

// A model with every section its version and name can carry, each with
// distinct values so that a field read into the wrong place shows.
inline modelFile fullModel(int version, const std::string& name)
{
    const modelFileLayout layout = modelFileLayoutFor(version, name);
    modelFile m;
    m.iVersion = version;
    m.sTexture = "gen_palette_a.png";
    for (int i = 0; i < 4; ++i) {
        modelFileVertex v;
        v.vPosition = p(float(i), float(i * 2), float(-i));
        v.vNormal = p(0.0f, 0.5f, float(i) / 4);
        v.flU = 0.25f * i;
        v.flV = 1.0f - 0.25f * i;
        v.iBone = layout.bBones ? i + 1 : 0;
        m.aVertices.push_back(v);
    }
    m.aIndices = {0, 1, 2, 2, 3, 0};
    m.aStages = {{1, 0, p(1, 2, 3), layout.bMaterials ? "stone" : "", std::uint8_t(layout.bBarriers ? 1 : 0)},
                 {1, 1, p(4, 5, 6), layout.bMaterials ? "thatch" : "", 0}};
    m.aPoints = {{p(7, 0, 8), layout.bPointKinds ? 0 : -1}, {p(9, 0, 10), layout.bPointKinds ? 5 : -1}};
    m.aWalls = {{p(0, 0, 0), p(10, 0, 0), layout.bWallGroups ? 2 : -1}};
    m.aFenceSegments = {{p(1, 0, 1), p(2, 0, 2)}, {p(3, 0, 3), p(4, 0, 4)}};
    if (layout.bAnchors) m.aAnchors = {{p(0, 0, 0), -1}, {p(5, 1, 5), 0}};
    if (layout.bDoors) m.aDoors = {{p(0, 0, 12), 1, 90.0f, 77, std::uint8_t(layout.bDoubleDoors ? 1 : 0)}};
    if (layout.bMaskTriangles) m.aMaskTriangles = {{{p(0, 1, 0), p(1, 1, 0), p(0, 1, 1)}}};
    if (layout.bSingleOutline) m.aSingleOutline = {p(-1, 0, -1), p(1, 0, -1), p(1, 0, 1)};
    if (layout.bOutlines) {
        m.aGroundOutlines = {{p(-2, 0, -2), p(2, 0, -2)}, {}};
        m.aPathOutlines = {{p(0, 0, 0), p(0, 0, 5), p(5, 0, 5)}};
    }
    if (layout.bSnowTriangles)
        m.aSnowTriangles = {{{p(0, 0, 0), p(9, 0, 0), p(0, 0, 9)}}, {{p(1, 0, 1), p(8, 0, 1), p(1, 0, 8)}}};
    return m;
}

} // namespace fixtures
