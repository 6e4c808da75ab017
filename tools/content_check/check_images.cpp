// Images whose readers take a fixed size or channel count without checking.
#include "check_report.h"
#include "tools/content_kit/face_layers.h"
#include "tools/content_kit/level_layouts.h"
#include "tools/content_kit/png_reader.h"

#include "core/png.h"
#include "core/utf.h"

#include <string>

namespace content_check {
namespace {

// One row of a table that imageRules builds and checkImages works through. Each file is first read
// with the content kit's PNG reader, which supplies the size and format to hold against the rule,
// and then with the game's loadPng, whose result must match the first reading. A file that cannot
// be read, is in an unsupported pixel format or fails in loadPng is reported and left; a wrong
// size is reported but the decoding is still tried. Zero in a number leaves that property open,
// though the file must still exist and decode.
struct ImageRule {
    std::string file;
    int width;  // 0: any
    int height; // 0: any
    int channels;
};

// Builds the list afresh from fixed rows, name lists and the content kit's face layers and level
// layouts, so a layer or level added there is checked without a change here. Widths and heights
// are either both given or both zero, which keeps the size message in checkImages meaningful.
std::vector<ImageRule> imageRules()
{
    std::vector<ImageRule> rules = {
        {"models/load_bg1080.png", 0, 0, 3},         {"models/load_bg4k.png", 0, 0, 3},
        {"models/load_bg_progress_bg.png", 0, 0, 4}, {"models/load_bg_progress.png", 0, 0, 4},
        {"models/ui_window_icon.png", 64, 64, 4},    {"models/_checkerboard.png", 0, 0, 0},
        {"models/terrain_paved_road.png", 0, 0, 0},  {"models/hata02_normals.png", 0, 0, 0},
        {"models/snow_noise.png", 0, 0, 0},          {"models/noise512.png", 512, 512, 0},
        {"models/pit_heightmap.png", 0, 0, 4},       {"models/water_normal4.png", 0, 0, 0},
    };
    for (const char* skin :
         {"button", "button_hover", "button_pressed", "radio0", "radio0_hover", "radio1", "check", "checkbox",
          "checkbox_pressed", "checkbox_hover", "slidebar", "scrollbar_bg", "scrollbar_handle", "scrollbar_decor"})
        rules.push_back({std::string("morvena/") + skin + ".png", 0, 0, 0});
    for (const char* layer : {"plowed", "green1", "green2", "green_fall", "road", "snow", "snow_road", "side_rocks",
                              "side_rocks_normal", "underwater", "snow_grass", "leaves", "side", "clay", "flowers"})
        rules.push_back({std::string("models/terrain_") + layer + ".png", 1024, 1024, 4});
    // The portrait array reads every face layer and mask as 256 x 256 RGBA.
    for (const content::FaceLayer& layer : content::faceLayers()) {
        const std::string base = "models/faces/" + layer.name();
        rules.push_back({base + ".png", content::kFaceLayerSize, content::kFaceLayerSize, 4});
        // A mask is demanded just for layers that declare one; a rule for the others would report
        // a missing file.
        if (layer.hasMask()) rules.push_back({base + "-mask.png", content::kFaceLayerSize, content::kFaceLayerSize, 4});
    }
    for (const char* clothing : {"var0", "var1", "var2", "var3", "var4", "winter1", "winter2", "winter3", "winter4",
                                 "guard", "guard_advisor", "priest", "texmap"})
        rules.push_back({std::string("models/citizen_") + clothing + ".png", 0, 0, 0});
    // The level loader indexes the map pictures by a fixed size and three channels.
    for (const content::LevelLayout& level : content::levelLayouts()) {
        // Each level adds four rules: three maps of one size and a background heightmap with a
        // size of its own. Two levels would give eight.
        const std::string base = "maps/" + level.name;
        for (const char* map : {"_heightmap.png", "_forestmap.png", "_plantsmap.png"})
            rules.push_back({base + map, content::kMapSize, content::kMapSize, 3});
        rules.push_back({base + "_heightmap_bg.png", content::kBackgroundMapSize, content::kBackgroundMapSize, 3});
    }
    return rules;
}

void checkImages(const std::filesystem::path& gameDir, CheckReport& report)
{
    for (const ImageRule& rule : imageRules()) {
        std::string error;
        const auto png = content::readPng(gameDir / rule.file, error);
        if (!png) {
            report.fail(error);
            continue;
        }
        // The reader can succeed without an image, giving only the header's values. This test must
        // come before the channel comparisons below, which use the image.
        if (!png->image) {
            report.fail(rule.file + ": not 8-bit RGB or RGBA (colour type " + std::to_string(png->colourType) +
                        ", depth " + std::to_string(png->bitDepth) + ")");
            continue;
        }
        // A zero side short-circuits its comparison. There is no continue, so a file of the wrong
        // size can also be reported for its decoding or channels.
        if ((rule.width && png->width != rule.width) || (rule.height && png->height != rule.height))
            report.fail(rule.file + ": " + std::to_string(png->width) + " x " + std::to_string(png->height) +
                        ", expected " + std::to_string(rule.width) + " x " + std::to_string(rule.height));
        // The game's own decoder must agree with what the file says it holds.
        const std::string full = (gameDir / rule.file).string();
        int width = 0, height = 0, channels = 0;
        unsigned char* pixels = nullptr;
        // loadPng takes a wide path, so the name is converted from UTF-8 with its length in bytes.
        if (!loadPng(utf8ToWide(full.c_str(), static_cast<int32_t>(full.size())), width, height, channels, pixels)) {
            report.fail(rule.file + ": the game cannot decode it");
            continue;
        }
        // The caller owns the array loadPng allocates. Only the size and channel count are
        // compared, so the pixels can go at once.
        delete[] pixels;
        // This holds even where the rule leaves everything open: an RGBA file that the game
        // decodes to three channels fails here.
        if (width != png->width || height != png->height || channels != png->image->channels())
            report.fail(rule.file + ": the game decodes it differently");
        // With zero in the rule both three and four channels pass.
        if (rule.channels && png->image->channels() != rule.channels)
            report.fail(rule.file + ": " + std::to_string(png->image->channels()) + " channels, expected " +
                        std::to_string(rule.channels));
    }
}

} // namespace
} // namespace content_check

CONTENT_CHECK(images, content_check::checkImages);
