// Extra maps of the few model textures drawn with lighting detail: normal
// maps and specular maps. The normal maps face straight out of the surface
// (the materials are lit with the sun's own direction, so any tilt would read
// as a shading error), and the specular maps hold only a mild sheen in alpha;
// their green and blue, the colour map weights, stay zero.
#include "content_step.h"
#include "tools/content_kit/png_writer.h"

#include <filesystem>

namespace content {
namespace material_art {
namespace {

constexpr int kMapSize = 64;

Image flatNormals() { return Image(kMapSize, kMapSize, 3, Colour{128, 128, 255, 255}); }

Image sheen(std::uint8_t strength) { return Image(kMapSize, kMapSize, 4, Colour{0, 0, 0, strength}); }

bool writeMaterialMaps(const std::filesystem::path& gameDir)
{
    for (const char* name : {"rada_normal", "hata02_normals", "komora01_normal", "resource_textures_n",
                             "resource_textures_b_n", "stone_stack_normal"})
        if (!writePng(gameDir, std::string("models/") + name + ".png", flatNormals())) return false;
    return writePng(gameDir, "models/rada_specular.png", sheen(60)) &&
           writePng(gameDir, "models/hata02_specular.png", sheen(28));
}

} // namespace
} // namespace material_art
} // namespace content

CONTENT_STEP(material_maps, content::material_art::writeMaterialMaps);
