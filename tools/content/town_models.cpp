// Town buildings and ornaments: the town hall with its tower, the domed church
// and chapel, the school, the stall and its looks, seats, graves, arches, the
// camp, and the level props and town pieces that level files name. Each body
// stands where its class puts its nodes, seats and yard; the construction
// stages follow the body's own footprint.
#include "content_step.h"
#include "model_shapes.h"
#include "tools/content_kit/image.h"
#include "tools/content_kit/mesh_builder.h"
#include "tools/content_kit/model_limits.h"
#include "tools/content_kit/output_file.h"
#include "tools/content_kit/palette.h"
#include "tools/content_kit/png_writer.h"

#include "assets/model_manifest.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

namespace content {
namespace town_art {
namespace {

constexpr float kPi = 3.14159265f;

std::string_view stemOf(std::string_view name)
{
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? name : name.substr(0, dot);
}

enum class Side { MinusX, MinusZ, PlusZ };
enum class Crown { Gable, Hip, HallTower, ChurchDomes, ChapelDome, Canopy, Deck, Open };

// A building on a rectangle with its door in one wall.
struct Body {
    std::string_view stem;
    float minX, maxX, minZ, maxZ, height;
    Side doorSide;
    float doorAt; // along the door wall
    int wallSwatch;
    Crown crown;
    const char* texture = kPaletteTexture;
};

constexpr float kDoorHalf = 6.0f;
constexpr float kDoorHigh = 14.0f;

// Where each class puts its entrance and yard decides the rectangle: the
// church's road lies on -z, the chapel's and the office's behind them, the
// granary's barrels stand on its raised porch (y 9.6), the platform's water
// along +x, the stall's visitors on -z.
constexpr Body kBodies[] = {
    {"building_rada", -50, 50, -34, 34, 30, Side::MinusX, 0, kSwatchPlaster, Crown::HallTower, "rada.png"},
    {"building_church1", -30, 30, -8, 88, 32, Side::MinusZ, 0, kSwatchWhite, Crown::ChurchDomes},
    {"building_small_chapel1", -16, 16, -52, -10, 22, Side::PlusZ, 0, kSwatchWhite, Crown::ChapelDome},
    {"building_primary_school", -40.87f, 40.87f, -78.2f, 78.2f, 20, Side::MinusX, -3, kSwatchPlaster, Crown::Hip},
    {"building_construction_office", -14, 34, 20, 58, 18, Side::MinusZ, 10, kSwatchWood, Crown::Gable},
    {"building_granary", -12, 32, -60, 56, 22, Side::MinusX, 0, kSwatchWood, Crown::Gable, "komora01.png"},
    {"building_platform", -10, 36, -14, 14, 3, Side::MinusX, 0, kSwatchWood, Crown::Deck},
    {"building_shop", -15, 15, -6, 8, 12, Side::MinusZ, 0, kSwatchWood, Crown::Canopy, "building_shop.png"},
    {"building_gazebo", -16, 16, -16, 16, 14, Side::MinusZ, 0, kSwatchWood, Crown::Open},
    {"building_gazebo2", -20, 20, -20, 20, 15, Side::MinusZ, 0, kSwatchDarkWood, Crown::Open},
    {"building_camp_center", -30, 0, 8, 35, 14, Side::PlusZ, -15, kSwatchLinen, Crown::Gable},
    {"building_camp_storage", -30, -4, -10, 14, 10, Side::MinusX, 0, kSwatchDarkWood, Crown::Gable},
    {"hospital01", -40, 40, -28, 28, 22, Side::MinusX, 0, kSwatchWhite, Crown::Hip},
    {"guardhouse", -14, 14, -10, 12, 16, Side::PlusZ, 0, kSwatchStone, Crown::Hip},
    // The single house: its door leaf hangs at (-26, 2) in the front wall,
    // the entrance a step inside, and the walls the class lays round three
    // sides (x -35 to 122, z -53 to 60) clear its ground outline.
    {"house01", -26, 118, -48, 56, 20, Side::MinusX, 2, kSwatchPlaster, Crown::Gable},
    // The carpentry's yard in front of its door: the work, repair and
    // waiting places lie on open ground towards -z.
    {"building_carpenter", -40, 40, 10, 60, 20, Side::MinusZ, 0, kSwatchWood, Crown::Gable},
    // The forestry's sawing shed stands clear of its waiting place (the
    // origin), its work place (-7, -70), its cart place (60, -30), the log
    // store (80, -90) and the wood stack (80, -20).
    {"building_forestry", 5, 50, -60, -5, 18, Side::MinusX, -20, kSwatchWood, Crown::Gable},
};

// The forestry's yard fence: three sides of its yard in pairs of points,
// open towards +z where the woodcutters come and go.
constexpr fileVec3 kForestryFence[] = {{-45, 0, -130}, {100, 0, -130}, {100, 0, -130},
                                       {100, 0, 30},   {-45, 0, 30},   {-45, 0, -130}};

const Body* bodyFor(std::string_view stem)
{
    for (const Body& b : kBodies)
        if (b.stem == stem) return &b;
    return nullptr;
}

fileVec3 doorCentre(const Body& b)
{
    switch (b.doorSide) {
    case Side::MinusX: return {b.minX, 0, b.doorAt};
    case Side::MinusZ: return {b.doorAt, 0, b.minZ};
    case Side::PlusZ: return {b.doorAt, 0, b.maxZ};
    }
    return {};
}

fileVec3 outward(const Body& b)
{
    switch (b.doorSide) {
    case Side::MinusX: return {-1, 0, 0};
    case Side::MinusZ: return {0, 0, -1};
    case Side::PlusZ: return {0, 0, 1};
    }
    return {};
}

// Entrance in front of the door, cart and wagon beside it, and the material
// stacks in a row behind the building, on open ground.
void addPoints(MeshBuilder& mesh, const Body& b)
{
    const fileVec3 out = outward(b), door = doorCentre(b);
    const fileVec3 along{out.z, 0, -out.x};
    mesh.point(door + out * 10, 0);
    mesh.point(door + out * 24 + along * 20, 1);
    mesh.point(door + out * 34 - along * 20, 2);
    const float backZ = b.doorSide == Side::PlusZ ? b.minZ - 24 : b.maxZ + 24;
    for (int kind = 3; kind <= 8; ++kind) mesh.point({b.minX + 20.0f * (kind - 3), 0, backZ}, kind);
}

// The finished outline, walked round the rectangle and open at the door.
void addWalls(MeshBuilder& mesh, const Body& b)
{
    const fileVec3 c[4] = {{b.minX, 0, b.minZ}, {b.maxX, 0, b.minZ}, {b.maxX, 0, b.maxZ}, {b.minX, 0, b.maxZ}};
    // Start the chain at the door's wall: the wall from corner k to k + 1.
    const int doorWall = b.doorSide == Side::MinusZ ? 0 : b.doorSide == Side::PlusZ ? 2 : 3;
    const fileVec3 door = doorCentre(b);
    const fileVec3 dir = normalised(c[(doorWall + 1) % 4] - c[doorWall]);
    std::vector<fileVec3> chain{door + dir * kDoorHalf};
    for (int k = 1; k <= 4; ++k) chain.push_back(c[(doorWall + k) % 4]);
    chain.push_back(door - dir * kDoorHalf);
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) mesh.wall(chain[i], chain[i + 1], -1);
}

void dome(MeshBuilder& mesh, fileVec3 base, float radius, int rings)
{
    for (int r = 0; r < rings; ++r) {
        const float a0 = 0.5f * kPi * r / rings, a1 = 0.5f * kPi * (r + 1) / rings;
        mesh.tube(base + fileVec3{0, radius * std::sin(a0), 0}, base + fileVec3{0, radius * std::sin(a1), 0},
                  radius * std::cos(a0), std::max(radius * std::cos(a1), 0.4f), 10);
    }
}

void cross(MeshBuilder& mesh, fileVec3 base, float size)
{
    mesh.setSwatch(kSwatchYellow);
    mesh.block(base.x, base.z, 0.4f, 0.4f, base.y, base.y + size);
    mesh.box(base + fileVec3{-size * 0.3f, size * 0.6f, -0.4f}, base + fileVec3{size * 0.3f, size * 0.72f, 0.4f});
}

void posts(MeshBuilder& mesh, const Body& b, float top, int perSide)
{
    mesh.setSwatch(kSwatchDarkWood);
    for (int i = 0; i <= perSide; ++i) {
        const float t = static_cast<float>(i) / perSide;
        for (float z : {b.minZ, b.maxZ}) mesh.block(b.minX + (b.maxX - b.minX) * t, z, 1, 1, 0, top);
    }
}

void crown(MeshBuilder& mesh, const Body& b)
{
    const fileVec3 lo{b.minX - 3, 0, b.minZ - 3}, hi{b.maxX + 3, b.height, b.maxZ + 3};
    const float ridge = std::min((b.maxZ - b.minZ) / 2, 26.0f);
    const float cx = (b.minX + b.maxX) / 2, cz = (b.minZ + b.maxZ) / 2;
    switch (b.crown) {
    case Crown::Gable:
        mesh.setSwatch(kSwatchThatch);
        mesh.gableRoof(lo, hi, ridge);
        break;
    case Crown::Hip:
        mesh.setSwatch(kSwatchRoofTile);
        mesh.hipRoof(lo, hi, ridge, ridge);
        break;
    case Crown::HallTower: {
        mesh.setSwatch(kSwatchRoofTile);
        mesh.hipRoof(lo, hi, ridge, ridge * 0.8f);
        // The clock tower over the door wall, taller than any house.
        mesh.setSwatch(kSwatchPlaster);
        mesh.block(b.minX + 12, 0, 10, 10, 0, b.height + 40);
        mesh.setSwatch(kSwatchWhite);
        mesh.prism({b.minX + 1.8f, b.height + 28, 0}, 5, 0.4f, 12); // clock face
        mesh.setSwatch(kSwatchRoofTile);
        mesh.taperedBox({b.minX + 12, b.height + 40, 0}, 12, 12, {b.minX + 12, b.height + 62, 0}, 0.6f, 0.6f);
        mesh.setSwatch(kSwatchBlue); // the flag
        mesh.block(b.minX + 12, 0, 0.4f, 0.4f, b.height + 62, b.height + 76);
        mesh.box({b.minX + 12.4f, b.height + 69, -0.2f}, {b.minX + 22, b.height + 76, 0.2f});
        break;
    }
    case Crown::ChurchDomes:
        mesh.setSwatch(kSwatchWhite);
        mesh.prism({cx, b.height, cz}, 18, 16, 12); // the drum
        mesh.setSwatch(kSwatchIron);
        dome(mesh, {cx, b.height + 16, cz}, 18, 5);
        cross(mesh, {cx, b.height + 34, cz}, 10);
        // The bell tower over the door with a smaller dome.
        mesh.setSwatch(kSwatchWhite);
        mesh.block(cx, b.minZ + 9, 9, 9, 0, b.height + 22);
        mesh.setSwatch(kSwatchIron);
        dome(mesh, {cx, b.height + 22, b.minZ + 9}, 9, 4);
        cross(mesh, {cx, b.height + 31, b.minZ + 9}, 7);
        mesh.setSwatch(kSwatchRoofTile);
        mesh.hipRoof(lo, hi, 8, 8);
        break;
    case Crown::ChapelDome:
        mesh.setSwatch(kSwatchRoofTile);
        mesh.gableRoof({b.minX - 2, 0, b.minZ - 2}, {b.maxX + 2, b.height, b.maxZ + 2}, 10);
        mesh.setSwatch(kSwatchWhite);
        mesh.prism({cx, b.height + 6, cz}, 6, 8, 10);
        mesh.setSwatch(kSwatchIron);
        dome(mesh, {cx, b.height + 14, cz}, 6, 4);
        cross(mesh, {cx, b.height + 20, cz}, 6);
        break;
    case Crown::Canopy:
        posts(mesh, b, b.height, 2);
        mesh.setSwatch(kSwatchCloth);
        mesh.gableRoof({b.minX - 2, 0, b.minZ - 2}, {b.maxX + 2, b.height, b.maxZ + 2}, 5);
        break;
    case Crown::Open:
        posts(mesh, b, b.height, 2);
        mesh.setSwatch(kSwatchRoofTile);
        mesh.hipRoof(lo, hi, b.height * 0.7f, (b.maxX - b.minX) / 2 + 2.5f);
        break;
    case Crown::Deck: break;
    }
}

void addBody(MeshBuilder& mesh, const Body& b)
{
    if (b.crown == Crown::Canopy) {
        // The counter behind the goods, and the stall's back boards.
        mesh.setSwatch(kSwatchWood);
        mesh.box({b.minX, 0, 2}, {b.maxX, 7, 5});
        mesh.box({b.minX, 0, b.maxZ - 1}, {b.maxX, b.height * 0.6f, b.maxZ});
    } else if (b.crown == Crown::Open) {
        // A floor, and benches round the inside where the seats are.
        mesh.setSwatch(kSwatchWood);
        mesh.box({b.minX, 0, b.minZ}, {b.maxX, 1, b.maxZ});
        mesh.setSwatch(kSwatchDarkWood);
        const float seatX = (b.maxX - b.minX) / 4;
        for (float x : {-seatX, seatX}) mesh.box({x - 2, 1, b.minZ + 4}, {x + 2, 4, b.maxZ - 4});
    } else if (b.crown == Crown::Deck) {
        mesh.setSwatch(kSwatchWood);
        mesh.box({b.minX, 0, b.minZ}, {b.maxX, b.height, b.maxZ});
        mesh.setSwatch(kSwatchDarkWood);
        for (float x : {b.minX, (b.minX + b.maxX) / 2, b.maxX - 2})
            for (float z : {b.minZ, b.maxZ - 2}) mesh.box({x, -12, z}, {x + 2, 0, z + 2}); // piles into the river bed
        for (float z : {b.minZ, b.maxZ - 1})                                               // railings
            mesh.box({b.minX + 8, b.height + 6, z}, {b.maxX, b.height + 7, z + 1});
    } else {
        mesh.setSwatch(b.wallSwatch);
        if (b.stem == "building_granary") {
            // Store room on the land side, raised porch towards the wagons.
            mesh.box({b.minX, 0, b.minZ}, {14, b.height, b.maxZ});
            mesh.setSwatch(kSwatchDarkWood);
            mesh.box({14, 8.6f, b.minZ}, {b.maxX, 9.6f, b.maxZ});
            for (float z : {b.minZ, 0.0f, b.maxZ - 2}) mesh.box({b.maxX - 2, 0, z}, {b.maxX, b.height, z + 2});
        } else {
            mesh.box({b.minX, 0, b.minZ}, {b.maxX, b.height, b.maxZ});
        }
        if (b.stem == "hospital01") { // the red cross over the door
            mesh.setSwatch(kSwatchRed);
            mesh.box({b.minX - 0.6f, 16, -1.2f}, {b.minX - 0.2f, 21, 1.2f});
            mesh.box({b.minX - 0.6f, 17.3f, -3.6f}, {b.minX - 0.2f, 19.7f, 3.6f});
        }
    }
    // The door leaf, a dark panel just in front of its wall.
    if (b.crown != Crown::Deck && b.crown != Crown::Open && b.crown != Crown::Canopy) {
        mesh.setSwatch(kSwatchDarkWood);
        const fileVec3 out = outward(b), d = doorCentre(b) + out * 0.2f;
        const fileVec3 along{out.z, 0, -out.x};
        const fileVec3 l = d - along * kDoorHalf, r = d + along * kDoorHalf;
        mesh.quad(r, l, l + fileVec3{0, kDoorHigh, 0}, r + fileVec3{0, kDoorHigh, 0});
    }
    crown(mesh, b);
}

modelFile bodyModel(std::string_view name, const Body& b)
{
    modelFile model;
    model.sTexture = b.texture;
    MeshBuilder mesh(model);
    if (manifestClusterRadius(name) <= 0) mesh.anchor({0, 0, 0});
    addBody(mesh, b);
    addPoints(mesh, b);
    addWalls(mesh, b);
    const float m = 4.0f;
    mesh.groundRectangle(b.minX - m, b.minZ - m, b.maxX + m, b.maxZ + m);
    const fileVec3 out = outward(b), along{out.z, 0, -out.x};
    const float heading = b.doorSide == Side::MinusX ? 90.0f : b.doorSide == Side::MinusZ ? 0.0f : 180.0f;
    mesh.door(doorCentre(b) - along * kDoorHalf, heading);
    return model;
}

// The generic construction stages, moved and stretched onto the body's own
// rectangle, with the body's points and outline.
modelFile bodyConstruction(std::string_view name, const Body& b, const BuildPlan& plan)
{
    modelFile model = constructionModel(name, plan);
    float x0 = 1e9f, x1 = -1e9f, z0 = 1e9f, z1 = -1e9f;
    for (const auto& v : model.aVertices) {
        x0 = std::min(x0, v.vPosition.x), x1 = std::max(x1, v.vPosition.x);
        z0 = std::min(z0, v.vPosition.z), z1 = std::max(z1, v.vPosition.z);
    }
    const auto fit = [&](fileVec3& p) {
        if (x1 > x0) p.x = b.minX - 3 + (p.x - x0) / (x1 - x0) * (b.maxX - b.minX + 6);
        if (z1 > z0) p.z = b.minZ - 3 + (p.z - z0) / (z1 - z0) * (b.maxZ - b.minZ + 6);
    };
    for (auto& v : model.aVertices) fit(v.vPosition);
    for (auto& stage : model.aStages) fit(stage.vWorkPos);
    model.sTexture = b.texture;
    model.aPoints.clear();
    model.aGroundOutlines.clear();
    MeshBuilder mesh(model);
    addPoints(mesh, b);
    mesh.groundRectangle(b.minX - 4, b.minZ - 4, b.maxX + 4, b.maxZ + 4);
    return model;
}

// Small ornaments and props: what they look like is all the game asks.
modelFile ornament(std::string_view name)
{
    modelFile model;
    model.sTexture = kPaletteTexture;
    MeshBuilder mesh(model);
    const std::string_view stem = stemOf(name);
    if (manifestClusterRadius(name) <= 0) mesh.anchor({0, 0, 0});
    const std::uint32_t h = nameHash(name);
    if (stem == "building_bench" || stem == "building_bench2") {
        // Seats at x = 5 along z: the seat board, legs and (second bench) a back.
        mesh.setSwatch(stem == "building_bench" ? kSwatchWood : kSwatchDarkWood);
        mesh.box({1, 4, -12}, {7, 5, 12});
        for (float z : {-11.0f, 10.0f}) mesh.box({2, 0, z}, {6, 4, z + 1});
        if (stem == "building_bench2") mesh.box({0, 5, -12}, {1, 11, 12});
        mesh.groundRectangle(-2, -14, 10, 14);
    } else if (stem == "camp_bench_log") {
        mesh.setSwatch(kSwatchWood);
        mesh.tube({3, 2.5f, -12}, {3, 2.5f, 12}, 2.5f, 2.3f, 8);
    } else if (stem == "building_grave") {
        mesh.setSwatch(kSwatchClay); // the mound
        mesh.taperedBox({0, 0, 0}, 4, 8, {0, 2, 0}, 3, 6.5f);
        mesh.groundRectangle(-6, -10, 6, 10);
    } else if (stem.starts_with("building_grave_var") || stem == "grave01") {
        const int kind = static_cast<int>(h % 3);
        mesh.setSwatch(kind == 0 ? kSwatchDarkWood : kSwatchStone);
        if (kind == 0) { // a wooden cross
            mesh.block(0, -9, 0.6f, 0.6f, 0, 12);
            mesh.box({-3.5f, 8, -9.6f}, {3.5f, 9.3f, -8.4f});
        } else if (kind == 1) { // an upright slab
            mesh.block(0, -9, 3, 0.8f, 0, 8 + (h >> 8) % 3);
        } else { // a low stone with a cross on it
            mesh.block(0, -9, 3.5f, 1.5f, 0, 3);
            cross(mesh, {0, 3, -9}, 6);
        }
    } else if (stem == "building_bell_post") {
        mesh.setSwatch(kSwatchDarkWood);
        for (float x : {-4.0f, 4.0f}) mesh.block(x, 0, 0.8f, 0.8f, 0, 24);
        mesh.box({-5, 22, -1}, {5, 24, 1});
        mesh.hipRoof({-6, 24, -3}, {6, 24, 3}, 4, 3);
        mesh.setSwatch(kSwatchYellow);
        mesh.taperedBox({0, 15, 0}, 2.5f, 2.5f, {0, 21, 0}, 1, 1);
        mesh.groundRectangle(-6, -3, 6, 3);
    } else if (stem == "building_birdhouse") {
        mesh.setSwatch(kSwatchWood);
        mesh.block(0, 0, 0.6f, 0.6f, 0, 14);
        mesh.block(0, 0, 2, 2, 14, 18);
        mesh.setSwatch(kSwatchRoofTile);
        mesh.gableRoof({-2.6f, 0, -2.6f}, {2.6f, 18, 2.6f}, 2);
        mesh.setSwatch(kSwatchBlack);
        mesh.prism({-2.1f, 16, 0}, 0.6f, 0.1f, 6);
    } else if (stem.starts_with("arc0")) {
        // Two pillars on the stem's span with a beam across.
        const float half = stem == "arc01" ? 40 : stem == "arc02" ? 20 : 34;
        mesh.setSwatch(stem == "arc02" ? kSwatchDarkWood : kSwatchStone);
        for (float x : {-half, half}) mesh.block(x, 0, 2.5f, 2.5f, 0, 30);
        mesh.box({-half - 3, 30, -2}, {half + 3, 34, 2});
        mesh.setSwatch(kSwatchRoofTile);
        mesh.gableRoof({-half - 4, 0, -3}, {half + 4, 34, 3}, 4);
    } else if (stem == "message_board") {
        mesh.setSwatch(kSwatchDarkWood);
        for (float x : {-6.0f, 6.0f}) mesh.block(x, 0, 0.6f, 0.6f, 0, 16);
        mesh.setSwatch(kSwatchWood);
        mesh.box({-7, 7, -0.5f}, {7, 15, 0.5f});
        mesh.setSwatch(kSwatchLinen); // notices
        for (float x : {-5.0f, 0.5f}) mesh.box({x, 9, 0.5f}, {x + 4, 13, 0.7f});
        mesh.groundRectangle(-8, -3, 8, 3);
    } else if (stem == "well03") {
        mesh.setSwatch(kSwatchStone);
        mesh.prism({0, 0, 0}, 6, 5, 12);
        mesh.setSwatch(kSwatchWater);
        mesh.prism({0, 0, 0}, 5, 5.1f, 12);
        mesh.setSwatch(kSwatchDarkWood);
        for (float x : {-5.5f, 5.5f}) mesh.block(x, 0, 0.6f, 0.6f, 0, 16);
        mesh.tube({-5.5f, 12, 0}, {5.5f, 12, 0}, 0.7f, 0.7f, 6);
        mesh.setSwatch(kSwatchThatch);
        mesh.gableRoof({-7, 16, -5}, {7, 16, 5}, 4);
        mesh.groundRectangle(-8, -8, 8, 8);
    } else if (stem == "cube") {
        mesh.setSwatch(kSwatchWhite);
        mesh.box({-5, 0, -5}, {5, 10, 5});
    } else if (stem.starts_with("citypart")) {
        // Town house fronts of a street: storeys, roof and windows vary.
        const float w = 16 + (h % 5) * 4, d = 14 + (h >> 4) % 3 * 4, high = 18 + (h >> 8) % 3 * 9;
        static constexpr int walls[] = {kSwatchPlaster, kSwatchWhite, kSwatchClay, kSwatchStone, kSwatchYellow};
        mesh.setSwatch(walls[(h >> 12) % std::size(walls)]);
        mesh.box({-w, 0, -d}, {w, high, d});
        mesh.setSwatch(kSwatchBlue);
        for (float y = 6; y + 6 < high; y += 9)
            for (float x = -w + 4; x + 4 < w; x += 8) mesh.box({x, y, -d - 0.3f}, {x + 3, y + 4.5f, -d});
        mesh.setSwatch((h >> 16) % 2 ? kSwatchRoofTile : kSwatchIron);
        mesh.gableRoof({-w - 1, 0, -d - 1}, {w + 1, high, d + 1}, d * 0.8f);
        mesh.groundRectangle(-w - 2, -d - 2, w + 2, d + 2);
    } else if (stem.starts_with("market0")) {
        // A trestle table under an awning, goods in a row.
        mesh.setSwatch(kSwatchWood);
        mesh.box({-8, 6, -3}, {8, 7, 3});
        for (float x : {-7.0f, 6.0f}) mesh.box({x, 0, -2}, {x + 1, 6, 2});
        mesh.setSwatch(kSwatchCloth);
        mesh.gableRoof({-9, 12, -5}, {9, 12, 5}, 2);
        static constexpr int goods[] = {kSwatchRed, kSwatchYellow, kSwatchOrange, kSwatchGrass, kSwatchPurple};
        for (int i = 0; i < 4; ++i) {
            mesh.setSwatch(goods[(h + i) % std::size(goods)]);
            mesh.block(-6 + 4 * i, 0, 1.4f, 1.4f, 7, 8.5f);
        }
        mesh.groundRectangle(-10, -6, 10, 6);
    } else if (stem.starts_with("prop_plant")) {
        mesh.setSwatch(kSwatchClay);
        mesh.taperedBox({0, 0, 0}, 1.5f, 1.5f, {0, 3, 0}, 2.2f, 2.2f);
        mesh.setSwatch((h & 1) ? kSwatchLeaf : kSwatchGrass);
        mesh.taperedBox({0, 3, 0}, 1.5f, 1.5f, {0, 6.0f + static_cast<float>(h % 4), 0}, 3, 3);
    } else if (stem.starts_with("prop_barrel")) {
        mesh.setSwatch(kSwatchDarkWood);
        mesh.prism({0, 0, 0}, 2.5f, 5, 10);
    } else if (stem.starts_with("prop_crate") || stem == "prop_chicken_cell" || stem == "prop_basket") {
        mesh.setSwatch(stem == "prop_basket" ? kSwatchHay : kSwatchWood);
        const float s = stem == "prop_chicken_cell" ? 4 : stem == "prop_basket" ? 1.8f : 2.5f;
        mesh.box({-s, 0, -s}, {s, s * 1.4f, s});
        if (stem == "prop_chicken_cell") {
            mesh.setSwatch(kSwatchWhite);
            mesh.block(0, 0, 1.2f, 1.8f, 5.6f, 7.6f);
        }
    } else if (stem == "citizen_fake_plough" || stem == "plough_cows") {
        // A ploughman standing still, and the yoked pair before the plough.
        if (stem == "plough_cows") {
            mesh.setSwatch(kSwatchFur);
            for (float x : {-4.0f, 4.0f}) {
                mesh.block(x, 18, 2.2f, 7, 5, 11);
                for (float z : {12.0f, 24.0f}) mesh.block(x, z, 0.6f, 0.6f, 0, 5);
                mesh.block(x, 26, 1.5f, 2, 8, 11);
            }
            mesh.setSwatch(kSwatchWood);
            mesh.box({-7, 11, 24}, {7, 12, 25});
        } else {
            mesh.setSwatch(kSwatchCloth);
            mesh.block(0, 0, 1.6f, 1, 0, 12);
            mesh.setSwatch(kSwatchSkin);
            mesh.block(0, 0, 1.2f, 1.2f, 12, 16);
        }
    } else {
        mesh.setSwatch(kSwatchWood);
        mesh.box({-4, 0, -4}, {4, 8, 4});
    }
    return model;
}

bool isOrnament(std::string_view stem)
{
    for (std::string_view prefix :
         {"building_grave", "arc0", "citypart", "market0", "prop_plant", "prop_crate", "prop_barrel1", "prop_barrel2"})
        if (stem.starts_with(prefix)) return true;
    for (std::string_view exact : {"building_bench", "building_bench2", "camp_bench_log", "building_bell_post",
                                   "building_birdhouse", "message_board", "well03", "cube", "grave01", "prop_basket",
                                   "prop_chicken_cell", "citizen_fake_plough", "plough_cows"})
        if (stem == exact) return true;
    return false;
}

// Names the town's classes look up that the loading lists do not hold: the
// game draws nothing for them today, but the files are ready for the day it
// loads them.
// clang-format off
constexpr const char* kUnlisted[] = {
    "hospital01.tst", "house01.tst", "guardhouse.tst", "grave01.tst", "_placeholder.build", "message_board.tst",
    "well03.tst", "cube.tst", "prop_plant1.tst", "prop_plant2.tst", "prop_plant3.tst", "prop_plant4.tst",
    "market01.tst", "market02.tst", "market03.tst", "market04.tst", "market05.tst", "market06.tst", "market07.tst",
    "prop_basket.tst", "prop_crate.tst", "prop_crate2.tst", "prop_barrel1.tst", "prop_barrel2.tst",
    "prop_chicken_cell.tst", "citizen_fake_plough.tst", "plough_cows.tst", "citypart1.tst", "citypart2.tst",
    "citypart3.tst", "citypart4.tst", "citypart5.tst", "citypart6.tst", "citypart7.tst", "citypart8.tst",
    "citypart9.tst",
};
// clang-format on

bool writeUnlisted(const std::filesystem::path& gameDir)
{
    const auto start = std::chrono::steady_clock::now();
    for (const char* name : kUnlisted) {
        modelFile model;
        if (std::string_view(name) == "_placeholder.build") {
            static const BuildPlan plan{{{"wood", 3}, {"thatch", 1}}};
            model = constructionModel(name, plan);
        } else {
            model = townModel(name);
        }
        std::vector<std::uint8_t> bytes;
        std::string error = modelLimitProblem(model, boneLimitFor(name, model));
        if (!error.empty() || !encodeModelFile(model, name, bytes, error)) {
            std::fprintf(stderr, "vadrel_content: %s: %s\n", name, error.c_str());
            return false;
        }
        if (!writeGameFile(gameDir, std::string("models/") + name, bytes)) return false;
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("town models outside the loading lists: %zu files in %.2f s\n", std::size(kUnlisted), took.count());
    return true;
}

// The stall's cloth in five colourings, painted only where the palette's
// cloth swatch lies; everything else stays clear so the stall shows through.
Image stallOverlay(int look)
{
    static constexpr Colour colours[][2] = {
        {{200, 40, 40, 255}, {245, 235, 215, 255}}, {{40, 80, 170, 255}, {240, 210, 60, 255}},
        {{40, 130, 60, 255}, {245, 235, 215, 255}}, {{150, 60, 150, 255}, {240, 200, 90, 255}},
        {{220, 120, 30, 255}, {90, 50, 30, 255}},
    };
    Image image(kPaletteSize, kPaletteSize, 4, Colour{0, 0, 0, 0});
    const int x0 = (kSwatchCloth % kSwatchesPerRow) * kSwatchSize, y0 = (kSwatchCloth / kSwatchesPerRow) * kSwatchSize;
    for (int x = 0; x < kSwatchSize; x += 4)
        image.fillRect(x0 + x, y0, x0 + x + 4, y0 + kSwatchSize, colours[look][(x / 4) % 2]);
    return image;
}

bool writeTownTextures(const std::filesystem::path& gameDir)
{
    // The hall and the stall use the palette's layout under names of their own
    // so that their material maps and overlays apply.
    if (!writePng(gameDir, "models/rada.png", paletteImage()) ||
        !writePng(gameDir, "models/building_shop.png", paletteImage()) ||
        !writePng(gameDir, "models/komora01.png", paletteImage()))
        return false;
    for (int look = 0; look < 5; ++look)
        if (!writePng(gameDir, "models/building_shop_overlay" + std::to_string(look + 1) + ".png", stallOverlay(look)))
            return false;
    return true;
}

} // namespace
} // namespace town_art

bool townPointFile(std::string_view name, std::vector<fileVec3>& triangles)
{
    const std::string_view stem = town_art::stemOf(name);
    const town_art::Body* b = town_art::bodyFor(stem);
    if (!b) return false;
    // The floor is the deck or the boards citizens stand on (the granary's
    // porch at its height); the snow block the building's ground.
    const bool floor = name.substr(name.size() - 6) == ".floor";
    float x0 = b->minX, y = 0;
    if (floor) y = stem == "building_granary" ? 9.6f : stem == "building_platform" ? b->height : 0.5f;
    if (floor && stem == "building_granary") x0 = 14;
    const fileVec3 p0{x0, y, b->minZ}, p1{b->maxX, y, b->minZ}, p2{b->maxX, y, b->maxZ}, p3{x0, y, b->maxZ};
    triangles = {p0, p2, p1, p0, p3, p2};
    return true;
}

bool isTownModel(std::string_view name)
{
    const std::string_view stem = town_art::stemOf(name);
    if (name.size() > 6 && name.substr(name.size() - 6) == ".build")
        return town_art::bodyFor(stem) && buildPlanFor(name);
    if (town_art::bodyFor(stem)) return true;
    return stem.starts_with("building_shop_var") || town_art::isOrnament(stem);
}

modelFile townModel(std::string_view name)
{
    using namespace town_art;
    const std::string_view stem = stemOf(name);
    if (const Body* body = bodyFor(stem)) {
        if (const BuildPlan* plan = buildPlanFor(name); plan && name.substr(name.size() - 6) == ".build")
            return bodyConstruction(name, *body, *plan);
        modelFile model = bodyModel(name, *body);
        if (stem == "building_forestry")
            for (std::size_t i = 0; i + 1 < std::size(kForestryFence); i += 2)
                model.aFenceSegments.push_back({kForestryFence[i], kForestryFence[i + 1]});
        return model;
    }
    if (stem.starts_with("building_shop_var")) {
        // The stall's looks: the awning cut three ways over the same frame,
        // in the stall's texture so that the overlays colour it.
        modelFile model;
        model.sTexture = "building_shop.png";
        MeshBuilder mesh(model);
        mesh.anchor({0, 0, 0});
        mesh.setSwatch(kSwatchCloth);
        const int look = stem.back() - '1';
        if (look == 0)
            mesh.gableRoof({-17, 0, -8}, {17, 13, 10}, 6);
        else if (look == 1)
            mesh.hipRoof({-17, 0, -8}, {17, 13, 10}, 7, 6);
        else
            mesh.orientedBox({0, 14, 0}, {17, 0, 0}, {0, 1.5f, -0.6f}, {0, 0.6f, 9});
        mesh.box({-17, 9, -8.6f}, {17, 12.5f, -8}); // the valance
        return model;
    }
    return ornament(name);
}

} // namespace content

CONTENT_STEP(town_unlisted_models, content::town_art::writeUnlisted);
CONTENT_STEP(town_textures, content::town_art::writeTownTextures);
