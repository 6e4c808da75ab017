// The stable and the wagon shed.
//
// The stable: a long stall along the back of the yard the class claims
// (corners (-100, -100), (100, -100), (70, 70), (-100, 100)), its door
// towards the yard, where the horses wander between x -20..80 and
// z -20..70; the entrance (-70, 0, 88) and the cart stop (30, 0, 90) stay
// in front of the stall. The wagon shed: an open shed roofed over the three
// parking places (0, 30), (30, 30), (60, 30), each wagon driving out to
// its exit node 60 further on +z; the entrance (-60, 0, 40) beside the shed
// and the cart stop (-60, 0, 110) at the yard's edge.
#include "content_step.h"
#include "model_shapes.h"
#include "tools/content_kit/mesh_builder.h"
#include "tools/content_kit/palette.h"

namespace content {
namespace horse_art {
namespace {

constexpr fileVec3 kStableEntrance{-70.0f, 0.0f, 88.0f};
constexpr fileVec3 kStableCartStop{30.0f, 0.0f, 90.0f};
constexpr float kStallMinX = -95.0f, kStallMaxX = 95.0f, kStallBack = -95.0f, kStallFront = -40.0f;
constexpr float kStallDoorHalf = 8.0f;

constexpr fileVec3 kShedEntrance{-60.0f, 0.0f, 40.0f};
constexpr fileVec3 kShedCartStop{-60.0f, 0.0f, 110.0f};
constexpr float kShedMinX = -18.0f, kShedMaxX = 78.0f, kShedBack = -5.0f, kShedFront = 55.0f;
constexpr float kShedEaves = 26.0f;

modelFile horsePaletteModel()
{
    modelFile model;
    model.sTexture = kPaletteTexture;
    return model;
}

modelFile stableBody()
{
    modelFile model = horsePaletteModel();
    MeshBuilder mesh(model);
    mesh.anchor({0, 0, 0});
    mesh.setSwatch(kSwatchWood);
    mesh.box({kStallMinX, 0, kStallBack}, {kStallMaxX, 22, kStallFront});
    mesh.setSwatch(kSwatchThatch);
    mesh.gableRoof({kStallMinX - 4, 22, kStallBack - 4}, {kStallMaxX + 4, 23, kStallFront + 4}, 18);
    mesh.setSwatch(kSwatchDarkWood);
    const float front = kStallFront + 0.2f;
    mesh.quad({-kStallDoorHalf, 0, front}, {kStallDoorHalf, 0, front}, {kStallDoorHalf, 16, front},
              {-kStallDoorHalf, 16, front});
    const fileVec3 walls[] = {{kStallDoorHalf, 0, kStallFront}, {kStallMaxX, 0, kStallFront},
                              {kStallMaxX, 0, kStallBack},      {kStallMinX, 0, kStallBack},
                              {kStallMinX, 0, kStallFront},     {-kStallDoorHalf, 0, kStallFront}};
    for (int i = 0; i + 1 < 6; ++i) mesh.wall(walls[i], walls[i + 1], -1);
    mesh.door({-kStallDoorHalf, 0, kStallFront}, 180.0f);
    // A trough and a hay rack in the yard.
    mesh.setSwatch(kSwatchWood);
    mesh.box({-30, 0, -30}, {-10, 4, -26});
    mesh.setSwatch(kSwatchDarkWood);
    mesh.box({50, 0, -32}, {70, 10, -28});
    mesh.groundRectangle(-100, -100, 100, 100);
    mesh.point(kStableEntrance, 0);
    mesh.point(kStableCartStop, 1);
    return model;
}

modelFile wagonShedBody()
{
    modelFile model = horsePaletteModel();
    MeshBuilder mesh(model);
    mesh.anchor({0, 0, 0});
    // Posts at the corners and between the places, a back wall and a roof
    // open to the front.
    mesh.setSwatch(kSwatchDarkWood);
    for (float x : {kShedMinX + 1, 15.0f, 45.0f, kShedMaxX - 1})
        for (float z : {kShedBack + 1, kShedFront - 1}) mesh.prism({x, 0, z}, 1.4f, kShedEaves, 6);
    mesh.setSwatch(kSwatchWood);
    mesh.box({kShedMinX, 0, kShedBack}, {kShedMaxX, kShedEaves, kShedBack + 2});
    mesh.setSwatch(kSwatchThatch);
    mesh.gableRoof({kShedMinX - 3, kShedEaves, kShedBack - 3}, {kShedMaxX + 3, kShedEaves + 1, kShedFront + 3}, 12);
    mesh.wall({kShedMinX, 0, kShedFront}, {kShedMinX, 0, kShedBack}, -1);
    mesh.wall({kShedMinX, 0, kShedBack}, {kShedMaxX, 0, kShedBack}, -1);
    mesh.wall({kShedMaxX, 0, kShedBack}, {kShedMaxX, 0, kShedFront}, -1);
    // The tack room's door in the side wall by the entrance.
    mesh.door({kShedMinX, 0, 34}, 90.0f);
    mesh.groundRectangle(kShedMinX - 3, kShedBack - 3, kShedMaxX + 3, 100);
    mesh.point(kShedEntrance, 0);
    mesh.point(kShedCartStop, 1);
    for (float x : {0.0f, 30.0f, 60.0f}) mesh.point({x, 0, 30}, 2);
    return model;
}

} // namespace
} // namespace horse_art

bool isHorseModel(std::string_view name) { return name == "building_stable.tst" || name == "building_wagon_shed.tst"; }

modelFile horseModel(std::string_view name)
{
    return name == "building_stable.tst" ? horse_art::stableBody() : horse_art::wagonShedBody();
}

} // namespace content
