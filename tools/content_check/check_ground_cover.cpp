// The ground cover content: the grass cluster fills its cell of the per-chunk
// grid, the plants' textures carry the alpha the programs cut, the atlases
// have their sixteen cells, the reeds' coordinates span one cell and the
// lilies float flat at their instance's height.
#include "check_report.h"
#include "game_files.h"

#include "assets/model_file.h"
#include "tools/content_kit/png_reader.h"

#include <algorithm>
#include <string>

namespace content_check {
namespace {

// Checks plant models and their pictures in two passes over the game's models directory. The model
// pass tests vertex positions, normals and texture coordinates; the picture pass measures which
// share of the texels falls below an alpha threshold. The two read helpers report their own
// failures and return an empty optional, so a missing file skips just the tests that depend on it.
// The grass model is read first because the picture pass takes the name of its texture from it.
constexpr float kGrassCellSide = 625.0f / 6.0f;

// Gives the decoded model, or nullopt after reporting. When the bytes cannot be read the decoder
// is not run, and the report then ends without a reason.
std::optional<modelFile> readPlantModel(const std::filesystem::path& gameDir, const std::string& name,
                                        CheckReport& report)
{
    const auto bytes = readBytes(gameDir / "models" / name);
    modelFile model;
    std::string error;
    if (!bytes || !decodeModelFile(*bytes, name, model, error)) {
        report.fail("models/" + name + ": cannot be read " + error);
        return std::nullopt;
    }
    return model;
}

// Demands four channels, since the callers go on to read each texel's alpha. A PNG that opens but
// yields no image is refused here too.
std::optional<content::Image> readPlantImage(const std::filesystem::path& gameDir, const std::string& name,
                                             CheckReport& report)
{
    std::string error;
    auto png = content::readPng(gameDir / "models" / name, error);
    if (!png || !png->image || png->image->channels() != 4) {
        report.fail("models/" + name + ": not an RGBA image " + error);
        return std::nullopt;
    }
    return png->image;
}

// Share of texels whose alpha lies below the cut.
double cutShare(const content::Image& image, int cut)
{
    // The comparison is strict: with a cut of 51, alpha 50 counts and 51 does not. A 128 x 128
    // image with 4096 such texels gives 0.25.
    long below = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) below += image.get(x, y).a < cut ? 1 : 0;
    return static_cast<double>(below) / (static_cast<double>(image.width()) * image.height());
}

void checkGrassCluster(const modelFile& grass, CheckReport& report)
{
    // The bounds start inverted so that the first vertex replaces them. A model without vertices
    // keeps them and fails the test below.
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    for (const modelFileVertex& v : grass.aVertices) {
        minX = std::min(minX, v.vPosition.x), maxX = std::max(maxX, v.vPosition.x);
        minZ = std::min(minZ, v.vPosition.z), maxZ = std::max(maxZ, v.vPosition.z);
    }
    // Reaching a little past the cell closes the seams; much more would pile
    // the clusters of neighbouring cells up.
    const float slack = kGrassCellSide * 0.2f;
    // The cell side is about 104.17 and the slack about 20.83, so both minima must lie within
    // 20.83 of zero and both maxima between about 83.33 and 125.
    if (minX > slack || minZ > slack || maxX < kGrassCellSide - slack || maxZ < kGrassCellSide - slack ||
        minX < -slack || minZ < -slack || maxX > kGrassCellSide + slack || maxZ > kGrassCellSide + slack)
        report.fail("models/grass_cluster.tst does not fill its grass cell");
}

// Both ends of the range are allowed, so a vertex on the cell's border passes. V may use the full
// height, as the atlas is a single row of cells. One report per model is enough, hence the early
// return.
void checkUvRange(const modelFile& model, const std::string& name, float u0, float u1, CheckReport& report)
{
    for (const modelFileVertex& v : model.aVertices)
        if (v.flU < u0 || v.flU > u1 || v.flV < 0.0f || v.flV > 1.0f) {
            report.fail("models/" + name + ": texture coordinates leave its atlas cell");
            return;
        }
}

void checkGroundCover(const std::filesystem::path& gameDir, CheckReport& report)
{
    const auto grass = readPlantModel(gameDir, "grass_cluster.tst", report);
    if (grass) checkGrassCluster(*grass, report);
    if (const auto cane = readPlantModel(gameDir, "plant_cane.tst", report))
        checkUvRange(*cane, "plant_cane.tst", 0.0f, 1.0f, report);
    // This is the sixth of sixteen cells, pixel columns 640 to 767 of a 2048-pixel atlas.
    if (const auto burdock = readPlantModel(gameDir, "plant_lopuh.tst", report))
        checkUvRange(*burdock, "plant_lopuh.tst", 5.0f / 16.0f, 6.0f / 16.0f, report);
    // Height must be exactly zero, while the normal may lean slightly from straight up. The first
    // bad vertex ends the loop.
    if (const auto lilies = readPlantModel(gameDir, "latattya.tst", report))
        for (const modelFileVertex& v : lilies->aVertices)
            if (v.vPosition.y != 0.0f || v.vNormal.y < 0.99f) {
                report.fail("models/latattya.tst: the pads do not lie flat at the model's origin");
                break;
            }

    for (const std::string name : {"atlas_summer.png", "atlas_winter.png"})
        if (const auto atlas = readPlantImage(gameDir, name, report)) {
            if (atlas->width() != 2048 || atlas->height() != 128)
                report.fail("models/" + name + ": the plant atlas is 2048 x 128, sixteen cells of 128");
            // The reeds' cell must hold the reeds.
            content::Image reeds(128, 128, 4);
            // Copies the fourth cell, atlas columns 384 to 511, so that the share is measured over
            // this cell alone and not diluted by its neighbours.
            for (int y = 0; y < 128; ++y)
                for (int x = 0; x < 128; ++x) reeds.set(x, y, atlas->get(3 * 128 + x, y));
            // Alpha 0 to 25 counts as empty. Of the cell's 16384 texels at least 3277 must be
            // empty and at least 492 must not be.
            const double empty = cutShare(reeds, 26);
            if (empty > 0.97 || empty < 0.2)
                report.fail("models/" + name + ": the reeds' cell is empty or without cut-outs");
        }
    // Alpha below 0.2 is where the grass program cuts the blades out.
    std::string texture = grass ? grass->sTexture : "grass64.png";
    // The summer grass picture follows whatever the model names; the fallback name keeps a picture
    // under test when the model could not be read.
    for (const std::string& name : {texture, std::string("grass64_fall.png"), std::string("plants.png"),
                                    std::string("plants_fall.png"), std::string("latattya.png")})
        if (const auto image = readPlantImage(gameDir, name, report)) {
            // 51 is 0.2 of 255. A share below 0.1 means a nearly solid picture, one above 0.97 a
            // nearly vanished plant.
            const double cut = cutShare(*image, 51);
            if (cut < 0.1 || cut > 0.97) report.fail("models/" + name + ": no alpha cut-out for the plant's shape");
        }
    report.note("ground cover: grass, flowers, wild plants and atlases checked");
}

} // namespace
} // namespace content_check

CONTENT_CHECK(ground_cover, content_check::checkGroundCover);
