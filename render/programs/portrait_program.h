#pragma once
// The portrait program draws a citizen's face as ink: one quad whose
// fragment stage adds up the chosen layers of the face texture array (red
// is ink, green the cover mask of hair and moustache) and writes black
// with the ink as opacity.

#include <cstdint>
#include <string>
#include <vector>

#include "core/chunk_array.h"
#include "ent/citizen_records.h"

// Side of every face drawing, in texels.
constexpr int kFaceSide = 256;

// Uniform locations the portrait draw sets; the layers in the order of
// facePart's kinds.
struct portraitLocations {
    int m_aiLayers[facePart::KIND_COUNT] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
    int m_iRect = -1;
    int m_iWrinklesAmount = -1;
    int m_iOpacity = -1;
};

// The two-channel texels of one layer from a drawing and its optional mask
// (both RGBA, kFaceSide square): red the drawing's alpha, green the mask's.
// False, with the reason, when either is not such an image; the layer then
// stays empty.
bool faceLayerTexels(int width, int height, int channels, const unsigned char* pixels, int maskWidth, int maskHeight,
                     int maskChannels, const unsigned char* mask, std::vector<unsigned char>& texels,
                     std::string& error);
