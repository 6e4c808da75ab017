// The mills. The windmill: a trestle base that stays put (with the door
// record the class turns with the body), the turning body with its stairs
// and tail pole, and the wings about the hub the class puts 69.2 above the
// body's origin, on the body's windward (-x) side: sharp lattice, sail
// cloth and a blurred disc. The fulling mill: a ship mill floating on the
// water (+x) beside its gangway from the bank at (-45..15, -12), its wheel,
// shaft, hammers and brake each about the pivot the class turns it on, the
// stencil and interior the mill draws itself. The smeltery: its hall on the
// land (x < 0) with the furnace and chimney at (-37, -92), the wheel and
// shaft at the bank and one dam segment of 80 across the water, which the
// class repeats.
#include "model_shapes.h"
#include "tools/content_kit/mesh_builder.h"
#include "tools/content_kit/palette.h"

#include <cmath>
#include <string>

namespace content {
namespace mill_art {
namespace {

constexpr float kTau = 6.28318531f;

modelFile millModel()
{
    modelFile model;
    model.sTexture = kPaletteTexture;
    return model;
}

// Outside faces both ways: a flat sheet seen from either side.
void sheet(MeshBuilder& mesh, fileVec3 a, fileVec3 b, fileVec3 c, fileVec3 d)
{
    mesh.quad(a, b, c, d);
    mesh.quad(d, c, b, a);
}

// A wheel about the local x axis (paddles along x), centred on the origin.
void paddleWheel(MeshBuilder& mesh, float radius, float halfWidth, int paddles)
{
    mesh.setSwatch(kSwatchIron);
    mesh.tube({-halfWidth - 3, 0, 0}, {halfWidth + 3, 0, 0}, 1.5f, 1.5f, 6);
    mesh.setSwatch(kSwatchDarkWood);
    for (int i = 0; i < paddles; ++i) {
        const float a = kTau * i / paddles;
        const fileVec3 out{0, std::sin(a) * radius, std::cos(a) * radius};
        for (float x : {-halfWidth, halfWidth}) mesh.tube({x, 0, 0}, fileVec3{x, 0, 0} + out, 0.8f, 0.8f, 4);
        mesh.orientedBox(out * 0.85f, {halfWidth, 0, 0}, fileVec3{0, std::sin(a), std::cos(a)} * (radius * 0.15f),
                         fileVec3{0, std::cos(a), -std::sin(a)} * 0.6f);
    }
}

// ---- Windmill -------------------------------------------------------------------

constexpr float kBodyFloor = 30.0f, kBodyEaves = 66.0f, kBodyHalfX = 16.0f, kBodyHalfZ = 14.0f;
constexpr float kHubHeight = 69.2f, kWingsX = -26.0f, kWingRadius = 58.0f;
constexpr fileVec3 kMillEntrance{6.0f, 0.0f, 6.0f};
constexpr fileVec3 kMillStairsFoot{22.0f, 0.0f, 38.0f};
constexpr fileVec3 kMillTail{77.0f, 0.0f, 0.0f};
// The door opens in the body's +z wall above the stairs.
constexpr float kMillDoorX0 = 0.0f, kMillDoorX1 = 12.0f;

modelFile windmillBase()
{
    modelFile model = millModel();
    MeshBuilder mesh(model);
    mesh.anchor({0, 0, 0});
    mesh.setSwatch(kSwatchStone);
    for (float x : {-16.0f, 16.0f}) mesh.block(x, 0, 4, 18, 0, 4);
    mesh.setSwatch(kSwatchDarkWood);
    mesh.prism({0, 0, 0}, 3.0f, kBodyFloor, 8);
    for (float x : {-15.0f, 15.0f})
        for (float z : {-15.0f, 15.0f}) mesh.tube({x, 3, z}, {0, 22, 0}, 1.6f, 1.2f, 6);
    mesh.door({kMillDoorX0, kBodyFloor, kBodyHalfZ}, 180.0f);
    return model;
}

modelFile windmillBody()
{
    modelFile model = millModel();
    MeshBuilder mesh(model);
    mesh.anchor({0, 0, 0});
    mesh.setSwatch(kSwatchWood);
    mesh.box({-kBodyHalfX, kBodyFloor, -kBodyHalfZ}, {kBodyHalfX, kBodyEaves, kBodyHalfZ});
    mesh.setSwatch(kSwatchDarkWood);
    mesh.quad({kMillDoorX0, kBodyFloor, kBodyHalfZ + 0.2f}, {kMillDoorX1, kBodyFloor, kBodyHalfZ + 0.2f},
              {kMillDoorX1, kBodyFloor + 14, kBodyHalfZ + 0.2f}, {kMillDoorX0, kBodyFloor + 14, kBodyHalfZ + 0.2f});
    mesh.setSwatch(kSwatchThatch);
    mesh.gableRoof({-kBodyHalfX - 2, kBodyEaves, -kBodyHalfZ - 2}, {kBodyHalfX + 2, kBodyEaves + 1, kBodyHalfZ + 2},
                   12);
    // The windshaft out to the hub, the stairs and the tail pole the miller pushes.
    mesh.setSwatch(kSwatchDarkWood);
    mesh.tube({kWingsX + 2, kHubHeight, 0}, {-kBodyHalfX, kHubHeight, 0}, 2.2f, 2.2f, 8);
    mesh.plank({6, kBodyFloor, kBodyHalfZ + 2}, kMillStairsFoot + fileVec3{0, 1, 0}, 5.0f, 0.8f);
    mesh.tube({kBodyHalfX - 2, kBodyFloor + 2, 0}, kMillTail + fileVec3{0, 3, 0}, 1.8f, 1.2f, 6);
    // The trestle's walls turn with the body; the gap under the door lets
    // the miller in.
    const float x0 = -kBodyHalfX, x1 = kBodyHalfX, z0 = -kBodyHalfZ - 2, z1 = kBodyHalfZ + 2;
    const fileVec3 walls[] = {{kMillDoorX1, 0, z1}, {x1, 0, z1}, {x1, 0, z0},
                              {x0, 0, z0},          {x0, 0, z1}, {kMillDoorX0, 0, z1}};
    for (int i = 0; i + 1 < 6; ++i) mesh.wall(walls[i], walls[i + 1], -1);
    mesh.point(kMillEntrance, 0);
    return model;
}

// The four sweeps in the hub's plane (y, z), seen from the wind at x.
enum class wingLook { LATTICE, SAILS, BLURRED };

modelFile windmillWings(wingLook look)
{
    modelFile model = millModel();
    MeshBuilder mesh(model);
    mesh.anchor({0, 0, 0});
    const float x = kWingsX;
    if (look == wingLook::BLURRED) {
        mesh.setSwatch(kSwatchLinen);
        constexpr int sectors = 16;
        for (int i = 0; i < sectors; ++i) {
            const float a0 = kTau * i / sectors, a1 = kTau * (i + 1) / sectors;
            const fileVec3 c{x, 0, 0};
            const fileVec3 p0{x, std::sin(a0) * kWingRadius, std::cos(a0) * kWingRadius};
            const fileVec3 p1{x, std::sin(a1) * kWingRadius, std::cos(a1) * kWingRadius};
            mesh.triangle(c, p1, p0);
            mesh.triangle(c, p0, p1);
        }
        return model;
    }
    for (int i = 0; i < 4; ++i) {
        const float a = kTau * i / 4;
        const fileVec3 along{0, std::sin(a), std::cos(a)}, across{0, std::cos(a), -std::sin(a)};
        const fileVec3 hub{x, 0, 0};
        const fileVec3 inner = hub + along * 10.0f, outer = hub + along * kWingRadius;
        if (look == wingLook::SAILS) {
            mesh.setSwatch(kSwatchLinen);
            sheet(mesh, inner + fileVec3{-0.6f, 0, 0}, inner + across * 11.0f + fileVec3{-0.6f, 0, 0},
                  outer + across * 11.0f + fileVec3{-0.6f, 0, 0}, outer + fileVec3{-0.6f, 0, 0});
            continue;
        }
        mesh.setSwatch(kSwatchDarkWood);
        mesh.tube(hub, outer, 1.4f, 0.8f, 5);
        // The lattice frame the sail cloth is spread on.
        mesh.setSwatch(kSwatchWood);
        mesh.plank(inner + across * 11.0f, outer + across * 11.0f, 0.5f, 0.5f);
        for (int k = 0; k <= 6; ++k) {
            const fileVec3 on = inner + along * ((kWingRadius - 10.0f) * k / 6.0f);
            mesh.plank(on, on + across * 11.0f, 0.5f, 0.5f);
        }
    }
    return model;
}

// ---- Fulling mill ---------------------------------------------------------------

// The floating mill's deck and house; the gangway across the bank wall.
constexpr float kDeckMinX = 15.0f, kDeckMaxX = 95.0f, kDeckMinZ = -50.0f, kDeckMaxZ = 40.0f, kDeckTop = 5.0f;
constexpr float kHouseMinX = 20.0f, kHouseMaxX = 90.0f, kHouseMinZ = -45.0f, kHouseMaxZ = 35.0f;
constexpr float kHouseEaves = 30.0f;
constexpr float kGangwayMinZ = -16.0f, kGangwayMaxZ = -8.0f, kGangwayLandX = -45.0f;
constexpr fileVec3 kFullingEntrance{-37.0f, 0.0f, -12.0f};
const fileVec3 kFullingStacks[] = {{-70, 0, -60}, {-70, 0, -40}, {-70, 0, 10}, {-70, 0, 30}, {-70, 0, 50}};

modelFile fullingMill()
{
    modelFile model = millModel();
    MeshBuilder mesh(model);
    mesh.anchor({0, 0, 0});
    // The deck round the house; inside the house the hull lies open down
    // to the interior's floor, which the mill draws itself.
    mesh.setSwatch(kSwatchDarkWood);
    mesh.box({kDeckMinX, -3, kDeckMinZ}, {kDeckMaxX, kDeckTop, kHouseMinZ});
    mesh.box({kDeckMinX, -3, kHouseMaxZ}, {kDeckMaxX, kDeckTop, kDeckMaxZ});
    mesh.box({kDeckMinX, -3, kHouseMinZ}, {kHouseMinX, kDeckTop, kHouseMaxZ});
    mesh.box({kHouseMaxX, -3, kHouseMinZ}, {kDeckMaxX, kDeckTop, kHouseMaxZ});
    mesh.setSwatch(kSwatchWood);
    mesh.plank({kGangwayLandX, 1, (kGangwayMinZ + kGangwayMaxZ) / 2},
               {kDeckMinX, kDeckTop, (kGangwayMinZ + kGangwayMaxZ) / 2}, (kGangwayMaxZ - kGangwayMinZ) / 2, 0.6f);
    // The house's walls, its door facing the gangway.
    mesh.setSwatch(kSwatchPlaster);
    const float y0 = kDeckTop, y1 = kDeckTop + kHouseEaves;
    mesh.box({kHouseMinX, y0, kHouseMinZ}, {kHouseMaxX, y0 + 3, kHouseMaxZ});
    mesh.box({kHouseMinX, y0 + 3, kHouseMinZ}, {kHouseMaxX, y1, kGangwayMinZ});
    mesh.box({kHouseMinX, y0 + 3, kGangwayMaxZ}, {kHouseMaxX, y1, kHouseMaxZ});
    mesh.box({kHouseMinX + 2, y0 + 17, kGangwayMinZ}, {kHouseMaxX, y1, kGangwayMaxZ});
    mesh.setSwatch(kSwatchThatch);
    mesh.gableRoof({kHouseMinX - 3, y1, kHouseMinZ - 3}, {kHouseMaxX + 3, y1 + 1, kHouseMaxZ + 3}, 18);
    const fileVec3 walls[] = {{kHouseMinX, 0, kGangwayMinZ}, {kHouseMinX, 0, kHouseMinZ},
                              {kHouseMaxX, 0, kHouseMinZ},   {kHouseMaxX, 0, kHouseMaxZ},
                              {kHouseMinX, 0, kHouseMaxZ},   {kHouseMinX, 0, kGangwayMaxZ}};
    for (int i = 0; i + 1 < 6; ++i) mesh.wall(walls[i], walls[i + 1], -1);
    mesh.door({kHouseMinX, kDeckTop, kGangwayMinZ}, 270.0f);
    mesh.groundRectangle(kDeckMinX, kDeckMinZ, kDeckMaxX, kDeckMaxZ);
    mesh.point(kFullingEntrance, 0);
    for (int k = 0; k < 5; ++k) mesh.point(kFullingStacks[k], 3 + k);
    return model;
}

// Where the water must not show: the hull under the house.
modelFile fullingStencil()
{
    modelFile model = millModel();
    MeshBuilder mesh(model);
    mesh.anchor({0, 0, 0});
    mesh.setSwatch(kSwatchBlack);
    mesh.box({kHouseMinX + 1, -2, kHouseMinZ + 1}, {kHouseMaxX - 1, 1, kHouseMaxZ - 1});
    return model;
}

// The hull's floor below the water line and the fulling trough the hammers
// fall into, drawn without the water fog.
constexpr float kInteriorFloor = 1.0f;

modelFile fullingInterior()
{
    modelFile model = millModel();
    MeshBuilder mesh(model);
    mesh.anchor({0, 0, 0});
    mesh.setSwatch(kSwatchWood);
    mesh.box({kHouseMinX, kInteriorFloor - 0.5f, kHouseMinZ}, {kHouseMaxX, kInteriorFloor, kHouseMaxZ});
    mesh.setSwatch(kSwatchDarkWood);
    mesh.box({50, kInteriorFloor, -38}, {66, kInteriorFloor + 10, -18});
    mesh.setSwatch(kSwatchWool);
    mesh.box({52, kInteriorFloor + 10, -36}, {64, kInteriorFloor + 10.5f, -20});
    return model;
}

// The camshaft along z at its pivot, with a cam under each hammer head.
modelFile fullingShaft()
{
    modelFile model = millModel();
    MeshBuilder mesh(model);
    mesh.anchor({0, 0, 0});
    mesh.setSwatch(kSwatchDarkWood);
    mesh.tube({0, 0, -42}, {0, 0, 8}, 2.5f, 2.5f, 8);
    mesh.setSwatch(kSwatchWood);
    for (float z : {-34.5f, -30.5f, -26.5f, -22.5f}) mesh.box({-1, 2, z - 1}, {1, 5, z + 1});
    return model;
}

// A water wheel of its own model, turning about its centre.
modelFile wheelModel(float radius, float halfWidth, int paddles)
{
    modelFile model = millModel();
    MeshBuilder mesh(model);
    mesh.anchor({0, 0, 0});
    paddleWheel(mesh, radius, halfWidth, paddles);
    return model;
}

// One hammer: its helve from the pivot towards +x, the head hanging over the trough.
modelFile fullingHammer()
{
    modelFile model = millModel();
    MeshBuilder mesh(model);
    mesh.anchor({0, 0, 0});
    mesh.setSwatch(kSwatchDarkWood);
    mesh.box({-1, -1, -1}, {23, 1, 1});
    mesh.setSwatch(kSwatchWood);
    mesh.box({18, -13, -1.5f}, {26, 1, 1.5f});
    return model;
}

// The windows' lattice: seen through, drawn after the walls.
modelFile fullingTransparent()
{
    modelFile model = millModel();
    MeshBuilder mesh(model);
    mesh.anchor({0, 0, 0});
    mesh.setSwatch(kSwatchDarkWood);
    for (float x : {40.0f, 60.0f, 80.0f})
        for (float z : {kHouseMinZ - 0.3f, kHouseMaxZ + 0.3f}) {
            const float y = kDeckTop + 14;
            if (z < 0)
                mesh.quad({x + 8, y, z}, {x, y, z}, {x, y + 8, z}, {x + 8, y + 8, z});
            else
                mesh.quad({x, y, z}, {x + 8, y, z}, {x + 8, y + 8, z}, {x, y + 8, z});
        }
    return model;
}

// The brake lever at its post; the class tilts it about y.
modelFile fullingBrake()
{
    modelFile model = millModel();
    MeshBuilder mesh(model);
    mesh.anchor({0, 0, 0});
    mesh.setSwatch(kSwatchDarkWood);
    mesh.prism({0, kDeckTop, 0}, 1.5f, 14, 6);
    mesh.setSwatch(kSwatchWood);
    mesh.plank({0, kDeckTop + 14, 0}, {-14, kDeckTop + 18, 0}, 0.8f, 0.8f);
    return model;
}

// ---- Smeltery -------------------------------------------------------------------

constexpr float kHallMinX = -58.0f, kHallMaxX = -8.0f, kHallMinZ = -110.0f, kHallMaxZ = 30.0f;
constexpr float kHallEaves = 30.0f;
// The open side towards the yard, where the work and furnace nodes are reached.
constexpr float kHallGapMinZ = -82.0f, kHallGapMaxZ = -30.0f;
constexpr fileVec3 kFurnace{-37.0f, 0.0f, -92.0f};
constexpr float kChimneyTop = 95.0f;
constexpr fileVec3 kSmelteryEntrance{-70.0f, 0.0f, -50.0f};
const fileVec3 kSmelteryStacks[] = {{-78, 0, -90}, {-78, 0, -65}, {-78, 0, -15}, {-78, 0, 10}, {-78, 0, 35}};
// One dam segment, 80 along x from the bank's end of the dam, across the current.
constexpr float kDamMinX = 50.0f, kDamLength = 80.0f, kDamMinZ = -40.0f, kDamMaxZ = -5.0f;

modelFile smelteryHall()
{
    modelFile model = millModel();
    MeshBuilder mesh(model);
    mesh.anchor({0, 0, 0});
    mesh.setSwatch(kSwatchStone);
    mesh.box({kHallMinX, 0, kHallMinZ}, {kHallMaxX, kHallEaves, kHallGapMinZ});
    mesh.box({kHallMinX, 0, kHallGapMaxZ}, {kHallMaxX, kHallEaves, kHallMaxZ});
    mesh.box({kHallMinX + 20, 0, kHallGapMinZ}, {kHallMaxX, 8, kHallGapMaxZ});
    mesh.setSwatch(kSwatchDarkWood);
    for (float z : {kHallGapMinZ, kHallGapMaxZ}) mesh.prism({kHallMinX + 2, 0, z}, 2, kHallEaves, 6);
    mesh.setSwatch(kSwatchRoofTile);
    mesh.gableRoof({kHallMinX - 3, kHallEaves, kHallMinZ - 3}, {kHallMaxX + 3, kHallEaves + 1, kHallMaxZ + 3}, 16);
    // The furnace and its chimney, where the smoke rises.
    mesh.setSwatch(kSwatchBrick);
    mesh.block(kFurnace.x, kFurnace.z, 10, 10, kHallEaves, kHallEaves + 12);
    mesh.prism({kFurnace.x, kHallEaves + 12, kFurnace.z}, 5.0f, kChimneyTop - kHallEaves - 12, 8);
    // The wheel's trough from the bank.
    mesh.setSwatch(kSwatchWood);
    mesh.box({kHallMaxX, 18, -20}, {6, 20, -7});
    const fileVec3 walls[] = {{kHallMinX, 0, kHallGapMinZ}, {kHallMinX, 0, kHallMinZ}, {kHallMaxX, 0, kHallMinZ},
                              {kHallMaxX, 0, kHallMaxZ},    {kHallMinX, 0, kHallMaxZ}, {kHallMinX, 0, kHallGapMaxZ}};
    for (int i = 0; i + 1 < 6; ++i) mesh.wall(walls[i], walls[i + 1], -1);
    mesh.door({kHallMinX, 0, kHallGapMaxZ}, 270.0f);
    mesh.groundRectangle(kHallMinX, kHallMinZ, kHallMaxX, kHallMaxZ);
    mesh.point(kSmelteryEntrance, 0);
    for (int k = 0; k < 5; ++k) mesh.point(kSmelteryStacks[k], 3 + k);
    return model;
}

modelFile smelteryDam()
{
    modelFile model = millModel();
    MeshBuilder mesh(model);
    mesh.anchor({0, 0, 0});
    mesh.setSwatch(kSwatchStone);
    mesh.box({kDamMinX, -15, kDamMinZ + 8}, {kDamMinX + kDamLength, 4, kDamMaxZ - 8});
    mesh.setSwatch(kSwatchDarkWood);
    for (float x = kDamMinX + 5; x < kDamMinX + kDamLength; x += 15)
        for (float z : {kDamMinZ + 5, kDamMaxZ - 5}) mesh.tube({x, -15, z}, {x, 8, z}, 1.6f, 1.6f, 6);
    mesh.setSwatch(kSwatchWood);
    mesh.plank({kDamMinX, 6, kDamMinZ + 5}, {kDamMinX + kDamLength, 6, kDamMinZ + 5}, 1.0f, 1.0f);
    mesh.plank({kDamMinX, 6, kDamMaxZ - 5}, {kDamMinX + kDamLength, 6, kDamMaxZ - 5}, 1.0f, 1.0f);
    return model;
}

// The shaft along z that works the bellows, with its tappets.
modelFile smelteryShaft()
{
    modelFile model = millModel();
    MeshBuilder mesh(model);
    mesh.anchor({0, 0, 0});
    mesh.setSwatch(kSwatchDarkWood);
    mesh.tube({0, 0, -20}, {0, 0, 20}, 2.2f, 2.2f, 8);
    mesh.setSwatch(kSwatchIron);
    for (float z : {-12.0f, 12.0f}) mesh.box({-1, 2, z - 1}, {1, 5, z + 1});
    return model;
}

} // namespace
} // namespace mill_art

bool isMillModel(std::string_view name)
{
    static constexpr std::string_view names[] = {
        "windmill02_base.tst",
        "building_windmill.tst",
        "windmill02_wings.tst",
        "windmill02_wings_more.tst",
        "windmill02_wings_blurred.tst",
        "building_windmill.build",
        "building_fulling_mill.tst",
        "building_fulling_mill.build",
        "building_fulling_mill_stencil.tst",
        "building_fulling_mill_interior.tst",
        "building_fulling_mill_shaft.tst",
        "building_fulling_mill_wheel.tst",
        "building_fulling_mill_hammers.tst",
        "building_fulling_mill_transparent.tst",
        "building_fulling_mill_brake.tst",
        "building_smeltery.tst",
        "building_smeltery.build",
        "building_smeltery_dam.tst",
        "building_smeltery_wheel.tst",
        "building_smeltery_shaft.tst",
    };
    for (std::string_view n : names)
        if (n == name) return !name.ends_with(".build") || buildPlanFor(name) != nullptr;
    return false;
}

modelFile millModel(std::string_view name)
{
    using namespace mill_art;
    if (name == "windmill02_base.tst") return windmillBase();
    if (name == "building_windmill.tst") return windmillBody();
    if (name == "windmill02_wings.tst") return windmillWings(wingLook::LATTICE);
    if (name == "windmill02_wings_more.tst") return windmillWings(wingLook::SAILS);
    if (name == "windmill02_wings_blurred.tst") return windmillWings(wingLook::BLURRED);
    if (name == "building_windmill.build") {
        static const fileVec3 stacks[] = {{-50, 0, -50}, {-50, 0, -25}, {-50, 0, 0}, {-50, 0, 25}, {-50, 0, 50}};
        return fittedConstruction(name, -kBodyHalfX, -kBodyHalfZ, kBodyHalfX, kBodyHalfZ, stacks);
    }
    if (name == "building_fulling_mill.tst") return fullingMill();
    if (name == "building_fulling_mill.build")
        return fittedConstruction(name, kDeckMinX, kDeckMinZ, kDeckMaxX, kDeckMaxZ, kFullingStacks);
    if (name == "building_fulling_mill_stencil.tst") return fullingStencil();
    if (name == "building_fulling_mill_interior.tst") return fullingInterior();
    if (name == "building_fulling_mill_shaft.tst") return fullingShaft();
    if (name == "building_fulling_mill_wheel.tst") return wheelModel(13.0f, 5.0f, 8);
    if (name == "building_fulling_mill_hammers.tst") return fullingHammer();
    if (name == "building_fulling_mill_transparent.tst") return fullingTransparent();
    if (name == "building_fulling_mill_brake.tst") return fullingBrake();
    if (name == "building_smeltery.build")
        return fittedConstruction(name, kHallMinX, kHallMinZ, kHallMaxX, kHallMaxZ, kSmelteryStacks);
    if (name == "building_smeltery_dam.tst") return smelteryDam();
    if (name == "building_smeltery_wheel.tst") return wheelModel(19.0f, 5.0f, 10);
    if (name == "building_smeltery_shaft.tst") return smelteryShaft();
    return smelteryHall();
}

// Floors: the windmill's body and stairs, the fulling mill's gangway and
// deck (its first construction floor a little lower, while the deck is
// laid), the smeltery's hall floor; snow stays off the windmill's base.
bool millPointFile(std::string_view name, std::vector<fileVec3>& triangles)
{
    using namespace mill_art;
    const auto rectangle = [&](float x0, float z0, float x1, float z1, float y) {
        const fileVec3 a{x0, y, z0}, b{x1, y, z0}, c{x1, y, z1}, d{x0, y, z1};
        triangles.insert(triangles.end(), {a, c, b, a, d, c});
    };
    if (name == "windmill02.floor") {
        rectangle(-kBodyHalfX, -kBodyHalfZ, kBodyHalfX, kBodyHalfZ, kBodyFloor);
        const fileVec3 top0{kMillDoorX0, kBodyFloor, kBodyHalfZ}, top1{kMillDoorX1, kBodyFloor, kBodyHalfZ};
        const fileVec3 foot0{kMillStairsFoot.x - 8, 0, kMillStairsFoot.z + 4};
        const fileVec3 foot1{kMillStairsFoot.x + 8, 0, kMillStairsFoot.z + 4};
        triangles.insert(triangles.end(), {top0, foot0, foot1, top0, foot1, top1});
        return true;
    }
    if (name == "building_windmill.snowblock") {
        rectangle(-20, -20, 20, 20, 0);
        return true;
    }
    if (name == "building_fulling_mill_floor1.floor" || name == "building_fulling_mill_floor2.floor") {
        const float deck = name.ends_with("floor1.floor") ? kDeckTop - 2 : kDeckTop;
        rectangle(kDeckMinX, kDeckMinZ, kDeckMaxX, kDeckMaxZ, deck);
        const fileVec3 land0{kGangwayLandX, 1, kGangwayMinZ}, land1{kGangwayLandX, 1, kGangwayMaxZ};
        const fileVec3 deck0{kDeckMinX, deck, kGangwayMinZ}, deck1{kDeckMinX, deck, kGangwayMaxZ};
        triangles.insert(triangles.end(), {land0, deck1, deck0, land0, land1, deck1});
        return true;
    }
    if (name == "building_smeltery_floor1.floor" || name == "building_smeltery_floor2.floor") {
        rectangle(kHallMinX, kHallMinZ, kHallMaxX, kHallMaxZ, name.ends_with("floor1.floor") ? 0.3f : 0.5f);
        return true;
    }
    return false;
}

} // namespace content
