// Fences drawn section by section: block i of the index buffer is the post at
// x = i L followed by the rails to the next post, and a closing post follows
// the last block. Every vertex lies close to a post centre, so the height
// clusters are exactly the posts, numbered along +x.
#include "model_shapes.h"
#include "tools/content_kit/fence_layouts.h"
#include "tools/content_kit/mesh_builder.h"
#include "tools/content_kit/palette.h"

#include <cmath>

namespace content {
namespace {

constexpr float kPostRadius = 0.9f;
constexpr float kRailHalfThickness = 0.4f;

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
    for (int i = 0; i < sides; ++i) mesh.quad(rim(i, 0), rim(i + 1, 0), rim(i + 1, height), rim(i, height));
    if (triangles % 2) mesh.triangle(rim(0, height), rim(sides / 3, height), rim(2 * sides / 3, height));
}

// Rails from x0 to x1 of exactly `triangles` triangles (an even number):
// long boxes without ends (8 each), then for what is left a two-sided plank
// (4), a three-sided rail (6) or a board facing up (2).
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
    const float y = postHeight * 0.85f;
    switch (triangles % 8) {
    case 2: mesh.quad({x0, y, t}, {x1, y, t}, {x1, y, -t}, {x0, y, -t}); break;
    case 4:
        mesh.quad({x0, y, 0}, {x1, y, 0}, {x1, y + 0.8f, 0}, {x0, y + 0.8f, 0});
        mesh.quad({x1, y, 0}, {x0, y, 0}, {x0, y + 0.8f, 0}, {x1, y + 0.8f, 0});
        break;
    case 6: // a rail of triangular section, its ridge up
        mesh.quad({x0, y, t}, {x1, y, t}, {x1, y + 0.8f, 0}, {x0, y + 0.8f, 0});
        mesh.quad({x1, y, -t}, {x0, y, -t}, {x0, y + 0.8f, 0}, {x1, y + 0.8f, 0});
        mesh.quad({x0, y, -t}, {x1, y, -t}, {x1, y, t}, {x0, y, t});
        break;
    default: break;
    }
}

} // namespace

bool isSectionFence(std::string_view name) { return fenceLayoutFor(name) != nullptr; }

modelFile fenceModel(std::string_view name)
{
    const FenceLayout& f = *fenceLayoutFor(name);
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
