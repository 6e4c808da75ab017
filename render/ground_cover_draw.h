#pragma once
// What the ground cover pass draws in each pass, and the parts of it that
// need no GPU to be followed: the owners' crop, garden, hop and windmill
// draws, the chunks that get grass, flowers and wild plants, and the yard
// editing aids. uiMapView::drawGroundCover makes the GL draws around them.

#include "core/chunk_array.h"
#include "core/mat4.h"
#include "core/vec.h"

class uiMapView;
struct terrainChunk;
namespace ent {
class base;
}

// Debug switches: wild plants, grass and flowers at all, and per chunk.
extern bool gbDrawPlants;
extern bool gbOptimizePlants;
// The densest ground cover: grass clusters and meadow flowers near the
// camera. Start-up leaves it out on a first start on a software renderer.
extern bool gbDrawGrass;

namespace groundCover {
// Grass and flowers grow only in chunks nearer the camera than this.
constexpr float GRASS_DISTANCE = 1500.0f;
// Meadow flowers: six places per model, four models, repeated in the four
// quarters of a chunk.
constexpr int FLOWER_MODELS = 4;
constexpr int FLOWERS_PER_MODEL = 6;
constexpr float FLOWER_QUARTER = 310.0f;
constexpr float FLOWER_SINK_MAX = 4.5f;
extern const vec2 FLOWER_OFFSETS[FLOWER_MODELS * FLOWERS_PER_MODEL];
} // namespace groundCover

// Records of the flower place buffer: every flower of a chunk, model by
// model (each model's 24 one run), each (x, z, cosine, sine).
int groundCoverFlowerInstances();
void flowerPlaces(const float (&anglesDegrees)[groundCover::FLOWER_MODELS * groundCover::FLOWERS_PER_MODEL],
                  chunk_array<float>& out);

// The steps one pass runs.
struct groundCoverSteps {
    bool m_bOwners = false; // fields, gardens and hop gardens
    bool m_bTrees = false;
    bool m_bYardAids = false;
    bool m_bFullingMarker = false;
    bool m_bWildPlants = false;
    bool m_bGrassAndFlowers = false;
    bool m_bWindmillExtras = false;
};
groundCoverSteps planGroundCover(const uiMapView& world, int pass);

// Whether the main view's wild plants are kept with the ground between
// frames (render/kept_ground.*): they never move, and before any level
// only the water and the swaying trees are drawn over the kept picture.
bool wildPlantsKeptWithGround(const uiMapView& world);
// The wild plants of a pass, group by group over the chunks it sees.
void drawWildPlants(uiMapView& world, const mat4& viewProj, const mat4& shadowBias, int pass);

// Whether a field, garden or hop garden owner is drawn in the pass.
bool ownerDrawnInPass(const ent::base& owner, int pass);
bool windmillDrawnInPass(const ent::base& windmill, int pass);
// The chunk's corner of smallest x and z.
vec2 chunkOrigin(const terrainChunk& chunk);
// A chunk near and visible enough for grass and flowers.
bool grassGrowsIn(const terrainChunk& chunk);

// The owners' own draws of the pass, in building order.
void drawGroundCoverOwners(uiMapView& world, const mat4& viewProj, const mat4& shadowBias, int pass);
void drawWindmillExtras(uiMapView& world, const mat4& viewProj, const mat4& shadowBias, int pass);

// The yard editing aids of the ghost: five handles and either the path
// from the door to the gate or, when no route was found, its two ends
// marked.
struct yardAids {
    struct handle {
        vec3 m_vCentre;
        vec3 m_vColour;
    };
    chunk_array<handle> m_aHandles;
    bool m_bPath = false; // the ghost offers a path at all
    bool m_bRouteFound = false;
    chunk_array<vec2> m_aPath;    // corners cut, for the ribbon
    chunk_array<vec3> m_aMarkers; // the two ends when no route was found
};
void planYardAids(uiMapView& world, yardAids& aids);
// The 24 points of a handle's circle.
void yardHandleCircle(const vec3& centre, chunk_array<vec3>& out);
