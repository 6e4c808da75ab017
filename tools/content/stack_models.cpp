// The material stacks every construction site shows: one build stage per
// piece, bottom up, so a stack drawn with its first n stages shows n pieces.
#include "model_shapes.h"
#include "tools/content_kit/mesh_builder.h"
#include "tools/content_kit/palette.h"

#include "assets/model_manifest.h"

#include <cmath>

namespace content {
namespace {

// Rows of a pyramid, bottom row first, holding exactly `pieces` pieces: full
// rows of width, width - 1, ... and a last partial row.
std::vector<int> pyramidRows(int pieces, int width)
{
    std::vector<int> rows;
    for (int row = width; pieces > 0; row = std::max(1, row - 1)) {
        rows.push_back(std::min(row, pieces));
        pieces -= rows.back();
    }
    return rows;
}

// Logs lying along z, in rows of six, five, four ...
void woodStack(MeshBuilder& mesh, int pieces)
{
    constexpr float radius = 1.6f, spacing = 3.3f, halfLength = 8.0f;
    const auto rows = pyramidRows(pieces, 6);
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (int i = 0; i < rows[r]; ++i) {
            const float x = (i - (rows[r] - 1) / 2.0f) * spacing, y = radius + r * radius * 1.75f;
            const float shift = ((i + r) % 3) * 0.6f - 0.6f; // logs never lie quite even
            mesh.beginStage({x, y, 0});
            mesh.setSwatch((i + r) % 2 ? kSwatchWood : kSwatchDarkWood);
            mesh.tube({x, y, -halfLength + shift}, {x, y, halfLength + shift}, radius, radius * 0.9f, 7);
            mesh.endStage();
        }
}

// Rectangular pieces (adobe blocks, crates, rough stones) in a pyramid.
struct Block {
    float halfX, halfY, halfZ, gap;
    int width;
    int swatch;
};

void blockStack(MeshBuilder& mesh, int pieces, const Block& b, bool rough, bool crate)
{
    const auto rows = pyramidRows(pieces, b.width);
    int n = 0;
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (int i = 0; i < rows[r]; ++i, ++n) {
            const float x = (i - (rows[r] - 1) / 2.0f) * (2 * b.halfX + b.gap);
            const float y = r * 2 * b.halfY;
            mesh.beginStage({x, y + b.halfY, 0});
            mesh.setSwatch(b.swatch);
            if (rough) {
                // A rough stone: wider at the bottom, a little turned.
                const float k = 0.8f + 0.08f * (n % 4);
                mesh.taperedBox({x, y, 0}, b.halfX * k, b.halfZ, {x + 0.3f * (n % 3 - 1), y + 2 * b.halfY, 0.2f},
                                b.halfX * k * 0.6f, b.halfZ * 0.7f);
            } else {
                mesh.box({x - b.halfX, y, -b.halfZ}, {x + b.halfX, y + 2 * b.halfY, b.halfZ});
            }
            if (crate) {
                mesh.setSwatch(kSwatchDarkWood);
                for (float z : {-b.halfZ * 0.6f, b.halfZ * 0.6f})
                    mesh.box({x - b.halfX - 0.1f, y + 2 * b.halfY - 0.05f, z - 0.3f},
                             {x + b.halfX + 0.1f, y + 2 * b.halfY + 0.25f, z + 0.3f});
            }
            mesh.endStage();
        }
}

// Sheaves of thatch lying along z, tied near one end.
void thatchStack(MeshBuilder& mesh, int pieces)
{
    const auto rows = pyramidRows(pieces, 3);
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (int i = 0; i < rows[r]; ++i) {
            const float x = (i - (rows[r] - 1) / 2.0f) * 4.0f, y = 1.9f + r * 3.2f;
            const float flip = (i + r) % 2 ? 1.0f : -1.0f;
            mesh.beginStage({x, y, 0});
            mesh.setSwatch(kSwatchThatch);
            mesh.tube({x, y, -6 * flip}, {x, y, 6 * flip}, 2.0f, 1.3f, 7);
            mesh.setSwatch(kSwatchDarkWood);
            mesh.tube({x, y, 3.2f * flip}, {x, y, 3.9f * flip}, 1.55f, 1.5f, 7);
            mesh.endStage();
        }
}

// Layers of bricks on a low pallet, laid crosswise in alternate layers.
void brickStack(MeshBuilder& mesh, int pieces)
{
    constexpr float length = 2.6f, width = 1.25f, height = 0.85f;
    for (int layer = 0; layer < pieces; ++layer) {
        const float y = 0.6f + layer * height;
        mesh.beginStage({0, y + height / 2, 0});
        if (layer == 0) {
            mesh.setSwatch(kSwatchWood);
            mesh.box({-4.4f, 0, -4.4f}, {4.4f, 0.6f, 4.4f});
        }
        mesh.setSwatch(kSwatchBrick);
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col) {
                // Three bricks in a row, rows side by side; turned on odd layers.
                float cx = (col - 1) * (length + 0.1f), cz = (row - 1) * (width * 2.2f);
                float hx = length / 2, hz = width;
                if (layer % 2) {
                    std::swap(cx, cz);
                    std::swap(hx, hz);
                }
                mesh.box({cx - hx, y, cz - hz}, {cx + hx, y + height - 0.05f, cz + hz});
            }
        mesh.endStage();
    }
}

} // namespace

bool isMaterialStack(std::string_view name)
{
    return name == "wood_stack.tst" || name == "clay_stack.tst" || name == "crate_stack.tst" ||
           name == "thatch_stack.tst" || name == "stone_stack.tst" || name == "brick_stack.tst";
}

modelFile materialStack(std::string_view name, int pieces)
{
    modelFile model;
    model.sTexture = kPaletteTexture;
    MeshBuilder mesh(model);
    if (name == "wood_stack.tst")
        woodStack(mesh, pieces);
    else if (name == "clay_stack.tst")
        blockStack(mesh, pieces, {2.4f, 1.1f, 3.4f, 0.3f, 4, kSwatchClay}, false, false);
    else if (name == "crate_stack.tst")
        blockStack(mesh, pieces, {2.6f, 2.6f, 2.6f, 0.4f, 4, kSwatchWood}, false, true);
    else if (name == "stone_stack.tst")
        blockStack(mesh, pieces, {2.6f, 1.5f, 2.4f, 0.2f, 3, kSwatchStone}, true, false);
    else if (name == "thatch_stack.tst")
        thatchStack(mesh, pieces);
    else
        brickStack(mesh, pieces);
    if (manifestClusterRadius(name) <= 0) model.aAnchors.push_back({{0, 0, 0}, -1});
    return model;
}

} // namespace content
