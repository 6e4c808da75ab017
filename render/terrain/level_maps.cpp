/*
 * Fills a levelMaps from a table of rules, each naming a destination member, a path and the exact
 * shape the image must have. Images decoded beforehand are moved in first, and the rest are read
 * from disk. The first failure ends the work and empties the whole set.
 */
#include "render/terrain/level_maps.h"

#include "save/level_image_cache.h"
#include "world/terrain/terrain_grid.h"

namespace {

constexpr int RGB = 3;
constexpr int RGBA = 4;

// The member pointer lets one loop fill different fields of levelMaps.
struct imageRule {
    levelImage levelMaps::*image;
    str path;
    int side;
    int channels;
};

bool readImage(const str& folder, const imageRule& rule, levelImage& image, std::string& error)
{
    const str path = folder + rule.path;
    levelImage decoded;
    if (!decodeLevelImage(path, decoded)) {
        error = std::string(path.c_str()) + ": missing or not a readable PNG";
        return false;
    }
    const int width = decoded.m_iWidth, height = decoded.m_iHeight, channels = decoded.m_iChannels;
    // The shape must match exactly, because a larger image would throw off fixed-side indexing
    // just as a smaller one would.
    if (width != rule.side || height != rule.side || channels != rule.channels) {
        error = std::string(path.c_str()) + ": expected " + std::to_string(rule.side) + " x " +
                std::to_string(rule.side) + (rule.channels == RGB ? " RGB" : " RGBA") + ", found " +
                std::to_string(width) + " x " + std::to_string(height) + " with " + std::to_string(channels) +
                " channels";
        return false;
    }
    // Reached only after both checks, so a rejected image never gets to the caller.
    image = std::move(decoded);
    return true;
}

} // namespace

bool readLevelMaps(const str& folder, const str& level, levelMaps& maps, std::string& error,
                   checkedLevelImages* checked)
{
    const imageRule rules[] = {
        {&levelMaps::m_snowRoad, str("models/terrain_snow_road.png"), terrain::MAP_SIDE, RGBA},
        {&levelMaps::m_height, levelMapPath(level, "_heightmap.png"), terrain::MAP_SIDE, RGB},
        {&levelMaps::m_forest, levelMapPath(level, "_forestmap.png"), terrain::MAP_SIDE, RGB},
        {&levelMaps::m_plants, levelMapPath(level, "_plantsmap.png"), terrain::MAP_SIDE, RGB},
        {&levelMaps::m_background, levelMapPath(level, "_heightmap_bg.png"), terrain::BACKGROUND_SIDE, RGB},
    };
    // Moving takes the pixels out of the caller's object. Their shape is not checked again here.
    if (checked) {
        maps.m_height = std::move(checked->m_height);
        maps.m_forest = std::move(checked->m_forest);
        maps.m_plants = std::move(checked->m_plants);
        maps.m_background = std::move(checked->m_background);
    }
    for (const imageRule& rule : rules) {
        if (checked && rule.image != &levelMaps::m_snowRoad) continue;
        if (!readImage(folder, rule, maps.*rule.image, error)) {
            // Also drops images that were already moved in or read, so no partial set remains.
            maps = levelMaps();
            return false;
        }
    }
    return true;
}
