// What the carts, wagons, plough and boats need beyond the placeholder
// models: wheel sets built around the axle the code spins them about, and
// the coats of the oxen and draft horses they draw in harness.
#include "content_step.h"
#include "model_shapes.h"
#include "tools/content_kit/image.h"
#include "tools/content_kit/mesh_builder.h"
#include "tools/content_kit/model_limits.h"
#include "tools/content_kit/output_file.h"
#include "tools/content_kit/palette.h"
#include "tools/content_kit/png_writer.h"

#include "assets/model_file.h"

#include <cstdio>
#include <string>

namespace content {
namespace {

// A pair of wheels on one axle along x, centred on the origin; the radius
// is the axle's height above the ground.
struct WheelSet {
    const char* name;
    float halfTrack;
    float radius;
};
constexpr WheelSet kWheelSets[] = {
    {"cart_wheels.tst", 5.0f, 6.845f},       {"stone_cart_wheel.tst", 3.0f, 2.07f},
    {"viz_forward_wheels.tst", 7.0f, 4.55f}, {"viz_back_wheels.tst", 7.0f, 5.865f},
    {"chumak_viz_wheels.tst", 8.0f, 6.5f},
};

modelFile wheelSet(const WheelSet& set)
{
    modelFile model;
    model.sTexture = kPaletteTexture;
    MeshBuilder mesh(model);
    mesh.setSwatch(kSwatchDarkWood);
    constexpr float kRimWidth = 0.6f;
    for (const float side : {-1.0f, 1.0f}) {
        const float x = side * set.halfTrack;
        mesh.tube({x - kRimWidth, 0, 0}, {x + kRimWidth, 0, 0}, set.radius, set.radius, 12);
    }
    mesh.setSwatch(kSwatchIron);
    mesh.tube({-set.halfTrack, 0, 0}, {set.halfTrack, 0, 0}, 0.35f, 0.35f, 6);
    model.aAnchors.push_back({{0, 0, 0}, -1});
    return model;
}

bool writeWheelSet(const std::filesystem::path& gameDir, const WheelSet& set)
{
    const modelFile model = wheelSet(set);
    std::vector<std::uint8_t> bytes;
    std::string error = modelLimitProblem(model, 1);
    if (!error.empty() || !encodeModelFile(model, set.name, bytes, error)) {
        std::fprintf(stderr, "vadrel_content: %s: %s\n", set.name, error.c_str());
        return false;
    }
    return writeGameFile(gameDir, std::string("models/") + set.name, bytes);
}

// A coat is the palette with the animal's own swatch in the coat colour, so
// the animal models' palette coordinates land on it.
Image coat(int swatch, Colour colour)
{
    Image image = paletteImage();
    const int x = (swatch % kSwatchesPerRow) * kSwatchSize, y = (swatch / kSwatchesPerRow) * kSwatchSize;
    image.fillRect(x, y, x + kSwatchSize, y + kSwatchSize, colour);
    // A few patches, so that coats of one colour still read apart.
    const Colour patch{static_cast<std::uint8_t>(colour.r / 2 + 110), static_cast<std::uint8_t>(colour.g / 2 + 100),
                       static_cast<std::uint8_t>(colour.b / 2 + 90), 255};
    image.fillRect(x + 3, y + 3, x + 8, y + 7, patch);
    return image;
}

constexpr Colour kCowCoats[10] = {
    {120, 80, 50, 255},   {90, 60, 40, 255},   {200, 190, 170, 255}, {60, 45, 35, 255},    {160, 110, 70, 255},
    {140, 130, 120, 255}, {180, 140, 90, 255}, {100, 90, 80, 255},   {210, 170, 120, 255}, {70, 70, 70, 255},
};
constexpr Colour kHorseCoats[4] = {
    {110, 70, 40, 255},
    {60, 40, 30, 255},
    {170, 150, 120, 255},
    {40, 40, 40, 255},
};

// The tack lies over the horse's coat: clear everywhere but on the coat's
// swatch, where the leather straps show.
Image tackOverlay()
{
    Image image(kPaletteSize, kPaletteSize, 4, Colour{0, 0, 0, 0});
    const int x = (kSwatchDarkWood % kSwatchesPerRow) * kSwatchSize;
    const int y = (kSwatchDarkWood / kSwatchesPerRow) * kSwatchSize;
    const Colour leather{70, 40, 20, 255};
    image.fillRect(x, y + 5, x + kSwatchSize, y + 8, leather);
    image.fillRect(x + 6, y, x + 9, y + kSwatchSize, leather);
    return image;
}

bool writeVehicleModels(const std::filesystem::path& gameDir)
{
    for (const WheelSet& set : kWheelSets)
        if (!writeWheelSet(gameDir, set)) return false;
    for (int i = 0; i < 10; ++i)
        if (!writePng(gameDir, "models/animal_cow" + std::to_string(i + 1) + ".png", coat(kSwatchFur, kCowCoats[i])))
            return false;
    for (int i = 0; i < 4; ++i)
        if (!writePng(gameDir, "models/animal_horse" + std::to_string(i + 1) + ".png",
                      coat(kSwatchDarkWood, kHorseCoats[i])))
            return false;
    return writePng(gameDir, "models/animal_horse_tack.png", tackOverlay());
}

} // namespace

bool isWheelSet(std::string_view name)
{
    for (const WheelSet& set : kWheelSets)
        if (name == set.name) return true;
    return false;
}

} // namespace content

CONTENT_STEP(vehicle_models, content::writeVehicleModels);
