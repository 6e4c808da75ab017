#pragma once
// The model file format (".tst", ".tst2", ".build"; versions 1 to 11) as it
// stands in the file, section by section. encodeModelFile and decodeModelFile
// are exact inverses: decoding what was encoded and encoding again gives the
// same bytes. The runtime reader (loadModelFile) builds its records from this.
//
// What the file holds depends on its version and on the ending of its name:
// a bone per vertex from version 2 or in any ".tst2" file, a material per build
// stage in ".build" files; see modelFileLayout.

#include "assets/byte_stream.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

constexpr int kModelFileNewestVersion = 11;

struct modelFileVertex {
    fileVec3 vPosition;
    fileVec3 vNormal{0.0f, 1.0f, 0.0f};
    float flU = 0.0f;
    float flV = 0.0f;
    std::int32_t iBone = 0; // stored only when the layout has bones
    bool operator==(const modelFileVertex&) const = default;
};

struct modelFileStage {
    std::int32_t iFaceCount = 0;
    std::int32_t iFirstFace = 0;
    fileVec3 vWorkPos;
    std::string sMaterial;     // ".build" files only; never empty there
    std::uint8_t iBarrier = 0; // ".build" files from version 6
    bool operator==(const modelFileStage&) const = default;
};

struct modelFilePoint {
    fileVec3 vPosition;
    std::int32_t iKind = -1; // stored from version 10
    bool operator==(const modelFilePoint&) const = default;
};

struct modelFileWall {
    fileVec3 vA;
    fileVec3 vB;
    std::int32_t iGroup = -1; // stored from version 3
    bool operator==(const modelFileWall&) const = default;
};

struct modelFileSegment {
    fileVec3 vA;
    fileVec3 vB;
    bool operator==(const modelFileSegment&) const = default;
};

struct modelFileAnchor {
    fileVec3 vPosition;
    std::int32_t iLink = -1;
    bool operator==(const modelFileAnchor&) const = default;
};

struct modelFileDoor {
    fileVec3 vPosition;
    std::uint8_t iFlip = 0;
    float flHeading = 0.0f;
    std::int32_t iReserved = 0;
    std::uint8_t iDouble = 0; // stored from version 8
    bool operator==(const modelFileDoor&) const = default;
};

struct modelFileTriangle {
    fileVec3 aCorners[3];
    bool operator==(const modelFileTriangle&) const = default;
};

using modelFilePolyline = std::vector<fileVec3>;

// Which optional parts a file of this version and name carries.
struct modelFileLayout {
    int iVersion = 1;
    bool bBones = false;         // int32 bone after each vertex
    bool bMaterials = false;     // material string per stage
    bool bBarriers = false;      // barrier byte per stage
    bool bPointKinds = false;    // int32 kind per point
    bool bWallGroups = false;    // int32 group per wall
    bool bAnchors = false;       // section 8
    bool bDoors = false;         // section 9
    bool bDoubleDoors = false;   // double-leaf byte per door
    bool bMaskTriangles = false; // section 10
    bool bSingleOutline = false; // section 11
    bool bOutlines = false;      // section 12
    bool bSnowTriangles = false; // section 13
};

modelFileLayout modelFileLayoutFor(int version, std::string_view fileName);

struct modelFile {
    int iVersion = kModelFileNewestVersion;
    std::string sTexture;
    std::vector<modelFileVertex> aVertices;
    std::vector<std::int32_t> aIndices; // three per triangle, vertex numbers of this file

    // Sections 5, 6 and 7 are read only while bytes remain. A version-1 file
    // may stop before any of them: 0 none, 1 stages, 2 up to points and walls,
    // 3 all three. Later versions always carry all three.
    int iTrailingSections = 3;
    std::vector<modelFileStage> aStages;
    std::vector<modelFilePoint> aPoints;
    std::vector<modelFileWall> aWalls;
    std::vector<modelFileSegment> aFenceSegments;

    std::vector<modelFileAnchor> aAnchors;          // version 2+
    std::vector<modelFileDoor> aDoors;              // version 4+
    std::vector<modelFileTriangle> aMaskTriangles;  // version 5+
    modelFilePolyline aSingleOutline;               // versions 7 and 8
    std::vector<modelFilePolyline> aGroundOutlines; // version 9+
    std::vector<modelFilePolyline> aPathOutlines;   // version 9+
    std::vector<modelFileTriangle> aSnowTriangles;  // version 11+

    bool operator==(const modelFile&) const = default;
};

// The name decides the layout together with the version (".tst2", ".build").
// Fails with a message when the description cannot be written so that it
// reads back the same (bad version, empty texture or material, an index list
// that is not whole triangles, missing trailing sections after version 1).
bool encodeModelFile(const modelFile& model, std::string_view fileName, std::vector<std::uint8_t>& out,
                     std::string& error);

// Parses the sections for the file's version. Every count is checked against
// the bytes left before anything is allocated. Bytes after the last section
// are ignored.
bool decodeModelFile(std::span<const std::uint8_t> bytes, std::string_view fileName, modelFile& out,
                     std::string& error);

// Encodes and writes the file under a temporary name beside it, then renames
// it into place. The layout follows the file name of path.
bool saveModelFile(const std::filesystem::path& path, const modelFile& model, std::string& error);
