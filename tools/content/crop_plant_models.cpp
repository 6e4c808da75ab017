// The field crops and the garden beds' plants, each with a texture of its
// own. The crop program mixes a plant's texture with a ripe one by the
// plant's ripeness, and flax lays its blossom over the buckwheat model, so
// every texture here shares one layout: four cells, stalk, leaf, head and
// flower, that the models map their parts into. A ripe picture is then the
// same plant painted in its harvest colours.
#include "content_step.h"
#include "model_shapes.h"
#include "tools/content_kit/image.h"
#include "tools/content_kit/mesh_builder.h"
#include "tools/content_kit/png_writer.h"

#include <cmath>
#include <string>

namespace content {
namespace crop_art {
namespace {

constexpr int kCropTextureSide = 64;
constexpr int kCellSide = kCropTextureSide / 2;
constexpr float kCropPi = 3.14159265f;

enum cropCell : int { STALK, LEAF, HEAD, FLOWER, CELL_COUNT };

// The colours of a plant's four cells.
struct cellColours {
    Colour stalk, leaf, head, flower;
    Colour of(int cell) const
    {
        const Colour all[CELL_COUNT] = {stalk, leaf, head, flower};
        return all[cell];
    }
};

enum class plantForm { EARS, CLUSTER, SUNFLOWER, BUSH, TALL, BULB, VINE, HEAD_OF_LEAVES };

struct cropPlant {
    const char* model;
    plantForm form;
    float height;
    cellColours green;
    cellColours ripe;
    const char* ripeTexture; // null when the plant never turns
};

constexpr Colour kStalkGreen{96, 140, 52}, kLeafGreen{70, 130, 45}, kStraw{214, 178, 92}, kDryLeaf{190, 160, 80};

// clang-format off
const cropPlant kCropPlants[] = {
    {"wheat.tst",             plantForm::EARS,           8.0f,  {kStalkGreen, kLeafGreen, {120, 160, 60}, {150, 170, 80}},
                                                                {kStraw, kDryLeaf, {226, 184, 80}, {230, 200, 110}}, "wheat_ripe.png"},
    {"plant_buckwheat.tst",   plantForm::CLUSTER,        6.0f,  {{150, 90, 80}, kLeafGreen, {236, 226, 220}, {250, 240, 240}},
                                                                {{120, 60, 50}, {150, 110, 60}, {110, 70, 50}, {130, 90, 60}}, "buckwheat_ripe.png"},
    {"sunflower.tst",         plantForm::SUNFLOWER,      12.0f, {kStalkGreen, kLeafGreen, {110, 80, 40}, {244, 196, 40}},
                                                                {{160, 140, 70}, {150, 130, 60}, {70, 50, 30}, {200, 150, 40}}, "sunflower_ripe.png"},
    {"potato.tst",            plantForm::BUSH,           4.0f,  {kStalkGreen, kLeafGreen, {90, 140, 60}, {235, 235, 245}},
                                                                {}, nullptr},
    {"hemp.tst",              plantForm::TALL,           10.0f, {kStalkGreen, {60, 120, 50}, {80, 130, 50}, {110, 150, 70}},
                                                                {}, nullptr},
    {"plant_onion.tst",       plantForm::BULB,           4.0f,  {{90, 150, 70}, {80, 150, 60}, {230, 220, 200}, {240, 240, 230}},
                                                                {{180, 170, 90}, {170, 160, 80}, {190, 120, 60}, {200, 180, 120}}, "plant_onion_ripe.png"},
    {"plant_cucumber.tst",    plantForm::VINE,           3.0f,  {kStalkGreen, kLeafGreen, {120, 170, 70}, {240, 220, 60}},
                                                                {kStalkGreen, {90, 130, 50}, {40, 100, 40}, {200, 180, 60}}, "plant_cucumber_ripe.png"},
    {"plant_beet.tst",        plantForm::BULB,           5.0f,  {{150, 60, 80}, kLeafGreen, {150, 70, 80}, {90, 140, 60}},
                                                                {{140, 40, 70}, {80, 120, 50}, {120, 20, 50}, {80, 120, 50}}, "plant_beet_ripe.png"},
    {"plant_cabbage.tst",     plantForm::HEAD_OF_LEAVES, 5.0f,  {{170, 200, 140}, {110, 160, 90}, {190, 220, 160}, {200, 225, 170}},
                                                                {}, "plant_cabbage.png"},
    {"plant_carrot.tst",      plantForm::BULB,           5.0f,  {kStalkGreen, {80, 160, 60}, {230, 150, 60}, {90, 150, 60}},
                                                                {kStalkGreen, {100, 150, 50}, {230, 110, 30}, {100, 150, 50}}, "plant_carrot_ripe.png"},
    {"plant_garlic.tst",      plantForm::BULB,           5.0f,  {{110, 160, 90}, {100, 160, 90}, {235, 230, 220}, {230, 220, 230}},
                                                                {{180, 170, 100}, {170, 160, 90}, {240, 230, 215}, {220, 200, 210}}, "plant_garlic_ripe.png"},
    {"plant_horseradish.tst", plantForm::TALL,           6.0f,  {kStalkGreen, {80, 150, 60}, {90, 150, 70}, {240, 240, 235}},
                                                                {{130, 140, 60}, {110, 140, 50}, {200, 190, 160}, {220, 220, 210}}, "plant_horseradish_ripe.png"},
    {"plant_marrow.tst",      plantForm::VINE,           3.0f,  {kStalkGreen, kLeafGreen, {150, 190, 90}, {250, 200, 40}},
                                                                {kStalkGreen, {100, 130, 50}, {230, 220, 150}, {220, 180, 60}}, "plant_marrow_ripe.png"},
    {"plant_peas.tst",        plantForm::CLUSTER,        6.0f,  {kStalkGreen, kLeafGreen, {120, 180, 80}, {240, 240, 250}},
                                                                {{170, 170, 90}, {160, 160, 80}, {190, 190, 110}, {200, 200, 130}}, "plant_peas_ripe.png"},
    {"plant_pumpkin.tst",     plantForm::VINE,           4.0f,  {kStalkGreen, kLeafGreen, {120, 160, 60}, {250, 200, 40}},
                                                                {kStalkGreen, {110, 130, 50}, {230, 130, 30}, {220, 170, 50}}, "plant_pumpkin_ripe.png"},
};
// clang-format on

// Flax grows on the buckwheat model: green, ripe, and the blue flowers
// laid over it while it blossoms.
const cellColours kFlaxGreen{kStalkGreen, {80, 140, 60}, {100, 150, 70}, {110, 160, 80}};
const cellColours kFlaxRipe{{200, 170, 100}, {180, 150, 80}, {170, 130, 70}, {190, 160, 90}};
constexpr Colour kFlaxBlue{110, 140, 220, 255};

const cropPlant* plantNamed(std::string_view model)
{
    for (const cropPlant& p : kCropPlants)
        if (model == p.model) return &p;
    return nullptr;
}

// ---- the layout ----

// Pixel rectangle of a cell in the picture, and the same cell in texture
// space: the game reads pictures bottom row first, so v counts upwards.
int cellX(cropCell c) { return (c % 2) * kCellSide; }
int cellY(cropCell c) { return (c / 2) * kCellSide; }

void useCell(MeshBuilder& mesh, cropCell c)
{
    const float inset = 2.0f, side = static_cast<float>(kCropTextureSide);
    const float u0 = (cellX(c) + inset) / side, u1 = (cellX(c) + kCellSide - inset) / side;
    const float v0 = 1.0f - (cellY(c) + kCellSide - inset) / side, v1 = 1.0f - (cellY(c) + inset) / side;
    mesh.setUvRect(u0, v0, u1, v1);
}

std::uint8_t cropChannel(int v) { return static_cast<std::uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// Every cell filled with its colour and a fixed fine grain, so that the
// same cell of the green and the ripe picture differ only by colour.
Image paintedCells(const cellColours& colours)
{
    Image image(kCropTextureSide, kCropTextureSide, 4);
    for (int c = 0; c < CELL_COUNT; ++c) {
        const auto cell = static_cast<cropCell>(c);
        for (int y = 0; y < kCellSide; ++y)
            for (int x = 0; x < kCellSide; ++x) {
                const int grain =
                    static_cast<int>(((static_cast<unsigned>(x) * 73856093u) ^ (static_cast<unsigned>(y) * 19349663u)) %
                                     21u) -
                    10;
                const Colour base = colours.of(c);
                image.set(cellX(cell) + x, cellY(cell) + y,
                          Colour{cropChannel(base.r + grain), cropChannel(base.g + grain),
                                 cropChannel(base.b + grain / 2), 255});
            }
    }
    return image;
}

// Transparent but for the blue flowers over the head and flower cells.
Image flaxBlossom()
{
    Image image(kCropTextureSide, kCropTextureSide, 4, Colour{0, 0, 0, 0});
    for (cropCell cell : {HEAD, FLOWER}) {
        image.fillRect(cellX(cell), cellY(cell), cellX(cell) + kCellSide, cellY(cell) + kCellSide, kFlaxBlue);
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                image.fillCircle(cellX(cell) + 6.0f + i * 10.0f, cellY(cell) + 6.0f + j * 10.0f, 1.5f,
                                 Colour{240, 220, 90, 255});
    }
    return image;
}

// ---- the shapes ----

void stalks(MeshBuilder& mesh, int count, float height, float spread)
{
    useCell(mesh, STALK);
    for (int i = 0; i < count; ++i) {
        const float a = 2.0f * kCropPi * i / count;
        mesh.card({spread * std::cos(a), 0, spread * std::sin(a)}, 0.15f, height, a);
    }
}

void leaves(MeshBuilder& mesh, int count, float width, float height)
{
    useCell(mesh, LEAF);
    for (int i = 0; i < count; ++i) mesh.card({0, 0, 0}, width, height, kCropPi * i / count);
}

modelFile cropModel(const cropPlant& plant)
{
    modelFile model;
    model.sTexture = std::string(plant.model).substr(0, std::string_view(plant.model).size() - 4) + ".png";
    MeshBuilder mesh(model);
    const float h = plant.height;
    switch (plant.form) {
    case plantForm::EARS: // stalks, each with an ear and its awns
        stalks(mesh, 4, h * 0.75f, 0.7f);
        leaves(mesh, 2, 1.2f, h * 0.4f);
        for (int i = 0; i < 4; ++i) {
            const float a = 2.0f * kCropPi * i / 4;
            const fileVec3 base{0.7f * std::cos(a), h * 0.72f, 0.7f * std::sin(a)};
            useCell(mesh, HEAD);
            mesh.taperedBox(base, 0.35f, 0.35f, {base.x, h, base.z}, 0.15f, 0.15f);
            useCell(mesh, FLOWER);
            mesh.card({base.x, h * 0.9f, base.z}, 0.4f, h * 0.18f, a);
        }
        break;
    case plantForm::CLUSTER: // a branched stem with clusters of small flowers
        stalks(mesh, 3, h * 0.8f, 0.3f);
        leaves(mesh, 3, 1.3f, h * 0.6f);
        for (int i = 0; i < 3; ++i) {
            const float a = 2.0f * kCropPi * i / 3;
            const fileVec3 top{0.6f * std::cos(a), h * 0.8f, 0.6f * std::sin(a)};
            useCell(mesh, HEAD);
            mesh.box({top.x - 0.6f, top.y, top.z - 0.6f}, {top.x + 0.6f, top.y + h * 0.2f, top.z + 0.6f});
            useCell(mesh, FLOWER);
            mesh.card({top.x, top.y + h * 0.05f, top.z}, 0.9f, h * 0.15f, a + kCropPi / 2);
        }
        break;
    case plantForm::SUNFLOWER: // one stem, broad leaves, a disc ringed by petals
        useCell(mesh, STALK);
        mesh.prism({0, 0, 0}, 0.3f, h * 0.85f, 5);
        leaves(mesh, 2, 1.8f, h * 0.5f);
        useCell(mesh, FLOWER);
        mesh.orientedBox({0, h * 0.88f, 0.25f}, {1.8f, 0, 0}, {0, 1.8f, 0}, {0, 0, 0.1f});
        useCell(mesh, HEAD);
        mesh.orientedBox({0, h * 0.88f, 0.4f}, {1.1f, 0, 0}, {0, 1.1f, 0}, {0, 0, 0.15f});
        break;
    case plantForm::BUSH: // a low bush with a few white flowers on top
        leaves(mesh, 4, 2.0f, h * 0.8f);
        useCell(mesh, HEAD);
        mesh.box({-1.2f, h * 0.3f, -1.2f}, {1.2f, h * 0.8f, 1.2f});
        useCell(mesh, FLOWER);
        mesh.box({-0.4f, h * 0.8f, -0.4f}, {0.4f, h, 0.4f});
        break;
    case plantForm::TALL: // a tall stem with fans of leaves up it
        useCell(mesh, STALK);
        mesh.prism({0, 0, 0}, 0.2f, h, 5);
        useCell(mesh, LEAF);
        for (int i = 0; i < 3; ++i) mesh.card({0, h * (0.2f + 0.25f * i), 0}, 1.4f - 0.3f * i, h * 0.2f, 1.1f * i);
        useCell(mesh, HEAD);
        mesh.taperedBox({0, h * 0.85f, 0}, 0.6f, 0.6f, {0, h, 0}, 0.1f, 0.1f);
        useCell(mesh, FLOWER);
        mesh.card({0, h * 0.88f, 0}, 0.5f, h * 0.1f, 0.5f);
        break;
    case plantForm::BULB: // a root or bulb showing at the ground, leaves out of it
        useCell(mesh, HEAD);
        mesh.taperedBox({0, 0, 0}, 0.9f, 0.9f, {0, h * 0.25f, 0}, 0.5f, 0.5f);
        leaves(mesh, 3, 0.8f, h);
        useCell(mesh, STALK);
        mesh.prism({0, 0, 0}, 0.15f, h * 0.6f, 4);
        useCell(mesh, FLOWER);
        mesh.card({0, h * 0.8f, 0}, 0.3f, h * 0.2f, 0.8f);
        break;
    case plantForm::VINE: // runners along the ground with broad leaves and a fruit
        useCell(mesh, STALK);
        mesh.plank({-3, 0.2f, 0}, {3, 0.2f, 0}, 0.15f, 0.1f);
        leaves(mesh, 3, 1.6f, h * 0.7f);
        useCell(mesh, HEAD);
        mesh.box({0.8f, 0, -0.9f}, {2.6f, h * 0.45f, 0.9f});
        useCell(mesh, FLOWER);
        mesh.card({-1.5f, h * 0.6f, 0}, 0.5f, h * 0.25f, 1.2f);
        break;
    case plantForm::HEAD_OF_LEAVES: // a tight head in a ring of open leaves
        leaves(mesh, 4, 2.2f, h * 0.5f);
        useCell(mesh, HEAD);
        mesh.taperedBox({0, 0, 0}, 1.5f, 1.5f, {0, h * 0.8f, 0}, 1.0f, 1.0f);
        useCell(mesh, STALK);
        mesh.prism({0, 0, 0}, 0.3f, h * 0.3f, 4);
        useCell(mesh, FLOWER);
        mesh.taperedBox({0, h * 0.8f, 0}, 1.0f, 1.0f, {0, h, 0}, 0.3f, 0.3f);
        break;
    }
    model.aAnchors.push_back({{0, 0, 0}, -1});
    return model;
}

bool writeCropTextures(const std::filesystem::path& gameDir)
{
    for (const cropPlant& p : kCropPlants) {
        const std::string own = cropModel(p).sTexture;
        if (!writePng(gameDir, "models/" + own, paintedCells(p.green))) return false;
        // The cabbage's ripe look is its own picture: a head stays green.
        if (p.ripeTexture && own != p.ripeTexture &&
            !writePng(gameDir, std::string("models/") + p.ripeTexture, paintedCells(p.ripe)))
            return false;
    }
    return writePng(gameDir, "models/plant_flax_green.png", paintedCells(kFlaxGreen)) &&
           writePng(gameDir, "models/plant_flax_ripe.png", paintedCells(kFlaxRipe)) &&
           writePng(gameDir, "models/plant_flax_blossom.png", flaxBlossom());
}

} // namespace
} // namespace crop_art

bool isCropPlantModel(std::string_view name) { return crop_art::plantNamed(name) != nullptr; }

modelFile cropPlantModel(std::string_view name) { return crop_art::cropModel(*crop_art::plantNamed(name)); }

} // namespace content

CONTENT_STEP(crop_textures, content::crop_art::writeCropTextures);
