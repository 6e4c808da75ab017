// A first, valid version of every model and point file the game loads at
// start-up (it refuses to start while one is missing), plus the road mesh and
// the textures these models name. The wheel sets are the vehicle step's.
#include "content_step.h"
#include "model_shapes.h"
#include "tools/content_kit/image.h"
#include "tools/content_kit/model_limits.h"
#include "tools/content_kit/output_file.h"
#include "tools/content_kit/palette.h"
#include "tools/content_kit/png_writer.h"
#include "tools/content_kit/road_segment_model.h"

#include "assets/model_manifest.h"
#include "assets/point_file.h"

#include <cstdio>
#include <set>
#include <string>

namespace content {
namespace {

// The small ash tree that no level places and the church fence: written so
// that a loading list that grows needs no new content.
constexpr const char* kExtraModels[] = {"tree_yasen_small.tst", "fence_church.tst"};

modelFile placeholderFor(std::string_view name)
{
    if (isProductionModel(name)) return productionModel(name);
    if (isBurnWorksModel(name)) return burnWorksModel(name);
    if (isWorkshopModel(name)) return workshopModel(name);
    if (isSaltworksModel(name)) return saltworksModel(name);
    if (isTradeModel(name)) return tradeModel(name);
    if (isMillModel(name)) return millModel(name);
    if (isFishingModel(name)) return fishingModel(name);
    if (isHayAndHerdModel(name)) return hayAndHerdModel(name);
    if (isYardKindModel(name)) return yardKindModel(name);
    if (isPenModel(name)) return penModel(name);
    if (isHorseModel(name)) return horseModel(name);
    if (isGrainFarmModel(name)) return grainFarmModel(name);
    if (isCropPlantModel(name)) return cropPlantModel(name);
    if (isMiningModel(name)) return miningModel(name);
    if (isTownModel(name)) return townModel(name);
    if (name.ends_with(".build")) {
        if (const BuildPlan* plan = buildPlanFor(name)) return constructionModel(name, *plan);
        static const BuildPlan fallback{{{"wood", 3}, {"thatch", 1}}};
        return constructionModel(name, fallback);
    }
    if (isSectionFence(name)) return fenceModel(name);
    if (isVehicleInProgress(name)) return vehicleInProgressModel(name);
    if (const int layers = layerCountFor(name)) return layeredModel(name, layers);
    if (isFigure(name)) return figureModel(name);
    if (isTree(name)) return treeModel(name);
    if (isBuildingBody(name)) return buildingModel(name);
    if (isGroundCoverPlant(name)) return groundCoverPlantModel(name);
    return propModel(name);
}

bool writeModel(const std::filesystem::path& gameDir, std::string_view name)
{
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (isPointFileName(name)) {
        std::vector<fileVec3> triangles;
        if (!townPointFile(name, triangles) && !workshopPointFile(name, triangles) && !millPointFile(name, triangles) &&
            !fishingPointFile(name, triangles) && !hayAndHerdPointFile(name, triangles))
            triangles = pointFileTriangles(name);
        bytes = encodePointFile(triangles);
    } else {
        const modelFile model = placeholderFor(name);
        error = modelLimitProblem(model, boneLimitFor(name, model));
        if (!error.empty() || !encodeModelFile(model, name, bytes, error)) {
            std::fprintf(stderr, "vadrel_content: %.*s: %s\n", static_cast<int>(name.size()), name.data(),
                         error.c_str());
            return false;
        }
    }
    return writeGameFile(gameDir, "models/" + std::string(name), bytes);
}

bool writeModels(const std::filesystem::path& gameDir)
{
    std::set<std::string, std::less<>> written;
    for (manifestList list : kManifestLists)
        for (const char* name : manifestNames(list))
            if (!isWheelSet(name) && written.insert(name).second && !writeModel(gameDir, name)) return false;
    for (const char* name : kExtraModels)
        if (written.insert(name).second && !writeModel(gameDir, name)) return false;
    return writeGameFile(gameDir, "models/road_segment.tst", roadSegmentBytes());
}

// Five door kinds side by side, each a fifth of the width: boards with
// ledges, hinge straps and a handle; the fourth is the slaughterhouse's.
Image doorTexture()
{
    Image image(320, 128, 3);
    static constexpr int swatches[] = {kSwatchWood, kSwatchDarkWood, kSwatchBlue, kSwatchRed, kSwatchStone};
    const Colour ink = swatchColour(kSwatchBlack), iron = swatchColour(kSwatchIron);
    for (int k = 0; k < 5; ++k) {
        const int x0 = k * 64, x1 = x0 + 64;
        const Colour wood = swatchColour(swatches[k]);
        image.fillRect(x0, 0, x1, 128, wood);
        for (int x = x0 + 12; x < x1; x += 12) // board seams
            image.fillRect(x, 0, x + 1, 128, ink);
        for (int y : {18, 100}) { // ledges across the boards
            image.fillRect(x0 + 3, y, x1 - 3, y + 8, swatchColour(kSwatchDarkWood));
            image.fillRect(x0 + 3, y + 2, x0 + 30, y + 6, iron); // hinge straps
        }
        image.fillCircle(x1 - 10.0f, 64.0f, 3.5f, iron);
        image.frameRect(x0, 0, x1, 128, 3, ink);
    }
    return image;
}

bool writeModelTextures(const std::filesystem::path& gameDir)
{
    if (!writePng(gameDir, std::string("models/") + kPaletteTexture, paletteImage()) ||
        !writePng(gameDir, "models/door01.png", doorTexture()))
        return false;
    // The trees' layers, their base included, come from the tree texture step.
    return true;
}

} // namespace
} // namespace content

CONTENT_STEP(models, content::writeModels);
CONTENT_STEP(model_textures, content::writeModelTextures);
