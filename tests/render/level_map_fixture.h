#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/str.h"
#include "tests/support/temp_path.h"
#include "tools/content_kit/png_writer.h"
#include "world/terrain/terrain_grid.h"

// A level written as map images into a folder of its own. Images are drawn
// top row first; the game reads rows bottom-up, so vertex row xi is image
// line 1023 - xi.
class levelFixture {
public:
    // The folder is named after the test and the process, so tests run side by side never share one.
    explicit levelFixture(const char* name) : m_dir(processTempPath(name))
    {
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir / "maps");
        std::filesystem::create_directories(m_dir / "models");
    }
    ~levelFixture() { std::filesystem::remove_all(m_dir); }

    str folder() const { return str((m_dir.string() + "/").c_str()); }

    // Sets the pixel under main-grid vertex (xi, zi).
    static void setVertexPixel(content::Image& image, int xi, int zi, content::Colour c)
    {
        image.set(zi, image.height() - 1 - xi, c);
    }

    void write(const char* relative, const content::Image& image) const
    {
        ASSERT_TRUE(content::writePng(m_dir, relative, image));
    }

    // Heights at red 51 (20 units), the first snow mask at green 255; a
    // thick forest on rows 0..199, thin forest on rows 800..1023; plants
    // everywhere; scenery at red 100; snow on roads at alpha 128.
    void writeDefaultLevel(const char* level) const
    {
        const std::string maps = std::string("maps/") + level;
        write((maps + "_heightmap.png").c_str(),
              content::Image(terrain::MAP_SIDE, terrain::MAP_SIDE, 3, {51, 255, 0, 255}));
        content::Image forest(terrain::MAP_SIDE, terrain::MAP_SIDE, 3, {0, 0, 0, 255});
        forest.fillRect(0, terrain::MAP_SIDE - 200, terrain::MAP_SIDE, terrain::MAP_SIDE, {200, 0, 0, 255});
        forest.fillRect(0, 0, terrain::MAP_SIDE, terrain::MAP_SIDE - 800, {50, 0, 0, 255});
        write((maps + "_forestmap.png").c_str(), forest);
        write((maps + "_plantsmap.png").c_str(),
              content::Image(terrain::MAP_SIDE, terrain::MAP_SIDE, 3, {200, 0, 0, 255}));
        write((maps + "_heightmap_bg.png").c_str(),
              content::Image(terrain::BACKGROUND_SIDE, terrain::BACKGROUND_SIDE, 3, {100, 0, 0, 255}));
        write("models/terrain_snow_road.png", content::Image(terrain::MAP_SIDE, terrain::MAP_SIDE, 4, {0, 0, 0, 128}));
    }

private:
    std::filesystem::path m_dir;
};
