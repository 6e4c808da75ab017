#pragma once
// The terrain texture map: the whole map seen from above into two colour
// layers that the terrain program reads for roads, furrows, fallen leaves
// and the trodden ground under buildings. The walk decides which draws the
// map gets this frame; the draws themselves go through textureMapDraws so
// that the walk is followed without a GPU.

#include <bitset>
#include <cstdint>

#include "core/mat4.h"
#include "world/terrain/terrain_grid.h"

class uiMapView;

namespace textureMap {
// Side of both layers in texels at full texture quality.
inline constexpr int SIDE = 4096;
// The side at a texture quality setting (1 full, 2, 4 or 8 the divisor):
// half of it at any lower quality, which keeps a road two texels wide.
int sideFor(int textureQuality);
// Which road layer a run of links is drawn as (the road program's output).
enum roadOutput : int { REGULAR_ROADS = 0, PAVED_ROADS = 1, PLOWED_FURROWS = 2 };
} // namespace textureMap

class textureMapDraws {
public:
    virtual ~textureMapDraws() = default;
    // The map's target cleared and its viewport set.
    virtual void begin() = 0;
    // The road program made current, depth writes off.
    virtual void beginRoads() = 0;
    virtual void drawRoadRange(int output, int firstInstance, int count) = 0;
    // The tree map program made current, then one draw per tree group of
    // every chunk: its instance slots from the first on.
    virtual void beginTrees() = 0;
    virtual void drawTreeGroup(int firstSlot, int count) = 0;
    // Depth writes on, the overlay program drawing solid ground.
    virtual void beginGroundMeshes() = 0;
    virtual void drawGroundMesh(const mat4& mvp, int firstVertex, int vertices) = 0;
    // The default frame buffer bound again.
    virtual void end() = 0;
};

// The top-down projection of the whole 20000 x 20000 map onto the layers.
mat4 makeTextureMapProjection();

void runTextureMapPass(uiMapView& world, textureMapDraws& draws);

// What the map would show if drawn now: the draws of the walk, the writes
// into the road and tree buffers they read, the leaves and the trees' age
// (in steps of TREE_AGE_STEP of game time, below which no tree's mark grows
// by a texel). The map is drawn again only when this changes.
namespace textureMap {
inline constexpr double TREE_AGE_STEP = 100.0;
// The leaves amount changes with every tick for much of the year; the map
// shows it in steps too fine to see, and is drawn a few dozen times a season
// rather than every frame.
inline constexpr float LEAVES_STEP = 1.0f / 64.0f;
// The world's leaves amount to the nearest step.
float leavesShown(float amount);
// Trees leave their marks around the view only: every tree of the level
// would make each drawing of the map several times dearer, and the marks
// are read only where the terrain is seen. The chunks in view are widened
// to whole blocks of this many chunk cells a side, so that the camera moves
// within a block without the map being drawn again.
inline constexpr int TREE_MARK_BLOCK = 4;
struct cellBox {
    int m_iMinX = 0, m_iMinZ = 0, m_iMaxX = -1, m_iMaxZ = -1;
    bool holds(int x, int z) const { return x >= m_iMinX && x <= m_iMaxX && z >= m_iMinZ && z <= m_iMaxZ; }
};
cellBox treeMarkCells(const uiMapView& world);
} // namespace textureMap
uint64_t textureMapFingerprint(uiMapView& world);

// The chunks over which the map may hold marks: around every road link
// drawn (read back from its buffer), every chunk with trees within the
// tree mark cells and
// every building's ground mesh, and both edges of the map where either has
// some, since the map wraps. The terrain reads the map only there, and of
// each kind of mark only where that kind may lie: each is read from its own
// channels and drawn from its own ground layer.
struct paintedChunks {
    using chunks = std::bitset<terrain::CHUNK_COUNT>;
    chunks m_aFurrows; // ploughed links: the first layer's red
    chunks m_aRoads;   // road and paved links, trodden ground: the first layer's green and blue, the second's blue
    chunks m_aLeaves;  // the trees' spots: the second layer's red
    // Every kind on every chunk, as before the map is first drawn.
    static paintedChunks everywhere();
    chunks any() const { return m_aFurrows | m_aRoads | m_aLeaves; }
};
paintedChunks findPaintedChunks(uiMapView& world);
void drawRoadRuns(uiMapView& world, textureMapDraws& draws);
void drawTreeGroups(const uiMapView& world, textureMapDraws& draws);

// The road runs alone, drawn with the road map program into the bound target.
void drawTextureMapRoads(uiMapView& world);

// The tree marks of the tree mark cells, drawn with the tree map program.
void drawTextureMapTrees(uiMapView& world);
