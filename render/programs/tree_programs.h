#pragma once
// The two tree programs: lit, and depth-only for the shadow maps. Both read
// the shared tree-model buffers at fixed locations and the tree instance
// buffer (one TreeInstance record per tree) per instance.
// uiMapView::createTreesProgram builds them; uiMapView::drawTrees draws.
// The lit program is also compiled per case, built when first met.

#include <cstdint>
#include <string>

struct treeLocations {
    int m_iMVP = -1;
    int m_iBiasMVP = -1;
    int m_iBiasMVPLow = -1;
    int m_iTime = -1;
    int m_iFrameTime = -1;
    int m_iLeavesAmt = -1;
    int m_iYellowAmt = -1;
    int m_iSnowAmt = -1;
    int m_iLod = -1;
    int m_iPass = -1;
    int m_iEvergreen = -1;
    int m_iFruitsAmount = -1;
    int m_iBlossomAmount = -1;
    int m_iOpacity = -1;
    int m_iUseNormalMap = -1;
};

// What a run of trees shows, as bits: the lit program compiled for a run's
// bits leaves out every layer the run cannot show and draws the same pixels
// as the general program, which takes them from its uniforms. A software
// driver runs both sides of a branch on a uniform, so each layer left out
// is a texture lookup less per pixel.
namespace treeCase {
enum bit : unsigned {
    EVERGREEN = 1u,  // the evergreen's layers: bark and needles in one
    LOD = 2u,        // the low-detail model and array
    NORMAL_MAP = 4u, // the array's normal layer loaded
    BLOSSOM = 8u,    // a blossom amount other than 0 (broadleaf kinds)
    FRUITS = 16u,    // a fruits amount other than 0 (broadleaf kinds, full detail)
    SNOW = 32u,      // a snow amount above 0
    GENERAL = 64u,   // every case, chosen by the uniforms
    SHADOWS = 128u,  // the shadow maps' taps; without shadows both maps are lit ones
};
inline constexpr unsigned COUNT = 256;
// The bits of a run of one kind; the general program stands for none.
unsigned bitsFor(bool evergreen, bool lod, bool normalMap, float blossom, float fruits, float snow, bool shadows);
} // namespace treeCase

struct treeDepthLocations {
    int m_iMVP = -1;
    int m_iTime = -1;
    int m_iFrameTime = -1;
    int m_iLod = -1;
    int m_iLeavesAmt = -1;
};

// Texture units the tree programs read.
namespace treeUnit {
constexpr int ARRAY = 0;
constexpr int SHADOW = 2;
constexpr int SHADOW_LOW = 3;
constexpr int SNOW = 4;
constexpr int SNOW_MASK = 5;
constexpr int ELEVATION = 11;
} // namespace treeUnit

// A lit program compiled for one case, with its uniform locations.
struct treeCaseProgram {
    uint32_t m_iProgram = 0;
    treeLocations m_locations;
};

std::string treeVertexSource();
std::string treeFragmentSource(unsigned caseBits = treeCase::GENERAL);
std::string treeDepthVertexSource();
std::string treeDepthFragmentSource();
