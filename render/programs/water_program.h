#pragma once
// All water of a level is one plane at height 0; the water program keeps it
// where the elevation map is below 0 and shades reflection, glints, ice and
// snow, the shore fade, fog and the selection's outline.
// uiMapView::createWaterProgram builds it; uiMapView::drawWater draws.

#include <string>

struct waterLocations {
    int m_iEyePos = -1;
    int m_iTime = -1;
    int m_iSnowAmount = -1;
    int m_iSnowMelt = -1;
    int m_iMVP = -1;
    int m_iBiasMVP = -1;
    int m_iBiasMVPLow = -1;
    int m_iShowBuildingBox = -1;
    int m_iBuildingCenter = -1;
    int m_iBuildingSize = -1;
    int m_iBuildingOffset = -1;
    int m_iBuildingAngleSin = -1;
    int m_iBuildingAngleCos = -1;
    int m_iBuildingPoints = -1;
    int m_iViewport = -1;
};

namespace waterUnit {
constexpr int TERRAIN_ARRAY = 0;
constexpr int NORMAL_MAP = 1;
constexpr int SHADOW = 2;
constexpr int SHADOW_LOW = 3;
constexpr int REFLECTION = 4;
constexpr int REFLECTION_DEPTH = 5;
constexpr int ELEVATION = 11;
} // namespace waterUnit

std::string waterVertexSource();
std::string waterFragmentSource();
