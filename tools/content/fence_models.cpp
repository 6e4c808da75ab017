// Fences drawn section by section: block i of the index buffer is the post at
// x = i L followed by the rails to the next post, and a closing post follows
// the last block. Every vertex lies close to a post centre, so the height
// clusters are exactly the posts, numbered along +x.
#include "model_shapes.h"
#include "tools/content_kit/mesh_builder.h"
#include "tools/content_kit/palette.h"

#include <cmath>

namespace content {
namespace {

struct FenceLayout {
    std::string_view name;
    float segmentLength; // L
    int segmentTriangles; // S
    int postTriangles;    // P
    int maxSegments;      // M
    float postHeight;
};

constexpr FenceLayout kFences[] = {
    {"fence14sections.tst", 12.22f, 27, 19, 28, 8},
    {"fence_wood15sections.tst", 50, 106, 34, 14, 10},
    {"fence_wood4x15.tst", 30, 82, 34, 14, 10},
    {"fence_low14sections.tst", 12.22f, 14, 10, 14, 4},
    {"fence4.tst", 25.2f, 62, 42, 14, 9},
    {"fence_wood_massive.tst", 25, 180, 164, 14, 14},
};

constexpr float kPostRadius = 0.9f;
constexpr float kRailHalfThickness = 0.4f;

const FenceLayout* layoutFor(std::string_view name)
{
    for (const FenceLayout& layout : kFences)
        if (layout.name == name)
            return &layout;
    return nullptr;
}

// A post of exactly `triangles` triangles: the sides of an n-sided column
// (2n triangles) and, for an odd count, one cap triangle.
void post(MeshBuilder& mesh, float x, float height, int triangles)
{
    const int sides = triangles / 2;
    constexpr float tau = 6.2831853f;
    auto rim = [&](int i, float y) {
        const float a = tau * i / sides;
        return fileVec3{x + kPostRadius * std::cos(a), y, -kPostRadius * std::sin(a)};
    };
    for (int i = 0; i < sides; ++i)
        mesh.quad(rim(i, 0), rim(i + 1, 0), rim(i + 1, height), rim(i, height));
    if (triangles % 2)
        mesh.triangle(rim(0, height), rim(sides / 3, height), rim(2 * sides / 3, height));
}

// Rails from x0 to x1 of exactly `triangles` triangles (a multiple of 4):
// long boxes without ends (8 each), then a two-sided plank (4) if needed.
void rails(MeshBuilder& mesh, float x0, float x1, float postHeight, int triangles)
{
    const int boxes = triangles / 8;
    const float t = kRailHalfThickness;
    for (int r = 0; r < boxes; ++r) {
        const float y = postHeight * (r + 1) / (boxes + 1.5f);
        const float h = 0.6f;
        mesh.quad({x0, y, t}, {x1, y, t}, {x1, y + h, t}, {x0, y + h, t});
        mesh.quad({x1, y, -t}, {x0, y, -t}, {x0, y + h, -t}, {x1, y + h, -t});
        mesh.quad({x0, y + h, t}, {x1, y + h, t}, {x1, y + h, -t}, {x0, y + h, -t});
        mesh.quad({x0, y, -t}, {x1, y, -t}, {x1, y, t}, {x0, y, t});
    }
    if (triangles % 8) {
        const float y = postHeight * 0.85f;
        mesh.quad({x0, y, 0}, {x1, y, 0}, {x1, y + 0.8f, 0}, {x0, y + 0.8f, 0});
        mesh.quad({x1, y, 0}, {x0, y, 0}, {x0, y + 0.8f, 0}, {x1, y + 0.8f, 0});
    }
}

} // namespace

bool isSectionFence(std::string_view name)
{
    return layoutFor(name) != nullptr;
}

modelFile fenceModel(std::string_view name)
{
    const FenceLayout& f = *layoutFor(name);
    modelFile model;
    model.sTexture = kPaletteTexture;
    MeshBuilder mesh(model);
    for (int i = 0; i < f.maxSegments; ++i) {
        const float x = f.segmentLength * i;
        mesh.setSwatch(kSwatchDarkWood);
        post(mesh, x, f.postHeight, f.postTriangles);
        mesh.setSwatch(kSwatchWood);
        rails(mesh, x, x + f.segmentLength, f.postHeight, f.segmentTriangles - f.postTriangles);
    }
    mesh.setSwatch(kSwatchDarkWood);
    post(mesh, f.segmentLength * f.maxSegments, f.postHeight, f.postTriangles);
    return model;
}

} // namespace content
