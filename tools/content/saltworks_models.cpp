// The saltworks and the limeworks. The saltworks: a plastered brine house with the entrance on its south
// side, the boiling hall with its pans and chimney as the second part, and
// the treadwheel the two animals walk, turning on its pivot. The work node
// by the wheel's drive, the animal node and the smoke point are where the
// class puts them. The limeworks: a shed whose door faces the entrance the
// class puts at (0, 0, 50), with the slaking pit outside its west wall at
// the mixing place (-20, 0, -10) and the cart stop (50, 0, 10) free.
#include "model_shapes.h"
#include "tools/content_kit/mesh_builder.h"
#include "tools/content_kit/palette.h"

#include <cmath>

namespace content {
namespace saltworks_art {
namespace {

constexpr float kTurn = 6.28318531f;

// The brine house; the class's work node (-60, 0, -30) and animal node
// (-32, 0, 8.5) stay outside it.
constexpr float kHouseMinX = 10.0f, kHouseMaxX = 70.0f, kHouseMinZ = -70.0f, kHouseMaxZ = -10.0f;
constexpr float kHouseEaves = 16.0f;
constexpr fileVec3 kEntrance{40.0f, 0.0f, 0.0f};
constexpr fileVec3 kCartPoint{85.0f, 0.0f, -10.0f};
// The boiling hall, its chimney under the smoke point (92, 100, 61).
constexpr float kHallMinX = 72.0f, kHallMaxX = 106.0f, kHallMinZ = 26.0f, kHallMaxZ = 58.0f;
constexpr float kChimneyX = 92.0f, kChimneyZ = 61.0f, kChimneyTop = 98.0f;
// The wheel in its own frame: a tilted disc round its pivot whose deck the
// animals stand on, 18 above the pivot.
constexpr float kWheelRadius = 42.0f;
constexpr float kDeckTop = 17.5f;
constexpr int kSpokes = 8;
// Construction stacks (Wood, Nail, Thatch, Clay, Stone) west of the house.
constexpr int kFirstStackPoint = 3;
const fileVec3 kStacks[] = {{-100, 0, -60}, {-84, 0, -60}, {-68, 0, -60}, {-52, 0, -60}, {-36, 0, -60}};

modelFile paletteModel()
{
    modelFile model;
    model.sTexture = kPaletteTexture;
    return model;
}

modelFile brineHouse()
{
    modelFile model = paletteModel();
    MeshBuilder mesh(model);
    mesh.anchor({0, 0, 0});
    mesh.setSwatch(kSwatchPlaster);
    mesh.box({kHouseMinX, 0, kHouseMinZ}, {kHouseMaxX, kHouseEaves, kHouseMaxZ});
    mesh.setSwatch(kSwatchThatch);
    mesh.gableRoof({kHouseMinX - 3, kHouseEaves, kHouseMinZ - 3}, {kHouseMaxX + 3, kHouseEaves + 1, kHouseMaxZ + 3},
                   14);
    mesh.setSwatch(kSwatchDarkWood);
    const float front = kHouseMaxZ + 0.2f;
    mesh.quad({kEntrance.x - 6, 0, front}, {kEntrance.x + 6, 0, front}, {kEntrance.x + 6, 12, front},
              {kEntrance.x - 6, 12, front});
    const fileVec3 walls[] = {{kEntrance.x + 6, 0, kHouseMaxZ}, {kHouseMaxX, 0, kHouseMaxZ},
                              {kHouseMaxX, 0, kHouseMinZ},      {kHouseMinX, 0, kHouseMinZ},
                              {kHouseMinX, 0, kHouseMaxZ},      {kEntrance.x - 6, 0, kHouseMaxZ}};
    for (int i = 0; i + 1 < 6; ++i) mesh.wall(walls[i], walls[i + 1], -1);
    mesh.door({kEntrance.x - 6, 0, kHouseMaxZ}, 180.0f);
    // The brine well's head beside the wheel's drive, where the worker stands.
    mesh.setSwatch(kSwatchStone);
    mesh.tube({-60, 0, -10}, {-60, 6, -10}, 6.0f, 6.0f, 10);
    mesh.groundRectangle(kHouseMinX - 3, kHouseMinZ - 3, kHouseMaxX + 3, kHouseMaxZ + 3);
    mesh.point(kEntrance, 0);
    mesh.point(kCartPoint, 1);
    for (int k = 0; k < 5; ++k) mesh.point(kStacks[k], kFirstStackPoint + k);
    return model;
}

// The hall of the pans: brick walls, an open front and a tall chimney.
modelFile boilingHall()
{
    modelFile model = paletteModel();
    MeshBuilder mesh(model);
    mesh.anchor({0, 0, 0});
    mesh.setSwatch(kSwatchBrick);
    mesh.box({kHallMinX, 0, kHallMinZ}, {kHallMaxX, 14, kHallMaxZ});
    mesh.block(kChimneyX, kChimneyZ, 4, 4, 0, kChimneyTop);
    mesh.setSwatch(kSwatchBlack);
    mesh.block(kChimneyX, kChimneyZ, 4.2f, 4.2f, kChimneyTop - 2, kChimneyTop + 1);
    mesh.setSwatch(kSwatchRoofTile);
    mesh.gableRoof({kHallMinX - 2, 14, kHallMinZ - 2}, {kHallMaxX + 2, 15, kHallMaxZ + 2}, 10);
    mesh.setSwatch(kSwatchIron);
    mesh.box({kHallMinX - 14, 0, kHallMinZ + 4}, {kHallMinX - 2, 4, kHallMaxZ - 4});
    const fileVec3 walls[] = {{kHallMinX, 0, kHallMinZ},
                              {kHallMaxX, 0, kHallMinZ},
                              {kHallMaxX, 0, kHallMaxZ},
                              {kHallMinX, 0, kHallMaxZ},
                              {kHallMinX, 0, kHallMinZ}};
    for (int i = 0; i + 1 < 5; ++i) mesh.wall(walls[i], walls[i + 1], -1);
    mesh.groundRectangle(kHallMinX - 14, kHallMinZ, kHallMaxX, kHallMaxZ);
    return model;
}

// The treadwheel: deck, rim, spokes and the shaft it turns on.
modelFile treadwheel()
{
    modelFile model = paletteModel();
    MeshBuilder mesh(model);
    mesh.setSwatch(kSwatchWood);
    mesh.prism({0, kDeckTop - 1.5f, 0}, kWheelRadius, 1.5f, 24);
    mesh.setSwatch(kSwatchDarkWood);
    mesh.tube({0, kDeckTop - 2.0f, 0}, {0, kDeckTop + 3.0f, 0}, kWheelRadius + 1.0f, kWheelRadius + 1.0f, 24);
    for (int i = 0; i < kSpokes; ++i) {
        const float a = kTurn * static_cast<float>(i) / kSpokes;
        const fileVec3 dir{std::cos(a), 0.0f, std::sin(a)};
        mesh.plank(fileVec3{0, kDeckTop - 3.0f, 0}, dir * kWheelRadius + fileVec3{0, kDeckTop - 3.0f, 0}, 1.2f, 0.8f);
    }
    mesh.setSwatch(kSwatchIron);
    mesh.tube({0, 0, 0}, {0, kDeckTop + 10.0f, 0}, 2.5f, 2.5f, 8);
    model.aAnchors.push_back({{0, 0, 0}, -1});
    return model;
}

// The limeworks' shed, its door towards the entrance, and the pit.
constexpr float kShedMinX = -8.0f, kShedMaxX = 40.0f, kShedMinZ = -40.0f, kShedMaxZ = 30.0f;
constexpr fileVec3 kSlakingPit{-20.0f, 0.0f, -10.0f};

modelFile limeworksShed()
{
    modelFile model = paletteModel();
    MeshBuilder mesh(model);
    mesh.anchor({0, 0, 0});
    mesh.setSwatch(kSwatchPlaster);
    mesh.box({kShedMinX, 0, kShedMinZ}, {kShedMaxX, 14, kShedMaxZ});
    mesh.setSwatch(kSwatchThatch);
    mesh.gableRoof({kShedMinX - 3, 14, kShedMinZ - 3}, {kShedMaxX + 3, 15, kShedMaxZ + 3}, 12);
    mesh.setSwatch(kSwatchDarkWood);
    const float front = kShedMaxZ + 0.2f;
    mesh.quad({0, 0, front}, {10, 0, front}, {10, 11, front}, {0, 11, front});
    const fileVec3 walls[] = {{10, 0, kShedMaxZ},        {kShedMaxX, 0, kShedMaxZ}, {kShedMaxX, 0, kShedMinZ},
                              {kShedMinX, 0, kShedMinZ}, {kShedMinX, 0, kShedMaxZ}, {0, 0, kShedMaxZ}};
    for (int i = 0; i + 1 < 6; ++i) mesh.wall(walls[i], walls[i + 1], -1);
    mesh.door({0, 0, kShedMaxZ}, 180.0f);
    // The slaking pit: a low ring of boards round the white lime.
    mesh.setSwatch(kSwatchWood);
    mesh.tube(kSlakingPit, kSlakingPit + fileVec3{0, 2.5f, 0}, 7.0f, 7.0f, 12);
    mesh.setSwatch(kSwatchWhite);
    mesh.prism(kSlakingPit, 6.5f, 1.5f, 12);
    mesh.groundRectangle(kShedMinX - 2, kShedMinZ - 2, kShedMaxX + 2, kShedMaxZ + 2);
    mesh.point({0, 0, 50}, 0);
    mesh.point({50, 0, 10}, 1);
    return model;
}

} // namespace
} // namespace saltworks_art

bool isSaltworksModel(std::string_view name)
{
    return name == "building_saltworks.tst" || name == "building_saltworks_part2.tst" ||
           name == "building_saltworks_wheel.tst" || name == "building_limeworks.tst";
}

modelFile saltworksModel(std::string_view name)
{
    if (name == "building_saltworks_part2.tst") return saltworks_art::boilingHall();
    if (name == "building_saltworks_wheel.tst") return saltworks_art::treadwheel();
    if (name == "building_limeworks.tst") return saltworks_art::limeworksShed();
    return saltworks_art::brineHouse();
}

} // namespace content
