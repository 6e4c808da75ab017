#pragma once
// The rules by which a model file's raw values become the game's model data:
// texture names, build-stage materials and amounts, height-anchor clusters and
// tangents. Kept apart from the records so that each rule reads on its own.

#include "assets/byte_stream.h"

#include <string>
#include <string_view>
#include <vector>

// Resource types a build stage can consume (the ids of ent::resource::type).
enum stageResource : int {
    kStageResourceNone = 0,
    kStageResourceWood = 16,
    kStageResourceThatch = 18,
    kStageResourceRoofTile = 20,
    kStageResourceClay = 25,
    kStageResourceBrick = 32,
    kStageResourceStone = 65,
};

// Models were authored in folders on two drives; the game only keeps the
// part below its models folder. One known prefix at most is dropped
// (case-sensitive), then one trailing blank.
std::string relativeTextureName(std::string name);

// The material string of a ".build" stage as a resource type; an unknown
// material counts as Wood.
int stageResourceForMaterial(std::string_view material);

// Units of the stage's material, from 100 adjusted by the building the file
// belongs to (its name prefix).
float stageAmount(std::string_view fileName, int resource);

// The bone a model file gives a vertex: -1 means none (0), anything else
// keeps its low 8 bits.
int storedBone(int boneFromFile);

// Gathers vertices whose x/z distance to a cluster centre is below radius;
// centres are numbered in order of first appearance, at height 0. Returns the
// cluster of each vertex.
std::vector<int> clusterVertices(const std::vector<fileVec3>& positions, float radius, std::vector<fileVec3>& centres);

struct tangentFrame {
    fileVec3 vTangent;
    fileVec3 vBitangent;
};

// Tangent and bitangent of a triangle from its corners and texture
// coordinates (u, v as x, y of the vec3s; z unused). A triangle whose texture
// coordinates have no area gets zero vectors instead of infinities.
tangentFrame triangleTangents(const fileVec3 corners[3], const fileVec3 uvs[3]);
