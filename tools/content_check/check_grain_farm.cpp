// The grain farm and the plants of fields and gardens. The farm's barn
// keeps every place the class uses free (the entrance, the sacks, the yard
// node, the builders' materials, the cart stop and the plough places), its
// yard carries a fence, and no fence stands between the entrance and the
// cart stop or a plough place. Every crop and garden plant has a texture of
// its own, and the ripe, flax and blossom pictures that the crop program
// mixes over it are of its size, so they share its layout.
#include "check_report.h"
#include "game_files.h"

#include "assets/model_file.h"
#include "tools/content_kit/png_reader.h"

#include <algorithm>
#include <optional>
#include <string>

namespace content_check {
namespace farm_check {
namespace {

const fileVec3 kEntrance{-134, 0, 10};
const fileVec3 kWaysOut[] = {{-170, 0, 105}, {-60, 0, 130}, {-100, 0, 130}, {-30, 0, 130}};
const fileVec3 kYardPlaces[] = {{-70, 0, -20}, {-12, 0, 34}, {-70, 0, 26}, {-50, 0, 80}, {-70, 0, 50}, {-50, 0, 50}};

std::string placeText(fileVec3 p) { return "(" + std::to_string(int(p.x)) + ", " + std::to_string(int(p.z)) + ")"; }

bool insideBounds(const std::vector<fileVec3>& outline, fileVec3 p)
{
    float x0 = 1e9f, x1 = -1e9f, z0 = 1e9f, z1 = -1e9f;
    for (const fileVec3& v : outline) {
        x0 = std::min(x0, v.x), x1 = std::max(x1, v.x);
        z0 = std::min(z0, v.z), z1 = std::max(z1, v.z);
    }
    return p.x > x0 && p.x < x1 && p.z > z0 && p.z < z1;
}

float side(fileVec3 a, fileVec3 b, fileVec3 p) { return (b.x - a.x) * (p.z - a.z) - (b.z - a.z) * (p.x - a.x); }

bool crosses(fileVec3 a, fileVec3 b, fileVec3 c, fileVec3 d)
{
    return side(a, b, c) * side(a, b, d) < 0.0f && side(c, d, a) * side(c, d, b) < 0.0f;
}

void checkFarm(const std::filesystem::path& gameDir, CheckReport& report)
{
    const std::string name = "building_grain_farm.tst";
    modelFile farm;
    if (!readGameModel(gameDir, name, farm, report)) return;
    if (farm.aWalls.empty() || farm.aDoors.empty()) report.fail(name + ": needs the barn's walls and doors");
    if (farm.aGroundOutlines.empty() || farm.aGroundOutlines[0].size() < 3) {
        report.fail(name + ": needs the barn's ground outline");
    } else {
        for (const fileVec3& p : kYardPlaces)
            if (insideBounds(farm.aGroundOutlines[0], p))
                report.fail(name + ": the yard's place " + placeText(p) + " lies inside the barn");
        for (const fileVec3& p : kWaysOut)
            if (insideBounds(farm.aGroundOutlines[0], p))
                report.fail(name + ": the place " + placeText(p) + " lies inside the barn");
        if (insideBounds(farm.aGroundOutlines[0], kEntrance)) report.fail(name + ": the entrance lies inside the barn");
    }
    if (farm.aFenceSegments.empty()) report.fail(name + ": needs its yard fence");
    for (const modelFileSegment& s : farm.aFenceSegments)
        for (const fileVec3& p : kWaysOut)
            if (crosses(s.vA, s.vB, kEntrance, p))
                report.fail(name + ": the fence stands between the entrance and " + placeText(p));
}

struct pictureSize {
    int width = 0;
    int height = 0;
};

std::optional<pictureSize> pictureOf(const std::filesystem::path& gameDir, const std::string& file, CheckReport& report)
{
    std::string error;
    const auto png = content::readPng(gameDir / "models" / file, error);
    if (!png) {
        report.fail("models/" + file + ": " + error);
        return std::nullopt;
    }
    return pictureSize{png->width, png->height};
}

// The plant's own texture, and the pictures laid over it in its layout.
void checkPlant(const std::filesystem::path& gameDir, const std::string& model,
                const std::vector<std::string>& overlays, CheckReport& report)
{
    modelFile m;
    if (!readGameModel(gameDir, model, m, report)) return;
    if (m.sTexture.empty() || m.sTexture.starts_with("gen_palette")) {
        report.fail(model + ": needs a texture of its own for its ripe look to follow");
        return;
    }
    for (const modelFileVertex& v : m.aVertices)
        if (v.flU < 0.0f || v.flU > 1.0f || v.flV < 0.0f || v.flV > 1.0f) {
            report.fail(model + ": a texture coordinate leaves its picture");
            break;
        }
    const auto own = pictureOf(gameDir, m.sTexture, report);
    if (!own) return;
    for (const std::string& overlay : overlays) {
        const auto over = pictureOf(gameDir, overlay, report);
        if (over && (over->width != own->width || over->height != own->height))
            report.fail("models/" + overlay + ": not in the size and layout of " + model + "'s " + m.sTexture);
    }
}

void checkBlossom(const std::filesystem::path& gameDir, CheckReport& report)
{
    std::string error;
    const auto png = content::readPng(gameDir / "models/plant_flax_blossom.png", error);
    if (!png || !png->image || png->image->channels() != 4) {
        report.fail("models/plant_flax_blossom.png: needs an alpha channel over which the flowers show");
        return;
    }
    int clear = 0, flowers = 0;
    for (int y = 0; y < png->height; ++y)
        for (int x = 0; x < png->width; ++x) (png->image->get(x, y).a == 0 ? clear : flowers)++;
    if (clear == 0 || flowers == 0)
        report.fail("models/plant_flax_blossom.png: must show flowers over a plant that stays seen between them");
}

void checkGrainFarm(const std::filesystem::path& gameDir, CheckReport& report)
{
    checkFarm(gameDir, report);
    checkPlant(gameDir, "wheat.tst", {"wheat_ripe.png"}, report);
    checkPlant(gameDir, "plant_buckwheat.tst",
               {"buckwheat_ripe.png", "plant_flax_green.png", "plant_flax_ripe.png", "plant_flax_blossom.png"}, report);
    checkPlant(gameDir, "sunflower.tst", {"sunflower_ripe.png"}, report);
    checkPlant(gameDir, "potato.tst", {}, report);
    checkPlant(gameDir, "hemp.tst", {}, report);
    checkBlossom(gameDir, report);
    // The village house's beds: the ripe pictures its drawing asks for.
    for (const char* plant :
         {"onion", "cucumber", "beet", "carrot", "garlic", "horseradish", "marrow", "peas", "pumpkin"})
        checkPlant(gameDir, std::string("plant_") + plant + ".tst", {std::string("plant_") + plant + "_ripe.png"},
                   report);
    checkPlant(gameDir, "plant_cabbage.tst", {"plant_cabbage.png"}, report);
}

} // namespace
} // namespace farm_check
} // namespace content_check

CONTENT_CHECK(grain_farm_and_crops, content_check::farm_check::checkGrainFarm);
