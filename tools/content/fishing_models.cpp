// The fishing dock and the boatyard, both with the water along +x and the
// bank where the classes draw their pier walls. The dock: its hut on the
// bank with the door towards the entrance (-60, 0, 0), the plank pier from
// the bank out to x 100 beside the three boat places at (50..90, 0, 10),
// the loft at (-60, 23.6, 95) where the class stands its barrels. The
// boatyard: its shed over the slip where the hull lies at (-20, 20, 8), the
// slip running down to the launch at (80, 0, 10), the workshop with its
// door towards the entrance (-20, 0, -60) and the barrels' floor at 19.5.
// The boat in progress: keel, posts, ribs and strakes in the order of the
// work, one stage each.
#include "model_shapes.h"
#include "tools/content_kit/mesh_builder.h"
#include "tools/content_kit/palette.h"

#include <string>

namespace content {
namespace fishing_art {
namespace {

modelFile dockModel()
{
    modelFile model;
    model.sTexture = kPaletteTexture;
    return model;
}

// ---- Fishing dock ---------------------------------------------------------------

constexpr float kHutMinX = -50.0f, kHutMaxX = -12.0f, kHutMinZ = -32.0f, kHutMaxZ = 0.0f, kHutEaves = 16.0f;
constexpr float kHutDoorMinZ = -10.0f;
constexpr fileVec3 kDockEntrance{-60.0f, 0.0f, 0.0f};
constexpr float kPierMinX = -12.0f, kPierMaxX = 100.0f, kPierMinZ = -32.0f, kPierMaxZ = 0.0f, kPierTop = 8.0f;
constexpr float kLoftMinX = -72.0f, kLoftMaxX = -48.0f, kLoftMinZ = 84.0f, kLoftMaxZ = 108.0f, kLoftTop = 23.6f;
const fileVec3 kDockStacks[] = {{-100, 0, 60}, {-100, 0, 50}, {-110, 0, 50}, {-90, 0, 20}, {-90, 0, -10}};

modelFile fishery()
{
    modelFile model = dockModel();
    MeshBuilder mesh(model);
    mesh.anchor({0, 0, 0});
    // The hut, its door in the -x wall.
    mesh.setSwatch(kSwatchWood);
    mesh.box({kHutMinX, 0, kHutMinZ}, {kHutMaxX, kHutEaves, kHutMaxZ});
    mesh.setSwatch(kSwatchDarkWood);
    const float front = kHutMinX - 0.2f;
    mesh.quad({front, 0, kHutMaxZ}, {front, 0, kHutDoorMinZ}, {front, 13, kHutDoorMinZ}, {front, 13, kHutMaxZ});
    mesh.setSwatch(kSwatchThatch);
    mesh.gableRoof({kHutMinX - 3, kHutEaves, kHutMinZ - 3}, {kHutMaxX + 3, kHutEaves + 1, kHutMaxZ + 3}, 10);
    // The pier on its piles.
    mesh.setSwatch(kSwatchWood);
    mesh.box({kPierMinX, kPierTop - 2, kPierMinZ}, {kPierMaxX, kPierTop, kPierMaxZ});
    mesh.setSwatch(kSwatchDarkWood);
    for (float x = kPierMinX + 10; x < kPierMaxX; x += 22)
        for (float z : {kPierMinZ + 3, kPierMaxZ - 3}) mesh.tube({x, -12, z}, {x, kPierTop - 2, z}, 1.8f, 1.8f, 6);
    // A bollard at each boat place.
    mesh.setSwatch(kSwatchIron);
    for (float x : {50.0f, 70.0f, 90.0f}) mesh.tube({x, kPierTop, -2}, {x, kPierTop + 4, -2}, 1.2f, 1.2f, 6);
    // The drying loft.
    mesh.setSwatch(kSwatchDarkWood);
    for (float x : {kLoftMinX + 2, kLoftMaxX - 2})
        for (float z : {kLoftMinZ + 2, kLoftMaxZ - 2}) mesh.tube({x, 0, z}, {x, kLoftTop + 12, z}, 1.5f, 1.5f, 6);
    mesh.setSwatch(kSwatchWood);
    mesh.box({kLoftMinX, kLoftTop - 1.5f, kLoftMinZ}, {kLoftMaxX, kLoftTop, kLoftMaxZ});
    mesh.setSwatch(kSwatchThatch);
    mesh.gableRoof({kLoftMinX - 2, kLoftTop + 12, kLoftMinZ - 2}, {kLoftMaxX + 2, kLoftTop + 13, kLoftMaxZ + 2}, 6);
    const fileVec3 walls[] = {{kHutMinX, 0, kHutDoorMinZ},
                              {kHutMinX, 0, kHutMinZ},
                              {kHutMaxX, 0, kHutMinZ},
                              {kHutMaxX, 0, kHutMaxZ},
                              {kHutMinX, 0, kHutMaxZ}};
    for (int i = 0; i + 1 < 5; ++i) mesh.wall(walls[i], walls[i + 1], -1);
    mesh.door({kHutMinX, 0, kHutDoorMinZ}, 270.0f);
    mesh.groundRectangle(kHutMinX, kPierMinZ, kPierMaxX, kPierMaxZ);
    mesh.point(kDockEntrance, 0);
    for (int k = 0; k < 5; ++k) mesh.point(kDockStacks[k], 3 + k);
    return model;
}

// ---- Boatyard -------------------------------------------------------------------

constexpr float kYardLevel = 19.5f;
constexpr float kShedMinX = -48.0f, kShedMaxX = 4.0f, kShedMinZ = -22.0f, kShedMaxZ = 38.0f, kShedEaves = 48.0f;
constexpr float kShopMinX = -80.0f, kShopMaxX = -30.0f, kShopMinZ = -76.0f, kShopMaxZ = -44.0f, kShopEaves = 16.0f;
constexpr float kShopDoorMinZ = -66.0f, kShopDoorMaxZ = -54.0f;
constexpr fileVec3 kYardEntrance{-20.0f, 0.0f, -60.0f};
constexpr fileVec3 kLaunch{80.0f, 0.0f, 10.0f};
const fileVec3 kYardStacks[] = {{-70, 0, 0}, {-70, 0, 10}, {-85, 0, 20}, {-70, 0, -10}, {-85, 0, -25}};

modelFile boatyard()
{
    modelFile model = dockModel();
    MeshBuilder mesh(model);
    mesh.anchor({0, 0, 0});
    // The workshop on the bank's level, its door towards the entrance.
    mesh.setSwatch(kSwatchStone);
    mesh.box({kShopMinX, 0, kShopMinZ}, {kShopMaxX, kYardLevel, kShopMaxZ});
    mesh.setSwatch(kSwatchWood);
    const float y0 = kYardLevel, y1 = kYardLevel + kShopEaves;
    mesh.box({kShopMinX, y0, kShopMinZ}, {kShopMaxX, y1, kShopMaxZ});
    mesh.setSwatch(kSwatchDarkWood);
    const float front = kShopMaxX + 0.2f;
    mesh.quad({front, y0, kShopDoorMinZ}, {front, y0, kShopDoorMaxZ}, {front, y0 + 13, kShopDoorMaxZ},
              {front, y0 + 13, kShopDoorMinZ});
    mesh.setSwatch(kSwatchThatch);
    mesh.gableRoof({kShopMinX - 3, y1, kShopMinZ - 3}, {kShopMaxX + 3, y1 + 1, kShopMaxZ + 3}, 10);
    // The shed's roof on its posts over the slip.
    mesh.setSwatch(kSwatchDarkWood);
    for (float x : {kShedMinX, (kShedMinX + kShedMaxX) / 2, kShedMaxX})
        for (float z : {kShedMinZ, kShedMaxZ}) mesh.tube({x, 0, z}, {x, kShedEaves, z}, 1.8f, 1.8f, 6);
    mesh.setSwatch(kSwatchThatch);
    mesh.gableRoof({kShedMinX - 4, kShedEaves, kShedMinZ - 4}, {kShedMaxX + 4, kShedEaves + 1, kShedMaxZ + 4}, 14);
    // The slip: two runners from under the hull down into the water.
    mesh.setSwatch(kSwatchWood);
    for (float z : {2.0f, 14.0f}) mesh.plank({-48, kYardLevel - 1, z}, {kLaunch.x - 20, -4, z}, 2.0f, 1.0f);
    mesh.setSwatch(kSwatchDarkWood);
    for (float x : {-40.0f, -20.0f, 0.0f}) mesh.block(x, 8, 2, 9, 0, kYardLevel - 1);
    const fileVec3 walls[] = {{kShopMaxX, 0, kShopDoorMaxZ}, {kShopMaxX, 0, kShopMaxZ}, {kShopMinX, 0, kShopMaxZ},
                              {kShopMinX, 0, kShopMinZ},     {kShopMaxX, 0, kShopMinZ}, {kShopMaxX, 0, kShopDoorMinZ}};
    for (int i = 0; i + 1 < 6; ++i) mesh.wall(walls[i], walls[i + 1], -1);
    mesh.door({kShopMaxX, kYardLevel, kShopDoorMinZ}, 90.0f);
    mesh.groundRectangle(kShopMinX, kShopMinZ, kShedMaxX, kShedMaxZ);
    mesh.point(kYardEntrance, 0);
    for (int k = 0; k < 5; ++k) mesh.point(kYardStacks[k], 3 + k);
    return model;
}

// The hull along z, bow at +z, keel at y 0: the part's own pivot.
modelFile boatInProgress()
{
    modelFile model = dockModel();
    MeshBuilder mesh(model);
    mesh.anchor({0, 0, 0});
    constexpr float halfLength = 18.0f, halfBeam = 6.0f, depth = 5.0f;
    mesh.setSwatch(kSwatchDarkWood);
    mesh.beginStage({0, 0, 0}, "Wood");
    mesh.box({-0.8f, 0, -halfLength}, {0.8f, 1.2f, halfLength});
    mesh.endStage();
    mesh.beginStage({0, depth / 2, 0}, "Wood");
    mesh.tube({0, 0.6f, halfLength}, {0, depth + 1, halfLength + 2}, 0.8f, 0.6f, 5);
    mesh.tube({0, 0.6f, -halfLength}, {0, depth + 1, -halfLength - 1}, 0.8f, 0.6f, 5);
    mesh.endStage();
    // The ribs, stern half first.
    mesh.setSwatch(kSwatchWood);
    for (int half = 0; half < 2; ++half) {
        mesh.beginStage({0, depth / 2, half == 0 ? -halfLength / 2 : halfLength / 2}, "Wood");
        for (int k = 0; k < 3; ++k) {
            const float z = (half == 0 ? -halfLength : 0.0f) + halfLength * (k + 0.5f) / 3;
            const float beam = halfBeam * (1.0f - 0.5f * (z / halfLength) * (z / halfLength));
            mesh.plank({0, 0.6f, z}, {beam, depth, z}, 0.5f, 0.5f);
            mesh.plank({0, 0.6f, z}, {-beam, depth, z}, 0.5f, 0.5f);
        }
        mesh.endStage();
    }
    // The strakes, the lower ones first, each side in turn.
    for (int strake = 0; strake < 2; ++strake) {
        const float y = 1.0f + strake * 2.2f, out = 2.5f + strake * 2.5f;
        for (float side : {1.0f, -1.0f}) {
            mesh.beginStage({side * out, y, 0}, "Wood");
            mesh.plank({side * out * 0.4f, y, -halfLength}, {side * out, y, 0}, 1.1f, 0.3f);
            mesh.plank({side * out, y, 0}, {side * out * 0.3f, y, halfLength}, 1.1f, 0.3f);
            mesh.endStage();
        }
    }
    return model;
}

} // namespace
} // namespace fishing_art

bool isFishingModel(std::string_view name)
{
    if (name == "building_fishery.build" || name == "building_boatyard.build") return buildPlanFor(name) != nullptr;
    return name == "building_fishery.tst" || name == "building_boatyard.tst" || name == "fishing_boat_build.tst";
}

modelFile fishingModel(std::string_view name)
{
    using namespace fishing_art;
    if (name == "building_fishery.build")
        return fittedConstruction(name, kHutMinX, kHutMinZ, kHutMaxX, kHutMaxZ, kDockStacks);
    if (name == "building_boatyard.build")
        return fittedConstruction(name, kShopMinX, kShopMinZ, kShopMaxX, kShopMaxZ, kYardStacks);
    if (name == "building_boatyard.tst") return boatyard();
    if (name == "fishing_boat_build.tst") return boatInProgress();
    return fishery();
}

// Floors: the dock's pier and the yard's slip level; snow stays off the
// hut and pier, the workshop and the shed.
bool fishingPointFile(std::string_view name, std::vector<fileVec3>& triangles)
{
    using namespace fishing_art;
    const auto rectangle = [&](float x0, float z0, float x1, float z1, float y) {
        const fileVec3 a{x0, y, z0}, b{x1, y, z0}, c{x1, y, z1}, d{x0, y, z1};
        triangles.insert(triangles.end(), {a, c, b, a, d, c});
    };
    if (name == "building_fishery.floor") {
        rectangle(kPierMinX, kPierMinZ, kPierMaxX, kPierMaxZ, kPierTop);
        return true;
    }
    if (name == "building_fishery.snowblock" || name == "fishery.snowblock") {
        rectangle(kHutMinX - 3, kPierMinZ - 3, kPierMaxX, kPierMaxZ + 3, 0);
        rectangle(kLoftMinX - 2, kLoftMinZ - 2, kLoftMaxX + 2, kLoftMaxZ + 2, 0);
        return true;
    }
    if (name == "building_boatyard.floor") {
        rectangle(kShedMinX, kShedMinZ, kShedMaxX, kShedMaxZ, kYardLevel);
        return true;
    }
    if (name == "building_boatyard.snowblock") {
        rectangle(kShopMinX - 3, kShopMinZ - 3, kShopMaxX + 3, kShopMaxZ + 3, 0);
        rectangle(kShedMinX - 4, kShedMinZ - 4, kShedMaxX + 4, kShedMaxZ + 4, 0);
        return true;
    }
    return false;
}

} // namespace content
