#pragma once
// The images a level's ground is made from, read and checked before anything
// indexes into them.

#include <memory>
#include <string>

#include "core/str.h"
#include "save/level_images.h"

// Heights (red) and first snow mask (green), forest density (red), plant
// density (red), all 1024 x 1024 RGB; the scenery's heights, 128 x 128 RGB;
// and the snow kept on roads (alpha), RGBA of the height map's size.
struct levelMaps {
    levelImage m_height;
    levelImage m_forest;
    levelImage m_plants;
    levelImage m_background;
    levelImage m_snowRoad;
};

// Reads the five images from under `folder` (empty for the game folder,
// otherwise ending in "/"). A missing image, or one of another size or
// channel count, gives false with the file and what was wrong in `error`;
// the maps are then left empty. With `checked`, the level's four images are
// taken from what checkLevelImages decoded and only the snow image is read.
bool readLevelMaps(const str& folder, const str& level, levelMaps& maps, std::string& error,
                   checkedLevelImages* checked = nullptr);
