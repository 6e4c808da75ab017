// Grass, meadow flowers, reeds, burdock, water lilies and underwater weeds:
// the ground cover models and their textures. Grass and flowers are crossed
// cards cut out by alpha; the wild plants read a 16-cell atlas (summer and
// winter in one layout), each instance picking its cell.
#include "content_step.h"
#include "model_shapes.h"
#include "tools/content_kit/image.h"
#include "tools/content_kit/mesh_builder.h"
#include "tools/content_kit/png_writer.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace content {
namespace {

constexpr float kPlantPi = 3.14159265f;
// The grass grid puts a cluster every 625 / 6 units; a cluster fills its
// cell from its own origin on.
constexpr float kGrassCell = 625.0f / 6.0f;
constexpr int kAtlasCells = 16;
constexpr int kAtlasCell = 128;
constexpr int kShoreCell = 3;
constexpr int kBurdockCell = 5;
constexpr int kUnderwaterCell = 0;
constexpr int kFlowerKinds = 4;

// A small fixed sequence, so every run writes the same bytes.
class plantSequence {
public:
    explicit plantSequence(std::uint32_t seed) : m_state(seed * 2654435761u + 1u) {}
    float next()
    {
        m_state = m_state * 1664525u + 1013904223u;
        return static_cast<float>(m_state >> 8) / static_cast<float>(1u << 24);
    }
    float between(float lo, float hi) { return lo + (hi - lo) * next(); }

private:
    std::uint32_t m_state;
};

std::uint8_t plantChannel(float v) { return static_cast<std::uint8_t>(std::fmin(255.0f, std::fmax(0.0f, v))); }

Colour plantShade(Colour c, float f)
{
    return {plantChannel(c.r * f), plantChannel(c.g * f), plantChannel(c.b * f), c.a};
}

// ---- models ----

// Grass and flowers are lit as the ground they stand on. Lit by each card's
// own normal, every card turned from the sun would be a dark stroke, and the
// crossed cards of the clusters a dark cross-hatch over the meadow.
void lightAsTheGround(modelFile& model)
{
    for (modelFileVertex& v : model.aVertices) v.vNormal = {0.0f, 1.0f, 0.0f};
}

modelFile grassCluster()
{
    modelFile model;
    model.sTexture = "grass64.png";
    MeshBuilder mesh(model);
    mesh.setUvRect(0.0f, 0.0f, 1.0f, 1.0f);
    // Tufts on a jittered 4 x 4 grid, so neighbouring cells meet without a
    // gap and overlap only at their edges.
    plantSequence s(11);
    constexpr int side = 4;
    const float step = kGrassCell / side;
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j) {
            const float x = (i + 0.5f) * step + s.between(-0.25f, 0.25f) * step;
            const float z = (j + 0.5f) * step + s.between(-0.25f, 0.25f) * step;
            const float angle = s.between(0.0f, kPlantPi);
            const float height = s.between(3.0f, 5.0f);
            mesh.card({x, 0, z}, step * 0.6f, height, angle);
            mesh.card({x, 0, z}, step * 0.6f, height, angle + kPlantPi / 2);
        }
    lightAsTheGround(model);
    model.aAnchors.push_back({{0, 0, 0}, -1});
    return model;
}

// One flower kind: a few stems in a small clump; each kind reads its own
// quarter of the flower texture.
modelFile meadowFlower(int kind)
{
    modelFile model;
    model.sTexture = "plants.png";
    MeshBuilder mesh(model);
    const float u0 = kind / static_cast<float>(kFlowerKinds);
    mesh.setUvRect(u0 + 0.005f, 0.0f, u0 + 1.0f / kFlowerKinds - 0.005f, 1.0f);
    plantSequence s(100 + kind);
    for (int i = 0; i < 3; ++i) {
        const float x = s.between(-2.5f, 2.5f), z = s.between(-2.5f, 2.5f);
        const float height = s.between(4.0f, 6.0f) + kind * 0.5f;
        const float angle = s.between(0.0f, kPlantPi);
        mesh.card({x, 0, z}, 2.0f, height, angle);
        mesh.card({x, 0, z}, 2.0f, height, angle + kPlantPi / 2);
    }
    lightAsTheGround(model);
    model.aAnchors.push_back({{0, 0, 0}, -1});
    return model;
}

// Crossed cards over one atlas cell: the reeds' coordinates span the whole
// cell (the program divides them by 16 and adds the instance's cell); the
// burdock is drawn without the cell offset, so it maps its own cell.
modelFile atlasPlant(float halfWidth, float height, int cards, float u0, float u1, std::uint32_t seed)
{
    modelFile model;
    model.sTexture = "atlas_summer.png";
    MeshBuilder mesh(model);
    mesh.setUvRect(u0, 0.0f, u1, 1.0f);
    plantSequence s(seed);
    for (int i = 0; i < cards; ++i) {
        const float angle = kPlantPi * i / cards + s.between(-0.2f, 0.2f);
        mesh.card({s.between(-1.0f, 1.0f), 0, s.between(-1.0f, 1.0f)}, halfWidth, height, angle);
    }
    model.aAnchors.push_back({{0, 0, 0}, -1});
    return model;
}

modelFile reeds()
{
    const float inset = 0.5f / kAtlasCell;
    return atlasPlant(5.0f, 16.0f, 3, inset, 1.0f - inset, 21);
}

modelFile burdock()
{
    const float cell = 1.0f / kAtlasCells;
    const float inset = 0.5f / (kAtlasCells * kAtlasCell);
    return atlasPlant(4.0f, 7.0f, 3, kBurdockCell * cell + inset, (kBurdockCell + 1) * cell - inset, 22);
}

modelFile underwaterWeed()
{
    const float inset = 0.5f / kAtlasCell;
    return atlasPlant(3.0f, 6.0f, 2, inset, 1.0f - inset, 23);
}

// Three pads lying flat at the model's origin height; the instance floats
// them just above the water.
modelFile waterLilies()
{
    modelFile model;
    model.sTexture = "latattya.png";
    MeshBuilder mesh(model);
    mesh.setUvRect(0.0f, 0.0f, 1.0f, 1.0f);
    const float pads[3][3] = {{0, 0, 3.0f}, {5, 2, 2.2f}, {-3, 4, 2.5f}};
    for (const auto& p : pads) {
        const float x = p[0], z = p[1], r = p[2];
        mesh.quad({x - r, 0, z + r}, {x + r, 0, z + r}, {x + r, 0, z - r}, {x - r, 0, z - r});
    }
    model.aAnchors.push_back({{0, 0, 0}, -1});
    return model;
}

// ---- textures ----

// Blades rising from the bottom of the image; alpha 0 between them, where
// the grass program cuts.
Image grassTexture(Colour base, Colour tip, std::uint32_t seed)
{
    Image image(128, 128, 4, Colour{base.r, base.g, base.b, 0});
    plantSequence s(seed);
    for (int i = 0; i < 70; ++i) {
        const float x = s.between(2.0f, 126.0f);
        const float top = s.between(10.0f, 70.0f);
        const float lean = s.between(-14.0f, 14.0f);
        const float light = s.between(0.8f, 1.15f);
        image.line(x, 127.0f, x + lean, top, 2.2f, plantShade(base, light));
        image.line(x + lean * 0.7f, top + (127.0f - top) * 0.3f, x + lean, top, 1.4f, plantShade(tip, light));
    }
    return image;
}

// Four flower kinds side by side, each a quarter of the width: stems and
// leaves with a head of its colour.
Image flowerTexture(bool autumn)
{
    Image image(256, 64, 4, Colour{60, 90, 40, 0});
    const Colour heads[kFlowerKinds] = {
        {240, 240, 235, 255}, {230, 200, 40, 255}, {150, 90, 200, 255}, {200, 50, 50, 255}};
    const Colour stem = autumn ? Colour{140, 120, 60, 255} : Colour{60, 110, 45, 255};
    plantSequence s(autumn ? 32 : 31);
    for (int k = 0; k < kFlowerKinds; ++k) {
        const float x0 = k * 64.0f;
        for (int i = 0; i < 5; ++i) {
            const float x = x0 + s.between(10.0f, 54.0f);
            const float top = s.between(10.0f, 30.0f);
            image.line(x, 63.0f, x + s.between(-4.0f, 4.0f), top, 1.6f, stem);
            image.line(x, 55.0f, x + 6.0f, 48.0f, 2.0f, stem);
            const Colour head = autumn ? plantShade(Colour{150, 110, 60, 255}, s.between(0.8f, 1.0f)) : heads[k];
            image.fillCircle(x, top, autumn ? 2.5f : 4.5f, head);
        }
    }
    return image;
}

// One cell of the wild-plant atlas.
void reedCell(Image& image, int x0, bool winter)
{
    const Colour stalk = winter ? Colour{170, 150, 100, 255} : Colour{80, 130, 60, 255};
    const Colour plume = winter ? Colour{235, 235, 240, 255} : Colour{110, 80, 50, 255};
    plantSequence s(40);
    // Few broad stalks: the atlas is seen small, and thin ones would blur
    // into a solid sheet in its smaller images.
    for (int i = 0; i < 9; ++i) {
        const float x = x0 + 12.0f + 13.0f * i + s.between(-3.0f, 3.0f);
        const float top = s.between(4.0f, 30.0f);
        const float lean = s.between(-8.0f, 8.0f);
        image.line(x, 127.0f, x + lean, top, 5.0f, plantShade(stalk, s.between(0.85f, 1.1f)));
        if (i % 2 == 0) image.line(x + lean, top, x + lean * 1.05f, top + 16.0f, 7.0f, plume);
    }
}

void burdockCell(Image& image, int x0, bool winter)
{
    const Colour leaf = winter ? Colour{110, 90, 60, 255} : Colour{50, 105, 40, 255};
    const Colour burr = winter ? Colour{90, 70, 50, 255} : Colour{140, 70, 130, 255};
    image.line(x0 + 64.0f, 127.0f, x0 + 64.0f, 20.0f, 3.0f, plantShade(leaf, 0.8f));
    for (int i = 0; i < 4; ++i) {
        const float y = 110.0f - i * 22.0f;
        const float r = 26.0f - i * 5.0f;
        image.fillCircle(x0 + 64.0f - r * 0.8f, y, r * 0.7f, plantShade(leaf, 1.0f + 0.05f * i));
        image.fillCircle(x0 + 64.0f + r * 0.8f, y - 6.0f, r * 0.7f, plantShade(leaf, 0.95f + 0.05f * i));
    }
    for (int i = 0; i < 5; ++i) image.fillCircle(x0 + 52.0f + 6.0f * i, 18.0f + (i % 2) * 5.0f, 4.0f, burr);
    if (winter) image.fillRect(x0 + 30, 20, x0 + 98, 26, Colour{240, 244, 250, 255});
}

void weedCell(Image& image, int x0, Colour colour)
{
    plantSequence s(41);
    for (int i = 0; i < 10; ++i) {
        const float x = x0 + s.between(12.0f, 116.0f);
        image.line(x, 127.0f, x + s.between(-20.0f, 20.0f), s.between(20.0f, 60.0f), 3.0f, colour);
    }
}

Image plantAtlas(bool winter)
{
    // Clear texels keep a plant colour, so the smaller images do not darken
    // the leaves' edges.
    const Colour clear = winter ? Colour{150, 135, 95, 0} : Colour{80, 120, 55, 0};
    Image image(kAtlasCells * kAtlasCell, kAtlasCell, 4, clear);
    for (int cell = 0; cell < kAtlasCells; ++cell) {
        const int x0 = cell * kAtlasCell;
        if (cell == kShoreCell)
            reedCell(image, x0, winter);
        else if (cell == kBurdockCell)
            burdockCell(image, x0, winter);
        else if (cell == kUnderwaterCell)
            weedCell(image, x0, winter ? Colour{60, 80, 50, 255} : Colour{40, 110, 70, 255});
        else
            weedCell(image, x0,
                     winter ? Colour{120, 105, 70, 255} : plantShade(Colour{70, 120, 50, 255}, 0.8f + 0.03f * cell));
    }
    return image;
}

Image lilyTexture()
{
    Image image(128, 128, 4, Colour{40, 90, 40, 0});
    image.fillCircle(64.0f, 64.0f, 60.0f, Colour{50, 110, 45, 255});
    image.ring(64.0f, 64.0f, 58.0f, 3.0f, Colour{35, 85, 35, 255});
    // The notch of a lily pad.
    image.fillPolygon({64.0f, 64.0f, 124.0f, 50.0f, 124.0f, 78.0f}, Colour{40, 90, 40, 0});
    image.fillCircle(40.0f, 40.0f, 9.0f, Colour{245, 240, 245, 255});
    image.fillCircle(40.0f, 40.0f, 3.5f, Colour{240, 210, 60, 255});
    return image;
}

bool writePlantTextures(const std::filesystem::path& gameDir)
{
    // The grass program lights the blades a third brighter than the terrain
    // lights its meadow, so the blades start that much darker than the
    // meadow's layers: seen from above they blend into the ground rather
    // than draw lines over it.
    return writePng(gameDir, "models/grass64.png", grassTexture({43, 76, 32, 255}, {82, 108, 48, 255}, 1)) &&
           writePng(gameDir, "models/grass64_fall.png", grassTexture({92, 85, 42, 255}, {131, 108, 54, 255}, 1)) &&
           writePng(gameDir, "models/plants.png", flowerTexture(false)) &&
           writePng(gameDir, "models/plants_fall.png", flowerTexture(true)) &&
           writePng(gameDir, "models/atlas_summer.png", plantAtlas(false)) &&
           writePng(gameDir, "models/atlas_winter.png", plantAtlas(true)) &&
           writePng(gameDir, "models/latattya.png", lilyTexture());
}

} // namespace

bool isGroundCoverPlant(std::string_view name)
{
    return name == "grass_cluster.tst" || name.substr(0, 12) == "plant_flower" || name == "plant_cane.tst" ||
           name == "plant_lopuh.tst" || name == "plant_underwater.tst" || name == "latattya.tst";
}

modelFile groundCoverPlantModel(std::string_view name)
{
    if (name == "grass_cluster.tst") return grassCluster();
    if (name == "plant_cane.tst") return reeds();
    if (name == "plant_lopuh.tst") return burdock();
    if (name == "plant_underwater.tst") return underwaterWeed();
    if (name == "latattya.tst") return waterLilies();
    const int kind = name.size() > 12 ? name[12] - '1' : 0;
    return meadowFlower(kind >= 0 && kind < kFlowerKinds ? kind : 0);
}

} // namespace content

CONTENT_STEP(plant_textures, content::writePlantTextures);
