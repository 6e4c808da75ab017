// The grain farm: a threshing barn along the back of the yard the class
// claims (x -170..30, z -60..80), its doors on the yard side, and the yard
// fenced but for the west half of its front, by the entrance the class puts at
// (-134, 0, 10). Inside the yard stay free: the sacks the farm shows at
// (-70, 0, -20), the yard node (-12, 0, 34) and the builders' material
// places at x -70 and -50. Outside the gate stay free the cart stop
// (-170, 0, 105) and the three plough places (-60, 0, 130), (-100, 0, 130)
// and (-30, 0, 130). The site rises where the barn's walls will stand.
#include "model_shapes.h"
#include "tools/content_kit/mesh_builder.h"
#include "tools/content_kit/palette.h"

namespace content {
namespace farm_art {
namespace {

constexpr float kYardMinX = -170.0f, kYardMaxX = 30.0f, kYardMinZ = -60.0f, kYardMaxZ = 80.0f;
constexpr float kBarnMinX = -160.0f, kBarnMaxX = 20.0f, kBarnBack = -125.0f, kBarnFront = -64.0f;
constexpr float kBarnEaves = 22.0f;
// The yard is open on the front from its west corner to here: the people
// walk out to the cart stop and the ploughs out to their places straight.
constexpr float kGateMaxX = -66.0f;
constexpr fileVec3 kEntrance{-134.0f, 0.0f, 10.0f};
constexpr fileVec3 kCartStop{-170.0f, 0.0f, 105.0f};
// The barn's two doors: the people's by the entrance, the threshing
// floor's double door in the middle.
constexpr float kDoorHalf = 7.0f;
constexpr float kPeopleDoorX = -134.0f, kFloorDoorX = -60.0f;
// Wood, nails, thatch, clay (the class's places) and stone beside them.
const fileVec3 kSiteStacks[] = {{-70, 0, 26}, {-50, 0, 80}, {-70, 0, 50}, {-50, 0, 50}, {-90, 0, 50}};

modelFile barn()
{
    modelFile model;
    model.sTexture = kPaletteTexture;
    MeshBuilder mesh(model);
    mesh.anchor({0, 0, 0});
    mesh.setSwatch(kSwatchWood);
    mesh.box({kBarnMinX, 0, kBarnBack}, {kBarnMaxX, kBarnEaves, kBarnFront});
    mesh.setSwatch(kSwatchThatch);
    mesh.gableRoof({kBarnMinX - 5, kBarnEaves, kBarnBack - 5}, {kBarnMaxX + 5, kBarnEaves + 1, kBarnFront + 5}, 24);
    mesh.setSwatch(kSwatchDarkWood);
    const float front = kBarnFront + 0.2f;
    for (float x : {kPeopleDoorX, kFloorDoorX}) {
        const float half = x == kFloorDoorX ? 2 * kDoorHalf : kDoorHalf;
        mesh.quad({x - half, 0, front}, {x + half, 0, front}, {x + half, 16, front}, {x - half, 16, front});
    }
    const fileVec3 walls[] = {{kPeopleDoorX + kDoorHalf, 0, kBarnFront},
                              {kFloorDoorX - 2 * kDoorHalf, 0, kBarnFront},
                              {kFloorDoorX + 2 * kDoorHalf, 0, kBarnFront},
                              {kBarnMaxX, 0, kBarnFront},
                              {kBarnMaxX, 0, kBarnBack},
                              {kBarnMinX, 0, kBarnBack},
                              {kBarnMinX, 0, kBarnFront},
                              {kPeopleDoorX - kDoorHalf, 0, kBarnFront}};
    mesh.wall(walls[0], walls[1], -1);
    for (int i = 2; i + 1 < 8; ++i) mesh.wall(walls[i], walls[i + 1], -1);
    mesh.door({kPeopleDoorX - kDoorHalf, 0, kBarnFront}, 180.0f);
    mesh.door({kFloorDoorX - 2 * kDoorHalf, 0, kBarnFront}, 180.0f, true);
    // A water trough and a hay rack for the oxen along the yard's side.
    mesh.setSwatch(kSwatchWood);
    mesh.box({kYardMaxX - 14, 0, 0}, {kYardMaxX - 8, 4, 30});
    mesh.setSwatch(kSwatchHay);
    mesh.box({kYardMaxX - 14, 0, -40}, {kYardMaxX - 6, 9, -15});
    // The yard's fence, drawn by the class section by section.
    const fileVec3 fence[] = {{kYardMinX, 0, kYardMaxZ},
                              {kYardMinX, 0, kYardMinZ},
                              {kYardMaxX, 0, kYardMinZ},
                              {kYardMaxX, 0, kYardMaxZ},
                              {kGateMaxX, 0, kYardMaxZ}};
    model.aFenceSegments.push_back({fence[0], fence[1]});
    for (int i = 2; i + 1 < 5; ++i) model.aFenceSegments.push_back({fence[i], fence[i + 1]});
    mesh.groundRectangle(kBarnMinX - 5, kBarnBack - 5, kBarnMaxX + 5, kBarnFront + 5);
    mesh.point(kEntrance, 0);
    mesh.point(kCartStop, 1);
    return model;
}

} // namespace
} // namespace farm_art

bool isGrainFarmModel(std::string_view name)
{
    return name == "building_grain_farm.tst" || name == "building_grain_farm.build";
}

modelFile grainFarmModel(std::string_view name)
{
    using namespace farm_art;
    if (name == "building_grain_farm.build")
        return fittedConstruction(name, kBarnMinX, kBarnBack, kBarnMaxX, kBarnFront, kSiteStacks);
    return barn();
}

} // namespace content
