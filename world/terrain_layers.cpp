/*
 * Supplies the terrain's texture array with equally sized RGBA layers read from PNG files. The
 * seam asks for a layer by number, and a file that cannot be used is replaced by flat grey, so one
 * bad file does not stop the build.
 */
#include "world/terrain_layers.h"

#include <cstring>

#include "core/log.h"
#include "core/png.h"
#include "world/gpu_seam.h"

namespace terrainLayers {

namespace {

// The position in this table is the layer number, so reordering the names changes which texture
// each layer holds.
const char* const kFiles[COUNT] = {
    "models/terrain_plowed.png",     "models/terrain_green1.png",     "models/terrain_green2.png",
    "models/terrain_green_fall.png", "models/terrain_road.png",       "models/terrain_snow.png",
    "models/terrain_snow_road.png",  "models/terrain_side_rocks.png", "models/terrain_side_rocks_normal.png",
    "models/terrain_underwater.png", "models/terrain_snow_grass.png", "models/terrain_leaves.png",
    "models/terrain_side.png",       "models/terrain_clay.png",       "models/terrain_flowers.png",
};

constexpr uint8_t kPlainGrey = 128;
constexpr size_t kLayerBytes = static_cast<size_t>(SIDE) * SIDE * CHANNELS;

} // namespace

const char* fileName(int layer) { return layer >= 0 && layer < COUNT ? kFiles[layer] : ""; }

std::vector<uint8_t> pixels(const wstr& path)
{
    std::vector<uint8_t> layer(kLayerBytes);
    pngShape found;
    switch (loadPngRgbaInto(path, SIDE, SIDE, layer.data(), found)) {
    case pngFill::loaded: return layer;
    case pngFill::otherShape:
        logLine("WARNING: terrain layer %s is %dx%d with %d channels, not %dx%d RGB or RGBA; a plain layer stands in",
                str(path.c_str()).c_str(), found.width, found.height, found.channels, SIDE, SIDE);
        break;
    case pngFill::unreadable:
        logLine("WARNING: terrain layer %s cannot be read; a plain layer stands in", str(path.c_str()).c_str());
        break;
    }
    // Refills the whole buffer, so nothing of a partly read file remains; alpha becomes 128 as
    // well.
    layer.assign(kLayerBytes, kPlainGrey);
    return layer;
}

unsigned buildTextureArray(gpuSeam& gpu, layerFiltering filtering)
{
    // Indexes the table without the range check of fileName, so the seam must ask only for 0 to
    // COUNT - 1.
    return gpu.layeredTexture(SIDE, COUNT, filtering, [](int layer) { return pixels(wstr(kFiles[layer])); });
}

} // namespace terrainLayers
