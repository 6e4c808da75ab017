// The pits and the rock: the clay pit's rim round the hole with its dig
// points inside, the stone and limestone deposits as rock outcrops that
// leave their mining spots on open ground, and the stone mining camp with
// its hut, its parking row and the two pile frames with their heaps, each
// where the kinds' classes put their nodes.
#include "model_shapes.h"
#include "tools/content_kit/mesh_builder.h"
#include "tools/content_kit/palette.h"

#include <cmath>
#include <string>

namespace content {
namespace mining_art {
namespace {

constexpr int kEntrancePoint = 0;
constexpr int kFirstStackPoint = 3;
constexpr int kStackPoints = 6;

// The hole of "pit_hole.tst" is 80 x 80 about the pit's origin; the rim
// lies just outside it.
constexpr float kHoleHalf = 40.0f;

// A rock: a tapered block turned a little, in the rock's swatch.
void rock(MeshBuilder& mesh, float x, float z, float radius, float height, int swatch)
{
    mesh.setSwatch(swatch);
    mesh.taperedBox({x, 0, z}, radius, radius * 0.8f, {x + radius * 0.15f, height, z - radius * 0.1f}, radius * 0.45f,
                    radius * 0.35f);
}

void rockWalls(MeshBuilder& mesh, float x, float z, float radius)
{
    const fileVec3 corners[] = {{x - radius, 0, z - radius},
                                {x + radius, 0, z - radius},
                                {x + radius, 0, z + radius},
                                {x - radius, 0, z + radius}};
    for (int i = 0; i < 4; ++i) mesh.wall(corners[i], corners[(i + 1) % 4], -1);
}

struct outcrop {
    float x, z, radius, height;
};

modelFile deposit(const outcrop& at, int swatch)
{
    modelFile model;
    model.sTexture = kPaletteTexture;
    MeshBuilder mesh(model);
    mesh.anchor({0, 0, 0});
    rock(mesh, at.x, at.z, at.radius, at.height, swatch);
    rock(mesh, at.x - at.radius * 0.6f, at.z + at.radius * 0.5f, at.radius * 0.5f, at.height * 0.6f, swatch);
    rockWalls(mesh, at.x, at.z, at.radius);
    mesh.groundRectangle(at.x - at.radius, at.z - at.radius, at.x + at.radius, at.z + at.radius);
    return model;
}

// The outcrops stand clear of the spots their classes give: the stone
// shapes' spots lie about the origin at most 17 out, the limestone ones to
// the west.
modelFile depositFor(std::string_view stem)
{
    if (stem == "building_finite_deposit_stone04") return deposit({4, 16, 6, 14}, kSwatchStone);
    if (stem.starts_with("building_finite_deposit_stone")) {
        const int shape = stem.back() - '1';
        return deposit({-3.0f - shape, -16.0f, 6.0f + shape, 12.0f + 2.0f * shape}, kSwatchStone);
    }
    if (stem == "building_finite_deposit_limestone01") return deposit({16, -12, 11, 18}, kSwatchWhite);
    if (stem == "building_infinite_deposit_stone") return deposit({50, -5, 25, 30}, kSwatchStone);
    return deposit({12, 6, 12, 20}, kSwatchWhite);
}

// The clay pit: a low earth rim round the hole and a few spoil heaps. Every
// vertex lies on a corner of the rim or a heap, so the model stays within
// its clusters, which are its height anchors: it carries none of its own.
modelFile clayPit()
{
    modelFile model;
    model.sTexture = kPaletteTexture;
    MeshBuilder mesh(model);
    mesh.setSwatch(kSwatchClay);
    const float in = kHoleHalf, out = kHoleHalf + 6.0f;
    // The rim's four sides, facing up.
    mesh.quad({-in, 1, -in}, {in, 1, -in}, {out, 1, -out}, {-out, 1, -out});
    mesh.quad({in, 1, -in}, {in, 1, in}, {out, 1, out}, {out, 1, -out});
    mesh.quad({in, 1, in}, {-in, 1, in}, {-out, 1, out}, {out, 1, out});
    mesh.quad({-in, 1, in}, {-in, 1, -in}, {-out, 1, -out}, {-out, 1, out});
    mesh.taperedBox({out + 8, 0, -20}, 6, 5, {out + 8, 5, -20}, 2, 2);
    mesh.taperedBox({-out - 8, 0, 20}, 6, 5, {-out - 8, 5, 20}, 2, 2);
    // The diggers' tool hut on the rim, its door towards the hole.
    mesh.setSwatch(kSwatchWood);
    const float hx = -out - 14, hz = -30;
    mesh.box({hx - 6, 0, hz - 6}, {hx + 6, 9, hz + 6});
    const fileVec3 hut[] = {{hx + 6, 0, hz + 2}, {hx + 6, 0, hz + 6}, {hx - 6, 0, hz + 6},
                            {hx - 6, 0, hz - 6}, {hx + 6, 0, hz - 6}, {hx + 6, 0, hz - 2}};
    for (int i = 0; i + 1 < 6; ++i) mesh.wall(hut[i], hut[i + 1], -1);
    mesh.door({hx + 6, 0, hz - 2}, 90.0f);
    mesh.point({0, 0, 0}, kEntrancePoint);
    // The dig points of the class, marked by the shovel holes.
    mesh.setSwatch(kSwatchDarkWood);
    for (const fileVec3& dig : {fileVec3{0, 0, 10}, fileVec3{-10, 0, 10}, fileVec3{10, 0, -10}})
        mesh.block(dig.x, dig.z, 1.5f, 1.5f, -0.5f, 0.2f);
    for (int k = 0; k < kStackPoints; ++k) mesh.point({-out - 20.0f, 0, -40.0f + 16.0f * k}, kFirstStackPoint + k);
    mesh.groundRectangle(-out - 22, -out, out, out);
    return model;
}

// Where the camp's frames and heaps stand: behind the stone and limestone
// nodes.
constexpr fileVec3 kLimestonePile{40, 0, -45};
constexpr fileVec3 kStonePile{-20, 0, -45};

modelFile campBody()
{
    modelFile model;
    model.sTexture = kPaletteTexture;
    MeshBuilder mesh(model);
    mesh.anchor({0, 0, 0});
    // The hut, its door facing the entrance at (50, 0, 20).
    mesh.setSwatch(kSwatchWood);
    mesh.box({35, 0, 26}, {65, 14, 50});
    mesh.setSwatch(kSwatchThatch);
    mesh.gableRoof({33, 14, 24}, {67, 15, 52}, 9);
    const fileVec3 hut[] = {{54, 0, 26}, {65, 0, 26}, {65, 0, 50}, {35, 0, 50}, {35, 0, 26}, {46, 0, 26}};
    for (int i = 0; i + 1 < 6; ++i) mesh.wall(hut[i], hut[i + 1], -1);
    mesh.door({46, 0, 26}, 180.0f);
    // The parking row of the mining carts, a strip of planks.
    mesh.setSwatch(kSwatchDarkWood);
    mesh.box({-48, 0, 8}, {-32, 0.3f, 68});
    mesh.point({50, 0, 20}, kEntrancePoint);
    for (int k = 0; k < kStackPoints; ++k) mesh.point({-80.0f, 0, -40.0f + 16.0f * k}, kFirstStackPoint + k);
    mesh.groundRectangle(-55, -65, 75, 70);
    return model;
}

// A pile frame: a low post fence round the pile, one stage a side and two
// for the rails, so it grows with the stock.
modelFile pileFrame(fileVec3 at)
{
    modelFile model;
    model.sTexture = kPaletteTexture;
    MeshBuilder mesh(model);
    mesh.setSwatch(kSwatchDarkWood);
    const float h = 16.0f;
    const fileVec3 corners[] = {at + fileVec3{-h, 0, -h}, at + fileVec3{h, 0, -h}, at + fileVec3{h, 0, h},
                                at + fileVec3{-h, 0, h}};
    for (int i = 0; i < 4; ++i) {
        mesh.beginStage(corners[i] + fileVec3{0, 3, 0});
        mesh.block(corners[i].x, corners[i].z, 1, 1, 0, 7);
        mesh.endStage();
    }
    for (int rail = 0; rail < 2; ++rail) {
        const float y = 2.5f + 3.0f * rail;
        mesh.beginStage(at + fileVec3{0, y, 0});
        for (int i = 0; i < 4; ++i)
            mesh.plank(corners[i] + fileVec3{0, y, 0}, corners[(i + 1) % 4] + fileVec3{0, y, 0}, 0.3f, 0.6f);
        mesh.endStage();
    }
    model.aAnchors.push_back({{0, 0, 0}, -1});
    return model;
}

// A heap sunk below the ground: lifted by the stock, it rises into view.
modelFile pileHeap(fileVec3 at, int swatch)
{
    modelFile model;
    model.sTexture = kPaletteTexture;
    MeshBuilder mesh(model);
    mesh.anchor({0, 0, 0});
    mesh.setSwatch(swatch);
    mesh.taperedBox(at + fileVec3{0, -18, 0}, 14, 14, at + fileVec3{0, 2, 0}, 6, 6);
    return model;
}

std::string_view stemOf(std::string_view name)
{
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? name : name.substr(0, dot);
}

} // namespace
} // namespace mining_art

bool isMiningModel(std::string_view name)
{
    if (!name.ends_with(".tst")) return false;
    const std::string_view stem = mining_art::stemOf(name);
    return stem == "building_clay_pit" || stem.starts_with("building_finite_deposit_") ||
           stem.starts_with("building_infinite_deposit_") || stem.starts_with("building_stone_mining_camp");
}

modelFile miningModel(std::string_view name)
{
    using namespace mining_art;
    const std::string_view stem = stemOf(name);
    if (stem == "building_clay_pit") return clayPit();
    if (stem == "building_stone_mining_camp_stack1") return pileFrame(kLimestonePile);
    if (stem == "building_stone_mining_camp_stack2") return pileFrame(kStonePile);
    if (stem == "building_stone_mining_camp_stack1_stones") return pileHeap(kLimestonePile, kSwatchWhite);
    if (stem == "building_stone_mining_camp_stack2_stones") return pileHeap(kStonePile, kSwatchStone);
    if (stem == "building_stone_mining_camp") return campBody();
    return depositFor(stem);
}

} // namespace content
