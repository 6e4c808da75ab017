#include "render/terrain/level_maps.h"

#include "core/png.h"
#include "world/terrain/terrain_grid.h"

namespace {

constexpr int RGB = 3;
constexpr int RGBA = 4;

struct imageRule {
    levelImage levelMaps::*image;
    str path;
    int side;
    int channels;
};

bool readImage(const str& folder, const imageRule& rule, levelImage& image, std::string& error)
{
    const str path = folder + rule.path;
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = nullptr;
    if (!loadPng(wstr(path.c_str()), width, height, channels, pixels)) {
        error = std::string(path.c_str()) + ": missing or not a readable PNG";
        return false;
    }
    std::unique_ptr<unsigned char[]> owned(pixels);
    if (width != rule.side || height != rule.side || channels != rule.channels) {
        error = std::string(path.c_str()) + ": expected " + std::to_string(rule.side) + " x " +
                std::to_string(rule.side) + (rule.channels == RGB ? " RGB" : " RGBA") + ", found " +
                std::to_string(width) + " x " + std::to_string(height) + " with " + std::to_string(channels) +
                " channels";
        return false;
    }
    image.m_iWidth = width;
    image.m_iHeight = height;
    image.m_iChannels = channels;
    image.m_pPixels = std::move(owned);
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
    if (checked) {
        maps.m_height = std::move(checked->m_height);
        maps.m_forest = std::move(checked->m_forest);
        maps.m_plants = std::move(checked->m_plants);
        maps.m_background = std::move(checked->m_background);
    }
    for (const imageRule& rule : rules) {
        if (checked && rule.image != &levelMaps::m_snowRoad) continue;
        if (!readImage(folder, rule, maps.*rule.image, error)) {
            maps = levelMaps();
            return false;
        }
    }
    return true;
}
