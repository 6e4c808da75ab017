// The carpentry's vehicles in progress: a hand cart, a horse wagon, an ox
// wagon and a plough, each put together in eight stages the way a carpenter
// works, so that the first n stages show the vehicle as far as it has come.
#include "model_shapes.h"
#include "tools/content_kit/mesh_builder.h"
#include "tools/content_kit/palette.h"

#include <string>

namespace content {
namespace {

// The outline of the vehicle on its trestles: half width, half length,
// wheel radius and the height of its floor.
struct BuildShape {
    std::string_view name;
    float halfX, halfZ, wheel, floor;
    bool plough;
    bool fourWheels;
};

constexpr BuildShape kShapes[] = {
    {"cart_build.tst", 6, 12, 6.8f, 7, false, false},
    {"viz_build.tst", 10, 26, 9, 11, false, true},
    {"chumak_viz_build.tst", 10, 28, 10, 12, false, true},
    {"plough_build.tst", 5, 18, 8, 9, true, false},
};

const BuildShape* shapeFor(std::string_view name)
{
    for (const BuildShape& s : kShapes)
        if (s.name == name) return &s;
    return nullptr;
}

void wheelPair(MeshBuilder& mesh, const BuildShape& s, float z)
{
    mesh.setSwatch(kSwatchIron);
    mesh.box({-s.halfX - 1.5f, s.wheel - 0.6f, z - 0.6f}, {s.halfX + 1.5f, s.wheel + 0.6f, z + 0.6f});
    mesh.setSwatch(kSwatchDarkWood);
    for (float x : {-s.halfX - 1.0f, s.halfX + 1.0f})
        mesh.orientedBox({x, s.wheel, z}, {0.5f, 0, 0}, {0, s.wheel, 0}, {0, 0, s.wheel});
}

} // namespace

bool isVehicleInProgress(std::string_view name) { return shapeFor(name) != nullptr; }

modelFile vehicleInProgressModel(std::string_view name)
{
    const BuildShape& s = *shapeFor(name);
    modelFile model;
    model.sTexture = kPaletteTexture;
    MeshBuilder mesh(model);
    const float x = s.halfX, z = s.halfZ, f = s.floor;
    // 1: the trestles it stands on while the wheels are not on yet.
    mesh.beginStage({0, 0, 0});
    mesh.setSwatch(kSwatchWood);
    for (float tz : {-z * 0.6f, z * 0.6f}) mesh.box({-x - 1, 0, tz - 1}, {x + 1, f - 2, tz + 1});
    mesh.endStage();
    // 2: the two long beams of the frame.
    mesh.beginStage({0, f - 2, 0});
    mesh.setSwatch(kSwatchDarkWood);
    for (float bx : {-x * 0.7f, x * 0.7f}) mesh.box({bx - 1, f - 2, -z}, {bx + 1, f - 0.5f, z});
    mesh.endStage();
    // 3 and 4: axles and wheels, front then back (a plough has one pair and a
    // cross beam).
    mesh.beginStage({0, s.wheel, z * 0.5f});
    wheelPair(mesh, s, s.fourWheels ? z * 0.6f : 0.0f);
    mesh.endStage();
    mesh.beginStage({0, s.wheel, -z * 0.5f});
    if (s.fourWheels) {
        wheelPair(mesh, s, -z * 0.6f);
    } else {
        mesh.setSwatch(kSwatchWood);
        mesh.box({-x, f - 2, -z * 0.7f}, {x, f - 0.5f, -z * 0.6f});
    }
    mesh.endStage();
    // 5: the floor boards, or the plough's frame.
    mesh.beginStage({0, f, 0});
    mesh.setSwatch(kSwatchWood);
    if (s.plough)
        mesh.box({-x * 0.8f, f - 0.5f, -z * 0.3f}, {x * 0.8f, f + 0.5f, z * 0.3f});
    else
        mesh.box({-x, f - 0.5f, -z}, {x, f + 0.5f, z});
    mesh.endStage();
    // 6: the sides, or the blade.
    mesh.beginStage({0, f + 2, 0});
    if (s.plough) {
        mesh.setSwatch(kSwatchIron);
        mesh.orientedBox({0, f * 0.4f, -z * 0.4f}, {x * 0.5f, 0, 0}, {0, f * 0.4f, -2}, {0, 0.5f, 0});
    } else {
        mesh.setSwatch(kSwatchWood);
        for (float sx : {-x, x}) mesh.box({sx - 0.5f, f + 0.5f, -z}, {sx + 0.5f, f + 5, z});
    }
    mesh.endStage();
    // 7: the end boards, or the handles.
    mesh.beginStage({0, f + 3, -z});
    mesh.setSwatch(kSwatchDarkWood);
    if (s.plough) {
        for (float hx : {-x * 0.6f, x * 0.6f}) mesh.plank({hx, f, -z * 0.3f}, {hx * 1.4f, f + 10, -z}, 0.6f, 0.6f);
    } else {
        for (float ez : {-z, z}) mesh.box({-x, f + 0.5f, ez - 0.5f}, {x, f + 5, ez + 0.5f});
    }
    mesh.endStage();
    // 8: the shafts or the handles the puller takes, forward along +z.
    mesh.beginStage({0, f, z});
    mesh.setSwatch(kSwatchWood);
    for (float hx : {-x * 0.5f, x * 0.5f})
        mesh.plank({hx, f, z}, {hx * 0.6f, f - 2, z + (s.plough ? 14.0f : 18.0f)}, 0.5f, 0.5f);
    mesh.endStage();
    model.aAnchors.push_back({{0, 0, 0}, -1});
    return model;
}

} // namespace content
