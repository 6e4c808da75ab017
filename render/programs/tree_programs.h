#pragma once
// The two tree programs: lit, and depth-only for the shadow maps. Both read
// the shared tree-model buffers at fixed locations and the tree instance
// buffer (one TreeInstance record per tree) per instance.
// uiMapView::createTreesProgram builds them; uiMapView::drawTrees draws.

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

std::string treeVertexSource();
std::string treeFragmentSource();
std::string treeDepthVertexSource();
std::string treeDepthFragmentSource();
